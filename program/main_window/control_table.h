#pragma once
// A tab's controls as a table, one row a control in the order they are made
// (the order Tab follows): what it is, the member of MainControls that keeps
// it, the container it stands in, its design (name, twips, "Tag", tool tip)
// and its caption. What a few controls need besides (a buddy, a limit, a
// name for readers) their tab sets after the table is built.
#include <QString>
#include <QStringList>
#include <span>
#include <variant>
#include <vector>

#include "main_window/control_builder.h"
#include "main_window/main_controls.h"

namespace tenvik::program {

enum class ControlKind {
  kFrame,  // caption: its title
  kContainer,
  kPicture,
  kButton,  // caption: its caption
  kCheck,   // caption: its caption
  kLabel,   // caption: its text
  kText,    // caption: its starting text
  kMultiText,
  kCombo,  // caption: its starting text
  kFolderTree,
  kGrip,   // a splitter bar's grip
  kGhost,  // a splitter bar's line while it is dragged
};

// The member of MainControls that keeps a control, of the control's own kind.
// clang-format off
using ControlMember =
    std::variant<QGroupBox* MainControls::*, QFrame* MainControls::*, QWidget* MainControls::*,
                 QPushButton* MainControls::*, QCheckBox* MainControls::*, QLabel* MainControls::*,
                 QLineEdit* MainControls::*, QPlainTextEdit* MainControls::*,
                 QComboBox* MainControls::*, FolderTree* MainControls::*,
                 SplitterGrip* MainControls::*>;
// clang-format on

struct ControlRow {
  ControlKind kind;
  ControlMember member;
  const char* in;  // the container's name, made by an earlier row; null: the page
  ControlSpec spec;
  QString caption = {};
};

// Makes every row's control on `page`, in order, into its member of `controls`.
// Answers each row that does not fit, by its name and why: its container is
// not made by an earlier row (its control then stands on the page), or its
// member keeps another kind of control than its kind makes (the member then
// stays null); each goes to the error log as well. The tabs' own tables
// answer nothing: a test builds them.
QStringList BuildControls(QWidget* page, std::span<const ControlRow> rows, MainControls& controls);

// The designed controls of the main window's two tabs.
std::vector<ControlRow> SelectFilesControls();
std::vector<ControlRow> FindReplaceControls();

}  // namespace tenvik::program
