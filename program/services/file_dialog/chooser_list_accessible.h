#pragma once
// What a screen reader meets in the file dialog's list of files: the
// entries of the folder shown, one cell each. Qt's accessible table for a
// list counts the rows of its model's top level, not those of the folder
// the list shows (its root): a reader heard the machine's root instead of
// the folder's files, and its questions reached cells that are not there.
// The list's interface here counts and tells the folder's own entries, and
// its cells resolve their entry when asked, holding no index into the
// dialog's file model (which outlives the dialog, model_parking.h).
namespace tenvik::program {

// Installs, once, the interface of the file dialog's list of files.
void ExposeChooserListToReaders();

}  // namespace tenvik::program
