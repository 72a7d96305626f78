#include "support/reader_walk.h"

#include <QAccessible>
#include <QMutex>
#include <QWidget>

namespace tenvik::testing {

namespace {

// Deep enough for any window of the program; a tree deeper than this is
// taken for a loop of parents and children.
constexpr int kDeepest = 64;

struct Walk {
  int asked = 0;
};

void AskTable(QAccessibleTableInterface* table, Walk& walk);
void AskNode(QAccessibleInterface* node, Walk& walk, int depth);

// A cell's header, as the accessibility bus hands it to a reader: Qt makes
// it anew for each question and keeps it nowhere; the bus names it by the
// identity Qt's registry gives it, which then keeps it (and deletes it as
// the program ends).
void AskHeader(QAccessibleInterface* header) {
  (void)QAccessible::uniqueId(header);
  (void)header->text(QAccessible::Name);
}

// What a reader asks of one node, its children aside.
void AskAbout(QAccessibleInterface* node, Walk& walk) {
  ++walk.asked;
  if (!node->isValid()) return;
  (void)node->role();
  (void)node->state();
  (void)node->rect();
  for (QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                 QAccessible::Help, QAccessible::Accelerator}) {
    (void)node->text(text);
  }
  (void)node->relations();
  if (QAccessibleInterface* parent = node->parent()) (void)parent->indexOfChild(node);
  if (QAccessibleTextInterface* text = node->textInterface()) {
    const int characters = text->characterCount();
    (void)text->text(0, characters);
    (void)text->cursorPosition();
    (void)text->selectionCount();
  }
  if (QAccessibleValueInterface* value = node->valueInterface()) {
    (void)value->currentValue();
    (void)value->minimumValue();
    (void)value->maximumValue();
  }
  if (QAccessibleActionInterface* actions = node->actionInterface()) {
    for (const QString& action : actions->actionNames()) (void)actions->localizedActionDescription(action);
  }
  if (QAccessibleTableCellInterface* cell = node->tableCellInterface()) {
    (void)cell->rowIndex();
    (void)cell->columnIndex();
    (void)cell->isSelected();
    for (QAccessibleInterface* header : cell->columnHeaderCells() + cell->rowHeaderCells()) AskHeader(header);
  }
}

void AskTable(QAccessibleTableInterface* table, Walk& walk) {
  const int rows = table->rowCount();
  const int columns = table->columnCount();
  for (int column = 0; column < columns; ++column) (void)table->columnDescription(column);
  for (int row = 0; row < rows; ++row) {
    (void)table->rowDescription(row);
    for (int column = 0; column < columns; ++column) {
      if (QAccessibleInterface* cell = table->cellAt(row, column)) AskAbout(cell, walk);
    }
  }
  for (QAccessibleInterface* cell : table->selectedCells()) AskAbout(cell, walk);
  (void)table->selectedRows();
  (void)table->selectedColumns();
}

void AskNode(QAccessibleInterface* node, Walk& walk, int depth) {
  AskAbout(node, walk);
  if (!node->isValid() || depth >= kDeepest) return;
  if (QAccessibleTableInterface* table = node->tableInterface()) AskTable(table, walk);
  const int children = node->childCount();
  for (int at = 0; at < children; ++at) {
    if (QAccessibleInterface* child = node->child(at)) AskNode(child, walk, depth + 1);
  }
}

QMutex& HeardMutex() {
  static QMutex mutex;
  return mutex;
}

QStringList& HeardWarnings() {
  static QStringList heard;
  return heard;
}

QtMessageHandler& PreviousHandler() {
  static QtMessageHandler previous = nullptr;
  return previous;
}

// What Qt says where a reader's question met an index, a cell or an
// object it could not answer for.
bool TellsOfAnUnansweredQuestion(const QString& message) {
  const bool invalid = message.contains(QLatin1String("invalid"), Qt::CaseInsensitive);
  return message.contains(QLatin1String("accessib"), Qt::CaseInsensitive) ||
         (invalid && (message.contains(QLatin1String("index"), Qt::CaseInsensitive) ||
                      message.contains(QLatin1String("cell"), Qt::CaseInsensitive)));
}

void Record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && TellsOfAnUnansweredQuestion(message)) {
    QMutexLocker lock(&HeardMutex());
    HeardWarnings() << message;
  }
  if (PreviousHandler() != nullptr) PreviousHandler()(type, context, message);
}

}  // namespace

int AskEveryNode(QWidget* window) {
  Walk walk;
  if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window)) AskNode(root, walk, 0);
  return walk.asked;
}

ReaderWarnings::ReaderWarnings() {
  {
    QMutexLocker lock(&HeardMutex());
    HeardWarnings().clear();
  }
  PreviousHandler() = qInstallMessageHandler(Record);
}

ReaderWarnings::~ReaderWarnings() { qInstallMessageHandler(PreviousHandler()); }

QStringList ReaderWarnings::Heard() const {
  QMutexLocker lock(&HeardMutex());
  return HeardWarnings();
}

}  // namespace tenvik::testing
