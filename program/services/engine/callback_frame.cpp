#include "services/engine/callback_frame.h"

namespace tenvik::program {

namespace {
// The engine calls back on the GUI thread only: plain counts will do.
int g_depth = 0;
int g_review_depth = 0;  // the callback depth the review waits at; 0: none
}  // namespace

EngineCallingBack::EngineCallingBack() { ++g_depth; }
EngineCallingBack::~EngineCallingBack() { --g_depth; }

bool EngineCallingBack::Now() { return g_depth > 0; }
int EngineCallingBack::Depth() { return g_depth; }

bool EngineCallingBack::ViewerMayCall() {
  return g_depth == 0 || (g_review_depth > 0 && g_depth == g_review_depth);
}

ReviewWaiting::ReviewWaiting() : outer_(g_review_depth) { g_review_depth = g_depth; }
ReviewWaiting::~ReviewWaiting() { g_review_depth = outer_; }

}  // namespace tenvik::program
