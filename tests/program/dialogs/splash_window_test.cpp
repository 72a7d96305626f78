// frmSplash in its two roles: shown at start-up unless "Hide" is "1",
// closing itself or at the user's request and storing its check box; the
// About window without the check box; the version; the hidden click
// sequence.
#include "dialogs/splash_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "services/application.h"
#include "services/general/string_table.h"
#include "services/settings/settings.h"
#include "services/windows/window_registry.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::MainWindowFixture;
using tenvik::testing::ModalAnswerer;

namespace {

QByteArray StoredHide() { return GetRegistryValue(setting::kHide, "(absent)"); }

void ClickLabel(QWidget* window, const char* name) {
  QTest::mouseClick(window->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
}

// The desktop around the start: once the splash has closed it tells the
// program the focus was lost to no window (a bare platform window, not one
// of the program's, stands for "none"), before the main window shows, or
// `after_ms` after the main window's activation. X11 tells it so where the
// focus falls back to the window under the pointer: the keys still go to
// the main window, and the program is told of no focus in it.
class FocusLostAtStart : public QObject {
 public:
  explicit FocusLostAtStart(int after_ms) : after_ms_(after_ms) {
    nowhere_.setGeometry(0, 0, 1, 1);
    qApp->installEventFilter(this);
  }
  ~FocusLostAtStart() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QString name = watched->objectName();
    if (!told_ && event->type() == QEvent::Hide && name == "frmSplash" && after_ms_ < 0) {
      told_ = true;
      QMetaObject::invokeMethod(
          this, [this] { nowhere_.show(); }, Qt::QueuedConnection);
    } else if (!told_ && event->type() == QEvent::Show && name == "frmMain" && after_ms_ >= 0) {
      told_ = true;
      QTimer::singleShot(after_ms_, this, [this] { nowhere_.show(); });
    }
    return false;
  }

 private:
  int after_ms_;
  bool told_ = false;
  QWindow nowhere_;
};

}  // namespace

class SplashWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startUp_data() {
    QTest::addColumn<QByteArray>("hide");  // "(absent)": no value stored
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("closeBy");  // "timer", "ComOk", "Enter", "Escape"
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("no setting: shown, closes itself, stores 0")
        << QByteArray("(absent)") << false << "timer" << true << QByteArray("0");
    QTest::newRow("\"0\": shown, ticked box stored as 1")
        << QByteArray("0") << true << "timer" << true << QByteArray("1");
    QTest::newRow("any text but 1 shows it") << QByteArray("yes") << false << "ComOk" << true
                                             << QByteArray("0");
    QTest::newRow("Enter closes at once, ticked") << QByteArray("0") << true << "Enter" << true
                                                  << QByteArray("1");
    QTest::newRow("Escape closes at once") << QByteArray("0") << false << "Escape" << true
                                           << QByteArray("0");
    QTest::newRow("\"1\": not shown at all") << QByteArray("1") << false << "" << false
                                             << QByteArray("1");
  }

  void startUp() {
    QFETCH(QByteArray, hide);
    QFETCH(bool, tick);
    QFETCH(QString, closeBy);
    QFETCH(bool, shown);
    QFETCH(QByteArray, stored);
    if (hide != "(absent)") {
      QVERIFY(SetRegistryValue(setting::kHide, hide));
    } else {
      QSettings(QSettings::NativeFormat, QSettings::UserScope, "Mervo Software", "Tenvik130")
          .remove(setting::kHide);
    }

    QWidget main_window;
    ModalAnswerer answers;
    int interval = 0;
    bool running = false;
    if (shown) {
      answers.Do("frmSplash", [&](QWidget* splash) {
        auto* timer = splash->findChild<QTimer*>("TmrSplash");
        interval = timer->interval();
        running = timer->isActive();
        if (tick) splash->findChild<QCheckBox*>("ChkHide")->setChecked(true);
        if (closeBy == "timer") timer->setInterval(20);  // let it fire now
        else if (closeBy == "ComOk") splash->findChild<QPushButton*>("ComOk")->click();
        else QTest::keyClick(splash->findChild<QWidget*>("ComOk"),
                             closeBy == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
      });
    }
    QCOMPARE(SplashWindow::ShowAtStartup(&main_window), shown);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    if (shown) {
      QCOMPARE(interval, 5000);
      QVERIFY(running);
    }
    QCOMPARE(StoredHide(), stored);
    QTRY_VERIFY(IsFormLoaded("frmSplash") == nullptr);
  }

  // Esc closes the splash at start and the main window has the keyboard:
  // the first key the desktop hands it is taken where a control of it has
  // the focus, and Tab goes on from there, whichever order the desktop tells
  // the splash's closing and the main window's activation in, also where
  // the focus lost is told once the program stopped watching for it.
  void theMainWindowHasTheKeyboardAfterTheSplash_data() {
    QTest::addColumn<int>("lostAfterMs");  // -1: before the main window shows
    QTest::newRow("the focus lost told before the main window shows") << -1;
    QTest::newRow("the focus lost told after the main window's activation") << 50;
    QTest::newRow("the focus lost told after that activation settled") << 1500;
  }

  void theMainWindowHasTheKeyboardAfterTheSplash() {
    QFETCH(int, lostAfterMs);
    FocusLostAtStart desktop(lostAfterMs);
    ModalAnswerer answers;
    answers.Do("frmSplash", [](QWidget* splash) {
      QTRY_VERIFY(QGuiApplication::focusWindow() == splash->windowHandle());
      QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    });
    MainWindowFixture w({{setting::kHide, "0"}});
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QTest::qWait(std::max(lostAfterMs, 0) + 100);  // the desktop has told it all
    QWidget* focus = w->focusWidget();
    QVERIFY(focus != nullptr);
    // Where the desktop hands the keys: to the main window.
    QTest::keyClick(w.window().windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::activeWindow(), &w.window());
    QVERIFY(QApplication::focusWidget() != nullptr && QApplication::focusWidget() != focus);
    QCOMPARE(QApplication::focusWidget()->window(), &w.window());
  }

  void theAboutWindowHasACaptionNoCheckBoxStaysAndStoresZero() {
    QVERIFY(SetRegistryValue(setting::kHide, "1"));
    QWidget main_window;
    ModalAnswerer answers;
    QString title;
    bool box_visible = true;
    bool timer_running = true;
    QString version;
    answers.Do("frmSplash", [&](QWidget* about) {
      title = about->windowTitle();
      box_visible = about->findChild<QCheckBox*>("ChkHide")->isVisible();
      timer_running = about->findChild<QTimer*>("TmrSplash")->isActive();
      version = about->findChild<QLabel*>("lblVersion")->text();
      CaptureWindow(about, "about");
    });
    answers.Press("frmSplash", "ComOk");
    SplashWindow::ShowAbout(&main_window);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(title, QStringLiteral("About Mervo Find and Replace"));
    QVERIFY(!box_visible);
    QVERIFY(!timer_running);
    QCOMPARE(version, GetVersion());
    QCOMPARE(StoredHide(), QByteArray("0"));
  }

  // No empty band: the button row stands one gap below the lowest of the
  // logo and the description's text, and the window ends one margin below
  // it, in both roles.
  void noEmptyBand_data() {
    QTest::addColumn<bool>("about");
    QTest::newRow("splash") << false;
    QTest::newRow("about") << true;
  }

  void noEmptyBand() {
    QFETCH(bool, about);
    SplashWindow splash;
    if (about) splash.SetAboutRole();
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    auto* description = splash.findChild<QLabel*>("lblDescription");
    const QRect text = description->fontMetrics().boundingRect(description->contentsRect(),
                                                               Qt::TextWordWrap | Qt::AlignTop, description->text());
    const int text_bottom = description->mapTo(&splash, text.bottomLeft()).y();
    const int logo_bottom = splash.findChild<QLabel*>("ImgLogo")->geometry().bottom();
    auto* ok = splash.findChild<QPushButton*>("ComOk");
    const int line = description->fontMetrics().lineSpacing();
    const int band = ok->y() - std::max(text_bottom, logo_bottom);
    QVERIFY2(band <= 2 * line, qPrintable(QStringLiteral("%1 px above the button").arg(band)));
    QVERIFY2(splash.height() - ok->geometry().bottom() <= 2 * line,
             qPrintable(QStringLiteral("%1 px below the button").arg(splash.height() - ok->geometry().bottom())));
    CaptureWindow(&splash, about ? "about-fitted" : "splash-fitted");
  }

  void theLoadStepFillsTheTexts() {
    SplashWindow splash;
    QCOMPARE(splash.findChild<QLabel*>("lblVersion")->text(), QStringLiteral("1.3.0"));
    QCOMPARE(splash.findChild<QLabel*>("lblTitle")->text(), RES(147));
    QCOMPARE(splash.findChild<QLabel*>("lblPlatform")->text(), RES(148));
    QCOMPARE(splash.findChild<QLabel*>("lblDescription")->text(), RES(149));
    QVERIFY(!splash.findChild<QTimer*>("TmrSplash")->isActive());
    splash.show();
    CaptureWindow(&splash, "splash");
  }

  void versionsAreWrittenWithoutPadding_data() {
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.3.0") << QList<int>{1, 3, 0} << "1.3.0";
    QTest::newRow("10.2.15") << QList<int>{10, 2, 15} << "10.2.15";
  }

  void versionsAreWrittenWithoutPadding() {
    QFETCH(QList<int>, numbers);
    QFETCH(QString, text);
    QCOMPARE(FormatVersion(numbers[0], numbers[1], numbers[2]), text);
  }

  void hiddenClickSequence_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("message");
    const QStringList in_order{"ImgLogo", "lblPlatform", "lblVersion", "lblTitle"};
    QTest::newRow("logo, platform, version, title, double click") << in_order << true;
    QTest::newRow("platform before the logo") << QStringList{"lblPlatform", "ImgLogo", "lblVersion",
                                                             "lblTitle"}
                                              << false;
    QTest::newRow("version skipped") << QStringList{"ImgLogo", "lblPlatform", "lblTitle"} << false;
    QTest::newRow("title twice, out of order")
        << QStringList{"ImgLogo", "lblTitle", "lblPlatform", "lblVersion", "lblTitle"} << false;
    QTest::newRow("more than four seconds after the logo") << (QStringList(in_order) << "wait") << false;
  }

  void hiddenClickSequence() {
    QFETCH(QStringList, clicks);
    QFETCH(bool, message);
    SplashWindow splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    for (const QString& name : clicks) {
      if (name == "wait") {
        // TmrAuthor's four seconds pass.
        auto* author = splash.findChild<QTimer*>("TmrAuthor");
        QVERIFY(author->isActive());
        QCOMPARE(author->interval(), 4000);
        author->setInterval(1);
        QTRY_VERIFY(!author->isActive());
        continue;
      }
      ClickLabel(&splash, qPrintable(name));
    }
    // The note is modal: without it the double click returns at once.
    ModalAnswerer answers;
    QString text;
    QString title;
    if (message) {
      answers.Do("frmMsgBox", [&](QWidget* box) {
        text = box->findChild<QLabel*>("LabMessage")->text();
        title = box->windowTitle();
      });
      answers.Press("frmMsgBox", "ComOK");
    }
    QTest::mouseDClick(splash.findChild<QWidget*>("FraMain"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(text, message ? RES(128) : QString());
    QCOMPARE(title, message ? RES(127) : QString());
    QVERIFY(!splash.findChild<QTimer*>("TmrAuthor")->isActive());
    splash.Unload();
  }
};

TENVIK_PROGRAM_TEST_MAIN(SplashWindowTest)
#include "splash_window_test.moc"
