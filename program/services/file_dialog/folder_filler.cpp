#include "services/file_dialog/folder_filler.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <system_error>
#include <thread>

#include "services/file_dialog/private_hooks.h"
#include "services/file_dialog/unanswered_entry.h"
#include "services/files/answer_probe.h"
#include "services/files/file_system_kinds.h"
#include "services/files/mount_table.h"
#include "services/files/path_place.h"

namespace tenvik::program {

namespace {

using Updates = QList<QPair<QString, QFileInfo>>;

struct Name {
  QByteArray bytes;
  unsigned char type;  // as the directory tells it (d_type)
};

// Where a thread hands what it read to the window's thread: made there, and
// never freed, as a thread may still be reading when the program ends.
QObject* Receiver() {
  static auto* receiver = new QObject;
  return receiver;
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Whether asking the status of `path`, an entry of a folder, may ask a file
// system that may not answer: it is where one is mounted, or a link to one.
bool LeadsAway(const QByteArray& path, unsigned char type, const MountTable& table) {
  if (type == DT_DIR || type == DT_UNKNOWN) {
    const std::optional<Mount> mount = table.MountOf(path);
    if (mount && mount->point == path && !AnswersLikeADisk(*mount)) return true;
  }
  if (type == DT_LNK || type == DT_UNKNOWN) return !WalkPath(path, table, AnswersLikeADisk).local;
  return false;
}

}  // namespace

FolderFiller::FolderFiller(QFileDialog* dialog, QFileSystemModel* model, std::function<void()> filled)
    : QObject(dialog), model_(model), filled_(std::move(filled)) {
  Receiver();
  connect(model, &QFileSystemModel::rootPathChanged, this, &FolderFiller::Entered);
  connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) { held_.remove(folder); });
  Entered(model->rootPath());
}

FolderEntries FolderFiller::Read(const QString& folder, bool all) {
  FolderEntries read;
  const QByteArray bytes = QFile::encodeName(folder);
  QList<Name> names;
  if (DIR* directory = ::opendir(bytes.constData())) {
    while (const dirent* entry = ::readdir(directory)) {
      const QByteArray name(entry->d_name);
      if (name != "." && name != "..") names.append({name, entry->d_type});
    }
    ::closedir(directory);
  }
  const MountTable table = MountTable::Current();
  QList<QByteArray> away;
  QSet<QByteArray> leading_away;
  for (const Name& name : names) {
    const QByteArray path = Joined(bytes, name.bytes);
    if (!LeadsAway(path, name.type, table)) continue;
    away.append(path);
    leading_away.insert(name.bytes);
  }
  if (away.isEmpty() && !all) return read;
  const QList<std::optional<Silence>> silences = SilencesOf(away, table);
  QSet<QByteArray> silent;
  for (qsizetype i = 0; i < away.size(); ++i) {
    if (silences[i]) silent.insert(away[i]);
  }
  QFileInfo stand_in;
  if (!silent.isEmpty() && !UnansweredEntry().isEmpty()) {
    // Its date tells when the entry was found not answering.
    (void)::utimensat(AT_FDCWD, QFile::encodeName(UnansweredEntry()).constData(), nullptr, 0);
    stand_in.setFile(UnansweredEntry());
    stand_in.stat();
  }
  for (const Name& name : names) {
    const QByteArray path = Joined(bytes, name.bytes);
    const QString shown = QFile::decodeName(name.bytes);
    if (silent.contains(path)) {
      read.held = true;
      if (stand_in.exists()) read.entries.append({shown, stand_in});
      continue;
    }
    QFileInfo info(QFile::decodeName(path));
    info.stat();
    read.entries.append({shown, info});
  }
  return read;
}

void FolderFiller::Entered(const QString& folder) {
  if (folder.isEmpty()) return;
  const bool all = !held_.isEmpty();
  try {
    std::thread([folder, all, self = QPointer<FolderFiller>(this)] {
      const FolderEntries read = Read(folder, all);
      if (read.entries.isEmpty()) return;
      QMetaObject::invokeMethod(
          Receiver(), [self, folder, read] { if (self) self->Fill(folder, read); }, Qt::QueuedConnection);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: Qt's own reading shows the folder, as it can.
  }
}

void FolderFiller::Fill(const QString& folder, const FolderEntries& read) {
  if (read.held) held_.insert(folder);
  // A stand-in only where no entry of that name is shown yet: one shown
  // came from Qt's thread, whose status is the better one, and comparing
  // with it would ask the entry again.
  const QModelIndex parent = model_->index(folder);
  QSet<QString> shown;
  for (int row = 0; row < model_->rowCount(parent); ++row) shown.insert(model_->index(row, 0, parent).data().toString());
  Updates updates;
  for (const auto& [name, info] : read.entries) {
    const bool stand_in = info.filePath() == UnansweredEntry();
    if (stand_in && (shown.contains(name) || name.startsWith(QLatin1Char('.')))) continue;
    updates.append({name, info});
  }
  // As Qt's own reading thread hands them over.
  CallPrivateSlot(model_, "_q_fileSystemChanged", Q_ARG(QString, folder),
                  QArgument<Updates>("QList<QPair<QString,QFileInfo>>", updates));
  if (filled_) filled_();
}

}  // namespace tenvik::program
