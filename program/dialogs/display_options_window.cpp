/*
 * The constructor builds one check box per row of kBoxes inside a group box. It keeps the file
 * name and path boxes aside and records every box that has a column in boxes_. Initialize copies
 * the caller's flags, sets each box from them and rewrites the copy from the boxes, and every
 * later toggle writes its column into m_flags through BoxClicked. Terminate copies m_flags back
 * out. Edit chains the steps around a modal exec: Initialize, centre, set the owner, run,
 * Terminate, Unload. Each step runs inside Trapped or RunTrapped, under the module name and the
 * step's name.
 */
#include "dialogs/display_options_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <stdexcept>

#include "services/errors/report_error.h"
#include "services/messages/center_form.h"
#include "services/windows/dialog_font.h"
#include "services/windows/key_preview.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"
#include "tenvik130/api.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmDisplayOptions";
// The flag count comes from the engine API; RequireFlags refuses any span shorter than it, in
// either direction.
constexpr size_t kFlagCount = TV_COLUMN_COUNT;

struct BoxSpec {
  const char* name;
  const char* caption;
  // Otherwise an index into m_flags: the column type the box turns on or off.
  int column;  // -1: the file name box, which writes nothing
};
// Top to bottom.
constexpr BoxSpec kBoxes[] = {
    {"ChkViewFilename", "Filename", -1},   {"ChkViewPath", "Path", 3},
    {"chkViewIcon", "Icon", 1},            {"ChkViewType", "Type", 4},
    {"ChkViewCTime", "Creation time", 5},  {"ChkViewATime", "Accessed time", 6},
    {"ChkViewMTime", "Modified time", 7},  {"ChkViewSize", "Size", 8},
    {"ChkViewAtt", "Attributes", 9},
};

// Rows are laid out in twips: the ninth row (Attributes) sits at 300 + 8 * 240 = 2220 and, 225
// high, ends at 2445, inside the frame's 2475.
constexpr int kBoxTop = 300;
constexpr int kBoxPitch = 240;

void RequireFlags(size_t count) {
  // The throw unwinds to Trapped in Initialize or Terminate, which then returns false.
  if (count < kFlagCount) {
    throw std::invalid_argument("The column flags do not reach the attributes column (index 9)");
  }
}

}  // namespace

DisplayOptionsWindow::DisplayOptionsWindow() : ProgramDialog(QStringLiteral("frmDisplayOptions")) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Display preferences"));
  setFont(DialogFont());
  ResizeTwips(this, 5295, 3000);
  setFixedSize(size());

  frame_ = new QGroupBox(QStringLiteral(" File infos "), this);
  frame_->setObjectName(QStringLiteral("fraInfos"));
  SetGeometryTwips(frame_, 120, 30, 5055, 2475);
  int row = 0;
  for (const BoxSpec& spec : kBoxes) {
    auto* check = new QCheckBox(QString::fromLatin1(spec.caption), frame_);
    check->setObjectName(QString::fromLatin1(spec.name));
    SetGeometryTwips(check, 240, kBoxTop + row++ * kBoxPitch, 3600, 225);
    // The file name box has no column: it is kept apart from boxes_, so toggling it never writes a
    // flag.
    if (spec.column < 0) {
      filename_ = check;
      continue;
    }
    // The path box is both remembered in path_ and recorded in boxes_, so it writes column 3.
    if (spec.column == 3) path_ = check;
    boxes_.push_back({check, spec.column});
    // The lambda captures a copy, because a later push_back may reallocate boxes_ and leave a
    // reference to an element dangling.
    const Box box = boxes_.back();
    connect(check, &QCheckBox::toggled, this, [this, box] { BoxClicked(box); });
  }

  done_ = new QPushButton(QStringLiteral("Done"), this);
  done_->setObjectName(QStringLiteral("comDone"));
  done_->setAutoDefault(false);
  SetGeometryTwips(done_, 2048, 2565, 1200, 375);
  connect(done_, &QPushButton::clicked, this,
          [this] { RunTrapped({kModule, "comDone_Click"}, [&] { hide(); }); });

  InstallUnloadKeys(this, kModule, true);
}

DisplayOptionsWindow::~DisplayOptionsWindow() = default;

// A click writes its column at once: 1 when checked, 0 otherwise.
void DisplayOptionsWindow::BoxClicked(const Box& box) {
  RunTrapped({kModule, "ChkView_Click"}, [&] {
    // A column outside the copy is skipped; before Initialize, m_flags is empty, so no toggle
    // writes anything.
    if (static_cast<size_t>(box.column) >= m_flags.size()) return;
    m_flags[box.column] = box.check->isChecked() ? 1 : 0;
  });
}

bool DisplayOptionsWindow::Initialize(std::span<const uint8_t> flags) {
  return Trapped({kModule, "Initialize"}, false, [&] {
    RequireFlags(flags.size());
    m_flags.assign(flags.begin(), flags.end());
    filename_->setEnabled(false);
    filename_->setChecked(true);
    path_->setEnabled(false);
    for (const Box& box : boxes_) {
      // The path box is checked whatever its flag says, so BoxClicked turns that flag on: a 0 at
      // index 3 comes back as 1.
      const bool shown = box.check == path_ || m_flags[box.column] == 1;
      // Setting a box runs its click handler, changed or not, so that the
      // copy holds exactly what the boxes show.
      const QSignalBlocker quiet(box.check);
      box.check->setChecked(shown);
      BoxClicked(box);
    }
    return true;
  });
}

bool DisplayOptionsWindow::Terminate(std::span<uint8_t> flags) const {
  return Trapped({kModule, "Terminate"}, false, [&] {
    RequireFlags(flags.size());
    // A window that was never initialised has an empty copy and refuses here, leaving `flags`
    // untouched.
    RequireFlags(m_flags.size());
    std::copy_n(m_flags.begin(), std::min(flags.size(), m_flags.size()), flags.begin());
    return true;
  });
}

bool DisplayOptionsWindow::Edit(QWidget* main_window, std::span<uint8_t> flags) {
  // A window already registered under this name is reused rather than built again.
  auto* window = qobject_cast<DisplayOptionsWindow*>(IsFormLoaded("frmDisplayOptions"));
  if (window == nullptr) window = new DisplayOptionsWindow;
  if (!window->Initialize(flags)) return false;
  CenterForm(window, main_window);
  SetOwner(window, main_window);
  QPointer<DisplayOptionsWindow> guard(window);
  window->exec();
  // If the window was destroyed during exec, the flags are not copied back, yet Edit still reports
  // true.
  if (!guard) return true;
  guard->Terminate(flags);
  // The flags are copied out before Unload runs.
  guard->Unload();
  return true;
}

}  // namespace tenvik::program
