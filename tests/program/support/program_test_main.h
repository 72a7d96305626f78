#pragma once
// The main of a program test executable: the environment of DESIGN's window
// tests (offscreen, a 96-DPI screen, settings and data folders in a fresh
// temporary folder, pinned TZ and LANG), the program's identity, a watchdog
// against unexpected modal windows, then the Qt Test class. Use TENVIK_PROGRAM_TEST_MAIN(MyTest) in place of QTEST_MAIN.
#include <QApplication>
#include <QTest>

#include "services/application.h"
#include "support/modal_watchdog.h"
#include "support/test_environment.h"

#define TENVIK_PROGRAM_TEST_MAIN(TestClass) \
  TENVIK_PROGRAM_TEST_MAIN_ON_SCREENS(TestClass, (QList<QRect>{QRect(0, 0, 1024, 768)}))

// The same with the offscreen screens `screens` (a QList<QRect>).
#define TENVIK_PROGRAM_TEST_MAIN_ON_SCREENS(TestClass, screens) \
  TENVIK_PROGRAM_TEST_MAIN_ON_PLATFORM(TestClass, screens, tenvik::testing::TestEnvironment::Platform::kOffscreen)

// On the platform the test was started on (see TestEnvironment::Platform).
#define TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(TestClass)                                        \
  TENVIK_PROGRAM_TEST_MAIN_ON_PLATFORM(TestClass, (QList<QRect>{QRect(0, 0, 1024, 768)}), \
                                       tenvik::testing::TestEnvironment::Platform::kAsStarted)

#define TENVIK_PROGRAM_TEST_MAIN_ON_PLATFORM(TestClass, screens, platform) \
  int main(int argc, char** argv) {                                   \
    tenvik::testing::TestEnvironment environment(screens, platform);  \
    QApplication app(argc, argv);                                     \
    tenvik::program::SetProgramIdentity();                            \
    tenvik::testing::ModalWatchdog watchdog;                          \
    TestClass test;                                                   \
    const int failures = QTest::qExec(&test, argc, argv);             \
    return failures != 0 ? failures : (watchdog.Tripped() ? 1 : 0);   \
  }
