// The match view of a review.
#include "drivers/engine_steps.h"
#include "view/match_view.h"

namespace tenvik::drivers {

void LayoutMatchView(const EngineParts& parts, bool with_exclusion, std::string_view separator,
                     bool inside) {
  // Without a view, both steps do nothing.
  if (parts.view == nullptr) return;
  // The exclusion source is passed only when asked for; otherwise null goes in, and the view is
  // set from the find results alone.
  parts.view->SetSources(parts.find, with_exclusion ? parts.exclusion : nullptr);
  parts.view->Build(separator, inside);
}

void ResetMatchView(const EngineParts& parts) {
  if (parts.view != nullptr) parts.view->Reset();
}

}  // namespace tenvik::drivers
