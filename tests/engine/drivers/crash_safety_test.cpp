// Runs killed at any moment lose nothing and leave nothing behind. The bench
// host runs a replace, or an Undo, in a child process killed with SIGKILL at
// moments drawn from a fixed seed:
// - a replace with undo on leaves every file old or fully replaced, and a
//   safe copy listed for every changed file;
// - a replace with undo off, over files rewritten in place (hard-linked)
//   and by rename, is followed by a new run: every file ends old or new and
//   neither a private copy nor a temporary is left;
// - the same with undo on, followed by a new run and its Undo: every file
//   ends old or new, and nothing is left in the undo folder but the list;
// - an Undo is run again: every file ends as it was before the replace and
//   the undo folder holds nothing but the emptied undo list;
// - a replace whose files are committed in batches on many threads, killed
//   while batches are in flight, leaves every file old or new, every changed
//   file with its listed safe copy, every listed copy whole, the undo list
//   read back as one entry per changed file (the count the program shows),
//   and an Undo then gives every file back byte for byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "support/same_bytes.h"
#include "support/temp_dir.h"
#include "undo/undo_store.h"

namespace tenvik {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 20261214;

std::string OldContent(int i, int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line) {
    text += "line " + std::to_string(line) + " of file " + std::to_string(i);
    text += line % 7 == 0 ? " holds the needle here\r\n" : " is plain text\r\n";
  }
  return text;
}

std::string Replaced(const std::string& old, const std::string& word, const std::string& by) {
  std::string text;
  size_t from = 0;
  for (size_t at; (at = old.find(word, from)) != std::string::npos; from = at + word.size()) {
    text.append(old, from, at - from).append(by);
  }
  return text.append(old, from, std::string::npos);
}
std::string NewContent(const std::string& old) { return Replaced(old, "needle", "REPLACED"); }

struct Fixture {
  fs::path data;
  fs::path links;  // second hard links of every other file, when asked
  fs::path undo_list;
  std::map<std::string, std::string> old_content;
};

Fixture MakeFixture(const TempDir& dir, const std::string& round, int files, int lines,
                    bool hard_links) {
  Fixture f;
  f.data = dir.path() / ("data" + round);
  f.links = dir.path() / ("links" + round);
  f.undo_list = dir.path() / ("undo" + round) / "undo_list.txt";
  fs::create_directories(f.links);
  for (int i = 0; i < files; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    f.old_content[name] = OldContent(i, lines);
    dir.Write("data" + round + "/" + name, f.old_content[name]);
    if (hard_links && i % 2 == 0) fs::create_hard_link(f.data / name, f.links / name);
  }
  return f;
}

