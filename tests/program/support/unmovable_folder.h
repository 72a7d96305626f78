#pragma once
// A folder that cannot be moved away for one test, made for real (root
// only; why_not() says why where it cannot be made, and the test is
// skipped): a read-only bind mount of the folder on itself (a rename
// answers EBUSY, a write EROFS), or an immutable folder (chattr +i: a
// rename or a write answers EPERM). Undone as the object goes.
#include <QByteArray>
#include <QString>
#include <optional>

#include "support/mount_guardian.h"

namespace tenvik::testing {

class ReadOnlyMount {
 public:
  explicit ReadOnlyMount(const QString& folder);
  ~ReadOnlyMount();
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;
  const QString& why_not() const { return why_not_; }

 private:
  QByteArray folder_;
  bool mounted_ = false;
  QString why_not_;
  std::optional<MountGuardian> guardian_;
};

class ImmutableFolder {
 public:
  explicit ImmutableFolder(const QString& folder);
  ~ImmutableFolder();
  ImmutableFolder(const ImmutableFolder&) = delete;
  ImmutableFolder& operator=(const ImmutableFolder&) = delete;
  const QString& why_not() const { return why_not_; }

 private:
  bool Set(bool immutable);

  QByteArray folder_;
  QString why_not_;
};

// One of the two, as a table's row names it: `made` ending in "mount"
// makes the read-only bind mount, in "immutable" the immutable folder;
// anything else leaves the folder as it is.
class UnmovableAsMade {
 public:
  UnmovableAsMade(const QString& folder, const QString& made);
  const QString& why_not() const;

 private:
  std::optional<ReadOnlyMount> mount_;
  std::optional<ImmutableFolder> immutable_;
  QString made_freely_;  // empty: nothing made stands in the way
};

}  // namespace tenvik::testing
