// tenvik-bench: runs one find or replace driver of libTenvik130 from the
// command line (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "bench_host.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
    std::cout << tenvik::bench::Usage();
    return arguments.empty() ? 2 : 0;
  }
  const auto parsed = tenvik::bench::ParseCommandLine(arguments);
  if (!parsed.options) {
    std::cerr << "tenvik-bench: " << parsed.error << '\n' << tenvik::bench::Usage();
    return 2;
  }
  return tenvik::bench::RunBench(*parsed.options, std::cout, std::cerr);
}
