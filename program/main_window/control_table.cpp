#include "main_window/control_table.h"

#include <QHash>
#include <type_traits>

namespace tenvik::program {

namespace {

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
  return nullptr;
}

}  // namespace

void BuildControls(QWidget* page, std::span<const ControlRow> rows, MainControls& controls) {
  ControlBuilder b;
  QHash<QByteArray, QWidget*> containers;
  for (const ControlRow& row : rows) {
    QWidget* parent = row.in == nullptr ? page : containers.value(row.in);
    Q_ASSERT_X(parent != nullptr, row.spec.name, "its container is made by an earlier row");
    QWidget* made = Make(b, row, parent);
    containers.insert(row.spec.name, made);
    std::visit(
        [&](auto member) {
          using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(controls.*member)>>;
          controls.*member = qobject_cast<Kind*>(made);
          Q_ASSERT_X(controls.*member != nullptr, row.spec.name, "its member is of another kind");
        },
        row.member);
  }
}

}  // namespace tenvik::program
