// The controls of the "Select Files" tab, as designed: positions and sizes
// in twips inside their containers (the tab control counts its tab strip),
// resize factors in "Tag". Left, the folder tree with the path and pattern
// fields; right, the folder content above the scan list; at the foot, the
// output list file (hidden until "Use input/output files"). Under each
// list, its counts and its own command stand in one row and the three
// selection buttons in a row of their own, so that all of them fit while
// the bar beside them is at its right margin.
#include <vector>

#include "main_window/control_table.h"
#include "main_window/main_window.h"

namespace tenvik::program {

std::vector<ControlRow> SelectFilesControls() {
  using C = MainControls;
  using enum ControlKind;
  const QString output_tip = QStringLiteral(
      "The list of found files is output to file (not displayed in the 'Selected files' panel)");
  // clang-format off
  return {
      // The folder tree with the path and pattern fields.
      {kFrame, &C::fraTree, nullptr, {"fraTree", {120, 450, 4500, 7980}, "0,0,1/3,1"}},
      {kFolderTree, &C::treFolder, "fraTree", {"treFolder", {120, 240, 4260, 5610}, "0,0,1,1"}},
      {kFrame, &C::fraSearch, "fraTree", {"fraSearch", {120, 5910, 4260, 780}, "0,1,1,0"},
       " Search in ... "},
      {kCombo, &C::cboFullPath, "fraSearch",
       {"cboFullPath", {120, 300, 3120, 330}, "0,0,1,0",
        "Look for a local or remote path e.g. /home/user/docs or /mnt/share"},
       MainWindow::kPathPlaceholder},
      {kButton, &C::comGo, "fraSearch",
       {"comGo", {3300, 270, 840, 360}, "1,0,0,0",
        "Search the local or remote path using the current file filter"},
       "Search"},
      {kFrame, &C::fraFilter, "fraTree", {"fraFilter", {120, 6750, 4260, 1110}, "0,1,1,0"},
       " File filter "},
      {kCombo, &C::cboFolderFile, "fraFilter",
       {"cboFolderFile", {120, 300, 3120, 330}, "0,0,1,0",
        "Look for a specific file pattern e.g. '*.html' or '*.txt;*.log'"},
       MainWindow::kPatternPlaceholder},
      {kButton, &C::comFilter, "fraFilter",
       {"comFilter", {3300, 270, 840, 360}, "1,0,0,0", "Apply this filter to the current path"},
       "Apply"},
      {kCheck, &C::chkRecurse, "fraFilter",
       {"chkRecurse", {120, 720, 4020, 255}, "0,0,1,0",
        "Include sub-directories while looking for files"},
       "Include sub-directories"},
      {kGrip, &C::picSplitV1, nullptr, {"picSplitV1", {4620, 4080, 75, 720}, "1/3,1/2,0,0"}},
      {kGhost, &C::picSplitVS1, nullptr, {"picSplitVS1", {4620, 450, 75, 7980}, "1/3,0,0,1"}},

      // The folder content above the scan list.
      {kContainer, &C::fraContent, nullptr,
       {"fraContent", {4695, 450, 7665, 7980}, "1/3,0,2/3,1"}},
      {kFrame, &C::fraFolder, "fraContent", {"fraFolder", {0, 0, 7665, 3960}, "0,0,1,1/2"},
       " Content of folder(s) "},
      {kPicture, &C::PicList, "fraFolder", {"PicList", {120, 240, 7425, 2670}, "0,0,1,1"}},
      {kLabel, &C::labListCnt, "fraFolder", {"labListCnt", {120, 2955, 1920, 225}, "0,1,0,0"},
       "0 object(s)"},
      {kLabel, &C::labListSel, "fraFolder", {"labListSel", {120, 3180, 1920, 225}, "0,1,0,0"},
       "0 selected"},
      {kButton, &C::comListAdd, "fraFolder",
       {"comListAdd", {6255, 3000, 1290, 360}, "1,1,0,0",
        "Add the selected files to the list of files to scan"},
       "Add to list"},
      {kButton, &C::comListSelAll, "fraFolder",
       {"comListSelAll", {120, 3465, 1140, 360}, "0,1,0,0", "Select all files"}, "Select All"},
      {kButton, &C::comListDesAll, "fraFolder",
       {"comListDesAll", {1320, 3465, 1290, 360}, "0,1,0,0", "Deselect all files"},
       "Deselect All"},
      {kButton, &C::comListInvAll, "fraFolder",
       {"comListInvAll", {2670, 3465, 1140, 360}, "0,1,0,0", "Invert the current file selection"},
       "Invert All"},
      {kGrip, &C::picSplitH1, "fraContent", {"picSplitH1", {3480, 3960, 720, 75}, "1/2,1/2,0,0"}},
      {kGhost, &C::picSplitHS1, "fraContent", {"picSplitHS1", {0, 3960, 7665, 75}, "0,1/2,1,0"}},
      {kFrame, &C::fraFiles, "fraContent", {"fraFiles", {0, 4035, 7665, 3945}, "0,1/2,1,1/2"},
       " Files to scan "},
      {kPicture, &C::picFile, "fraFiles", {"picFile", {120, 240, 7425, 2655}, "0,0,1,1"}},
      {kLabel, &C::labFileCnt, "fraFiles", {"labFileCnt", {120, 2940, 1920, 225}, "0,1,0,0"},
       "0 object(s)"},
      {kLabel, &C::labFileSel, "fraFiles", {"labFileSel", {120, 3165, 1920, 225}, "0,1,0,0"},
       "0 selected"},
      {kButton, &C::comFileRemSel, "fraFiles",
       {"comFileRemSel", {6255, 2985, 1290, 360}, "1,1,0,0",
        "Remove the selected files from the list of files to scan"},
       "Remove"},
      {kButton, &C::comFileSelAll, "fraFiles",
       {"comFileSelAll", {120, 3450, 1140, 360}, "0,1,0,0", "Select all files to scan"},
       "Select All"},
      {kButton, &C::comFileDesAll, "fraFiles",
       {"comFileDesAll", {1320, 3450, 1290, 360}, "0,1,0,0", "Deselect all files to scan"},
       "Deselect All"},
      {kButton, &C::comFileInvAll, "fraFiles",
       {"comFileInvAll", {2670, 3450, 1140, 360}, "0,1,0,0",
        "Invert the current selection of files to scan"},
       "Invert All"},

      // The output list file.
      {kFrame, &C::FraFileOutput, nullptr,
       {"FraFileOutput", {120, 8490, 12240, 742}, "0,1,1,0", output_tip},
       " Output search results directly to file ... "},
      {kCheck, &C::chkFileOutput, "FraFileOutput",
       {"chkFileOutput", {120, 280, 1800, 255}, "0,0,0,0", output_tip}, "Output to file"},
      {kText, &C::txtFileOutput, "FraFileOutput",
       {"txtFileOutput", {1980, 270, 8580, 300}, "0,0,1,0", output_tip}},
      {kButton, &C::comFileOutput, "FraFileOutput",
       {"comFileOutput", {10575, 255, 330, 330}, "1,0,0,0", "Select a filename"}, "..."},
      {kButton, &C::comFileOutputEdit, "FraFileOutput",
       {"comFileOutputEdit", {11025, 255, 1095, 330}, "1,0,0,0", "Edit the 'output' file"},
       "Edit"},
  };
  // clang-format on
}

void MainWindow::BuildSelectFilesTab(QWidget* page) {
  BuildControls(page, SelectFilesControls(), ui);
  ui.treFolder->setAccessibleName(QStringLiteral("Folders"));
  // Read by what it does, not as its dots.
  ui.comFileOutput->setAccessibleName(QStringLiteral("Choose the output file"));
}

}  // namespace tenvik::program
