#include "services/file_dialog/silence_guard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QHash>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "services/file_dialog/completer_gate.h"
#include "services/file_dialog/dialog_refusal.h"
#include "services/file_dialog/folder_history.h"
#include "services/file_dialog/private_hooks.h"
#include "services/file_dialog/typed_names.h"
#include "services/files/mount_table.h"
#include "services/files/path_place.h"

namespace tenvik::program {

namespace {

// The role under which the look-in box keeps each folder's address.
constexpr int kLookInUrlRole = Qt::UserRole + 1;

const QString kCrLf = QStringLiteral("\r\n");

QString FolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The keys and clicks that open a combo box's list.
bool OpensTheList(const QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) return true;
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_F4 || key->key() == Qt::Key_Space ||
         ((key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
}

}  // namespace

SilenceGuard::SilenceGuard(QFileDialog* dialog) : QObject(dialog), dialog_(dialog) {
  name_box_ = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name_box_ != nullptr) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (QCompleter* completer = name_box_->completer(); completer != nullptr && model != nullptr) {
      CompleterGate::Install(completer, model);
    }
    const bool completes = TakeOver(name_box_, SLOT(_q_autoCompleteFileName(QString)));
    if (TakeOver(name_box_, SLOT(_q_updateOkButton())) || completes) {
      connect(name_box_, &QLineEdit::textChanged, this, &SilenceGuard::TextChanged);
    }
  }
  auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (QItemSelectionModel* selection = list != nullptr ? list->selectionModel() : nullptr) {
    if (TakeOver(selection, SLOT(_q_selectionChanged()))) {
      connect(selection, &QItemSelectionModel::selectionChanged, this,
              [this] { Handle([this] { Call("_q_selectionChanged"); }); });
    }
    if (TakeOver(selection, SLOT(_q_currentChanged(QModelIndex)))) {
      connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        Handle([&] { Call("_q_currentChanged", Q_ARG(QModelIndex, current)); });
      });
    }
  }
  for (const char* name : {"listView", "treeView"}) {
    auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name));
    if (view == nullptr || !TakeOver(view, SLOT(_q_enterDirectory(QModelIndex)))) continue;
    view->installEventFilter(this);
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
  look_in_ = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
  if (look_in_ != nullptr) {
    look_in_->installEventFilter(this);
    if (TakeOver(look_in_, SLOT(_q_goToDirectory(QString)))) {
      connect(look_in_, &QComboBox::textActivated, this, [this](const QString& text) {
        const QUrl address = look_in_->currentData(kLookInUrlRole).toUrl();
        Enter(address.isValid() ? address.toLocalFile() : text,
              [&] { Call("_q_goToDirectory", Q_ARG(QString, text)); });
      });
    }
  }
  history_ = new FolderHistory(dialog, [this](const QString& folder, const std::function<void()>& go) {
    Enter(folder, go);
  });
  const auto up = [this] { EnterParent(); };
  if (auto* button = dialog->findChild<QToolButton*>(QStringLiteral("toParentButton"));
      button != nullptr && TakeOver(button, SLOT(_q_navigateToParent()))) {
    connect(button, &QToolButton::clicked, this, up);
  }
  for (QAction* action : dialog->findChildren<QAction*>()) {
    if (TakeOver(action, SLOT(_q_navigateToParent()))) connect(action, &QAction::triggered, this, up);
    if (TakeOver(action, SLOT(_q_goHome()))) {
      connect(action, &QAction::triggered, this,
              [this] { Enter(QDir::homePath(), [this] { Call("_q_goHome"); }); });
    }
  }
}

