/*
 * Builds and runs the "File properties" tool window. It has a column of attribute check boxes and
 * eight read-only detail rows, and each row has a ">>" label that appears while its text
 * overflows. Display reuses a loaded window or creates one, and Initialize stores the path and
 * calls DisplayDetails. DisplayDetails clears every field and refills it from a FileUtility with
 * m_updating raised, so its own box changes never reach the handlers. User toggles on the enabled
 * boxes go to UpdateAttributes, CompressedClicked or EncryptedClicked, and each change ends by
 * redisplaying the file and emitting AttributesChanged.
 */
#include "dialogs/properties_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>
#include <stdexcept>

#include "services/errors/report_error.h"
#include "services/files/file_problem.h"
#include "services/files/file_utility.h"
#include "services/messages/center_form.h"
#include "services/messages/display_message.h"
#include "services/windows/dialog_font.h"
#include "services/windows/key_preview.h"
#include "services/windows/system_colours.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

// Module name passed with each routine name to RunTrapped, Trapped and the unload and resizer
// helpers.
constexpr const char* kModule = "frmProperties";
// Client size in twips, applied through ResizeTwips; the width also centres the Cancel button at
// (6450 - 1200) / 2 = 2625 twips.
constexpr int kClientWidth = 6450;
constexpr int kClientHeight = 4260;
// Status bar height in twips, turned into pixels for the current screen each time PlaceStatusBar
// runs.
constexpr int kStatusHeight = 300;

// One attribute check box: its object name, its caption, the attribute bit it mirrors, and whether
// the user may toggle it.
struct AttributeSpec {
  const char* name;
  const char* caption;
  int32_t bit;
  bool changeable;
};
// Top to bottom. Hidden is the name's leading dot here: shown, not changed.
constexpr AttributeSpec kAttributes[] = {
    {"chkAttDirectory", "Directory", kFileFolder, false},
    {"chkAttNormal", "Normal", 0x80, false},
    {"chkAttTemporary", "Temporary", 0x100, false},
    {"chkAttSystem", "System", kFileSystem, false},
    {"chkAttOffLine", "Off line", 0x1000, false},
    {"chkAttSparseFile", "Sparse file", 0x200, false},
    {"chkAttReparsePoint", "Reparse point", kFileReparsePoint, false},
    {"chkAttNotIndexed", "Not indexed", 0x2000, false},
    {"chkAttReadOnly", "Read only", kFileReadOnly, true},
    {"chkAttArchive", "Archive", kFileArchive, true},
    {"chkAttHidden", "Hidden", kFileHidden, false},
    {"chkAttCompressed", "Compressed", kFileCompressed, true},
    {"chkAttEncrypted", "Encrypted", kFileEncrypted, true},
};

// One detail row: the text box's name, its caption label's name and text, and the ">>" label's
// name; kDetails is indexed by DetailRow.
struct DetailSpec {
  const char* box;
  const char* caption_name;  // null: the name row, beside the icon
  const char* caption;
  const char* expand;
};
constexpr DetailSpec kDetails[] = {
    {"txtFilename", nullptr, nullptr, "LabSizeFilename"},
    {"txtFileType", "LabFileType", "Type:", "LabSizeFileType"},
    {"txtFileLocation", "LabFileLocation", "Location:", "LabSizeFileLocation"},
    {"txtFileSize", "LabFileSize", "Size:", "LabSizeFileSize"},
    {"txtFileDosName", "LabFileDosName", "DOS name:", "LabSizeFileDosName"},
    {"txtFileCreated", "LabCreated", "Created:", "LabSizeFileCreated"},
    {"txtFileModified", "LabModified", "Modified:", "LabSizeFileModified"},
    {"txtFileAccessed", "LabAccessed", "Accessed:", "LabSizeFileAccessed"},
};
// Indexes kDetails and details_, which hold their rows in this same order.
enum DetailRow { kName, kType, kLocation, kSize, kDosName, kCreated, kModified, kAccessed };

