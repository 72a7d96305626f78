/*
 * Implements the shared replacement text and the slab pool that MatchRecord's operator new and
 * delete draw from. Copies of a ReplacementText share one heap block with an atomic count, and the
 * last holder's Drop deletes it; assigning an empty string leaves no block at all. Records of
 * exactly MatchRecord's size get 32-byte slots from a spin-locked pool, which reuses freed slots
 * first and then carves new ones from the current slab.
 */
#include "patterns/match_record.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace tenvik {

// The count starts at 1 for the holder that makes the block.
struct ReplacementText::Shared {
  explicit Shared(std::string value) : text(std::move(value)) {}
  std::atomic<uint32_t> users{1};
  std::string text;
};

ReplacementText::ReplacementText(const ReplacementText& other) : shared_(other.shared_) {
  if (shared_ != nullptr) shared_->users.fetch_add(1, std::memory_order_relaxed);
}

ReplacementText& ReplacementText::operator=(const ReplacementText& other) {
  if (this == &other) return *this;
  // The count is raised before Drop so that, when both sides already hold the same block, Drop
  // takes back only the extra reference and the block survives.
  if (other.shared_ != nullptr) other.shared_->users.fetch_add(1, std::memory_order_relaxed);
  Drop();
  shared_ = other.shared_;
  return *this;
}

ReplacementText& ReplacementText::operator=(std::string text) {
  // The new block is built before Drop, so a failed allocation leaves the old text in place.
  Shared* made = text.empty() ? nullptr : new Shared(std::move(text));
  Drop();
  shared_ = made;
  return *this;
}

ReplacementText::~ReplacementText() { Drop(); }

std::string_view ReplacementText::view() const {
  return shared_ != nullptr ? std::string_view(shared_->text) : std::string_view{};
}

void ReplacementText::Drop() {
  // fetch_sub answers the count before the decrement, so 1 means this holder was the last; acq_rel
  // orders the other holders' reads before the delete.
  if (shared_ != nullptr && shared_->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete shared_;
  }
  shared_ = nullptr;
}

namespace {

static_assert(sizeof(MatchRecord) <= 32, "a match is kept in 32 bytes");

// Matches are carved from slabs: no heap header per match, and large runs
// of them sit in huge pages. The first slab is small and stays; the others
// go back once the last match is gone.
class MatchPool {
 public:
  void* Take() {
    Lock lock(busy_);
    // live_ counts slots handed out; it is undone below when no slab can be added.
    ++live_;
    if (free_ != nullptr) {
      Slot* slot = free_;
      free_ = slot->next;
      return slot;
    }
    // next_ and end_ both start null, so the first Take always adds the first slab.
    if (next_ == end_ && !AddSlab()) {
      --live_;
      throw std::bad_alloc();
    }
    void* slot = next_;
    next_ += kSlot;
    return slot;
  }

  void Give(void* match) {
    Lock lock(busy_);
    auto* slot = static_cast<Slot*>(match);
    slot->next = free_;
    free_ = slot;
    // At zero live matches the free list is dropped along with the slabs, because its slots may
    // lie in freed memory; carving restarts at the first slab's start.
    if (--live_ == 0) ReleaseAllButFirst();
  }

 private:
  static constexpr size_t kSlot = 32;
  static constexpr size_t kFirstSlab = size_t{64} << 10;
  static constexpr size_t kSlab = size_t{2} << 20;  // one huge page
  struct Slot {
    Slot* next;
  };
  struct Slab {
    char* start;
    size_t bytes;
  };
  class Lock {
   public:
    explicit Lock(std::atomic_flag& flag) : flag_(flag) {
      while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~Lock() { flag_.clear(std::memory_order_release); }

   private:
    std::atomic_flag& flag_;
  };

  bool AddSlab() {
    const size_t bytes = slabs_.empty() ? kFirstSlab : kSlab;
    try {
      // Reserving first means the push_back below cannot throw after the slab is allocated, which
      // would leak it.
      slabs_.reserve(slabs_.size() + 1);
    } catch (const std::bad_alloc&) {
      return false;
    }
    // Both sizes are powers of two, so each slab is aligned to its own size.
    auto* start = static_cast<char*>(std::aligned_alloc(bytes, bytes));
    if (start == nullptr) return false;
    if (bytes == kSlab) platform::AdviseHugePages(start, bytes);
    slabs_.push_back({start, bytes});
    next_ = start;
    end_ = start + bytes;
    return true;
  }

  void ReleaseAllButFirst() {
    free_ = nullptr;
    if (slabs_.empty()) return;
    for (size_t i = 1; i < slabs_.size(); ++i) std::free(slabs_[i].start);
    slabs_.resize(1);
    next_ = slabs_[0].start;
    end_ = next_ + slabs_[0].bytes;
  }

  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  std::vector<Slab> slabs_;
  Slot* free_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t live_ = 0;
};

// Made once and never destroyed: matches may outlive static destruction.
MatchPool& Pool() {
  static MatchPool* pool = new MatchPool;
  return *pool;
}

}  // namespace

// Other sizes, such as a derived type's, use the global allocator; the sized delete routes them
// back the same way.
void* MatchRecord::operator new(size_t bytes) {
  if (bytes != sizeof(MatchRecord)) return ::operator new(bytes);
  return Pool().Take();
}

void MatchRecord::operator delete(void* match, size_t bytes) {
  if (match == nullptr) return;
  if (bytes != sizeof(MatchRecord)) {
    ::operator delete(match);
    return;
  }
  Pool().Give(match);
}

}  // namespace tenvik
