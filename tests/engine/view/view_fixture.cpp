/*
 * Test helpers that place a test's text and matches into the engine's find engine, and optionally
 * into the exclusion engine, and then hand these engines to the match view. Build runs Load, then
 * sets the hex width and builds through the exported functions. Describe reads the built layout
 * back as one string per line, so a test can compare the whole layout in one step.
 */
#include "view/view_fixture.h"

#include "patterns/match_record.h"

namespace tenvik::testing {

namespace {

void Fill(ItemList& list, const std::vector<GivenMatch>& matches) {
  // The list is cleared first, so it holds exactly the given matches, in the order given.
  list.Clear();
  for (const GivenMatch& given : matches) {
    auto record = std::make_unique<MatchRecord>(given.offset, given.length);
    record->state = given.state;
    list.Append(std::move(record));
  }
}

}  // namespace

void ViewTest::Load(std::string text, const std::vector<GivenMatch>& matches,
                    const std::vector<GivenMatch>* exclusions) {
  text_ = std::move(text);
  PatternEngine& find = *engine().find_engine;
  find.SetText(text_);
  Fill(find.match_list(), matches);
  // The exclusion engine is passed only when exclusions are given; otherwise the view gets null,
  // which is how a test gets a view with no exclusion engine at all.
  PatternEngine* excluded = nullptr;
  if (exclusions != nullptr) {
    excluded = engine().exclusion_engine.get();
    excluded->SetText(text_);
    Fill(excluded->match_list(), *exclusions);
  }
  view().Reset();
  view().SetSources(&find, excluded);
}

void ViewTest::Build(std::string text, const std::vector<GivenMatch>& matches,
                     const std::string& separator, int32_t hex_width) {
  Load(std::move(text), matches);
  // A failed fatal assertion returns only from Build, so the calling test keeps running after it.
  ASSERT_EQ(api::set_view_hex_width(hex_width), 1);
  ASSERT_EQ(api::build_match_view(separator.c_str(), 0), 1);
}

// One scratch vector is reused for every line. Columns are relative to each line's start, so for
// "ab\r\ncd" with match {1,4} the first line is described as "*P@0+1 M0@1+1".
std::vector<std::string> ViewTest::Describe() const {
  const ViewLayout& layout = engine().match_view->layout();
  std::vector<std::string> described;
  std::vector<ViewSegment> scratch;
  for (size_t i = 0; i < layout.LineCount(); ++i) {
    const auto [line, segments] = layout.Line(i, scratch);
    std::string text = line.marked ? "*" : "";
    for (const ViewSegment& s : segments) {
      // Comparing addresses puts a space between segments but none before the first.
      if (&s != &segments.front()) text += " ";
      text += s.kind == SegmentKind::Plain      ? "P"
              : s.kind == SegmentKind::Excluded ? "X"
                                                : "M" + std::to_string(s.match);
      text += "@" + std::to_string(s.start - line.start) + "+" + std::to_string(s.length);
    }
    described.push_back(text);
  }
  return described;
}

}  // namespace tenvik::testing
