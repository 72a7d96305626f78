#include "services/engine/callback_frame.h"

namespace tenvik::program {

namespace {
// The engine calls back on the GUI thread only: a plain count will do.
int g_depth = 0;
}  // namespace

EngineCallingBack::EngineCallingBack() { ++g_depth; }
EngineCallingBack::~EngineCallingBack() { --g_depth; }

bool EngineCallingBack::Now() { return g_depth > 0; }

}  // namespace tenvik::program
