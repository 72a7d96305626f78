// Sequences of keys in a chooser beside a FUSE mount that answers, stops,
// and ends to be mounted again, as a user meets a share that hangs: names
// typed into the name box (on the mount, through it, beside it, on an
// overlay over it), entries of the list selected, Return, Tab, Backspace
// and Esc, in the order a sequence gives. The keys are typed as a user
// types them (xdotool on X11, under openbox: ctest runs this test through
// scripts/with_window_manager.sh), so they go where the desktop sends
// them, to the names the completer offers as well. A generator with a fixed
// seed makes most sequences; those that once failed are rows of their own.
//
// A row fails on a crash, on a gap of the window's event loop (a 50 ms
// tick) longer than the margin a loaded machine needs beyond the one
// deadline of a mount that stopped, or on any time the window's thread
// stood waiting in a FUSE request (the kernel's stack of that thread read
// every 5 ms): a stopped mount holds such a wait until it goes on, a minute
// later.
#include <sys/mount.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <optional>
#include <random>

#include "services/file_dialog/show_dialog.h"
#include "support/answering.h"
#include "support/fixture_folder.h"
#include "support/fuse_wait_watch.h"
#include "support/modal_answerer.h"
#include "support/modal_watchdog.h"
#include "support/mount_guardian.h"
#include "support/program_test_main.h"
#include "support/stoppable_fuse_mount.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// The longest the window's thread may stand in a FUSE request in one go:
// a daemon that answers takes far less, however loaded the machine; one
// that stopped holds it until it goes on.
constexpr qint64 kLongestFuseWaitMs = 3000;
// How long a step's keys are given to land before the next step.
constexpr int kSettleMs = 250;
// How long an entry to select is looked for in the folder shown.
constexpr int kListedWithinMs = 5000;
// How long the sequence's end may take to close the chooser and its boxes.
constexpr int kClosesWithinMs = 120000;

const QString kSeparator = QStringLiteral(", ");

// The names a sequence types: "<dir>" is the folder the chooser opens on,
// which holds the FUSE mount "fmnt" (a file "x.sfl" and a folder "sub" with
// "y.sfl" in it), a file "a.txt", a folder "local" and "over", an overlay
// whose lower layer is the FUSE mount.
const QStringList kTyped = {
    "<dir>/fmnt/",         "<dir>/fmnt/x.sfl",  "<dir>/fmnt/sub/",    "<dir>/fmnt/sub/y", "<dir>/fmnt",
    "<dir>/a.txt",         "<dir>/local/",      "fmnt/",              "fmnt/sub/y.sfl",  "<dir>/over/x.sfl",
    "<dir>/over/sub/",     "\"<dir>/a.txt\" \"<dir>/fmnt/x.sfl\"",    "<dir>/fmnt/f",     "a"};
// The entries a sequence selects in the list, where the folder shown has them.
const QStringList kSelected = {"fmnt", "a.txt", "local", "over", "x.sfl", "sub"};
const QStringList kKeys = {"Return", "Tab", "Backspace", "Esc"};
const QStringList kMountEvents = {"stop", "resume", "end and mount again"};

// One sequence of the generator, its steps drawn with these weights.
QString Generated(std::mt19937& draw) {
  std::uniform_int_distribution<int> length(3, 8);
  std::uniform_int_distribution<int> kind(0, 9);
  const auto pick = [&](const QStringList& from) {
    return from[std::uniform_int_distribution<int>(0, int(from.size()) - 1)(draw)];
  };
  QStringList steps;
  // Most begin with the mount stopped: a chooser opened on a share that hangs.
  if (kind(draw) < 7) steps << QStringLiteral("stop");
  for (int at = 0, count = length(draw); at < count; ++at) {
    const int what = kind(draw);
    if (what < 3) {
      steps << QStringLiteral("type ") + pick(kTyped);
    } else if (what < 5) {
      steps << QStringLiteral("select ") + pick(kSelected);
    } else if (what < 9) {
      steps << pick(kKeys);
    } else {
      steps << pick(kMountEvents);
    }
  }
  return steps.join(kSeparator);
}

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// An overlay of the FUSE mount (its lower layer) and a folder of the disk
// (its upper one).
class OverlayOverFuse {
 public:
  OverlayOverFuse(const QString& lower, const QString& work, const QString& point)
      : point_(QFile::encodeName(point)) {
    for (const QString& folder : {work + "/upper", work + "/work", point}) QDir().mkpath(folder);
    const QByteArray options = "lowerdir=" + QFile::encodeName(lower) + ",upperdir=" +
                               QFile::encodeName(work + "/upper") + ",workdir=" + QFile::encodeName(work + "/work");
    mounted_ = ::mount("overlay", point_.constData(), "overlay", 0, options.constData()) == 0;
    if (mounted_) guardian_.emplace(point_, -1);
  }
  ~OverlayOverFuse() {
    if (mounted_) ReleaseMount(point_.constData(), -1);
  }
  bool mounted() const { return mounted_; }

