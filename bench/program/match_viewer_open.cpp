// Timed host: the match viewer opened offscreen on a 100 MB text file with
// 100,000 matches, the way a review opens it. It runs a real FindString
// with review on; when the engine calls the review callback the viewer is
// created, prepared and shown, and the time until its view's first painted
// frame is printed beside the engine's own layout time of the same file
// (a rebuild). It then pages through the view and through VL_Match at the
// start, the middle and the end, and switches to the hexadecimal dump at
// 16 bytes a row and back, printing each time, and stops the run.
//
//   match_viewer_open [megabytes [matches]]   (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "review/match_reviewer.h"
#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "services/application.h"
#include "services/engine/engine_callbacks.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"

using namespace tenvik::program;

namespace {

double Milliseconds(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// `megabytes` of 100-byte lines; `matches` of them hold "alpha", spread evenly.
QByteArray WriteFile(const QTemporaryDir& folder, int megabytes, int matches) {
  const QString name = folder.filePath(QStringLiteral("big.txt"));
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return {};
  const long long lines = static_cast<long long>(megabytes) * 1024 * 1024 / 100;
  const long long every = std::max<long long>(1, lines / std::max(1, matches));
  QByteArray chunk;
  int written = 0;
  for (long long i = 0; i < lines; ++i) {
    QByteArray line = "line " + QByteArray::number(i) + " ";
    if (i % every == 0 && written < matches) {
      line += "with alpha ";
      ++written;
    }
    line += QByteArray(99 - line.size(), '.');
    line += '\n';
    chunk += line;
    if (chunk.size() > (1 << 22)) {
      file.write(chunk);
      chunk.clear();
    }
  }
  file.write(chunk);
  return QFile::encodeName(name);
}

// The viewer as the engine host's reviewer, timed from the callback.
class TimedReviewer : public MatchReviewer {
 public:
  TimedReviewer(Application& app, std::function<void(MatchWindow*, double)> measure)
      : app_(app), inner_(app, nullptr), measure_(std::move(measure)) {}

  int32_t Review(const QString& path, int32_t mode) override {
    QElapsedTimer since_callback;
    since_callback.start();
    // Once the view has painted its first frame, measure, then stop the run.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      MatchWindow* viewer = MatchViewerReviewer::LoadedViewer();
      if (viewer == nullptr || viewer->view() == nullptr || viewer->view()->framesPainted() == 0) {
        return;
      }
      watch.stop();
      const double first_frame = Milliseconds(since_callback);
      measure_(viewer, first_frame);
      viewer->controls().comSkipAll->click();
    });
    watch.start();
    return inner_.Review(path, mode);
  }

 private:
  Application& app_;
  MatchViewerReviewer inner_;
  std::function<void(MatchWindow*, double)> measure_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 100;
  const int matches = argc > 2 ? std::atoi(argv[2]) : 100000;
  SetProgramIdentity();
  Application app;
  if (!app.StartEngine()) {
    std::fprintf(stderr, "The engine could not be started\n");
    return 1;
  }
  Engine& engine = app.engine();

  QTemporaryDir folder;
  QElapsedTimer timer;
  timer.start();
  const QByteArray file = WriteFile(folder, megabytes, matches);
  std::printf("fixture: %d MB, %d matches, written in %.0f ms\n", megabytes, matches,
              Milliseconds(timer));
  const ColumnFlags no_columns{};
  engine.FindFiles(ScanList, "0" + QFile::encodeName(folder.path()) + "/big.txt", no_columns);
  engine.SetState(ScanList, -1, 1);
  engine.AddStringPair("alpha", "omega");
  engine.SetState(StringPairList, -1, 1);

  auto timed = [](const char* what, MatchWindow* viewer, auto&& step) {
    QElapsedTimer step_timer;
    step_timer.start();
    step();
    viewer->view()->viewport()->repaint();
    std::printf("%-44s %8.2f ms\n", what, Milliseconds(step_timer));
  };

