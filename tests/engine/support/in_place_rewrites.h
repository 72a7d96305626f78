#pragma once
// What the tests of a rewrite in place share: a content of many blocks, so
// that another program's write in the middle of it is seen; what that
// program does to the file (system calls only, as the child process of an
// OtherProgram may make); and where a record says a content is kept.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace tenvik::testing {

// Lines in a content of several blocks of 64 KiB, whichever word they hold.
inline constexpr int kLines = 20'000;

// kLines lines of "line `word`".
std::string Lines(const char* word);

// What another program writes: an append, bytes over as many of the
// file's own, a shell's line.
inline constexpr const char* kAppended = " theirs\n";
inline constexpr const char* kWrittenAt = "THEIRS!!";
inline constexpr const char* kRedirected = "theirs\n";

// Each answers true when the file took every byte and was closed.
// Appends `bytes`.
bool AppendTo(const std::string& path, std::string_view bytes);
// Writes `bytes` over the file's bytes from `at`.
bool WriteAt(const std::string& path, std::string_view bytes, off_t at);
// Cuts the file to nothing and writes `bytes`, as a shell's `> file` does.
bool RedirectInto(const std::string& path, std::string_view bytes);
// Saves `bytes` under `saved`, then renames it over `path`, as an editor
// saves: the file that stood at `path` lives on under its other names.
bool SaveOver(const std::string& path, const std::string& saved, std::string_view bytes);

// The path a record names after `lead`, up to " and its new content" or the
// line's end; "" where the record names none.
std::string NamedAfter(const std::string& log, const std::string& lead);
// Whether the record in `log` names where the file's earlier and its new
// content are kept, and those hold `earlier` and `fresh`.
::testing::AssertionResult BothContentsKept(const std::string& log, std::string_view earlier,
                                            std::string_view fresh);
// No private copy, record or new content is left in `undo_folder` for a
// later run to write the file again.
void ExpectNoCopyLeft(const std::string& undo_folder);

}  // namespace tenvik::testing
