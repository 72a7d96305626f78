#include "lists/text_order.h"

#include "list_tools/text_routines.h"

namespace tenvik {

int32_t CompareTextOrder(std::string_view a, std::string_view b) {
  if (a.empty()) return -1;  // also when both are missing
  if (b.empty()) return 1;
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const int32_t x = FoldByte(static_cast<unsigned char>(a[i]));
    const int32_t y = FoldByte(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  // The shorter text meets the other's next byte with its terminating NUL.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -FoldByte(static_cast<unsigned char>(b[common]))
                             : FoldByte(static_cast<unsigned char>(a[common]));
}

int32_t CompareTextOrderMissingEqual(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return 0;
  return CompareTextOrder(a, b);
}

}  // namespace tenvik
