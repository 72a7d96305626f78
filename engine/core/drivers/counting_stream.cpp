#include "drivers/counting_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

#include "string_pairs/string_pair.h"

namespace tenvik::drivers {

namespace {
std::atomic<uint64_t> g_counted_while_read{0};
}  // namespace

CountingReads& CountingReadSettings() {
  static CountingReads settings;
  return settings;
}

uint64_t FilesCountedWhileRead() { return g_counted_while_read.load(); }

CountingStream::CountingStream(const EngineParts& parts, SearchFlags flags, bool text_check,
                               SearchedPatterns patterns)
    : parts_(parts), flags_(flags), text_check_(text_check), patterns_(patterns) {}

bool CountingStream::Begin(uint64_t size) {
  const CountingReads& settings = CountingReadSettings();
  const size_t window = std::max<size_t>(settings.window, 1);
  if (!settings.enabled || size <= window || !Plan(size)) return false;
  size_t longest = 0;
  for (const std::string& literal : literals_) longest = std::max(longest, literal.size());
  // Room for a read beside what a count still needs: a literal's length and
  // the byte before it.
  const size_t capacity = window + longest + 1;
  if (window_.size() != capacity) {
    window_.clear();
    window_.shrink_to_fit();
    window_.resize(capacity);
  }
  held_ = 0;
  held_from_ = 0;
  next_search_ = 0;
  ++g_counted_while_read;
  return true;
}

uint64_t CountingStream::Window() {
  const CountingReads& settings = CountingReadSettings();
  if (!settings.enabled || !Plan(1)) return UINT64_MAX;
  return std::max<size_t>(settings.window, 1);
}

bool CountingStream::Plan(uint64_t size) {
  literals_.clear();
  counts_.clear();
  // Restricted searches need the exclusion's matches over the whole text.
  if (parts_.exclusion == nullptr || parts_.exclusion->HasPattern() || parts_.find == nullptr) {
    return false;
  }
  if (patterns_.from_pairs) return PlanPairs(size);
  const std::string* literal = parts_.find->SingleLiteral();
  if (literal == nullptr || literal->empty()) return false;
  Count(*literal, size);
  return true;
}

bool CountingStream::PlanPairs(uint64_t size) {
  if (parts_.string_pairs == nullptr) return false;
  ItemList& pairs = *parts_.string_pairs;
  // The user's classes as the find engine has them now.
  if (!scratch_) scratch_.emplace();
  scratch_->SetClassDefinitions(parts_.find->shared_class_definitions());
  for (size_t j = 0; j < pairs.Count(); ++j) {
    // The run stops at a pair without a find text or with a refused pattern:
    // no later pair is searched.
    const auto* pair = pairs.As<StringPair>(j);
    if (pair == nullptr || pair->find_text.empty()) return true;
    if (pair->state == 0) continue;
    if (CompilePairPattern(*scratch_, pair->find_text, patterns_.expression, patterns_.caret) < 0) {
      return true;
    }
    const std::string* literal = scratch_->SingleLiteral();
    if (literal == nullptr || literal->empty()) return false;
    Count(*literal, size);
  }
  return true;
}

void CountingStream::Count(const std::string& literal, uint64_t size) {
  literals_.push_back(literal);
  counts_.emplace_back(literal, flags_.case_sensitive, flags_.whole_word, size);
}

std::span<char> CountingStream::Room() {
  return std::span<char>(window_.data() + held_, window_.size() - held_);
}

void CountingStream::Filled(size_t bytes) {
  const size_t length = held_ + bytes;
  const std::string_view window(window_.data(), length);
  uint64_t keep = held_from_ + length;
  for (patterns::LiteralCount& count : counts_) {
    count.Search(window, held_from_);
    keep = std::min(keep, count.NeededFrom());
  }
  const auto dropped = static_cast<size_t>(keep - held_from_);
  held_ = length - dropped;
  std::memmove(window_.data(), window_.data() + dropped, held_);
  held_from_ = keep;
}

std::optional<int32_t> CountingStream::ReplayNextSearch(PatternEngine& find) {
  // The counts were planned from the patterns as the file was opened; a
  // pair the host left out since then is passed over, one it selected has
  // no count.
  const std::string* literal = find.SingleLiteral();
  if (literal == nullptr) return std::nullopt;
  for (size_t search = next_search_; search < counts_.size(); ++search) {
    if (literals_[search] != *literal) continue;
    next_search_ = search + 1;
    return find.ReplayCount(counts_[search]);
  }
  return std::nullopt;
}

}  // namespace tenvik::drivers
