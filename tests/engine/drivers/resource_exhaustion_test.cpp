// A run whose files cannot be opened because the process is out of file
// descriptors or memory fails with a record, instead of passing the files
// over as if they held no match.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "api/exports.h"
#include "driver_fixture.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

class ResourceExhaustion : public DriverTest {
 public:
  void SetUp() override {
    DriverTest::SetUp();
    a_ = AddFile("a.txt", "needle");
    b_ = AddFile("b.txt", "needle");
    list_ = temp_.Write("files.sfl", a_ + "\r\n" + b_ + "\r\n");
    result_ = list_ + ".rlt";
    SetFind("needle");
    AddPair("needle", "pin");
  }
  const char* list() const { return list_.c_str(); }
  const char* result() const { return result_.c_str(); }

 protected:
  std::string a_, b_, list_, result_;
};

struct ExhaustionCase {
  const char* label;
  int error;
  std::function<int32_t(ResourceExhaustion&)> run;
};
void PrintTo(const ExhaustionCase& c, std::ostream* os) { *os << c.label; }

class ExhaustedRuns : public ResourceExhaustion,
                      public ::testing::WithParamInterface<ExhaustionCase> {};

TEST_P(ExhaustedRuns, FailWithARecord) {
  FailingFileOps ops;
  ops.RefusePathsContaining("b.txt", GetParam().error);
  int32_t answer;
  {
    platform::ScopedFileOps scoped(ops);
    answer = GetParam().run(*this);
  }
  EXPECT_EQ(answer, -1);
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find(b_ + " could not be opened: " + std::strerror(GetParam().error)),
            std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExhaustedRuns,
    ::testing::Values(
        ExhaustionCase{"FindBlock_f_EMFILE", EMFILE,
                       [](ResourceExhaustion& t) {
                         return api::FindBlock_f(1, 0, 0, "", 0, t.list(), t.result(), 0);
                       }},
        ExhaustionCase{"FindString_f_ENFILE", ENFILE,
                       [](ResourceExhaustion& t) {
                         return api::FindString_f(1, 0, 0, "", 0, 0, 0, t.list(), t.result(), 0);
                       }},
        ExhaustionCase{"ReplaceBlock_f_ENOMEM", ENOMEM,
                       [](ResourceExhaustion& t) {
                         return api::ReplaceBlock_f("pin", 1, 0, 0, 0, 0, t.list(), t.result(), 0,
                                                    0, 0, 0, 0, 0);
                       }},
        ExhaustionCase{"ReplaceString_f_EMFILE", EMFILE,
                       [](ResourceExhaustion& t) {
                         return api::ReplaceString_f(1, 0, 0, 0, 0, 0, 0, t.list(), t.result(), 0);
                       }},
        ExhaustionCase{"FindBlock_EMFILE", EMFILE,
                       [](ResourceExhaustion&) { return api::FindBlock(1, 0, 0, "", 0, 0); }},
        ExhaustionCase{"ReplaceString_ENFILE", ENFILE,
                       [](ResourceExhaustion&) {
                         return api::ReplaceString(1, 0, 0, 0, 0, 0, 0, 0);
                       }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ResourceExhaustion, AFileThatCannotBeOpenedForAnotherReasonIsPassedOver) {
  FailingFileOps ops;
  ops.RefusePathsContaining("b.txt", EACCES);
  platform::ScopedFileOps scoped(ops);
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list(), result(), 0), 1);
}

// The lowest limit of open files that leaves `free` descriptors to open.
rlim_t LimitLeaving(int free) {
  int limit = 0;
  for (int left = free; left > 0; ++limit) {
    if (::fcntl(limit, F_GETFD) == -1 && errno == EBADF) --left;
  }
  return static_cast<rlim_t>(limit);
}

TEST_F(ResourceExhaustion, ALowLimitOfOpenFilesFailsTheRunWithARecord) {
  // With the limit as it is, the same run (into another result file: the
  // one below is new) passes: only the limit fails it.
  // (This run also lets the undefined-behaviour checker learn the run's
  // classes while it may still open a pipe to look at memory with.)
  const std::string control = result_ + ".control";
  ASSERT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list(), control.c_str(), 0), 2);
  struct rlimit previous {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
  // The list file and the new result file open; the listed files cannot.
  struct rlimit low = previous;
  low.rlim_cur = LimitLeaving(2);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const int32_t answer = api::FindBlock_f(1, 0, 0, "", 0, list(), result(), 0);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &previous), 0);
  EXPECT_EQ(answer, -1);
  EXPECT_NE(ErrorLogText().find(a_ + " could not be opened: " + std::strerror(EMFILE)),
            std::string::npos);
}

TEST_F(ResourceExhaustion, ALimitOfOpenFilesTheRunFitsInLetsItPassWithWorkersToo) {
  // The limit leaves one descriptor beside the list and result files: what
  // a run on one thread needs. Workers may take it (a second reader of the
  // list file, a file loaded ahead) while the run loads a file itself,
  // here one larger than a counting run reads whole; the run then goes on
  // alone instead of failing.
  std::string lines;
  for (int i = 0; i < 12; ++i) {
    const std::string index = std::to_string(i);
    lines += temp_.Write("large" + index + ".txt", std::string(600000, 'x') + " needle") + "\n";
    if (i > 2) lines += temp_.Write("small" + index + ".txt", "needle needle") + "\n";
  }
  const std::string list = temp_.Write("many.sfl", lines);
  const std::string control = result_ + ".control";
  ASSERT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), control.c_str(), 0), 30);
  struct rlimit previous {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
  struct rlimit low = previous;
  low.rlim_cur = LimitLeaving(3);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const int32_t answer = api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), result(), 0);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &previous), 0);
  EXPECT_EQ(answer, 30) << ErrorLogText();
  EXPECT_TRUE(SameBytes(ReadFile(result()), ReadFile(control)));
}

}  // namespace
}  // namespace tenvik::testing
