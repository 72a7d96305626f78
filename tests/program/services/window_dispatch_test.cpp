// Subclassing by event filter: a window's events reach the registered
// object's member called by name, which answers them or passes them on.
#include <QPushButton>
#include <QTest>

#include "services/windows/window_dispatch.h"
#include "support/program_test_main.h"
#include "support/test_program.h"

using namespace tenvik::program;
using tenvik::testing::TestProgram;

namespace {

class Handler : public QObject {
  Q_OBJECT

 public:
  explicit Handler(bool answer) : answer_(answer) {}
  Q_INVOKABLE bool WndProc(QWidget* window, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return false;
    seen.append(window);
    // Act after the window's own handling, as a list does on a button press.
    if (pass_first) accepted_first = PassOn(window, event);
    return answer_;
  }
  QList<QWidget*> seen;
  bool pass_first = false;
  bool accepted_first = false;

 private:
  bool answer_;
};

}  // namespace

class WindowDispatchTest : public QObject {
  Q_OBJECT

 private:
  TestProgram program_;

 private slots:
  void answeredEventsStop() {
    QPushButton button("b");
    int clicks = 0;
    connect(&button, &QPushButton::pressed, [&] { ++clicks; });
    Handler handler(true);
    QVERIFY(SubClass(&button, &handler, DispatchMember::WndProc));
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(handler.seen, QList<QWidget*>{&button});
    QCOMPARE(clicks, 0);  // answered: the button never saw the press
    QTest::mouseRelease(&button, Qt::LeftButton);
  }

  void passedOnFirstThenHandled() {
    QPushButton button("b");
    int clicks = 0;
    connect(&button, &QPushButton::pressed, [&] { ++clicks; });
    Handler handler(true);
    handler.pass_first = true;
    QVERIFY(SubClass(&button, &handler, DispatchMember::WndProc));
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);  // once, by the window's own handling
    QVERIFY(handler.accepted_first);
    QTest::mouseRelease(&button, Qt::LeftButton);
  }

  // A second registration leaves the first in force.
  void subclassingTwiceKeepsTheFirst() {
    QPushButton button("b");
    Handler first(false), second(false);
    QVERIFY(SubClass(&button, &first, DispatchMember::WndProc));
    QVERIFY(SubClass(&button, &second, DispatchMember::WndProc));
    QCOMPARE(GetObj(&button), &first);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(first.seen.size(), 1);
    QVERIFY(second.seen.isEmpty());
    QVERIFY(UnSubClass(&button));
    QVERIFY(!IsSubClassed(&button));
    QVERIFY(!UnSubClass(&button));
    QVERIFY(!SubClass(nullptr, &first, DispatchMember::WndProc));
    QVERIFY(!SubClass(&button, nullptr, DispatchMember::WndProc));
  }

  // A handler that went away: the window gets its own handling, and each
  // event logs the missing object and the default handler.
  void missingObjectLogsTwoRecords() {
    QPushButton button("b");
    int clicks = 0;
    connect(&button, &QPushButton::pressed, [&] { ++clicks; });
    auto* handler = new Handler(true);
    QVERIFY(SubClass(&button, handler, DispatchMember::WndProcParent));
    delete handler;
    TestProgram::RemoveErrorLog();
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    const QByteArray log = TestProgram::ErrorLogText();
    QVERIFY(log.contains("Could not retrieve property from window"));
    QVERIFY(log.contains("Default message handler has been invoked"));
    QVERIFY(log.contains("WndProcParent"));
    QTest::mouseRelease(&button, Qt::LeftButton);
  }
};

TENVIK_PROGRAM_TEST_MAIN(WindowDispatchTest)
#include "window_dispatch_test.moc"
