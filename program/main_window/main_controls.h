/*
 * Holds a pointer to every control of the main window, each named as the window names it. Every
 * pointer starts as null, and the window's build code sets it. Handlers then reach the widgets
 * through the window's ui member. The struct never deletes any of them. A handler that runs before
 * the build code has filled a field finds null there.
 */
#pragma once
// Every control of the main window, by the name the window gives it. The
// layout files make them (layout_select_files.cpp, layout_find_replace.cpp,
// main_window.cpp); handlers reach them here or by name.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "main_window/folder_tree.h"
#include "main_window/tab_control.h"
#include "services/layout/splitter_grip.h"
#include "services/progress/progress_bar.h"

namespace tenvik::program {

struct MainControls {
  // MainWindow::BuildWindow adds "Select Files" and then " Find and Replace", so these two become
  // pages 0 and 1.
  TabControl* SSTab = nullptr;
  // Made as a child of the status bar and laid over the "TEXT" panel. It stays hidden except while
  // a command runs.
  ProgressBar* Bar = nullptr;
  // Starts hidden in the status bar. It stands for errors logged since the log was last cleared.
  QLabel* txtError = nullptr;

  // Tab 0, "Select Files": the folder tree with the path and pattern fields.
  QGroupBox* fraTree = nullptr;
  FolderTree* treFolder = nullptr;
  QGroupBox* fraSearch = nullptr;
  // cboFullPath is the path field and cboFolderFile (below) is the pattern field. TypedText reads
  // either one as empty while its placeholder text stands.
  QComboBox* cboFullPath = nullptr;
  QPushButton* comGo = nullptr;
  QGroupBox* fraFilter = nullptr;
  QComboBox* cboFolderFile = nullptr;
  QPushButton* comFilter = nullptr;
  QCheckBox* chkRecurse = nullptr;
  SplitterGrip* picSplitV1 = nullptr;
  SplitterGrip* picSplitVS1 = nullptr;

  // The folder content and the scan list.
  QFrame* fraContent = nullptr;
  QGroupBox* fraFolder = nullptr;
  // These are the picture boxes of the folder list and the scan list. When focus moves into one,
  // its status panels are refreshed.
  QWidget* PicList = nullptr;
  // These labels show the count of entries and the count of selected entries in the view this
  // frame hosts.
  QLabel* labListCnt = nullptr;
  QLabel* labListSel = nullptr;
  QPushButton* comListSelAll = nullptr;
  QPushButton* comListDesAll = nullptr;
  QPushButton* comListInvAll = nullptr;
  QPushButton* comListAdd = nullptr;
  SplitterGrip* picSplitH1 = nullptr;
  SplitterGrip* picSplitHS1 = nullptr;
  QGroupBox* fraFiles = nullptr;
  QWidget* picFile = nullptr;
  QLabel* labFileCnt = nullptr;
  QLabel* labFileSel = nullptr;
  QPushButton* comFileSelAll = nullptr;
  QPushButton* comFileDesAll = nullptr;
  QPushButton* comFileInvAll = nullptr;
  QPushButton* comFileRemSel = nullptr;

  // The output list file.
  QGroupBox* FraFileOutput = nullptr;
  // When ticked, OutputFileArgument returns the name in txtFileOutput, so the listing is written
  // to that file. Unticked, it returns empty.
  QCheckBox* chkFileOutput = nullptr;
  QLineEdit* txtFileOutput = nullptr;
  QPushButton* comFileOutput = nullptr;
  QPushButton* comFileOutputEdit = nullptr;

