// Start and end of the engine, the callbacks and the error file.
#include "api/exports.h"
#include "api/guard.h"
#include "bridge/callbacks.h"
#include "bridge/export_frame.h"
#include "platform/lease_break_owner.h"
#include "writers/engine_files.h"

namespace tenvik::api {

int32_t Initialize() {
  return Guarded("Initialize", 0, [] {
    CreateEngine();
    return 1;
  });
}

int32_t Terminate() {
  return Guarded("Terminate", -1, [] {
    DestroyEngine();
    // A host that ends the engine has no thread of the engine's left.
    platform::EndLeaseOwnerThread();
    return 1;
  });
}

void SetCallBacks(const EngineCallbacks* callbacks) {
  // Not through Guarded: this export answers nothing.
  const bridge::ExportCall call("SetCallBacks", bridge::Nesting::kNever);
  if (!call.admitted()) return;
  try {
    if (callbacks == nullptr) {
      LogError("Pointer structure not initialised", "Setting callback pointers", "SetCallBacks");
      return;
    }
    bridge::SetCallbacks(*callbacks);
  } catch (...) {
    LogErrorNoThrow("Runtime error", "Default error handler", "SetCallBacks");
  }
}

int32_t SetErrorFile(const char* path) {
  return Guarded("SetErrorFile", -1, [&] {
    ErrorLog* log = engine().error_log.get();
    if (log == nullptr) return -1;
    if (path == nullptr) return 1;
    // Records appended to the undo list or a safe copy would spoil it.
    if (const auto why = writers::UndoFileAt(path)) {
      LogError((std::string(path) + " was not made the error file: " + *why).c_str(),
               "Setting error file", "SetErrorFile");
      return -1;
    }
    log->SetFile(path);
    return 1;
  });
}

}  // namespace tenvik::api

namespace tenvik {

std::span<const TvExportEntry> LifecycleExports() {
  static const TvExportEntry entries[] = {
      TV_EXPORT_ENTRY(Initialize),
      TV_EXPORT_ENTRY(Terminate),
      TV_EXPORT_ENTRY(SetCallBacks),
      TV_EXPORT_ENTRY(SetErrorFile),
  };
  return entries;
}

}  // namespace tenvik
