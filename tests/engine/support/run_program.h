#pragma once
// Runs a program a test needs (a mount tool), as a user would from a shell.
#include <string>
#include <vector>

namespace tenvik::testing {

// Runs `arguments` (the first found on PATH) and waits for it to end: its
// exit status, or -1 when it could not start or did not exit. What it
// writes to its standard output goes to `output` where one is given,
// nowhere otherwise; what it writes to its standard error, nowhere.
int RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr);

}  // namespace tenvik::testing
