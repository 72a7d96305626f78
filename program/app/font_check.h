#pragma once
// The fonts the windows are drawn with. A family counts as installed when
// fontconfig resolves its name to that very family (the case counts) or to
// a family with the same metrics (Liberation or the Croscore fonts for
// Arial, Courier New and Times New Roman). "MS Sans Serif", the dialog
// font, stands for the desktop's default font, which is always there.
#include <QString>
#include <QStringList>
#include <functional>

namespace tenvik::program {

// The family the system draws for a family name.
using FontResolver = std::function<QString(const QString& family)>;
// fontconfig's answer: the best match for the name after its substitutions.
QString FontconfigFamily(const QString& family);

bool IsFontPresent(const QString& name, const FontResolver& resolve = FontconfigFamily);

// The fonts checked at start, in order.
QStringList RequiredFonts();
// Shows one message box per missing font, in order; start-up goes on.
void CheckFonts(const FontResolver& resolve = FontconfigFamily);

}  // namespace tenvik::program
