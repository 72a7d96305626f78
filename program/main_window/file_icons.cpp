#include "main_window/file_icons.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include "review/cell_text.h"
#include "services/engine/engine.h"

namespace tenvik::program {

namespace {

constexpr int kIconPixels = 16;

// Without a desktop session Qt knows no theme; the one the setup installs
// stands in.
void ChooseThemeOnce() {
  static const bool chosen = [] {
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
      QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    return true;
  }();
  (void)chosen;
}

QIcon ThemeIcon(const QString& name) {
  ChooseThemeOnce();
  QIcon icon = QIcon::fromTheme(name);
  if (icon.isNull()) {
    // "text-x-python" falls back to its family ("text-x-generic"), then
    // to the generic file icon.
    const QString family = name.section(QLatin1Char('-'), 0, 0);
    icon = QIcon::fromTheme(family + QStringLiteral("-x-generic"));
  }
  if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
  if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  return icon;
}

}  // namespace

FileIcons::FileIcons(Engine& engine) : engine_(engine) {}

const QPixmap& FileIcons::Icon(int index) {
  auto found = drawn_.constFind(index);
  if (found != drawn_.constEnd()) return *found;
  const QString name = CellText(engine_.get_icon_name(index));
  return *drawn_.insert(index, ThemeIcon(name).pixmap(kIconPixels, kIconPixels));
}

}  // namespace tenvik::program
