// tenvik-main-window-bench: a string Find or Replace started from the real
// main window (offscreen) by a click on its button, on the same command
// line as tenvik-bench, so the two can be timed side by side:
//
//   tenvik-main-window-bench FindString|ReplaceString --folder DIR --pattern '*.txt'
//                            --pair 'text=new' [--undo] [--time]
//
// The scan list and the pairs are filled through the engine, every file and
// pair selected; review is off. The time printed with --time runs from the
// click to the moment the results window opens (the engine has returned and
// the command's frame is down): what the window adds to the driver counts.
// It prints the same answer lines as tenvik-bench.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <iostream>

#include "bench_options.h"
#include "main_window/main_window.h"
#include "services/application.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"

using namespace tenvik::program;

namespace {

int Run(const tenvik::bench::BenchOptions& o) {
  SetRegistryValue(setting::kHide, "1");
  Application application;
  MainWindow window(application);
  window.Load();
  window.show();
  Engine& engine = application.engine();

  const QByteArray spec = QByteArray(o.recurse ? "1" : "0") +
                          QFile::encodeName(QString::fromStdString(o.folder)) + "/" +
                          QByteArray::fromStdString(o.pattern);
  const int32_t files = engine.FindFiles(ScanList, spec, ProgramColumnFlags());
  if (files < 0) return 2;
  window.VL_File->SetCount(files);
  window.VL_File->SelectAll();
  window.VL_File->SetAll();
  for (const auto& [find, replacement] : o.pairs) {
    engine.AddStringPair(QByteArray::fromStdString(find), QByteArray::fromStdString(replacement));
  }
  window.VL_String->SetCount(engine.GetCount(StringPairList, -1));
  window.VL_String->SelectAll();
  window.VL_String->SetAll();
  window.ui.chkCase->setChecked(o.case_sensitive);
  window.ui.chkWord->setChecked(o.whole_word);
  window.ui.chkCheckBinary->setChecked(o.text_check);
  window.ui.chkControl->setChecked(o.caret);
  window.MenuItem(QStringLiteral("M_File_UndoEnable"))->setChecked(o.safe_copy);
  QCoreApplication::processEvents();

  const bool replace = o.driver == "ReplaceString";
  QElapsedTimer timer;
  qint64 elapsed = -1;
  int32_t counts[3] = {-1, -1, -1};
  // Without undo the window asks first: Yes. The results window: read, closed.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      if (top->objectName() == "frmMsgBox") {
        if (auto* yes = top->findChild<QPushButton*>("ComYes")) {
          yes->click();
          timer.restart();  // the question is not the run's time
        }
      } else if (top->objectName() == "frmResult" && elapsed < 0) {
        elapsed = timer.nsecsElapsed();
        counts[0] = engine.GetCount(ResultList, -1);
        counts[1] = engine.GetCount(NoMatchList, -1);
        counts[2] = engine.GetCount(ErrorList, -1);
        static_cast<QDialog*>(top)->reject();
      }
    }
  });
  answer.start(0);
  timer.start();
  (replace ? window.ui.comStringReplace : window.ui.comStringFind)->click();
  answer.stop();

  std::cout << "ResultList " << counts[0] << '\n'
            << "NoMatchList " << counts[1] << '\n'
            << "ErrorList " << counts[2] << '\n';
  if (o.time_driver) std::cerr << o.driver << ' ' << elapsed / 1e9 << " s\n";
  window.close();
  return elapsed < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  SetProgramIdentity();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto parsed = tenvik::bench::ParseCommandLine(arguments);
  if (!parsed.options || parsed.options->folder.empty() ||
      (parsed.options->driver != "FindString" && parsed.options->driver != "ReplaceString")) {
    std::cerr << "usage: tenvik-main-window-bench FindString|ReplaceString --folder DIR\n"
                 "       [--pattern P] --pair FIND=REPLACEMENT [--undo] [--time]\n";
    return 2;
  }
  return Run(*parsed.options);
}