// Formats a time as day/month/year-hours:minutes:seconds; it dereferences the optional, so the
// caller must check the time first, as DisplayDetails does for all three.
QString TimeText(const std::optional<QDateTime>& time) {
  return time->toString(QStringLiteral("dd/MM/yyyy-HH:mm:ss"));
}

// The width the box has for its text, inside its frame and margins.
int TextRoom(const QLineEdit* box) {
  QStyleOptionFrame option;
  option.initFrom(box);
  // The frame width is set as the style would set it for this box, so subElementRect takes off the
  // same border the box draws.
  option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
  const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
  constexpr int kLineEditMargin = 2;  // QLineEdit's own margin on each side
  const QMargins margins = box->textMargins();
  // Example: a 200-pixel contents rect with no text margins leaves 200 - 4 = 196 pixels for the
  // text.
  return contents.width() - 2 * kLineEditMargin - margins.left() - margins.right();
}

// Pixel width of the box's whole text in its own font; compared with TextRoom to decide overflow
// and how far to widen.
int TextWidth(const QLineEdit* box) {
  return box->fontMetrics().horizontalAdvance(box->text());
}

}  // namespace

// Builds every child in twips, wires the enabled boxes and the detail rows, then creates the
// resizer; no file is read until Initialize.
PropertiesWindow::PropertiesWindow() : ToolWindow(QStringLiteral("frmProperties")) {
  setWindowTitle(QStringLiteral("File properties"));
  setFont(DialogFont());
  ResizeTwips(this, kClientWidth, kClientHeight);

  attributes_frame_ = new QGroupBox(QStringLiteral(" Attributes "), this);
  attributes_frame_->setObjectName(QStringLiteral("Frame4"));
  attributes_frame_->setProperty("Tag", QStringLiteral("0,0,0,1"));
  SetGeometryTwips(attributes_frame_, 60, 0, 1815, 3480);
  int row = 0;
  for (const AttributeSpec& spec : kAttributes) {
    auto* box = new QCheckBox(QString::fromLatin1(spec.caption), attributes_frame_);
    box->setObjectName(QString::fromLatin1(spec.name));
    // Rows start at 240 twips and step 240, so the thirteenth sits at 3120, inside the 3480-twip
    // frame.
    SetGeometryTwips(box, 120, 240 + row++ * 240, 1650, 225);
    // Only Read only, Archive, Compressed and Encrypted are enabled; the other boxes only mirror
    // the file's bits.
    box->setEnabled(spec.changeable);
    attributes_.push_back({box, spec.bit});
  }
  // Only enabled boxes get handlers. toggled also fires on programmatic setChecked, so every
  // handler returns early while m_updating is set.
  for (const Attribute& attribute : attributes_) {
    if (!attribute.box->isEnabled()) continue;
    QCheckBox* box = attribute.box;
    if (attribute.bit == kFileCompressed) {
      connect(box, &QCheckBox::toggled, this, [this] { CompressedClicked(); });
    } else if (attribute.bit == kFileEncrypted) {
      connect(box, &QCheckBox::toggled, this, [this] { EncryptedClicked(); });
    } else {
      // The Attribute is captured by value, so the lambda holds its own copy of the box pointer
      // and the bit.
      connect(box, &QCheckBox::toggled, this, [this, attribute] { AttributeClicked(attribute); });
    }
  }

  details_frame_ = new QGroupBox(QStringLiteral(" Details "), this);
  details_frame_->setObjectName(QStringLiteral("Frame5"));
  details_frame_->setProperty("Tag", QStringLiteral("0,0,1,1"));
  SetGeometryTwips(details_frame_, 1935, 0, 4455, 3480);
  icon_ = new QLabel(details_frame_);
  icon_->setObjectName(QStringLiteral("PicIcon"));
  icon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetGeometryTwips(icon_, 120, 240, 495, 495);

  // The details in Arial at 7.5 points, as designed (the captions are in
  // the window's font): a long path shows more of itself in its box.
  QFont box_font(QStringLiteral("Arial"));
  box_font.setPointSizeF(7.5);
  QPalette box_palette = palette();
  // The read-only boxes take the button colour as their base, so they look like display fields
  // rather than inputs.
  box_palette.setColor(QPalette::Base, palette().color(QPalette::Button));
  QPalette expand_palette = palette();
  expand_palette.setColor(QPalette::WindowText, SysColor(kSysHighlight));
  for (int i = 0; i < 8; ++i) {
    const DetailSpec& spec = kDetails[i];
    // The name row is at 360 twips; the others start at 840 and step 360, so Type is at 840 and
    // Accessed at 3000. Each box sits 15 twips above its caption.
    const int top = i == kName ? 360 : 840 + (i - 1) * 360;
    auto* box = new QLineEdit(details_frame_);
    box->setObjectName(QString::fromLatin1(spec.box));
    box->setReadOnly(true);
    // Click focus only: Tab skips these rows, but a click still lets the user select and copy the
    // text.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFont(box_font);
    box->setPalette(box_palette);
    box->setProperty("Tag", QStringLiteral("0,0,1,0"));
    if (i == kName) {
      SetGeometryTwips(box, 720, top - 15, 3240, 285);
      // Beside the file's icon, with no caption: read as what it holds.
      box->setAccessibleName(QStringLiteral("Name"));
    } else {
      SetGeometryTwips(box, 1080, top - 15, 2880, 285);
      auto* caption = new QLabel(QString::fromLatin1(spec.caption), details_frame_);
      caption->setObjectName(QString::fromLatin1(spec.caption_name));
      SetGeometryTwips(caption, 120, top, 930, 255);
      caption->setBuddy(box);
    }
    auto* expand = new QLabel(QStringLiteral(">>"), details_frame_);
    expand->setObjectName(QString::fromLatin1(spec.expand));
    expand->setPalette(expand_palette);
    expand->setToolTip(QStringLiteral("click to expand"));
    expand->setProperty("Tag", QStringLiteral("1,0,0,0"));
    expand->setCursor(Qt::PointingHandCursor);
    SetGeometryTwips(expand, 4035, top, 300, 255);
    // Hidden until TextChanged finds the row's text wider than its box.
    expand->hide();
    // A QLabel has no click signal, so releases on it are caught in eventFilter.
    expand->installEventFilter(this);
    details_[i] = {box, expand};
    const Detail detail = details_[i];
    // Each setText in DisplayDetails emits textChanged, so the row's ">>" label is tested again on
    // every fill.
    connect(box, &QLineEdit::textChanged, this, [this, detail] { TextChanged(detail); });
  }

  done_ = new QPushButton(QStringLiteral("Cancel"), this);
  done_->setObjectName(QStringLiteral("comDone"));
  done_->setAutoDefault(false);
  done_->setProperty("Tag", QStringLiteral("1/2,1,0,0"));
  SetGeometryTwips(done_, (kClientWidth - 1200) / 2, 3570, 1200, 375);
  connect(done_, &QPushButton::clicked, this,
          [this] { RunTrapped({kModule, "comDone_Click"}, [&] { Unload(); }); });

  status_bar_ = new QStatusBar(this);
  status_bar_->setObjectName(QStringLiteral("StatusBar"));
  status_bar_->setSizeGripEnabled(false);
  // Placed once here; resizeEvent places it again on each resize.
  PlaceStatusBar();

  InstallUnloadKeys(this, kModule, false, &ToolWindow::Locked);

  // m_resizing is raised only while the resizer is created, and resizeEvent passes the same flag
  // to ApplyResize.
  m_resizing = true;
  m_resizer = InitResizerObj(this, kModule);
  m_resizing = false;
}

