#pragma once
// What a screen reader meets in the match viewer's file view: a read-only
// text of the lines painted on screen (line numbers included when shown),
// one line to a text line, updated as the view scrolls, with the match
// under review as its selection (the caret at its start). The engine
// paints the view, so no text widget holds it: the lines are those of the
// last frame painted.
class QWidget;

namespace tenvik::program {

class MatchViewWidget;

// Installs the interface once for the application; later calls do nothing.
void ExposeMatchViewText();

// Tells a reader that the painted lines changed.
void AnnounceMatchViewText(MatchViewWidget* view);
// Tells a reader, once the frame in hand is painted, that the match under
// review moved in the view's text.
void AnnounceCurrentMatch(QWidget* view);

}  // namespace tenvik::program
