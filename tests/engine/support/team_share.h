#pragma once
// A folder shared with a team, as a plain user of the team meets it, for a
// test that runs as root: the file under test is another user's (root's)
// and the team's group may write it, so that it is rewritten in place and
// no lease is granted to the user. Nobody (65534) stands for the user, and
// its group for the team.
#include <sys/types.h>

#include <functional>
#include <string>

namespace tenvik::testing {

inline constexpr uid_t kPlainUser = 65534;
inline constexpr gid_t kTeam = 65534;

// Opens `folder` and everything in it to all (folders keep their group for
// new files), and gives `file` in it to root and the team, which may write
// it. False where `file` could not be given.
bool ShareWithTheTeam(const std::string& folder, const std::string& file);

// Gives `folder` and everything in it to the plain user, as a folder of its
// own (its undo folder). False where something could not be given.
bool GiveToThePlainUser(const std::string& folder);

// Runs `step` in a child process that has become the plain user of the
// team, and answers what it exited with: `step`'s answer, 2 where the user
// could not be taken on, -1 where it did not exit.
int AsAPlainUserOfTheTeam(const std::function<int()>& step);

}  // namespace tenvik::testing