  // Tab 1, " Find and Replace": the string pairs.
  QGroupBox* fraString = nullptr;
  QWidget* picString = nullptr;
  QFrame* fraStringCommand = nullptr;
  QLabel* LabStringFind = nullptr;
  QLineEdit* txtStringFind = nullptr;
  QLabel* LabStringReplace = nullptr;
  QLineEdit* txtStringReplace = nullptr;
  QPushButton* comStringAdd = nullptr;
  QPushButton* comStringUpdate = nullptr;
  QLabel* LabStringCnt = nullptr;
  QLabel* LabStringSel = nullptr;
  QPushButton* comStringSelAll = nullptr;
  QPushButton* comStringDesAll = nullptr;
  QPushButton* comStringInvAll = nullptr;
  QPushButton* comStringRemSel = nullptr;
  QPushButton* comStringFind = nullptr;
  QPushButton* comStringReport = nullptr;
  QPushButton* comStringReplace = nullptr;
  SplitterGrip* picSplitH2 = nullptr;
  SplitterGrip* picSplitHS2 = nullptr;

  // The blocks and tags.
  QGroupBox* fraBlock = nullptr;
  QCheckBox* chkBlockUseTags = nullptr;
  QCheckBox* chkBlockKeepTag = nullptr;
  QPushButton* comBlockFind = nullptr;
  QPushButton* comBlockReport = nullptr;
  QPushButton* comBlockReplace = nullptr;
  QGroupBox* fraBlockFind = nullptr;
  // load_file_to_textbox fills this box and the tag boxes below. It holds at most kTextBoxLimit
  // bytes (1 << 20 = 1,048,576). A larger file, or one that is not text, leaves the box unchanged
  // with a message.
  QPlainTextEdit* txtBlockFind = nullptr;
  QPushButton* comBlockFindLoad = nullptr;
  QPushButton* comBlockFindSave = nullptr;
  QPushButton* comBlockFindClear = nullptr;
  QFrame* fraTagsFind = nullptr;
  QGroupBox* fraTagStart = nullptr;
  QPlainTextEdit* txtTagStart = nullptr;
  QPushButton* comTagStartLoad = nullptr;
  QPushButton* comTagStartSave = nullptr;
  QPushButton* comTagStartClear = nullptr;
  QGroupBox* fraTagEnd = nullptr;
  QPlainTextEdit* txtTagEnd = nullptr;
  QPushButton* comTagEndLoad = nullptr;
  QPushButton* comTagEndSave = nullptr;
  QPushButton* comTagEndClear = nullptr;
  SplitterGrip* picSplitV2 = nullptr;
  SplitterGrip* picSplitVS2 = nullptr;
  QGroupBox* fraBlockReplace = nullptr;
  QPlainTextEdit* txtBlockReplace = nullptr;
  QPushButton* comBlockReplaceLoad = nullptr;
  QPushButton* comBlockReplaceSave = nullptr;
  QPushButton* comBlockReplaceClear = nullptr;

  // The numbering fields and the options.
  QGroupBox* FraSequence = nullptr;
  QLabel* LabSeqFixed = nullptr;
  // The numbering fields are checked by HasNumberingValues before a run that uses numbering.
  QLineEdit* TxtSeqKeyword = nullptr;
  QLabel* LabSeqNb = nullptr;
  QLineEdit* TxtSeqNb = nullptr;
  QLabel* LabIncrement = nullptr;
  QLineEdit* TxtIncrement = nullptr;
  QCheckBox* ChkReset = nullptr;
  QGroupBox* fraBlockCommand = nullptr;
  QCheckBox* chkWord = nullptr;
  QCheckBox* chkCase = nullptr;
  QCheckBox* chkPrompt = nullptr;
  QCheckBox* chkNumber = nullptr;
  QCheckBox* chkControl = nullptr;
  QPushButton* comControlHelp = nullptr;
  QCheckBox* chkCheckBinary = nullptr;

  // The input list file.
  QGroupBox* fraFileInput = nullptr;
  // When ticked, a named list file is the source of files to scan, in place of the selected
  // scan-list entries. The load step hides this frame and the output frame, and lowers the window
  // by their height.
  QCheckBox* chkFileInput = nullptr;
  QLineEdit* txtFileInput = nullptr;
  QPushButton* comFileInput = nullptr;
  QPushButton* comFileInputEdit = nullptr;
  QPushButton* comFileInputResult = nullptr;
};

}  // namespace tenvik::program
