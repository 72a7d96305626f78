#pragma once
// The program's services as a test meets them: an application object whose
// engine is bound from the tests' own folder (where libTenvik130.so lies,
// as beside the program), started, with the error log in the temporary
// data folder.
#include <QByteArray>

#include "services/application.h"

namespace tenvik::testing {

class TestProgram {
 public:
  TestProgram();
  ~TestProgram();
  program::Application& app() { return app_; }
  program::Engine& engine() { return app_.engine(); }
  // The whole error log (the program's and the engine's records).
  static QByteArray ErrorLogText();
  static void RemoveErrorLog();

 private:
  program::Application app_;
};

}  // namespace tenvik::testing
