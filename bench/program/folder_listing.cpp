// Timed host: a generated tree listed recursively into the main window's
// folder list, every column shown, offscreen. Prints
//   - the engine's FindFiles alone on the tree, and the window's listing
//     (DisplayFile) until the first page of VL_List is painted, with their
//     ratio;
//   - a sort by size and by name through the header (ColumnClick, then the
//     first page painted), each beside the engine's own Sort;
//   - how long a Cancel takes to end a listing;
//   - the heap the window's listing takes beyond the engine's, per file.
//
//   folder_listing [files [folders [tree]]]   (default 200000 files in 4000 folders)
//
// `tree` reuses a tree made before (or keeps the one made there); the
// settings and data go to a temporary folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include "main_window/main_window.h"
#include "services/application.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"

using namespace tenvik::program;

namespace {

const char* const kExtensions[] = {"txt", "html", "c", "xml", "png", "log", "md", "py"};

// `files` files spread over `folders` folders, two levels deep.
bool MakeTree(const QString& root, int files, int folders) {
  const int per_folder = (files + folders - 1) / folders;
  int made = 0;
  for (int f = 0; f < folders && made < files; ++f) {
    const QString folder = QStringLiteral("%1/d%2/e%3").arg(root).arg(f / 64).arg(f);
    if (!QDir().mkpath(folder)) return false;
    const QByteArray base = QFile::encodeName(folder);
    for (int k = 0; k < per_folder && made < files; ++k, ++made) {
      const QByteArray name = base + "/file" + QByteArray::number(k) + "." + kExtensions[made % 8];
      const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
      if (fd < 0) return false;
      if (made % 7 != 0) (void)::ftruncate(fd, made % 5000);
      ::close(fd);
    }
  }
  return true;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

void PaintFirstPage(VirtualListView* view) { view->hWnd()->viewport()->repaint(); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
  QApplication qt(argc, argv);
  SetProgramIdentity();
  const int files = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int folders = argc > 2 ? std::atoi(argv[2]) : 4000;
  QString root = argc > 3 ? QString::fromLocal8Bit(argv[3]) : home.filePath("tree");
  if (!QDir(root).exists()) {
    QElapsedTimer making;
    making.start();
    if (!MakeTree(root, files, folders)) {
      std::fprintf(stderr, "could not make the tree in %s\n", qPrintable(root));
      return 1;
    }
    std::printf("tree: %d files in %d folders made in %.0f ms\n", files, folders, Ms(making));
  }

  Application app;
  SetRegistryValue(setting::kHide, "1");
  SetRegistryValue(setting::kColumns, "1111111111");
  MainWindow window(app);
  window.Load();
  window.show();
  QTest::qWaitForWindowExposed(&window);
  Engine& engine = app.engine();
  const QString spec = root + QStringLiteral("/*.*");
  const QByteArray search = "1" + QFile::encodeName(spec);

  // A first listing warms the file system's caches and the engine's type
  // cache, so that both timed listings find them alike.
  engine.FindFiles(FolderList, search, ProgramColumnFlags());
  engine.Clear(FolderList);

  // The engine alone.
  const size_t heap_before_engine = HeapInUse();
  QElapsedTimer timer;
  timer.start();
  const int found = engine.FindFiles(FolderList, search, ProgramColumnFlags());
  const double engine_ms = Ms(timer);
  const size_t engine_heap = HeapInUse() - heap_before_engine;
  timer.restart();
  engine.Sort(FolderList, TV_COL_SIZE, 0);
  const double engine_size_sort_ms = Ms(timer);
  timer.restart();
  engine.Sort(FolderList, TV_COL_FILENAME, 0);
  const double engine_name_sort_ms = Ms(timer);
  engine.Clear(FolderList);

  // Through the window, until the first page is painted.
  const size_t heap_before_window = HeapInUse();
  timer.restart();
  window.DisplayFile(QFile::encodeName(spec), true, QString());
  PaintFirstPage(window.VL_List);
  const double window_ms = Ms(timer);
  const size_t window_heap = HeapInUse() - heap_before_window;
  const int listed = window.VL_List->RowCount();

  auto sort_by = [&](int type) {
    QElapsedTimer sorting;
    sorting.start();
    emit window.VL_List->ColumnClick(window.m_list_map[static_cast<size_t>(type)].position);
    PaintFirstPage(window.VL_List);
    return Ms(sorting);
  };
  const double window_size_sort_ms = sort_by(TV_COL_SIZE);
  const double window_name_sort_ms = sort_by(TV_COL_FILENAME);

  // Cancel during a listing: the flag the progress window's Cancel sets.
  QElapsedTimer since_cancel;
  QTimer::singleShot(std::max(1.0, engine_ms / 4), [&] {
    since_cancel.start();
    app.interrupt().ISet();
  });
  window.DisplayFile(QFile::encodeName(spec), true, QString());
  const double cancel_ms = since_cancel.isValid() ? Ms(since_cancel) : -1;
  app.interrupt().IReset();

  std::printf("files found: engine %d, folder list %d\n", found, listed);
  std::printf("listing:      engine FindFiles %8.1f ms | window to first page %8.1f ms | ratio %.2f (goal <= 1.2)\n",
              engine_ms, window_ms, window_ms / engine_ms);
  std::printf("sort by size: engine Sort      %8.1f ms | header click + page  %8.1f ms\n",
              engine_size_sort_ms, window_size_sort_ms);
  std::printf("sort by name: engine Sort      %8.1f ms | header click + page  %8.1f ms\n",
              engine_name_sort_ms, window_name_sort_ms);
  std::printf("cancel:       listing ended %.1f ms after Cancel (goal <= 200 ms)%s\n", cancel_ms,
              cancel_ms < 0 ? " (the listing ended before the Cancel)" : "");
  std::printf("memory:       engine %.1f bytes per file | window beyond the engine %.1f bytes per file\n",
              static_cast<double>(engine_heap) / std::max(1, found),
              (static_cast<double>(window_heap) - static_cast<double>(engine_heap)) / std::max(1, found));
  window.Unload();
  return 0;
}
