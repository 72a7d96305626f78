// Compiling the texts a caller gives into pattern elements.
#include "patterns/pattern_engine.h"

#include <algorithm>
#include <utility>

#include "patterns/element_factory.h"
#include "patterns/escapes.h"

namespace tenvik {

using namespace patterns;

// Clears the part lists together with the elements, because they hold raw pointers to the elements
// that `elements_` owns and would dangle once those are destroyed.
void PatternEngine::ResetPattern() {
  elements_.clear();
  prefix_part_.clear();
  main_part_.clear();
  suffix_part_.clear();
  first_main_ = 0;
  last_main_ = 0;
}

int32_t PatternEngine::CompilePart(const PatternPart& part, ElementList& target) const {
  // A null text counts as empty, so an absent part adds no element and still succeeds.
  std::string text(part.text != nullptr ? part.text : "");
  if (text.empty()) return 1;
  if (!part.expression) {
    if (part.caret) {
      TranslateCarets(text);
      Unescape(text);
    }
    target.push_back(MakeLiteral(text));
    return 1;
  }
  // The parser reads the escapes itself.
  if (part.caret) TranslateCarets(text);
  return ParseExpression(text, target) < 0 ? -1 : 1;
}

void PatternEngine::BuildFromParts(ElementList& prefix, ElementList& main, ElementList& suffix) {
  // With two prefix elements and three main ones, first_main_ is 2 and last_main_ is 4. These are
  // indexes into `elements_` as `BuildFromParts` fills it.
  first_main_ = static_cast<int32_t>(prefix.size());
  last_main_ = static_cast<int32_t>(prefix.size() + main.size()) - 1;
  const std::pair<ElementList*, std::vector<PatternElement*>*> parts[] = {
      {&prefix, &prefix_part_}, {&main, &main_part_}, {&suffix, &suffix_part_}};
  // Ownership moves into `elements_` in prefix, main, suffix order, so the indexes above hold. The
  // caller's lists keep only empty pointers.
  for (auto [elements, refs] : parts) {
    for (auto& element : *elements) {
      refs->push_back(element.get());
      elements_.push_back(std::move(element));
    }
  }
}

int32_t PatternEngine::CompilePattern(PatternPart prefix, PatternPart main, PatternPart suffix) {
  ResetPattern();
  // The old pattern is already reset, so a missing main text leaves the engine with no pattern.
  if (main.text == nullptr || main.text[0] == '\0') return -1;
  ElementList prefix_elements, main_elements, suffix_elements;
  if (CompilePart(prefix, prefix_elements) < 0 || CompilePart(main, main_elements) < 0 ||
      CompilePart(suffix, suffix_elements) < 0)
    return -1;
  BuildFromParts(prefix_elements, main_elements, suffix_elements);
  return elements_.empty() ? 0 : 1;
}

int32_t PatternEngine::CompileTagPattern(const char* start_tag, const char* end_tag,
                                         bool keep_tags, bool expression, bool caret) {
  ResetPattern();
  if (start_tag == nullptr || start_tag[0] == '\0' || end_tag == nullptr || end_tag[0] == '\0')
    return -1;
  if (CompilePart({start_tag, expression, caret}, elements_) < 0) {
    ResetPattern();
    return -1;
  }
  // With `keep_tags`, the main range covers only the any-byte element between the tags. Without
  // it, the range runs from element 0 to the last end-tag element. For one-element tags that is
  // 1..1 against 0..2.
  first_main_ = keep_tags ? static_cast<int32_t>(elements_.size()) : 0;
  const auto any_index = static_cast<int32_t>(elements_.size());
  // The any-byte class stands for the text between the two tags.
  elements_.push_back(MakeClass(AnyByteClass(), {0, 0, false}));
  if (CompilePart({end_tag, expression, caret}, elements_) < 0) {
    ResetPattern();
    return -1;
  }
  last_main_ = keep_tags ? any_index : static_cast<int32_t>(elements_.size()) - 1;
  return elements_.empty() ? 0 : 1;
}

const PatternEngine::ClassList& PatternEngine::class_definitions() const {
  // A static empty list lets callers always get a reference, even when no class is loaded.
  static const ClassList kNone;
  return classes_ ? *classes_ : kNone;
}

void PatternEngine::AddClassDefinition(ClassDefinition definition) {
  // Another engine may share the list: this one changes its own copy.
  auto classes = classes_ ? std::make_shared<ClassList>(*classes_) : std::make_shared<ClassList>();
  const size_t length = definition.name.size();
  // The new definition is inserted before the first shorter name, which puts it after the names of
  // its own length. Adding "pq" to "ab", "xy", "c" gives "ab", "xy", "pq", "c".
  auto place = std::find_if(classes->begin(), classes->end(), [&](const ClassDefinition& c) {
    return c.name.size() < length;
  });
  classes->insert(place, std::move(definition));
  classes_ = std::move(classes);
}

std::shared_ptr<const PatternEngine::ClassList> PatternEngine::OrderClasses(ClassList classes) {
  // As added one by one: longer names first, names of one length in order.
  std::stable_sort(classes.begin(), classes.end(),
                   [](const ClassDefinition& a, const ClassDefinition& b) {
                     // The stable sort keeps the read order within each length, which matches the
                     // order that adding the names one by one would give.
                     return a.name.size() > b.name.size();
                   });
  return std::make_shared<const ClassList>(std::move(classes));
}

}  // namespace tenvik
