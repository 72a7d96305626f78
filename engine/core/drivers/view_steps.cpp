#include "drivers/engine_steps.h"
#include "state/engine.h"

// The match view of a review.
namespace tenvik::drivers {

void LayoutMatchView(bool with_exclusion, std::string_view separator, bool inside) {
  MatchView* view = engine().match_view.get();
  if (view == nullptr) return;
  view->SetSources(engine().find_engine.get(),
                   with_exclusion ? engine().exclusion_engine.get() : nullptr);
  view->Build(separator, inside);
}

void ResetMatchView() {
  if (engine().match_view) engine().match_view->Reset();
}

}  // namespace tenvik::drivers
