// The virtual list view as a user meets it: a real list window over the
// engine's scan list, answered by an owner the way the main window answers
// its file views (state column with check boxes and row colours, sorting
// by header clicks), driven with QTest keys and mouse clicks.
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include "services/engine/callback_frame.h"
#include "services/layout/resizer.h"
#include "services/layout/splitter_bar.h"
#include "services/views/hit_flags.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/system_colours.h"
#include "support/fixture_folder.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::TestProgram;

namespace {

// Background the owner's Draw gives a row whose engine flag is negative; cells() compares painted
// pixels of the missing file's row against it.
const QColor kErrorRow(255, 128, 128);

// The columns of the test list and the engine field each shows.
enum Column { kState = 0, kName = 1, kPath = 2, kSize = 3 };
// Indexed by the Column value of a clicked header, so the order of these engine fields must follow
// the enum.
const int kSortKey[] = {TV_COL_STATE, TV_COL_FILENAME, TV_COL_PATH, TV_COL_SIZE};

// One signal the view raised, as recorded by the owner: a kind plus four ints whose meaning
// depends on the kind (button, item, subitem and hit flags for mouse signals; key code and Ctrl,
// Shift, Alt as 0 or 1 for key signals); operator== lets QCOMPARE compare whole event vectors.
struct Event {
  QString kind;
  int a, b, c, d;
  bool operator==(const Event& o) const {
    return kind == o.kind && a == o.a && b == o.b && c == o.c && d == o.d;
  }
};

// Answers the view from the engine as a file view of the main window does.
class FileListOwner : public QObject {
 public:
  // Every question the view asks comes as a signal with an out-parameter taken by reference; the
  // tooltip answer is whatever the test last stored in tool_tip, and every state query is answered
  // with 3.
  FileListOwner(Engine& engine, VirtualListView& view) : engine_(engine), view_(view) {
    connect(&view, &VirtualListView::ItemTextCallback, this, &FileListOwner::Text);
    connect(&view, &VirtualListView::ItemImageCallback, this, &FileListOwner::Image);
    connect(&view, &VirtualListView::ItemDrawCallback, this, &FileListOwner::Draw);
    connect(&view, &VirtualListView::ColumnClick, this, &FileListOwner::Sort);
    connect(&view, &VirtualListView::ToolTip, this,
            [this](int, int, QString& text) { text = tool_tip; });
    connect(&view, &VirtualListView::ItemStateCallback, this,
            [](int, int, int& state) { state = 3; });
    // Builds one recording slot per signal kind; kind points to a string literal, so the slot can
    // keep it after this call returns.
    auto record = [this](const char* kind) {
      return [this, kind](int a, int b, int c, int d) { events.push_back({kind, a, b, c, d}); };
    };
    connect(&view, &VirtualListView::MouseDown, this, record("MouseDown"));
    connect(&view, &VirtualListView::MouseUp, this, record("MouseUp"));
    connect(&view, &VirtualListView::MouseMove, this, record("MouseMove"));
    // Ctrl plus 0x53, the code keyEvents gets for Key_S, selects every row: SelectAll changes the
    // states, SetAll brings the count labels and buttons up to date, Refresh repaints.
    connect(&view, &VirtualListView::KeyDown, this, [this](int key, bool c, bool s, bool a) {
      events.push_back({"KeyDown", key, c, s, a});
      if (c && key == 0x53) {
        view_.SelectAll();
        view_.SetAll();
        view_.Refresh();
      }
    });
    connect(&view, &VirtualListView::KeyUp, this, [this](int key, bool c, bool s, bool a) {
      events.push_back({"KeyUp", key, c, s, a});
    });
    // Connected after the recording slot, so Qt runs it second and the press is already in events
    // when the toggle happens. Every press makes the row under the pointer active; only a left
    // press on the state column whose hit flags, masked with 14, equal kHitOnIcon changes that
    // row's engine state (mouseEvents sees the selected count rise by one for an unselected row),
    // then repaints it and updates the labels.
    connect(&view, &VirtualListView::MouseDown, this, [this](int button, int item, int sub, int hit) {
      view_.SetActiveItem(item);
      if (button == kButtonLeft && (hit & 14) == kHitOnIcon && sub == kState) {
        engine_.SetState(ScanList, item, -1);
        view_.RepaintItem(item);
        view_.SetAll();
      }
    });
  }

  // Keeps the highest row asked so onlyRowsOnScreenAreAsked can bound what a paint requests. The
  // state column gets no bytes and so shows empty text; the engine's bytes are decoded as UTF-8
  // and trimmed, giving for example "5 B" for alpha.txt's size and "" for the missing file's size.
  void Text(int row, int column, QString& text) {
    rows_asked = std::max(rows_asked, row);
    QByteArray bytes;
    if (column == kName) bytes = engine_.GetFilename(ScanList, row);
    if (column == kPath) bytes = engine_.GetDirectory(ScanList, row);
    if (column == kSize) bytes = engine_.GetSize(ScanList, row);
    text = QString::fromUtf8(bytes).trimmed();
  }

  // The state column shows the engine state as the image index (0 an empty box, 1 a ticked one in
  // cells()); any other column gets -1, no image.
  void Image(int row, int column, int& image) {
    image = column == kState ? engine_.GetState(ScanList, row) : -1;
  }

