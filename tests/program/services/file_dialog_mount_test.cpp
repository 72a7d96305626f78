// The file dialog beside a FUSE mount whose daemon is stopped, as a hung
// network or FUSE share leaves it: whatever the user types or browses, the
// window waits no longer than the deadline (1 s) and Esc ends the dialog at
// once. A file's full name typed on the mount is taken as typed; a folder
// there is not opened, and a name that may be one is refused.
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <optional>

#include "services/file_dialog/dialog_memory.h"
#include "services/file_dialog/show_dialog.h"
#include "services/files/answer_probe.h"
#include "support/answering.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/name_box_keys.h"
#include "support/program_test_main.h"
#include "support/stoppable_fuse_mount.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

FileDialogRequest Request(QWidget* owner, const QString& start) {
  FileDialogRequest request;
  request.filter = QStringLiteral("Lists (*.sfl)|*.sfl|All files (*.*)|*.*|");
  request.startFolder = start;
  request.defaultExtension = QStringLiteral("sfl");
  request.title = QStringLiteral("Import a file list");
  request.owner = owner;
  return request;
}

// A folder the program's dialogs remember from an earlier use: the last one
// shown, in the look-in box and as a place of the side bar.
void RememberFolder(const QString& folder) {
  QSettings settings(DialogMemoryFile(), QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("FileDialog"));
  const QString address = QUrl::fromLocalFile(folder).toString();
  settings.setValue(QStringLiteral("lastVisited"), address);
  settings.setValue(QStringLiteral("history"), QStringList{address});
  settings.setValue(QStringLiteral("shortcuts"), QStringList{QStringLiteral("file:"), address});
}

}  // namespace

class FileDialogMountTest : public QObject {
  Q_OBJECT

  QMainWindow owner_;
  std::optional<FixtureFolder> fixture_;
  std::optional<StoppableFuseMount> mount_;

  QString Dir() const { return fixture_->path(); }
  QString Mount() const { return Dir() + QStringLiteral("/fmnt"); }

 private slots:
  void initTestCase() {
    owner_.setGeometry(100, 80, 900, 700);
    owner_.show();
  }

  // A folder that holds the mount ("<dir>"), a file and a folder in it.
  void init() {
    fixture_.emplace();
    fixture_->Write("a.txt", "x");
    fixture_->Write("backing/x.sfl", "x");
    fixture_->Write("backing/sub/y.sfl", "y");
    mount_.emplace(Dir() + "/backing", Mount());
    if (!mount_->mounted()) QSKIP(qPrintable(mount_->why_not()));
  }

  void cleanup() {
    mount_.reset();
    fixture_.reset();
  }

  void aStoppedMountNeverStopsTheWindow_data() {
    QTest::addColumn<QString>("start");       // "<dir>" the folder that holds the mount, "<mnt>" the mount
    QTest::addColumn<QString>("remembered");  // a folder Qt's dialog remembers
    QTest::addColumn<QString>("typed");       // keys typed into the name box
    QTest::addColumn<bool>("accept");         // Return, else Esc
    QTest::addColumn<QString>("file");        // what the dialog answers
    // First: the program's first dialog enters the folder it last showed.
    QTest::newRow("remembered on it") << "<dir>" << "<mnt>/sub" << "" << false << "";
    QTest::newRow("the mount's folder typed") << "<dir>" << "" << "<mnt>/" << false << "";
    QTest::newRow("its name typed alone") << "<dir>" << "" << "fmnt/sub/" << false << "";
    QTest::newRow("a file on it, taken as typed") << "<dir>" << "" << "<mnt>/x.sfl" << true << "<mnt>/x.sfl";
    QTest::newRow("a new name with its extension on it") << "<dir>" << "" << "<mnt>/sub/new.sfl" << true
                                                         << "<mnt>/sub/new.sfl";
    QTest::newRow("opened on the folder that holds it") << "<dir>" << "" << "" << false << "";
    QTest::newRow("opened on a folder on it") << "<mnt>/sub" << "" << "" << false << "";
    QTest::newRow("a file beside it, as ever") << "<dir>" << "" << "a.txt" << true << "<dir>/a.txt";
  }

