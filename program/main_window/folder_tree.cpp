/*
 * Serves the folders of the file system from "/" to a tree view as a model of Node objects, each
 * owning its children and handed to the view as the internal pointer of its index. A folder is
 * read only when the view fetches it or Reveal walks through it: List first asks SilenceOf about
 * its path, then reads its subfolders with FolderNames, sorts them with NameBefore and inserts
 * them in one block. A folder whose file system stays silent is marked unanswered, which stops
 * further fetching until FolderTree collapses it and clears the mark. SetCurrentFolder checks the
 * path, then Reveal walks it part by part through Child, which adds a missing hidden folder in its
 * sorted place.
 */
#include "main_window/folder_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFileIconProvider>
#include <QHeaderView>
#include <algorithm>

#include "services/files/answer_probe.h"

namespace tenvik::program {

// One folder; the view's indexes carry a raw pointer to it, so a node lives as long as its
// parent's children vector holds it.
struct FolderTreeModel::Node {
  QByteArray name;  // as read from the directory
  QString shown;    // the name decoded for display
  QByteArray path;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  // Set once the children were read; nothing here sets it back, so a folder's folders are read at
  // most once.
  bool listed = false;
  bool unanswered = false;  // its file system did not answer as it was opened

  // Found by a linear search of the parent's children, so the cost grows with the number of
  // siblings; the invisible root answers row 0.
  int Row() const {
    if (parent == nullptr) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i) {
      if (parent->children[i].get() == this) return static_cast<int>(i);
    }
    return 0;
  }
};