PropertiesWindow::~PropertiesWindow() { RunUnloadSteps(); }

// Releases the resizer when the window unloads.
void PropertiesWindow::UnloadSteps() { m_resizer.reset(); }

// The stored path is cleared before the empty check, so an empty name leaves file_ empty while the
// fields keep their old text.
bool PropertiesWindow::Initialize(const QByteArray& p_filename) {
  return Trapped({kModule, "Initialize"}, false, [&] {
    file_.clear();
    if (p_filename.isEmpty()) return false;
    file_ = p_filename;
    DisplayDetails();
    return true;
  });
}

// Only a new window is placed beside main_window, given an owner and shown. A loaded one is just
// initialised again with the new path and keeps its position and visibility.
PropertiesWindow* PropertiesWindow::Display(QWidget* main_window, const QByteArray& path) {
  auto* window = qobject_cast<PropertiesWindow*>(IsFormLoaded("frmProperties"));
  const bool created = window == nullptr;
  if (created) {
    window = new PropertiesWindow;
    Placement beside;
    beside.right = true;
    beside.outsideRight = true;
    CenterForm(window, main_window, beside);
  }
  // A new window given an empty path is returned without being shown.
  if (window->Initialize(path) && created) {
    SetOwner(window, main_window);
    window->ShowActive();
  }
  return window;
}

