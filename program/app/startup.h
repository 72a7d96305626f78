#pragma once
// The program's start: one instance per user, the fonts checked, the system
// colours read, the engine bound and started, the main window shown, then
// the event loop.
#include <functional>

namespace tenvik::program {

class Engine;

// Answers the process's exit code: 0 also when an instance already ran and
// was brought to the front; 2 when the engine library cannot be used.
// `on_event_loop` runs at the event loop's first turn (the start-up bench
// quits there).
int RunProgram(int argc, char** argv, const std::function<void()>& on_event_loop = {});

// Binds the engine library now; a library that is missing, unreadable or of
// another layout is named, with the reason, in a message box (and on the
// standard error), and answers false.
bool EngineBound(Engine& engine);

// The exit code of a start without a usable engine library.
constexpr int kExitNoEngine = 2;

}  // namespace tenvik::program
