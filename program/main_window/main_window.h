#pragma once
// frmMain as it stands before the main window is built: a bare shell with
// the program's name and version, so that the program starts and shows
// what exists. The main window replaces it.
#include <QMainWindow>

namespace tenvik::program {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow();

  // The window's caption: the program's name and version.
  static QString Caption();
};

}  // namespace tenvik::program
