// Timed host: the scan list's view over a million engine entries. It loads
// a generated list file into the engine's scan list, sets the view's count
// and paints the first page, pages down, jumps to the middle and pages on,
// then goes to the end; each page's time and the cells it asked of its
// owner are printed, with the model's memory at 0 and 1,000,000 rows.
//
//   list_view_pages [entries [repaints]]   (offscreen unless QT_QPA_PLATFORM says otherwise)
//
// `repaints` (default 100) whole-page repaints in place give an average
// page time less subject to the machine's other work.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "services/application.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/system_colours.h"

using namespace tenvik::program;

namespace {

// The main window's scan-list columns: type, title, width.
struct ColumnSpec {
  int type;
  const char* title;
  int width;
};
// Each entry's index in this array is its column number in the view: the InsertColumn loop below
// adds the columns in this order, and Text, Image and Draw look up kColumns[column] by that
// number, so reordering this array moves both together.
const ColumnSpec kColumns[] = {{TV_COL_STATE, "", 20},        {TV_COL_ICON, "", 20},
                               {TV_COL_FILENAME, "Filename", 170}, {TV_COL_PATH, "Path", 170},
                               {TV_COL_TYPE, "Type", 100},    {TV_COL_CREATED, "Created", 120},
                               {TV_COL_ACCESSED, "Accessed", 120}, {TV_COL_MODIFIED, "Modified", 120},
                               {TV_COL_SIZE, "Size", 75},     {TV_COL_ATTRIB, "Attrib", 65}};
constexpr int kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);

// Answers every cell from the engine at once, as the file views do.
class ScanListOwner : public QObject {
 public:
  ScanListOwner(Engine& engine, VirtualListView& view) : engine_(engine), view_(view) {
    connect(&view, &VirtualListView::ItemTextCallback, this, &ScanListOwner::Text);
    connect(&view, &VirtualListView::ItemImageCallback, this, &ScanListOwner::Image);
    connect(&view, &VirtualListView::ItemDrawCallback, this, &ScanListOwner::Draw);
  }

 private:
  // The state and icon columns fall to the default case, so their text is empty; any other column
  // gets the engine's bytes for that row, decoded as UTF-8 and trimmed of surrounding whitespace.
  void Text(int row, int column, QString& text) {
    QByteArray bytes;
    switch (kColumns[column].type) {
      case TV_COL_FILENAME: bytes = engine_.GetFilename(ScanList, row); break;
      case TV_COL_PATH: bytes = engine_.GetDirectory(ScanList, row); break;
      case TV_COL_TYPE: bytes = engine_.GetType(ScanList, row); break;
      case TV_COL_CREATED: bytes = engine_.GetCTime(ScanList, row); break;
      case TV_COL_ACCESSED: bytes = engine_.GetATime(ScanList, row); break;
      case TV_COL_MODIFIED: bytes = engine_.GetMTime(ScanList, row); break;
      case TV_COL_SIZE: bytes = engine_.GetSize(ScanList, row); break;
      case TV_COL_ATTRIB: bytes = engine_.GetAttributes(ScanList, row); break;
      default: break;
    }
    text = QString::fromUtf8(bytes).trimmed();
  }

  // Only the state column gets an image, the engine's state used as an index into the check-box
  // images set in main; -1 leaves every other cell without one.
  void Image(int row, int column, int& image) {
    image = kColumns[column].type == TV_COL_STATE ? engine_.GetState(ScanList, row) : -1;
  }

