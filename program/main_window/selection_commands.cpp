// The file popup's selection commands on m_list, the list the popup was
// opened over: every entry selected, deselected or inverted (under the
// progress monitor, with its Cancel after 2000 ms), and the duplicates of
// one key, or of name, size, modified time and attributes together,
// selected by the engine, which sorts the list by that key on the way.
// The selection buttons of the two lists run the same commands.
#include <QApplication>
#include <optional>

#include "main_window/main_window.h"
#include "services/long_command.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/messages/display_message.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"

namespace tenvik::program {

namespace {

// Each holds, as ChangeSelection reads it, the routine name reported through RunTrapped, the
// VirtualListView member run on m_list, and the title and action texts of the progress display.
const MainWindow::SelectionCommand kSelectAll{"M_PopupFile_SelectAll_Click", &VirtualListView::SelectAll,
                                  "Select files", "Now selecting files"};
const MainWindow::SelectionCommand kDeselectAll{"M_PopupFile_DeselectAll_Click", &VirtualListView::DeselectAll,
                                    "Deselect files", "Now deselecting files"};
const MainWindow::SelectionCommand kInvertAll{"M_PopupFile_InvertAll_Click", &VirtualListView::InvertAll,
                                  "Invert file selection", "Now inverting the file selection"};

// One duplicate command of the popup: item names the menu entry wired to it, key goes to the
// engine and is also how SelectDuplicates finds the row again, and failure, found and none are its
// texts for a negative, positive and zero count.
struct DuplicateSearch {
  const char* item;  // the popup menu item
  const char* routine;
  int key;
  const char* failure;
  const char* found;  // after the count
  const char* none;
};

// Row order must stay that of DuplicateIndex, which the _Click handlers use as an index; keys must
// stay distinct, since SelectDuplicates keeps the last row whose key matches.
constexpr DuplicateSearch kDuplicateSearches[] = {
    {"M_PopupFile_DupFilename", "M_PopupFile_DupFilename_Click", TV_COL_FILENAME,
     "An error occurred while looking for duplicate filenames.", " duplicate filenames have been found.",
     "No duplicate filenames have been found."},
    {"M_PopupFile_DupPath", "M_PopupFile_DupPath_Click", TV_COL_PATH,
     "An error occurred while looking for duplicate paths.", " duplicate paths have been found.",
     "No duplicate paths have been found."},
    {"M_PopupFile_DupType", "M_PopupFile_DupType_Click", TV_COL_TYPE,
     "An error occurred while looking for duplicate types.", " duplicate types have been found.",
     "No duplicate types have been found."},
    {"M_PopupFile_DupCTime", "M_PopupFile_DupCTime_Click", TV_COL_CREATED,
     "An error occurred while looking for duplicate 'created times'.",
     " duplicate 'created times' have been found.", "No duplicate 'created times' have been found."},
    {"M_PopupFile_DupATime", "M_PopupFile_DupATime_Click", TV_COL_ACCESSED,
     "An error occurred while looking for duplicate 'last access times'.",
     " duplicate 'last access times' have been found.",
     "No duplicate 'last access times' have been found."},
    {"M_PopupFile_DupMTime", "M_PopupFile_DupMTime_Click", TV_COL_MODIFIED,
     "An error occurred while looking for duplicate 'modified times'.",
     " duplicate 'modified times' have been found.", "No duplicate 'modified times' have been found."},
    {"M_PopupFile_DupSize", "M_PopupFile_DupSize_Click", TV_COL_SIZE,
     "An error occurred while looking for duplicate sizes.", " duplicate sizes have been found.",
     "No duplicate sizes have been found."},
    {"M_PopupFile_DupAtt", "M_PopupFile_DupAtt_Click", TV_COL_ATTRIB,
     "An error occurred while looking for duplicate attributes.",
     " duplicate attributes have been found.", "No duplicate attributes have been found."},
    {"M_PopupFile_RealDuplicates", "M_PopupFile_RealDuplicates_Click", TV_DUPLICATE_REAL,
     "An error occurred while looking for 'real' duplicate files.",
     " files have been found to be 'real' duplicates.", "No 'real' duplicate files have been found."},
};

// The implicit values 0 to 8 follow the rows of kDuplicateSearches in order: kDupSize is 6, the
// TV_COL_SIZE row.
enum DuplicateIndex : int { kDupFilename, kDupPath, kDupType, kDupCTime, kDupATime, kDupMTime,
                            kDupSize, kDupAtt, kDupReal };

}  // namespace

void MainWindow::ConnectSelectionCommands() {
  AddMenuCommand(QStringLiteral("M_PopupFile_SelectAll"), [this] { M_PopupFile_SelectAll_Click(); });
  AddMenuCommand(QStringLiteral("M_PopupFile_DeselectAll"), [this] { M_PopupFile_DeselectAll_Click(); });
  AddMenuCommand(QStringLiteral("M_PopupFile_InvertAll"), [this] { M_PopupFile_InvertAll_Click(); });
  for (const DuplicateSearch& search : kDuplicateSearches) {
    // The lambda keeps a reference into the namespace-scope table, which lives as long as the
    // program, so each menu item goes on reaching its own row's key.
    AddMenuCommand(QString::fromLatin1(search.item), [this, &search] { SelectDuplicates(search.key); });
  }
}

// The progress frame is held outside the trapped lambda, so it is destroyed only after RunTrapped
// has returned, however the lambda ended. It is emplaced only after m_list is checked, so a null
// list shows no progress.
void MainWindow::ChangeSelection(const SelectionCommand& spec) {
  std::optional<LongCommand> command;
  RunTrapped({"frmMain", spec.routine, "", true}, [&] {
    if (!m_list) return;
    command.emplace(app_, this, ui.Bar, QString::fromLatin1(spec.title),
                    QString::fromLatin1(spec.action));
    ((*m_list).*spec.operation)();
    command->EngineReturned();
    m_list->SetAll();
    m_list->Refresh();
    // The new selected total goes to m_panel, the panel the caller last set: the folder-list
    // buttons set it to TOTSEL just before.
    GetSelectionSize(static_cast<ListId>(m_list->m_list_nbr), m_flags, m_panel);
    // Opened once the buttons follow the new selection: the focus comes
    // back once, where it can land.
    command->End();
  });
}

void MainWindow::M_PopupFile_SelectAll_Click() { ChangeSelection(kSelectAll); }
void MainWindow::M_PopupFile_DeselectAll_Click() { ChangeSelection(kDeselectAll); }
void MainWindow::M_PopupFile_InvertAll_Click() { ChangeSelection(kInvertAll); }

void MainWindow::SelectDuplicates(int key) {
  const DuplicateSearch* search = nullptr;
  for (const DuplicateSearch& candidate : kDuplicateSearches) {
    if (candidate.key == key) search = &candidate;
  }
  // An unknown key finds no row, and the method returns before anything runs or any message shows.
  if (search == nullptr) return;
  RunTrapped({"frmMain", search->routine, "", true}, [&] {
    if (!m_list) return;
    const auto list = static_cast<ListId>(m_list->m_list_nbr);
    int32_t count = -1;
    {
      // The engine is not to be reached by anything else meanwhile.
      LongCommand hourglass(nullptr);
      // The window is disabled only around the engine call and enabled again before the redraw and
      // the messages.
      OwnerGate::SetEnabled(this, false);
      count = app_.engine().SelectDuplicates(list, key);
      OwnerGate::SetEnabled(this, true);
    }
    m_list->SetAll();
    // Goes back to the first row, because the engine has reordered the list by the key.
    m_list->SetVisible(0);
    m_list->Refresh();
    GetSelectionSize(list, m_flags, m_panel);

    // Every outcome is told in this same box, with the logo icon and a lone OK button.
    auto show = [this](const QString& text, const QString& title) {
      MessageRequest request;
      request.message = text;
      request.title = title;
      request.icon = kIconLogo;
      request.buttons = kAnswerOk;
      request.referenceForm = this;
      request.owner = this;
      DisplayMessage(request);
    };
    if (count < 0) show(QString::fromLatin1(search->failure), QStringLiteral("Error"));
    // The count is joined to the row's found text, which begins with a space: 3 for the size row
    // reads "3 duplicate sizes have been found."
    if (count > 0) {
      show(QString::number(count) + QString::fromLatin1(search->found), QStringLiteral("Duplicates found"));
    } else {
      show(QString::fromLatin1(search->none), QStringLiteral("No duplicates"));
    }
  });
}

// Each handler goes from index to key, and SelectDuplicates goes from key back to the row:
// kDupSize gives index 6 and key TV_COL_SIZE, and the search finds that same row again.
void MainWindow::M_PopupFile_DupFilename_Click() { SelectDuplicates(kDuplicateSearches[kDupFilename].key); }
void MainWindow::M_PopupFile_DupPath_Click() { SelectDuplicates(kDuplicateSearches[kDupPath].key); }
void MainWindow::M_PopupFile_DupType_Click() { SelectDuplicates(kDuplicateSearches[kDupType].key); }
void MainWindow::M_PopupFile_DupCTime_Click() { SelectDuplicates(kDuplicateSearches[kDupCTime].key); }
void MainWindow::M_PopupFile_DupATime_Click() { SelectDuplicates(kDuplicateSearches[kDupATime].key); }
void MainWindow::M_PopupFile_DupMTime_Click() { SelectDuplicates(kDuplicateSearches[kDupMTime].key); }
void MainWindow::M_PopupFile_DupSize_Click() { SelectDuplicates(kDuplicateSearches[kDupSize].key); }
void MainWindow::M_PopupFile_DupAtt_Click() { SelectDuplicates(kDuplicateSearches[kDupAtt].key); }
void MainWindow::M_PopupFile_RealDuplicates_Click() { SelectDuplicates(kDuplicateSearches[kDupReal].key); }

}  // namespace tenvik::program
