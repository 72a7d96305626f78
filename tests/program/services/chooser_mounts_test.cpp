// The file dialog on each kind of file system a user browses (see
// support/mounted_place.h): a folder there is browsed into, a file's full
// name typed is taken, a folder's name typed without its slash opens that
// folder, and Esc ends the dialog, on an overlay, an ext4 or NTFS image and
// a running FUSE mount as on a plain folder. On a FUSE mount whose daemon
// is stopped, the window waits no longer than the deadline (1 s) plus a
// margin, says which mount did not answer, still takes a file's full name,
// and makes no file of a folder's name. Run again inside a root that is
// an overlay (scripts/with_overlay_root.sh), every row holds there too.
#include <QAbstractItemView>
#include <QAccessible>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <optional>

#include "services/file_dialog/dialog_memory.h"
#include "services/file_dialog/show_dialog.h"
#include "services/file_dialog/unanswered_entry.h"
#include "services/files/mount_table.h"
#include "support/answering.h"
#include "support/modal_answerer.h"
#include "support/mounted_place.h"
#include "support/name_box_keys.h"
#include "support/program_test_main.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

enum class Action { kBrowse, kTypedFullName, kTypedFolderName, kEsc };

FileDialogRequest Request(QWidget* owner, const QString& start, int filter_index = 1) {
  FileDialogRequest request;
  request.filterIndex = filter_index;
  request.filter = QStringLiteral("String list files (*.rsl)|*.rsl|All files (*.*)|*.*|");
  request.startFolder = start;
  request.defaultExtension = QStringLiteral("rsl");
  request.title = QStringLiteral("Select a target string pair list filename");
  request.owner = owner;
  return request;
}

QAbstractItemView* ListOf(QWidget* dialog) {
  return dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
}

// The row of the folder the dialog shows that is named `name`.
QModelIndex RowNamed(QWidget* dialog, const QString& name) {
  QAbstractItemView* list = ListOf(dialog);
  const QAbstractItemModel* model = list->model();
  for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
    const QModelIndex index = model->index(row, 0, list->rootIndex());
    if (index.data().toString() == name) return index;
  }
  return {};
}

QString Shown(QWidget* dialog) { return static_cast<QFileDialog*>(dialog)->directory().path(); }

QString Told(QWidget* box) { return box->findChild<QLabel*>(QStringLiteral("LabMessage"))->text(); }

// The type column of a row the dialog shows.
QString TypeOf(const QModelIndex& row) {
  return row.sibling(row.row(), 2).data().toString();
}

// What a screen reader asks of the dialog's lists: each one's cells and
// what they say.
void AskLikeAReader(QWidget* dialog) {
  for (const char* name : {"listView", "treeView"}) {
    auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name));
    QAccessibleInterface* table = view != nullptr ? QAccessible::queryAccessibleInterface(view) : nullptr;
    if (table == nullptr) continue;
    for (int child = 0; child < table->childCount(); ++child) {
      if (QAccessibleInterface* cell = table->child(child)) (void)cell->text(QAccessible::Name);
    }
    if (QAccessibleTableInterface* cells = table->tableInterface()) {
      for (int row = 0; row < cells->rowCount(); ++row) {
        for (int column = 0; column < cells->columnCount(); ++column) {
          if (QAccessibleInterface* cell = cells->cellAt(row, column)) (void)cell->text(QAccessible::Name);
        }
      }
    }
  }
}

}  // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(tenvik::testing::PlaceKind)

class ChooserMountsTest : public QObject {
  Q_OBJECT

  QMainWindow owner_;

 private slots:
  void initTestCase() {
    owner_.setGeometry(100, 80, 900, 700);
    owner_.show();
  }

  // Run inside scripts/with_overlay_root.sh, the root really is an overlay.
  void theRootIsWhatTheRunSays() {
    if (qgetenv("TENVIK_TEST_OVERLAY_ROOT") != "1") QSKIP("not run inside an overlay root");
    QCOMPARE(MountTable::Current().MountOf("/")->type, QByteArray("overlay"));
  }

