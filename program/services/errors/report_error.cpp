/*
 * Runs each error report through one error object: ProgramErrors picks the application's object or
 * a function-local static made before the application exists, ReportErrorOn runs the steps, and
 * the ErrorSite helpers turn a caught exception into their arguments.
 */
#include "services/errors/report_error.h"

#include "services/application.h"

namespace tenvik::program {

ErrorObject& ProgramErrors() {
  if (Application* application = Application::Instance()) return application->errors();
  static ErrorObject before_start;
  return before_start;
}

void ReportErrorOn(ErrorObject* error, const QString& message, const QString& context,
                   const QString& module, const QString& routine, bool display, bool to_screen) {
  // A null object ends the report at once, so a class whose object is not set yet may still
  // report.
  if (error == nullptr) return;
  try {
    // Clearing first leaves only this report in the object, and any step that throws ends the
    // report there without reaching the caller.
    error->Clear();
    error->Trigger(message, context, module, routine);
    error->LogToFile();
    if (to_screen) error->LogToScreen();
    if (display) error->Display();
  } catch (...) {
    // A report never fails its caller.
  }
}

void ReportError(const QString& message, const QString& context, const QString& module,
                 const QString& routine, bool display, bool to_screen) {
  ReportErrorOn(&ProgramErrors(), message, context, module, routine, display, to_screen);
}

void ReportFailure(const ErrorSite& site, const std::exception& failure) {
  ReportError(QString::fromUtf8(failure.what()), QString::fromUtf8(site.context),
              QString::fromUtf8(site.module), QString::fromUtf8(site.routine), site.display);
}

void ReportUnknownFailure(const ErrorSite& site) {
  ReportError(QStringLiteral("Unexpected failure"), QString::fromUtf8(site.context),
              QString::fromUtf8(site.module), QString::fromUtf8(site.routine), site.display);
}

}  // namespace tenvik::program
