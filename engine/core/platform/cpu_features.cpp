#include "platform/cpu_features.h"

namespace tenvik::platform {

bool HasAvx2() {
  // The CPU model must be read first when this runs before main.
  static const bool has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has_avx2;
}

}  // namespace tenvik::platform
