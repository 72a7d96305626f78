#include "main_window/main_window.h"

#include <QLabel>

#include "services/application.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

MainWindow::MainWindow() {
  MakeProgramWindow(this, QStringLiteral("frmMain"));
  setWindowTitle(Caption());
  auto* indicator = new QLabel(this);
  indicator->setObjectName(QStringLiteral("txtError"));
  indicator->hide();
  setCentralWidget(new QWidget(this));
  resize(TwipsToPixels(12000), TwipsToPixels(8400));
}

QString MainWindow::Caption() { return QStringLiteral("Mervo Find and Replace ") + GetVersion(); }

}  // namespace tenvik::program
