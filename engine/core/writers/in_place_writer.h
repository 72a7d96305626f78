#pragma once
// Writes a file's new content over its earlier content, through one
// descriptor, from its start, watching for another program that writes
// the file meanwhile where no lease keeps it out.
//
// The file's size is read (past any cache) before every block and before
// the file is cut to its new length: it must be what the file held or what
// was written, whichever is more. More is another program's: an append
// lands at the end, beyond both. Less is a cut of another program's. The
// part of the new content that lies beyond the earlier end is appended, so
// that it never lands over what another program appended first: where it
// lands tells whose bytes lie before it. The writer stops at the first
// such sign; what lies behind the write position is proved afterwards by
// the whole file's digest. A write of another program ahead of the write
// position, over bytes not yet written, is the one change it cannot see.
//
// Stopped, it can put the earlier content back in front of what another
// program added: the file then holds what it would hold had the rewrite
// never touched it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "writers/content_digest.h"
#include "writers/output_sink.h"

namespace tenvik::writers {

// What another program did to the file's size while it was written.
struct SizeChange {
  enum Kind { kNone, kAdded, kCut } kind = kNone;
  uint64_t expected = 0;  // what the file held or what was written, whichever is more
  uint64_t found = 0;
  // How the size differs, for a record; "" for none.
  std::string Text() const;
};

class InPlaceWriter : public BlockWriter {
 public:
  // `fd` open for reading and writing, its offset anywhere; the file held
  // `earlier_size` bytes when it was checked.
  InPlaceWriter(int fd, uint64_t earlier_size);
  // The descriptor is left as it came (not appending).
  ~InPlaceWriter() override;
  InPlaceWriter(const InPlaceWriter&) = delete;
  InPlaceWriter& operator=(const InPlaceWriter&) = delete;

  // The same file open anew as `fd` (the first was closed).
  void Reattach(int fd) {
    fd_ = fd;
    appending_ = false;
  }
  // Writes `bytes` next; false with errno set when a write failed, or when
  // another program changed the file's size (size_change() says how).
  bool WriteBlock(std::string_view bytes) override;
  // After the last block: the file cut to what was written where the new
  // content is shorter, once its size shows nothing of another program's.
  // False as WriteBlock.
  bool CutToWritten();

  const SizeChange& size_change() const { return size_change_; }
  uint64_t written() const { return written_; }
  // The digest of everything written so far.
  ContentDigest digest() const { return whole_.Finish(); }

  // Gives the file back its earlier content (`earlier` puts it into a
  // sink), in front of whatever another program added; what was written
  // beyond the earlier end goes. Only where the part already written over
  // still holds exactly what was written: a write of another program there
  // is never written over (false, errno 0). False with errno set when a
  // call failed: the file may then hold part of either.
  bool PutEarlierBack(const std::function<bool(OutputSink&)>& earlier);
  // How many bytes of another program's it kept at the earlier end.
  uint64_t kept_of_others() const { return kept_of_others_; }

 private:
  struct Span {
    uint64_t at = 0;
    uint64_t length = 0;
  };
  // The file's size as it is now, or false with errno set.
  bool SizeNow(uint64_t& size) const;
  // What the file holds when no other program wrote: the earlier content
  // or what was written, whichever is longer, until it was cut.
  uint64_t Expected() const;
  // The size must be `expected`; false (size_change_ set) when it is not.
  bool SizeIs(uint64_t expected);
  bool WriteOver(std::string_view bytes);
  bool Append(std::string_view bytes);
  bool Appending(bool on);
  // Reads what lies beyond the earlier end and is not this writer's.
  bool ReadOthers(uint64_t from, uint64_t to, std::string& others) const;
  // Whether [0, `length`) still holds what was written there.
  bool StillAsWritten(uint64_t length) const;

  int fd_;
  uint64_t earlier_size_;
  uint64_t written_ = 0;
  bool appending_ = false;
  bool cut_ = false;  // cut to what was written
  // Where the appended blocks landed, in order: beyond the earlier end.
  std::vector<Span> appended_;
  SizeChange size_change_;
  DigestBuilder whole_;
  DigestBuilder over_earlier_;  // of what was written over the earlier content
  uint64_t kept_of_others_ = 0;
};

}  // namespace tenvik::writers
