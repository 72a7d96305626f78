#include "support/review_test_owner.h"

#include <QLabel>
#include <QStatusBar>

#include "services/general/program_values.h"

namespace tenvik::testing {

ReviewTestOwner::ReviewTestOwner(program::Engine& engine) : engine_(engine) {
  window.setObjectName(QStringLiteral("frmMain"));
  window.setGeometry(120, 90, 900, 680);
  auto* content = new QWidget(&window);
  window.setCentralWidget(content);
  bar = new program::ProgressBar(content);
  bar->setObjectName(QStringLiteral("Bar"));
  bar->setGeometry(10, 10, 400, 20);
  window.statusBar()->addWidget(new QLabel(QStringLiteral("ready")));
  popup = new program::FilePopup2(&window);
  // The launcher member outlives this registration, because the destructor body clears it before
  // members are destroyed.
  program::SetLauncher(&launcher);
  program::EditorCommand() = QStringLiteral("true %F");
  window.show();
}

ReviewTestOwner::~ReviewTestOwner() { program::SetLauncher(nullptr); }

// The access rules come from the real popup, applied with the engine passed at construction.
bool ReviewTestOwner::SetPopup2Access(int item) { return popup->SetAccess(engine_, m_list, item); }

// The `over` widget is not used; the menu opens at the given global point.
void ReviewTestOwner::ShowPopupFile2(QWidget*, const QPoint& global) { popup->popup(global); }

}  // namespace tenvik::testing