  // flag stays false unless an icon was painted here, so the view draws the cell itself with back
  // and fore. In the state column a negative engine flag gives a red background with
  // window-coloured text; otherwise state 0 gives the window background and any other state the
  // info background.
  void Draw(int row, int column, QColor& back, QColor& fore, QPainter* painter, bool& flag) {
    flag = false;
    if (kColumns[column].type == TV_COL_STATE) {
      if (engine_.GetFlag(ScanList, row) < 0) {
        fore = SysColor(kSysWindow);
        back = QColor(255, 128, 128);
      } else {
        fore = SysColor(kSysWindowText);
        back = SysColor(engine_.GetState(ScanList, row) == 0 ? kSysWindow : kSysInfoBackground);
      }
    } else if (kColumns[column].type == TV_COL_ICON) {
      int icon = 0;
      // Both the call's result and the icon number must be positive: icon 0 means no icon and
      // leaves the cell to the view.
      if (engine_.GetIcon(ScanList, row, &icon) > 0 && icon > 0) {
        view_.PaintIcon(row, column, IconOf(icon), painter);
        flag = true;
      }
    }
  }

  // Each icon number costs one theme lookup: the pixmap is cached by number, falls back to the
  // generic text icon when the theme has no such name, and the returned reference is used at once
  // by PaintIcon.
  const QPixmap& IconOf(int icon) {
    auto found = icons_.find(icon);
    if (found == icons_.end()) {
      const QString name = QString::fromUtf8(engine_.get_icon_name(icon));
      found = icons_.insert(icon, QIcon::fromTheme(name, QIcon::fromTheme("text-x-generic")).pixmap(16, 16));
    }
    return *found;
  }

  Engine& engine_;
  VirtualListView& view_;
  QHash<int, QPixmap> icons_;
};

// A list file of `entries` paths over 1000 real files of a few kinds.
QByteArray WriteListFile(const QTemporaryDir& folder, int entries) {
  const char* extensions[] = {"txt", "html", "c", "xml", "png"};
  QList<QByteArray> paths;
  for (int k = 0; k < 1000; ++k) {
    const QString name = folder.filePath(QStringLiteral("file%1.%2").arg(k, 4, 10, QLatin1Char('0'))
                                             .arg(QLatin1String(extensions[k % 5])));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(k * 37 % 5000, 'x'));
    paths.append(QFile::encodeName(name));
  }
  const QString list_name = folder.filePath(QStringLiteral("million.sfl"));
  QFile list(list_name);
  if (!list.open(QIODevice::WriteOnly)) return {};
  QByteArray chunk;
  for (int k = 0; k < entries; ++k) {
    chunk += paths[k % paths.size()];
    chunk += "\r\n";
    // The chunk is written out once it passes 1 MiB, so memory stays bounded whatever `entries`
    // is.
    if (chunk.size() > (1 << 20)) {
      list.write(chunk);
      chunk.clear();
    }
  }
  list.write(chunk);
  return QFile::encodeName(list_name);
}

// The process's resident memory in MB.
double ResidentMegabytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  // The second statm field is resident pages; at 4096 bytes a page, 25600 pages give 100 MB. An
  // unreadable or short file gives 0.
  return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1 << 20) : 0;
}

