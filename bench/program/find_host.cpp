// tenvik-program-bench: runs FindString the way the program does, with its
// callbacks, progress monitor and chronometer in place (offscreen), on the
// same command line as tenvik-bench, so the two can be timed side by side:
//
//   tenvik-program-bench FindString --folder DIR --pattern '*.txt' --pair 'text='
//
// It prints the same answer lines as tenvik-bench and, with --time, the
// time of the command (monitor and chronometer included) on the standard
// error.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <iostream>

#include "bench_options.h"
#include "services/application.h"
#include "services/progress/progress_bar.h"

using namespace tenvik::program;

namespace {

int Run(const tenvik::bench::BenchOptions& o) {
  Application application;
  Engine& engine = application.engine();
  engine.Load();
  if (!application.StartEngine()) return 2;

  // The calling window of a long command, with its bar.
  QMainWindow window;
  auto* content = new QWidget;
  auto* bar = new ProgressBar(content);
  bar->setGeometry(8, 560, 400, 22);
  window.setCentralWidget(content);
  window.resize(800, 600);
  window.show();
  application.engineHost().SetQuestionOwner(&window);

  const ColumnFlags no_columns{};
  const QByteArray spec = QByteArray(o.recurse ? "1" : "0") + QFile::encodeName(QString::fromStdString(o.folder)) +
                          "/" + QByteArray::fromStdString(o.pattern);
  const int32_t files = engine.FindFiles(ScanList, spec, no_columns);
  if (files < 0) return 2;
  if (files > 0) engine.SetState(ScanList, -1, 1);
  for (const auto& [find, replacement] : o.pairs) {
    engine.AddStringPair(QByteArray::fromStdString(find), QByteArray::fromStdString(replacement));
  }
  engine.SetState(StringPairList, -1, 1);

  FindOptions options;
  options.matchCase = o.case_sensitive;
  options.wholeWord = o.whole_word;
  options.textCheck = o.text_check;
  options.caret = o.caret;
  options.inside = o.inside;

  // The long command's pattern: chronometer, monitor armed with its delay.
  QElapsedTimer timer;
  timer.start();
  ProgressMonitor& monitor = application.monitor();
  monitor.m_bar = bar;
  application.chronometer().Startup();
  monitor.Delay(2000, "Find strings", "Looking for strings", &window, true, false);
  const int32_t answer = engine.FindString(options);
  application.chronometer().Shutdown();
  monitor.Shutdown();
  const qint64 elapsed = timer.nsecsElapsed();

  std::cout << "answer " << answer << '\n'
            << "ResultList " << engine.GetCount(ResultList) << '\n'
            << "NoMatchList " << engine.GetCount(NoMatchList) << '\n'
            << "ErrorList " << engine.GetCount(ErrorList) << '\n';
  if (o.time_driver) std::cerr << "FindString " << elapsed / 1e9 << " s\n";
  application.StopEngine();
  return answer < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  SetProgramIdentity();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto parsed = tenvik::bench::ParseCommandLine(arguments);
  if (!parsed.options || parsed.options->driver != "FindString" || parsed.options->folder.empty()) {
    std::cerr << "usage: tenvik-program-bench FindString --folder DIR [--pattern P] --pair FIND=\n";
    return 2;
  }
  return Run(*parsed.options);
}
