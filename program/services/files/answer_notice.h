#pragma once
// The rule of the file dialog (services/files/answer_probe.h) wherever else
// the program asks the status of a path the user typed or browsed to, or
// hands it to the engine: its file systems are asked off the window's
// thread first, and a path whose file system did not answer in time is
// refused with a message that names it, before the window's thread asks it
// anything.
#include <QByteArray>
#include <QList>
#include <optional>

#include "services/files/answer_probe.h"

class QWidget;

namespace tenvik::program {

// True when the file systems of every one of `paths` answered. Otherwise
// the user is told, over `owner`, which path and which file system, and
// nothing is to be done with them: the answer is false.
bool PathsAnswer(QWidget* owner, const QList<QByteArray>& paths);

// The same for `paths` already asked: `silences` is what SilencesOf
// answered for them.
bool PathsAnswered(QWidget* owner, const QList<QByteArray>& paths,
                   const QList<std::optional<Silence>>& silences);

}  // namespace tenvik::program
