#pragma once
// One of the results window's three lists (matched, not matched, in error):
// a VirtualListView over its engine result list with its count labels and
// buttons, four columns (state image, "Filename", "Path", "Count" or
// "Info"), sorting by header clicks through the list's own sort export,
// Ctrl+S / Ctrl+D / Ctrl+I, the file name of the current row in the
// window's status panel, and the main window's borrowed popup menu.
#include <QObject>
#include <QPointer>
#include <array>

#include "services/engine/engine.h"
#include "services/views/list_dependents.h"

class QLabel;
class QPainter;
class QWidget;

namespace tenvik::program {

class ErrorObject;
class ImageList;
class InterruptFlag;
class ReviewOwner;
class VirtualListView;

// What tells the three lists apart.
struct ResultListSpec {
  ListId list;
  const char* view_name;     // the prefix of its routines: "VL_Result"
  const char* display_name;  // "File match list"
  const char* count_caption; // the fourth column: "Count", or "Info"
  int path_factor;           // shares of the free width: path and fourth column (name has 3)
  int count_factor;
  int32_t (Engine::*sort)(int32_t key, int32_t direction);
};
extern const ResultListSpec kMatchedListSpec;
extern const ResultListSpec kNoMatchListSpec;
extern const ResultListSpec kErrorListSpec;

// The columns; their numbers are also the sort keys.
enum ResultColumnType : int { kResultState = 0, kResultFilename = 1, kResultPath = 2, kResultCount = 3 };

// Where a list lives in its window.
struct ResultListPlace {
  QWidget* window = nullptr;
  QWidget* host = nullptr;         // the picture box the list fills
  QLabel* countLabel = nullptr;
  QLabel* selectionLabel = nullptr;
  ControlGroup buttons;            // enabled while the list has entries
  QLabel* statusPanel = nullptr;   // the window's panel "TEXT"
};

class ResultListPanel : public QObject {
  Q_OBJECT

 public:
  ResultListPanel(Engine& engine, const ResultListSpec& spec, QObject* parent = nullptr);
  ~ResultListPanel() override;

  // The list's set-up: the view in its host with the two image lists, the
  // columns, no rows yet. False after a reported failure.
  bool Initialize(const ResultListPlace& place, const ImageList& items, const ImageList& headers,
                  ErrorObject* errors, InterruptFlag* interrupt);
  // The main window whose current list and popup menu the list uses.
  void SetOwner(ReviewOwner* owner) { owner_ = owner; }

  // Rows, labels and buttons from the engine's count.
  void Fill();
  VirtualListView* view() const { return view_; }
  const ResultListSpec& spec() const { return spec_; }

  // The column type of a list column (-1 for none).
  static int ColumnType(int column);

 private:
  enum Routine : int {
    kColumnClick, kImage, kText, kDraw, kKeyDown, kKeyUp, kMouseDown, kSetUp, kSetColumns, kRoutineCount
  };
  const char* RoutineName(Routine routine) const { return routines_[routine].constData(); }

  bool SetColumns();
  void ColumnClick(int nColumn);
  void ItemImageCallback(int iItem, int iSubItem, int& Image);
  void ItemTextCallback(int iItem, int iSubItem, QString& sText);
  void ItemDrawCallback(int iItem, int iSubItem, QColor& BackColor, QColor& ForeColor,
                        QPainter* Hdc, bool& Flag);
  void KeyDown(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void KeyUp(int KeyCode, bool has_ctrl, bool has_shift, bool has_alt);
  void MouseDown(int Button, int iItem, int iSubItem, int HitFlags);
  // The file name of `item` into the status panel "TEXT".
  void ShowFileName(int item);

  Engine& engine_;
  const ResultListSpec& spec_;
  std::array<QByteArray, kRoutineCount> routines_;
  VirtualListView* view_ = nullptr;
  QPointer<QWidget> window_;
  QPointer<QLabel> status_panel_;
  ReviewOwner* owner_ = nullptr;
  int last_sorted_ = 0;
  bool descending_ = false;  // the direction of the next sort of the same column
};

}  // namespace tenvik::program