std::optional<QStringList> SilenceGuard::TakenAsTyped() {
  const QString text = Typed();
  const QStringList paths = text.isEmpty() ? SelectedPaths() : TypedPaths(text, Folder());
  // Names typed are asked once, just below; selected ones are first asked
  // as Qt would ask them, through the folder that answers for them.
  if (text.isEmpty() && !SilenceAround(QStringList(), paths)) return std::nullopt;
  // Each name by what its own file systems answered.
  QList<QByteArray> encoded;
  for (const QString& path : paths) encoded << QFile::encodeName(path);
  const QList<std::optional<Silence>> silences = SilencesOf(encoded);
  const auto silent = std::find_if(silences.cbegin(), silences.cend(),
                                   [](const std::optional<Silence>& silence) { return silence.has_value(); });
  if (silent == silences.cend()) {
    // All of them answer by now, and Qt's dialog takes them - unless rows
    // are still selected in its list, which it takes instead, asking each.
    // Rows left selected on a file system that does not answer (one whose
    // folder was refused) are let go of: what is typed is what Select takes.
    if (text.isEmpty()) return std::nullopt;
    LetGoOfSilentRows();
    // A folder typed is entered. Qt's dialog enters one typed with its
    // full path, but takes one typed from the folder shown ("sub/") for a
    // new file there, named by the default extension alone ("sub/.bck").
    for (const QString& path : paths) {
      if (QFileInfo(path).isDir()) return EnteredAsTyped(path);
    }
    return std::nullopt;
  }
  QStringList answer;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString& path = paths[i];
    const QString clean = QDir::cleanPath(path);
    const QString named = WithDefaultExtension(path, dialog_->defaultSuffix());
    if (const std::optional<Silence>& silence = silences[i]) {
      if (SpelledAsFolder(path) || PlaceOf(path).mount_point || QFile::encodeName(clean) == silence->mount) {
        RefuseFolder(clean, *silence);
        return QStringList();
      }
      if (named != path) {
        RefuseUnknownKind(clean, *silence);
        return QStringList();
      }
      answer << clean;
      continue;
    }
    // It answered: taken as Qt's dialog takes it, a folder entered.
    if (QFileInfo(path).isDir()) return EnteredAsTyped(path);
    answer << QDir::cleanPath(named);
  }
  return answer;
}

QStringList SilenceGuard::EnteredAsTyped(const QString& folder) {
  dialog_->setDirectory(QDir::cleanPath(folder));
  if (name_box_ != nullptr) name_box_->clear();
  return QStringList();
}

void SilenceGuard::LetGoOfSilentRows() {
  const QStringList selected = SelectedPaths();
  if (selected.isEmpty() || !SilenceAround(QStringList(), selected)) return;
  auto* list = dialog_->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  list->selectionModel()->clearSelection();
}

bool SilenceGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == look_in_ && OpensTheList(event)) KeepAnsweringHistory();
  // Return on a folder of a list opens it, and nothing more: the list lets
  // the key go on to the dialog's Select as well, which would take the
  // folder's name a second time (and refuse it twice where its file
  // system did not answer).
  auto* view = qobject_cast<QAbstractItemView*>(watched);
  if (view == nullptr || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  // (A name being edited in the list takes its keys itself.) Backspace in
  // a list goes up a folder, as the dialog's own button does, asked first.
  if (key == Qt::Key_Backspace) {
    EnterParent();
    return true;
  }
  // Alt+Left and the Back key go back, as the dialog's Back button does.
  const auto modifiers = static_cast<QKeyEvent*>(event)->modifiers();
  if (key == Qt::Key_Back || (key == Qt::Key_Left && modifiers == Qt::AltModifier)) {
    history_->Back();
    return true;
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  const QModelIndex current = view->currentIndex();
  const auto* model = qobject_cast<const QFileSystemModel*>(current.model());
  if (model == nullptr || !model->isDir(current)) return false;
  emit view->activated(current);
  return true;
}

void SilenceGuard::EnterParent() {
  Enter(QDir::cleanPath(Folder() + QStringLiteral("/..")), [this] { Call("_q_navigateToParent"); });
}

void SilenceGuard::GoToUrl(const QUrl& url) {
  Enter(url.toLocalFile(), [&] { Call("_q_goToUrl", Q_ARG(QUrl, url)); });
}

bool SilenceGuard::TakeOver(QObject* sender, const char* qt_slot) {
  return TakeOverPrivateSlot(sender, dialog_, qt_slot);
}

QString SilenceGuard::Folder() const { return dialog_->directory().path(); }

QString SilenceGuard::Typed() const { return name_box_ != nullptr ? name_box_->text() : QString(); }

QStringList SilenceGuard::SelectedPaths() const {
  QStringList paths;
  auto* list = dialog_->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (list == nullptr || list->selectionModel() == nullptr) return paths;
  for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
    paths << row.data(QFileSystemModel::FilePathRole).toString();
  }
  return paths;
}

