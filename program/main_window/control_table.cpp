/*
 * Builds a tab's controls from a table of rows, in row order. Make picks the builder call for each
 * row's kind. BuildControls records every made control under its name, so a later row can name it
 * as its container, and stores it in the row's MainControls member. Faults are collected across
 * all rows, then logged and returned.
 */
#include "main_window/control_table.h"

#include <QHash>
#include <type_traits>

#include "services/errors/report_error.h"

namespace tenvik::program {

namespace {

// FolderTree has no factory in ControlBuilder, so it is made here and placed with the static
// Place.
QWidget* Make(ControlBuilder& b, const ControlRow& row, QWidget* parent) {
  switch (row.kind) {
    case ControlKind::kFrame: return b.Frame(parent, row.spec, row.caption);
    case ControlKind::kContainer: return b.Container(parent, row.spec);
    case ControlKind::kPicture: return b.Picture(parent, row.spec);
    case ControlKind::kButton: return b.Button(parent, row.spec, row.caption);
    case ControlKind::kCheck: return b.Check(parent, row.spec, row.caption);
    case ControlKind::kLabel: return b.Label(parent, row.spec, row.caption);
    case ControlKind::kText: return b.Text(parent, row.spec, row.caption);
    case ControlKind::kMultiText: return b.MultiText(parent, row.spec);
    case ControlKind::kCombo: return b.Combo(parent, row.spec, row.caption);
    case ControlKind::kFolderTree: {
      auto* tree = new FolderTree(parent);
      ControlBuilder::Place(tree, row.spec);
      return tree;
    }
    case ControlKind::kGrip: return b.Grip(parent, row.spec);
    case ControlKind::kGhost: return b.Ghost(parent, row.spec);
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

}  // namespace

QStringList BuildControls(QWidget* page, std::span<const ControlRow> rows, MainControls& controls) {
  ControlBuilder b;
  QHash<QByteArray, QWidget*> containers;
  QStringList faults;
  for (const ControlRow& row : rows) {
    const QString name = QString::fromLatin1(row.spec.name);
    // QHash::value gives null for a name that no earlier row made, including a container that only
    // a later row makes.
    QWidget* parent = row.in == nullptr ? page : containers.value(row.in);
    if (parent == nullptr) {
      faults << QStringLiteral("%1: its container %2 is not made by an earlier row")
                    .arg(name, QString::fromLatin1(row.in));
      parent = page;
    }
    QWidget* made = Make(b, row, parent);
    // Every control is recorded, not only containers. A repeated name replaces the earlier entry,
    // so later rows find the newest control of that name.
    containers.insert(row.spec.name, made);
    std::visit(
        [&](auto member) {
          using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(controls.*member)>>;
          // qobject_cast gives null when the made control is not a Kind. For example, a kFrame row
          // makes a QGroupBox, which is not a QFrame, so a QFrame member stays null. A QWidget
          // member accepts any kind.
          controls.*member = qobject_cast<Kind*>(made);
          if (controls.*member == nullptr) {
            faults << QStringLiteral("%1: its member keeps another kind of control than a %2")
                          .arg(name, QString::fromLatin1(made->metaObject()->className()));
          }
        },
        row.member);
  }
  for (const QString& fault : faults) {
    ReportError(fault, QString(), QStringLiteral("frmMain"), QStringLiteral("BuildControls"), false);
  }
  return faults;
}

}  // namespace tenvik::program
