/*
 * Builds the status bar's panels from a list of specs and keeps one widget laid over a chosen
 * panel. The constructor makes one sunken, plain-text label per spec and names it by its key,
 * which is how Panel finds it again. Spring panels go in the stretching part of the bar; the rest
 * are centred permanent panels. Overlay records the covering widget and the panel and filters the
 * panel's events, so PlaceOverlay copies the panel's place, less the inset, whenever the panel
 * moves or resizes.
 */
#include "main_window/status_panels.h"

#include <QEvent>
#include <QStatusBar>

#include "services/windows/twips.h"

namespace tenvik::program {

StatusPanels::StatusPanels(QStatusBar* bar, const std::vector<PanelSpec>& panels)
    : QObject(bar), bar_(bar) {
  bar->setSizeGripEnabled(true);
  for (const PanelSpec& spec : panels) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QString::fromLatin1(spec.key));
    panel->setTextFormat(Qt::PlainText);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setToolTip(spec.tip);
    panel->setMinimumWidth(TwipsToPixels(spec.width_twips));
    if (spec.spring) {
      bar->addWidget(panel, 1);
    } else {
      panel->setAlignment(Qt::AlignCenter);
      bar->addPermanentWidget(panel);
    }
    panels_.push_back(panel);
  }
}

QLabel* StatusPanels::Panel(const QString& key) const {
  for (QLabel* panel : panels_) {
    if (panel->objectName() == key) return panel;
  }
  return nullptr;
}

void StatusPanels::Overlay(QWidget* overlay, const QString& key, int inset_twips) {
  // Only one panel is watched at a time: pointing the overlay at another key stops the old panel's
  // moves from placing it.
  if (overlaid_) overlaid_->removeEventFilter(this);
  overlay_ = overlay;
  overlaid_ = Panel(key);
  inset_ = TwipsToPixels(inset_twips);
  if (overlaid_) overlaid_->installEventFilter(this);
  PlaceOverlay();
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
  if (watched == overlaid_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    PlaceOverlay();
  }
  return false;
}

void StatusPanels::PlaceOverlay() {
  if (!overlay_ || !overlaid_) return;
  QRect place = overlaid_->geometry();
  // Clamped at zero: an inset of 15 pixels over a 10-pixel panel gives width 0, not -5.
  place.setWidth(std::max(0, place.width() - inset_));
  overlay_->setGeometry(place);
  overlay_->raise();
}

}  // namespace tenvik::program
