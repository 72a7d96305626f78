// A replace run killed at any moment leaves every file either as it was or
// fully replaced, no temporary file that looks like data, and, with undo on,
// a safe copy listed for every changed file. The bench host runs the
// replace in a child process, killed with SIGKILL at moments drawn from a
// fixed seed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"

namespace tenvik {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

constexpr unsigned kSeed = 20261214;
constexpr int kFiles = 200;
constexpr int kKills = 6;

std::string OldContent(int i) {
  std::string text;
  for (int line = 0; line < 400; ++line) {
    text += "line " + std::to_string(line) + " of file " + std::to_string(i);
    text += line % 7 == 0 ? " holds the needle here\r\n" : " is plain text\r\n";
  }
  return text;
}

std::string NewContent(const std::string& old) {
  std::string text;
  size_t from = 0;
  for (size_t at; (at = old.find("needle", from)) != std::string::npos; from = at + 6) {
    text.append(old, from, at - from).append("REPLACED");
  }
  return text.append(old, from, std::string::npos);
}

struct Fixture {
  fs::path data;
  fs::path undo_list;
  std::map<std::string, std::string> old_content;
};

Fixture MakeFixture(const TempDir& dir, int round) {
  Fixture f;
  f.data = dir.path() / ("data" + std::to_string(round));
  f.undo_list = dir.path() / ("undo" + std::to_string(round)) / "undo_list.txt";
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    f.old_content[name] = OldContent(i);
    dir.Write(("data" + std::to_string(round) + "/" + name), f.old_content[name]);
  }
  return f;
}

pid_t StartReplace(const Fixture& f, const TempDir& dir) {
  const std::string host = TENVIK_LIBRARY_DIR "/tenvik-bench";
  std::vector<std::string> args{host,
                                "ReplaceBlock",
                                "--folder",
                                f.data.string(),
                                "--pattern",
                                "*.txt",
                                "--find",
                                "needle",
                                "--replacement",
                                "REPLACED",
                                "--undo",
                                "--undo-file",
                                f.undo_list.string(),
                                "--error-file",
                                (dir.path() / "Error.log").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execv(host.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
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

// Checks the folder after a run ended or was killed; answers how many files changed.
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
      EXPECT_EQ(ReadFile(copy->second), old->second) << "safe copy of " << name;
    }
  }
  return changed;
}

TEST(CrashSafety, AKilledReplaceLeavesEveryFileOldOrNew) {
  std::printf("crash-safety seed %u\n", kSeed);
  TempDir dir;
  // A full run first: its length bounds the moments of the kills.
  const Fixture full = MakeFixture(dir, 0);
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = StartReplace(full, dir);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const auto duration = std::chrono::steady_clock::now() - begin;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(CheckFolder(full), kFiles);

  std::mt19937 random(kSeed);
  const auto span_us = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  std::uniform_int_distribution<long> moment(0, span_us);
  for (int round = 1; round <= kKills; ++round) {
    const Fixture f = MakeFixture(dir, round);
    const long delay = moment(random);
    std::printf("kill %d after %ld us of about %ld\n", round, delay, static_cast<long>(span_us));
    const pid_t child = StartReplace(f, dir);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const int changed = CheckFolder(f);
    std::printf("  %d of %d files replaced\n", changed, kFiles);
  }
}

}  // namespace
}  // namespace tenvik
