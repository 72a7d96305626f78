#include "review/match_reviewer.h"

#include "review/match_window.h"
#include "services/engine/engine_host.h"
#include "services/messages/center_form.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

MatchViewerReviewer::MatchViewerReviewer(Application& app, QWidget* owner)
    : app_(app), owner_(owner) {}

MatchViewerReviewer::~MatchViewerReviewer() = default;

MatchWindow* MatchViewerReviewer::LoadedViewer() {
  return qobject_cast<MatchWindow*>(IsFormLoaded(QStringLiteral("frmMatch")));
}

int32_t MatchViewerReviewer::Review(const QString& full_path, int32_t mode) {
  MatchWindow* viewer = LoadedViewer();
  if (viewer != nullptr && viewer->IsUnloaded()) {
    // Unloaded, not yet deleted (closed while no review waited for it).
    delete viewer;
    viewer = nullptr;
  }
  if (viewer == nullptr) {
    // The next review finds it where the user left it.
    viewer = new MatchWindow(app_, owner_);
    CenterForm(viewer, owner_);
  }
  viewer->Initialize(full_path, mode, owner_);
  QPointer<MatchWindow> shown = viewer;
  viewer->exec();
  if (!shown) return kStopRun;
  if (shown->IsUnloaded()) {
    // Closed by its window box: gone now, not at the next turn of the loop.
    delete shown.data();
    return kStopRun;
  }
  // Hidden without a decision (never by the window itself): the engine
  // refuses -1 and would empty its result lists; stop the run instead.
  const int32_t answer = shown->m_status;
  return answer >= kSkipMatches && answer <= kProcessAll ? answer : kStopRun;
}

}  // namespace tenvik::program
