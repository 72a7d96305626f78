#pragma once
// The error report of every routine: its error trap hands the failure here
// with a context, its module's and its own name, and whether to show the
// message box. The report clears, triggers and logs the program-wide error
// object, then displays it when asked. Reports never fail themselves.
#include <QString>
#include <exception>
#include <type_traits>

#include "services/errors/error_object.h"

namespace tenvik::program {

// The program-wide error object: the application's, or, before the
// application exists, a fresh one that logs nothing to file.
ErrorObject& ProgramErrors();

void ReportError(const QString& message, const QString& context, const QString& module,
                 const QString& routine, bool display, bool to_screen = true);
// The same steps on a class's own error object; nothing while it is unset.
void ReportErrorOn(ErrorObject* error, const QString& message, const QString& context,
                   const QString& module, const QString& routine, bool display,
                   bool to_screen = true);

// Where a routine reports its failures.
struct ErrorSite {
  const char* module;
  const char* routine;
  const char* context = "";
  bool display = false;
};

// Reports `failure` (an exception caught by a routine's error trap) at `site`.
void ReportFailure(const ErrorSite& site, const std::exception& failure);
void ReportUnknownFailure(const ErrorSite& site);

// A routine's error trap: runs `body`; a failure it throws (an engine number
// that cannot be bound, ...) is reported at `site` and `failure` answered.
template <class Result, class Body>
Result Trapped(const ErrorSite& site, Result failure, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    ReportFailure(site, e);
  } catch (...) {
    ReportUnknownFailure(site);
  }
  return failure;
}

// The same for a routine without an answer: true when `body` ran through.
template <class Body>
bool RunTrapped(const ErrorSite& site, Body&& body) {
  return Trapped(site, false, [&] {
    body();
    return true;
  });
}

}  // namespace tenvik::program
