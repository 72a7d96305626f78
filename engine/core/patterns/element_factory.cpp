/*
 * Builds each kind of pattern element on the heap and gives ownership to the caller. The run kinds
 * (class, character set and wildcard) go through MakeRun, which copies a member ByteSet and the
 * bounds. Literals and alternatives store only their texts.
 */
#include "patterns/element_factory.h"

namespace tenvik::patterns {

namespace {

std::unique_ptr<PatternElement> MakeRun(ElementKind kind, const ByteSet& members, Bounds bounds) {
  auto element = std::make_unique<PatternElement>(kind);
  element->members = members;
  element->minimum = bounds.minimum;
  element->maximum = bounds.maximum;
  element->negated = bounds.negated;
  return element;
}

}  // namespace

std::unique_ptr<PatternElement> MakeLiteral(std::string_view text) {
  auto element = std::make_unique<PatternElement>(ElementKind::Literal);
  element->text.assign(text);
  return element;
}

std::unique_ptr<PatternElement> MakeAlternatives(std::vector<std::string> texts, bool negated) {
  auto element = std::make_unique<PatternElement>(ElementKind::Alternatives);
  element->alternatives = std::move(texts);
  element->negated = negated;
  return element;
}

std::unique_ptr<PatternElement> MakeClass(const ClassDefinition& definition, Bounds bounds) {
  // The class membership becomes a ByteSet here, so later changes to the definition do not reach
  // the element.
  return MakeRun(ElementKind::Class, definition.Members(), bounds);
}

std::unique_ptr<PatternElement> MakeCharSet(std::string_view chars, Bounds bounds) {
  ByteSet members;
  for (char c : chars) members.Add(static_cast<uint8_t>(c));
  auto element = MakeRun(ElementKind::CharSet, members, bounds);
  // The characters are also kept as text beside the member set, with any duplicates left in.
  element->text.assign(chars);
  return element;
}

std::unique_ptr<PatternElement> MakeWildcard(uint32_t count, bool negated) {
  // The minimum and maximum both equal count. For example, count 3 gives exactly 3 bytes from the
  // wildcard class.
  return MakeRun(ElementKind::Wildcard, WildcardClass().Members(), {count, count, negated});
}

}  // namespace tenvik::patterns
