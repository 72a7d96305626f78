// The file dialog as a user meets it: the real non-native QFileDialog,
// answered through its file-name box and its relabelled buttons.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <QAbstractItemView>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <csignal>

#include "services/file_dialog/dialog_memory.h"
#include "services/file_dialog/private_hooks.h"
#include "services/file_dialog/show_dialog.h"
#include "services/file_dialog/typed_names.h"
#include "support/answering.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::Answering;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::kDialog;
using tenvik::testing::ModalAnswerer;

namespace {

const QString kNameBox = QStringLiteral("fileNameEdit");
const QString kBlockFilter =
    QStringLiteral("Block files (*.bck)|*.bck|Text files (*.txt)|*.txt|All files (*.*)|*.*|");

FileDialogRequest Request(QWidget* owner, const QString& start) {
  FileDialogRequest request;
  request.filter = kBlockFilter;
  request.startFolder = start;
  request.defaultExtension = QStringLiteral("bck");
  request.title = QStringLiteral("Select a block file");
  request.owner = owner;
  return request;
}

// The files of a folder that something opens while it is watched, by name.
class OpenedFiles {
 public:
  explicit OpenedFiles(const QString& folder) : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(watch_, QFile::encodeName(folder).constData(), IN_OPEN);
  }
  ~OpenedFiles() { ::close(watch_); }
  // The files opened since the watch began (the folder's own listing aside).
  QStringList Names() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && (event->mask & IN_ISDIR) == 0) names_ << QFile::decodeName(event->name);
        at += ssize_t(sizeof(inotify_event)) + event->len;
      }
    }
    names_.removeDuplicates();
    return names_;
  }

 private:
  int watch_;
  QStringList names_;
};

// A file another program holds: an open of it waits until the holder lets
// go, as a read of /proc/kmsg waits for the kernel (a write lease, which
// makes the system wait up to its lease break time before another open).
class HeldFile {
 public:
  explicit HeldFile(const QByteArray& path) : fd_(::open(path.constData(), O_WRONLY | O_CLOEXEC)) {
    std::signal(SIGIO, SIG_IGN);  // the holder is told of an open by SIGIO
    held_ = fd_ >= 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
  }
  ~HeldFile() {
    if (held_) ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// Each file the dialog lists in `folder`, with its type as the detail view
// shows it, once the dialog has told the type of all `count`.
QStringList ShownTypes(QWidget* dialog, const QString& folder, int count) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (model == nullptr) return {};
  const QModelIndex shown = model->index(folder);
  const auto types = [&] {
    QStringList listed;
    for (int row = 0; row < model->rowCount(shown); ++row) {
      const QModelIndex file = model->index(row, 0, shown);
      if (model->type(file).isEmpty()) return QStringList();
      listed << model->fileName(file) + QStringLiteral(": ") + model->type(file);
    }
    listed.sort();
    return listed.size() == count ? listed : QStringList();
  };
  (void)QTest::qWaitFor([&] { return !types().isEmpty(); }, 5000);
  return types();
}

struct Outputs {
  QString file = QStringLiteral("unchanged file");
  QString folder = QStringLiteral("unchanged folder");
  QStringList files{QStringLiteral("kept")};
};

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

  QMainWindow owner_;

 private slots:
  void initTestCase() {
    owner_.setGeometry(100, 80, 900, 700);  // not centred on the screen
    owner_.show();
  }

