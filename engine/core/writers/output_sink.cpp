/*
 * Gathers stretches in pending_ and hands them out in blocks through Write, which adds them to the
 * digest before writing them to the BlockWriter or the descriptor; the first failure's errno stays
 * in error_ and ends all later output.
 */
#include "writers/output_sink.h"

#include <cerrno>

#include "platform/file_ops.h"

namespace tenvik::writers {

bool OutputSink::Put(std::string_view bytes) {
  if (failed()) return false;
  total_ += bytes.size();
  // With kBlock 65536, 60000 bytes pending plus 6000 more flushes the 60000 and keeps the 6000.
  if (pending_.size() + bytes.size() < kBlock) {
    pending_.append(bytes);
    return true;
  }
  if (!Flush()) return false;
  // A long stretch goes straight from the caller's memory.
  if (bytes.size() >= kBlock) return Write(bytes);
  pending_.assign(bytes);
  return true;
}

bool OutputSink::Flush() {
  if (failed()) return false;
  if (pending_.empty()) return true;
  if (!Write(pending_)) return false;
  pending_.clear();
  return true;
}

bool OutputSink::Write(std::string_view bytes) {
  if (digest_) digest_->Add(bytes);
  const bool written = writer_ != nullptr ? writer_->WriteBlock(bytes)
                                          : platform::WriteAll(fd_, bytes.data(), bytes.size());
  if (!written) {
    // A write that failed without setting errno still leaves a nonzero error, so failed() holds.
    error_ = errno != 0 ? errno : EIO;
    return false;
  }
  return true;
}

}  // namespace tenvik::writers