  TimedReviewer reviewer(app, [&](MatchWindow* viewer, double first_frame) {
    std::printf("matches in MatchList: %d, laid-out lines: %d\n", engine.GetCount(MatchList),
                engine.get_view_line_count());
    // The engine's own layout of the same file, for comparison.
    QElapsedTimer layout;
    layout.start();
    engine.build_match_view(QByteArray(), engine.RunInside());
    const double layout_ms = Milliseconds(layout);
    // The same without the program's answers to the engine's polls
    // (each lets pending events through): the engine's layout alone.
    EngineCallbacks quiet = ProgramCallbacks();
    quiet.cbCheckInterrupt = [] { return 0; };
    quiet.cbShowReport = [](const ProgressRecord*) { return 1; };
    engine.SetCallBacks(quiet);
    layout.restart();
    engine.build_match_view(QByteArray(), engine.RunInside());
    const double quiet_ms = Milliseconds(layout);
    engine.SetCallBacks(ProgramCallbacks());
    std::printf("cbPrompt2 to the first painted frame         %8.2f ms\n", first_frame);
    std::printf("the engine's layout (a rebuild)              %8.2f ms\n", layout_ms);
    std::printf("  of which the engine alone, without polls   %8.2f ms\n", quiet_ms);
    std::printf("ratio first frame / layout                   %8.2f\n", first_frame / layout_ms);
    std::printf("ratio (layout + first frame) / layout        %8.2f\n",
                (layout_ms + first_frame) / layout_ms);

    MatchViewWidget* view = viewer->view();
    QScrollBar* bar = view->verticalScrollBar();
    viewer->view()->Paint(0, 0, true, true);
    viewer->view()->viewport()->repaint();
    const int last = bar->maximum();
    auto view_pages = [&](const char* where, int line) {
      timed((std::string("view: to the ") + where).c_str(), viewer,
            [&] { view->Paint(line, 0, true, true); });
      for (int k = 0; k < 3; ++k) {
        timed((std::string("view: page down at the ") + where).c_str(), viewer,
              [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); });
      }
    };
    // A user's first step also moves the keyboard focus to the view.
    timed("view: the first step (the focus moves)", viewer,
          [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
    view_pages("start", 0);
    view_pages("middle", last / 2);
    view_pages("end", std::max(0, last - 3 * bar->pageStep()));

    VirtualListView* list = viewer->matchList();
    VirtualListWidget* list_window = list->hWnd();
    list_window->setFocus();
    auto list_page = [&](const char* what, auto&& move) {
      QElapsedTimer page_timer;
      page_timer.start();
      move();
      list_window->viewport()->repaint();
      std::printf("%-44s %8.2f ms\n", what, Milliseconds(page_timer));
    };
    list_page("VL_Match: first page", [&] { list->SetActiveItem(0); });
    for (int k = 0; k < 3; ++k) {
      list_page("VL_Match: page down at the start", [&] { QTest::keyClick(list_window, Qt::Key_PageDown); });
    }
    list_page("VL_Match: to the middle", [&] { list->SetActiveItem(list->RowCount() / 2); });
    for (int k = 0; k < 3; ++k) {
      list_page("VL_Match: page down in the middle", [&] { QTest::keyClick(list_window, Qt::Key_PageDown); });
    }
    list_page("VL_Match: to the end", [&] { QTest::keyClick(list_window, Qt::Key_End); });
    list_page("VL_Match: page up at the end", [&] { QTest::keyClick(list_window, Qt::Key_PageUp); });

    timed("hexadecimal at 16 bytes a row (rebuild, paint)", viewer,
          [&] { viewer->controls().chkHexa->setChecked(true); });
    std::printf("  rows: %d\n", engine.get_view_line_count());
    timed("hexadecimal: to the middle", viewer,
          [&] { view->Paint(engine.get_view_line_count() / 2, 0, true, true); });
    timed("back to text lines (rebuild, paint)", viewer,
          [&] { viewer->controls().chkHexa->setChecked(false); });
  });
  app.engineHost().SetMatchReviewer(&reviewer);

  FindOptions options;
  options.review = true;
  timer.restart();
  const int32_t result = engine.FindString(options);
  std::printf("the run (search, layout, review) answered %d in %.0f ms\n", result, Milliseconds(timer));
  delete MatchViewerReviewer::LoadedViewer();
  app.StopEngine();
  return 0;
}
