#pragma once
// A window's key preview: the window sees every key press of its controls
// before the controls do, the way a form with KeyPreview on does. The
// handler answers true when it took the key, which then reaches no control.
#include <QKeyEvent>
#include <QWidget>
#include <functional>

namespace tenvik::program {

using KeyPreviewHandler = std::function<bool(QKeyEvent*)>;

// Installs the preview for `window` (a top-level widget) for as long as it
// lives.
void InstallKeyPreview(QWidget* window, KeyPreviewHandler handler);

// The keys that unload a window (its Form_KeyPress): Esc, and Enter too
// when `enter_too`. The window's member "Unload" is called by name, then
// pending events run. While `locked` answers true the keys are taken and
// nothing happens (a tool window while a run is inside the engine).
void InstallUnloadKeys(QWidget* window, const char* module, bool enter_too,
                       std::function<bool()> locked = {});

// Enter on the main keyboard or the keypad: the character 13 of a key press.
bool IsEnterKey(const QKeyEvent* event);
bool IsEscapeKey(const QKeyEvent* event);

}  // namespace tenvik::program