  // flag is cleared on every call. Only the state cell picks colours, and cells() shows the whole
  // row takes them: a negative engine flag gives kErrorRow with window-coloured text, otherwise
  // state 0 gets the window colour and any other state the info background.
  void Draw(int row, int column, QColor& back, QColor& fore, QPainter*, bool& flag) {
    flag = false;
    if (column != kState) return;
    if (engine_.GetFlag(ScanList, row) < 0) {
      fore = SysColor(kSysWindow);
      back = kErrorRow;
    } else {
      fore = SysColor(kSysWindowText);
      back = SysColor(engine_.GetState(ScanList, row) == 0 ? kSysWindow : kSysInfoBackground);
    }
  }

  // A header click sorts the engine list and shows the direction.
  void Sort(int column) {
    // Every header but the state column goes back to the flat bar first, so only the clicked
    // column shows an arrow; column 0 keeps the -1 (no image) set in initTestCase.
    for (int c = kName; c < view_.GetColumnCount(); ++c) view_.SetHeaderIcon(c, kHeaderUnsorted);
    // Trace: first click on Name, last_sorted_ is 0, so descending_ becomes false, the engine
    // sorts with 0 and descending_ flips to true, giving header image kHeaderAscending (2 in the
    // test's table); a second Name click sorts with 1 and shows kHeaderDescending (1).
    if (column != last_sorted_) descending_ = false;
    engine_.Sort(ScanList, kSortKey[column], descending_ ? 1 : 0);
    // After the flip descending_ holds the direction the next click on the same column will use,
    // which is why the icon test reads it inverted.
    descending_ = !descending_;
    last_sorted_ = column;
    if (column != kState) {
      view_.SetHeaderIcon(column, descending_ ? kHeaderAscending : kHeaderDescending);
    }
    // Scrolls back to the first row and repaints so the new engine order shows from the top.
    view_.SetVisible(0);
    view_.Refresh();
  }

  // Text the next ToolTip signal answers with; empty means no tip.
  QString tool_tip;
  // Every mouse and key signal in the order raised; init clears it before each test.
  std::vector<Event> events;
  // -1 means no row asked since the test last reset it.
  int rows_asked = -1;

 private:
  Engine& engine_;
  VirtualListView& view_;
  // Starts at the state column with ascending order, so a first click on any other column sorts
  // ascending.
  int last_sorted_ = 0;
  bool descending_ = false;
};

}  // namespace

// Qt Test runs initTestCase once, init before each test slot, and the test slots in declaration
// order; they share one view and one engine list, so tests that load another list reload the scan
// list before they end.
class VirtualListTest : public QObject {
  Q_OBJECT

 private:
  // Owns the engine that every view and owner here reads from.
  TestProgram program_;
  FixtureFolder folder_;
  // Directory part of the deep file's path, the text expected in the Path cell of row 3.
  QByteArray long_folder_;
  // Owns the host, labels and buttons as its children.
  std::unique_ptr<QWidget> window_;
  QWidget* host_ = nullptr;
  QLabel* count_label_ = nullptr;
  QLabel* selected_label_ = nullptr;
  QPushButton* select_all_ = nullptr;
  QPushButton* deselect_all_ = nullptr;
  std::unique_ptr<VirtualListView> view_;
  // Declared after view_, so it is destroyed first and its connections go before the view does.
  std::unique_ptr<FileListOwner> owner_;

  Engine& engine() { return program_.engine(); }
  // The list window the view created in its host; it is nullptr once the host is gone, as
  // viewOutlivesItsHost shows.
  VirtualListWidget* list() { return view_->hWnd(); }

  QRect Cell(int row, int column) {
    return list()->visualRect(view_->model()->index(row, column));
  }
  // Nine pixels into the state cell at its vertical centre, inside the 16-pixel check box cells()
  // finds two pixels from the cell's left edge.
  QPoint IconPoint(int row) { return QPoint(Cell(row, 0).left() + 9, Cell(row, 0).center().y()); }
  QPoint LabelPoint(int row, int column) { return Cell(row, column).center(); }

  // The scan list: alpha.txt (5 bytes), beta.txt (20), a missing file and
  // one in a folder whose path is longer than 1024 bytes.
  void LoadScanList() {
    // Six folders of 200 characters plus a slash make 1206 characters before gamma.txt, so the
    // directory is longer than 1024 bytes.
    folder_.Write("alpha.txt", "12345");
    folder_.Write("beta.txt", QByteArray(20, 'b'));
    QString deep;
    for (int k = 0; k < 6; ++k) deep += QString(200, QChar('d' + k)) + QLatin1Char('/');
    const QByteArray deep_file = folder_.Write(deep + QStringLiteral("gamma.txt"), "g");
    // Write returns the full path; dropping the ten characters of "/gamma.txt" leaves the folder
    // GetDirectory should report.
    long_folder_ = deep_file.left(deep_file.size() - int(strlen("/gamma.txt")));
    // Lines are CRLF-separated and missing.txt is never written, so the engine loads four entries,
    // one of them with no file behind it.
    const QByteArray list = folder_.File("alpha.txt") + "\r\n" + folder_.File("beta.txt") +
                            "\r\n" + folder_.File("missing.txt") + "\r\n" + deep_file + "\r\n";
    const QByteArray list_file = folder_.Write("scan.sfl", list);
    ColumnFlags flags;
    flags.fill(1);
    QCOMPARE(engine().LoadFileList(list_file, flags), 4);
  }

