/*
 * Starts the engine and sets up its error log for the test program's lifetime, and stops the
 * engine as it goes.
 */
#include "support/test_program.h"

#include <QFile>

#include "services/errors/data_folder.h"

namespace tenvik::testing {

TestProgram::TestProgram() {
  app_.StartEngine();
  app_.SetUpErrorLog(nullptr, nullptr);
}

TestProgram::~TestProgram() { app_.StopEngine(); }

QByteArray TestProgram::ErrorLogText() {
  QFile log(QFile::decodeName(program::ErrorLogPath()));
  // A log not yet written, or one that cannot be opened, reads as empty.
  return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void TestProgram::RemoveErrorLog() { QFile::remove(QFile::decodeName(program::ErrorLogPath())); }

}  // namespace tenvik::testing
