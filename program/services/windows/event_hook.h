#pragma once
// A handler for the events of one object, without subclassing it: the
// handler sees each event before the object does and answers true when it
// has dealt with it (the object then never sees it). The hook lives as long
// as the object.
#include <QObject>
#include <functional>

class QEvent;

namespace tenvik::program {

void HookEvents(QObject* target, std::function<bool(QEvent*)> handler);

}  // namespace tenvik::program
