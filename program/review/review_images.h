#pragma once
// The row images of the review windows' lists, 16 x 16, drawn in code.
#include <QIcon>

#include "services/views/image_list.h"

namespace tenvik::program {

// The first column of the results lists, by the entry's flag: no match, a
// match (a count above 0), a failure.
enum ResultImage : int { kImageNoMatch = 0, kImageMatched = 1, kImageFailed = 2 };
// A blue cross, a green tick, a red cross; a reader hears "no match",
// "matched", "failed" under the column name "Result".
ImageList ResultItemImages();

// The undo list's state column: an empty box, a ticked box (kImageUnchecked,
// kImageChecked) and a blank image.
enum UndoImage : int { kImageBlank = 2 };
ImageList UndoStateImages();

// The match list's state column: an empty box (a dropped match), a ticked
// box (a kept one) and a blue cross (a match that cannot be replaced, read
// as "cannot be replaced").
enum MatchStateImage : int { kMatchDropped = 0, kMatchKept = 1, kMatchNotReplaceable = 2 };
ImageList MatchStateImages();

// The match viewer's icon: a page of text with one line marked.
QIcon MatchViewerIcon();

}  // namespace tenvik::program