std::optional<Silence> SilenceGuard::SilenceAround(const QStringList& typed, const QStringList& selected) {
  // Qt asks the status of each name typed, and of each one selected. A
  // selected one lies in the folder shown, which answers for it, unless
  // it leads to another file system (a mount point, a link).
  const MountTable table = MountTable::Current();
  QStringList asked = typed;
  QHash<QString, int> far_mount_of_folder;  // -1: the folder answers like a disk
  for (const QString& path : selected) {
    const QString folder = FolderOf(path);
    if (!far_mount_of_folder.contains(folder)) {
      const PathPlace place = PlaceOf(folder, table);
      far_mount_of_folder.insert(folder, place.local ? -1 : place.mount_id);
      if (!place.local) asked << folder;
    }
    const PathPlace own = PlaceOf(path, table);
    if (!own.local && own.mount_id != far_mount_of_folder.value(folder)) asked << path;
  }
  return SilenceOf(asked, table);
}

void SilenceGuard::Handle(const std::function<void()>& qt_handler, std::optional<bool> typed_answered) {
  const QString text = Typed();
  const QStringList selected = SelectedPaths();
  const bool answered = typed_answered ? *typed_answered && !SilenceAround(QStringList(), selected)
                                       : !SilenceAround(TypedPaths(text, Folder()), selected);
  if (answered) {
    qt_handler();
    return;
  }
  // What the dialog's handler would have done for Select, without asking.
  if (auto* select = dialog_->findChild<QPushButton*>(QStringLiteral("OkButton"))) {
    select->setEnabled(!text.isEmpty() || !selected.isEmpty());
  }
}

void SilenceGuard::TextChanged() {
  const bool answers = !SilenceAround(TypedPaths(Typed(), Folder()), QStringList());
  Handle(
      [this] {
        Call("_q_autoCompleteFileName", Q_ARG(QString, name_box_->text()));
        Call("_q_updateOkButton");
      },
      answers);
}

void SilenceGuard::Enter(const QString& folder, const std::function<void()>& qt_handler) {
  if (const std::optional<Silence> silence = SilenceOf(QStringList{folder})) {
    RefuseFolder(folder, *silence);
  } else {
    qt_handler();
  }
}

void SilenceGuard::KeepAnsweringHistory() {
  const QStringList history = dialog_->history();
  QList<QByteArray> encoded;
  for (const QString& folder : history) encoded << QFile::encodeName(folder);
  const QList<std::optional<Silence>> silences = SilencesOf(encoded);
  QStringList answering;
  for (qsizetype i = 0; i < history.size(); ++i) {
    if (!silences[i]) answering << history[i];
  }
  if (answering.size() != history.size()) dialog_->setHistory(answering);
}

void SilenceGuard::RefuseFolder(const QString& folder, const Silence& silence) {
  RefuseInDialog(dialog_, folder + kCrLf + DidNotAnswer(silence) +
                              QStringLiteral(", so the dialog does not open this folder now.") + kCrLf +
                              QStringLiteral("Type the full name of the file you want there, with its "
                                             "extension: it is taken as typed."));
}

void SilenceGuard::RefuseUnknownKind(const QString& path, const Silence& silence) {
  RefuseInDialog(dialog_, path + kCrLf + DidNotAnswer(silence) +
                              QStringLiteral(", so the dialog cannot tell whether this is a folder or a file.") +
                              kCrLf +
                              QStringLiteral("Type the full name of the file you want there, with its "
                                             "extension: it is taken as typed."));
}

}  // namespace tenvik::program
