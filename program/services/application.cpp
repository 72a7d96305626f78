#include "services/application.h"

#include <QCoreApplication>
#include <QFile>

#include "services/engine/engine_callbacks.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"

namespace tenvik::program {

namespace {
Application* g_instance = nullptr;
}

Application::Application(const QString& engine_folder) : engine_(engine_folder) {
  g_instance = this;
  chrono_.MyError = &errors_;
  monitor_.MyError = &errors_;
  monitor_.Interrupt = &interrupt_;
  monitor_.Chrono = &chrono_;
  engine_host_.SetProgressDisplay(&monitor_);
  SetCallbackHost(&engine_host_);
}

Application::Application() : Application(QCoreApplication::applicationDirPath()) {}

Application::~Application() {
  if (CallbackHost() == &engine_host_) SetCallbackHost(nullptr);
  if (g_instance == this) g_instance = nullptr;
}

Application* Application::Instance() { return g_instance; }

bool Application::StartEngine() {
  return Trapped({"frmMain", "Form_Load", "Error Starting The Engine"}, false, [&] {
    engine_.SetCallBacks(ProgramCallbacks());
    if (engine_.Initialize() != 1) return false;
    // Files here end their lines in LF: the match view splits at LF until
    // the user picks another separator in the viewer (the view only stores
    // it now, as no file is loaded yet).
    engine_.build_match_view(QByteArrayLiteral("\n"), false);
    return true;
  });
}

void Application::StopEngine() {
  RunTrapped({"frmMain", "Form_Unload"}, [&] {
    if (engine_.IsLoaded()) engine_.Terminate();
  });
}

bool Application::SetUpErrorLog(QWidget* reference_form, QWidget* indicator) {
  return Trapped({"frmMain", "InitErrorObj", "Error Initializing Error Object", true}, false, [&] {
    data_folder_problem_ = DataFolderProblem();
    errors_.LogFile = QStringLiteral("Error.log");
    errors_.LogDir = data_folder_problem_.exists() ? QString() : DataFolder();
    errors_.CForm = reference_form;
    // Without a usable folder every record would fail; the user is told
    // about the folder once the window stands (MainWindow).
    errors_.LogToFileFlag = !errors_.LogDir.isEmpty();
    errors_.m_object = indicator;
    engine_.SetErrorFile(errors_.LogToFileFlag ? ErrorLogPath() : QByteArray());
    return errors_.LogToFileFlag;
  });
}

QString FormatVersion(int major, int minor, int revision) {
  return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString GetVersion() {
  return FormatVersion(TENVIK_VERSION_MAJOR, TENVIK_VERSION_MINOR, TENVIK_VERSION_PATCH);
}

void SetProgramIdentity() {
  QCoreApplication::setOrganizationName(QStringLiteral("Mervo Software"));
  QCoreApplication::setApplicationName(QStringLiteral("Tenvik130"));
  QCoreApplication::setApplicationVersion(GetVersion());
}

}  // namespace tenvik::program