 private:
  QByteArray point_;
  bool mounted_ = false;
  std::optional<MountGuardian> guardian_;
};

// Plays a sequence into the chooser from the event loop that runs (the
// chooser's, a box's over it), one step once the last one's keys landed,
// then closes what is open as a user does (Return on a box, Esc on the
// chooser).
class Player : public QObject {
 public:
  Player(QStringList steps, QString dir, StoppableFuseMount& mount)
      : steps_(std::move(steps)), dir_(std::move(dir)), mount_(mount) {
    tick_.callOnTimeout(this, [this] { Tick(); });
    tick_.start(20);
  }

  bool closed() const { return closed_; }
  QString failure() const { return failure_; }
  // Each step as it was taken, with the folder the chooser showed then.
  QString Trace() const { return trace_.join(QLatin1Char('\n')); }

 private:
  static QWidget* Front() {
    if (QWidget* box = ModalAnswerer::VisibleWindow(kBox)) return box;
    return ModalAnswerer::VisibleWindow(kDialog);
  }

  void Tick() {
    if (acting_) return;
    if (keys_ && keys_->state() != QProcess::NotRunning) return;
    if (since_.isValid() && since_.elapsed() < kSettleMs) return;
    // The first step once the chooser is shown and has the keyboard.
    if (!started_) {
      QWidget* dialog = ModalAnswerer::VisibleWindow(kDialog);
      if (dialog == nullptr || QApplication::activeWindow() != dialog) return;
      started_ = true;
    }
    acting_ = true;
    if (!steps_.isEmpty()) {
      const QString step = steps_.takeFirst();
      if (QWidget* dialog = ModalAnswerer::VisibleWindow(kDialog); dialog != nullptr && !looking_.isValid()) {
        trace_ << step + QStringLiteral(" (in ") + static_cast<QFileDialog*>(dialog)->directory().path() +
                      (ModalAnswerer::VisibleWindow(kBox) != nullptr ? QStringLiteral(", a box over it)")
                                                                     : QStringLiteral(")"));
      }
      Act(step);
    } else {
      Close();
    }
    since_.start();
    acting_ = false;
  }

  void Keys(const QStringList& arguments) {
    keys_.emplace();
    keys_->start(QStringLiteral("xdotool"), arguments);
  }

  // A click into the chooser where a box is in front answers the box first.
  QWidget* Chooser() {
    QWidget* dialog = ModalAnswerer::VisibleWindow(kDialog);
    if (dialog == nullptr || ModalAnswerer::VisibleWindow(kBox) != nullptr) return nullptr;
    return dialog;
  }