// For example, "/" and "usr" give "/usr", and "/usr" and "lib" give "/usr/lib".
QByteArray JoinedPath(const QByteArray& folder, const QByteArray& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

namespace {

// stat follows links, so a link that leads to a folder counts as one; any failure of stat answers
// false.
bool IsFolder(const QByteArray& path) {
  struct stat status;
  return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The names of the folders in `folder` (links to folders too), hidden ones
// left out; none when it cannot be read. The directory tells which entries
// are folders (a mount point among them too, unasked); a link is asked what
// it leads to only once the file systems on its way answered.
std::vector<QByteArray> FolderNames(const QByteArray& folder) {
  std::vector<QByteArray> names;
  QList<QByteArray> links;
  DIR* directory = ::opendir(folder.constData());
  if (directory == nullptr) return names;
  while (const dirent* entry = ::readdir(directory)) {
    if (entry->d_name[0] == '.') continue;  // ".", ".." and hidden folders
    const QByteArray name(entry->d_name);
    // A DT_DIR entry is taken as it is, without stat, so a folder that does not answer cannot hold
    // up the reading here.
    if (entry->d_type == DT_DIR) names.push_back(name);
    // DT_UNKNOWN comes from file systems that do not fill in the entry type; such an entry is
    // checked with stat like a link, after its silence was asked.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) links.append(JoinedPath(folder, name));
  }
  ::closedir(directory);
  // One call for all the links; the answers are read back by the same index as the paths they
  // belong to.
  const QList<std::optional<Silence>> silences = SilencesOf(links);
  for (qsizetype i = 0; i < links.size(); ++i) {
    // Only the last part is kept, for example "b" from "/mnt/a/b".
    if (!silences[i] && IsFolder(links[i])) names.push_back(links[i].mid(links[i].lastIndexOf('/') + 1));
  }
  return names;
}

// Asked only once its file systems answered.
bool IsAnsweringFolder(const QByteArray& path) { return !SilenceOf(QList<QByteArray>{path}) && IsFolder(path); }

// Case folded first, then exact; names shown alike keep their byte order.
bool NameBefore(const QString& a_shown, const QByteArray& a, const QString& b_shown,
                const QByteArray& b) {
  // For example, "apple" comes before "Banana" here, though a byte compare would put the capital
  // first.
  const int folded = a_shown.compare(b_shown, Qt::CaseInsensitive);
  if (folded != 0) return folded < 0;
  // Shown names equal when folded, such as "Abc" and "abc", are ordered by their UTF-16 code
  // units, so "Abc" comes first.
  if (a_shown != b_shown) return a_shown < b_shown;
  // Two names shown alike, for example both with U+FFFD for different invalid bytes, fall back to
  // their raw bytes, so the order stays fixed.
  return a < b;
}

}  // namespace

// A new child is not listed and not unanswered, so the view shows an arrow beside it until it is
// opened.
std::unique_ptr<FolderTreeModel::Node> FolderTreeModel::MakeChild(Node* parent,
                                                                  const QByteArray& name) {
  auto node = std::make_unique<Node>();
  node->name = name;
  node->shown = QString::fromUtf8(name);
  node->path = JoinedPath(parent->path, name);
  node->parent = parent;
  return node;
}

// root_ stands for the invalid index; marked listed so it is never fetched, its one child "/" is
// not and is read on first opening.
FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<Node>()) {
  // An invisible top holding the one visible root, "/".
  auto top = std::make_unique<Node>();
  top->name = "/";
  top->shown = QStringLiteral("/");
  top->path = "/";
  top->parent = root_.get();
  root_->children.push_back(std::move(top));
  root_->listed = true;
}

FolderTreeModel::~FolderTreeModel() = default;

// An invalid index means root_, so rowCount of the invalid index is 1, the "/" row.
FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex FolderTreeModel::IndexOf(Node* node) const {
  // The invisible root maps to the invalid index, as NodeOf expects it back.
  if (node == nullptr || node == root_.get()) return {};
  return createIndex(node->Row(), 0, node);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  Node* node = NodeOf(parent);
  // Any column but 0 or a row outside the children answers an invalid index.
  if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return {};
  return createIndex(row, 0, node->children[static_cast<size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOf(NodeOf(child)->parent);
}

// An unlisted folder has no children yet and so reports 0 rows until fetchMore lists it.
int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  return static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node* node = NodeOf(index);
  if (role == Qt::DisplayRole) return node->shown;
  if (role == Qt::ToolTipRole) return QString::fromUtf8(node->path);
  if (role == Qt::DecorationRole) {
    static const QIcon folder = QFileIconProvider().icon(QFileIconProvider::Folder);
    return folder;
  }
  return {};
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  // An unlisted folder claims children so the view draws its arrow; a listed one without folders
  // does not.
  return !node->listed || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  // An unanswered folder is not fetched again until ForgetUnanswered clears the mark.
  return !node->listed && !node->unanswered;
}

// tell is true here: a folder opened in the view that does not answer emits FolderUnanswered.
void FolderTreeModel::fetchMore(const QModelIndex& parent) { List(NodeOf(parent), true); }

bool FolderTreeModel::Unanswered(const QModelIndex& index) const { return NodeOf(index)->unanswered; }

void FolderTreeModel::ForgetUnanswered(const QModelIndex& index) { NodeOf(index)->unanswered = false; }

void FolderTreeModel::List(Node* node, bool tell) {
  if (node->listed) return;
  // Silent: the folder stays unlisted, keeps its arrow and is marked unanswered.
  if (const std::optional<Silence> silence = SilenceOf(QList<QByteArray>{node->path})) {
    node->unanswered = true;
    if (tell) emit FolderUnanswered(node->path, DidNotAnswer(*silence));
    return;
  }
  node->unanswered = false;
  node->listed = true;
  // An unlisted folder holds no children, because Child adds one only to a listed folder, so the
  // insert below starts at row 0.
  std::vector<std::unique_ptr<Node>> children;
  for (const QByteArray& name : FolderNames(node->path)) children.push_back(MakeChild(node, name));
  std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
    return NameBefore(a->shown, a->name, b->shown, b->name);
  });
  if (children.empty()) {
    // No arrow any more: the folder has nothing to open.
    const QModelIndex index = IndexOf(node);
    // hasChildren now answers false, and this tells the view to read it again.
    emit dataChanged(index, index);
    return;
  }
  // For example, three folders are inserted as rows 0 to 2 in one block.
  beginInsertRows(IndexOf(node), 0, static_cast<int>(children.size()) - 1);
  node->children = std::move(children);
  endInsertRows();
}

