#pragma once
// The main window's tabbed dialog control (SSTab): a strip of tabs over a
// framed area. Each tab's controls are placed in the control's own
// coordinates, the tab strip included, and are out of view while another
// tab is current. Click runs at every change of the current tab, by the
// user or by code, with the tab that was current before.
//
// A tab's controls lie on a page without a name that covers the whole
// control, so the window's resizer sees them as controls of the tab
// control itself.
#include <QWidget>
#include <vector>

class QTabBar;

namespace tenvik::program {

class TabControl : public QWidget {
  Q_OBJECT

 public:
  explicit TabControl(QWidget* parent = nullptr);

  // Adds a tab; answers its page, the parent of the tab's controls.
  QWidget* AddTab(const QString& caption);
  QWidget* Page(int tab) const;
  int Tab() const;
  void SetTab(int tab);
  int TabCount() const { return static_cast<int>(pages_.size()); }
  QTabBar* tabBar() const { return bar_; }
  // The height of the tab strip, where the framed area begins.
  int StripHeight() const;

 signals:
  void Click(int previous_tab);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Switch(int tab);

  QTabBar* bar_;
  std::vector<QWidget*> pages_;
  int current_ = -1;
};

}  // namespace tenvik::program
