#pragma once
// The main window's status bar: panels by key ("TEXT", "REC", "CNT",
// "SEL", "TOT", "TOTSEL", "TIM"), each a label with its text, tool tip,
// width in twips and visibility. "TEXT" takes the width the others leave
// (at least its least width). The main window's progress bar (Bar) lies
// over the "TEXT" panel and follows its place.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QStatusBar;

namespace tenvik::program {

struct PanelSpec {
  const char* key;
  int width_twips;
  QString tip;
  bool spring = false;  // takes the free width
};

class StatusPanels : public QObject {
  Q_OBJECT

 public:
  // Adds the panels to `bar`, in the order given.
  StatusPanels(QStatusBar* bar, const std::vector<PanelSpec>& panels);

  // The panel of `key`; null for a key without a panel.
  QLabel* Panel(const QString& key) const;
  QStatusBar* bar() const { return bar_; }
  // Keeps `overlay` over the panel of `key`, `inset_twips` narrower.
  void Overlay(QWidget* overlay, const QString& key, int inset_twips);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceOverlay();

  QStatusBar* bar_;
  std::vector<QLabel*> panels_;
  QPointer<QWidget> overlay_;
  QPointer<QLabel> overlaid_;
  int inset_ = 0;
};

}  // namespace tenvik::program
