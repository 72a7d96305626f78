#pragma once
// The match viewer's pictures, drawn in code: the row images of its list
// (an empty box for a dropped match, a ticked box for a kept one, a blue
// cross for a match that cannot be replaced) and the window's icon.
#include <QIcon>

#include "services/views/image_list.h"

namespace tenvik::program {

enum MatchStateImage : int { kMatchDropped = 0, kMatchKept = 1, kMatchNotReplaceable = 2 };

ImageList MatchStateImages();
QIcon MatchViewerIcon();

}  // namespace tenvik::program
