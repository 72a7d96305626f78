#include "patterns/match_record.h"

#include <atomic>

#include "platform/slab_pool.h"

namespace tenvik {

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
  if (other.shared_ != nullptr) other.shared_->users.fetch_add(1, std::memory_order_relaxed);
  Drop();
  shared_ = other.shared_;
  return *this;
}

ReplacementText& ReplacementText::operator=(std::string text) {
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
  if (shared_ != nullptr && shared_->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete shared_;
  }
  shared_ = nullptr;
}

namespace {

static_assert(sizeof(MatchRecord) <= 32, "a match is kept in 32 bytes");

// Made once and never destroyed: matches may outlive static destruction.
platform::SlabPool& Pool() {
  static auto* pool = new platform::SlabPool(sizeof(MatchRecord));
  return *pool;
}

}  // namespace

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