FolderTreeModel::Node* FolderTreeModel::Child(Node* node, const QByteArray& name,
                                              bool add_when_missing) {
  // Quietly: a folder that does not answer emits nothing on this path, and Child then returns
  // null.
  List(node, false);
  for (auto& child : node->children) {
    if (child->name == name) return child.get();
  }
  // Null when the folder could not be listed, when adding is not asked for, or when the joined
  // path is silent or not a folder.
  if (!node->listed || !add_when_missing || !IsAnsweringFolder(JoinedPath(node->path, name))) return nullptr;
  // A hidden folder on the way: added in its sorted place.
  auto child = MakeChild(node, name);
  size_t row = 0;
  // Stops at the first child not ordered before the new one; for example ".b" goes before "a",
  // since '.' sorts below 'a'.
  while (row < node->children.size() &&
         NameBefore(node->children[row]->shown, node->children[row]->name, child->shown, name)) {
    ++row;
  }
  beginInsertRows(IndexOf(node), static_cast<int>(row), static_cast<int>(row));
  Node* added = child.get();
  node->children.insert(node->children.begin() + static_cast<std::ptrdiff_t>(row),
                        std::move(child));
  endInsertRows();
  return added;
}

QByteArray FolderTreeModel::Path(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index)->path : QByteArray();
}

// Anything not starting with "/" answers an invalid index at once.
QModelIndex FolderTreeModel::Reveal(const QByteArray& path) {
  if (!path.startsWith('/')) return {};
  // The path's parts with "." and ".." taken away, as the path reads.
  std::vector<QByteArray> parts;
  for (const QByteArray& part : path.split('/')) {
    if (part.isEmpty() || part == ".") continue;
    // ".." drops the part before it and is ignored at the top, so "/usr/./lib/../share" gives usr,
    // share and "/../etc" gives etc.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  // The walk starts at "/", the one child of the invisible root.
  Node* node = root_->children.front().get();
  for (const QByteArray& part : parts) {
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
  // With the invalid root index, root_ itself is not drawn and "/" is the one top row.
  setRootIndex({});
  // Opening "/" at start has its folders listed for the first view.
  expand(model_->index(0, 0));
  connect(model_, &FolderTreeModel::FolderUnanswered, this, &FolderTree::FolderUnanswered);
  // A folder that could not be opened closes again, to be asked anew when
  // it is opened again.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    // Only an unanswered folder is closed again; collapsing it and clearing the mark make the next
    // opening fetch it anew.
    if (!model_->Unanswered(index)) return;
    collapse(index);
    model_->ForgetUnanswered(index);
  });
}

QByteArray FolderTree::CurrentFolderPath() const { return model_->Path(currentIndex()); }

QString FolderTree::CurrentFolder() const { return QString::fromUtf8(CurrentFolderPath()); }

bool FolderTree::SetCurrentFolder(const QString& path) { return SetCurrentFolder(path.toUtf8()); }

bool FolderTree::SetCurrentFolder(const QByteArray& path) {
  // The whole path is asked first; a silent or non-folder path fails before any folder on the way
  // is read.
  if (!IsAnsweringFolder(path)) return false;
  const QModelIndex item = model_->Reveal(path);
  if (!item.isValid()) return false;
  // Every folder above the item is opened, so the item can be shown and scrolled to.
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

// ItemKey and ItemPath give the same exact path bytes.
QByteArray FolderTree::ItemKey(const QModelIndex& item) const { return model_->Path(item); }

QByteArray FolderTree::ItemPath(const QModelIndex& item) const { return model_->Path(item); }

}  // namespace tenvik::program
