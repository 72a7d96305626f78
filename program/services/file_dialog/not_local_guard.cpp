/*
 * Stands between the file dialog's widgets and Qt's private handlers: each handler that would look
 * at typed, selected or entered paths is disconnected, and a handler of this guard calls it by
 * name only once PlaceOf finds those paths local. Typing and selection pass through Handle, every
 * way into a folder through Enter, which refuses a far folder with a message. FarAnswer gives
 * Select its answer where something is far. A replacement is connected only where TakeOver removed
 * a connection, so nothing stands in for a handler Qt never connected.
 */
#include "services/file_dialog/not_local_guard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "services/file_dialog/dialog_refusal.h"
#include "services/file_dialog/typed_names.h"
#include "services/files/mount_table.h"
#include "services/files/path_place.h"

namespace tenvik::program {

namespace {

// The role under which the look-in box keeps each folder's address.
constexpr int kLookInUrlRole = Qt::UserRole + 1;

}  // namespace

NotLocalGuard::NotLocalGuard(QFileDialog* dialog) : QObject(dialog), dialog_(dialog) {
  name_box_ = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name_box_ != nullptr) {
    completer_ = name_box_->completer();
    // completes is taken first so the second TakeOver runs even when the first succeeded; with ||
    // short-circuiting, the button handler would stay connected.
    const bool completes = TakeOver(name_box_, SLOT(_q_autoCompleteFileName(QString)));
    if (TakeOver(name_box_, SLOT(_q_updateOkButton())) || completes) {
      connect(name_box_, &QLineEdit::textChanged, this, &NotLocalGuard::Typed);
    }
  }
  auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  // Without a list or a selection model, the selection handlers stay as Qt connected them.
  if (QItemSelectionModel* selection = list != nullptr ? list->selectionModel() : nullptr) {
    if (TakeOver(selection, SLOT(_q_selectionChanged()))) {
      connect(selection, &QItemSelectionModel::selectionChanged, this,
              [this] { Handle([this] { Call("_q_selectionChanged"); }); });
    }
    if (TakeOver(selection, SLOT(_q_currentChanged(QModelIndex)))) {
      connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // Capturing by reference holds, since Handle runs the handler before it returns.
        Handle([&] { Call("_q_currentChanged", Q_ARG(QModelIndex, current)); });
      });
    }
  }
  for (const char* name : {"listView", "treeView"}) {
    auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name));
    if (view == nullptr || !TakeOver(view, SLOT(_q_enterDirectory(QModelIndex)))) continue;
    connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
      const auto* model = qobject_cast<const QFileSystemModel*>(index.model());
      // A file is chosen, not entered: Select decides about it.
      const QString folder = model != nullptr && model->isDir(index) ? model->filePath(index) : QString();
      Enter(folder, [&] { Call("_q_enterDirectory", Q_ARG(QModelIndex, index)); });
    });
  }
  if (QObject* sidebar = dialog->findChild<QObject*>(QStringLiteral("sidebar"));
      sidebar != nullptr && TakeOver(sidebar, SLOT(_q_goToUrl(QUrl)))) {
    connect(sidebar, SIGNAL(goToUrl(QUrl)), this, SLOT(GoToUrl(QUrl)));
  }
  if (auto* look_in = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
      look_in != nullptr && TakeOver(look_in, SLOT(_q_goToDirectory(QString)))) {
    connect(look_in, &QComboBox::textActivated, this, [this, look_in](const QString& text) {
      // The item's stored address is preferred to its shown text; an item without a valid one
      // falls back to the text.
      const QUrl address = look_in->currentData(kLookInUrlRole).toUrl();
      Enter(address.isValid() ? address.toLocalFile() : text,
            [&] { Call("_q_goToDirectory", Q_ARG(QString, text)); });
    });
  }
  const auto up = [this] {
    // The parent comes from the dialog's current folder: in /mnt/far/sub it is /mnt/far, checked
    // before Qt's handler goes there.
    Enter(QDir::cleanPath(Folder() + QStringLiteral("/..")), [this] { Call("_q_navigateToParent"); });
  };
  if (auto* button = dialog->findChild<QToolButton*>(QStringLiteral("toParentButton"));
      button != nullptr && TakeOver(button, SLOT(_q_navigateToParent()))) {
    connect(button, &QToolButton::clicked, this, up);
  }
  // Actions are found by the private slot they were connected to, so the parent and home shortcuts
  // are caught whatever their names.
  for (QAction* action : dialog->findChildren<QAction*>()) {
    if (TakeOver(action, SLOT(_q_navigateToParent()))) connect(action, &QAction::triggered, this, up);
    if (TakeOver(action, SLOT(_q_goHome()))) {
      connect(action, &QAction::triggered, this,
              [this] { Enter(QDir::homePath(), [this] { Call("_q_goHome"); }); });
    }
  }
}

