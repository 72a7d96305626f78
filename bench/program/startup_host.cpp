// tenvik-startup-bench: the time from the start of main to the first turn
// of the event loop, offscreen, for the program (one instance claimed,
// fonts checked, engine bound and started, main window shown) or for a
// bare QApplication with an empty QMainWindow:
//
//   tenvik-startup-bench program|bare
//
// Prints the milliseconds on the standard output; time whole processes
// with hyperfine to include loading the libraries.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <cstring>
#include <iostream>

#include "app/startup.h"

int main(int argc, char** argv) {
  QElapsedTimer timer;
  timer.start();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
  auto first_turn = [&] {
    std::cout << (bare ? "bare" : "program") << ' ' << timer.nsecsElapsed() / 1e6 << " ms\n";
    QCoreApplication::quit();
  };
  if (!bare) return tenvik::program::RunProgram(argc, argv, first_turn);
  QApplication qt(argc, argv);
  QMainWindow window;
  window.show();
  QTimer::singleShot(0, &qt, first_turn);
  return qt.exec();
}
