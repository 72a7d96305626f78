#pragma once
// The windows that own a proportional resizer, each opened the way its
// command opens it over small fixture data. While the window is open (a
// modal one before it is answered), the opener hands it to `visit` with a
// name for its picture; the match viewer is handed over twice, in its text
// and then its hexadecimal layout.
#include <QMainWindow>
#include <QString>
#include <functional>

namespace tenvik::testing {

using WindowVisit = std::function<void(QWidget* window, const QString& picture)>;

// A window standing for the main window, for the windows placed beside it.
struct StandInMainWindow {
  QMainWindow window;
  StandInMainWindow();
};

void OpenMatchViewer(const WindowVisit& visit);  // frmMatch over a file with matches
void OpenResults(const WindowVisit& visit);      // frmResult with a file in each list
void OpenUndo(const WindowVisit& visit);         // frmUndo after a replace of three files
void OpenProperties(const WindowVisit& visit);   // frmProperties of a text file
void OpenStatistics(const WindowVisit& visit);   // frmStatistics of a counted file

}  // namespace tenvik::testing
