#pragma once
// frmProperties, "File properties": one file's icon, name, type, folder,
// size, short name, three times and thirteen attribute boxes. A modeless
// tool window that follows the user through the file lists: while it is
// loaded, the main window hands it every file that becomes current.
//
// Five boxes change the file: "Read only" (the owner's write bit),
// "Archive" (which this system does not keep, so a change reads back
// unchanged and is reported), "Compressed" (the file system's compression
// flag where it has one) and "Encrypted" (which fails here with the
// system's reason); "Hidden" is a name starting with "." and is shown but
// not changeable, since changing it would rename the file. Every change is
// read back: a bit that did not change is reported as a failure, and the
// boxes always show the file as it is. After every change the window says
// so (AttributesChanged), so the file lists can read the file again. A
// file that cannot be found any more is said so in the status bar.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "services/layout/window_resizer.h"
#include "services/windows/tool_window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace tenvik::program {

class PropertiesWindow : public ToolWindow {
  Q_OBJECT

 public:
  PropertiesWindow();
  ~PropertiesWindow() override;

  // Shows the file `p_filename` (a full path, as the engine gives it);
  // false, with the fields left as they are, for an empty name.
  bool Initialize(const QByteArray& p_filename);
  const QByteArray& m_file() const { return file_; }

  // The main window's part of its Properties command: the loaded window,
  // or a new one placed against the right edge of `main_window`;
  // initialised, and a new one shown owned by `main_window`.
  static PropertiesWindow* Display(QWidget* main_window, const QByteArray& path);

  // The size as the window writes it: "512 Bytes", "1.5 KBytes  (1536
  // Bytes)", "3.0 GBytes (3221225472 Bytes)"; "" below 0.
  static QString GetSizeString(int64_t size);

 signals:
  // An attribute change of `file` was tried (done or not).
  void AttributesChanged(const QByteArray& file);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void UnloadSteps() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One row of the details: its text box and its ">>" label.
  struct Detail {
    QLineEdit* box = nullptr;
    QLabel* expand = nullptr;
  };
  struct Attribute {
    QCheckBox* box = nullptr;
    int32_t bit = 0;
  };

  void DisplayDetails();
  void ClearFields();
  QCheckBox* BoxOf(int32_t bit) const;
  bool UpdateAttributes(bool reset, int32_t bits);
  void AttributeClicked(const Attribute& attribute);
  void CompressedClicked();
  void EncryptedClicked();
  void ShowFailure(const QString& text, const QString& title, int system_error);
  void TextChanged(const Detail& detail);
  void ExpandClicked(const Detail& detail);
  void PlaceStatusBar();

  QGroupBox* attributes_frame_ = nullptr;
  QGroupBox* details_frame_ = nullptr;
  QLabel* icon_ = nullptr;
  // Name, type, location, size, DOS name, created, modified, accessed.
  std::array<Detail, 8> details_{};
  // In the order DisplayDetails clears and sets them.
  std::vector<Attribute> attributes_;
  QPushButton* done_ = nullptr;
  QStatusBar* status_bar_ = nullptr;

  QByteArray file_;
  bool m_updating = false;
  std::unique_ptr<Resizer> m_resizer;
  bool m_resizing = false;
};

}  // namespace tenvik::program
