/*
 * Copies a replacement, translating its caret forms only for a nonzero flag and nonempty text.
 */
#include "writers/carets.h"

#include "patterns/escapes.h"

namespace tenvik::writers {

std::string PreparedReplacement(std::string_view text, int32_t caret_flag) {
  std::string prepared(text);
  if (caret_flag != 0 && !prepared.empty()) patterns::TranslateCarets(prepared);
  return prepared;
}

}  // namespace tenvik::writers
