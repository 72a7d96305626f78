#pragma once
// The icons of the file lists' icon column. The engine numbers each file
// type's icon and names it after the shared MIME database; the picture
// comes from the desktop's icon theme (Adwaita when the desktop names
// none), the generic file icon standing in for a name the theme lacks.
// Each number is drawn once and kept.
#include <QHash>
#include <QPixmap>

namespace tenvik::program {

class Engine;

class FileIcons {
 public:
  explicit FileIcons(Engine& engine);

  // The 16-pixel picture of the engine's icon `index`.
  const QPixmap& Icon(int index);

 private:
  Engine& engine_;
  QHash<int, QPixmap> drawn_;
};

}  // namespace tenvik::program