  void filtersAsTheDialogShowsThem_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("three pairs") << kBlockFilter
                                 << QStringList{"Block files (*.bck)", "Text files (*.txt)", "All files (*)"};
    QTest::newRow("several patterns") << "Web pages (*.htm;*.html)|*.htm;*.html|"
                                      << QStringList{"Web pages (*.htm *.html)"};
    QTest::newRow("a description without patterns") << "Reports|*.rep|" << QStringList{"Reports (*.rep)"};
    QTest::newRow("no closing separator") << "Lists (*.sfl)|*.sfl" << QStringList{"Lists (*.sfl)"};
  }

  void filtersAsTheDialogShowsThem() {
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QCOMPARE(DialogNameFilters(filter), shown);
  }

  void aTypedNameGivesTheFileAndItsFolder_data() {
    QTest::addColumn<QString>("typed");  // "<dir>" is the fixture folder
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::newRow("an existing file") << "<dir>/a.txt" << "<dir>/a.txt" << "<dir>/";
    QTest::newRow("a new name gets the default extension") << "<dir>/new" << "<dir>/new.bck" << "<dir>/";
    QTest::newRow("a name with its own extension keeps it") << "<dir>/list.sfl" << "<dir>/list.sfl"
                                                           << "<dir>/";
    QTest::newRow("a name typed alone lies in the start folder") << "alone.bck" << "<dir>/alone.bck"
                                                                 << "<dir>/";
    QTest::newRow("a file directly under the root") << "/tenvik-new.bck" << "/tenvik-new.bck" << "/";
  }

  void aTypedNameGivesTheFileAndItsFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(QString, folder);
    FixtureFolder fixture;
    fixture.Write("a.txt", "x");
    const QString dir = fixture.path();
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, QString(typed).replace("<dir>", dir)).Press(kDialog, "OkButton");
    Outputs out;
    out.files.clear();
    QVERIFY(ShowDialog(Request(&owner_, dir), out.file, out.folder, &out.files));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(out.file, QString(file).replace("<dir>", dir));
    QCOMPARE(out.folder, QString(folder).replace("<dir>", dir));
    QCOMPARE(out.files, QStringList{out.file});
  }

  // A folder's name typed, with its slash or without, from the folder
  // shown or in full, enters that folder: no file is chosen (Qt's own
  // dialog took "sub/" for a file named by the default extension alone).
  void aFolderTypedIsEntered_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("from the folder shown, with its slash") << "sub/";
    QTest::newRow("from the folder shown") << "sub";
    QTest::newRow("in full, with its slash") << "<dir>/sub/";
    QTest::newRow("two levels down") << "sub/deeper/";
  }

  void aFolderTypedIsEntered() {
    QFETCH(QString, typed);
    FixtureFolder fixture;
    fixture.Write("sub/deeper/a.bck", "a");
    const QString dir = fixture.path();
    const QString expected = dir + (typed.contains("deeper") ? "/sub/deeper" : "/sub");
    QString shown, left_typed = QStringLiteral("unread");
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, QString(typed).replace("<dir>", dir)).Press(kDialog, "OkButton");
    answers.Do(kDialog, [&](QWidget* dialog) {
      shown = static_cast<QFileDialog*>(dialog)->directory().path();
      left_typed = dialog->findChild<QLineEdit*>(kNameBox)->text();
    });
    answers.Press(kDialog, "CancelButton");
    Outputs out;
    QVERIFY(!ShowDialog(Request(&owner_, dir), out.file, out.folder));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown, expected);
    QCOMPARE(left_typed, QString());
    QCOMPARE(out.file, Outputs{}.file);
    QVERIFY(!QFileInfo::exists(dir + "/sub/.bck"));
  }

  void theDialogShowsTheCallersSettingsOverItsOwner() {
    FixtureFolder fixture;
    FileDialogRequest request = Request(&owner_, fixture.path());
    request.filterIndex = 2;
    request.okCaption = QStringLiteral("Save");
    request.cancelCaption = QStringLiteral("Abandon");
    QString title, ok, cancel, filter, directory;
    QPoint centre;
    ModalAnswerer answers;
    answers.Do(kDialog, [&](QWidget* window) {
      auto* dialog = static_cast<QFileDialog*>(window);
      title = dialog->windowTitle();
      ok = dialog->findChild<QPushButton*>("OkButton")->text();
      cancel = dialog->findChild<QPushButton*>("CancelButton")->text();
      filter = dialog->selectedNameFilter();
      directory = dialog->directory().absolutePath();
      centre = dialog->frameGeometry().center();
      CaptureWindow(dialog, "dlgFile");
    });
    answers.Press(kDialog, "CancelButton");
    Outputs out;
    QVERIFY(!ShowDialog(request, out.file, out.folder, &out.files));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(title, QStringLiteral("Select a block file"));
    QCOMPARE(ok, QStringLiteral("Save"));
    QCOMPARE(cancel, QStringLiteral("Abandon"));
    QCOMPARE(filter, QStringLiteral("Text files (*.txt)"));
    QCOMPARE(directory, fixture.path());
    QVERIFY2((centre - owner_.frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    // Cancel leaves every output as the caller passed it.
    QCOMPARE(out.file, Outputs{}.file);
    QCOMPARE(out.folder, Outputs{}.folder);
    QCOMPARE(out.files, Outputs{}.files);
  }

  void severalFilesGoToTheCollectionOnly() {
    FixtureFolder fixture;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) fixture.Write(name, "x");
    FileDialogRequest request = Request(&owner_, fixture.path());
    request.flags |= kDialogAllowMultiSelect;
    request.filterIndex = 2;  // the text files
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, "\"a.txt\" \"b.txt\" \"c.txt\"").Press(kDialog, "OkButton");
    Outputs out;
    out.files.clear();
    QVERIFY(ShowDialog(request, out.file, out.folder, &out.files));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    const QString dir = fixture.path() + QLatin1Char('/');
    QCOMPARE(out.files, (QStringList{dir + "a.txt", dir + "b.txt", dir + "c.txt"}));
    QCOMPARE(out.file, Outputs{}.file);
    QCOMPARE(out.folder, Outputs{}.folder);
  }

  void aNameInAFolderThatDoesNotExistIsRefusedAndTheDialogStays() {
    FixtureFolder fixture;
    const QString typed = fixture.path() + QStringLiteral("/missing/sub/report.bck");
    QString refusal;
    bool still_open = false;
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, typed).Press(kDialog, "OkButton");
    answers.Do("frmMsgBox", [&](QWidget* box) {
      refusal = box->findChild<QLabel*>("LabMessage")->text();
    });
    answers.Press("frmMsgBox", "ComOK");
    answers.Do(kDialog, [&](QWidget* dialog) { still_open = dialog->isVisible(); });
    answers.Press(kDialog, "CancelButton");
    Outputs out;
    QVERIFY(!ShowDialog(Request(&owner_, fixture.path()), out.file, out.folder, &out.files));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(refusal, typed + QStringLiteral("\nPath does not exist.\nCheck the path and try again."));
    QVERIFY(still_open);
    QCOMPARE(out.file, Outputs{}.file);
    QVERIFY(!QFileInfo::exists(fixture.path() + QStringLiteral("/missing")));
  }

  void anAnswerLongerThanTheBufferChangesNothing() {
    FixtureFolder fixture;
    FileDialogRequest request = Request(&owner_, fixture.path());
    request.bufferSize = 16;
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, fixture.path() + "/a-rather-long-name.bck").Press(kDialog, "OkButton");
    Outputs out;
    QVERIFY(!ShowDialog(request, out.file, out.folder, &out.files));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(out.file, Outputs{}.file);
    QCOMPARE(out.files, Outputs{}.files);
  }

  // An answer already due when the dialog opens runs as soon as anything
  // lets events through: it must end the dialog, never only hide it (a
  // dialog hidden before its own loop ran would wait for ever).
  void anAnswerDueAsTheDialogOpensEndsIt() {
    FixtureFolder fixture;
    ModalAnswerer answers;
    answers.Do(kDialog, [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QTest::qSleep(50);  // the answerer's poll is overdue
    Outputs out;
    QVERIFY(!ShowDialog(Request(&owner_, fixture.path()), out.file, out.folder, &out.files));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(out.file, Outputs{}.file);
  }

  // The dialog tells each file's type by its name alone and opens none
  // of the files it shows, so none can stop the window: not a pipe nobody
  // writes, nor a file whose open waits for another program, nor one whose
  // type only its content would tell; listed, or reached by a path typed
  // into the name box.
  void theDialogOpensNoFileItShowsAndKeepsAnswering() {
    FixtureFolder fixture;
    fixture.Write("a.txt", "x");
    fixture.Write("notes", "%PDF-1.4\n");  // a PDF document, were it read
    fixture.Write("held", "x");
    QVERIFY(::mkfifo(fixture.File("pipe").constData(), 0600) == 0);
    const HeldFile held(fixture.File("held"));
    if (!held.held()) qInfo("no lease on this file system: held is an ordinary file");
    OpenedFiles opened(fixture.path());
    const Answering answering;
    QStringList types;
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, fixture.path() + QStringLiteral("/"));
    answers.Do(kDialog, [&](QWidget* dialog) { types = ShownTypes(dialog, fixture.path(), 3); });
    answers.Press(kDialog, "CancelButton");
    FileDialogRequest request = Request(&owner_, fixture.path());
    request.filterIndex = 3;  // all files
    Outputs out;
    QVERIFY(!ShowDialog(request, out.file, out.folder, &out.files));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(answering.LongestPauseMs() < 2000,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(answering.LongestPauseMs())));
    QCOMPARE(opened.Names(), QStringList());
    // The pipe is looked at, not listed: the dialog lists no special files.
    QCOMPARE(types, (QStringList{"a.txt: plain text document", "held: unknown", "notes: unknown"}));
  }

  // Qt's file dialogs of every program share one per-user settings file;
  // the program's dialogs remember what they remember in a file of its own
  // and never write that one, whether it is there or not.
  void theSettingsQtProgramsShareAreNeverWritten_data() {
    QTest::addColumn<bool>("there");
    QTest::newRow("written by another program before") << true;
    QTest::newRow("not there") << false;
  }

  void theSettingsQtProgramsShareAreNeverWritten() {
    QFETCH(bool, there);
    FixtureFolder fixture;
    fixture.Write("a.txt", "x");
    const QString shared =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/QtProject.conf");
    QFile::remove(shared);
    const QByteArray another_programs =
        "[FileDialog]\nhistory=file:///srv/elsewhere\nlastVisited=file:///srv/elsewhere\n"
        "shortcuts=file:, file:///srv/elsewhere, file:///nowhere/at/all\n";
    if (there) {
      QFile file(shared);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(another_programs);
    }
    const QDateTime written = QFileInfo(shared).lastModified();
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, QStringLiteral("a.txt"));
    answers.Press(kDialog, "OkButton");
    answers.Press(kDialog, "CancelButton");
    Outputs out;
    QVERIFY(ShowDialog(Request(&owner_, fixture.path()), out.file, out.folder));
    QVERIFY(!ShowDialog(Request(&owner_, fixture.path()), out.file, out.folder));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(QFile::exists(shared), there);
    if (there) {
      QFile file(shared);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), another_programs);
      QCOMPARE(QFileInfo(shared).lastModified(), written);
    }
    // What the program's dialogs remember, they keep under its own name.
    QSettings memory(DialogMemoryFile(), QSettings::IniFormat);
    QVERIFY(memory.contains("FileDialog/viewMode"));
  }

  // The program's dialogs keep their memory in a folder of the program's
  // own only while a dialog is made and while it goes: while one is shown,
  // and after, the process's per-user settings lie where they did.
  void thePerUserSettingsStayWhereTheyAreWhileAChooserIsShown() {
    FixtureFolder fixture;
    const auto users_file = [] { return QSettings(QSettings::UserScope, "Mervo Software", "Other").fileName(); };
    const QString before = users_file();
    QString while_shown;
    ModalAnswerer answers;
    answers.Do(kDialog, [&](QWidget*) { while_shown = users_file(); });
    answers.Press(kDialog, "CancelButton");
    Outputs out;
    QVERIFY(!ShowDialog(Request(&owner_, fixture.path()), out.file, out.folder));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(before.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/"));
    QCOMPARE(while_shown, before);
    QCOMPARE(users_file(), before);
  }

  // The names a user types are read as Qt's dialog reads them, which asks
  // the status of each one: a name whose closing quote is not typed yet
  // too, as the name box changes key by key.
  void typedNamesAreReadAsTheDialogReadsThem_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("one name") << "a.rsl" << QStringList{"/f/a.rsl"};
    QTest::newRow("a full name") << "/g/a.rsl" << QStringList{"/g/a.rsl"};
    QTest::newRow("two quoted") << "\"a.rsl\" \"/g/b\"" << QStringList{"/f/a.rsl", "/g/b"};
    QTest::newRow("the last quote not typed yet") << "\"/f/sub/\" \"/g/mnt" << QStringList{"/f/sub/", "/g/mnt"};
    QTest::newRow("the first quote only") << "\"/g/mnt" << QStringList{"/g/mnt"};
    QTest::newRow("empty quotes: the folder shown") << "\"\"" << QStringList{"/f/"};
    QTest::newRow("nothing") << "" << QStringList{};
  }

  void typedNamesAreReadAsTheDialogReadsThem() {
    QFETCH(QString, typed);
    QFETCH(QStringList, paths);
    QCOMPARE(TypedPaths(typed, "/f"), paths);
  }

  // Back and Forward go through the folders the dialog showed, in the
  // order it showed them; a folder entered anew drops those after the one
  // shown; each button is enabled only where it leads somewhere.
  void backAndForwardGoThroughTheFoldersShown_data() {
    QTest::addColumn<QString>("steps");   // "enter <folder>", "back" (the button), "alt+left", "forward"
    QTest::addColumn<QString>("shown");   // the folder shown at the end, "." the start
    QTest::addColumn<QString>("buttons");  // "back forward", each where enabled
    QTest::newRow("nothing shown before") << "" << "." << "";
    QTest::newRow("back once") << "enter a, back" << "." << "forward";
    QTest::newRow("back twice, then forward") << "enter a, enter a/b, back, back, forward" << "a"
                                              << "back forward";
    QTest::newRow("Alt+Left in the list") << "enter a, enter a/b, alt+left" << "a" << "back forward";
    QTest::newRow("a folder entered anew drops those after") << "enter a, enter a/b, back, back, enter c"
                                                             << "c" << "back";
    QTest::newRow("past the first, nothing") << "enter a, back, back" << "." << "forward";
  }

  void backAndForwardGoThroughTheFoldersShown() {
    QFETCH(QString, steps);
    QFETCH(QString, shown);
    QFETCH(QString, buttons);
    FixtureFolder fixture;
    fixture.Write("a/b/x.bck", "x");
    fixture.Write("c/y.bck", "y");
    const QString dir = fixture.path();
    QString shown_at_end, enabled;
    ModalAnswerer answers;
    answers.Do(kDialog, [&](QWidget* window) {
      auto* dialog = static_cast<QFileDialog*>(window);
      QVERIFY(QTest::qWaitForWindowActive(dialog));
      for (const QString& step : steps.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (step.startsWith(QLatin1String("enter "))) {
          dialog->setDirectory(dir + QLatin1Char('/') + step.mid(6));
        } else if (step == QLatin1String("alt+left")) {
          auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
          list->setFocus();
          QTest::keyClick(list, Qt::Key_Left, Qt::AltModifier);
        } else {
          dialog->findChild<QToolButton*>(step + QStringLiteral("Button"))->click();
        }
      }
      // (Alt+Left is the Back button's shortcut, which clicks it a moment later.)
      const auto relative = [&] { return QDir(dir).relativeFilePath(dialog->directory().path()); };
      (void)QTest::qWaitFor([&] { return relative() == shown; }, 2000);
      shown_at_end = relative();
      QStringList on;
      for (const char* button : {"back", "forward"}) {
        if (dialog->findChild<QToolButton*>(QString::fromLatin1(button) + QStringLiteral("Button"))->isEnabled()) {
          on << QString::fromLatin1(button);
        }
      }
      enabled = on.join(QLatin1Char(' '));
    });
    answers.Press(kDialog, "CancelButton");
    Outputs out;
    QVERIFY(!ShowDialog(Request(&owner_, dir), out.file, out.folder));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown_at_end, shown);
    QCOMPARE(enabled, buttons);
  }

  // The parts of Qt's dialog the program's guard and filler reach by name
  // are there in the Qt the program is built with: each private slot, each
  // child, and no warning of one that could not be reached as a dialog is
  // made, used and closed.
  void qtsPrivatePartsAreThere() {
    for (const PrivateHook& hook : PrivateHooks()) {
      QVERIFY2(Resolves(hook), qPrintable(QString::fromLatin1(hook.owner->className()) + "::" + hook.signature));
    }
    static QStringList unreached;
    unreached.clear();
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
      if (text.contains(QLatin1String("private slot"))) unreached << text;
      previous(type, context, text);
    });
    FixtureFolder fixture;
    fixture.Write("sub/a.bck", "a");
    QStringList missing;
    ModalAnswerer answers;
    answers.Do(kDialog, [&](QWidget* dialog) {
      const QList<std::pair<const char*, const QMetaObject*>> children = {
          {"fileNameEdit", &QLineEdit::staticMetaObject},   {"listView", &QAbstractItemView::staticMetaObject},
          {"treeView", &QAbstractItemView::staticMetaObject}, {"lookInCombo", &QComboBox::staticMetaObject},
          {"toParentButton", &QToolButton::staticMetaObject}, {"backButton", &QToolButton::staticMetaObject},
          {"forwardButton", &QToolButton::staticMetaObject},  {"buttonBox", &QDialogButtonBox::staticMetaObject},
          {"sidebar", &QAbstractItemView::staticMetaObject}};
      for (const auto& [name, kind] : children) {
        QObject* child = dialog->findChild<QObject*>(QString::fromLatin1(name));
        if (child == nullptr || !child->metaObject()->inherits(kind)) missing << QString::fromLatin1(name);
      }
      if (QObject* sidebar = dialog->findChild<QObject*>(QStringLiteral("sidebar"));
          sidebar == nullptr || sidebar->metaObject()->indexOfSignal("goToUrl(QUrl)") < 0) {
        missing << QStringLiteral("sidebar's goToUrl(QUrl)");
      }
      if (dialog->findChild<QFileSystemModel*>() == nullptr) missing << QStringLiteral("its file model");
      auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name_box == nullptr || name_box->completer() == nullptr) missing << QStringLiteral("the completer");
    });
    answers.Type(kDialog, kNameBox, QStringLiteral("sub/"));
    answers.Press(kDialog, "OkButton");
    answers.Press(kDialog, "backButton");
    answers.Press(kDialog, "CancelButton");
    Outputs out;
    const bool chosen = ShowDialog(Request(&owner_, fixture.path()), out.file, out.folder);
    qInstallMessageHandler(previous);
    QVERIFY2(!chosen, qPrintable(out.file));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(missing, QStringList());
    QCOMPARE(unreached, QStringList());
  }

  void withoutAnOwnerNothingIsShown() {
    Outputs out;
    QVERIFY(!ShowDialog(Request(nullptr, QString()), out.file, out.folder, &out.files));
    QVERIFY(ModalAnswerer::VisibleWindow(kDialog) == nullptr);
    QCOMPARE(out.file, Outputs{}.file);
  }
};

TENVIK_PROGRAM_TEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
