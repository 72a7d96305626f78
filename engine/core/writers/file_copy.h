#pragma once
// Whole-file operations through the file-operations layer. Each answers
// false with errno set on the first failed call; nothing is left half done
// where that can be avoided (a failed copy removes its target).
#include <sys/types.h>

#include <string>
#include <string_view>

#include "writers/output_sink.h"

namespace tenvik::writers {

// Copies `source` to a new file `target` (a file already there is replaced)
// with the permission bits `mode`, flushed to disk before it answers.
bool CopyFile(const std::string& source, const std::string& target, mode_t mode);

// Puts the whole content of `path` into the sink.
bool StreamFile(const std::string& path, OutputSink& sink);

bool ReadWholeFile(const std::string& path, std::string& content);

// Appends `bytes` to `path` (created with mode 0600 when missing), flushed.
bool AppendToFile(const std::string& path, std::string_view bytes);

// Closes `fd` keeping the errno of an earlier failure.
void CloseQuietly(int fd);

}  // namespace tenvik::writers
