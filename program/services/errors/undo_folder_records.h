#pragma once
// What the engine's records say it did in the undo folder while the
// program could not ask: the rewrites in place a crash stopped, each put
// back or kept as it was found, and the things it kept aside from the
// names of the undo list and its files.
#include <QByteArray>
#include <QList>

#include "services/errors/log_records.h"

namespace tenvik::program {

struct StoppedRewrite {
  QByteArray path;
  bool put_back = false;  // to what it held before the rewrite began
  // Otherwise the engine's words for what it found and where the earlier
  // content is kept; put back, its words for what else is worth knowing
  // (another program's bytes left after it, a time not given back), or
  // nothing.
  QByteArray found;
};

// The stopped rewrites among `records`, in order.
QList<StoppedRewrite> StoppedRewrites(const QList<LogRecord>& records);

// Where the thing kept as `kept` stood: the undo list's path or one of its
// files'; empty when no record among `records` says.
QByteArray KeptFrom(const QList<LogRecord>& records, const QByteArray& kept);

}  // namespace tenvik::program
