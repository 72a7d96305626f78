// A second engine with the same compiled pattern.
#include "patterns/pattern_engine.h"

namespace tenvik {

void PatternEngine::CopyPatternFrom(const PatternEngine& other) {
  ResetPattern();
  elements_.reserve(other.elements_.size());
  for (const auto& element : other.elements_) {
    elements_.push_back(std::make_unique<PatternElement>(*element));
  }
  // The parts point at elements: the copies take the places of the originals.
  const auto copy_refs = [&](const std::vector<PatternElement*>& from,
                             std::vector<PatternElement*>& to) {
    for (const PatternElement* original : from) {
      for (size_t i = 0; i < other.elements_.size(); ++i) {
        if (other.elements_[i].get() == original) to.push_back(elements_[i].get());
      }
    }
  };
  copy_refs(other.prefix_part_, prefix_part_);
  copy_refs(other.main_part_, main_part_);
  copy_refs(other.suffix_part_, suffix_part_);
  first_main_ = other.first_main_;
  last_main_ = other.last_main_;
  classes_ = other.classes_;
  literal_fast_path_ = other.literal_fast_path_;
}

}  // namespace tenvik
