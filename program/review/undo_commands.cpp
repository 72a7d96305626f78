// The undo window's commands and the events of its list: ticking entries,
// sorting, restoring.
#include <QLabel>

#include "review/cell_text.h"
#include "services/long_command.h"
#include "review/restore_outcome.h"
#include "review/review_owner.h"
#include "review/undo_window.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "services/messages/display_message.h"
#include "services/views/hit_flags.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmUndo";
constexpr int kKeySpace = 0x20, kKeyS = 0x53, kKeyD = 0x44, kKeyI = 0x49;

// Page Up, Page Down, End, Home, Up, Down: the keys that move the current row.
bool MovesTheRow(int key) { return (key >= 0x21 && key <= 0x24) || key == 0x26 || key == 0x28; }

ErrorSite Shown(const char* routine) { return ErrorSite{kModule, routine, "", true}; }

// The entries the engine holds; with `chosen`, the ticked ones only.
QList<UndoPair> UndoEntries(Engine& engine, bool chosen) {
  QList<UndoPair> entries;
  const int32_t count = engine.GetCount(UndoList, -1);
  for (int32_t i = 0; i < count; ++i) {
    if (chosen && engine.GetState(UndoList, i) != 1) continue;
    entries.append({engine.GetOrigFile(i), engine.GetSafeFile(i)});
  }
  return entries;
}

}  // namespace

void UndoWindow::ChangeAll(const char* routine, int state, const char* title, const char* action) {
  if (VL_Undo_ == nullptr) return;
  RunTrapped(Shown(routine), [&] {
    LongCommand command(app_, this, owner_ != nullptr ? owner_->Bar() : nullptr,
                        QString::fromLatin1(title), QString::fromLatin1(action));
    if (state == 1) {
      VL_Undo_->SelectAll();
    } else if (state == 0) {
      VL_Undo_->DeselectAll();
    } else {
      VL_Undo_->InvertAll();
    }
    command.End();
    VL_Undo_->SetAll();
    VL_Undo_->Refresh();
  });
}

void UndoWindow::ComOk_Click() {
  if (VL_Undo_ == nullptr) return;
  RunTrapped(ErrorSite{kModule, "ComOk_Click"}, [&] {
    // The engine restores what the list file holds now: with the file gone,
    // nothing. The rows show that first.
    if (ListGoneSinceRead()) {
      const GoneListNotice gone = DescribeGoneList(UndoListPath());
      LoadUndoList();
      ShowMessage(this, gone.text, gone.title, kIconWarning);
      return;
    }
    Engine& engine = app_.engine();
    // The window stays shut until the outcome is told: Restore, disabled
    // once nothing is left ticked, then hands the focus on to Cancel as the
    // window opens again after the message, so that a reader hears the
    // focus land there once, not pass through Cancel before the message.
    LongCommand command(app_, this, owner_ != nullptr ? owner_->Bar() : nullptr,
                        QStringLiteral("Restore files"), QStringLiteral("Now restoring files"));
    const int before = VL_Undo_->GetCnt();
    const QList<UndoPair> chosen = UndoEntries(engine, true);
    const int interrupts_before = app_.engineHost().InterruptsTaken();
    const qint64 log_before = ErrorLogSize();
    const int32_t left = engine.Undo();
    command.EngineReturned();
    list_read_ = IdOf(UndoListPath());
    const int after = VL_Undo_->GetCnt();
    RestoreOutcome outcome = JudgeRestore(before, left, after, UndoListPath());
    // The entries a Cancel left untouched are no failures: judged as the
    // engine answered.
    if (outcome.failed || app_.engineHost().InterruptsTaken() == interrupts_before) {
      outcome = JudgeAgainstFiles(outcome, chosen, UndoEntries(engine, false));
    }
    // The rows are what the engine holds now: after a failure too, since a
    // restore that failed late may have restored entries before.
    VL_Undo_->SetCount(after);
    VL_Undo_->SetAll();
    VL_Undo_->Refresh();
    if (!outcome.list_updated) {
      ShowMessage(this, ListNotUpdatedText(outcome, UndoListRewriteProblem(ErrorLogRecords(log_before))),
                  QStringLiteral("Undo error"), kIconError);
    } else if (outcome.failed) {
      ShowMessage(this, QStringLiteral("An error occurred while restoring file(s)"),
                  QStringLiteral("Undo error"), kIconError);
    } else if (outcome.not_restored > 0) {
      ShowMessage(this, RestoredText(outcome), QStringLiteral("Undo error"), kIconError);
    } else {
      ShowMessage(this, RestoredText(outcome), QStringLiteral("Undo results"), kIconInformation);
    }
    command.End();
  });
}

