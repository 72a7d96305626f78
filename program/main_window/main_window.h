#pragma once
// frmMain, the main window: two tabs ("Select Files" and " Find and
// Replace") of panels split by four splitter bars, the menus, the status
// bar with its panels by key, and the load and unload steps that set up and
// release the program's services.
//
// One class, split by concern into small files:
//   main_window.cpp         construction: the window, its tabs, status bar
//                           and the wiring of every concern
//   layout_select_files.cpp the table of the "Select Files" tab's controls
//   layout_find_replace.cpp the table of the " Find and Replace" tab's controls
//   control_table.*         makes a tab's controls from its table
//   load_unload.cpp         Form_Load, Form_Unload, the Init*Obj steps
//   list_views.cpp          VL_List, VL_File, VL_String and their columns
//   menus.cpp               the menu table and the commands of this file
//   tabs_panels.cpp         tabs, splitter bars, resizing, list-file frames
//   enabling.cpp            the enabling rules of the inputs
//   size_panels.cpp         the status panels "TOT" and "TOTSEL"
//   block_inputs.cpp        block, tag and numbering inputs
//   list_files.cpp          the input and output list files
//   folder_fields.cpp       path and pattern fields, option boxes
//   folder_listing.cpp      DisplayFile (the folder listing)
//   folder_browsing.cpp     Search, Apply, the tree's clicks, Shift
//   file_list_views.cpp     VL_List and VL_File: cells, sorting, keys, mouse
//   file_icons.*            the icon column's pictures from the icon theme
//   selection_commands.cpp  select all/none/inverse, duplicates
//   scan_list_panel.cpp     add to and remove from the scan list
//   review_owner.cpp        what the results and undo windows ask of it
//   popup_menus.cpp         the file popup menus M_PopupFile, M_PopupFile2
//   file_launch_commands.cpp  their Open, Edit and Locate
//   file_info_commands.cpp  Statistics and Properties, following the rows
//   list_commands.cpp       Save selection, Find, Find string in files
//   string_pair_panel.cpp   the string pairs: VL_String's events, Add, Update, ...
//   run_commands.cpp        the one frame of the six run commands
//   block_commands.cpp      block Find, Report and Replace
//   string_commands.cpp     string Find, Report and Replace
//   list_import_export.cpp  File, Import and Export of the two lists
//   project_reset.cpp       Tools, "Reset all parameters"
//   undo_menu.cpp           "Enable Undo" and "Undo last changes"
//   data_folder_notices.cpp a data folder that cannot be used: told at
//                           start, and a replace with Undo refused
//   tools_menu.cpp          the Tools menu: options, preferences, error log,
//                           character table; copying a selection
//   record_fields.h         GetLevel, GetRecord, GetNextRecord
//   help_menu.cpp           the Help and products menus' web pages
//
// A new concern adds its file, declares its handlers in a section of this
// header, and wires them in a Connect... member that the constructor calls
// (see ConnectConcerns in main_window.cpp). Menu items come from the one
// table in menus.cpp: a concern adds the item's command with AddMenuCommand
// and the item appears in its place. Controls whose use depends on a list's
// counts join that view's groups (ColOnSel, ...); the rest follow the
// enabling routines of enabling.cpp.
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "dialogs/selection_size_owner.h"
#include "main_window/main_controls.h"
#include "review/review_owner.h"
#include "services/engine/engine.h"
#include "services/engine/engine_host.h"
#include "services/errors/data_folder.h"
#include "services/errors/undo_folder_records.h"
#include "services/layout/resizer.h"
#include "services/views/image_list.h"
#include "services/views/list_dependents.h"

class QAction;
class QColor;
class QComboBox;
class QMenu;
class QPainter;
class QPlainTextEdit;

namespace tenvik::program {

class Application;
class FileIcons;
class FilePopup2;
class MatchViewerReviewer;
class MenuLayout;
class SplitterBar;
class StatusPanels;
class VirtualListView;

// Where each column type shows in a list view: a list column, when shown.
struct ColumnMapEntry {
  bool shown = false;
  int16_t position = 0;
};
using FileColumnMap = std::array<ColumnMapEntry, TV_COLUMN_COUNT>;
using StringColumnMap = std::array<ColumnMapEntry, 4>;

class MainWindow : public QMainWindow, public ReviewOwner, public SelectionSizeOwner {
  Q_OBJECT

