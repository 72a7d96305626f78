#include "main_window/folder_tree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>

namespace tenvik::program {

struct FolderTreeModel::Node {
  QString name;
  QString path;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  bool listed = false;

  int Row() const {
    if (parent == nullptr) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i) {
      if (parent->children[i].get() == this) return static_cast<int>(i);
    }
    return 0;
  }
};

namespace {

QString ChildPath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool NameBefore(const QString& a, const QString& b) {
  const int folded = a.compare(b, Qt::CaseInsensitive);
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<Node>()) {
  // An invisible top holding the one visible root, "/".
  auto top = std::make_unique<Node>();
  top->name = QStringLiteral("/");
  top->path = QStringLiteral("/");
  top->parent = root_.get();
  root_->children.push_back(std::move(top));
  root_->listed = true;
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex FolderTreeModel::IndexOf(Node* node) const {
  if (node == nullptr || node == root_.get()) return {};
  return createIndex(node->Row(), 0, node);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  Node* node = NodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return {};
  return createIndex(row, 0, node->children[static_cast<size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOf(NodeOf(child)->parent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  return static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node* node = NodeOf(index);
  if (role == Qt::DisplayRole) return node->name;
  if (role == Qt::ToolTipRole) return node->path;
  if (role == Qt::DecorationRole) {
    static const QIcon folder = QFileIconProvider().icon(QFileIconProvider::Folder);
    return folder;
  }
  return {};
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  return !node->listed || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  return !NodeOf(parent)->listed;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) { List(NodeOf(parent)); }

void FolderTreeModel::List(Node* node) {
  if (node->listed) return;
  node->listed = true;
  const QFileInfoList entries =
      QDir(node->path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  QStringList names;
  for (const QFileInfo& entry : entries) names << entry.fileName();
  std::sort(names.begin(), names.end(), NameBefore);
  if (names.isEmpty()) {
    // No arrow any more: the folder has nothing to open.
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
    return;
  }
  beginInsertRows(IndexOf(node), 0, static_cast<int>(names.size()) - 1);
  for (const QString& name : names) {
    auto child = std::make_unique<Node>();
    child->name = name;
    child->path = ChildPath(node->path, name);
    child->parent = node;
    node->children.push_back(std::move(child));
  }
  endInsertRows();
}

FolderTreeModel::Node* FolderTreeModel::Child(Node* node, const QString& name,
                                              bool add_when_missing) {
  List(node);
  for (auto& child : node->children) {
    if (child->name == name) return child.get();
  }
  if (!add_when_missing) return nullptr;
  const QString path = ChildPath(node->path, name);
  if (!QFileInfo(path).isDir()) return nullptr;
  // A hidden folder on the way: added in its sorted place.
  size_t row = 0;
  while (row < node->children.size() && NameBefore(node->children[row]->name, name)) ++row;
  beginInsertRows(IndexOf(node), static_cast<int>(row), static_cast<int>(row));
  auto child = std::make_unique<Node>();
  child->name = name;
  child->path = path;
  child->parent = node;
  Node* added = child.get();
  node->children.insert(node->children.begin() + static_cast<std::ptrdiff_t>(row),
                        std::move(child));
  endInsertRows();
  return added;
}

QString FolderTreeModel::Path(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index)->path : QString();
}

QModelIndex FolderTreeModel::Reveal(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return {};
  Node* node = root_->children.front().get();
  for (const QString& part : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    node = Child(node, part, true);
    if (node == nullptr) return {};
  }
  return IndexOf(node);
}

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), model_(new FolderTreeModel(this)) {
  setModel(model_);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  setRootIndex({});
  expand(model_->index(0, 0));
}

QString FolderTree::CurrentFolder() const { return model_->Path(currentIndex()); }

bool FolderTree::SetCurrentFolder(const QString& path) {
  if (!QFileInfo(path).isDir()) return false;
  const QModelIndex item = model_->Reveal(path);
  if (!item.isValid()) return false;
  for (QModelIndex up = item.parent(); up.isValid(); up = up.parent()) expand(up);
  setCurrentIndex(item);
  scrollTo(item, QAbstractItemView::PositionAtCenter);
  return true;
}

QModelIndex FolderTree::FolderAt(const QPoint& point) const {
  // On the folder's icon or name; the arrow beside it opens the folder.
  const QModelIndex item = indexAt(point);
  return item.isValid() && visualRect(item).contains(point) ? item : QModelIndex();
}

QString FolderTree::ItemKey(const QModelIndex& item) const { return model_->Path(item); }

QString FolderTree::ItemPath(const QModelIndex& item) const { return model_->Path(item); }

}  // namespace tenvik::program
