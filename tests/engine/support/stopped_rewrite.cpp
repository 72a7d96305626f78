/*
 * Builds by hand what an interrupted in-place rewrite leaves. In `folder` it writes the earlier
 * and new copies and a record naming the file, all named by a process id that no longer runs. It
 * then overwrites the file itself in place.
 */
#include "support/stopped_rewrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/file_status.h"
#include "support/gone_process.h"
#include "writers/content_digest.h"

namespace tenvik::testing {

namespace {

// A failed ASSERT here returns from this function only, so its caller carries on.
void WriteWhole(const std::string& path, std::string_view content, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | flags, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ASSERT_EQ(::close(fd), 0);
}

}  // namespace

std::string LeaveStoppedRewrite(const std::string& folder, const std::string& file,
                                std::string_view before, std::string_view after,
                                std::string_view left, const RecordSays& says) {
  std::filesystem::create_directories(folder);
  const std::string copy = folder + "/.tenvik_copy_" + std::to_string(GoneProcessId()) + "_0";
  platform::FileStatus status;
  // The identity is read before the overwrite, and writing in place keeps the same device and
  // inode, so the record still matches the file.
  EXPECT_TRUE(platform::StatPathNoFollow(file, status)) << file;
  WriteWhole(copy, before, O_CREAT | O_TRUNC);
  WriteWhole(copy + ".new", after, O_CREAT | O_TRUNC);
  // The first line holds device, inode and the byte length of the path ("/tmp/a" gives 6); the
  // path follows on the next line.
  std::string record = std::to_string(status.id.device) + ' ' +
                       std::to_string(status.id.inode) + ' ' + std::to_string(file.size()) +
                       '\n' + file;
  if (says.digests) {
    record += "\nearlier " + writers::DigestOf(before).Text() + "\nnew " +
              writers::DigestOf(after).Text() + '\n';
  }
  if (!says.kept_others.empty()) {
    record += "kept " + std::to_string(says.kept_others.size()) + ' ' +
              writers::DigestOf(says.kept_others).Text() + '\n';
  }
  // Drops the last 20 bytes, cutting into the last line written.
  if (says.cut) record.resize(record.size() - 20);
  WriteWhole(copy + ".original", record, O_CREAT | O_TRUNC);
  // Without O_CREAT the file must already exist, and O_TRUNC rewrites it in place.
  WriteWhole(file, left, O_TRUNC);
  return copy;
}

}  // namespace tenvik::testing