 public:
  // Builds the window as designed; the load step (Load) sets it to work.
  explicit MainWindow(Application& app);
  ~MainWindow() override;

  // The window's caption: the program's name and version.
  static QString Caption();

  Application& app() { return app_; }
  // Every control by its name.
  MainControls ui;
  StatusPanels& panels() { return *panels_; }
  QLabel* Panel(const QString& key) const;

  // ---- Load and unload (load_unload.cpp) ----
  // Form_Load: the services, the settings, the splash, the list views, the
  // folder tree, the tabs and the enabling; once.
  void Load();
  // Form_Unload: "WorkDir" stored, everything released, the engine ended,
  // every other window unloaded; once, however often it is asked.
  void Unload();
  bool IsLoading() const { return m_loading; }
  bool IsUnloaded() const { return unloaded_; }

  // The popup commands' targets: the list (m_list, of ReviewOwner), the
  // window and the status panel they act on; each may be unset.
  QPointer<QWidget> m_form;
  QPointer<QLabel> m_panel;

  // ---- List views (list_views.cpp) ----
  VirtualListView* VL_List = nullptr;    // FolderList
  VirtualListView* VL_File = nullptr;    // ScanList
  VirtualListView* VL_String = nullptr;  // StringPairList
  FileColumnMap m_list_map{};
  FileColumnMap m_file_map{};
  StringColumnMap m_string_map{};
  bool SetListCols(const ColumnFlags& flags);
  bool SetFileCols(const ColumnFlags& flags);
  // The column type shown at a list column of a file view; -1 for none.
  static int GetColType(const FileColumnMap& map, int column);
  // The main window's own copy of the column flags.
  ColumnFlags m_flags{};

  // ---- Menus (menus.cpp) ----
  // Makes the menu item `name` of the window's menu table, running
  // `handler` when chosen (never while the window is shut); null for a
  // name the table does not hold.
  QAction* AddMenuCommand(const QString& name, std::function<void()> handler);
  QAction* MenuItem(const QString& name) const;
  MenuLayout& menus() { return *menus_; }
  void M_File_Exit_Click();
  void M_HelpAbout_Click();

  // ---- Tabs, panels and splitters (tabs_panels.cpp) ----
  void SSTab_Click(int previous_tab);
  void M_File_Panel1_Click();
  void M_File_Panel2_Click();
  void M_ToolsIOFiles_Click();
  void set_IOFiles_access(bool show);
  void Form_Resize();
  Resizer m_resizer;
  ControlNode* m_tab_ctrlobj = nullptr;
  SplitterBar* m_splitter_h1 = nullptr;
  SplitterBar* m_splitter_h2 = nullptr;
  SplitterBar* m_splitter_v1 = nullptr;
  SplitterBar* m_splitter_v2 = nullptr;

  // ---- Enabling rules (enabling.cpp) ----
  void set_block_access();
  void set_tagmenu_access();
  void set_numbering_access();
  void set_input_file_access();
  void set_output_file_access();
  void txtStringFind_Change();
  void txtBlockFind_Change();
  void txtBlockReplace_Change();
  void txtTagStart_Change();
  void txtTagEnd_Change();

  // ---- Size panels (size_panels.cpp) ----
  void ClearPanels();
  void SetPanels(const ColumnFlags& flags);
  void GetTotalSize(ListId list, const ColumnFlags& flags, QLabel* panel);
  void GetSelectionSize(ListId list, const ColumnFlags& flags, QLabel* panel);
  Q_INVOKABLE void RefreshSelectionSize() override;
  void PicList_GotFocus();
  void picFile_GotFocus();

  // ---- Block, tag and numbering inputs (block_inputs.cpp) ----
  // The whole file into the box; a file that is not text or too large for
  // the box leaves it unchanged with a message.
  void load_file_to_textbox(QPlainTextEdit* box, const QString& file);
  // The box's text into the file through the safe writer.
  void save_textbox_to_file(QPlainTextEdit* box, const QString& file);
  // The most a block or tag box holds, in bytes.
  static constexpr qsizetype kTextBoxLimit = 1 << 20;

