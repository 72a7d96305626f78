#include "undo/running_mark.h"

#include <cerrno>

#include "bridge/error_log.h"
#include "platform/file_ops.h"
#include "writers/file_copy.h"
#include "writers/folder_sync.h"

namespace tenvik {

void RunningMark::Make(const std::string& path, const char* routine) {
  if (!writers::AppendToFile(path, "", writers::FolderFlush::kAfterAppend)) {
    const int error = errno;
    platform::Ops().Unlink(path.c_str());  // made, but not durably
    LogErrorNoThrow((path + " could not be made: " + platform::Reason(error)).c_str(),
                    "Marking replace run", routine);
    return;
  }
  path_ = path;
}

RunningMark::~RunningMark() {
  if (path_.empty()) return;
  // Flushed too: a crash must not bring the mark of a finished run back.
  if (platform::Ops().Unlink(path_.c_str()) == 0) writers::SyncFolderOf(path_);
}

}  // namespace tenvik