  void Act(const QString& step) {
    if (step == QLatin1String("stop")) return mount_.Stop(kStoppedFor);
    if (step == QLatin1String("resume")) return mount_.Resume();
    if (step == QLatin1String("end and mount again")) {
      if (!mount_.EndAndMountAgain()) failure_ = QStringLiteral("the mount did not come back");
      return;
    }
    if (step == QLatin1String("Esc")) return Keys({"key", "Escape"});
    if (step == QLatin1String("Backspace")) return Keys({"key", "BackSpace"});
    if (kKeys.contains(step)) return Keys({"key", step});
    if (step == QLatin1String("Alt+Left")) return Keys({"key", "alt+Left"});
    QWidget* dialog = Chooser();
    if (dialog == nullptr) {
      if (ModalAnswerer::VisibleWindow(kBox) != nullptr) {
        steps_.prepend(step);  // the box answered first, then the step
        Keys({"key", "Return"});
      }
      return;
    }
    if (step.startsWith(QLatin1String("type "))) {
      auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      name_box->setFocus(Qt::MouseFocusReason);
      name_box->selectAll();
      Keys({"type", "--delay", "30", step.mid(5).replace(QLatin1String("<dir>"), dir_)});
    } else if (step.startsWith(QLatin1String("select "))) {
      // A click on the list puts away the names the completer offers.
      if (QWidget* offered = QApplication::activePopupWidget()) offered->close();
      auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
      const QAbstractItemModel* model = list->model();
      for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex entry = model->index(row, 0, list->rootIndex());
        if (entry.data().toString() != step.mid(7)) continue;
        list->setFocus(Qt::MouseFocusReason);
        list->setCurrentIndex(entry);
        looking_.invalidate();
        return;
      }
      // Not listed (yet): looked for again while a folder may still be read.
      if (!looking_.isValid()) looking_.start();
      if (looking_.elapsed() < kListedWithinMs) {
        steps_.prepend(step);
      } else {
        looking_.invalidate();
      }
    } else {
      failure_ = QStringLiteral("no such step: ") + step;
    }
  }

  void Close() {
    if (!closing_.isValid()) closing_.start();
    QWidget* front = Front();
    if (front == nullptr) {
      closed_ = true;
      tick_.stop();
      return;
    }
    if (closing_.elapsed() > kClosesWithinMs) {
      failure_ = QStringLiteral("the chooser did not close");
      static_cast<QDialog*>(front)->reject();
      return;
    }
    // A window the desktop left without the keyboard is clicked, as a
    // user does (noted: it should have taken the keyboard).
    if (QApplication::activeWindow() != front && ++unheard_ % 4 == 0) {
      qInfo("%s is shown but does not have the keyboard: it is clicked", qPrintable(front->objectName()));
      Keys({"windowactivate", QString::number(front->winId())});
      return;
    }
    Keys({"key", front->objectName() == kBox ? "Return" : "Escape"});
  }

  QStringList steps_;
  QString dir_;
  StoppableFuseMount& mount_;
  QTimer tick_;
  std::optional<QProcess> keys_;
  QElapsedTimer since_;
  QElapsedTimer closing_;
  QElapsedTimer looking_;  // since an entry to select is looked for
  bool started_ = false;
  bool acting_ = false;
  bool closed_ = false;
  QStringList trace_;
  int unheard_ = 0;  // keys given to a window without the keyboard
  QString failure_;
};

}  // namespace

class ChooserKeysTest : public QObject {
  Q_OBJECT

