/*
 * Sets owners and modes for a shared-folder test run as root, and runs a step in a forked child
 * that has become the plain user of the team.
 */
#include "support/team_share.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace tenvik::testing {

bool ShareWithTheTeam(const std::string& folder, const std::string& file) {
  // Folders get the set-group-id bit (02777), so files made in them take the folder's group.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    ::chmod(entry.path().c_str(), entry.is_directory() ? 02777 : 0666);
  }
  ::chmod(folder.c_str(), 0777);
  return ::chown(file.c_str(), 0, kTeam) == 0 && ::chmod(file.c_str(), 0664) == 0;
}

int AsAPlainUserOfTheTeam(const std::function<int()>& step) {
  // Flushed so the child does not write the buffered output a second time.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Groups are set before the user, since after setuid the child can no longer change them.
    if (::setgroups(1, &kTeam) != 0 || ::setgid(kTeam) != 0 || ::setuid(kPlainUser) != 0) {
      ::_exit(2);
    }
    ::_exit(step());
  }
  int status = 0;
  // A failed fork, a failed wait or a death by signal each answer -1.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool GiveToThePlainUser(const std::string& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // lchown changes links themselves, not what they point to.
    if (::lchown(entry.path().c_str(), kPlainUser, kTeam) != 0) return false;
  }
  return ::lchown(folder.c_str(), kPlainUser, kTeam) == 0;
}

}  // namespace tenvik::testing
