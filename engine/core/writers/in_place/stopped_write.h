#pragma once
// What a write in place that was stopped half-way can have left in its
// file. The write puts the new content over the old from the start and
// cuts the file to the new length last, so the file then holds the first
// part of the new content followed by the rest of the old one (either may
// be empty), or the new content whole once the write finished. Anything
// else was written by someone else afterwards.
#include <string>

namespace tenvik::writers {

enum class StoppedWrite {
  kFinished,      // the file holds the new content whole
  kHalfWritten,   // new content up to some point, old content after it
  kChangedSince,  // neither
  kUnreadable,    // one of the three could not be read (errno set)
};

StoppedWrite HowTheWriteLeft(const std::string& file, const std::string& old_content,
                             const std::string& new_content);

}  // namespace tenvik::writers
