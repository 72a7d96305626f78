#pragma once
// The match viewer as the engine host's MatchReviewer: the main window
// makes one and hands it to the host,
//
//   reviewer_ = std::make_unique<MatchViewerReviewer>(app, this);
//   app.engineHost().SetMatchReviewer(reviewer_.get());
//
// and every review of a run (cbPrompt2) goes through Review: frmMatch is
// created, loaded and centred over the owner on the first review (and
// again after its window box closed it), prepared by Initialize for each
// file, and shown modal with exec() while the owner is held by the owner
// gate; the viewer itself, the progress window and message boxes stay
// usable. The answer is the viewer's m_status, or 2 (stop the run) when
// the window box closed it or it was hidden without a decision. The host
// closes the progress window before and re-arms it after.
#include <QPointer>
#include <QWidget>

#include "services/engine/engine_host.h"

namespace tenvik::program {

class Application;
class MatchWindow;

class MatchViewerReviewer : public MatchReviewer {
 public:
  // `owner`: the window the viewer is centred over and that is held while
  // it is shown (the main window).
  MatchViewerReviewer(Application& app, QWidget* owner);
  ~MatchViewerReviewer() override;

  int32_t Review(const QString& full_path, int32_t mode) override;

  // The loaded viewer; null before the first review and after the window
  // box closed it.
  static MatchWindow* LoadedViewer();

 private:
  Application& app_;
  QPointer<QWidget> owner_;
};

}  // namespace tenvik::program