// Linear search over the thirteen boxes, returning null when none carries the bit. Every caller
// passes a bit that kAttributes contains.
QCheckBox* PropertiesWindow::BoxOf(int32_t bit) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.bit == bit) return attribute.box;
  }
  return nullptr;
}

// Empties the icon and the text boxes and unchecks every box. It runs with m_updating set, so the
// unchecking changes nothing on disk.
void PropertiesWindow::ClearFields() {
  icon_->clear();
  for (const Detail& detail : details_) detail.box->clear();
  for (const Attribute& attribute : attributes_) attribute.box->setChecked(false);
}

// Fills every field for the file. The boxes set here never change the
// file: their handlers do nothing while m_updating is set.
void PropertiesWindow::DisplayDetails() {
  // Raised before any field is touched and lowered only after the trapped block, so it covers
  // every setChecked below.
  m_updating = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RunTrapped({kModule, "DisplayDetails"}, [&] {
    ClearFields();
    // Each text from its start, as far as the box shows it.
    auto Show = [this](int row, const QString& text) {
      details_[row].box->setText(text);
      details_[row].box->setCursorPosition(0);
    };
    status_bar_->clearMessage();
    // A non-empty reason goes to the status bar, and the fill still goes on with whatever
    // FileUtility can read.
    const QString missing = MissingFileReason(file_);
    if (!missing.isEmpty()) status_bar_->showMessage(missing);
    FileUtility file;
    file.get_icon(icon_, file_, false);
    Show(kName, QFile::decodeName(file.get_filename_with_extension()));
    Show(kType, file.get_type());
    QByteArray folder = file.get_directory();
    // The location always ends in a slash: /home/u becomes /home/u/, while / stays as it is.
    if (!folder.endsWith('/')) folder += '/';
    Show(kLocation, QFile::decodeName(folder));
    Show(kSize, GetSizeString(file.get_size()));
    Show(kDosName, QFile::decodeName(file.get_short_name()));
    file.get_time();
    // All three times must be readable. A missing one throws before any time or attribute is
    // shown, so those fields stay cleared.
    if (!file.m_created || !file.m_modified || !file.m_accessed) {
      throw std::runtime_error("The times of the file cannot be read: " + file_.toStdString());
    }
    Show(kCreated, TimeText(file.m_created));
    Show(kModified, TimeText(file.m_modified));
    Show(kAccessed, TimeText(file.m_accessed));
    const int32_t bits = file.get_attributes();
    // -1 means the attributes could not be read, and the boxes stay unchecked as ClearFields left
    // them.
    if (bits == -1) return;
    for (const Attribute& attribute : attributes_) {
      attribute.box->setChecked((bits & attribute.bit) != 0);
    }
  });
  QApplication::restoreOverrideCursor();
  m_updating = false;
}