  // ---- List files (list_files.cpp) ----
  void comFileInput_Click();
  void comFileOutput_Click();
  void comFileInputEdit_Click();
  void comFileOutputEdit_Click();
  void comFileInputResult_Click();
  // Opens `file` in the external editor (EditFile, edit_file.h); a command
  // that cannot be started shows "Error editing file" and answers false.
  bool OpenInEditor(const QString& file);

  // ---- Folder path, pattern and option fields (folder_fields.cpp) ----
  void cboFolderFile_Click();
  void chkRecurse_Click();
  void chkNumber_Click();
  void chkBlockUseTags_Click();
  void chkFileInput_Click();
  void chkFileOutput_Click();
  // The folder the folder list shows, as shown (a name that is not UTF-8
  // shows U+FFFD), and its exact path; SetShownFolder sets both.
  QString m_current_folder;
  QByteArray m_current_folder_path;
  // The pattern and path histories, oldest first.
  QStringList m_patterns;
  QStringList m_paths;
  // One listing with sub-folders asked for by holding Shift.
  bool m_shift_recurse = false;
  // The texts that stand in the two combo boxes while nothing is typed.
  static const QString kPathPlaceholder;
  static const QString kPatternPlaceholder;
  // The text of a combo box, empty for its placeholder.
  static QString TypedText(const QComboBox* combo, const QString& placeholder);
  // The output list file of a listing: txtFileOutput when "Output to file"
  // is ticked, else empty.
  QString OutputFileArgument() const;

  // ---- Folder listing (folder_listing.cpp) ----
  // Lists `spec` (a folder's exact path, "/" and patterns separated by ";")
  // into the folder list, or into `output_file` when one is given.
  // False, changing nothing, when a listing is already running.
  bool DisplayFile(const QByteArray& spec, bool recurse, const QString& output_file);
  // A listing is running (DisplayFile refuses to start another).
  bool m_listing = false;

  // ---- Folder browsing (folder_browsing.cpp) ----
  // Search, Apply, the folder tree's click and hover, and Shift held for
  // one listing with sub-folders.
  void comGo_Click();
  void comFilter_Click();
  void comFilter_LostFocus();
  void treFolder_LostFocus();
  void treFolder_MouseDown(int button, const QPoint& point);
  void treFolder_MouseMove(const QPoint& point);
  // Shift pressed (down) or released while the window has the keys.
  void Form_KeyDown(int key_code, int shift_state);
  void Form_KeyUp(int key_code, int shift_state);

  // ---- File-list views (file_list_views.cpp) ----
  // The cells, sorting, keys and mouse of VL_List and VL_File; each view's
  // events reach the handler of its own state (FileViewState).

  // ---- Selection and duplicate commands (selection_commands.cpp) ----
  // On m_list: every entry selected, deselected or inverted, under the
  // progress monitor; or the duplicates of one key selected.
  void M_PopupFile_SelectAll_Click();
  void M_PopupFile_DeselectAll_Click();
  void M_PopupFile_InvertAll_Click();
  void M_PopupFile_DupFilename_Click();
  void M_PopupFile_DupPath_Click();
  void M_PopupFile_DupType_Click();
  void M_PopupFile_DupCTime_Click();
  void M_PopupFile_DupATime_Click();
  void M_PopupFile_DupMTime_Click();
  void M_PopupFile_DupSize_Click();
  void M_PopupFile_DupAtt_Click();
  void M_PopupFile_RealDuplicates_Click();
  // One selection command: its routine name, the operation on the list and
  // the progress window's texts.
  struct SelectionCommand {
    const char* routine;
    void (VirtualListView::*operation)();
    const char* title;
    const char* action;
  };
  void ChangeSelection(const SelectionCommand& command);
  // The duplicates of the column type `key` (or TV_DUPLICATE_REAL) selected.
  void SelectDuplicates(int key);

  // ---- Scan list panel (scan_list_panel.cpp) ----
  void comListAdd_Click();
  void comFileRemSel_Click();
  void comListSelAll_Click();
  void comListDesAll_Click();
  void comListInvAll_Click();
  void comFileSelAll_Click();
  void comFileDesAll_Click();
  void comFileInvAll_Click();
  // "TOT" and "TOTSEL" from the scan list.
  void ScanListSizes();

