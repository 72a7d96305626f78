// The block commands: Find, Report and Replace of the block panel. A block
// is the text of the block box or, with tags, everything from a start tag
// to an end tag; replace puts the replacement block in its place.
#include <QCheckBox>
#include <QPlainTextEdit>

#include "main_window/run_command.h"
#include "services/application.h"

namespace tenvik::program {

namespace {

// The box's text as UTF-8 bytes, the form both pattern setters and the replace call take.
QByteArray BoxBytes(const QPlainTextEdit* box) { return box->toPlainText().toUtf8(); }

}  // namespace

// Every block run: no exclusion pattern, then the tags or the block as the
// find pattern. A replace with tags that are not kept asks first.
bool MainWindow::SetBlockPattern(bool replace) {
  Engine& engine = app_.engine();
  // The chkControl state is passed as the last argument to whichever pattern setter runs.
  const bool caret = ui.chkControl->isChecked();
  // Cleared on every block run, so no exclusion pattern from an earlier run applies to blocks.
  engine.SetExclusionPattern(QByteArray(), false);
  if (!ui.chkBlockUseTags->isChecked()) {
    engine.SetPattern(BoxBytes(ui.txtBlockFind), caret);
    return true;
  }
  const bool keep = ui.chkBlockKeepTag->isChecked();
  // Only a replace without KeepTag asks. Answering No returns false with the exclusion pattern
  // already cleared and no find pattern set.
  if (replace && !keep &&
      !AskYesNo(QStringLiteral("The 'Replace Tags' option is currently activated !\r\n\r\n"
                               "Are you sure you want to proceed and include the \r\n"
                               "start and end tags in the text replacement ?\r\n"),
                QStringLiteral("Tag replacement warning"))) {
    return false;
  }
  // With tags, the start and end tag boxes replace the block box as the pattern, and the KeepTag
  // state goes with them.
  engine.SetPatternTag(BoxBytes(ui.txtTagStart), BoxBytes(ui.txtTagEnd), keep, caret);
  return true;
}

void MainWindow::comBlockFind_Click() {
  // RunLongCommand receives the routine name, the kind, the progress, error and completion texts,
  // the pattern step and the engine call.
  RunLongCommand({"comBlockFind_Click", RunKind::kFind, QStringLiteral("Find block(s)"),
                  QStringLiteral("Now looking for text block(s) in the selected files"),
                  QStringLiteral("Blocks find error"),
                  QStringLiteral("Mervo Find and Replace encountered an error attempting to find blocks"),
                  QStringLiteral("Block search complete"),
                  QStringLiteral("Please check the following file for block search results :"),
                  QStringLiteral("block"), [this] { return SetBlockPattern(false); },
                  [this](const RunInputs& in) {
                    // Find passes an empty second member of FindOptions, which is where Report
                    // passes its report file.
                    return app_.engine().FindBlock(FindOptions{in.options, {}}, in.listFile);
                  }});
}

void MainWindow::comBlockReport_Click() {
  RunLongCommand({"comBlockReport_Click", RunKind::kReport, QStringLiteral("Find block(s)"),
                  QStringLiteral("Now looking for text block(s) in the selected files"),
                  QStringLiteral("Blocks report error"),
                  QStringLiteral("Mervo Find and Replace encountered an error attempting to report blocks"),
                  QStringLiteral("Block report complete"),
                  QStringLiteral("Please check the following file for block report results :"),
                  QStringLiteral("block"), [this] { return SetBlockPattern(false); },
                  [this](const RunInputs& in) {
                    // Same engine call as Find, with the run's report file added to the options.
                    return app_.engine().FindBlock(FindOptions{in.options, in.reportFile},
                                                   in.listFile);
                  }});
}

void MainWindow::comBlockReplace_Click() {
  RunLongCommand({"comBlockReplace_Click", RunKind::kReplace, QStringLiteral("Replace blocks"),
                  QStringLiteral("Now replacing blocks"), QStringLiteral("Blocks replace error"),
                  QStringLiteral("Mervo Find and Replace encountered an error attempting to replace blocks"),
                  QStringLiteral("Blocks replacement complete"),
                  QStringLiteral("Please check the following file for block replacement results :"),
                  QStringLiteral("block"), [this] { return SetBlockPattern(true); },
                  [this](const RunInputs& in) {
                    // The replacement is read from the replace box when the engine call runs, not
                    // when the command starts. The ask-first step is SetBlockPattern(true).
                    return app_.engine().ReplaceBlock({BoxBytes(ui.txtBlockReplace), 0},
                                                      in.options, in.listFile);
                  }});
}

}  // namespace tenvik::program