// Tries gigabytes, then megabytes, then kilobytes, and takes the first unit whose quotient rounds
// to at least 1 under the default rounding mode. For 600 bytes the kilobyte quotient is 0.586,
// which rounds to 1, giving "0.6 KBytes  (600 Bytes)". For 512 bytes it is 0.5, which rounds to 0,
// so the result is "512 Bytes".
QString PropertiesWindow::GetSizeString(int64_t size) {
  if (size < 0) return QString();
  struct Unit {
    int64_t bytes;
    const char* name;
  };
  static constexpr Unit kUnits[] = {
      {int64_t{1} << 30, " GBytes ("}, {int64_t{1} << 20, " MBytes ("}, {int64_t{1} << 10, " KBytes  ("}};
  for (const Unit& unit : kUnits) {
    const double quotient = static_cast<double>(size) / static_cast<double>(unit.bytes);
    if (std::nearbyint(quotient) < 1) continue;
    return QString::number(quotient, 'f', 1) + QLatin1String(unit.name) + QString::number(size) +
           QStringLiteral(" Bytes)");
  }
  return QString::number(size) + QStringLiteral(" Bytes");
}

// Appends the system's reason on a new line when system_error is non-zero and the reason is not
// blank, then shows an OK-only error box owned by and placed against this window.
void PropertiesWindow::ShowFailure(const QString& text, const QString& title, int system_error) {
  MessageRequest request;
  request.message = text;
  const QString reason =
      system_error != 0 ? FileUtility::get_sys_error_message(system_error).trimmed() : QString();
  if (!reason.isEmpty()) request.message += QStringLiteral("\r\n") + reason;
  request.title = title;
  request.icon = kIconError;
  request.buttons = kAnswerOk;
  request.referenceForm = this;
  request.owner = this;
  DisplayMessage(request);
}

// Adds or removes `bits`; the file is shown again as it now is.
bool PropertiesWindow::UpdateAttributes(bool reset, int32_t bits) {
  bool done = false;
  RunTrapped({kModule, "UpdateAttributes"}, [&] {
    FileUtility file;
    // reset true clears the bits and false sets them; done is whatever set_attributes reports.
    done = file.set_attributes(bits, file_, reset, false);
    if (!done) {
      ShowFailure(QStringLiteral("The attribute(s) could not be ") +
                      (reset ? QStringLiteral("reset") : QStringLiteral("set")),
                  QStringLiteral("Error Updating Attributes"), file.last_error());
    }
  });
  // Redisplayed and signalled even after a failure, so the boxes show the file as it now is rather
  // than as the user clicked them.
  DisplayDetails();
  emit AttributesChanged(file_);
  return done;
}

// Handles Read only and Archive, the only enabled boxes not routed elsewhere. An unchecked box
// clears its bit and a checked one sets it, and the routine name follows the bit.
void PropertiesWindow::AttributeClicked(const Attribute& attribute) {
  if (m_updating) return;
  const char* routine = attribute.bit == kFileReadOnly ? "chkAttReadOnly_Click" : "chkAttArchive_Click";
  RunTrapped({kModule, routine},
             [&] { UpdateAttributes(!attribute.box->isChecked(), attribute.bit); });
}

// The read-only bit is taken off for the change and put back after it,
// whether the change worked or not.
void PropertiesWindow::CompressedClicked() {
  if (m_updating) return;
  // The box's new state, read before any work starts, is the requested compression.
  const bool compress = BoxOf(kFileCompressed)->isChecked();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RunTrapped({kModule, "chkAttCompressed_Click"}, [&] {
    FileUtility file;
    const int32_t bits = file.get_attributes(file_);
    // Unreadable attributes (-1) count as not read-only, so nothing is lifted or put back.
    const bool read_only = bits != -1 && (bits & kFileReadOnly) != 0;
    if (read_only) file.set_attributes(kFileReadOnly, QByteArray(), true, false);
    if (!file.set_compression(QByteArray(), compress)) {
      ShowFailure(QStringLiteral("The file could not be ") +
                      (compress ? QStringLiteral("compressed") : QStringLiteral("decompressed")),
                  QStringLiteral("Compression Error"), file.last_error());
    }
    if (read_only) file.set_attributes(kFileReadOnly, QByteArray(), false, false);
    // The redisplay and the signal happen inside the trapped block whether or not the compression
    // succeeded.
    DisplayDetails();
    emit AttributesChanged(file_);
  });
  QApplication::restoreOverrideCursor();
}

