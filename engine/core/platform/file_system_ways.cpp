/*
 * Counts the names in a folder that start with the FUSE hidden prefix and reach the given file,
 * and tells an overlay mount by the file system type of an open descriptor.
 */
#include "platform/file_system_ways.h"

#include <dirent.h>

#include <string_view>

#include "platform/file_ops.h"
#include "platform/paths.h"

namespace tenvik::platform {

namespace {

constexpr std::string_view kFuseHidden = ".fuse_hidden";
constexpr long kOverlayMagic = 0x794c7630;  // statfs's f_type of an overlay

}  // namespace

uint32_t HiddenNamesOf(const std::string& folder, const FileIdentity& id) {
  DIR* listing = Ops().OpenDir(folder.c_str());
  if (listing == nullptr) return 0;
  uint32_t count = 0;
  while (const dirent* entry = Ops().ReadDir(listing)) {
    if (!std::string_view(entry->d_name).starts_with(kFuseHidden)) continue;
    FileStatus status;
    // Links are not followed, so a link with such a name that points at the file is not counted as
    // one of its names.
    if (StatPathNoFollow(JoinPath(folder, entry->d_name), status) && status.id == id) ++count;
  }
  Ops().CloseDir(listing);
  return count;
}

bool CopiedUpAtItsFirstOpenForWriting(int fd) { return Ops().FileSystemMagic(fd) == kOverlayMagic; }

}  // namespace tenvik::platform
