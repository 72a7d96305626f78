#include "writers/carets.h"

namespace tenvik::writers {

std::string PreparedReplacement(std::string_view text, int32_t caret_flag) {
  std::string prepared(text);
  (void)caret_flag;  // translated once the pattern layer's caret table is available
  return prepared;
}

}  // namespace tenvik::writers
