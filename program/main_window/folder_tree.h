#pragma once
// The main window's folder tree (treFolder): the folders of the file system
// from "/", each listed when it is first opened. Hidden folders (a name
// starting with ".") are left out, except one on the way to the folder
// set as current. The tree has a current folder that can be set and read,
// and answers the folder under a point of its client area with its two
// texts: the one that makes it current and its file-system path.
//
// A folder is listed only once its file system answered: one that does
// not answer like a disk is asked off the window's thread first
// (services/files/answer_probe.h); a folder whose file system did not
// answer in time keeps its arrow, is told (FolderUnanswered) and is asked
// again when it is opened again. A link among its entries is shown only
// where what it leads to answered.
//
// A folder's path is kept as its exact bytes, read from the directory: a
// name need not be UTF-8 (an old Latin-1 archive), and the engine lists a
// folder by its bytes. Such a name is shown decoded, its invalid bytes as
// U+FFFD, the way the file lists show file names.
#include <QAbstractItemModel>
#include <QByteArray>
#include <QString>
#include <QTreeView>
#include <memory>
#include <vector>

namespace tenvik::program {

// `folder`, a "/" unless it ends with one, and `name`.
QByteArray JoinedPath(const QByteArray& folder, const QByteArray& name);

class FolderTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit FolderTreeModel(QObject* parent = nullptr);
  ~FolderTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // The folder's path, exact ("/" for the root; no trailing "/" otherwise).
  QByteArray Path(const QModelIndex& index) const;
  // The item of `path` (an absolute path), listing the folders on the way
  // and adding a hidden one there; invalid when a folder on the way does
  // not exist.
  QModelIndex Reveal(const QByteArray& path);
  // Its file system did not answer when it was last opened.
  bool Unanswered(const QModelIndex& index) const;
  // Lets the next opening ask it again.
  void ForgetUnanswered(const QModelIndex& index);

 signals:
  // A folder opened in the tree whose file system did not answer in time:
  // its path and "<mount> did not answer within 1 s".
  void FolderUnanswered(const QByteArray& folder, const QString& silence);

 private:
  struct Node;
  Node* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(Node* node) const;
  static std::unique_ptr<Node> MakeChild(Node* parent, const QByteArray& name);
  // `tell`: a folder that cannot be listed for want of an answer is told.
  void List(Node* node, bool tell);
  Node* Child(Node* node, const QByteArray& name, bool add_when_missing);

  std::unique_ptr<Node> root_;
};

class FolderTree : public QTreeView {
  Q_OBJECT

 public:
  explicit FolderTree(QWidget* parent = nullptr);

  // The current folder's exact path, and the same as shown; empty when no
  // folder is current.
  QByteArray CurrentFolderPath() const;
  QString CurrentFolder() const;
  // Makes `path` current, opened and in view. A folder that does not exist
  // (or a relative path) leaves the current folder as it was; answers
  // whether `path` became current. Text stands for its UTF-8 bytes.
  bool SetCurrentFolder(const QByteArray& path);
  bool SetCurrentFolder(const QString& path);
  // The folder item under `point` (client coordinates); invalid for none.
  QModelIndex FolderAt(const QPoint& point) const;
  // The text that makes `item` current, and its file-system path: both are
  // its exact path here.
  QByteArray ItemKey(const QModelIndex& item) const;
  QByteArray ItemPath(const QModelIndex& item) const;

  FolderTreeModel* folders() const { return model_; }

 signals:
  // As the model's: a folder opened whose file system did not answer.
  void FolderUnanswered(const QByteArray& folder, const QString& silence);

 private:
  FolderTreeModel* model_;
};

}  // namespace tenvik::program
