// DisplayFile: a folder's files into the folder list, or into the output
// list file. The engine's FindFiles lists them under the progress monitor
// (the window shut, the progress window with its Cancel after 2000 ms);
// the folder list is emptied first, whatever the listing then gives. A
// share below the folder that did not answer is left out and told.
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <optional>

#include "main_window/main_window.h"
#include "services/long_command.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/files/answer_notice.h"
#include "services/files/answer_probe.h"
#include "services/files/left_out_notice.h"
#include "services/errors/log_records.h"
#include "services/files/reserved_files.h"
#include "services/general/program_values.h"
#include "services/messages/display_message.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

bool MainWindow::DisplayFile(const QByteArray& spec, bool recurse, const QString& output_file) {
  // One listing at a time: one refused changes nothing.
  if (m_listing) return false;
  m_listing = true;
  std::optional<LongCommand> command;
  RunTrapped({"frmMain", "DisplayFile", "", true}, [&] {
    if (VL_List == nullptr) return;  // the window never loaded
    // Shut before anything asks the engine: a click queued behind the one
    // that started this listing (Search, a folder of the tree) lands on the
    // shut window instead of starting another listing inside this one.
    command.emplace(this, false);
    Engine& engine = app_.engine();
    m_list = nullptr;
    if (QWidget* find = IsFormLoaded(QStringLiteral("frmFind"))) UnloadForm(find);
    QCoreApplication::processEvents();

    VL_List->SetCount(0);
    engine.Clear(FolderList);
    VL_List->SetHeadersIcon(kHeaderUnsorted);
    VL_List->SetAll();
    VL_List->Refresh();
    ClearPanels();
    SetListCols(ProgramColumnFlags());
    if (spec.isEmpty()) return;

    // The folder and the output file are asked off the window's thread
    // first: the engine lists on it and would wait for a share that stopped.
    const qsizetype slash = spec.lastIndexOf('/');
    QList<QByteArray> asked{slash > 0 ? spec.left(slash) : QByteArray("/")};
    if (!output_file.isEmpty()) asked << QFile::encodeName(output_file);
    // Told from this one asking: asked again, a late answer come meanwhile
    // would end the listing with no word.
    const QList<std::optional<Silence>> silences = SilencesOf(asked);
    if (std::any_of(silences.cbegin(), silences.cend(), [](const auto& silence) { return silence.has_value(); })) {
      command.reset();
      PathsAnswered(this, asked, silences);
      return;
    }

    if (ui.chkFileOutput->isChecked() && ui.txtFileOutput->text().isEmpty()) {
      command.reset();  // the field takes the focus
      ShowMessage(this,
                  QStringLiteral("Since the 'Output to file' option is selected, an 'output' "
                                 "filename must be provided"),
                  QStringLiteral("No output filename"), kIconError);
      ui.txtFileOutput->setFocus();
      return;
    }
    if (!output_file.isEmpty() && !OutputMayBeWritten(this, QFile::encodeName(output_file))) {
      command.reset();
      ui.txtFileOutput->setFocus();
      return;
    }

    ClearPanels();
    m_list = VL_List;
    command.emplace(  // the window stays shut: nothing runs between the two frames
        app_, this, ui.Bar, QStringLiteral("Find files"),
        QStringLiteral("Now looking for file '") + QFile::decodeName(spec) + QLatin1Char('\''));
    SetPanels(ProgramColumnFlags());
    const QByteArray search = QByteArray(recurse ? "1" : "0") + spec;
    const qint64 log_before = ErrorLogSize();
    const int32_t result =
        engine.FindFiles(FolderList, search, ProgramColumnFlags(), QFile::encodeName(output_file));
    command->End();
    // A share mounted below the folder that did not answer was not entered.
    if (const QString left_out = LeftOutFileSystems(log_before); !left_out.isEmpty()) {
      TellLeftOut(this, left_out);
    }

    if (output_file.isEmpty()) {
      GetTotalSize(FolderList, m_flags, Panel(QStringLiteral("TOT")));
      VL_List->SetCount(std::max(0, result));
      VL_List->Refresh();
      VL_List->SetAll();
    } else if (result >= 0) {
      ShowMessage(this,
                  QStringLiteral("The list of found files is available in the file :\r\n\r\n") +
                      output_file,
                  QStringLiteral("File selection complete"), kIconInformation);
    } else {
      ShowMessage(this,
                  QStringLiteral("An error occurred while looking for files !\r\n\r\n"
                                 "Please have a look in the error log for details"),
                  QStringLiteral("File selection error"), kIconError);
    }
  });
  command.reset();  // also after a failure: the window enabled again
  m_shift_recurse = false;
  m_listing = false;
  return true;
}

}  // namespace tenvik::program