  void aChooserOnEachKind_data() {
    QTest::addColumn<PlaceKind>("kind");
    QTest::addColumn<Action>("action");
    for (PlaceKind kind : AllPlaceKinds()) {
      const QString name = NameOf(kind);
      QTest::newRow(qPrintable(name + ": browse")) << kind << Action::kBrowse;
      QTest::newRow(qPrintable(name + ": a file's full name typed")) << kind << Action::kTypedFullName;
      QTest::newRow(qPrintable(name + ": a folder's name typed")) << kind << Action::kTypedFolderName;
      QTest::newRow(qPrintable(name + ": Esc")) << kind << Action::kEsc;
    }
  }

  void aChooserOnEachKind() {
    QFETCH(PlaceKind, kind);
    QFETCH(Action, action);
    MountedPlace place(kind);
    if (!place.ready()) QSKIP(qPrintable(place.why_not()));
    const bool answers = !place.stops();
    const QString point = place.point();
    QString shown, told;
    bool listed = false;
    QElapsedTimer since_the_last_key;
    ModalAnswerer answers_to(20000);
    switch (action) {
      case Action::kBrowse:
        answers_to.Do(kDialog, [&](QWidget* dialog) {
          QModelIndex entry;
          QVERIFY(QTest::qWaitFor([&] { return (entry = RowNamed(dialog, "mnt")).isValid(); }, 10000));
          ListOf(dialog)->setFocus();
          ListOf(dialog)->setCurrentIndex(entry);
          PressInDialog(dialog, Qt::Key_Return);
        });
        break;
      case Action::kTypedFullName:
        answers_to.Do(kDialog, [&](QWidget* dialog) {
          TypeIntoNameBox(dialog, point + "/x.rsl");
          PressInDialog(dialog, Qt::Key_Return, &since_the_last_key);
        });
        break;
      case Action::kTypedFolderName:
        answers_to.Do(kDialog, [&](QWidget* dialog) {
          TypeIntoNameBox(dialog, point + "/sub");
          PressInDialog(dialog, Qt::Key_Return);
        });
        break;
      case Action::kEsc:
        answers_to.Do(kDialog, [&](QWidget* dialog) {
          shown = Shown(dialog);
          PressInDialog(dialog, Qt::Key_Escape, &since_the_last_key);
        });
        break;
    }
    if (action == Action::kBrowse || action == Action::kTypedFolderName) {
      if (!answers) {
        answers_to.Do(kBox, [&](QWidget* box) { told = Told(box); });
        answers_to.Press(kBox, "ComOK");
      }
      answers_to.Do(kDialog, [&](QWidget* dialog) {
        // Entered, the folder's files are listed.
        const QString file = action == Action::kBrowse ? "x.rsl" : "y.rsl";
        listed = !answers || QTest::qWaitFor([&] { return RowNamed(dialog, file).isValid(); }, 10000);
        shown = Shown(dialog);
        PressInDialog(dialog, Qt::Key_Escape, &since_the_last_key);
      });
    }
    const Answering answering;
    place.Begin(kStoppedFor);
    QString file, folder;
    const QString start = action == Action::kEsc ? point : place.dir();
    const bool chosen = ShowDialog(Request(&owner_, start), file, folder);
    const qint64 ending_ms = since_the_last_key.elapsed();
    const qint64 longest_pause_ms = answering.LongestPauseMs();
    place.Resume();
    // Told for each row, for a reader of the log; only the bound is checked.
    qInfo("the window's longest pause: %lld ms; the dialog ended %lld ms after its last key", longest_pause_ms,
          ending_ms);
    QVERIFY2(answers_to.Done(), qPrintable(answers_to.Failure()));
    QVERIFY2(longest_pause_ms < kAnswersWithinMs,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(longest_pause_ms)));
    QVERIFY2(ending_ms < kAnswersWithinMs, qPrintable(QStringLiteral("the dialog took %1 ms to end").arg(ending_ms)));
    const QString silence = point + " did not answer within 1 s";
    switch (action) {
      case Action::kBrowse:
        QVERIFY(!chosen);
        QCOMPARE(shown, answers ? point : place.dir());
        QVERIFY(listed);
        if (!answers) QVERIFY2(told.startsWith(point + "\n" + silence), qPrintable(told));
        break;
      case Action::kTypedFullName:
        QVERIFY(chosen);
        QCOMPARE(file, point + "/x.rsl");
        break;
      case Action::kTypedFolderName:
        QVERIFY(!chosen);
        QCOMPARE(shown, answers ? point + "/sub" : place.dir());
        QVERIFY(listed);
        if (!answers) {
          QCOMPARE(told, point + "/sub\n" + silence +
                             ", so the dialog cannot tell whether this is a folder or a file.\n"
                             "Type the full name of the file you want there, with its extension: it is taken as typed.");
        }
        QVERIFY(!QFile::exists(point + "/sub.rsl"));
        break;
      case Action::kEsc:
        QVERIFY(!chosen);
        if (answers) {
          QCOMPARE(shown, point);
        } else {
          QVERIFY(shown != point);
        }
        break;
    }
  }

  // A folder of the disk that holds a stopped mount shows its entries
  // within the deadline and a margin, the mount among them with a type
  // that says it did not answer; a folder entered next shows its own while
  // Qt's reading thread still waits in the mount.
  void aFolderHoldingAStoppedMountShowsItsEntries() {
    MountedPlace place(PlaceKind::kFuseStopped);
    if (!place.ready()) QSKIP(qPrintable(place.why_not()));
    QVERIFY(QDir().mkpath(place.dir() + "/docs"));
    for (const QString& name : {QStringLiteral("/a.txt"), QStringLiteral("/docs/b.txt")}) {
      QFile file(place.dir() + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    bool shown = false, shown_next = false;
    QString type;
    ModalAnswerer answers(20000);
    answers.Do(kDialog, [&](QWidget* dialog) {
      shown = QTest::qWaitFor(
          [&] {
            return RowNamed(dialog, "a.txt").isValid() && RowNamed(dialog, "docs").isValid() &&
                   RowNamed(dialog, "mnt").isValid();
          },
          kAnswersWithinMs);
      type = TypeOf(RowNamed(dialog, "mnt"));
      CaptureWindow(dialog, "dialog_folder_holding_a_stopped_mount");
      static_cast<QFileDialog*>(dialog)->setViewMode(QFileDialog::Detail);
      CaptureWindow(dialog, "dialog_folder_holding_a_stopped_mount_details");
      static_cast<QFileDialog*>(dialog)->setViewMode(QFileDialog::List);
      ListOf(dialog)->setFocus();
      ListOf(dialog)->setCurrentIndex(RowNamed(dialog, "docs"));
      PressInDialog(dialog, Qt::Key_Return);
    });
    answers.Do(kDialog, [&](QWidget* dialog) {
      shown_next = QTest::qWaitFor([&] { return RowNamed(dialog, "b.txt").isValid(); }, kAnswersWithinMs);
      PressInDialog(dialog, Qt::Key_Escape);
    });
    // Stopped for longer than the row's own waits together: the type is
    // read while the mount still does not answer, however slow the run
    // (once it answers again, Qt's reading shows it as the folder it is).
    place.Begin(3 * kStoppedFor);
    QString file, folder;
    QVERIFY(!ShowDialog(Request(&owner_, place.dir(), 2), file, folder));
    place.Resume();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(shown);
    QCOMPARE(type, QStringLiteral("Did not answer within 1 s"));
    QVERIFY(shown_next);
  }

  // Qt's dialog enters, as it is made, the last folder any dialog of the
  // program showed: a chooser closed on a FUSE mount that answered then,
  // the next one opens elsewhere as asked while that mount is stopped.
  void aNewChooserDoesNotEnterTheFolderTheLastOneShowed() {
    MountedPlace place(PlaceKind::kFuse);
    if (!place.ready()) QSKIP(qPrintable(place.why_not()));
    QString first, second;
    ModalAnswerer answers(20000);
    answers.Do(kDialog, [&](QWidget* dialog) {
      first = Shown(dialog);
      PressInDialog(dialog, Qt::Key_Escape);
    });
    answers.Do(kDialog, [&](QWidget* dialog) {
      second = Shown(dialog);
      PressInDialog(dialog, Qt::Key_Escape);
    });
    QString file, folder;
    QVERIFY(!ShowDialog(Request(&owner_, place.point() + "/sub"), file, folder));
    const Answering answering;
    place.fuse()->Stop(kStoppedFor);
    QVERIFY(!ShowDialog(Request(&owner_, place.dir()), file, folder));
    const qint64 longest_pause_ms = answering.LongestPauseMs();
    place.Resume();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(longest_pause_ms < kAnswersWithinMs,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(longest_pause_ms)));
    QCOMPARE(first, place.point() + "/sub");
    QCOMPARE(second, place.dir());
  }

  // Choosers opened and closed again and again over a FUSE mount that runs,
  // stops, and ends to be mounted anew, while a screen reader asks their
  // lists, as a long session meets a share: each one answers and ends, and
  // nothing reaches an object already gone (make asan runs this row).
  void manyChoosersOverAMountThatComesAndGoes() {
    MountedPlace place(PlaceKind::kFuse);
    if (!place.ready()) QSKIP(qPrintable(place.why_not()));
    QAccessible::setActive(true);
    for (int round = 0; round < 36; ++round) {
      const bool stopped = round % 3 == 1;
      if (round % 3 == 2) QVERIFY2(place.fuse()->EndAndMountAgain(), qPrintable(place.fuse()->why_not()));
      ModalAnswerer answers(20000);
      answers.Do(kDialog, [&](QWidget* dialog) {
        QModelIndex entry;
        QVERIFY(QTest::qWaitFor([&] { return (entry = RowNamed(dialog, "mnt")).isValid(); }, 10000));
        AskLikeAReader(dialog);
        TypeIntoNameBox(dialog, "mn");
        ListOf(dialog)->setFocus();
        ListOf(dialog)->setCurrentIndex(entry);
        PressInDialog(dialog, Qt::Key_Return);
      });
      if (stopped) answers.Press(kBox, "ComOK");
      answers.Do(kDialog, [&](QWidget* dialog) {
        if (!stopped) (void)QTest::qWaitFor([&] { return RowNamed(dialog, "x.rsl").isValid(); }, 10000);
        AskLikeAReader(dialog);
        PressInDialog(dialog, Qt::Key_Escape);
      });
      const Answering answering;
      if (stopped) place.fuse()->Stop(kStoppedFor);
      QString file, folder;
      QVERIFY(!ShowDialog(Request(&owner_, place.dir()), file, folder));
      const qint64 longest_pause_ms = answering.LongestPauseMs();
      place.Resume();
      QVERIFY2(answers.Done(), qPrintable(QStringLiteral("round %1: ").arg(round) + answers.Failure()));
      QVERIFY2(longest_pause_ms < kAnswersWithinMs,
               qPrintable(QStringLiteral("round %1: the window stopped for %2 ms").arg(round).arg(longest_pause_ms)));
      QTest::qWait(50);  // the models parked by the dialogs go as their threads are free
    }
    QAccessible::setActive(false);
  }
};

TENVIK_PROGRAM_TEST_MAIN(ChooserMountsTest)
#include "chooser_mounts_test.moc"