std::optional<QStringList> NotLocalGuard::FarAnswer() {
  const QString text = name_box_ != nullptr ? name_box_->text() : QString();
  // An empty name box means Select takes the selected rows; otherwise TypedPaths splits the text
  // against the current folder.
  const QStringList paths = text.isEmpty() ? SelectedPaths() : TypedPaths(text, Folder());
  // nullopt leaves the decision to the dialog's own accept; an empty list means a message refused
  // a path.
  if (AllLocal(paths)) return std::nullopt;
  QStringList answer;
  for (const QString& path : paths) {
    const PathPlace place = PlaceOf(path);
    // A far path is refused as a folder when spelled as one or when it is itself a mount point,
    // and the whole answer is dropped at that first path.
    if (!place.local && (SpelledAsFolder(path) || place.mount_point)) {
      RefuseFolder(QDir::cleanPath(path), place.type);
      return QStringList();
    }
    // Every other path is taken as typed, cleaned, with the default suffix added where
    // WithDefaultExtension adds it.
    answer << QDir::cleanPath(WithDefaultExtension(path, dialog_->defaultSuffix()));
  }
  return answer;
}

void NotLocalGuard::GoToUrl(const QUrl& url) {
  Enter(url.toLocalFile(), [&] { Call("_q_goToUrl", Q_ARG(QUrl, url)); });
}

bool NotLocalGuard::TakeOver(QObject* sender, const char* qt_slot) {
  // disconnect returns true only when a connection was removed, which is the takeover's test.
  return QObject::disconnect(sender, nullptr, dialog_, qt_slot);
}

QString NotLocalGuard::Folder() const { return dialog_->directory().path(); }

QStringList NotLocalGuard::SelectedPaths() const {
  QStringList paths;
  auto* list = dialog_->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (list == nullptr || list->selectionModel() == nullptr) return paths;
  for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
    paths << row.data(QFileSystemModel::FilePathRole).toString();
  }
  return paths;
}

bool NotLocalGuard::AllLocal(const QStringList& paths) {
  // The mount table is read once for all paths; an empty list counts as all local.
  const MountTable table = MountTable::Current();
  return std::all_of(paths.cbegin(), paths.cend(),
                     [&](const QString& path) { return PlaceOf(path, table).local; });
}

void NotLocalGuard::Handle(const std::function<void()>& qt_handler) {
  const QString text = name_box_ != nullptr ? name_box_->text() : QString();
  const QStringList selected = SelectedPaths();
  if (AllLocal(TypedPaths(text, Folder()) + selected)) {
    qt_handler();
    return;
  }
  // What the dialog's handler would have done for Select, without asking.
  if (auto* select = dialog_->findChild<QPushButton*>(QStringLiteral("OkButton"))) {
    select->setEnabled(!text.isEmpty() || !selected.isEmpty());
  }
}

void NotLocalGuard::Typed() {
  // The completer reads the folders of what is typed: only local ones.
  if (completer_ != nullptr) {
    const bool local = AllLocal(TypedPaths(name_box_->text(), Folder()));
    // The completer is put back only when it was removed, and removed with its popup hidden;
    // completer_ turns null if the completer is deleted.
    if (local && name_box_->completer() != completer_) name_box_->setCompleter(completer_);
    if (!local && name_box_->completer() == completer_) {
      completer_->popup()->hide();
      name_box_->setCompleter(nullptr);
    }
  }
  Handle([this] {
    Call("_q_autoCompleteFileName", Q_ARG(QString, name_box_->text()));
    Call("_q_updateOkButton");
  });
}

void NotLocalGuard::Enter(const QString& folder, const std::function<void()>& qt_handler) {
  const PathPlace place = PlaceOf(folder);
  if (place.local) {
    qt_handler();
  } else {
    // The handler does not run, so the dialog keeps its current folder.
    RefuseFolder(folder, place.type);
  }
}

void NotLocalGuard::RefuseFolder(const QString& folder, const QByteArray& type) {
  RefuseInDialog(dialog_,
                 folder + QStringLiteral("\r\nThis folder lies on a file system that may not answer at once (") +
                     QString::fromUtf8(type) +
                     QStringLiteral("),\r\nso the dialog does not open it: the window could stop with it.\r\n"
                                    "Type the full name of the file you want there; it is taken as typed."));
}

}  // namespace tenvik::program
