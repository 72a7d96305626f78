// tenvik-program-bench: runs FindString the way the program does, with its
// callbacks, progress monitor and chronometer in place (offscreen), on the
// same command line as tenvik-bench, so the two can be timed side by side:
//
//   tenvik-program-bench FindString --folder DIR --pattern '*.txt' --pair 'text=' [--bare-callbacks]
//
// With --bare-callbacks the engine gets callbacks that do nothing, as
// tenvik-bench's, in this same Qt process: the difference to a full run is
// what the program's callbacks, monitor and chronometer cost alone.
//
// It prints the same answer lines as tenvik-bench and, with --time, the
// time of the engine call on the standard error.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <ctime>
#include <iostream>

#include "bench_options.h"
#include "services/application.h"
#include "services/progress/progress_bar.h"

using namespace tenvik::program;

namespace {

namespace bare {
int32_t Error() { return 1; }
int32_t Report(const ProgressRecord*) { return 1; }
int32_t NoInterrupt() { return 0; }
int32_t Text(const char16_t*) { return 1; }
int32_t Review(const char16_t*, int32_t) { return 1; }
}  // namespace bare

// The processor time of every thread of the process so far.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

int Run(const tenvik::bench::BenchOptions& o, bool bare_callbacks) {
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

  // The window is up and painted before the command starts, as in the program.
  QCoreApplication::processEvents();
  if (bare_callbacks) {
    engine.SetCallBacks(EngineCallbacks{bare::Error, bare::Report, bare::NoInterrupt, bare::Text,
                                        bare::Text, bare::Review});
  }

  // The long command's pattern: chronometer, monitor armed with its delay,
  // the engine call (timed alone, as tenvik-bench times it), both stopped.
  ProgressMonitor& monitor = application.monitor();
  monitor.m_bar = bar;
  application.chronometer().Startup();
  monitor.Delay(2000, "Find strings", "Looking for strings", &window, true, false);
  QElapsedTimer timer;
  timer.start();
  const double cpu_before = ProcessCpuSeconds();
  const int32_t answer = engine.FindString(options);
  const qint64 elapsed = timer.nsecsElapsed();
  const double cpu = ProcessCpuSeconds() - cpu_before;
  application.chronometer().Shutdown();
  monitor.Shutdown();

  std::cout << "answer " << answer << '\n'
            << "ResultList " << engine.GetCount(ResultList) << '\n'
            << "NoMatchList " << engine.GetCount(NoMatchList) << '\n'
            << "ErrorList " << engine.GetCount(ErrorList) << '\n';
  if (o.time_driver) std::cerr << "FindString " << elapsed / 1e9 << " s, cpu " << cpu << " s\n";
  application.StopEngine();
  return answer < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  SetProgramIdentity();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool bare_callbacks = std::erase(arguments, std::string("--bare-callbacks")) > 0;
  const auto parsed = tenvik::bench::ParseCommandLine(arguments);
  if (!parsed.options || parsed.options->driver != "FindString" || parsed.options->folder.empty()) {
    std::cerr << "usage: tenvik-program-bench FindString --folder DIR [--pattern P] --pair FIND=\n"
                 "       [--time] [--bare-callbacks]\n";
    return 2;
  }
  return Run(*parsed.options, bare_callbacks);
}