// Starts the bench host with `args`; what it says on stderr goes to
// `said` (when given), so that a run that fails can show why.
pid_t StartHost(std::vector<std::string> args, std::FILE* said = nullptr) {
  const std::string host = TENVIK_LIBRARY_DIR "/tenvik-bench";
  args.insert(args.begin(), host);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    if (said != nullptr) {
      ::dup2(::fileno(said), STDERR_FILENO);
    } else {
      std::freopen("/dev/null", "w", stderr);
    }
    ::execv(host.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

// A replace of `find` by `by` over the fixture's folder.
std::vector<std::string> Replace(const Fixture& f, const TempDir& dir, bool undo,
                                 const std::string& find = "needle",
                                 const std::string& by = "REPLACED") {
  std::vector<std::string> args{"ReplaceBlock", "--folder",      f.data.string(), "--pattern",
                                "*.txt",        "--find",        find,            "--replacement",
                                by,             "--undo-file",   f.undo_list.string(),
                                "--error-file", (dir.path() / "Error.log").string()};
  if (undo) args.push_back("--undo");
  return args;
}

std::vector<std::string> Undo(const Fixture& f, const TempDir& dir) {
  return {"Undo", "--undo-file", f.undo_list.string(), "--error-file",
          (dir.path() / "Error.log").string()};
}

// What was written to `file` from its start.
std::string AllOf(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  return text;
}

// Runs the host to its end; its duration.
Clock::duration RunToEnd(const std::vector<std::string>& args) {
  const auto begin = Clock::now();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> said(std::tmpfile(), &std::fclose);
  const pid_t pid = StartHost(args, said.get());
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << args[0] << " status " << status << ", said:\n"
      << (said ? AllOf(said.get()) : std::string("(no file to keep what it said)"));
  return Clock::now() - begin;
}

void KillAfter(const std::vector<std::string>& args, long delay_us) {
  const pid_t child = StartHost(args);
  std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// Runs `round` for each kill, at moments spread by the seed from `start`
// (what a run spends before its first file) to `span` (a whole run).
void ForEachKill(int kills, Clock::duration start, Clock::duration span,
                 const std::function<void(int round, long delay)>& round) {
  std::printf("crash-safety seed %u\n", kSeed);
  std::mt19937 random(kSeed);
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  const long span_us = duration_cast<microseconds>(span).count();
  const long start_us = std::min(duration_cast<microseconds>(start).count(), span_us);
  std::uniform_int_distribution<long> moment(start_us, span_us);
  for (int k = 1; k <= kills; ++k) {
    const long delay = moment(random);
    std::printf("kill %d after %ld us of about %ld\n", k, delay, static_cast<long>(span_us));
    round(k, delay);
  }
}

// The undo list's safe copy for each original path.
std::map<std::string, std::string> SafeCopies(const fs::path& undo_list) {
  std::map<std::string, std::string> copies;
  std::istringstream lines(fs::exists(undo_list) ? ReadFile(undo_list.string()) : "");
  for (std::string line; std::getline(lines, line);) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
    copies[line.substr(0, tab1)] = line.substr(tab1 + 1, tab2 - tab1 - 1);
  }
  return copies;
}

// Checks the folder after a replace ended or was killed; answers how many files changed.
int CheckFolder(const Fixture& f) {
  const auto copies = SafeCopies(f.undo_list);
  int changed = 0;
  for (const auto& entry : fs::directory_iterator(f.data)) {
    const std::string name = entry.path().filename().string();
    const auto old = f.old_content.find(name);
    if (old == f.old_content.end()) {
      // Only a hidden file that names itself as the engine's may be left over.
      EXPECT_TRUE(name[0] == '.' && name.find("tenvik") != std::string::npos)
          << "left over: " << name;
      continue;
    }
    const std::string now = ReadFile(entry.path().string());
    if (now == old->second) continue;
    EXPECT_EQ(now, NewContent(old->second)) << name << " is neither old nor new";
    ++changed;
    const auto copy = copies.find(entry.path().string());
    if (copy == copies.end()) {
      ADD_FAILURE() << name << " changed without a listed safe copy";
    } else {
      EXPECT_TRUE(testing::SameBytes(ReadFile(copy->second), old->second)) << "safe copy of " << name;
    }
  }
  return changed;
}

// Every file is one of the contents `allowed` gives for its old content,
// its second hard link (if any) holds the same, and the data and undo
// folders hold nothing but the files and the undo list. Answers how many
// files hold the first content allowed.
int CheckNothingLeft(const Fixture& f,
                     const std::function<std::vector<std::string>(const std::string&)>& allowed) {
  int first = 0;
  for (const auto& [name, old] : f.old_content) {
    const std::string now = ReadFile((f.data / name).string());
    const std::vector<std::string> contents = allowed(old);
    const auto found = std::find(contents.begin(), contents.end(), now);
    EXPECT_TRUE(found != contents.end()) << name << " is neither old nor new";
    if (found == contents.begin()) ++first;
    if (fs::exists(f.links / name)) {
      EXPECT_TRUE(testing::SameBytes(ReadFile((f.links / name).string()), now)) << name << " is no longer one file";
    }
  }
  for (const auto& entry : fs::directory_iterator(f.data)) {
    EXPECT_TRUE(f.old_content.contains(entry.path().filename().string()))
        << "left over: " << entry.path();
  }
  for (const auto& entry : fs::directory_iterator(f.undo_list.parent_path())) {
    EXPECT_EQ(entry.path(), f.undo_list) << "left over: " << entry.path();
  }
  return first;
}

// Every line of the undo list names a copy that holds its file's old
// content. A line is written before its copy takes its name, so a kill in
// between leaves a line without its copy: only for a file never changed.
void CheckListedCopies(const Fixture& f) {
  for (const auto& [original, copy] : SafeCopies(f.undo_list)) {
    const auto old = f.old_content.find(fs::path(original).filename().string());
    ASSERT_NE(old, f.old_content.end()) << original;
    if (!fs::exists(copy)) {
      EXPECT_TRUE(testing::SameBytes(ReadFile(original), old->second))
          << "listed without its copy, and changed: " << original;
      continue;
    }
    EXPECT_TRUE(testing::SameBytes(ReadFile(copy), old->second)) << "safe copy of " << original;
  }
}

// The entries reading the undo list answers, as the program's count of the
// files a run changed.
int UndoEntries(const Fixture& f) {
  UndoStore store;
  EXPECT_EQ(store.SetUndoFile(f.undo_list.c_str()), 1);
  return store.ReadList();
}

// Sets the flush threads of the hosts started while it lives.
class FlushThreadsOfHosts {
 public:
  explicit FlushThreadsOfHosts(int threads) {
    ::setenv("TENVIK_FLUSH_THREADS", std::to_string(threads).c_str(), 1);
  }
  ~FlushThreadsOfHosts() { ::unsetenv("TENVIK_FLUSH_THREADS"); }
};

TEST(CrashSafety, AKilledReplaceWithFilesFlushingTogetherLeavesEveryFileOldOrNewAndListed) {
  constexpr int kFiles = 300;
  FlushThreadsOfHosts overlapped(16);
  TempDir dir;
  const Fixture full = MakeFixture(dir, "0", kFiles, 300, false);
  const Clock::duration span = RunToEnd(Replace(full, dir, true));
  EXPECT_EQ(CheckFolder(full), kFiles);
  CheckListedCopies(full);

  ForEachKill(12, {}, span, [&](int round, long delay) {
    const Fixture f = MakeFixture(dir, std::to_string(round), kFiles, 300, false);
    KillAfter(Replace(f, dir, true), delay);
    const int changed = CheckFolder(f);
    std::printf("  %d of %d files replaced\n", changed, kFiles);
    CheckListedCopies(f);
    EXPECT_EQ(UndoEntries(f), changed) << "the entries read are the files changed";
    // Undo gives every file back byte for byte.
    RunToEnd(Undo(f, dir));
    for (const auto& [name, old] : f.old_content) {
      EXPECT_TRUE(testing::SameBytes(ReadFile((f.data / name).string()), old)) << name << " after Undo";
    }
  });
}

TEST(CrashSafety, AKilledReplaceLeavesEveryFileOldOrNew) {
  constexpr int kFiles = 200;
  TempDir dir;
  // A full run first: its length bounds the moments of the kills.
  const Fixture full = MakeFixture(dir, "0", kFiles, 400, false);
  const Clock::duration span = RunToEnd(Replace(full, dir, true));
  EXPECT_EQ(CheckFolder(full), kFiles);

  ForEachKill(6, {}, span, [&](int round, long delay) {
    const Fixture f = MakeFixture(dir, std::to_string(round), kFiles, 400, false);
    KillAfter(Replace(f, dir, true), delay);
    std::printf("  %d of %d files replaced\n", CheckFolder(f), kFiles);
  });
}

// Files of several write blocks, so that a kill can fall inside the write.
constexpr int kLargeFiles = 24;
constexpr int kLargeLines = 3000;
constexpr int kLargeKills = 10;  // a kill in the write itself is rare: more of them

TEST(CrashSafety, AKilledInPlaceRewriteWithUndoOffIsPutBackByTheNextRun) {
  TempDir dir;
  const Fixture full = MakeFixture(dir, "0", kLargeFiles, kLargeLines, true);
  const Clock::duration start = RunToEnd(Replace(full, dir, false, "absent", "-"));
  const Clock::duration span = RunToEnd(Replace(full, dir, false));

  ForEachKill(kLargeKills, start, span, [&](int round, long delay) {
    const Fixture f = MakeFixture(dir, std::to_string(round), kLargeFiles, kLargeLines, true);
    KillAfter(Replace(f, dir, false), delay);
    // The next run replaces another word in every file.
    RunToEnd(Replace(f, dir, false, "plain", "PLAIN"));
    const int old = CheckNothingLeft(f, [](const std::string& old) {
      return std::vector<std::string>{Replaced(old, "plain", "PLAIN"),
                                      Replaced(NewContent(old), "plain", "PLAIN")};
    });
    std::printf("  %d of %d files replaced before the kill\n", kLargeFiles - old, kLargeFiles);
  });
}

TEST(CrashSafety, AKilledInPlaceRewriteWithUndoOnIsPutBackByTheNextRun) {
  TempDir dir;
  const Fixture full = MakeFixture(dir, "0", kLargeFiles, kLargeLines, true);
  const Clock::duration start = RunToEnd(Replace(full, dir, true, "absent", "-"));
  const Clock::duration span = RunToEnd(Replace(full, dir, true));

  ForEachKill(kLargeKills, start, span, [&](int round, long delay) {
    const Fixture f = MakeFixture(dir, std::to_string(round), kLargeFiles, kLargeLines, true);
    KillAfter(Replace(f, dir, true), delay);
    // The next run replaces another word in every file; its Undo gives
    // back what the killed run left, once put back.
    RunToEnd(Replace(f, dir, true, "plain", "PLAIN"));
    RunToEnd(Undo(f, dir));
    const int old = CheckNothingLeft(f, [](const std::string& old) {
      return std::vector<std::string>{old, NewContent(old)};
    });
    std::printf("  %d of %d files replaced before the kill\n", kLargeFiles - old, kLargeFiles);
  });
}

TEST(CrashSafety, AKilledUndoRunAgainRestoresEveryFile) {
  TempDir dir;
  const Fixture full = MakeFixture(dir, "0", kLargeFiles, kLargeLines, true);
  RunToEnd(Replace(full, dir, true));
  const Clock::duration span = RunToEnd(Undo(full, dir));
  const Clock::duration start = RunToEnd(Undo(full, dir));  // nothing left to restore

  ForEachKill(6, start, span, [&](int round, long delay) {
    const Fixture f = MakeFixture(dir, std::to_string(round), kLargeFiles, kLargeLines, true);
    RunToEnd(Replace(f, dir, true));
    KillAfter(Undo(f, dir), delay);
    RunToEnd(Undo(f, dir));
    CheckNothingLeft(f, [](const std::string& old) { return std::vector<std::string>{old}; });
    EXPECT_TRUE(testing::SameBytes(ReadFile(f.undo_list.string()), "")) << "every entry restored, none failed";
  });
}

}  // namespace
}  // namespace tenvik