  void aStoppedMountNeverStopsTheWindow() {
    QFETCH(QString, start);
    QFETCH(QString, remembered);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, file);
    const auto place = [this](QString text) {
      return text.replace("<mnt>", Mount()).replace("<dir>", Dir());
    };
    if (!remembered.isEmpty()) RememberFolder(place(remembered));
    mount_->Stop(kStoppedFor);
    const Answering answering;
    QElapsedTimer since_the_last_key;
    ModalAnswerer answers;
    answers.Do(kDialog, [&](QWidget* dialog) {
      TypeIntoNameBox(dialog, place(typed));
      PressInDialog(dialog, accept ? Qt::Key_Return : Qt::Key_Escape, &since_the_last_key);
    });
    QString chosen, folder;
    const bool answered = ShowDialog(Request(&owner_, place(start)), chosen, folder);
    const qint64 ending_ms = since_the_last_key.elapsed();
    mount_->Resume();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(answering.LongestPauseMs() < kAnswersWithinMs,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(answering.LongestPauseMs())));
    QVERIFY2(ending_ms < kAnswersWithinMs, qPrintable(QStringLiteral("the dialog took %1 ms to end").arg(ending_ms)));
    QCOMPARE(answered, !file.isEmpty());
    QCOMPARE(chosen, place(file));
  }

  // A folder on the mount, reached from the name box or from the list
  // while the mount still answered, is not opened, and a name without its
  // extension is not taken (it may be a folder there): the user is told
  // why, and the dialog stays where it was.
  void aFolderOnItIsNotOpened_data() {
    QTest::addColumn<bool>("from_list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told_as");
    const QString not_opened = "<mnt>\n<mnt> did not answer within 1 s, so the dialog does not open this folder now.\n"
                               "Type the full name of the file you want there, with its extension: it is taken as typed.";
    QTest::newRow("typed, then Select") << false << "<mnt>" << not_opened;
    QTest::newRow("a folder there spelled with its slash")
        << false << "<mnt>/sub/"
        << "<mnt>/sub\n<mnt> did not answer within 1 s, so the dialog does not open this folder now.\n"
           "Type the full name of the file you want there, with its extension: it is taken as typed.";
    QTest::newRow("chosen in the list, then Return") << true << "" << not_opened;
    QTest::newRow("a name without its extension")
        << false << "<mnt>/sub/new"
        << "<mnt>/sub/new\n<mnt> did not answer within 1 s, so the dialog cannot tell whether this is a folder "
           "or a file.\nType the full name of the file you want there, with its extension: it is taken as typed.";
  }

  void aFolderOnItIsNotOpened() {
    QFETCH(bool, from_list);
    QFETCH(QString, typed);
    QFETCH(QString, told_as);
    QString told, shown_folder;
    const Answering answering;
    ModalAnswerer answers;
    answers.Do(kDialog, [&](QWidget* dialog) {
      if (from_list) {
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        auto* model = dialog->findChild<QFileSystemModel*>();
        QModelIndex listed;
        QVERIFY(QTest::qWaitFor([&] { return (listed = model->index(Mount())).isValid(); }, 5000));
        mount_->Stop(kStoppedFor);
        list->setFocus();
        list->setCurrentIndex(listed);
      } else {
        mount_->Stop(kStoppedFor);
        TypeIntoNameBox(dialog, QString(typed).replace("<mnt>", Mount()));
      }
      PressInDialog(dialog, Qt::Key_Return);
    });
    answers.Do(kBox, [&](QWidget* box) {
      told = box->findChild<QLabel*>(QStringLiteral("LabMessage"))->text();
      CaptureWindow(box, "msgbox_dialog_folder_may_not_answer");
    });
    answers.Press(kBox, "ComOK");
    answers.Do(kDialog, [&](QWidget* dialog) {
      shown_folder = static_cast<QFileDialog*>(dialog)->directory().path();
      PressInDialog(dialog, Qt::Key_Escape);
    });
    QString chosen, folder;
    QVERIFY(!ShowDialog(Request(&owner_, Dir()), chosen, folder));
    mount_->Resume();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(answering.LongestPauseMs() < kAnswersWithinMs,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(answering.LongestPauseMs())));
    QCOMPARE(told, told_as.replace("<mnt>", Mount()));
    QCOMPARE(shown_folder, Dir());
  }

  // A file system asked off the window's thread: one that does not answer
  // is named after the deadline, then at once while its answer is still
  // due; once it answers again, it is asked anew.
  void aStoppedMountIsNamedThenToldAtOnce() {
    mount_->Stop(kStoppedFor);
    QElapsedTimer clock;
    clock.start();
    const std::optional<Silence> first = SilenceOf(QStringList{Mount() + "/sub/y.sfl"});
    const qint64 first_ms = clock.restart();
    const std::optional<Silence> again = SilenceOf(QStringList{Mount() + "/x.sfl"});
    const qint64 again_ms = clock.elapsed();
    mount_->Resume();
    QVERIFY(first.has_value());
    QCOMPARE(first->mount, QFile::encodeName(Mount()));
    QCOMPARE(first->type, QByteArray("fuse"));
    QCOMPARE(DidNotAnswer(*first), Mount() + " did not answer within 1 s");
    QVERIFY2(first_ms >= 900 && first_ms < kAnswersWithinMs, qPrintable(QString::number(first_ms)));
    QCOMPARE(again, first);
    QVERIFY2(again_ms < 500, qPrintable(QString::number(again_ms)));
    QVERIFY(QTest::qWaitFor([&] { return !SilenceOf(QStringList{Mount() + "/x.sfl"}); }, 10000));
    // The disk is never asked off the window's thread: it answers at once.
    QCOMPARE(SilenceOf(QStringList{Dir() + "/a.txt"}), std::nullopt);
  }

  // Select refuses a folder only where its file system did not answer: a
  // folder of the disk typed beside a name on the stopped mount is entered,
  // as the dialog enters a folder typed, with no message.
  void aFolderOfTheDiskTypedBesideANameThereIsEntered() {
    fixture_->Write("local/b.sfl", "b");
    const QString typed = QStringLiteral("\"%1/local/\" \"%2/x.sfl\"").arg(Dir(), Mount());
    QString shown_folder, typed_after;
    // Typed key by key: each name is asked of the file system it lies on
    // as it grows, the one whose closing quote is still to come too.
    const Answering answering;
    ModalAnswerer answers;
    answers.Do(kDialog, [&](QWidget* dialog) {
      mount_->Stop(kStoppedFor);
      TypeIntoNameBox(dialog, typed);
      PressInDialog(dialog, Qt::Key_Return);
    });
    answers.Do(kDialog, [&](QWidget* dialog) {
      shown_folder = static_cast<QFileDialog*>(dialog)->directory().path();
      typed_after = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      PressInDialog(dialog, Qt::Key_Escape);
    });
    FileDialogRequest request = Request(&owner_, Dir());
    request.flags |= kDialogAllowMultiSelect;
    QString chosen, folder;
    QStringList files;
    QVERIFY(!ShowDialog(request, chosen, folder, &files));
    const qint64 longest_pause_ms = answering.LongestPauseMs();
    mount_->Resume();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(longest_pause_ms < kAnswersWithinMs,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(longest_pause_ms)));
    QCOMPARE(shown_folder, Dir() + "/local");
    QCOMPARE(typed_after, QString());
    QVERIFY(files.isEmpty());
  }
};

TENVIK_PROGRAM_TEST_MAIN(FileDialogMountTest)
#include "file_dialog_mount_test.moc"