  QMainWindow owner_;
  int sequences_ = 0;

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || Run("xdotool", {"version"}).isEmpty()) {
      QSKIP("needs X11 with a window manager and xdotool: ctest runs it through scripts/with_window_manager.sh");
    }
    owner_.setGeometry(100, 80, 900, 700);
    owner_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner_));
  }

  void cleanupTestCase() { qInfo("key sequences run: %d", sequences_); }

  void aSequenceOfKeysNeverStopsTheWindow_data() {
    QTest::addColumn<QString>("sequence");
    // Found failing once, kept.
    QTest::newRow("kept: names typed through the names offered into the stopped mount")
        << "stop, type <dir>/fmnt/f, Esc";
    QTest::newRow("kept: the stopped mount's folder typed, then Esc") << "stop, type <dir>/fmnt/, Esc";
    QTest::newRow("kept: its entry refused, then a full name elsewhere")
        << "stop, select fmnt, Return, type <dir>/a.txt, Return";
    QTest::newRow("kept: a name typed, then its entry chosen, then Return in the box")
        << "type <dir>/a.txt, stop, select fmnt, type <dir>/local/, Return";
    QTest::newRow("kept: a file on an overlay over the stopped mount") << "stop, type <dir>/over/x.sfl, Return";
    QTest::newRow("kept: the mount's name typed, Return while its name is offered")
        << "stop, type <dir>/fmnt, Return";
    QTest::newRow("kept: Backspace in a folder of the mount once it stopped")
        << "select fmnt, Return, select sub, Return, stop, select y.sfl, Backspace, Esc";
    QTest::newRow("back to a folder of the mount once it stopped")
        << "select fmnt, Return, select sub, Return, stop, select y.sfl, Alt+Left, Esc";
    std::mt19937 draw(67);
    for (int at = 1; at <= 40; ++at) {
      const QString sequence = Generated(draw);
      QTest::newRow(qPrintable(QStringLiteral("generated %1: ").arg(at, 2, 10, QLatin1Char('0')) + sequence))
          << sequence;
    }
  }

  void aSequenceOfKeysNeverStopsTheWindow() {
    QFETCH(QString, sequence);
    FixtureFolder fixture;
    fixture.Write("a.txt", "x");
    fixture.Write("local/b.sfl", "b");
    fixture.Write("backing/x.sfl", "x");
    fixture.Write("backing/sub/y.sfl", "y");
    const QString dir = fixture.path();
    // Stopped, it answers nothing from the kernel's memory either.
    StoppableFuseMount mount(dir + "/backing", dir + "/fmnt", false);
    if (!mount.mounted()) QSKIP(qPrintable(mount.why_not()));
    const OverlayOverFuse overlay(dir + "/fmnt", dir + "/overlay-work", dir + "/over");
    if (!overlay.mounted()) qInfo("no overlay could be mounted here: its names stand for missing ones");
    const ModalsExpected expected({kDialog, kBox});
    ++sequences_;
    // The user is in the window the chooser opens over (the program counts
    // the user away once its windows held no keyboard for a moment).
    owner_.activateWindow();
    QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == &owner_; }, 30000));
    QString chosen, folder;
    qint64 longest_gap_ms = 0;
    qint64 longest_fuse_wait_ms = 0;
    QString fuse_wait;
    bool closed = false;
    QString failure;
    QString taken;
    {
      const FuseWaitWatch watch;
      if (!watch.sees()) qInfo("the kernel shows no thread's stack here: only the gaps are checked");
      const Answering answering(50);
      Player player(sequence.split(kSeparator), dir, mount);
      FileDialogRequest request;
      request.filter = QStringLiteral("List files (*.sfl)|*.sfl|All files (*.*)|*.*|");
      request.startFolder = dir;
      request.defaultExtension = QStringLiteral("sfl");
      request.title = QStringLiteral("Select a file list file");
      request.owner = &owner_;
      ShowDialog(request, chosen, folder);
      QVERIFY(QTest::qWaitFor([&] { return player.closed() || !player.failure().isEmpty(); }, kClosesWithinMs));
      longest_gap_ms = answering.LongestPauseMs();
      longest_fuse_wait_ms = watch.LongestMs();
      fuse_wait = watch.Where();
      closed = player.closed();
      failure = player.failure();
      taken = QStringLiteral("\nThe steps taken:\n") + player.Trace();
    }
    mount.Resume();
    qInfo("the window's longest gap: %lld ms; its longest hold by a file system: %lld ms", longest_gap_ms,
          longest_fuse_wait_ms);
    if (qEnvironmentVariableIsSet("TENVIK_TEST_STEPS")) qInfo().noquote() << taken;
    QVERIFY2(failure.isEmpty(), qPrintable(failure + taken));
    QVERIFY2(closed, qPrintable(taken));
    QVERIFY2(longest_fuse_wait_ms < kLongestFuseWaitMs,
             qPrintable(QStringLiteral("the window's thread was held %1 ms by a file system:\n%2")
                            .arg(longest_fuse_wait_ms)
                            .arg(fuse_wait) +
                        taken));
    QVERIFY2(longest_gap_ms < kAnswersWithinMs,
             qPrintable(QStringLiteral("the window stopped for %1 ms").arg(longest_gap_ms) + taken));
  }
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(ChooserKeysTest)
#include "chooser_keys_test.moc"
