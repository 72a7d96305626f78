// frmUndo as a user meets it: a real replace run with undo on changes
// three fixture files, then the undo window, opened as the main window's
// "Undo last changes" opens it, restores all, one or none of them. Every
// restored file is compared byte for byte with its original.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>
#include <unistd.h>

#include <optional>

#include "review/restore_outcome.h"
#include "review/undo_window.h"
#include "services/errors/data_folder.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/owner_gate.h"
#include "services/windows/system_colours.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/refused_writes.h"
#include "support/view_points.h"
#include "support/review_test_owner.h"
#include "support/small_file_system.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::Cell;
using tenvik::testing::CheckBox;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::RefusedWrites;
using tenvik::testing::ReviewTestOwner;
using tenvik::testing::SmallFileSystem;
using tenvik::testing::TestProgram;

namespace {

const ColumnFlags kNoColumns{};
const QStringList kFiles{"a.txt", "sub/b.txt", "c.dat"};

// Three files changed by a replace run with undo on: CR LF lines, LF
// lines, and bytes that are not text.
struct ReplaceRun {
  TestProgram program;
  FixtureFolder folder;
  ReviewTestOwner owner{program.engine()};
  QMap<QString, QByteArray> originals{
      {"a.txt", "alpha one\r\nalpha two\r\n"},
      {"sub/b.txt", "beta alpha\n"},
      {"c.dat", QByteArray("alpha\0\xff\x01 end", 13)},
  };

  ReplaceRun() {
    Engine& engine = program.engine();
    engine.SetUndoFile(UndoListPath());
    for (const QString& name : kFiles) folder.Write(name, originals[name]);
    engine.Clear(ScanList);
    engine.FindFiles(ScanList, "1" + folder.pathBytes() + "/*.*", kNoColumns);
    engine.SetState(ScanList, -1, 1);
    engine.Clear(StringPairList);
    engine.AddStringPair("alpha", "omega");
    engine.SetState(StringPairList, -1, 1);
    ReplaceOptions options;
    options.undo = true;
    engine.ReplaceString(options);
  }

  bool Restored(const QString& name) const { return folder.Read(name) == originals[name]; }
  bool Replaced(const QString& name) const {
    QByteArray changed = originals[name];
    return folder.Read(name) == changed.replace("alpha", "omega");
  }
};

QString Text(QWidget* window, const char* name) { return window->findChild<QLabel*>(name)->text(); }
bool Enabled(QWidget* window, const char* name) {
  return window->findChild<QPushButton*>(name)->isEnabled();
}
void Press(QWidget* window, const char* name) {
  QTest::mouseClick(window->findChild<QPushButton*>(name), Qt::LeftButton);
}

// The row whose original is `path`; -1 for none.
int RowOf(VirtualListView* view, const QByteArray& path) {
  for (int row = 0; row < view->RowCount(); ++row) {
    if (view->AskText(row, kUndoOriginal) == QFile::decodeName(path)) return row;
  }
  return -1;
}

struct Shown {
  QString title, message;
};

// Presses Restore and answers the message box; what it showed. With
// `picture`, the box is pictured under that name.
Shown Restore(QWidget* window, const char* picture = nullptr) {
  Shown shown;
  ModalAnswerer answers;
  answers.Do("frmMsgBox", [&](QWidget* box) {
    shown.title = box->windowTitle();
    shown.message = box->findChild<QLabel*>("LabMessage")->text();
    if (picture != nullptr) CaptureWindow(box, picture);
  });
  answers.Press("frmMsgBox", "ComOK");
  Press(window, "ComOk");
  if (!answers.Done()) shown.title = answers.Failure();
  return shown;
}

// Closes the window as its close box does and waits until it is gone.
void Close(QPointer<UndoWindow>& window) {
  if (window == nullptr) return;
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(window.isNull());
}

}  // namespace

class UndoWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theWindowListsTheLastRunAllTicked() {
    ReplaceRun run;
    for (const QString& name : kFiles) QVERIFY2(run.Replaced(name), qPrintable(name));
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->objectName(), QStringLiteral("frmUndo"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Undo last string(s) or block(s) replacement(s)"));
    QVERIFY(!OwnerGate::IsEnabled(&run.owner.window));
    VirtualListView* view = window->VL_Undo();
    QCOMPARE(view->RowCount(), 3);
    QCOMPARE(Text(window, "LabFCount"), QStringLiteral("3 object(s)"));
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("3 selected"));
    QVERIFY(!Enabled(window, "ComSelectAll"));
    for (const char* name : {"ComDeselectAll", "ComInvert", "ComOk", "comDone"}) {
      QVERIFY2(Enabled(window, name), name);
    }
    QCOMPARE(window->focusWidget(), window->findChild<QWidget*>("comDone"));
    for (const QString& name : kFiles) {
      const int row = RowOf(view, run.folder.File(name));
      QVERIFY2(row >= 0, qPrintable(name));
      QVERIFY(view->AskText(row, kUndoSafeCopy).startsWith(QFileInfo(QFile::decodeName(UndoListPath())).path()));
      QVERIFY(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d-\\d\\d:\\d\\d:\\d\\d$")
                  .match(view->AskText(row, kUndoTime))
                  .hasMatch());
      QCOMPARE(view->AskImage(row, kUndoState), int(kImageChecked));
      QCOMPARE(view->AskImage(row, kUndoOriginal), -1);
    }
    QCOMPARE(view->GetColumnName(1), QStringLiteral("File to restore"));
    QCOMPARE(view->GetColumnName(2), QStringLiteral("Safe-stored copy"));
    QCOMPARE(view->GetColumnName(3), QStringLiteral("Time"));
    // The two path columns share the free width equally.
    QCOMPARE(view->ColumnWidth(1), view->ColumnWidth(2));
    CaptureWindow(window, "frmUndo");
    Close(window);
  }

  // A path wider than its column keeps its file name in view (cut in the
  // middle), and the pointer over it shows it whole.
  void longPathsKeepTheirFileNames() {
    ReplaceRun run;
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    VirtualListView* view = window->VL_Undo();
    const int row = RowOf(view, run.folder.File("sub/b.txt"));
    QVERIFY(row >= 0);
    const QString path = view->AskText(row, kUndoOriginal);
    const QString shown = view->ShownText(row, kUndoOriginal);
    QVERIFY2(shown != path, qPrintable(shown));  // the fixture's path is wider than the column
    QVERIFY2(shown.endsWith(QStringLiteral("/b.txt")), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("/")), qPrintable(shown));
    const QRect cell = view->hWnd()->visualRect(view->model()->index(row, kUndoOriginal));
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->hWnd()->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(view->hWnd()->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), path.left(80));
    Close(window);
  }

  void restoreAllBringsEveryFileBack() {
    ReplaceRun run;
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    const Shown shown = Restore(window);
    QCOMPARE(shown.title, QStringLiteral("Undo results"));
    QCOMPARE(shown.message, QStringLiteral("3 files(s) have been restored"));
    for (const QString& name : kFiles) QVERIFY2(run.Restored(name), qPrintable(name));
    QCOMPARE(window->VL_Undo()->RowCount(), 0);
    QCOMPARE(Text(window, "LabFCount"), QStringLiteral("0 object(s)"));
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("0 selected"));
    for (const char* name : {"ComOk", "ComInvert", "ComDeselectAll", "ComSelectAll"}) {
      QVERIFY2(!Enabled(window, name), name);
    }
    QVERIFY(OwnerGate::IsEnabled(window));
    Close(window);
  }

  // Deselect All, then a click on one row's check box: only that file comes
  // back; the others stay changed, listed and unticked.
  void restoreOneLeavesTheOthers() {
    ReplaceRun run;
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    VirtualListView* view = window->VL_Undo();
    Press(window, "ComDeselectAll");
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("0 selected"));
    QVERIFY(!Enabled(window, "ComOk"));
    const int row = RowOf(view, run.folder.File("sub/b.txt"));
    QTest::mouseClick(view->hWnd()->viewport(), Qt::LeftButton, {}, CheckBox(view, row));
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("1 selected"));
    QCOMPARE(view->AskImage(row, kUndoState), int(kImageChecked));
    const Shown shown = Restore(window);
    QCOMPARE(shown.title, QStringLiteral("Undo results"));
    QCOMPARE(shown.message, QStringLiteral("1 file has been restored"));
    QVERIFY(run.Restored("sub/b.txt"));
    QVERIFY(run.Replaced("a.txt"));
    QVERIFY(run.Replaced("c.dat"));
    QCOMPARE(view->RowCount(), 2);
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("0 selected"));
    QCOMPARE(RowOf(view, run.folder.File("sub/b.txt")), -1);
    Close(window);
  }

  // Cancel restores nothing and gives the main window back; the next
  // opening reads the same entries again.
  void cancelClosesTheWindow() {
    ReplaceRun run;
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    // Enter presses nothing: no button is the default one.
    QTest::keyClick(window->findChild<QPushButton*>("comDone"), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window.isNull());
    Press(window, "comDone");
    QTRY_VERIFY(window.isNull());
    QVERIFY(OwnerGate::IsEnabled(&run.owner.window));
    for (const QString& name : kFiles) QVERIFY(run.Replaced(name));
    window = OpenUndoWindow(run.program.app(), &run.owner);
    QCOMPARE(window->VL_Undo()->RowCount(), 3);
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("3 selected"));
    QTest::keyClick(window->VL_Undo()->hWnd(), Qt::Key_Escape);
    QTRY_VERIFY(window.isNull());
    QVERIFY(OwnerGate::IsEnabled(&run.owner.window));
  }

  // Space toggles the current row, and does nothing while no row is
  // current; Ctrl+S, Ctrl+D and Ctrl+I work on every entry.
  void keysInTheList() {
    ReplaceRun run;
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    VirtualListView* view = window->VL_Undo();
    VirtualListWidget* list = view->hWnd();
    list->setFocus();
    list->selectionModel()->clearCurrentIndex();
    QCOMPARE(view->GetItem(), -1);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("3 selected"));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Cell(view, 1, kUndoTime));
    QCOMPARE(window->findChild<QLabel*>("TEXT")->text(), view->AskText(1, kUndoOriginal));
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("2 selected"));
    QCOMPARE(view->AskImage(1, kUndoState), int(kImageUnchecked));
    QCOMPARE(view->AskImage(0, kUndoState), int(kImageChecked));
    QVERIFY(Enabled(window, "ComSelectAll"));

    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers held;
      const char* selected;
    };
    const Key keys[] = {
        {Qt::Key_S, Qt::ControlModifier, "3 selected"}, {Qt::Key_D, Qt::ControlModifier, "0 selected"},
        {Qt::Key_I, Qt::ControlModifier, "3 selected"}, {Qt::Key_A, Qt::ControlModifier, "3 selected"},
        {Qt::Key_D, Qt::NoModifier, "3 selected"},
    };
    for (const Key& key : keys) {
      QTest::keyClick(list, key.key, key.held);
      QCOMPARE(Text(window, "LabCount"), QString::fromLatin1(key.selected));
    }
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(window->findChild<QLabel*>("TEXT")->text(), view->AskText(0, kUndoOriginal));
    Close(window);
  }

  void headerClicksSortTheEntries() {
    ReplaceRun run;
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    VirtualListView* view = window->VL_Undo();
    QHeaderView* header = view->hWnd()->header();
    auto click = [&](int column) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                               header->height() / 2));
    };
    auto originals = [&] {
      QStringList names;
      for (int row = 0; row < view->RowCount(); ++row) {
        names << QFileInfo(view->AskText(row, kUndoOriginal)).fileName();
      }
      return names;
    };
    auto icons = [&] {
      QList<int> list;
      for (int column = 0; column < view->GetColumnCount(); ++column) list << view->HeaderIcon(column);
      return list;
    };
    QCOMPARE(icons(), (QList<int>{-1, 0, 0, 0}));
    click(kUndoOriginal);
    QCOMPARE(originals(), (QStringList{"a.txt", "c.dat", "b.txt"}));
    QCOMPARE(icons(), (QList<int>{-1, 2, 0, 0}));
    click(kUndoOriginal);
    QCOMPARE(originals(), (QStringList{"b.txt", "c.dat", "a.txt"}));
    QCOMPARE(icons(), (QList<int>{-1, 1, 0, 0}));
    click(kUndoState);
    QCOMPARE(icons(), (QList<int>{-1, 0, 0, 0}));
    Close(window);
  }

  void anEmptyUndoListShowsNoRows() {
    TestProgram program;
    ReviewTestOwner owner(program.engine());
    program.engine().SetUndoFile(UndoListPath());
    QFile::remove(QFile::decodeName(UndoListPath()));
    QPointer<UndoWindow> window = OpenUndoWindow(program.app(), &owner);
    QCOMPARE(window->VL_Undo()->RowCount(), 0);
    QCOMPARE(Text(window, "LabFCount"), QStringLiteral("0 object(s)"));
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("0 selected"));
    for (const char* name : {"ComSelectAll", "ComDeselectAll", "ComInvert", "ComOk"}) {
      QVERIFY2(!Enabled(window, name), name);
    }
    QVERIFY(Enabled(window, "comDone"));
    Close(window);
  }

  void aRestoreThatCannotBeDoneIsNotSuccess_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("title");
    // "{a.txt}" stands for that file's path, "{list}" for the undo list's
    // and "{folder}" for the undo folder's.
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rows_left");
    QTest::addColumn<QStringList>("restored");
    // Restore acts on what the list holds now: nothing.
    QTest::newRow("the undo list file is gone")
        << "list gone" << "Undo list gone"
        << "The undo list is no longer where this window read it:\n\n{list}\nNo such file or directory\n\n"
           "Nothing was restored; the window now shows what the list holds.\nPut it back to restore "
           "from it; without it the safe copies in the undo\nfolder can only be copied back by hand."
        << 0 << QStringList{};
    QTest::newRow("a safe copy deleted by hand")
        << "copy gone" << "Undo error"
        << "2 files(s) have been restored\n1 file(s) could not be restored (see error log)" << 1
        << QStringList{"sub/b.txt", "c.dat"};
    QTest::newRow("a list edited to point outside the undo folder")
        << "copy outside" << "Undo error"
        << "2 files(s) have been restored\n1 file(s) could not be restored (see error log)" << 1
        << QStringList{"sub/b.txt", "c.dat"};
    // Every file comes back; only the list cannot say so.
    QTest::newRow("the undo list file replaced by a folder")
        << "list folder" << "Undo error"
        << "3 files(s) have been restored\n\nThe undo list could not be updated:\n\n{list}\n"
           "It is a folder, not a file.\n\nMove or delete it: the next replacement makes a new undo list."
        << 0 << kFiles;
    QTest::newRow("the undo list file replaced by a folder, and a file changed since")
        << "list folder, a.txt changed" << "Undo error"
        << "2 files(s) have been restored\n1 file(s) were not restored:\n{a.txt}\n\n"
           "The undo list could not be updated:\n\n{list}\nIt is a folder, not a file.\n\n"
           "Move or delete it: the next replacement makes a new undo list."
        << 1 << QStringList{"sub/b.txt", "c.dat"};
    // Each file comes back, but the list cannot drop it: it stays listed
    // with its copy, and the next Restore drops it.
    QTest::newRow("a folder where the restored files are noted")
        << "restored folder" << "Undo error"
        << "3 files(s) have been restored\n\nThe undo list could not be updated:\n\n{list}.restored\n"
           "It is a folder, not a file.\n\nThe 3 file(s) restored are still listed, with their "
           "safe copies:\na later Restore finds them restored and drops them.\n"
           "Move or delete it, then Restore once more."
        << 3 << kFiles;
    // As where the user may not write the undo folder: the engine can
    // neither note a file restored nor rewrite the list (root meets a
    // folder at each of their names), and the write check names the folder.
    QTest::newRow("an undo folder that cannot be written")
        << "folder refused" << "Undo error"
        << "3 files(s) have been restored\n\nThe undo list could not be updated:\n\n{folder}\n"
           "Permission denied\n\nThe 3 file(s) restored are still listed, with their safe "
           "copies:\na later Restore finds them restored and drops them.\n"
           "Make the folder writable again, then Restore once more."
        << 3 << kFiles;
    QTest::newRow("the file's folder removed")
        << "folder gone" << "Undo error"
        << "2 files(s) have been restored\n1 file(s) could not be restored (see error log)" << 1
        << QStringList{"a.txt", "c.dat"};
  }

  // The window tells a failure from "nothing left", and counts the files
  // that came back as the files on disk show them, also where the undo
  // list could not be updated; what failed stays listed and ticked, so a
  // second Restore tries it again.
  void aRestoreThatCannotBeDoneIsNotSuccess() {
    QFETCH(QString, fault);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(int, rows_left);
    QFETCH(QStringList, restored);
    ReplaceRun run;
    Engine& engine = run.program.engine();
    const QString list_file = QFile::decodeName(UndoListPath());
    const QString undo_folder = QFileInfo(list_file).path();
    if (fault == "copy outside") {
      // The entry of a.txt names a copy of its safe copy outside the folder.
      engine.GetUndoList();
      const int row = [&] {
        for (int k = 0; k < 3; ++k) {
          if (engine.GetOrigFile(k) == run.folder.File("a.txt")) return k;
        }
        return -1;
      }();
      const QByteArray safe_copy = engine.GetSafeFile(row);
      const QByteArray outside = run.folder.File("outside_1");
      QVERIFY(QFile::copy(QFile::decodeName(safe_copy), QFile::decodeName(outside)));
      QFile file(list_file);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QByteArray lines = file.readAll();
      file.close();
      lines.replace(safe_copy, outside);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(lines);
      file.close();
    }
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    VirtualListView* view = window->VL_Undo();
    QCOMPARE(view->RowCount(), 3);
    std::optional<RefusedWrites> refused;
    const QStringList obstacles = [&]() -> QStringList {
      if (fault.startsWith("list folder")) return {list_file};
      if (fault == "restored folder") return {list_file + ".restored"};
      if (fault == "folder refused") return {list_file, list_file + ".restored"};
      return {};
    }();
    QByteArray list_lines;
    if (QFile file(list_file); file.open(QIODevice::ReadOnly)) list_lines = file.readAll();
    for (const QString& obstacle : obstacles) {
      QFile::remove(obstacle);
      QVERIFY(QDir().mkdir(obstacle));
    }
    if (fault == "folder refused") refused.emplace().Refuse(QFile::encodeName(undo_folder));
    if (fault == "list gone") QVERIFY(QFile::remove(list_file));
    if (fault == "copy gone") {
      const int row = RowOf(view, run.folder.File("a.txt"));
      QVERIFY(QFile::remove(QFile::decodeName(engine.GetSafeFile(row))));
    }
    if (fault == "folder gone") QVERIFY(QDir(run.folder.path() + "/sub").removeRecursively());
    if (fault.endsWith("a.txt changed")) run.folder.Write("a.txt", "edited since\n");

    const QByteArray picture = "msgbox_undo_" + QByteArray(QTest::currentDataTag()).replace(' ', '_');
    const Shown shown = Restore(window, picture.constData());
    QCOMPARE(shown.title, title);
    for (const QString& name : kFiles) {
      message.replace("{" + name + "}", QFile::decodeName(run.folder.File(name)));
    }
    message.replace("{list}", list_file).replace("{folder}", undo_folder);
    QCOMPARE(shown.message, message);
    QCOMPARE(view->RowCount(), rows_left);
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("%1 selected").arg(rows_left));
    for (const QString& name : kFiles) {
      if (fault == "folder gone" && name == "sub/b.txt") continue;
      if (fault.endsWith("a.txt changed") && name == "a.txt") continue;
      if (restored.contains(name)) {
        QVERIFY2(run.Restored(name), qPrintable(name));
      } else {
        QVERIFY2(run.Replaced(name), qPrintable(name));
      }
    }
    // Once the folder is mended (the list as the run left it), the next
    // Restore drops the files restored.
    if (fault == "restored folder" || fault == "folder refused") {
      refused.reset();
      for (const QString& obstacle : obstacles) QVERIFY(QDir(obstacle).removeRecursively());
      if (QFile file(list_file); fault == "folder refused") {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(list_lines);
      }
      const Shown again = Restore(window);
      QCOMPARE(again.message, QStringLiteral("3 files(s) have been restored"));
      QCOMPARE(view->RowCount(), 0);
      for (const QString& name : kFiles) QVERIFY2(run.Restored(name), qPrintable(name));
    }
    Close(window);
    for (const QString& obstacle : obstacles) QDir(obstacle).removeRecursively();
  }

  // An undo list file with a line that does not hold its three fields: the
  // rows show every entry the engine holds, which is what Restore acts on.
  void aMalformedUndoListShowsWhatTheEngineHolds() {
    ReplaceRun run;
    QFile file(QFile::decodeName(UndoListPath()));
    QVERIFY(file.open(QIODevice::Append));
    file.write("not an entry\r\n");
    file.close();
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    const int held = run.program.engine().GetCount(UndoList, -1);
    QVERIFY(held > 0);
    QCOMPARE(window->VL_Undo()->RowCount(), held);
    QCOMPARE(Text(window, "LabFCount"), QStringLiteral("%1 object(s)").arg(held));
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("%1 selected").arg(held));
    Close(window);
  }

  // A file made read-only since the run is not overwritten (the writer
  // checks first); root writes any file, so this runs for other users only.
  void aReadOnlyFileIsNotRestored() {
    if (geteuid() == 0) QSKIP("root may write a read-only file");
    ReplaceRun run;
    const QString path = run.folder.path() + "/a.txt";
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    const Shown shown = Restore(window);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(shown.title, QStringLiteral("Undo error"));
    QVERIFY(run.Replaced("a.txt"));
    QCOMPARE(window->VL_Undo()->RowCount(), 1);
    Close(window);
  }

  // The undo folder moved away (the way out of one that cannot be
  // written): the window shows what the list holds now, when it opens,
  // when the user comes back to it, and as Restore is pressed, which then
  // restores nothing and says where the safe copies went. Moved back, they
  // are listed and restored again.
  void anUndoFolderMovedAwayIsShownGone_data() {
    QTest::addColumn<QString>("when");
    // The window read the list before (an Undo the folder refused).
    QTest::newRow("between two openings of the window") << "reopened";
    QTest::newRow("while it is open, then back to it") << "back";
    // Pressed before the window is active again (coming back reads the list).
    QTest::newRow("while it is open, then Restore") << "restore";
  }

  void anUndoFolderMovedAwayIsShownGone() {
    QFETCH(QString, when);
    ReplaceRun run;
    const QString undo = QFileInfo(QFile::decodeName(UndoListPath())).path();
    const QString moved = undo + ".moved";
    // Whatever fails, the next test finds the undo folder where it was.
    const auto put_back = qScopeGuard([&] {
      if (!QFileInfo::exists(undo)) QDir().rename(moved, undo);
    });
    QWidget elsewhere;  // where the user moves the folder
    elsewhere.show();
    // Activated again and again: a message just closed hands the keyboard
    // back to the window for a moment.
    const auto activate = [](QWidget* window) {
      QTRY_VERIFY((window->activateWindow(), QApplication::activeWindow() == window));
    };
    const auto come_back = [&](QWidget* window) {
      activate(&elsewhere);
      activate(window);
    };
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    VirtualListView* view = window->VL_Undo();
    QCOMPARE(view->RowCount(), 3);
    if (when == "reopened") {
      Close(window);
      QVERIFY(QDir().rename(undo, moved));
      window = OpenUndoWindow(run.program.app(), &run.owner);
      view = window->VL_Undo();
    } else {
      activate(&elsewhere);
      QVERIFY(QDir().rename(undo, moved));
    }
    if (when == "back") come_back(window);
    if (when == "restore") {
      const Shown shown = Restore(window, "msgbox_undo_folder_gone");
      QCOMPARE(shown.title, QStringLiteral("Undo folder gone"));
      QCOMPARE(shown.message,
               "The undo folder is no longer where this window read it:\n\n" + undo +
                   "\nNo such file or directory\n\nNothing was restored; the window now shows what the "
                   "list holds.\nThe safe copies of the last replacement went with it: move the folder\n"
                   "back there, and Undo last changes restores from them again.");
    }
    QCOMPARE(view->RowCount(), 0);
    QCOMPARE(Text(window, "LabFCount"), QStringLiteral("0 object(s)"));
    QCOMPARE(Text(window, "LabCount"), QStringLiteral("0 selected"));
    QVERIFY(!Enabled(window, "ComOk"));
    for (const QString& name : kFiles) QVERIFY2(run.Replaced(name), qPrintable(name));
    // The way out, followed.
    QVERIFY(QDir().rename(moved, undo));
    come_back(window);
    QCOMPARE(view->RowCount(), 3);
    QCOMPARE(Restore(window).message, QStringLiteral("3 files(s) have been restored"));
    for (const QString& name : kFiles) QVERIFY2(run.Restored(name), qPrintable(name));
    Close(window);
  }

  // The undo folder on a file system with no room left (a small tmpfs,
  // filled after the replace): Undo puts the files back, cannot rewrite
  // its list, and says why and what to do; done, Restore finishes.
  void aFullFileSystemIsNamedWithItsWayOut() {
    const QString undo_folder = QFileInfo(QFile::decodeName(UndoListPath())).path();
    SmallFileSystem room(undo_folder, 256);
    if (!room.mounted()) QSKIP(qPrintable(room.why_not()));
    ReplaceRun run;
    room.Fill();
    QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
    const Shown shown = Restore(window, "msgbox_undo_full_file_system");
    QCOMPARE(shown.title, QStringLiteral("Undo error"));
    QCOMPARE(shown.message,
             "3 files(s) have been restored\n\nThe undo list could not be updated:\n\n" + undo_folder +
                 "\nNo space left on device\n\nThe 3 file(s) restored are still listed, with their safe "
                 "copies:\na later Restore finds them restored and drops them.\nMake room on the file "
                 "system that holds " + undo_folder + ",\nthen Restore once more.");
    for (const QString& name : kFiles) QVERIFY2(run.Restored(name), qPrintable(name));
    room.Empty();
    const Shown again = Restore(window);
    QCOMPARE(again.message, QStringLiteral("3 files(s) have been restored"));
    QCOMPARE(window->VL_Undo()->RowCount(), 0);
    for (const QString& name : kFiles) QVERIFY2(run.Restored(name), qPrintable(name));
    Close(window);
  }

  // The judgement alone: the answers that say "nothing left" and those
  // that say "failed".
  void restoreOutcomes_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("list_file");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("restored");
    QTest::newRow("all restored") << 3 << 0 << 0 << true << false << 3;
    QTest::newRow("some left") << 3 << 1 << 1 << true << false << 2;
    QTest::newRow("the engine failed") << 3 << -1 << 3 << true << true << 0;
    QTest::newRow("the list file gone: 0 but entries held") << 3 << 0 << 3 << false << true << 0;
    QTest::newRow("the list file gone after the restore") << 3 << 0 << 0 << false << true << 0;
  }

  void restoreOutcomes() {
    QFETCH(int, before);
    QFETCH(int, left);
    QFETCH(int, after);
    QFETCH(bool, list_file);
    QFETCH(bool, failed);
    QFETCH(int, restored);
    FixtureFolder folder;
    if (list_file) folder.Write("undo_list.txt", "");
    const RestoreOutcome outcome = JudgeRestore(before, left, after, folder.File("undo_list.txt"));
    QCOMPARE(outcome.failed, failed);
    QCOMPARE(outcome.restored, restored);
    auto restoring = [](int files) {
      RestoreOutcome outcome;
      outcome.restored = files;
      return outcome;
    };
    QCOMPARE(RestoredText(restoring(1)), QStringLiteral("1 file has been restored"));
    QCOMPARE(RestoredText(restoring(0)), QStringLiteral("0 files(s) have been restored"));
  }
};

TENVIK_PROGRAM_TEST_MAIN(UndoWindowTest)
#include "undo_window_test.moc"