  // ---- File popup menus (popup_menus.cpp) ----
  // Makes the items of M_PopupFile fit the entry `item` of m_list (the row
  // under the mouse; -1 none): captions naming its file, enabled states
  // from the list's counts, the Trash and the column flags. False (no menu
  // to show) without a list.
  bool SetPopupAccess(int item);
  // Shows M_PopupFile at `global` over `window`.
  void ShowPopupFile(QWidget* window, const QPoint& global);
  // The same for M_PopupFile2, the menu the results window borrows.
  bool SetPopup2Access(int item) override;
  void ShowPopupFile2(QWidget* window, const QPoint& global) override;
  // "M_PopupFile" or "M_PopupFile2"; null for another name. M_PopupFile
  // holds an item once its command is added (AddMenuCommand).
  QMenu* PopupMenu(const QString& name) const;

  // ---- Open, edit and locate (file_launch_commands.cpp) ----
  // On the current row of m_list; nothing without one.
  void M_PopupFile_Edit_Click();
  void M_PopupFile_Open_Click();
  void M_PopupFile_Locate_Click();
  void M_PopupFile2_Edit_Click();
  void M_PopupFile2_Open_Click();
  void M_PopupFile2_Locate_Click();

  // ---- Statistics and properties (file_info_commands.cpp) ----
  void M_PopupFile_Stats_Click();
  void M_PopupFile_Properties_Click();
  // Counts `path` in the engine and shows or refills frmStatistics.
  void get_file_statistics(const QByteArray& path);
  // Shows or refills frmProperties with the file of `row` of `list`, and
  // has the engine read that entry again.
  void get_file_properties(VirtualListView* list, int row);
  // The tool windows follow the file lists: an open frmProperties or
  // frmStatistics is refilled with the file of `row` of `list`; windows
  // that are not open stay closed. The two file views run the next two
  // on their KeyUp and MouseDown: after a key that moves the
  // current row (Page Up/Down, End, Home, Up, Down), and after a left
  // press on the text of a cell other than the state cell; FollowRowsOf
  // connects them to a file view when it is made.
  void FollowCurrentRow(VirtualListView* list, int row);
  void FollowRowsOf(VirtualListView* list);
  void FollowKeyUp(VirtualListView* list, int KeyCode);
  void FollowMouseDown(VirtualListView* list, int Button, int iItem, int iSubItem, int HitFlags);

  // ---- Save selection, find in list, find in files (list_commands.cpp) ----
  void M_PopupFile_SaveSel_Click();
  void M_PopupFile_Find_Click();
  void M_PopupFile_FindIn_Click();

