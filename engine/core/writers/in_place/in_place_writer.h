#pragma once
// Writes a file's new content over its earlier content, through one
// descriptor, from its start, watching for another program that writes
// the file meanwhile.
//
// The file's size is read (past any cache) before every block and before
// the file is cut to its new length: it must be what the file held or what
// was written, whichever is more. More is another program's: an append
// lands at the end, beyond both. Less is a cut of another program's.
// Where no lease keeps every other writer out (none was had, or it was
// broken: asked before every block), each region is also read right
// before it is written over and must still hold the earlier content: a
// write of another program ahead of the write position is seen there. The
// size is then looked at once more, after a truncation under way has set
// it, so that a cut that began while the region was read is seen before
// the write (which would wait for the cut and land past it). A cut to a
// shorter length goes from the end, a block at a time, each block proved
// right before its own cut; the bytes right below each cut are read before
// and after it, so that a cut of another program's between the last look
// at the size and this cut, which the cut would lengthen again with zeros,
// is seen and told as it is. The writer stops at the first sign; what lies
// behind the write position is proved afterwards by the whole file's
// digest.
//
// A lease's answer holds for the system's break time after it was asked
// (`Watch::promise`): another program that asked right after waits that
// long. A block whose write ended later than that, with the lease broken
// by then, is unproved, and the writer stops.
//
// The part of the new content beyond the earlier end is appended, so that
// it never lands over what another program appended first: where it lands
// tells whose bytes lie before it. Where appends are not whole for every
// writer (FUSE, a network share: the system places one by a size it may
// hold stale, such as a FUSE mount's for a writer on the far side) that
// part goes in small blocks, each right after a fresh size look; an append
// from the far side that lands at that moment can be written over, so what
// is seen added there is only a lower bound.
//
// Stopped, it can put the earlier content back in front of what another
// program added: the file then holds what it would hold had the rewrite
// never touched it. Each of its own writes is proved to be still there,
// right before the put-back writes over it or cuts it away; what lies
// beyond the earlier end goes from the end, a block at a time, as the
// shrink's cut does.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "writers/content_digest.h"
#include "writers/in_place/earlier_bytes.h"
#include "writers/output_sink.h"

namespace tenvik::writers {

// What another program did to the file while it was written.
struct OthersChange {
  enum Kind {
    kNone,
    kAdded,        // its size grew past what was expected
    kCut,          // its size fell below what was expected
    kWrittenOver,  // a region still to be written over no longer held the earlier content
    // A block was written later than the lease's answer held, and the
    // lease was broken by then: another program may have written there
    // before the block landed.
    kHeldPastTheBreakTime,
  } kind = kNone;
  uint64_t expected = 0;  // the size it should have had
  uint64_t found = 0;     // the size found; for kWrittenOver, the first byte found changed
  // Appends are not whole on this file system: more may have been added
  // and written over.
  bool at_least = false;
  // kCut: the block of the new content [block_at, found) was written after
  // the cut, past the end it left, and the file begins with `kept_before`
  // bytes of what the cut left, zeros after them up to `block_at`.
  // `lengthened`: a cut of this writer's own, made right after another
  // program's, set the size back to `found`: the file holds `kept_before`
  // bytes as the other program's cut left them, then zeros up to `found`.
  // kHeldPastTheBreakTime: the block written late, [block_at, block_end).
  bool past_the_cut = false;
  bool lengthened = false;
  uint64_t block_at = 0;
  uint64_t block_end = 0;
  uint64_t kept_before = 0;
  // How the file changed, for a record; "" for no change.
  std::string Text() const;
};

class InPlaceWriter : public BlockWriter {
 public:
  struct Watch {
    // Asked before each block while it answers true: a lease that holds
    // every writer still keeps other programs out. Empty, or once false,
    // each region is proved before it is written over.
    std::function<bool()> others_kept_out;
    // Every write to the file goes through this system (a local disk or
    // memory file system): appends are whole, and a cut in progress holds
    // the file until it is done.
    bool local = true;
    // How long a true answer of others_kept_out holds: the system's lease
    // break time, from the moment it was asked. Zero trusts no answer:
    // every region is proved.
    std::chrono::nanoseconds promise{0};
  };

  // `fd` open for reading and writing; the file held `earlier_size` bytes
  // when it was checked, which `earlier` gives. The descriptor's offset is
  // not used, nor its flags changed.
  InPlaceWriter(int fd, uint64_t earlier_size, EarlierBytes& earlier, Watch watch);
  ~InPlaceWriter() override = default;
  InPlaceWriter(const InPlaceWriter&) = delete;
  InPlaceWriter& operator=(const InPlaceWriter&) = delete;

