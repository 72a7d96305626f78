#pragma once
// The program's loaded windows by name. A window is loaded from the moment
// it registers (its load step) until it is destroyed (its unload); hidden
// windows stay loaded. Names are the windows' objectNames ("frmMsgBox").
#include <QList>
#include <QString>
#include <QWidget>

namespace tenvik::program {

// Registers `window` under its objectName until it is destroyed.
void RegisterLoadedWindow(QWidget* window);
// The first loaded window whose name equals `name` without regard to case,
// in the order of loading; null when none is.
QWidget* IsFormLoaded(const QString& name);
// Every loaded window, in the order of loading.
QList<QWidget*> LoadedWindows();
// Unloads `window`: its own Unload member when it has one (the program's
// dialogs), else its close.
void UnloadForm(QWidget* window);

// Turns a window into one of the program's windows: `name` as its
// objectName, no parent, `owner` as its transient parent (it stays above its
// owner), registered as loaded, kept inside its screen's available area
// whenever it is shown, and placed again among the shown windows whenever
// the program makes it larger (free_place.h).
void MakeProgramWindow(QWidget* window, const QString& name, QWidget* owner = nullptr);
// Sets the transient parent (the owner) of a top-level window; null clears it.
void SetOwner(QWidget* window, QWidget* owner);

}  // namespace tenvik::program
