// The controls of the " Find and Replace" tab, as designed (twips inside
// their containers, resize factors in "Tag"): the string pairs above the
// block panel, then the numbering fields, the options and, at the foot,
// the input list file (hidden until "Use input/output files").
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "main_window/control_builder.h"
#include "main_window/main_window.h"

namespace tenvik::program {

namespace {

// A block or tag box's three buttons, with the captions of their kind.
struct BoxButtons {
  QPushButton* load;
  QPushButton* save;
  QPushButton* clear;
};

// Block buttons stand in a row under their box, narrow enough to stay in
// their frame while the bar beside it is at either margin.
BoxButtons BlockButtons(ControlBuilder& b, QWidget* frame, const char* load, const char* save,
                        const char* clear, int top) {
  return {b.Button(frame, {load, {120, top, 1140, 360}, "0,1,0,0", QStringLiteral("Load a text block from file")},
                   QStringLiteral("Load Block")),
          b.Button(frame, {save, {1305, top, 1140, 360}, "0,1,0,0", QStringLiteral("Save a text block to file")},
                   QStringLiteral("Save Block")),
          b.Button(frame, {clear, {2490, top, 1140, 360}, "0,1,0,0", QStringLiteral("Clear block")},
                   QStringLiteral("Clear Block"))};
}

// Tag buttons stand one above the other beside their box.
BoxButtons TagButtons(ControlBuilder& b, QWidget* frame, const char* load, const char* save,
                      const char* clear, const QString& load_tip, const QString& save_tip) {
  return {b.Button(frame, {load, {4830, 240, 1020, 300}, "1,0,0,0", load_tip}, QStringLiteral("Load Tag")),
          b.Button(frame, {save, {4830, 555, 1020, 300}, "1,0,0,0", save_tip}, QStringLiteral("Save Tag")),
          b.Button(frame, {clear, {4830, 870, 1020, 300}, "1,0,0,0", QStringLiteral("Clear Tag")},
                   QStringLiteral("Clear Tag"))};
}

}  // namespace

void MainWindow::BuildFindReplaceTab(QWidget* page) {
  ControlBuilder b;
  MainControls& c = ui;

  // The string pairs.
  c.fraString = b.Frame(page, {"fraString", {120, 450, 12240, 3030}, "0,0,1,1/2"},
                        QStringLiteral(" Replace Strings List "));
  c.picString = b.Picture(c.fraString, {"picString", {120, 240, 12000, 1770}, "0,0,1,1"});
  c.fraStringCommand =
      b.Container(c.fraString, {"fraStringCommand", {120, 2070, 12000, 900}, "0,1,1,0"});
  QFrame* row = c.fraStringCommand;
  c.LabStringFind = b.Label(row, {"LabStringFind", {0, 60, 1020, 255}}, QStringLiteral("Find string"));
  c.txtStringFind = b.Text(row, {"txtStringFind", {1080, 30, 3930, 300}, "0,0,1/2,0"});
  c.LabStringReplace = b.Label(row, {"LabStringReplace", {5070, 60, 1020, 255}, "1/2,0,0,0"},
                               QStringLiteral("Replace by"));
  c.txtStringReplace = b.Text(row, {"txtStringReplace", {6150, 30, 3930, 300}, "1/2,0,1/2,0"});
  c.LabStringFind->setBuddy(c.txtStringFind);
  c.LabStringReplace->setBuddy(c.txtStringReplace);
  c.comStringAdd = b.Button(
      row,
      {"comStringAdd", {10140, 0, 900, 360}, "1,0,0,0",
       QStringLiteral("Add a new string pair with the content of the 'Find string' and 'Replace by' text boxes")},
      QStringLiteral("Add"));
  c.comStringUpdate = b.Button(
      row,
      {"comStringUpdate", {11100, 0, 900, 360}, "1,0,0,0",
       QStringLiteral("Update the currently highlighted string pair with the content of the 'Find string' and 'Replace by' text boxes")},
      QStringLiteral("Update"));
  // The counts have room for nine digits beside the buttons.
  c.LabStringCnt = b.Label(row, {"LabStringCnt", {0, 450, 1920, 225}}, QStringLiteral("0 object(s)"));
  c.LabStringSel = b.Label(row, {"LabStringSel", {0, 675, 1920, 225}}, QStringLiteral("0 selected"));
  c.comStringSelAll = b.Button(row, {"comStringSelAll", {1980, 480, 1140, 360}, "", QStringLiteral("Select all string pairs")},
                               QStringLiteral("Select All"));
  c.comStringDesAll = b.Button(row, {"comStringDesAll", {3180, 480, 1290, 360}, "", QStringLiteral("Deselect all string pairs")},
                               QStringLiteral("Deselect All"));
  c.comStringInvAll = b.Button(row, {"comStringInvAll", {4530, 480, 1140, 360}, "", QStringLiteral("Invert the current string pairs selection")},
                               QStringLiteral("Invert All"));
  c.comStringRemSel = b.Button(row, {"comStringRemSel", {5730, 480, 1020, 360}, "", QStringLiteral("Remove the selected string pairs")},
                               QStringLiteral("Remove"));
  c.comStringFind = b.Button(row, {"comStringFind", {8820, 480, 1020, 360}, "1,0,0,0", QStringLiteral("Find the selected strings")},
                             QStringLiteral("Find"));
  c.comStringReport = b.Button(row, {"comStringReport", {9900, 480, 1020, 360}, "1,0,0,0", QStringLiteral("Create a report of found string occurrences")},
                               QStringLiteral("Report"));
  c.comStringReplace = b.Button(
      row,
      {"comStringReplace", {10980, 480, 1020, 360}, "1,0,0,0",
       QStringLiteral("Replace the found string occurrences with their replacement string")},
      QStringLiteral("Replace"));

  c.picSplitH2 = b.Grip(page, {"picSplitH2", {5880, 3480, 720, 75}, "1/2,1/2,0,0"});
  c.picSplitHS2 = b.Ghost(page, {"picSplitHS2", {120, 3480, 12240, 75}, "0,1/2,1,0"});

  // The blocks and tags.
  c.fraBlock = b.Frame(page, {"fraBlock", {120, 3555, 12240, 3240}, "0,1/2,1,1/2"},
                       QStringLiteral(" Replace blocks "));
  c.chkBlockUseTags = b.Check(c.fraBlock,
                              {"chkBlockUseTags", {120, 270, 2700, 255}, "",
                               QStringLiteral("A pair of text tags is used to delimit the text to find")},
                              QStringLiteral("Use start and end Tags"));
  c.chkBlockKeepTag = b.Check(
      c.fraBlock,
      {"chkBlockKeepTag", {2940, 270, 2700, 255}, "",
       QStringLiteral("The tags delimiting the text to be replaced are not removed after replacement")},
      QStringLiteral("Keep Tags after replace"), true);
  c.comBlockFind = b.Button(c.fraBlock, {"comBlockFind", {8940, 225, 1020, 360}, "1,0,0,0", QStringLiteral("Find the text block")},
                            QStringLiteral("Find"));
  c.comBlockReport = b.Button(c.fraBlock,
                              {"comBlockReport", {10020, 225, 1020, 360}, "1,0,0,0",
                               QStringLiteral("Create a report of found text block occurrences")},
                              QStringLiteral("Report"));
  c.comBlockReplace = b.Button(
      c.fraBlock,
      {"comBlockReplace", {11100, 225, 1020, 360}, "1,0,0,0",
       QStringLiteral("Replace the found text block occurrences with their replacement block")},
      QStringLiteral("Replace"));

  c.fraBlockFind = b.Frame(c.fraBlock, {"fraBlockFind", {120, 660, 5970, 2520}, "0,0,1/2,1"},
                           QStringLiteral(" Block to replace"));
  c.txtBlockFind = b.MultiText(c.fraBlockFind, {"txtBlockFind", {120, 240, 5730, 1770}, "0,0,1,1"});
  const BoxButtons find = BlockButtons(b, c.fraBlockFind, "comBlockFindLoad", "comBlockFindSave",
                                       "comBlockFindClear", 2070);
  c.comBlockFindLoad = find.load;
  c.comBlockFindSave = find.save;
  c.comBlockFindClear = find.clear;

  c.fraTagsFind = b.Container(c.fraBlock, {"fraTagsFind", {120, 660, 5970, 2520}, "0,0,1/2,1"});
  c.fraTagStart = b.Frame(c.fraTagsFind, {"fraTagStart", {0, 0, 5970, 1260}, "0,0,1,1/2"},
                          QStringLiteral(" Start tag "));
  c.txtTagStart = b.MultiText(c.fraTagStart, {"txtTagStart", {120, 240, 4650, 930}, "0,0,1,1"});
  const BoxButtons start =
      TagButtons(b, c.fraTagStart, "comTagStartLoad", "comTagStartSave", "comTagStartClear",
                 QStringLiteral("Load a 'start' tag from file"), QStringLiteral("Save a 'start' tag to file"));
  c.comTagStartLoad = start.load;
  c.comTagStartSave = start.save;
  c.comTagStartClear = start.clear;
  c.fraTagEnd = b.Frame(c.fraTagsFind, {"fraTagEnd", {0, 1260, 5970, 1260}, "0,1/2,1,1/2"},
                        QStringLiteral(" End tag "));
  c.txtTagEnd = b.MultiText(c.fraTagEnd, {"txtTagEnd", {120, 240, 4650, 930}, "0,0,1,1"});
  const BoxButtons end =
      TagButtons(b, c.fraTagEnd, "comTagEndLoad", "comTagEndSave", "comTagEndClear",
                 QStringLiteral("Load a 'end' tag from file"), QStringLiteral("Save an 'end' tag to file"));
  c.comTagEndLoad = end.load;
  c.comTagEndSave = end.save;
  c.comTagEndClear = end.clear;
  c.fraTagsFind->hide();  // the block to find shows until tags are used

  c.picSplitV2 = b.Grip(c.fraBlock, {"picSplitV2", {6090, 1560, 75, 720}, "1/2,1/2,0,0"});
  c.picSplitVS2 = b.Ghost(c.fraBlock, {"picSplitVS2", {6090, 660, 75, 2520}, "1/2,0,0,1"});

  c.fraBlockReplace = b.Frame(c.fraBlock, {"fraBlockReplace", {6165, 660, 5955, 2520}, "1/2,0,1/2,1"},
                              QStringLiteral(" Replacement block "));
  c.txtBlockReplace =
      b.MultiText(c.fraBlockReplace, {"txtBlockReplace", {120, 240, 5715, 1770}, "0,0,1,1"});
  const BoxButtons replace = BlockButtons(b, c.fraBlockReplace, "comBlockReplaceLoad",
                                          "comBlockReplaceSave", "comBlockReplaceClear", 2070);
  c.comBlockReplaceLoad = replace.load;
  c.comBlockReplaceSave = replace.save;
  c.comBlockReplaceClear = replace.clear;

  // The numbering fields.
  c.FraSequence = b.Frame(page, {"FraSequence", {120, 6855, 12240, 630}, "0,1,1,0"},
                          QStringLiteral(" Incremental Numbering"));
  const QString keyword_tip =
      QStringLiteral("The text pattern in the replacement text that will be replaced by a number");
  const QString start_tip = QStringLiteral("Value at which numbering starts");
  const QString increment_tip = QStringLiteral("The value by which the number is incremented");
  c.LabSeqFixed = b.Label(c.FraSequence, {"LabSeqFixed", {120, 300, 720, 225}, "", keyword_tip},
                          QStringLiteral("Pattern"));
  c.TxtSeqKeyword = b.Text(c.FraSequence, {"TxtSeqKeyword", {900, 255, 2400, 300}, "", keyword_tip});
  c.LabSeqNb = b.Label(c.FraSequence, {"LabSeqNb", {3420, 300, 1020, 225}, "", start_tip},
                       QStringLiteral("Start value"));
  c.TxtSeqNb = b.Text(c.FraSequence, {"TxtSeqNb", {4500, 255, 1200, 300}, "", start_tip},
                      QStringLiteral("0"), 8);
  c.LabIncrement = b.Label(c.FraSequence, {"LabIncrement", {5820, 300, 1020, 225}, "", increment_tip},
                           QStringLiteral("Increment"));
  c.TxtIncrement = b.Text(c.FraSequence, {"TxtIncrement", {6900, 255, 720, 300}, "", increment_tip},
                          QStringLiteral("1"), 4);
  c.LabSeqFixed->setBuddy(c.TxtSeqKeyword);
  c.LabSeqNb->setBuddy(c.TxtSeqNb);
  c.LabIncrement->setBuddy(c.TxtIncrement);
  c.ChkReset = b.Check(
      c.FraSequence,
      {"ChkReset", {7800, 285, 3000, 255}, "",
       QStringLiteral("The numbering re-starts from the start value for each matching scan file")},
      QStringLiteral("Reset numbering across files"));

  // The options of every run command.
  c.fraBlockCommand = b.Frame(page, {"fraBlockCommand", {120, 7545, 12240, 900}, "0,1,1,0"},
                              QStringLiteral(" Find and Replace options "));
  QGroupBox* options = c.fraBlockCommand;
  c.chkWord = b.Check(options, {"chkWord", {120, 270, 1500, 255}, "", QStringLiteral("Matches exact words when finding or replacing text")},
                      QStringLiteral(" Whole word"));
  c.chkCase = b.Check(options, {"chkCase", {1740, 270, 1740, 255}, "", QStringLiteral("Makes the search case sensitive")},
                      QStringLiteral(" Case sensitive"));
  c.chkPrompt = b.Check(options, {"chkPrompt", {3600, 270, 1560, 255}, "", QStringLiteral("Prompt user for found occurrences in each file")},
                        QStringLiteral(" Prompt user"));
  c.chkNumber = b.Check(options, {"chkNumber", {5280, 270, 1740, 255}, "", QStringLiteral("Use a number pattern in the replacement text")},
                        QStringLiteral(" Use numbering"));
  c.chkControl = b.Check(
      options,
      {"chkControl", {7140, 270, 1560, 255}, "",
       QStringLiteral("Replace ^... representation of control characters with actual control character value")},
      QStringLiteral(" Use ^ chars"));
  c.comControlHelp = b.Button(options, {"comControlHelp", {8700, 240, 330, 300}, "", QStringLiteral("Specials ASCII characters")},
                              QStringLiteral("?"));
  // Read by what it opens, not as its mark.
  c.comControlHelp->setAccessibleName(QStringLiteral("ASCII characters"));
  c.chkCheckBinary = b.Check(options, {"chkCheckBinary", {120, 570, 6000, 255}},
                             QStringLiteral("Check files for non plain text content (non printable chars)"));

  // The input list file.
  const QString input_tip = QStringLiteral(
      "The list of file to scan comes from a file (the list of files displayed in the 'Select files' panel is not used)");
  c.fraFileInput = b.Frame(page, {"fraFileInput", {120, 8490, 12240, 735}, "0,1,1,0", input_tip},
                           QStringLiteral(" Get list of files to scan from file ... "));
  c.chkFileInput = b.Check(c.fraFileInput, {"chkFileInput", {120, 252, 2100, 255}, "", input_tip},
                           QStringLiteral("Use a file as input"));
  c.txtFileInput = b.Text(c.fraFileInput, {"txtFileInput", {2280, 270, 7140, 300}, "0,0,1,0", input_tip});
  c.comFileInput = b.Button(c.fraFileInput, {"comFileInput", {9435, 255, 330, 330}, "1,0,0,0", QStringLiteral("Select a filename")},
                            QStringLiteral("..."));
  c.comFileInput->setAccessibleName(QStringLiteral("Choose the input file"));
  c.comFileInputEdit = b.Button(
      c.fraFileInput,
      {"comFileInputEdit", {9840, 255, 1095, 330}, "1,0,0,0",
       QStringLiteral("Edit the file containing the list of files to scan")},
      QStringLiteral("Edit"));
  c.comFileInputResult = b.Button(
      c.fraFileInput,
      {"comFileInputResult", {11025, 255, 1095, 330}, "1,0,0,0",
       QStringLiteral("Display the file containing the find and replace results")},
      QStringLiteral("Results"));
}

}  // namespace tenvik::program