  // The same file open anew as `fd` (the first was closed).
  void Reattach(int fd) { fd_ = fd; }
  // Writes `bytes` next; false with errno set when a call failed, or with
  // errno 0 when another program changed the file (change() says how).
  bool WriteBlock(std::string_view bytes) override;
  // After the last block: the file cut to what was written where the new
  // content is shorter, from the end a block at a time, each block once it
  // shows nothing of another program's. False as WriteBlock.
  bool CutToWritten();

  const OthersChange& change() const { return change_; }
  uint64_t written() const { return written_; }
  // The size the file has where no other program changed it: the earlier
  // content or what was written, whichever is longer, until cut (after a
  // put-back, the earlier content and what another program added).
  uint64_t expected_size() const { return end_; }
  // The digest of everything written so far.
  ContentDigest digest() const { return whole_.Finish(); }
  // Whether the file held anything of what was written when the writer stopped.
  bool wrote_any() const { return !own_.empty(); }

  // Gives the file back its earlier content, in front of whatever another
  // program added; what was written beyond the earlier end goes. Each of
  // the writer's own writes must still hold what was written, right
  // before it is written over: another program's write there is never
  // written over (false, errno 0). False with errno set when a call
  // failed: the file may then hold part of either. Another program's
  // appends meanwhile follow what it added before.
  bool PutEarlierBack();
  // What another program added beyond the earlier end, as a put-back
  // would keep it there (the writer's own writes left out): its length and
  // digest. False with errno set where the file cannot be read (errno 0:
  // cut meanwhile).
  bool OthersBeyondTheEarlierEnd(uint64_t& length, ContentDigest& digest);
  // Takes over a file a stopped write of this kind left `size` bytes long:
  // the new content (read from `fresh`) from its start up to `new_up_to`
  // and from the earlier end up to `own_end` (where the write had passed
  // it), the earlier content in between, anything beyond another
  // program's. PutEarlierBack then puts the earlier content back as after a
  // stop of its own, in the same order. False with errno set where the copy
  // cannot be read.
  bool TakeOverStopped(EarlierBytes& fresh, uint64_t new_up_to, uint64_t own_end, uint64_t size);
  // After TakeOverStopped: the new content's part beyond the earlier end
  // cut from the end, a block at a time, each block proved to hold it right
  // before its own cut and the size looked at once a cut under way is
  // done, so that nothing another program wrote or added there is cut
  // away. False as PutEarlierBack.
  bool CutOwnPartFromTheEnd();
  // How many bytes of another program's it kept at the earlier end.
  uint64_t kept_of_others() const { return kept_of_others_; }
  // After a put-back that kept nothing of another program's: the file is
  // exactly its earlier content, read again whole (true); false with errno
  // 0 where it holds anything else, with errno set where it cannot be read.
  bool HoldsTheEarlier() const;
  // Where a put-back stopped once it had changed the file: what the file
  // holds, byte by byte, for a record ("it holds N bytes: ..."); "" where
  // it stopped before it changed anything, or did not stop.
  const std::string& left_holding() const { return left_holding_; }
  // The file's size as it is now, or false with errno set.
  bool SizeNow(uint64_t& size) const;
  // The digest of the first `size` bytes the file holds now (its size,
  // just looked at), as the file system holds them; none with errno set
  // where they cannot be read.
  std::optional<ContentDigest> DigestNow(uint64_t size) const;

 private:
  // The most written at once where each write is proved or placed by a
  // look first (the put-back's too): the moment between the look and the
  // write stays short.
  static constexpr uint64_t kWatchedBlock = 1 << 16;

  // One write of the writer's own (a watched block of it at most), where it
  // landed.
  struct OwnWrite {
    uint64_t at = 0;
    uint64_t length = 0;
    ContentDigest digest;
  };
  // A stretch of what lies beyond the earlier end while it is put back.
  struct TailPart {
    uint64_t at = 0;
    uint64_t length = 0;
    const OwnWrite* own = nullptr;  // else another program's, at `others_at` in the others read
    uint64_t others_at = 0;
  };

