#pragma once
// The error trap of a class's routine: a failure is reported on the class's
// own error object (silent while its owner has not set one) at the site
// (the class's module name, the routine's name, a context, empty unless
// given), logged and without a message box; the routine then answers
// `failure`.
#include <exception>
#include <utility>

#include "services/errors/report_error.h"

namespace tenvik::program {

template <class Result, class Body>
Result TrappedOn(ErrorObject* errors, const ErrorSite& site, Result failure, Body&& body) {
  auto report = [&](const QString& description) {
    ReportErrorOn(errors, description, QString::fromUtf8(site.context),
                  QString::fromLatin1(site.module), QString::fromLatin1(site.routine),
                  site.display);
  };
  try {
    return body();
  } catch (const std::exception& e) {
    report(QString::fromUtf8(e.what()));
  } catch (...) {
    report(QStringLiteral("Unexpected failure"));
  }
  return failure;
}

template <class Result, class Body>
Result TrappedOn(ErrorObject* errors, const char* module, const char* routine, Result failure,
                 Body&& body) {
  return TrappedOn(errors, ErrorSite{module, routine}, failure, std::forward<Body>(body));
}

template <class Body>
bool RunTrappedOn(ErrorObject* errors, const char* module, const char* routine, Body&& body) {
  return TrappedOn(errors, module, routine, false, [&] {
    body();
    return true;
  });
}

}  // namespace tenvik::program
