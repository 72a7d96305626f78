/*
 * Shows one page at a time under a tab strip drawn over the pages' top. Each AddTab makes a page
 * that fills the whole control and a matching tab on a QTabBar. The bar's currentChanged drives
 * Switch, which shows only the chosen page and emits Click with the tab that was left. resizeEvent
 * keeps every page full size and the strip no wider than the control, and paintEvent draws the
 * style's tab-widget frame just below the strip.
 */
#include "main_window/tab_control.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace tenvik::program {

TabControl::TabControl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
  bar_->setDrawBase(false);
  bar_->setExpanding(false);
  connect(bar_, &QTabBar::currentChanged, this, &TabControl::Switch);
}

QWidget* TabControl::AddTab(const QString& caption) {
  auto* page = new QWidget(this);
  page->setGeometry(rect());
  // Only the first page starts shown, as the bar makes the first tab added current.
  if (!pages_.empty()) page->hide();
  pages_.push_back(page);
  bar_->addTab(caption);  // the first tab added becomes the current one
  bar_->resize(bar_->sizeHint());
  bar_->raise();  // above the pages, which overlap the strip
  return page;
}

QWidget* TabControl::Page(int tab) const {
  return tab >= 0 && tab < TabCount() ? pages_[static_cast<size_t>(tab)] : nullptr;
}

int TabControl::Tab() const { return current_; }

void TabControl::SetTab(int tab) {
  if (tab >= 0 && tab < TabCount()) bar_->setCurrentIndex(tab);
}

int TabControl::StripHeight() const { return bar_->sizeHint().height(); }

void TabControl::Switch(int tab) {
  const int previous = current_;
  // The bar reports -1 when it has no current tab; that is ignored. No Click is sent while no tab
  // was current before.
  if (tab == previous || tab < 0) return;
  current_ = tab;
  for (int i = 0; i < TabCount(); ++i) Page(i)->setVisible(i == tab);
  bar_->raise();
  if (previous >= 0) emit Click(previous);
}

void TabControl::resizeEvent(QResizeEvent*) {
  for (QWidget* page : pages_) page->setGeometry(rect());
  bar_->resize(std::min(bar_->sizeHint().width(), width()), bar_->sizeHint().height());
}

void TabControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  // The frame starts one pixel above the strip's bottom edge, so the current tab joins the frame
  // line.
  frame.rect = rect().adjusted(0, StripHeight() - 1, 0, 0);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = bar_->size();
  frame.selectedTabRect = bar_->tabRect(bar_->currentIndex());
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

}  // namespace tenvik::program