void UndoWindow::VL_Undo_ColumnClick(int nColumn) {
  LongCommand hourglass(nullptr);
  RunTrapped(Shown("VL_Undo_ColumnClick"), [&] {
    const int type = GetUndoColType(nColumn);
    for (int column = 1; column < VL_Undo_->GetColumnCount(); ++column) {
      VL_Undo_->SetHeaderIcon(column, kHeaderUnsorted);
    }
    if (nColumn != last_sorted_) descending_ = false;
    const bool descending = descending_;
    app_.engine().SortUndo(type, descending ? 1 : 0);
    descending_ = !descending_;
    last_sorted_ = nColumn;
    if (type != kUndoState) {
      VL_Undo_->SetHeaderIcon(nColumn, descending ? kHeaderDescending : kHeaderAscending);
      VL_Undo_->SetVisible(0);
    }
  });
  VL_Undo_->Refresh();
}

void UndoWindow::VL_Undo_ItemTextCallback(int iItem, int iSubItem, QString& sText) {
  RunTrapped(Shown("VL_Undo_ItemTextCallback"), [&] {
    Engine& engine = app_.engine();
    switch (GetUndoColType(iSubItem)) {
      case kUndoOriginal: sText = CellText(engine.GetOrigFile(iItem)); break;
      case kUndoSafeCopy: sText = CellText(engine.GetSafeFile(iItem)); break;
      case kUndoTime: sText = CellText(engine.GetSafeTime(iItem)); break;
      default: sText.clear();
    }
  });
}

void UndoWindow::VL_Undo_ItemImageCallback(int iItem, int iSubItem, int& Image) {
  Image = -1;
  RunTrapped(Shown("VL_Undo_ItemImageCallback"), [&] {
    if (GetUndoColType(iSubItem) != kUndoState) return;
    Image = app_.engine().GetState(UndoList, iItem) == 0 ? kImageUnchecked : kImageChecked;
  });
}

void UndoWindow::VL_Undo_ItemDrawCallback(int iItem, int iSubItem, QColor& BackColor, QColor&,
                                          QPainter*, bool& Flag) {
  Flag = false;
  RunTrapped(Shown("VL_Undo_ItemDrawCallback"), [&] {
    // The first cell's colour stays in force for the rest of the row.
    if (GetUndoColType(iSubItem) != kUndoState) return;
    BackColor = SysColor(app_.engine().GetState(UndoList, iItem) == 0 ? kSysWindow
                                                                       : kSysInfoBackground);
  });
}

void UndoWindow::VL_Undo_KeyDown(int KeyCode, bool has_ctrl, bool, bool) {
  RunTrapped(Shown("VL_Undo_KeyDown"), [&] {
    if (KeyCode == kKeySpace) {
      // Without a current row there is nothing to toggle (the engine would
      // take -1 for every entry).
      const int item = VL_Undo_->GetItem();
      if (item >= 0) ToggleEntry(item);
      return;
    }
    if (!has_ctrl) return;
    switch (KeyCode) {
      case kKeyS: VL_Undo_->SelectAll(); break;
      case kKeyD: VL_Undo_->DeselectAll(); break;
      case kKeyI: VL_Undo_->InvertAll(); break;
      default: return;
    }
    VL_Undo_->SetAll();
    VL_Undo_->Refresh();
  });
}

void UndoWindow::VL_Undo_KeyUp(int KeyCode, bool, bool, bool) {
  if (!MovesTheRow(KeyCode)) return;
  RunTrapped(Shown("VL_Undo_KeyUp"), [&] {
    const int item = VL_Undo_->GetItem();
    if (item >= 0) ShowOriginal(item);
  });
}

void UndoWindow::VL_Undo_MouseDown(int Button, int iItem, int iSubItem, int HitFlags) {
  RunTrapped(Shown("VL_Undo_MouseDown"), [&] {
    VL_Undo_->SetActiveItem(iItem);
    if (Button != kButtonLeft) return;
    if ((HitFlags & (kHitOnIcon | kHitOnLabel | kHitAbove)) == kHitOnIcon && iSubItem == kUndoState) {
      if (iItem >= 0) ToggleEntry(iItem);
    } else if ((HitFlags & kHitOnLabel) != 0 && iSubItem >= kUndoOriginal &&
               iSubItem <= kUndoTime && iItem != -1) {
      ShowOriginal(iItem);
    }
  });
}

void UndoWindow::ToggleEntry(int item) {
  app_.engine().SetState(UndoList, item, -1);
  VL_Undo_->RepaintItem(item);
  VL_Undo_->SetAll();
}

void UndoWindow::ShowOriginal(int item) {
  text_panel_->setText(CellText(app_.engine().GetOrigFile(item)));
}

}  // namespace tenvik::program