  // Asks whether a lease still keeps other programs out, and updates the
  // writer: the moment of asking is kept (PromiseKept counts from it), and
  // from the first no on every region is proved.
  bool OthersKeptOut();
  // After a write or cut made on the lease's word: false (change_ set,
  // errno 0) where it ended later than the lease's answer held and the
  // lease is broken now.
  bool PromiseKept(uint64_t at, uint64_t end);
  // What the file holds when no other program wrote: the earlier content
  // or what was written, whichever is longer, until it was cut.
  uint64_t Expected() const { return end_; }
  // The size must be `expected`; false (change_ set) when it is not.
  // `wait`: for a cut under way first (right before a write over bytes
  // just proved).
  bool SizeIs(uint64_t expected, bool wait);
  // The size as SizeNow, once a cut under way has set it.
  bool SettledSize(uint64_t& size) const;
  // Where a cut leaves less than the block just written began: change_
  // told what the file holds.
  void PastTheCut(uint64_t size);
  // Where the bytes before `to` stop being zeros: the end of what the file
  // holds but zeros there (`to` where the byte before it is not a zero).
  uint64_t ContentEnd(uint64_t to) const;
  // The bytes right below `to` (a few at most), read before a cut to `to`.
  bool ReadBelow(uint64_t to, std::string& below) const;
  // Read again after the cut to `to`: where the bytes from the first that
  // differs from `below` up to `to` are all zeros, another program's cut
  // came right before, and this cut set the size back: `lengthened`, and
  // zeros_from_ says where the content ends. False with errno set when
  // they cannot be read.
  bool LookBelowTheCut(uint64_t to, const std::string& below, bool& lengthened);
  // The most read right below a cut, before and after it.
  static constexpr uint64_t kBelowTheCut = 4096;
  // The file's bytes [at, at + length) (no more than kWatchedBlock) as the
  // file system holds them, fewer where it ends sooner: a view of the
  // writer's block, valid until the next read.
  bool ReadAfresh(uint64_t at, uint64_t length, std::string_view& out) const;
  // [at, at + length) must still hold the earlier content; false (change_
  // set, errno 0) when it does not, with errno set when it cannot be read.
  bool StillEarlier(uint64_t at, uint64_t length);
  bool WriteOver(std::string_view bytes);
  // The part beyond the earlier end, appended: the system places it after
  // whatever was appended first, and where it lands tells whether another
  // program's append came first.
  bool Append(std::string_view bytes);
  void Wrote(uint64_t at, std::string_view bytes);
  // Waits for a cut another program has under way: it holds the file's lock.
  void WaitForACutUnderWay() const;

  // The put-back's steps.
  bool StillOwn(const OwnWrite& own);
  // `part`'s bytes from `from` to its end still lie as they lay; false
  // with errno 0 where they do not, errno set where they cannot be read.
  // A part of the writer's own is proved whole by its digest, and, with
  // `keep`, what was read kept (the part a move reached last), so that its
  // rest can be proved again once the start of it was written over.
  bool ProvedFrom(const TailPart& part, uint64_t from, const std::string& others, bool keep);
  // Reads what lies in [from, to), appended to `parts` (and another
  // program's bytes to `others`); `with_own`: its own writes told from
  // another program's bytes (else all of it is another program's: what
  // lies beyond the end the put-back found).
  bool ReadTail(uint64_t from, uint64_t to, std::vector<TailPart>& parts, std::string& others,
                bool with_own);
  bool EarlierOverOwn();
  bool EarlierBeyondTheCut();
  bool OthersAfterTheEarlier(uint64_t end);
  // Before a put-back's write over bytes it proved: no cut under way or
  // made (false, errno 0); what was added meanwhile stays where it is.
  bool NotCut(uint64_t at_least);
  // What a stopped put-back left, stretch by stretch, for left_holding_.
  struct Stretch {
    uint64_t from = 0;
    uint64_t to = 0;
    std::string what;
  };
  std::string Holding(uint64_t size, const std::vector<Stretch>& stretches) const;
  // A put-back stopped while another program's bytes were moved, or what
  // lay beyond them cut away: `placed` of them moved to the earlier end,
  // `parts` of the tail as they lay (those not cut away yet); the proof
  // of the part `failed` found it changed (none: parts.size()).
  void LeftWhileMoving(uint64_t placed, const std::vector<TailPart>& parts, size_t failed);
  // Stopped while the earlier content went back over the writer's own
  // writes: it is back from `from` on; `changed`: another program's write
  // was found in the `length` bytes before, the block that stopped it.
  void LeftWhileWritingBack(uint64_t from, uint64_t length, bool changed);
  // Stopped while the earlier content went back after a cut of the
  // writer's own, at `at`; what it wrote last landed at [landed,
  // landed_end) (nothing where they are equal).
  void LeftBeyondTheCut(uint64_t at, uint64_t landed, uint64_t landed_end);

  int fd_;
  uint64_t earlier_size_;
  EarlierBytes& earlier_;
  Watch watch_;
  bool proving_;  // each region is proved before it is written over
  uint64_t written_ = 0;
  uint64_t end_;  // the size the file has, where no other program changed it
  std::vector<OwnWrite> own_;
  OthersChange change_;
  DigestBuilder whole_;
  uint64_t kept_of_others_ = 0;
  int64_t asked_at_ = 0;  // when the lease was last asked (platform::Ops().LeaseClock())
  std::string left_holding_;
  // Where a cut of this writer's own set the size back after another
  // program's: the file holds zeros from here (none: the largest value).
  uint64_t zeros_from_ = UINT64_MAX;
  // The writer's own part of the tail a put-back's move reached last, as read.
  std::string last_own_;
  uint64_t last_own_at_ = UINT64_MAX;
  // What was last read of the file, left uninitialised until read.
  mutable std::unique_ptr<char[]> block_;
};

}  // namespace tenvik::writers
