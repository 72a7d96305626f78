#pragma once
// What the processor offers beyond the x86-64 baseline, asked once.
namespace tenvik::platform {

// True when the 256-bit AVX2 instructions may be used.
bool HasAvx2();

}  // namespace tenvik::platform
