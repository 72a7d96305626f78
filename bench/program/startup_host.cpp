// tenvik-startup-bench: the time from the start of main until the main
// window is shown and idle, offscreen, with the splash window off ("Hide"
// set to "1" first), for the program (one instance claimed, fonts checked,
// engine bound, main window loaded and shown) or for a bare QApplication
// with an empty QMainWindow:
//
//   tenvik-startup-bench program|bare [WIDTHxHEIGHT]
//
// Prints the milliseconds on the standard output, and for the program the
// main window's size; the bare window takes a size when one is given (the
// program's, to tell what the larger window alone costs to paint).
// bench/startup.sh times whole processes as well, so loading the libraries
// counts too. Run it with XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_RUNTIME_DIR in a folder of its own.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <cstring>
#include <iostream>

#include "app/startup.h"
#include "services/application.h"
#include "services/settings/settings.h"

int main(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
  auto idle = [&] {
    // What the first show posted (layouts, paints) runs before the time is taken.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::cout << (bare ? "bare" : "program") << ' ' << timer.nsecsElapsed() / 1e6 << " ms";
    // The program's main window: its largest window shown.
    const QWidget* main_window = nullptr;
    for (const QWidget* shown : QApplication::topLevelWidgets()) {
      if (bare || !shown->isVisible()) continue;
      if (main_window == nullptr ||
          shown->width() * shown->height() > main_window->width() * main_window->height()) {
        main_window = shown;
      }
    }
    if (main_window != nullptr) std::cout << ' ' << main_window->width() << 'x' << main_window->height();
    std::cout << '\n';
    QCoreApplication::quit();
  };
  if (!bare) {
    tenvik::program::SetProgramIdentity();
    tenvik::program::SetRegistryValue(tenvik::program::setting::kHide, "1");
    return tenvik::program::RunProgram(argc, argv, idle);
  }
  QApplication qt(argc, argv);
  QMainWindow window;
  if (argc > 2) {
    const QStringList size = QString::fromLatin1(argv[2]).split(QLatin1Char('x'));
    if (size.size() == 2) window.resize(size[0].toInt(), size[1].toInt());
  }
  window.show();
  QTimer::singleShot(0, &qt, idle);
  return qt.exec();
}
