// The watchdog against modal windows no test expects, with a patience of
// its own: a window that no waiting answerer names is closed at once, even
// while an answerer waits for another window (a test never hangs on it);
// the window an answerer names is left to that answerer.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>

#include "support/modal_answerer.h"
#include "support/modal_watchdog.h"
#include "support/test_environment.h"

using namespace tenvik::testing;

namespace {

constexpr int kPatienceMs = 300;
constexpr int kAnswererTimeoutMs = 5000;

// Shows a modal dialog named `name` until it is closed; answers how it ended.
int ShowModal(const QString& name) {
  QDialog dialog;
  dialog.setObjectName(name);
  return dialog.exec();
}

}  // namespace

class ModalWatchdogTest : public QObject {
  Q_OBJECT

 private slots:
  void aWindowNoWaitingAnswererNamesIsClosed() {
    ModalWatchdog watchdog(kPatienceMs);
    ModalAnswerer answers(kAnswererTimeoutMs);
    answers.Press("frmMsgBox", "ComOK");  // expected later, never shown here
    QElapsedTimer open;
    open.start();
    QCOMPARE(ShowModal("dlgFile"), int(QDialog::Rejected));
    QVERIFY2(open.elapsed() < kAnswererTimeoutMs / 2, qPrintable(QString::number(open.elapsed())));
    QVERIFY(watchdog.Tripped());
  }

  void theWindowAWaitingAnswererNamesIsLeftToIt() {
    ModalWatchdog watchdog(kPatienceMs);
    ModalAnswerer answers(kAnswererTimeoutMs);
    answers.Do("frmMatch", [](QWidget* window) {
      QTest::qWait(3 * kPatienceMs);  // a long look at the window
      static_cast<QDialog*>(window)->accept();
    });
    QCOMPARE(ShowModal("frmMatch"), int(QDialog::Accepted));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(!watchdog.Tripped());
  }
};

int main(int argc, char** argv) {
  TestEnvironment environment;
  QApplication app(argc, argv);
  ModalWatchdogTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "modal_watchdog_test.moc"
