// The main window's ways to a folder on each kind of file system a user
// browses (see support/mounted_place.h): Export writes a list there by its
// full name typed, or by a folder's name typed and then a name in it; the
// folder tree opens the mount; Search in lists its files. On a FUSE mount
// whose daemon is stopped, the window waits no longer than the deadline
// (1 s) plus a margin, says which mount did not answer, and writes nothing.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "main_window/folder_tree.h"
#include "services/files/answer_probe.h"
#include "services/views/virtual_list_view.h"
#include "support/answering.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/mounted_place.h"
#include "support/name_box_keys.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

QString Told(QWidget* box) { return box->findChild<QLabel*>(QStringLiteral("LabMessage"))->text(); }

// The name typed into the dialog's name box, then Return.
void TypeAndReturn(QWidget* dialog, const QString& keys) {
  TypeIntoNameBox(dialog, keys);
  PressInDialog(dialog, Qt::Key_Return);
}

QString NoAnswer(const QString& path, const QString& mount, const QString& then) {
  return path + "\n\n" + mount + " did not answer within 1 s, " + then;
}

void Rows() {
  QTest::addColumn<PlaceKind>("kind");
  for (PlaceKind kind : AllPlaceKinds()) QTest::newRow(qPrintable(NameOf(kind))) << kind;
}

// Lets the place answer again and says what went wrong while it did not:
// an answer the row queued that was not given, or a pause of the window
// past the bound. Empty where neither.
QString LetGoAndJudge(MountedPlace& place, const Answering& answering, const ModalAnswerer& answers) {
  const qint64 longest_pause_ms = answering.LongestPauseMs();
  place.Resume();
  qInfo("the window's longest pause: %lld ms", longest_pause_ms);
  if (!answers.Done()) return answers.Failure();
  if (longest_pause_ms < kAnswersWithinMs) return {};
  return QStringLiteral("the window stopped for %1 ms").arg(longest_pause_ms);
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
    const QString went_wrong = LetGoAndJudge(place, answering, answers);
    QVERIFY2(went_wrong.isEmpty(), qPrintable(went_wrong));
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
    const QString went_wrong = LetGoAndJudge(place, answering, answers);
    QVERIFY2(went_wrong.isEmpty(), qPrintable(went_wrong));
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
    const int listed = w->VL_List->RowCount();
    const QString went_wrong = LetGoAndJudge(place, answering, answers);
    QVERIFY2(went_wrong.isEmpty(), qPrintable(went_wrong));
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
