#pragma once
// Whether the file systems some paths lie on answer now, asked where the
// answer may never come. A file system that answers like a disk
// (file_system_kinds.h) is not asked here: the window's thread may ask it
// itself. Any other one on a path's way is asked on a thread of its own -
// the status of each part of the path, and the file system's own figures
// (statfs, which no cache answers) - while the caller waits at most a
// deadline: one that answered, the caller may ask in turn; one that did
// not is named. A file system that has not answered yet counts as silent
// at once, without a new question, until its late answer comes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "services/files/mount_table.h"
#include "tenvik130/answering_file_systems.h"

namespace tenvik::program {

// A disk answers in far less; a share that stopped, in far more. The
// engine waits as long before a run or a listing leaves a file system out.
inline constexpr std::chrono::milliseconds kAnswerDeadline{kAnswerDeadlineMs};

// A file system that did not answer in time: where it is mounted, its type.
struct Silence {
  QByteArray mount;
  QByteArray type;
  bool operator==(const Silence&) const = default;
};

// For each of `paths` (absolute), the file system on its way that did not
// answer, or none. All of them are asked at once, within one deadline.
QList<std::optional<Silence>> SilencesOf(const QList<QByteArray>& paths,
                                         std::chrono::milliseconds deadline = kAnswerDeadline);
// The same by `table`, for a caller that placed paths by it already.
QList<std::optional<Silence>> SilencesOf(const QList<QByteArray>& paths, const MountTable& table,
                                         std::chrono::milliseconds deadline = kAnswerDeadline);
// The first file system on the way of any of `paths` that did not answer.
std::optional<Silence> SilenceOf(const QList<QByteArray>& paths,
                                 std::chrono::milliseconds deadline = kAnswerDeadline);
std::optional<Silence> SilenceOf(const QStringList& paths,
                                 std::chrono::milliseconds deadline = kAnswerDeadline);
std::optional<Silence> SilenceOf(const QStringList& paths, const MountTable& table,
                                 std::chrono::milliseconds deadline = kAnswerDeadline);

// "<mount> did not answer within 1 s": what the user is told of it.
QString DidNotAnswer(const Silence& silence);

}  // namespace tenvik::program
