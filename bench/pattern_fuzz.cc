// libFuzzer target for the pattern compiler, the expression parser, the
// operator file reader and the search. Input: a flag byte, then the operator
// file, the pattern and the searched text, separated by NUL bytes.
//
//   cmake --build build --target fuzzers && build/bin/pattern_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "patterns/operator_file.h"
#include "patterns/pattern_engine.h"

namespace {

std::string_view NextPiece(std::string_view& rest) {
  const size_t nul = rest.find('\0');
  const std::string_view piece = rest.substr(0, nul);
  rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  return piece;
}

void CheckRecords(tenvik::PatternEngine& engine, size_t text_length) {
  size_t previous_end = 0;
  tenvik::ItemList& list = engine.match_list();
  for (uint32_t i = 0; i < list.Count(); ++i) {
    const auto* m = static_cast<const tenvik::MatchRecord*>(list.GetAt(i));
    // Matches lie in the text, in order, and never overlap.
    if (m->length == 0 || m->end() > text_length || m->offset < previous_end) std::abort();
    previous_end = m->end();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string operators(NextPiece(rest));
  const std::string pattern(NextPiece(rest));
  const std::string text(rest);

  tenvik::PatternEngine engine;
  engine.SetClassDefinitions(tenvik::patterns::ParseOperatorDefinitions(operators));
  const bool expression = flags & 1, caret = flags & 2, exact = flags & 4, whole = flags & 8;
  int32_t compiled;
  if (flags & 16) {
    const size_t half = pattern.size() / 2;
    const std::string start = pattern.substr(0, half), end = pattern.substr(half);
    compiled = engine.CompileTagPattern(start.c_str(), end.c_str(), flags & 32, expression, caret);
  } else {
    compiled = engine.CompilePattern({}, {pattern.c_str(), expression, caret}, {});
  }
  if (compiled < 0) return 0;
  engine.set_literal_fast_path(!(flags & 64));
  if (engine.FindAll(text.data(), text.size(), exact, whole, true, 0) >= 0)
    CheckRecords(engine, text.size());
  return 0;
}
