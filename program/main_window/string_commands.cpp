// The string commands: Find, Report and Replace of the string-pair panel.
// The engine applies every selected pair, in list order, to each file.
#include "main_window/run_command.h"
#include "services/application.h"

namespace tenvik::program {

// Each string command hands RunLongCommand its routine name, run kind, the titles and texts it
// shows, the word "string" and a lambda that calls the engine with the inputs the run gathered;
// the three commands differ only in these texts and in that engine call.
void MainWindow::comStringFind_Click() {
  RunLongCommand({"comStringFind_Click", RunKind::kFind, QStringLiteral("Find string(s)"),
                  QStringLiteral("Now looking for text string(s) in the selected files"),
                  QStringLiteral("Strings find error"),
                  QStringLiteral("Mervo Find and Replace encountered an error attempting to find strings"),
                  QStringLiteral("Strings search complete"),
                  QStringLiteral("Please check the following file for strings search results :"),
                  QStringLiteral("string"), nullptr, [this](const RunInputs& in) {
                    // Find and Report share the engine's FindString; Find leaves the second member
                    // of FindOptions empty, where Report puts the report file.
                    return app_.engine().FindString(FindOptions{in.options, {}}, in.listFile);
                  }});
}

void MainWindow::comStringReport_Click() {
  RunLongCommand({"comStringReport_Click", RunKind::kReport, QStringLiteral("Report string(s)"),
                  QStringLiteral("Now reporting string occurrence(s) in the selected files"),
                  QStringLiteral("Strings report error"),
                  QStringLiteral("Mervo Find and Replace encountered an error attempting to report strings"),
                  QStringLiteral("Strings report complete"),
                  QStringLiteral("Please check the following file for strings report results :"),
                  QStringLiteral("string"), nullptr, [this](const RunInputs& in) {
                    // The same search as Find; in.reportFile in the second member of FindOptions
                    // is all that tells the two apart in the engine call.
                    return app_.engine().FindString(FindOptions{in.options, in.reportFile},
                                                    in.listFile);
                  }});
}

void MainWindow::comStringReplace_Click() {
  RunLongCommand({"comStringReplace_Click", RunKind::kReplace, QStringLiteral("Replace strings"),
                  QStringLiteral("Now replacing strings"), QStringLiteral("Strings replace error"),
                  QStringLiteral("Mervo Find and Replace encountered an error attempting to replace strings"),
                  QStringLiteral("Strings replacement complete"),
                  QStringLiteral("Please check the following file for strings replacement results :"),
                  QStringLiteral("string"), nullptr, [this](const RunInputs& in) {
                    // Replace passes the options as they are, with no FindOptions around them, and
                    // the same list file as the other two.
                    return app_.engine().ReplaceString(in.options, in.listFile);
                  }});
}

}  // namespace tenvik::program
