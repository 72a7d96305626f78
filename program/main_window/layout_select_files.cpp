// The controls of the "Select Files" tab, as designed: positions and sizes
// in twips inside their containers (the tab control counts its tab strip),
// resize factors in "Tag". Left, the folder tree with the path and pattern
// fields; right, the folder content above the scan list; at the foot, the
// output list file (hidden until "Use input/output files"). Under each
// list, its counts and its own command stand in one row and the three
// selection buttons in a row of their own, so that all of them fit while
// the bar beside them is at its right margin.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "main_window/control_builder.h"
#include "main_window/folder_tree.h"
#include "main_window/main_window.h"

namespace tenvik::program {

void MainWindow::BuildSelectFilesTab(QWidget* page) {
  ControlBuilder b;
  MainControls& c = ui;

  c.fraTree = b.Frame(page, {"fraTree", {120, 450, 4500, 7980}, "0,0,1/3,1"}, QString());
  c.treFolder = new FolderTree(c.fraTree);
  ControlBuilder::Place(c.treFolder, {"treFolder", {120, 240, 4260, 5610}, "0,0,1,1"});
  c.treFolder->setAccessibleName(QStringLiteral("Folders"));
  c.fraSearch = b.Frame(c.fraTree, {"fraSearch", {120, 5910, 4260, 780}, "0,1,1,0"},
                        QStringLiteral(" Search in ... "));
  c.cboFullPath = b.Combo(
      c.fraSearch,
      {"cboFullPath", {120, 300, 3120, 330}, "0,0,1,0",
       QStringLiteral("Look for a local or remote path e.g. /home/user/docs or /mnt/share")},
      kPathPlaceholder);
  c.comGo = b.Button(
      c.fraSearch,
      {"comGo", {3300, 270, 840, 360}, "1,0,0,0",
       QStringLiteral("Search the local or remote path using the current file filter")},
      QStringLiteral("Search"));
  c.fraFilter = b.Frame(c.fraTree, {"fraFilter", {120, 6750, 4260, 1110}, "0,1,1,0"},
                        QStringLiteral(" File filter "));
  c.cboFolderFile = b.Combo(
      c.fraFilter,
      {"cboFolderFile", {120, 300, 3120, 330}, "0,0,1,0",
       QStringLiteral("Look for a specific file pattern e.g. '*.html' or '*.txt;*.log'")},
      kPatternPlaceholder);
  c.comFilter = b.Button(c.fraFilter,
                         {"comFilter", {3300, 270, 840, 360}, "1,0,0,0",
                          QStringLiteral("Apply this filter to the current path")},
                         QStringLiteral("Apply"));
  c.chkRecurse = b.Check(c.fraFilter,
                         {"chkRecurse", {120, 720, 4020, 255}, "0,0,1,0",
                          QStringLiteral("Include sub-directories while looking for files")},
                         QStringLiteral("Include sub-directories"));

  c.picSplitV1 = b.Grip(page, {"picSplitV1", {4620, 4080, 75, 720}, "1/3,1/2,0,0"});
  c.picSplitVS1 = b.Ghost(page, {"picSplitVS1", {4620, 450, 75, 7980}, "1/3,0,0,1"});

  c.fraContent = b.Container(page, {"fraContent", {4695, 450, 7665, 7980}, "1/3,0,2/3,1"});
  c.fraFolder = b.Frame(c.fraContent, {"fraFolder", {0, 0, 7665, 3960}, "0,0,1,1/2"},
                        QStringLiteral(" Content of folder(s) "));
  c.PicList = b.Picture(c.fraFolder, {"PicList", {120, 240, 7425, 2670}, "0,0,1,1"});
  c.labListCnt = b.Label(c.fraFolder, {"labListCnt", {120, 2955, 1920, 225}, "0,1,0,0"},
                         QStringLiteral("0 object(s)"));
  c.labListSel = b.Label(c.fraFolder, {"labListSel", {120, 3180, 1920, 225}, "0,1,0,0"},
                         QStringLiteral("0 selected"));
  c.comListAdd = b.Button(c.fraFolder,
                          {"comListAdd", {6255, 3000, 1290, 360}, "1,1,0,0",
                           QStringLiteral("Add the selected files to the list of files to scan")},
                          QStringLiteral("Add to list"));
  c.comListSelAll = b.Button(c.fraFolder,
                             {"comListSelAll", {120, 3465, 1140, 360}, "0,1,0,0",
                              QStringLiteral("Select all files")},
                             QStringLiteral("Select All"));
  c.comListDesAll = b.Button(c.fraFolder,
                             {"comListDesAll", {1320, 3465, 1290, 360}, "0,1,0,0",
                              QStringLiteral("Deselect all files")},
                             QStringLiteral("Deselect All"));
  c.comListInvAll = b.Button(c.fraFolder,
                             {"comListInvAll", {2670, 3465, 1140, 360}, "0,1,0,0",
                              QStringLiteral("Invert the current file selection")},
                             QStringLiteral("Invert All"));

  c.picSplitH1 = b.Grip(c.fraContent, {"picSplitH1", {3480, 3960, 720, 75}, "1/2,1/2,0,0"});
  c.picSplitHS1 = b.Ghost(c.fraContent, {"picSplitHS1", {0, 3960, 7665, 75}, "0,1/2,1,0"});

  c.fraFiles = b.Frame(c.fraContent, {"fraFiles", {0, 4035, 7665, 3945}, "0,1/2,1,1/2"},
                       QStringLiteral(" Files to scan "));
  c.picFile = b.Picture(c.fraFiles, {"picFile", {120, 240, 7425, 2655}, "0,0,1,1"});
  c.labFileCnt = b.Label(c.fraFiles, {"labFileCnt", {120, 2940, 1920, 225}, "0,1,0,0"},
                         QStringLiteral("0 object(s)"));
  c.labFileSel = b.Label(c.fraFiles, {"labFileSel", {120, 3165, 1920, 225}, "0,1,0,0"},
                         QStringLiteral("0 selected"));
  c.comFileRemSel = b.Button(
      c.fraFiles,
      {"comFileRemSel", {6255, 2985, 1290, 360}, "1,1,0,0",
       QStringLiteral("Remove the selected files from the list of files to scan")},
      QStringLiteral("Remove"));
  c.comFileSelAll = b.Button(c.fraFiles,
                             {"comFileSelAll", {120, 3450, 1140, 360}, "0,1,0,0",
                              QStringLiteral("Select all files to scan")},
                             QStringLiteral("Select All"));
  c.comFileDesAll = b.Button(c.fraFiles,
                             {"comFileDesAll", {1320, 3450, 1290, 360}, "0,1,0,0",
                              QStringLiteral("Deselect all files to scan")},
                             QStringLiteral("Deselect All"));
  c.comFileInvAll = b.Button(c.fraFiles,
                             {"comFileInvAll", {2670, 3450, 1140, 360}, "0,1,0,0",
                              QStringLiteral("Invert the current selection of files to scan")},
                             QStringLiteral("Invert All"));

  const QString output_tip = QStringLiteral(
      "The list of found files is output to file (not displayed in the 'Selected files' panel)");
  c.FraFileOutput = b.Frame(page, {"FraFileOutput", {120, 8490, 12240, 742}, "0,1,1,0", output_tip},
                            QStringLiteral(" Output search results directly to file ... "));
  c.chkFileOutput = b.Check(c.FraFileOutput,
                            {"chkFileOutput", {120, 280, 1800, 255}, "0,0,0,0", output_tip},
                            QStringLiteral("Output to file"));
  c.txtFileOutput =
      b.Text(c.FraFileOutput, {"txtFileOutput", {1980, 270, 8580, 300}, "0,0,1,0", output_tip});
  c.comFileOutput = b.Button(c.FraFileOutput,
                             {"comFileOutput", {10575, 255, 330, 330}, "1,0,0,0",
                              QStringLiteral("Select a filename")},
                             QStringLiteral("..."));
  // Read by what it does, not as its dots.
  c.comFileOutput->setAccessibleName(QStringLiteral("Choose the output file"));
  c.comFileOutputEdit = b.Button(c.FraFileOutput,
                                 {"comFileOutputEdit", {11025, 255, 1095, 330}, "1,0,0,0",
                                  QStringLiteral("Edit the 'output' file")},
                                 QStringLiteral("Edit"));
}

}  // namespace tenvik::program
