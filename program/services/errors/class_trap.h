#pragma once
// The error trap of a class's routine: a failure is reported on the class's
// own error object (silent while its owner has not set one), with an empty
// context, the class's module name and the routine's name, logged and
// without a message box; the routine then answers `failure`.
#include <exception>

#include "services/errors/report_error.h"

namespace tenvik::program {

template <class Result, class Body>
Result TrappedOn(ErrorObject* errors, const char* module, const char* routine, Result failure,
                 Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    ReportErrorOn(errors, QString::fromUtf8(e.what()), QString(), QString::fromLatin1(module),
                  QString::fromLatin1(routine), false);
  } catch (...) {
    ReportErrorOn(errors, QStringLiteral("Unexpected failure"), QString(),
                  QString::fromLatin1(module), QString::fromLatin1(routine), false);
  }
  return failure;
}

template <class Body>
bool RunTrappedOn(ErrorObject* errors, const char* module, const char* routine, Body&& body) {
  return TrappedOn(errors, module, routine, false, [&] {
    body();
    return true;
  });
}

}  // namespace tenvik::program