double Milliseconds(QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  // A non-numeric argument gives 0 through atoi.
  const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int repaints = argc > 2 ? std::atoi(argv[2]) : 100;
  SetProgramIdentity();
  Application app;
  if (!app.StartEngine()) {
    std::fprintf(stderr, "The engine could not be started\n");
    return 1;
  }
  Engine& engine = app.engine();

  QTemporaryDir folder;
  QElapsedTimer timer;
  // The time printed covers both writing the fixture files and LoadFileList.
  timer.start();
  const QByteArray list_file = WriteListFile(folder, entries);
  ColumnFlags flags;
  // A 1 in every flag makes the engine load every column, since the owner asks for all of them.
  flags.fill(1);
  const int loaded = engine.LoadFileList(list_file, flags);
  std::printf("LoadFileList: %d entries in %.0f ms\n", loaded, Milliseconds(timer));

  QWidget window;
  window.resize(1024, 768);
  QWidget host(&window);
  host.setGeometry(0, 0, 1024, 768);
  VirtualListView view(engine);
  // The list number is set before Initialize, and the owner's callbacks always read ScanList to
  // match.
  view.m_list_nbr = ScanList;
  view.Initialize(&host);
  ScanListOwner owner(engine, view);
  view.SetImageList(CheckBoxImages());
  view.SetHeaderImageList(SortHeaderImages());
  view.SetExtendedStyle(kStyleSubItemImages | kStyleFullRowSelect);
  for (int k = 0; k < kColumnCount; ++k) view.InsertColumn(k, kColumns[k].title, kColumns[k].width, 0);
  // Every header first shows the unsorted icon; the state and icon columns (0 and 1) then lose
  // theirs.
  view.SetHeadersIcon(kHeaderUnsorted);
  view.SetHeaderIcon(0, -1);
  view.SetHeaderIcon(1, -1);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  // Read before SetCount, this is the model's size with no rows.
  const size_t model_empty = view.model()->FootprintBytes();

  VirtualListWidget* list = view.hWnd();
  // The extra row counts a partly shown last row; a 740-pixel viewport with 20-pixel rows gives 37
  // + 1 = 38.
  const int rows_on_screen = list->viewport()->height() / list->rowHeight() + 1;
  // Text, image and colours per cell, and the item's state once per row.
  const long long most_cells = 3LL * rows_on_screen * kColumnCount + rows_on_screen;
  std::printf("view 1024 x 768: %d rows on screen x %d columns; at most %lld cell requests a page\n",
              rows_on_screen, kColumnCount, most_cells);

  // Each page zeroes the view's request counters, makes its move, forces a synchronous repaint and
  // then reads the counters, so the time and the counts cover that one page. The first row is the
  // one under pixel (1, 1).
  auto page = [&](const char* what, auto&& move) {
    view.ResetCellRequests();
    QElapsedTimer page_timer;
    page_timer.start();
    move();
    list->viewport()->repaint();
    const double ms = Milliseconds(page_timer);
    const CellRequests asked = view.cellRequests();
    const int first = list->indexAt(QPoint(1, 1)).row();
    std::printf("%-34s first row %8d  %7.2f ms  cells %5lld (text %lld, image %lld, draw %lld, state %lld)%s\n",
                what, first, ms, asked.total(), asked.text, asked.image, asked.draw, asked.state,
                asked.total() > most_cells ? "  TOO MANY" : "");
  };

  const double resident_before = ResidentMegabytes();
  // The page that sets the count is the one bracketed by the two memory readings, so
  // resident_grown is what setting a million rows cost.
  page("set the count, first page", [&] { view.SetCount(engine.GetCount(ScanList, -1)); });
  const size_t model_full = view.model()->FootprintBytes();
  const double resident_grown = ResidentMegabytes() - resident_before;
  // Focus and an active row at 0 let the key clicks below reach the list and page from the top.
  list->setFocus();
  view.SetActiveItem(0);
  for (int k = 1; k <= 3; ++k) {
    page("page down", [&] { QTest::keyClick(list, Qt::Key_PageDown); });
  }
  page("to the middle", [&] { view.SetActiveItem(view.RowCount() / 2); });
  for (int k = 1; k <= 3; ++k) {
    page("page down", [&] { QTest::keyClick(list, Qt::Key_PageDown); });
  }
  page("to the end", [&] { QTest::keyClick(list, Qt::Key_End); });
  page("page up", [&] { QTest::keyClick(list, Qt::Key_PageUp); });
  // An empty move times the repaint alone.
  page("repaint in place", [] {});
  QElapsedTimer average;
  average.start();
  for (int k = 0; k < repaints; ++k) list->viewport()->repaint();
  // The guard keeps a count of 0 from dividing by zero.
  if (repaints > 0) {
    std::printf("repaint in place, average of %d     %7.2f ms\n", repaints,
                Milliseconds(average) / repaints);
  }
  std::printf("model memory: %zu bytes at 0 rows, %zu bytes at %d rows\n", model_empty, model_full,
              view.RowCount());
  std::printf("process memory grew by %.1f MB when the count was set (the tree view's own row index)\n",
              resident_grown);
  // The engine is stopped while the view and owner that use it still exist.
  app.StopEngine();
  return 0;
}
