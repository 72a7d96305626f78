#pragma once
// The program's start: the application object, the engine bound and
// started, the main window shown, then the event loop.
namespace tenvik::program {

// Answers the process's exit code.
int RunProgram(int argc, char** argv);

}  // namespace tenvik::program
