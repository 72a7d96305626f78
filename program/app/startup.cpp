#include "app/startup.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/font_check.h"
#include "app/single_instance.h"
#include "main_window/main_window.h"
#include "services/application.h"
#include "services/messages/display_message.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

bool EngineBound(Engine& engine) {
  try {
    engine.Load();
    return true;
  } catch (const EngineBindError& e) {
    std::fprintf(stderr, "Tenvik130: %s\n", e.what());
    MessageRequest request;
    // The file on one line and the reason on the next, so the box stays on
    // the screen.
    request.message = QString::fromUtf8(e.headline());
    if (!e.reason().empty()) {
      request.message += QStringLiteral(":\r\n") + QString::fromUtf8(e.reason());
    }
    request.message += QStringLiteral("\r\n\r\nThe program cannot run without its engine library.");
    request.title = QStringLiteral("Engine library not available");
    request.icon = kIconError;
    request.buttons = kAnswerOk;
    request.focus = kAnswerOk;
    DisplayMessage(request);
    return false;
  }
}

int RunProgram(int argc, char** argv, const std::function<void()>& on_event_loop) {
  QApplication qt(argc, argv);
  SetProgramIdentity();
  SingleInstance instance;
  if (instance.ClaimOrHandOver() == SingleInstance::Claim::HandedOver) return 0;

  CheckFonts();
  GetSystemColors();
  Application application;
  if (!EngineBound(application.engine())) return kExitNoEngine;

  MainWindow window(application);
  window.Load();
  // A second start brings the window forward once it is loaded (not in
  // the middle of its splash).
  instance.SetWindow(&window);
  window.show();
  if (on_event_loop) QTimer::singleShot(0, &qt, on_event_loop);
  const int code = qt.exec();
  // Closing the window unloaded it; a quit from elsewhere unloads it here.
  window.Unload();
  return code;
}

}  // namespace tenvik::program