void PropertiesWindow::EncryptedClicked() {
  if (m_updating) return;
  // The box's new state is the requested encryption. A failure shows the system's reason, and
  // either way the file is redisplayed and AttributesChanged emitted.
  const bool encrypt = BoxOf(kFileEncrypted)->isChecked();
  RunTrapped({kModule, "chkAttEncrypted_Click"}, [&] {
    FileUtility file;
    if (!file.set_encryption(file_, encrypt)) {
      ShowFailure(QStringLiteral("The file could not be ") +
                      (encrypt ? QStringLiteral("encrypted") : QStringLiteral("decrypted")),
                  QStringLiteral("Encryption Error"), file.last_error());
    }
    DisplayDetails();
    emit AttributesChanged(file_);
  });
}

// The ">>" label shows while the box's text is wider than the box.
void PropertiesWindow::TextChanged(const Detail& detail) {
  RunTrapped({kModule, "txtFile_Change"}, [&] {
    // Checked again on every text change and, through resizeEvent, on every resize, so widening
    // the window can hide the label again.
    detail.expand->setVisible(TextWidth(detail.box) > TextRoom(detail.box));
  });
}

// Widens the window so that the text fits; the boxes follow the width.
void PropertiesWindow::ExpandClicked(const Detail& detail) {
  RunTrapped({kModule, "LabSize_Click"}, [&] {
    // Both widths become whole twips for this window's screen before they are subtracted. If they
    // come to 3750 and 3000, missing is 750 and the Type row widens the window by 760 twips; the
    // name row adds 100 instead of 10.
    const QScreen* screen = ScreenOf(this);
    const int missing = RoundHalfEven(PixelsToTwips(TextWidth(detail.box), screen)) -
                        RoundHalfEven(PixelsToTwips(TextRoom(detail.box), screen));
    // Text that already fits leaves the size unchanged.
    if (missing <= 0) return;
    const int extra = detail.expand == details_[kName].expand ? 100 : 10;
    // Only the width grows; the boxes follow through the resizer, and resizeEvent then tests each
    // ">>" label again.
    resize(width() + TwipsToPixels(missing + extra, screen), height());
  });
}

void PropertiesWindow::PlaceStatusBar() {
  // Pinned to the bottom edge across the full width, kStatusHeight twips tall on this screen.
  const int bar = TwipsToPixels(kStatusHeight, ScreenOf(this));
  status_bar_->setGeometry(0, height() - bar, width(), bar);
}

void PropertiesWindow::resizeEvent(QResizeEvent* event) {
  ToolWindow::resizeEvent(event);
  PlaceStatusBar();
  // The ">>" labels follow the widths of their boxes.
  ApplyResize(m_resizer.get(), m_resizing, kModule, [this] {
    for (const Detail& detail : details_) TextChanged(detail);
  });
}

bool PropertiesWindow::eventFilter(QObject* watched, QEvent* event) {
  // A release, not a press, counts as the click, and while the window is Locked the labels do
  // nothing.
  if (event->type() == QEvent::MouseButtonRelease && !Locked()) {
    for (const Detail& detail : details_) {
      if (watched == detail.expand) ExpandClicked(detail);
    }
  }
  // Every event still goes on to the base filter; nothing is consumed here.
  return ToolWindow::eventFilter(watched, event);
}

}  // namespace tenvik::program