  // ---- String-pair panel (string_pair_panel.cpp) ----
  void comStringAdd_Click();
  void comStringUpdate_Click();
  void comStringRemSel_Click();
  void comStringSelAll_Click();
  void comStringDesAll_Click();
  void comStringInvAll_Click();
  void VL_String_ColumnClick(int nColumn);
  void VL_String_ItemTextCallback(int iItem, int iSubItem, QString& sText);
  void VL_String_ItemImageCallback(int iItem, int iSubItem, int& Image);
  void VL_String_ItemDrawCallback(int iItem, int iSubItem, QColor& BackColor, QColor& ForeColor,
                                  QPainter* Hdc, bool& Flag);
  void VL_String_KeyDown(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void VL_String_KeyUp(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void VL_String_MouseDown(int Button, int iItem, int iSubItem, int HitFlags);
  // The string column type shown at a list column; -1 for none.
  static int GetStringColType(const StringColumnMap& map, int column);
  // A pair's texts as the boxes take them; empty for a row below 0.
  QString GetFindStringByItem(int item);
  QString GetReplaceStringByItem(int item);

  // ---- Run commands (run_commands.cpp, block_commands.cpp, string_commands.cpp) ----
  void comBlockFind_Click();
  void comBlockReport_Click();
  void comBlockReplace_Click();
  void comStringFind_Click();
  void comStringReport_Click();
  void comStringReplace_Click();

  // ---- Import and export (list_import_export.cpp) ----
  void M_File_Export_File_Click();
  void M_File_Export_String_Click();
  void M_File_Import_File_Click();
  void M_File_Import_String_Click();

  // ---- Project reset (project_reset.cpp) ----
  void M_ToolsProjectClear_Click();
  void clear_current_project();
  // ---- Undo commands (undo_menu.cpp) ----
  void M_File_UndoEnable_Click();
  void M_File_Undo_Click();
  // The safe-store flag the replace commands hand the engine: 1 while
  // "Enable Undo" is checked, 0 otherwise.
  int32_t UndoFlag() const;

  // ---- Tools menu (tools_menu.cpp) ----
  void M_ToolsOptions_Click();
  void M_ToolsDisplayOptions_Click();
  void M_ToolsClearLog_Click();
  void M_ToolsSpecialChars_Click();
  void comControlHelp_Click();
  // Puts the full paths of the selected entries of `list`, in list order,
  // on the clipboard as a file list; nothing for no list.
  void CopyToClipboard(VirtualListView* list);

  // ---- Help and products menus (help_menu.cpp) ----
  void M_HelpDoc_Click();
  void M_HelpWeb_Click();
  // The products menu's item `product` (0 or 1).
  void M_Mervo_Click(int product);

  // ---- What the review windows ask of this window (review_owner.cpp) ----
  QWidget* OwnerWindow() override { return this; }
  ProgressBar* Bar() override { return ui.Bar; }
  // Tools, "View error Log": the error log in the external editor.
  void M_ToolsDisplayLog_Click() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Construction.
  void BuildWindow();
  void BuildSelectFilesTab(QWidget* page);
  void BuildFindReplaceTab(QWidget* page);
  void BuildMenus();
  void SizeForControls();
  struct FileViewState;
  void ConnectConcerns();
  void ConnectTabsPanels();
  void ConnectEnabling();
  void ConnectSizePanels(VirtualListView* view);
  void ConnectBlockInputs();
  void ConnectListFiles();
  void ConnectFolderFields();
  void ConnectFolderBrowsing();
  void ConnectFileListViews(FileViewState& state);
  void ConnectSelectionCommands();
  void ConnectScanListPanel();
  void ConnectPopupCommands();
  void ConnectStringPairPanel();
  void ConnectStringPairView();
  void ConnectRunCommands();
  void ConnectImportExport();
  void ConnectProjectReset();
  void ConnectUndoMenu();
  void ConnectToolsMenu();
  void ConnectHelpMenu();

  // The load step's parts (load_unload.cpp).
  bool InitErrorObj();
  bool InitInterruptObj();
  bool InitResizerObj();
  bool InitSplitterObj();
  bool InitChronoObj();
  bool InitMonitorObj();
  bool InitUndoObj();
  // Names the undo list in the data folder to the engine; false when there
  // is no data folder or the engine refuses the list.
  bool SetUndoList();
  bool undo_list_set_ = false;
  // The rewrites in place a crash had stopped, as naming the undo list at
  // load found them (told with the replace that did not finish).
  QList<StoppedRewrite> stopped_rewrites_;
  void ReadColumns();
  void OpenFolderTree();
  void FillPatternHistory();
  void UnloadOtherWindows();

  // The list views (list_views.cpp).
  bool InitListVirtualList(const ColumnFlags& flags);
  bool InitFileVirtualList(const ColumnFlags& flags);
  bool InitStringVirtualList();
  VirtualListView* MakeView(ListId list, QWidget* host, const char* routine);
  // What sets a file view apart: its host, count labels and control groups.
  struct FileViewParts {
    QWidget* host;
    QLabel* count;
    QLabel* selected;
    ControlGroup off_sel;
    ControlGroup on_sel;
    ControlGroup on_cnt;
  };
  bool InitFileView(VirtualListView*& view, ListId list, const FileViewParts& parts,
                    const ColumnFlags& flags, const char* routine);
  bool SetFileViewCols(VirtualListView* view, FileColumnMap& map, const ColumnFlags& flags,
                       const char* routine);
  bool SetStringCols();
  std::array<uint8_t, 4> m_string_column_flags{1, 1, 1, 0};
  // The check boxes and sort marks the three views share, made once.
  ImageList m_item_images;
  ImageList m_header_images;

  // Size panels (size_panels.cpp): focus moving into a list's picture box.
  void ListBoxGotFocus(VirtualListView* view, ListId list, const char* routine);

  // Enabling (enabling.cpp).
  void SaveFollowsBox(QPlainTextEdit* box, QPushButton* save, const char* routine);
  void ListFileAccess(bool use, const QList<QWidget*>& file_controls, QLineEdit* name,
                      QWidget* panel, VirtualListView* view, const char* routine);

  // Tabs and splitters (tabs_panels.cpp).
  SplitterBar* MakeSplitter(QWidget* container, QWidget* bar, QWidget* ghost, bool across,
                            double limit_before, double limit_after);
  // Runs the resize now when the window is not shown (no resize event
  // comes then).
  void ApplyPendingResize();

  // Block inputs (block_inputs.cpp).
  // The file dialog of a block or tag box: its title, default extension
  // and first filter.
  struct BoxFileDialog {
    QString title;
    QString default_extension;
    QString first_filter;
  };
  // The file chosen ("WorkDir" then holds its folder); empty for Cancel.
  QString ChooseBoxFile(const BoxFileDialog& dialog, const QString& ok_caption);
  void LoadTextBox(QPlainTextEdit* box, const char* routine, const BoxFileDialog& dialog);
  void SaveTextBox(QPlainTextEdit* box, const char* routine, const BoxFileDialog& dialog);
  void ClearTextBox(QPlainTextEdit* box, const char* routine);
  void HookNumberField(QLineEdit* field, const QString& empty_value, const char* routine_prefix);

  // List files (list_files.cpp).
  void ChooseListFile(QLineEdit* box, const QString& folder_setting, const QString& title,
                      const char* routine);

  // Folder browsing (folder_browsing.cpp): `folder` listed with the typed
  // pattern (the frame's caption and m_current_folder follow), and the
  // spec of a pattern applied to the folder shown.
  // False, changing nothing (caption, shown folder), when a listing is already running.
  bool ListFolder(const QByteArray& folder, bool recurse, const QString& output);
  QByteArray PatternSpec(const QString& pattern) const;
  // `folder` (exact) becomes the folder shown. A path that its shown text
  // cannot carry is remembered by that text, for a later Search of it.
  void SetShownFolder(const QByteArray& folder);
  // The exact path of a folder typed into the path field: the folder
  // shown (or shown before) when the text is its shown text, else the
  // text's bytes; "~" is the home folder, a relative path lies in the
  // folder shown.
  QByteArray TypedFolderPath(const QString& typed) const;
  // The folders shown whose shown text names another folder (or none), by
  // that text; of two names shown alike, the one shown last.
  QHash<QString, QByteArray> m_exact_folders;

  // File-list views (file_list_views.cpp): what each file view's handlers
  // keep; the sort state lasts as long as the window.
  struct FileViewState {
    VirtualListView* MainWindow::*view;
    FileColumnMap MainWindow::*map;
    int last_sorted = 0;      // list column of the last sort
    bool descending = false;  // the next sort of that column is descending
  };
  FileViewState m_list_view_state{&MainWindow::VL_List, &MainWindow::m_list_map};
  FileViewState m_file_view_state{&MainWindow::VL_File, &MainWindow::m_file_map};
  const char* Routine(const FileViewState& state, int handler) const;
  void FileColumnClick(FileViewState& state, int column);
  void FileItemText(FileViewState& state, int row, int column, QString& text);
  void FileItemImage(FileViewState& state, int row, int column, int& image);
  void FileItemDraw(FileViewState& state, int row, int column, QColor& back, QColor& fore,
                    QPainter* painter, bool& drawn);
  void FileKeyDown(FileViewState& state, int key_code, bool ctrl, bool shift);
  // A list's Ctrl+S, Ctrl+D or Ctrl+I: `change` on `view`, inside a frame.
  void ChangeWholeSelection(VirtualListView* view, void (VirtualListView::*change)());
  void FileKeyUp(FileViewState& state, int key_code, bool ctrl);
  void FileMouseDown(FileViewState& state, int button, int row, int column, int hit_flags);
  // The file icons by the engine's icon index, drawn from the icon theme.
  std::unique_ptr<FileIcons> file_icons_;

  // String-pair panel (string_pair_panel.cpp): the sort state of VL_String
  // (the list column last clicked, the next sort descending), the bulk
  // commands under the progress display, and the pair that the boxes show.
  int m_string_sort_column = 0;
  bool m_string_sort_descending = false;
  static constexpr int kRemovePairs = 2;
  void ChangeAllPairs(const char* routine, int state, const char* title, const char* action);
  void TogglePair(int item);
  void LoadPairIntoBoxes(int item);

  // A data folder, or an undo folder in it, that cannot be used
  // (data_folder_notices.cpp): the message once the window is first shown,
  // and the check that comes first in a run: false, after a message, for a
  // replace with Undo on while the folder cannot take the safe copies, and
  // for any replace while the undo folder cannot be written (each one
  // empties it first).
  void TellDataFolderProblem();
  // Why the undo folder cannot be used while the data folder is usable, or
  // why the engine holds no undo list in it; with `retry`, a folder mended
  // since takes the list now (no problem).
  FolderProblem UndoStoreProblem(bool retry);
  struct RunCommand;
  bool SafeCopiesCanBeKept(const RunCommand& command);
  bool UndoFolderCanBeEmptied();
  // What the user may do about `problem`, as the messages end.
  QString UndoWayOut(const FolderProblem& problem) const;
  // Said before a replace with Undo off while the engine has no undo
  // folder: files rewritten in place stay as they are; and while the undo
  // folder cannot take safe copies (its file system full) but holds the
  // last replacement's: this one costs them. Empty where neither holds.
  QString UndoOffNote() const;
  bool start_notices_posted_ = false;

  // What the undo folder tells about earlier runs (undo_notices.cpp): undo
  // lists the engine kept aside, each named once; a replace that did not
  // finish, told once at start, and the question before a replace empties
  // its undo (false: the user said No). The entries of that undo; 0 when
  // the last replace finished.
  void TellKeptUndoLists();
  void TellUnfinishedReplace();
  bool UnfinishedUndoMayGo(const RunCommand& command);
  int UnfinishedReplaceEntries();

  // Run commands (run_commands.cpp).
  void RunLongCommand(const RunCommand& command);
  // A warning with Yes and No (the focus on No); true for Yes.
  bool AskYesNo(const QString& text, const QString& title);
  // The source checks: selected scan-list entries, or a list file named.
  bool HasFilesToScan(bool from_list_file);
  bool HasNumberingValues();
  // The report file chosen (its folder stored as "WorkDir"); empty for
  // Cancel or for one of the files to scan.
  QByteArray ChooseReportFile(bool from_list_file);
  // After a Cancel during a replace: the run was stopped, how many files it
  // had changed and the way back (Undo last changes); true when the user
  // asks to see the changed files in the undo window.
  bool TellReplaceStopped(const RunCommand& command, int32_t result, bool undo,
                          const QString& result_file);
  // Block runs (block_commands.cpp): the find pattern from the panel; false
  // when the user declines replacing the tags.
  bool SetBlockPattern(bool replace);

  // Import and export (list_import_export.cpp).
  struct ListTransfer;
  void TransferList(const ListTransfer& transfer);

  // Folder fields (folder_fields.cpp).
  void HookPathField(QComboBox* combo, const QString& placeholder, QPushButton* on_enter,
                     const char* routine_prefix);

  // File popup menus (popup_menus.cpp): M_PopupFile's table, made at
  // first use, and M_PopupFile2.
  MenuLayout& PopupMenus();
  void SetPopupItem(const char* name, bool enabled);
  void SetPopupCaption(const char* name, const QString& caption);
  std::unique_ptr<MenuLayout> popup_menus_;
  FilePopup2* popup2_ = nullptr;
  // The window the popup commands' windows are placed over and owned by.
  QWidget* PopupOwner() { return m_form ? m_form.data() : this; }
  // The current row of m_list, with its list; false when there is none.
  bool CurrentEntry(ListId& list, int& row) const;

  // Open, edit and locate (file_launch_commands.cpp).
  void EditEntry(const char* routine);
  void OpenEntry(const char* routine);
  void LocateEntry(const char* routine);

  // Statistics and properties (file_info_commands.cpp): the entry the
  // properties window shows, read again after its attributes change.
  void PropertiesChanged(const QByteArray& file);
  void RefreshEntry(VirtualListView* list, int row);
  QPointer<VirtualListView> properties_list_;
  int properties_row_ = -1;

  Application& app_;
  // The match viewer that answers the engine's reviews during a run.
  std::unique_ptr<MatchViewerReviewer> reviewer_;
  std::unique_ptr<MenuLayout> menus_;
  StatusPanels* panels_ = nullptr;
  bool m_loading = false;
  bool m_resizing = false;
  bool loaded_ = false;
  bool unloaded_ = false;
};

}  // namespace tenvik::program
