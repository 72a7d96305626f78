#pragma once
// A fresh engine whose find engine holds a text and matches that a test
// gives, handed to the match view, with a recording surface to attach.
#include <string>
#include <vector>

#include "api/exports.h"
#include "state/engine.h"
#include "support/engine_fixture.h"
#include "view/match_view.h"
#include "view/recording_surface.h"

namespace tenvik::testing {

struct GivenMatch {
  size_t offset;
  size_t length;
  int32_t state = 1;
};

class ViewTest : public EngineTest {
 protected:
  MatchView& view() { return *engine().match_view; }
  // Loads the text and its matches (and exclusion matches, when given) and
  // hands them to the view; no build.
  void Load(std::string text, const std::vector<GivenMatch>& matches,
            const std::vector<GivenMatch>* exclusions = nullptr);
  // Loads and builds with the separator (empty: the one stored) and hex width.
  void Build(std::string text, const std::vector<GivenMatch>& matches,
             const std::string& separator = "\r\n", int32_t hex_width = 0);
  void Attach() { ASSERT_EQ(api::attach_view_window(static_cast<ViewSurface*>(&surface_)), 1); }
  // One description per line: "*" when marked, then each segment as
  // P (plain), X (excluded) or M<match>, "@" column, "+" length.
  std::vector<std::string> Describe() const;

  std::string text_;
  RecordingSurface surface_;
};

}  // namespace tenvik::testing