 private slots:
  // Builds a 640 by 260 window with the list host above two count labels and two buttons, then a
  // view on the scan list that writes its counts into the labels and switches the buttons.
  void initTestCase() {
    LoadScanList();
    window_ = std::make_unique<QWidget>();
    window_->setObjectName("frmListTest");
    window_->resize(640, 260);
    host_ = new QWidget(window_.get());
    host_->setObjectName("picFile");
    host_->setGeometry(10, 10, 620, 200);
    count_label_ = new QLabel(window_.get());
    count_label_->setGeometry(10, 220, 150, 20);
    selected_label_ = new QLabel(window_.get());
    selected_label_->setGeometry(170, 220, 150, 20);
    select_all_ = new QPushButton("Select All", window_.get());
    select_all_->setGeometry(330, 215, 140, 30);
    deselect_all_ = new QPushButton("Deselect All", window_.get());
    deselect_all_->setGeometry(480, 215, 140, 30);

    view_ = std::make_unique<VirtualListView>(engine());
    view_->m_list_nbr = ScanList;
    view_->MyError = &program_.app().errors();
    view_->labCnt = count_label_;
    view_->labSel = selected_label_;
    // countsLabelsAndControls shows the rule: Deselect All is enabled while any row is selected,
    // Select All while any row is not.
    view_->ColOnSel.append(deselect_all_);
    view_->ColOffSel.append(select_all_);
    view_->name = "file list";
    // Initialize puts the list window inside host_; a second call on the same view fails
    // (viewOutlivesItsHost).
    QVERIFY(view_->Initialize(host_));
    owner_ = std::make_unique<FileListOwner>(engine(), *view_);
    view_->SetImageList(CheckBoxImages());
    view_->SetHeaderImageList(SortHeaderImages());
    view_->SetExtendedStyle(kStyleSubItemImages);
    view_->SetExtendedStyle(kStyleFullRowSelect);
    QVERIFY(view_->InsertColumn(0, "", 20, 0));
    QVERIFY(view_->InsertColumn(1, "Filename", 120, 0));
    QVERIFY(view_->InsertColumn(2, "Path", 300, 0));
    QVERIFY(view_->InsertColumn(3, "Size", 75, 0));
    // All headers start on the flat bar, then the state header gets -1, no image at all, which
    // headerClicksSortInTheEngine expects after every click.
    view_->SetHeadersIcon(kHeaderUnsorted);
    view_->SetHeaderIcon(0, -1);
    // GetCount with -1 counts every row (4 here); the tests count selected rows with 1.
    view_->SetCount(engine().GetCount(ScanList, -1));
    view_->SetAll();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void init() {
    // Item -1 sets every row's state to 0, then beta.txt alone is selected, so each test starts
    // from one selected row of four.
    engine().SetState(ScanList, -1, 0);
    engine().SetState(ScanList, 1, 1);  // beta.txt selected
    owner_->events.clear();
    // A test may have left the count at 5000 or below zero; four rows, fresh labels and a repaint
    // restore the starting picture.
    view_->SetCount(4);
    view_->SetAll();
    view_->Refresh();
  }

  // Each cell as the owner answers it and as the list paints it: the row
  // takes the colours its state cell chose.
  void cells_data() {
    // Each row gives a cell, the text and image the model reports, and the colour its background
    // should be painted in.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("image");
    QTest::addColumn<QColor>("background");
    const QColor window = SysColor(kSysWindow), selected = SysColor(kSysInfoBackground);
    QTest::newRow("unselected state cell: empty box") << 0 << 0 << "" << 0 << window;
    QTest::newRow("unselected name") << 0 << 1 << "alpha.txt" << -1 << window;
    QTest::newRow("size text") << 0 << 3 << "5 B" << -1 << window;
    QTest::newRow("selected state cell: ticked box") << 1 << 0 << "" << 1 << selected;
    QTest::newRow("selected row carries its colour") << 1 << 3 << "20 B" << -1 << selected;
    QTest::newRow("missing file: light red state cell") << 2 << 0 << "" << 0 << kErrorRow;
    QTest::newRow("missing file: light red across, no size") << 2 << 3 << "" << -1 << kErrorRow;
    QTest::newRow("missing file keeps its name") << 2 << 1 << "missing.txt" << -1 << kErrorRow;
  }
  void cells() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, image);
    QFETCH(QColor, background);
    // The model answers through the owner, so these checks cover the owner's callbacks as the list
    // sees them.
    const QModelIndex index = view_->model()->index(row, column);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), text);
    QCOMPARE(index.data(VirtualListModel::ImageIndexRole).toInt(), image);
    // One grab of the viewport; the colour is read one pixel in from the cell's right edge, away
    // from the text on the left.
    const QImage picture = list()->viewport()->grab().toImage();
    const QRect cell = Cell(row, column);
    QCOMPARE(QColor(picture.pixel(cell.right() - 1, cell.center().y())), background);
    if (image >= 0) {
      // The box as drawn on the row's colour.
      QImage expected(16, 16, picture.format());
      // The expected box is the check image drawn on the row's colour, 16 by 16, in the same pixel
      // format as the grab.
      expected.fill(background);
      QPainter(&expected).drawPixmap(0, 0, CheckBoxImages().image(image));
      // The box sits two pixels from the cell's left edge, centred as an 18-pixel slot; for a
      // 22-pixel row it starts (22 - 18) / 2 + 1 = 3 pixels down.
      const QPoint corner = cell.topLeft() + QPoint(2, (cell.height() - 18) / 2 + 1);
      QCOMPARE(picture.copy(QRect(corner, QSize(16, 16))), expected);
    }
  }

  // A text longer than the old 1024-character buffer comes out whole.
  void longTextShownWhole() {
    // Row 3 holds the deep file in the loaded order.
    const QString path = view_->model()->index(3, kPath).data().toString();
    QVERIFY(path.size() > 1024);
    QCOMPARE(path.toUtf8(), long_folder_);
  }

  void countsLabelsAndControls() {
    // Four rows of which init selected one.
    QCOMPARE(count_label_->text(), QString("4 object(s)"));
    QCOMPARE(selected_label_->text(), QString("1 selected"));
    QVERIFY(deselect_all_->isEnabled());
    QVERIFY(select_all_->isEnabled());
    view_->SelectAll();
    view_->SetAll();
    QCOMPARE(selected_label_->text(), QString("4 selected"));
    QVERIFY(!select_all_->isEnabled());
    // After SelectAll, inverting all four leaves none selected; CapSel replaces the word after the
    // number and is cleared so later tests read "selected" again.
    view_->InvertAll();
    view_->CapSel = "chosen";
    view_->SetAll();
    QCOMPARE(selected_label_->text(), QString("0 chosen"));
    QVERIFY(!deselect_all_->isEnabled());
    view_->CapSel.clear();
  }

  // First click sorts ascending (upward triangle), the next descending,
  // then ascending again; another column starts ascending and the first
  // goes back to the flat bar. The state column sorts without an arrow.
  void headerClicksSortInTheEngine() {
    // The expected names top to bottom after the click and the header image of each column.
    struct Click {
      int column;
      QStringList order;
      QList<int> images;  // header images of the four columns after the click
    };
    // Size order runs from the missing file's empty size up to beta.txt's 20 bytes; the state
    // click checks no order, only that every arrow goes flat.
    const QList<Click> clicks = {
        {kName, {"alpha.txt", "beta.txt", "gamma.txt", "missing.txt"}, {-1, 2, 0, 0}},
        {kName, {"missing.txt", "gamma.txt", "beta.txt", "alpha.txt"}, {-1, 1, 0, 0}},
        {kName, {"alpha.txt", "beta.txt", "gamma.txt", "missing.txt"}, {-1, 2, 0, 0}},
        {kSize, {"missing.txt", "gamma.txt", "alpha.txt", "beta.txt"}, {-1, 0, 0, 2}},
        {kState, {}, {-1, 0, 0, 0}},
    };
    QHeaderView* header = list()->header();
    for (const Click& click : clicks) {
      // The middle of the section in header viewport coordinates, clear of the dividers at its
      // edges.
      const QPoint centre(header->sectionViewportPosition(click.column) +
                              header->sectionSize(click.column) / 2,
                          header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
      for (int row = 0; row < click.order.size(); ++row) {
        QCOMPARE(view_->model()->index(row, kName).data().toString(), click.order[row]);
      }
      for (int column = 0; column < 4; ++column) {
        QCOMPARE(view_->HeaderIcon(column), click.images[column]);
        const QVariant shown = view_->model()->headerData(column, Qt::Horizontal, Qt::DecorationRole);
        QCOMPARE(shown.isValid(), click.images[column] >= 0);
      }
    }
    // Saves a picture of the window with its arrows under the given name.
    CaptureWindow(window_.get(), "virtual_list_sorted");
    // Back to the order by name for the tests that follow.
    engine().Sort(ScanList, TV_COL_FILENAME, 0);
  }

  // A press on a column divider drags it; it never sorts, and a double
  // click on the header sizes no column to its content and sorts once.
  void headerEdgeAndDoubleClick() {
    // edge is the last pixel of the Name section, where a press grabs the divider.
    QHeaderView* header = list()->header();
    int sorts = 0;
    // Counts ColumnClick signals beside the owner, which still sorts on each; the connection is
    // dropped at the end so later tests see no counter.
    auto counter = connect(view_.get(), &VirtualListView::ColumnClick, [&](int) { ++sorts; });
    const int edge = header->sectionViewportPosition(kName) + header->sectionSize(kName) - 1;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(edge, header->height() / 2));
    QCOMPARE(sorts, 0);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(edge, header->height() / 2));
    // A double click on the divider leaves the width at the 120 set in initTestCase.
    QCOMPARE(view_->ColumnWidth(kName), 120);
    const QPoint centre(header->sectionViewportPosition(kSize) + 20, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(sorts, 1);  // the double click itself sorts nothing more
    disconnect(counter);
    // The Size click sorted by size, so the list goes back to name order.
    engine().Sort(ScanList, TV_COL_FILENAME, 0);
  }

  // Mouse buttons reach the owner as 1, 2 and 4 with the row, column and
  // hit flags under the pointer; a release reports the buttons still held.
  void mouseEvents_data() {
    // The down list holds the button code (1 left, 2 right, 4 middle), the item, the subitem and
    // the hit flags reported by the press.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("down");  // button, item, subitem, hit flags
    QTest::newRow("left on a check box") << int(Qt::LeftButton) << "icon" << 0 << 0
                                         << QList<int>{1, 0, 0, kHitOnIcon};
    QTest::newRow("left on a name") << int(Qt::LeftButton) << "label" << 1 << 1
                                    << QList<int>{1, 1, 1, kHitOnLabel};
    QTest::newRow("right on a size") << int(Qt::RightButton) << "label" << 2 << 3
                                     << QList<int>{2, 2, 3, kHitOnLabel};
    QTest::newRow("middle on a path") << int(Qt::MiddleButton) << "label" << 3 << 2
                                      << QList<int>{4, 3, 2, kHitOnLabel};
    // A press three rows below row 3 lands on no row: item -1, subitem 0 and no hit flags.
    QTest::newRow("left below the last row") << int(Qt::LeftButton) << "below" << 3 << 1
                                             << QList<int>{1, -1, 0, 0};
  }
  void mouseEvents() {
    QFETCH(int, button);
    QFETCH(QString, where);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QList<int>, down);
    QPoint point = where == "icon" ? IconPoint(row) : LabelPoint(row, column);
    // Moves the point three row heights down from the given row.
    if (where == "below") point.ry() += 3 * Cell(row, column).height();
    // Taken before the click so the check is relative to whatever init left selected.
    const int selected_before = engine().GetCount(ScanList, 1);
    QTest::mouseClick(list()->viewport(), Qt::MouseButton(button), {}, point);
    // The release reports button 0, no button left held, with the same item, subitem and hit flags
    // as the press.
    const std::vector<Event> expected = {{"MouseDown", down[0], down[1], down[2], down[3]},
                                         {"MouseUp", 0, down[1], down[2], down[3]}};
    QCOMPARE(owner_->events, expected);
    // Only a left click on a check box toggles the item in the engine.
    const int toggled = where == "icon" ? 1 : 0;
    QCOMPARE(engine().GetCount(ScanList, 1), selected_before + toggled);
    // The owner makes the pressed row active; a press on no row (-1) leaves the active row as it
    // was (badInput shows SetActiveItem(-1) changes nothing), so there is nothing to compare.
    if (down[1] >= 0) QCOMPARE(view_->GetItem(), down[1]);
  }

  void mouseMovesAndDoubleClicks() {
    // Two moves to the same point raise only one MouseMove; the button field is 0 since none is
    // held.
    QTest::mouseMove(list()->viewport(), LabelPoint(1, 1));
    QTest::mouseMove(list()->viewport(), LabelPoint(1, 1));
    QTest::mouseMove(list()->viewport(), IconPoint(0));
    const std::vector<Event> moves = {{"MouseMove", 0, 1, 1, kHitOnLabel},
                                      {"MouseMove", 0, 0, 0, kHitOnIcon}};
    QCOMPARE(owner_->events, moves);
    // Only the presses of the click and double click that follow are counted.
    owner_->events.clear();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, LabelPoint(2, 1));
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, LabelPoint(2, 1));
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, LabelPoint(2, 1));
    int presses = 0;
    for (const Event& e : owner_->events) presses += e.kind == "MouseDown";
    QCOMPARE(presses, 1);  // the second press of a double click raises nothing
  }

  // Keys reach the owner with the modifiers held; Shift, Ctrl and Alt alone
  // raise nothing. Ctrl+S selects everything through the engine.
  void keyEvents() {
    // The list needs focus for QTest key events to reach its key handling.
    list()->setFocus();
    // Shift alone, pressed and released, must add nothing to events.
    QTest::keyPress(list(), Qt::Key_Shift);
    QTest::keyRelease(list(), Qt::Key_Shift);
    QTest::keyClick(list(), Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    // Each key gives a KeyDown and a KeyUp with the same code and modifiers: 0x41 with Shift for
    // A, 0x28 for Down, 0x53 with Ctrl for S.
    const std::vector<Event> expected = {
        {"KeyDown", 0x41, false, true, false}, {"KeyUp", 0x41, false, true, false},
        {"KeyDown", 0x28, false, false, false}, {"KeyUp", 0x28, false, false, false},
        {"KeyDown", 0x53, true, false, false}, {"KeyUp", 0x53, true, false, false}};
    QCOMPARE(owner_->events, expected);
    // Ctrl+S made the owner select all four rows, which the engine count and the label show.
    QCOMPARE(engine().GetCount(ScanList, 1), 4);
    QCOMPARE(selected_label_->text(), QString("4 selected"));
  }

  void toolTipsAreCutTo80Characters() {
    owner_->tool_tip = QString(100, QChar('t'));
    // A help event at the centre of row 0's name cell, with its global position, as a hovering
    // mouse would send it.
    QHelpEvent help(QEvent::ToolTip, LabelPoint(0, 1), list()->viewport()->mapToGlobal(LabelPoint(0, 1)));
    QCoreApplication::sendEvent(list()->viewport(), &help);
    // The owner answered with 100 characters; the view shows the first 80.
    QCOMPARE(QToolTip::text(), QString(80, QChar('t')));
    owner_->tool_tip.clear();
    QCoreApplication::sendEvent(list()->viewport(), &help);
    // With an empty answer the tip hides; QTRY_VERIFY keeps checking, since hiding may happen only
    // after events are processed.
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  void badInput() {
    // A negative count leaves no rows in the view or in the list's model.
    view_->SetCount(-5);
    QCOMPARE(view_->RowCount(), 0);
    QCOMPARE(list()->model()->rowCount(), 0);
    view_->SetCount(4);
    view_->SetActiveItem(2);
    // Neither -1 as the active item nor -1 as the row to show moves the active row away from 2.
    view_->SetActiveItem(-1);
    view_->SetVisible(-1);
    QCOMPARE(view_->GetItem(), 2);
    // Column 9 does not exist, so setting its width and deleting it fail and its factor reads 0.
    QVERIFY(!view_->SetColumnWidth(9, 10));
    QVERIFY(!view_->DeleteColumn(9));
    QCOMPARE(view_->GetColumnFactor(9), 0);
    // Clears the log written so far, so the check below sees only the column 0 call.
    TestProgram::RemoveErrorLog();
    // Column 0 also reports 0; only the error log tells this failure apart from an ordinary factor
    // of 0.
    QCOMPARE(view_->GetColumnFactor(0), 0);  // a failure of its own, logged
    QVERIFY(TestProgram::ErrorLogText().contains("GetColumnFactor"));
  }

  // A disabled list paints every cell on the button face.
  void disabledListPaintsButtonFace() {
    // Grabbed while disabled and enabled again before any check, so the later tests find an
    // enabled list.
    view_->Enabled(false);
    const QImage picture = list()->viewport()->grab().toImage();
    view_->Enabled(true);
    // Rows 0 to 2 include the selected beta.txt and the red missing file, so the button face
    // covers the owner's colours too.
    for (int row : {0, 1, 2}) {
      const QRect cell = Cell(row, kSize);
      QCOMPARE(QColor(picture.pixel(cell.right() - 3, cell.center().y())), SysColor(kSysButtonFace));
    }
  }

  // While the engine is busy the list keeps its picture and asks nothing.
  void suspendedPaintingAsksNothing() {
    // The switch is on the class, not on this view; while it is on, a repaint and a data() call
    // ask the owner nothing and data() comes back empty.
    VirtualListView::SuspendEnginePainting(true);
    view_->ResetCellRequests();
    list()->viewport()->repaint();
    QCOMPARE(view_->model()->index(0, kName).data(), QVariant());
    QCOMPARE(view_->cellRequests().total(), 0LL);
    VirtualListView::SuspendEnginePainting(false);
    list()->viewport()->repaint();
    // Once painting resumes, a repaint asks texts again.
    QVERIFY(view_->cellRequests().text > 0);
  }

  // A callback of a short call (a count's status text) lets paints run
  // inside the engine, outside any command: the list asks nothing then, and
  // paints its rows again by itself once the call is over.
  void paintingFromACallbackAsksNothingThenRefreshes() {
    view_->ResetCellRequests();
    {
      // While this object lives the engine counts as calling back; leaving the scope ends that.
      const EngineCallingBack calling_back;
      list()->viewport()->repaint();
      QCOMPARE(view_->model()->index(0, kName).data(), QVariant());
      QCOMPARE(view_->cellRequests().total(), 0LL);
    }
    // No repaint is called after the scope, so the texts asked here come from the list repainting
    // itself; QTRY_VERIFY lets the event loop run until that happens.
    QTRY_VERIFY(view_->cellRequests().text > 0);
  }

  void LoadLongList() {
    QByteArray lines;
    // 5000 LF-separated lines that all name the missing file.
    for (int k = 0; k < 5000; ++k) lines += folder_.File("missing.txt") + "\n";
    ColumnFlags flags;
    flags.fill(1);
    QCOMPARE(engine().LoadFileList(folder_.Write("many.sfl", lines), flags), 5000);
    // The view is told the new count; the tests that call this reload the scan list before they
    // end.
    view_->SetCount(5000);
  }

  // The cursor keys of a report list on 5000 rows: the current row moves,
  // and the rows scroll so that it stays on screen.
  void cursorKeys_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    // "page-1" and "2page-2" are worked out from the page size: with 10 rows on screen, page down
    // from row 0 goes to row 9, and from row 9 (start -1) to row 18.
    QTest::addColumn<QString>("current");  // in rows, "page" = rows on screen
    QTest::newRow("down") << 10 << int(Qt::Key_Down) << "11";
    QTest::newRow("up from the first row stays") << 0 << int(Qt::Key_Up) << "0";
    QTest::newRow("page down goes to the last row on screen") << 0 << int(Qt::Key_PageDown) << "page-1";
    QTest::newRow("page down from there goes a page on") << -1 << int(Qt::Key_PageDown) << "2page-2";
    QTest::newRow("end") << 10 << int(Qt::Key_End) << "4999";
    QTest::newRow("home") << 4000 << int(Qt::Key_Home) << "0";
  }
  void cursorKeys() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(QString, current);
    LoadLongList();
    // Read after the long list is loaded, from the list's own idea of a page.
    const int page = list()->PageRows();
    list()->setFocus();
    view_->SetActiveItem(start >= 0 ? start : page - 1);
    QTest::keyClick(list(), Qt::Key(key));
    // Turns the row spec into a number with the page size read above.
    const int expected = current == "page-1" ? page - 1
                         : current == "2page-2" ? 2 * page - 2 : current.toInt();
    QCOMPARE(view_->GetItem(), expected);
    // The row is on screen where the list paints it.
    const QRect row = list()->visualRect(view_->model()->index(expected, 0));
    QVERIFY(row.top() >= 0 && row.bottom() < list()->viewport()->height());
    QCOMPARE(list()->indexAt(row.center()).row(), expected);
    // Back to the four-row scan list in name order for the tests that follow.
    LoadScanList();
    view_->SetCount(4);
    engine().Sort(ScanList, TV_COL_FILENAME, 0);
  }

  // Painting asks only the rows on screen, each cell once per kind.
  void onlyRowsOnScreenAreAsked() {
    LoadLongList();
    // Row 2500 goes to the top, which indexAt one pixel below the top edge confirms.
    list()->scrollTo(view_->model()->index(2500, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(list()->indexAt(QPoint(5, 1)).row(), 2500);
    owner_->rows_asked = -1;
    view_->ResetCellRequests();
    list()->viewport()->repaint();
    // The +1 counts a part row at the bottom: a 180-pixel viewport with 20-pixel rows has at most
    // 10 rows on screen.
    const int on_screen = list()->viewport()->height() / list()->rowHeight() + 1;
    const CellRequests asked = view_->cellRequests();
    // The highest row asked must be one on screen, not a row scrolled out of view.
    QVERIFY(owner_->rows_asked >= 2500 && owner_->rows_asked < 2500 + on_screen);
    // Four columns give at most four draw and four text questions per row on screen; the state is
    // asked at most once per row.
    QVERIFY(asked.draw <= on_screen * 4);
    QVERIFY(asked.text <= on_screen * 4);
    QVERIFY(asked.state <= on_screen);
    // Scrolls back to the top before the scan list is reloaded and sorted by name.
    list()->verticalScrollBar()->setValue(0);
    LoadScanList();
    engine().Sort(ScanList, TV_COL_FILENAME, 0);
  }

  // Column widths: fixed columns keep theirs, factor columns share the
  // rest (halves to even) and never go below their own width.
  void resizeCols_data() {
    QTest::addColumn<int>("freeWidth");  // the list's width less frame and scroll bar
    QTest::addColumn<QList<int>>("iniWidths");
    QTest::addColumn<QList<int>>("factors");
    QTest::addColumn<QList<int>>("widths");
    // 400 less the fixed 20 leaves 380, shared 1:1 as 190 each; 401 leaves 381, whose half 190.5
    // rounds to the even 190; 403 leaves 383, whose half 191.5 rounds to 192.
    QTest::newRow("two halves beside a fixed 20") << 400 << QList<int>{20, 0, 0}
                                                  << QList<int>{0, 1, 1} << QList<int>{20, 190, 190};
    QTest::newRow("half a pixel rounds to even (down)") << 401 << QList<int>{20, 0, 0}
        << QList<int>{0, 1, 1} << QList<int>{20, 190, 190};
    QTest::newRow("half a pixel rounds to even (up)") << 403 << QList<int>{20, 0, 0}
        << QList<int>{0, 1, 1} << QList<int>{20, 192, 192};
    // Factors 1 and 2 share 300 as 100 and 200.
    QTest::newRow("shares by factor") << 300 << QList<int>{0, 0} << QList<int>{1, 2}
                                      << QList<int>{100, 200};
    // Each factor column's share is 150; the first keeps its own 250 as the larger, the second
    // takes 150.
    QTest::newRow("never below its own width") << 300 << QList<int>{250, 0} << QList<int>{1, 1}
                                               << QList<int>{250, 150};
    QTest::newRow("only fixed columns keep theirs") << 100 << QList<int>{70, 80}
        << QList<int>{0, 0} << QList<int>{70, 80};
    // The fixed 150 already passes the width of 100, so the factor columns keep their own 30 and
    // 40.
    QTest::newRow("fixed wider than the list") << 100 << QList<int>{150, 30, 40}
        << QList<int>{0, 1, 1} << QList<int>{150, 30, 40};
  }
  void resizeCols() {
    QFETCH(int, freeWidth);
    QFETCH(QList<int>, iniWidths);
    QFETCH(QList<int>, factors);
    QFETCH(QList<int>, widths);
    // A separate host and view with no owner, so the shared list is untouched.
    QWidget host;
    host.resize(10, 100);
    VirtualListView view(engine());
    QVERIFY(view.Initialize(&host));
    // The frame on both sides plus a vertical scroll bar, so the host is made exactly freeWidth
    // wider than that.
    const int margin = 2 * view.hWnd()->frameWidth() +
                       view.hWnd()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    host.resize(freeWidth + margin, 100);
    // The list window is fitted to the resized host before columns are inserted.
    view.Resize();
    for (int k = 0; k < iniWidths.size(); ++k) {
      QVERIFY(view.InsertColumn(k, QString::number(k), iniWidths[k], factors[k]));
    }
    view.ResizeCols();
    for (int k = 0; k < widths.size(); ++k) QCOMPARE(view.ColumnWidth(k), widths[k]);
  }

  // Two lists beside a splitter bar: dragging the bar lays the panels out
  // again and each list window follows its host.
  void listsBesideASplitter() {
    QWidget window;
    window.setObjectName("frmListsDemo");
    window.resize(760, 320);
    // Names a widget, gives it its Tag property and its starting geometry, and returns it for
    // storing.
    auto place = [](QWidget* widget, const char* name, const char* tag, QRect geometry) {
      widget->setObjectName(name);
      widget->setProperty("Tag", tag);
      widget->setGeometry(geometry);
      return widget;
    };
    QWidget* content = place(new QWidget(&window), "fraContent", "0,0,1,1", {0, 0, 760, 320});
    QWidget* left = place(new QWidget(content), "PicList", "0,0,1/3,1", {4, 4, 250, 312});
    QWidget* bar = place(new QFrame(content), "picSplitV1", "1/3,1/2,0,0", {254, 140, 6, 40});
    QWidget* ghost = place(new QFrame(content), "picSplitVS1", "1/3,0,0,1", {254, 0, 6, 320});
    QWidget* right = place(new QWidget(content), "picFile", "1/3,0,2/3,1", {260, 4, 496, 312});
    static_cast<QFrame*>(bar)->setFrameShape(QFrame::Panel);
    static_cast<QFrame*>(ghost)->setFrameShape(QFrame::Box);
    ghost->setStyleSheet("background: #808080");
    // The resizer lays out the window's widgets; the splitter moves the widgets on each side of
    // the bar through it.
    Resizer resizer;
    resizer.Frm = &window;
    QVERIFY(resizer.Initialize(true, true, true, true));
    SplitterBar splitter;
    splitter.m_resizer = &resizer;
    splitter.m_do_x = true;
    splitter.m_limit_l = 1500;
    splitter.m_limit_r = 1500;
    QVERIFY(splitter.set_container(content) && splitter.set_anchor(bar) && splitter.set_splitter(ghost));
    QVERIFY(splitter.Add_left(left) && splitter.Add_Right(right));
    splitter.AttachMouse();

    // Declared before owners, so the owners are destroyed first and their connections go before
    // the views.
    std::vector<std::unique_ptr<VirtualListView>> views;
    std::vector<std::unique_ptr<FileListOwner>> owners;
    // The left list has two columns, Filename with factor 1 so ResizeCols widens it to fill the
    // list; the right list has four fixed columns.
    for (QWidget* host : {left, right}) {
      auto view = std::make_unique<VirtualListView>(engine());
      view->m_list_nbr = ScanList;
      QVERIFY(view->Initialize(host));
      owners.push_back(std::make_unique<FileListOwner>(engine(), *view));
      view->SetImageList(CheckBoxImages());
      view->SetHeaderImageList(SortHeaderImages());
      view->SetExtendedStyle(kStyleSubItemImages | kStyleFullRowSelect);
      view->InsertColumn(0, "", 20, 0);
      view->InsertColumn(1, "Filename", 120, host == left ? 1 : 0);
      if (host == right) {
        view->InsertColumn(2, "Path", 250, 0);
        view->InsertColumn(3, "Size", 75, 0);
      }
      view->SetHeadersIcon(kHeaderUnsorted);
      view->SetHeaderIcon(0, -1);
      view->SetCount(engine().GetCount(ScanList, -1));
      views.push_back(std::move(view));
    }
    // An arrow on the right list's Filename header and an active first row, for the captured
    // pictures.
    views[1]->SetHeaderIcon(1, kHeaderAscending);
    views[1]->SetActiveItem(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    views[0]->ResizeCols();
    CaptureWindow(&window, "lists_beside_a_splitter");

    // The middle of the bar in window coordinates, where the drag begins.
    const QPoint grip = bar->mapTo(&window, bar->rect().center());
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(window.windowHandle(), grip + QPoint(60, 0));
    CaptureWindow(&window, "lists_splitter_dragging");
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, grip + QPoint(60, 0));
    // The drag of 60 pixels right widens the left panel from 250 to 310 and moves the right one
    // from x 260 to 320, narrowing it from 496 to 436.
    QCOMPARE(left->width(), 310);
    QCOMPARE(right->geometry(), QRect(320, 4, 436, 312));
    // Each list window has followed its host's new size.
    QCOMPARE(views[0]->hWnd()->size(), left->size());
    QCOMPARE(views[1]->hWnd()->size(), right->size());
    // Fits the left list's factor column to its wider panel before the last picture.
    views[0]->ResizeCols();
    CaptureWindow(&window, "lists_splitter_dragged");
  }

  // A window may go before the view it hosts: the list window goes with it.
  void viewOutlivesItsHost() {
    auto host = std::make_unique<QWidget>();
    VirtualListView view(engine());
    QVERIFY(view.Initialize(host.get()));
    // A view takes only one list window; a second Initialize fails.
    QVERIFY(!view.Initialize(host.get()));
    host.reset();
    // The list window was a child of the host and went with it; the view sees no window after
    // that.
    QVERIFY(view.hWnd() == nullptr);
    // Calls on a view with no window still return, and the active item reads -1.
    view.SetCount(3);
    view.Refresh();
    QCOMPARE(view.GetItem(), -1);
  }

  // The host's resize fits the list window to it, 0 x 0 included.
  void hostResizeFitsTheList() {
    host_->resize(300, 120);
    // The list fills the host's contents rectangle and follows each resize, down to 0 by 0.
    QCOMPARE(list()->geometry(), host_->contentsRect());
    host_->resize(0, 0);
    QCOMPARE(list()->size(), QSize(0, 0));
    // Restores the host's geometry from initTestCase.
    host_->setGeometry(10, 10, 620, 200);
    QCOMPARE(list()->size(), QSize(620, 200));
  }
};

// Runs the test object; the .moc include below is needed because a Q_OBJECT class is declared in
// this .cpp file.
TENVIK_PROGRAM_TEST_MAIN(VirtualListTest)
#include "virtual_list_test.moc"
