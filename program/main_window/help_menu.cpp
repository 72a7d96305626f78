// The Help menu's pages and the products menu: each opens its page in the
// desktop's default application under the hourglass; whether one could be
// started is not examined. The documentation is the README shipped beside
// the program, so it opens offline too. About is in menus.cpp.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include "main_window/main_window.h"
#include "main_window/web_pages.h"
#include "services/errors/report_error.h"
#include "services/general/program_launcher.h"

namespace tenvik::program {

namespace {

struct Hourglass {
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

void OpenPage(const char* routine, const QUrl& page) {
  RunTrapped({"frmMain", routine}, [&] {
    const Hourglass hourglass;
    Launcher().OpenUrl(page);
  });
}

QUrl Documentation() {
  const QFileInfo readme(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QLatin1String(kReadmeFile));
  if (readme.isFile()) return QUrl::fromLocalFile(readme.absoluteFilePath());
  return QUrl(QLatin1String(kWebPages.documentation));
}

}  // namespace

void MainWindow::ConnectHelpMenu() {
  AddMenuCommand(QStringLiteral("M_HelpDoc"), [this] { M_HelpDoc_Click(); });
  AddMenuCommand(QStringLiteral("M_HelpWeb"), [this] { M_HelpWeb_Click(); });
  for (int product = 0; product < static_cast<int>(kWebPages.products.size()); ++product) {
    AddMenuCommand(QStringLiteral("M_Mervo%1").arg(product + 1),
                   [this, product] { M_Mervo_Click(product); });
  }
}

void MainWindow::M_HelpDoc_Click() { OpenPage("M_HelpDoc_Click", Documentation()); }

void MainWindow::M_HelpWeb_Click() {
  OpenPage("M_HelpWeb_Click", QUrl(QLatin1String(kWebPages.home)));
}

void MainWindow::M_Mervo_Click(int product) {
  OpenPage(product == 0 ? "M_Mervo1_Click" : "M_Mervo2_Click",
           QUrl(QLatin1String(kWebPages.products[static_cast<size_t>(product)].address)));
}

}  // namespace tenvik::program
