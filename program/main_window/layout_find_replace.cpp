// The controls of the " Find and Replace" tab, as designed (twips inside
// their containers, resize factors in "Tag"): the string pairs above the
// block panel, then the numbering fields, the options and, at the foot,
// the input list file (hidden until "Use input/output files"). Block
// buttons stand in a row under their box, narrow enough to stay in their
// frame while the bar beside it is at either margin; tag buttons stand one
// above the other beside their box. The counts have room for nine digits
// beside the pairs' buttons.
#include <vector>

#include "main_window/control_table.h"
#include "main_window/main_window.h"

namespace tenvik::program {

// Lists the tab's controls as rows giving the kind, the MainControls member, the name of the
// container (none for the page), then the name, position and size in twips, resize factors and
// tip, and last the shown text where there is one. Each container's row stands before the rows
// placed in it. The top frames stack down the page: fraString from 450 to 3480, the 75-twip split
// bar to 3555, fraBlock to 6795, then FraSequence at 6855, fraBlockCommand at 7545 and
// fraFileInput at 8490, each 120 twips in from the left and 12240 wide.
std::vector<ControlRow> FindReplaceControls() {
  using C = MainControls;
  using enum ControlKind;
  // keyword_tip, start_tip and increment_tip are each given to a numbering label and to the field
  // beside it, so both show the same tip wherever the pointer rests on the pair.
  const QString keyword_tip =
      QStringLiteral("The text pattern in the replacement text that will be replaced by a number");
  const QString start_tip = QStringLiteral("Value at which numbering starts");
  const QString increment_tip = QStringLiteral("The value by which the number is incremented");
  // Shared by the input frame, its check box and its text field; the "..." and Edit buttons carry
  // tips of their own.
  const QString input_tip = QStringLiteral(
      "The list of file to scan comes from a file (the list of files displayed in the 'Select "
      "files' panel is not used)");
  // clang-format off
  return {
      // The string pairs.
      {kFrame, &C::fraString, nullptr, {"fraString", {120, 450, 12240, 3030}, "0,0,1,1/2"},
       " Replace Strings List "},
      {kPicture, &C::picString, "fraString", {"picString", {120, 240, 12000, 1770}, "0,0,1,1"}},
      {kContainer, &C::fraStringCommand, "fraString",
       {"fraStringCommand", {120, 2070, 12000, 900}, "0,1,1,0"}},
      {kLabel, &C::LabStringFind, "fraStringCommand", {"LabStringFind", {0, 60, 1020, 255}},
       "Find string"},
      {kText, &C::txtStringFind, "fraStringCommand",
       {"txtStringFind", {1080, 30, 3930, 300}, "0,0,1/2,0"}},
      {kLabel, &C::LabStringReplace, "fraStringCommand",
       {"LabStringReplace", {5070, 60, 1020, 255}, "1/2,0,0,0"}, "Replace by"},
      {kText, &C::txtStringReplace, "fraStringCommand",
       {"txtStringReplace", {6150, 30, 3930, 300}, "1/2,0,1/2,0"}},
      {kButton, &C::comStringAdd, "fraStringCommand",
       {"comStringAdd", {10140, 0, 900, 360}, "1,0,0,0",
        "Add a new string pair with the content of the 'Find string' and 'Replace by' text "
        "boxes"},
       "Add"},
      {kButton, &C::comStringUpdate, "fraStringCommand",
       {"comStringUpdate", {11100, 0, 900, 360}, "1,0,0,0",
        "Update the currently highlighted string pair with the content of the 'Find string' and "
        "'Replace by' text boxes"},
       "Update"},
      {kLabel, &C::LabStringCnt, "fraStringCommand", {"LabStringCnt", {0, 450, 1920, 225}},
       "0 object(s)"},
      {kLabel, &C::LabStringSel, "fraStringCommand", {"LabStringSel", {0, 675, 1920, 225}},
       "0 selected"},
      {kButton, &C::comStringSelAll, "fraStringCommand",
       {"comStringSelAll", {1980, 480, 1140, 360}, "", "Select all string pairs"}, "Select All"},
      {kButton, &C::comStringDesAll, "fraStringCommand",
       {"comStringDesAll", {3180, 480, 1290, 360}, "", "Deselect all string pairs"},
       "Deselect All"},
      {kButton, &C::comStringInvAll, "fraStringCommand",
       {"comStringInvAll", {4530, 480, 1140, 360}, "", "Invert the current string pairs selection"},
       "Invert All"},
      {kButton, &C::comStringRemSel, "fraStringCommand",
       {"comStringRemSel", {5730, 480, 1020, 360}, "", "Remove the selected string pairs"},
       "Remove"},
      {kButton, &C::comStringFind, "fraStringCommand",
       {"comStringFind", {8820, 480, 1020, 360}, "1,0,0,0", "Find the selected strings"}, "Find"},
      {kButton, &C::comStringReport, "fraStringCommand",
       {"comStringReport", {9900, 480, 1020, 360}, "1,0,0,0",
        "Create a report of found string occurrences"},
       "Report"},
      {kButton, &C::comStringReplace, "fraStringCommand",
       {"comStringReplace", {10980, 480, 1020, 360}, "1,0,0,0",
        "Replace the found string occurrences with their replacement string"},
       "Replace"},
      {kGrip, &C::picSplitH2, nullptr, {"picSplitH2", {5880, 3480, 720, 75}, "1/2,1/2,0,0"}},
      {kGhost, &C::picSplitHS2, nullptr, {"picSplitHS2", {120, 3480, 12240, 75}, "0,1/2,1,0"}},

      // The blocks and tags.
      {kFrame, &C::fraBlock, nullptr, {"fraBlock", {120, 3555, 12240, 3240}, "0,1/2,1,1/2"},
       " Replace blocks "},
      {kCheck, &C::chkBlockUseTags, "fraBlock",
       {"chkBlockUseTags", {120, 270, 2700, 255}, "",
        "A pair of text tags is used to delimit the text to find"},
       "Use start and end Tags"},
      {kCheck, &C::chkBlockKeepTag, "fraBlock",
       {"chkBlockKeepTag", {2940, 270, 2700, 255}, "",
        "The tags delimiting the text to be replaced are not removed after replacement"},
       "Keep Tags after replace"},
      {kButton, &C::comBlockFind, "fraBlock",
       {"comBlockFind", {8940, 225, 1020, 360}, "1,0,0,0", "Find the text block"}, "Find"},
      {kButton, &C::comBlockReport, "fraBlock",
       {"comBlockReport", {10020, 225, 1020, 360}, "1,0,0,0",
        "Create a report of found text block occurrences"},
       "Report"},
      {kButton, &C::comBlockReplace, "fraBlock",
       {"comBlockReplace", {11100, 225, 1020, 360}, "1,0,0,0",
        "Replace the found text block occurrences with their replacement block"},
       "Replace"},
      {kFrame, &C::fraBlockFind, "fraBlock", {"fraBlockFind", {120, 660, 5970, 2520}, "0,0,1/2,1"},
       " Block to replace"},
      {kMultiText, &C::txtBlockFind, "fraBlockFind",
       {"txtBlockFind", {120, 240, 5730, 1770}, "0,0,1,1"}},
      {kButton, &C::comBlockFindLoad, "fraBlockFind",
       {"comBlockFindLoad", {120, 2070, 1140, 360}, "0,1,0,0", "Load a text block from file"},
       "Load Block"},
      {kButton, &C::comBlockFindSave, "fraBlockFind",
       {"comBlockFindSave", {1305, 2070, 1140, 360}, "0,1,0,0", "Save a text block to file"},
       "Save Block"},
      {kButton, &C::comBlockFindClear, "fraBlockFind",
       {"comBlockFindClear", {2490, 2070, 1140, 360}, "0,1,0,0", "Clear block"}, "Clear Block"},
      {kContainer, &C::fraTagsFind, "fraBlock",
       {"fraTagsFind", {120, 660, 5970, 2520}, "0,0,1/2,1"}},
      {kFrame, &C::fraTagStart, "fraTagsFind", {"fraTagStart", {0, 0, 5970, 1260}, "0,0,1,1/2"},
       " Start tag "},
      {kMultiText, &C::txtTagStart, "fraTagStart",
       {"txtTagStart", {120, 240, 4650, 930}, "0,0,1,1"}},
      {kButton, &C::comTagStartLoad, "fraTagStart",
       {"comTagStartLoad", {4830, 240, 1020, 300}, "1,0,0,0", "Load a 'start' tag from file"},
       "Load Tag"},
      {kButton, &C::comTagStartSave, "fraTagStart",
       {"comTagStartSave", {4830, 555, 1020, 300}, "1,0,0,0", "Save a 'start' tag to file"},
       "Save Tag"},
      {kButton, &C::comTagStartClear, "fraTagStart",
       {"comTagStartClear", {4830, 870, 1020, 300}, "1,0,0,0", "Clear Tag"}, "Clear Tag"},
      {kFrame, &C::fraTagEnd, "fraTagsFind", {"fraTagEnd", {0, 1260, 5970, 1260}, "0,1/2,1,1/2"},
       " End tag "},
      {kMultiText, &C::txtTagEnd, "fraTagEnd", {"txtTagEnd", {120, 240, 4650, 930}, "0,0,1,1"}},
      {kButton, &C::comTagEndLoad, "fraTagEnd",
       {"comTagEndLoad", {4830, 240, 1020, 300}, "1,0,0,0", "Load a 'end' tag from file"},
       "Load Tag"},
      {kButton, &C::comTagEndSave, "fraTagEnd",
       {"comTagEndSave", {4830, 555, 1020, 300}, "1,0,0,0", "Save an 'end' tag to file"},
       "Save Tag"},
      {kButton, &C::comTagEndClear, "fraTagEnd",
       {"comTagEndClear", {4830, 870, 1020, 300}, "1,0,0,0", "Clear Tag"}, "Clear Tag"},
      {kGrip, &C::picSplitV2, "fraBlock", {"picSplitV2", {6090, 1560, 75, 720}, "1/2,1/2,0,0"}},
      {kGhost, &C::picSplitVS2, "fraBlock", {"picSplitVS2", {6090, 660, 75, 2520}, "1/2,0,0,1"}},
      {kFrame, &C::fraBlockReplace, "fraBlock",
       {"fraBlockReplace", {6165, 660, 5955, 2520}, "1/2,0,1/2,1"}, " Replacement block "},
      {kMultiText, &C::txtBlockReplace, "fraBlockReplace",
       {"txtBlockReplace", {120, 240, 5715, 1770}, "0,0,1,1"}},
      {kButton, &C::comBlockReplaceLoad, "fraBlockReplace",
       {"comBlockReplaceLoad", {120, 2070, 1140, 360}, "0,1,0,0", "Load a text block from file"},
       "Load Block"},
      {kButton, &C::comBlockReplaceSave, "fraBlockReplace",
       {"comBlockReplaceSave", {1305, 2070, 1140, 360}, "0,1,0,0", "Save a text block to file"},
       "Save Block"},
      {kButton, &C::comBlockReplaceClear, "fraBlockReplace",
       {"comBlockReplaceClear", {2490, 2070, 1140, 360}, "0,1,0,0", "Clear block"},
       "Clear Block"},

      // The numbering fields.
      {kFrame, &C::FraSequence, nullptr, {"FraSequence", {120, 6855, 12240, 630}, "0,1,1,0"},
       " Incremental Numbering"},
      {kLabel, &C::LabSeqFixed, "FraSequence",
       {"LabSeqFixed", {120, 300, 720, 225}, "", keyword_tip}, "Pattern"},
      {kText, &C::TxtSeqKeyword, "FraSequence",
       {"TxtSeqKeyword", {900, 255, 2400, 300}, "", keyword_tip}},
      {kLabel, &C::LabSeqNb, "FraSequence", {"LabSeqNb", {3420, 300, 1020, 225}, "", start_tip},
       "Start value"},
      {kText, &C::TxtSeqNb, "FraSequence", {"TxtSeqNb", {4500, 255, 1200, 300}, "", start_tip},
       "0"},
      {kLabel, &C::LabIncrement, "FraSequence",
       {"LabIncrement", {5820, 300, 1020, 225}, "", increment_tip}, "Increment"},
      {kText, &C::TxtIncrement, "FraSequence",
       {"TxtIncrement", {6900, 255, 720, 300}, "", increment_tip}, "1"},
      {kCheck, &C::ChkReset, "FraSequence",
       {"ChkReset", {7800, 285, 3000, 255}, "",
        "The numbering re-starts from the start value for each matching scan file"},
       "Reset numbering across files"},

      // The options of every run command.
      {kFrame, &C::fraBlockCommand, nullptr,
       {"fraBlockCommand", {120, 7545, 12240, 900}, "0,1,1,0"}, " Find and Replace options "},
      {kCheck, &C::chkWord, "fraBlockCommand",
       {"chkWord", {120, 270, 1500, 255}, "", "Matches exact words when finding or replacing text"},
       " Whole word"},
      {kCheck, &C::chkCase, "fraBlockCommand",
       {"chkCase", {1740, 270, 1740, 255}, "", "Makes the search case sensitive"},
       " Case sensitive"},
      {kCheck, &C::chkPrompt, "fraBlockCommand",
       {"chkPrompt", {3600, 270, 1560, 255}, "", "Prompt user for found occurrences in each file"},
       " Prompt user"},
      {kCheck, &C::chkNumber, "fraBlockCommand",
       {"chkNumber", {5280, 270, 1740, 255}, "", "Use a number pattern in the replacement text"},
       " Use numbering"},
      {kCheck, &C::chkControl, "fraBlockCommand",
       {"chkControl", {7140, 270, 1560, 255}, "",
        "Replace ^... representation of control characters with actual control character value"},
       " Use ^ chars"},
      {kButton, &C::comControlHelp, "fraBlockCommand",
       {"comControlHelp", {8700, 240, 330, 300}, "", "Specials ASCII characters"}, "?"},
      {kCheck, &C::chkCheckBinary, "fraBlockCommand", {"chkCheckBinary", {120, 570, 6000, 255}},
       "Check files for non plain text content (non printable chars)"},

      // The input list file.
      {kFrame, &C::fraFileInput, nullptr,
       {"fraFileInput", {120, 8490, 12240, 735}, "0,1,1,0", input_tip},
       " Get list of files to scan from file ... "},
      {kCheck, &C::chkFileInput, "fraFileInput",
       {"chkFileInput", {120, 252, 2100, 255}, "", input_tip}, "Use a file as input"},
      {kText, &C::txtFileInput, "fraFileInput",
       {"txtFileInput", {2280, 270, 7140, 300}, "0,0,1,0", input_tip}},
      {kButton, &C::comFileInput, "fraFileInput",
       {"comFileInput", {9435, 255, 330, 330}, "1,0,0,0", "Select a filename"}, "..."},
      {kButton, &C::comFileInputEdit, "fraFileInput",
       {"comFileInputEdit", {9840, 255, 1095, 330}, "1,0,0,0",
        "Edit the file containing the list of files to scan"},
       "Edit"},
      {kButton, &C::comFileInputResult, "fraFileInput",
       {"comFileInputResult", {11025, 255, 1095, 330}, "1,0,0,0",
        "Display the file containing the find and replace results"},
       "Results"},
  };
  // clang-format on
}

// Builds the tab's controls into page from the table, then sets what the rows carry nothing for:
// which field each label names, length limits of the two numbering fields, a starting check and
// the starting visibility of the tag boxes.
void MainWindow::BuildFindReplaceTab(QWidget* page) {
  // The lines below reach the controls through ui, so they follow this call.
  BuildControls(page, FindReplaceControls(), ui);
  // LabStringFind ends at 1020, just before txtStringFind at 1080, and LabStringReplace starts at
  // 5070, just after txtStringFind ends at 5010; each label is tied to the field on its right.
  ui.LabStringFind->setBuddy(ui.txtStringFind);
  ui.LabStringReplace->setBuddy(ui.txtStringReplace);
  // The numbering labels each end 60 twips before their field: LabSeqFixed at 840 before 900,
  // LabSeqNb at 4440 before 4500, LabIncrement at 6840 before 6900.
  ui.LabSeqFixed->setBuddy(ui.TxtSeqKeyword);
  ui.LabSeqNb->setBuddy(ui.TxtSeqNb);
  ui.LabIncrement->setBuddy(ui.TxtIncrement);
  // The start value takes at most eight characters, for example 12345678, in its 1200-twip field;
  // the row gives it "0" to begin with.
  ui.TxtSeqNb->setMaxLength(8);
  // The increment takes at most four characters, for example 9999, in its 720-twip field; the row
  // gives it "1" to begin with.
  ui.TxtIncrement->setMaxLength(4);
  // Starts checked, so tags stay in the text after a replace until the user unchecks it.
  ui.chkBlockKeepTag->setChecked(true);
  // fraTagsFind has the same place and size as fraBlockFind, {120, 660, 5970, 2520} inside
  // fraBlock, so only one of the two may show at a time.
  ui.fraTagsFind->hide();  // the block to find shows until tags are used
  // Read by what they do, not as their marks.
  ui.comControlHelp->setAccessibleName(QStringLiteral("ASCII characters"));
  // The "..." button, named for the file it chooses rather than for its mark.
  ui.comFileInput->setAccessibleName(QStringLiteral("Choose the input file"));
}

}  // namespace tenvik::program
