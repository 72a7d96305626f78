#include "drivers/engine_steps.h"

// Placeholders until the view layer is merged.
namespace tenvik::drivers {

void LayoutMatchView(FilePath&, bool, std::string_view, bool) {}
void ResetMatchView() {}

}  // namespace tenvik::drivers
