#pragma once
// A temporary folder for one test, removed with everything in it.
#include <filesystem>
#include <string>
#include <string_view>

namespace tenvik::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(std::string_view name) const { return (path_ / name).string(); }
  // Writes `content` to `name` (folders created) and answers its full path.
  std::string Write(std::string_view name, std::string_view content) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
// The number of entries in a folder: what a save left beside its file.
size_t EntriesIn(const std::filesystem::path& folder);

}  // namespace tenvik::testing
