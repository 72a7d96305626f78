#include "app/startup.h"

#include <QApplication>

#include "main_window/main_window.h"
#include "services/application.h"
#include "services/messages/display_message.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

// A library that is missing, unreadable or of another layout ends the start
// with a message naming it and the reason.
bool EngineBound(Engine& engine) {
  try {
    engine.Load();
    return true;
  } catch (const EngineBindError& e) {
    MessageRequest request;
    // One line per part of the reason, so the box stays on the screen.
    request.message = QString::fromUtf8(e.what()).replace(QStringLiteral(": "),
                                                          QStringLiteral(":\r\n"));
    request.title = QStringLiteral("Engine library not available");
    request.icon = kIconError;
    request.buttons = kAnswerOk;
    request.focus = kAnswerOk;
    DisplayMessage(request);
    return false;
  }
}

}  // namespace

int RunProgram(int argc, char** argv) {
  QApplication qt(argc, argv);
  SetProgramIdentity();
  Application application;
  if (!EngineBound(application.engine())) return 2;
  GetSystemColors();

  MainWindow window;
  application.StartEngine();
  application.SetUpErrorLog(&window, window.findChild<QWidget*>(QStringLiteral("txtError")));
  application.engineHost().SetQuestionOwner(&window);
  window.show();
  const int code = qt.exec();
  application.StopEngine();
  return code;
}

}  // namespace tenvik::program
