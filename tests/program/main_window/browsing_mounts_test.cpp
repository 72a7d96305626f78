// The main window's ways to a folder on each kind of file system a user
// browses (see support/mounted_place.h): Export writes a list there by its
// full name typed, or by a folder's name typed and then a name in it; the
// folder tree opens the mount; Search in lists its files. On a FUSE mount
// whose daemon is stopped, the window waits no longer than the deadline
// (1 s) plus a margin, says which mount did not answer, and writes nothing.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "main_window/folder_tree.h"
#include "services/files/answer_probe.h"
#include "services/views/virtual_list_view.h"
#include "support/answering.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/mounted_place.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

const QString kDialog = QStringLiteral("dlgFile");
const QString kBox = QStringLiteral("frmMsgBox");
// A status query of the stopped mount on the window's thread shows as a
// pause this long.
constexpr std::chrono::milliseconds kStoppedFor(60000);
// The window waits at most the deadline (1 s) for a file system that may
// not answer. The rest is margin: a sanitizer's build on a loaded machine
// was seen to pause 20 s on a mount that answers; a query of the stopped
// mount pauses until it goes on.
constexpr qint64 kAnswersWithinMs = 30000;

QString Told(QWidget* box) { return box->findChild<QLabel*>(QStringLiteral("LabMessage"))->text(); }

// Typed as a user types: key by key into the name box of the dialog in
// front, which has the keyboard. Qt's dialog selects what is typed in its
// list and lets go of it as the typing goes on only while the box has the
// keyboard, which the names the completer offers take from it offscreen:
// they are put away before each key.
void TypeAndReturn(QWidget* dialog, const QString& keys) {
  dialog->activateWindow();
  QVERIFY(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
  auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  name_box->setFocus();
  name_box->clear();
  for (const QChar key : keys) {
    if (QWidget* offered = QApplication::activePopupWidget()) offered->hide();
    QTest::keyClicks(name_box, QString(key));
  }
  QTimer::singleShot(0, dialog, [name_box] {
    // The names the completer offers are put away first, as a user who
    // has typed the whole name does: Return would take the one offered.
    if (QWidget* offered = QApplication::activePopupWidget()) offered->hide();
    QTest::keyClick(name_box, Qt::Key_Return);
  });
}

QString NoAnswer(const QString& path, const QString& mount, const QString& then) {
  return path + "\n\n" + mount + " did not answer within 1 s, " + then;
}

void Rows() {
  QTest::addColumn<PlaceKind>("kind");
  for (PlaceKind kind : AllPlaceKinds()) QTest::newRow(qPrintable(NameOf(kind))) << kind;
}

}  // namespace

Q_DECLARE_METATYPE(tenvik::testing::PlaceKind)

class BrowsingMountsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void exportWritesThere_data() {
    QTest::addColumn<PlaceKind>("kind");
    QTest::addColumn<bool>("through_its_folder");
    for (PlaceKind kind : AllPlaceKinds()) {
      QTest::newRow(qPrintable(NameOf(kind) + ": its full name typed")) << kind << false;
      QTest::newRow(qPrintable(NameOf(kind) + ": a folder's name typed, then a name")) << kind << true;
    }
  }

  void exportWritesThere() {
    QFETCH(PlaceKind, kind);
    QFETCH(bool, through_its_folder);
    MountedPlace place(kind);
    if (!place.ready()) QSKIP(qPrintable(place.why_not()));
    MainWindowFixture w;
    w->ui.txtStringFind->setText("alpha");
    w->ui.txtStringReplace->setText("omega");
    w->comStringAdd_Click();
    w.app().engine().SetState(StringPairList, 0, 1);
    w->VL_String->SetAll();
    const QString written = place.point() + (through_its_folder ? "/sub/out.rsl" : "/out.rsl");
    QString told;
    ModalAnswerer answers(20000);
    answers.Do(kDialog, [&](QWidget* dialog) {
      TypeAndReturn(dialog, place.point() + (through_its_folder ? "/sub" : "/out.rsl"));
    });
    if (!place.stops()) {
      if (through_its_folder) answers.Do(kDialog, [&](QWidget* dialog) { TypeAndReturn(dialog, "out"); });
    } else {
      answers.Do(kBox, [&](QWidget* box) { told = Told(box); });
      answers.Press(kBox, "ComOK");
      if (through_its_folder) answers.Press(kDialog, "CancelButton");
    }
    const Answering answering;
    place.Begin(kStoppedFor);
    w->MenuItem("M_File_Export_String")->trigger();
    const qint64 longest_pause_ms = answering.LongestPauseMs();
    place.Resume();
    qInfo("the window's longest pause: %lld ms", longest_pause_ms);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(longest_pause_ms < kAnswersWithinMs,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(longest_pause_ms)));
    QVERIFY(!QFile::exists(place.point() + "/sub.rsl"));
    if (!place.stops()) {
      QFile file(written);
      QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
      QCOMPARE(file.readAll(), QByteArray("alpha\tomega\r\n"));
      return;
    }
    QVERIFY(!QFile::exists(written));
    const QString silence = place.point() + " did not answer within 1 s, ";
    QCOMPARE(told, through_its_folder
                       ? place.point() + "/sub\n" + silence +
                             "so the dialog cannot tell whether this is a folder or a file.\n"
                             "Type the full name of the file you want there, with its extension: it is taken as typed."
                       : NoAnswer(place.point() + "/out.rsl", place.point(),
                                  "so nothing was done with this path.\nTry again once it answers."));
  }

  void theFolderTreeOpensIt_data() { Rows(); }

  void theFolderTreeOpensIt() {
    QFETCH(PlaceKind, kind);
    MountedPlace place(kind);
    if (!place.ready()) QSKIP(qPrintable(place.why_not()));
    MainWindowFixture w;
    FolderTree* tree = w->ui.treFolder;
    QVERIFY(tree->SetCurrentFolder(place.dir()));
    tree->expand(tree->currentIndex());
    QModelIndex mount;
    for (int row = 0; row < tree->model()->rowCount(tree->currentIndex()); ++row) {
      const QModelIndex child = tree->model()->index(row, 0, tree->currentIndex());
      if (child.data().toString() == "mnt") mount = child;
    }
    QVERIFY(mount.isValid());
    QString told;
    ModalAnswerer answers(20000);
    if (place.stops()) {
      answers.Do(kBox, [&](QWidget* box) {
        told = Told(box);
        CaptureWindow(box, "msgbox_tree_folder_did_not_answer");
      });
      answers.Press(kBox, "ComOK");
    }
    const Answering answering;
    place.Begin(kStoppedFor);
    tree->expand(mount);
    QVERIFY(QTest::qWaitFor([&] { return answers.Done(); }, 20000));
    const auto sub_shown_in = [&] {
      for (int row = 0; row < tree->model()->rowCount(mount); ++row) {
        if (tree->model()->index(row, 0, mount).data() == "sub") return true;
      }
      return false;
    };
    const bool sub_shown = sub_shown_in();
    const bool open = tree->isExpanded(mount);
    const qint64 longest_pause_ms = answering.LongestPauseMs();
    place.Resume();
    qInfo("the window's longest pause: %lld ms", longest_pause_ms);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(longest_pause_ms < kAnswersWithinMs,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(longest_pause_ms)));
    if (!place.stops()) {
      QVERIFY(sub_shown);
      QVERIFY(open);
      return;
    }
    QVERIFY(!open);
    QCOMPARE(told, NoAnswer(place.point(), place.point(),
                            "so the folders in it are not shown.\nOpen it again once it answers."));
    // Opened again once it answers (its late answer, due since it stopped,
    // comes in first), it shows its folders.
    QVERIFY(QTest::qWaitFor([&] { return !SilenceOf(QStringList{place.point()}); }, 20000));
    tree->expand(mount);
    QVERIFY(QTest::qWaitFor(sub_shown_in, 5000));
  }

  void searchInListsIt_data() { Rows(); }

  void searchInListsIt() {
    QFETCH(PlaceKind, kind);
    MountedPlace place(kind);
    if (!place.ready()) QSKIP(qPrintable(place.why_not()));
    MainWindowFixture w;
    QString told;
    ModalAnswerer answers(20000);
    if (place.stops()) {
      answers.Do(kBox, [&](QWidget* box) {
        told = Told(box);
        CaptureWindow(box, "msgbox_search_in_did_not_answer");
      });
      answers.Press(kBox, "ComOK");
    }
    const Answering answering;
    place.Begin(kStoppedFor);
    w->ui.cboFullPath->setEditText(place.point());
    w->ui.comGo->click();
    QVERIFY(QTest::qWaitFor([&] { return answers.Done(); }, 20000));
    const qint64 longest_pause_ms = answering.LongestPauseMs();
    const int listed = w->VL_List->RowCount();
    place.Resume();
    qInfo("the window's longest pause: %lld ms", longest_pause_ms);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(longest_pause_ms < kAnswersWithinMs,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(longest_pause_ms)));
    if (!place.stops()) {
      QCOMPARE(listed, 1);  // x.rsl
      return;
    }
    QCOMPARE(listed, 0);
    QCOMPARE(told, NoAnswer(place.point(), place.point(), "so nothing was done with this path.\nTry again once it answers."));
  }
};

TENVIK_PROGRAM_TEST_MAIN(BrowsingMountsTest)
#include "browsing_mounts_test.moc"
