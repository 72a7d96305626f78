#pragma once
// Whole-file operations through the file-operations layer. Each answers
// false with errno set on the first failed call; nothing is left half done
// where that can be avoided (a failed copy removes its target).
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_status.h"
#include "writers/content_digest.h"
#include "writers/output_sink.h"

namespace tenvik::writers {

// Copies `source` to a new file `target` (a file already there is replaced)
// with the permission bits `mode`, flushed to disk before it answers; with
// `modified`, the copy is given that modification time; with `digest`,
// that of the bytes copied is taken as they go.
bool CopyFile(const std::string& source, const std::string& target, mode_t mode,
              const platform::FileTime* modified = nullptr, ContentDigest* digest = nullptr);
// The same, but not yet flushed: the copy's open descriptor, or -1 with
// errno set (the target then removed). The caller flushes and closes it.
int CopyFileUnflushed(const std::string& source, const std::string& target, mode_t mode,
                      ContentDigest* digest = nullptr);
// A new file `target` holding `content`, as CopyFileUnflushed makes it.
int WriteFileUnflushed(std::string_view content, const std::string& target, mode_t mode);

// Puts the whole content of `path` into the sink.
bool StreamFile(const std::string& path, OutputSink& sink);

// Gives the open file `fd` the modification time `modified` (its access
// time stays); false with errno set.
bool SetModified(int fd, const platform::FileTime& modified);

// Whether an append also flushes the folder holding the file.
enum class FolderFlush { kSkip, kAfterAppend };

// Appends `bytes` to `path` (created with mode 0600 when missing), flushed.
// Only for the engine's own files: as OpenForAppend, what is not a file is refused.
// With kAfterAppend the folder is flushed too, so that the file's name (a
// new file's, and any other made beside it before) survives a crash; when
// that fails, the bytes are cut back and the append fails.
bool AppendToFile(const std::string& path, std::string_view bytes,
                  FolderFlush folder = FolderFlush::kSkip);

// Opens `path` for appending (created with mode 0600 when missing) and
// answers its descriptor with the file's size in `size`; -1 with errno set.
// It must be a file: a link put in its place is not written through (ELOOP),
// nor is a pipe or a socket waited on or written to (ENXIO), nor a folder
// (EISDIR).
int OpenForAppend(const std::string& path, uint64_t& size);
// Cuts an append that failed back to `size`, keeping its errno: a part of
// a line would join the next line appended.
void CutBack(int fd, uint64_t size);

// Closes `fd` keeping the errno of an earlier failure.
void CloseQuietly(int fd);

}  // namespace tenvik::writers
