#include "engine_binder.h"

#include <QLibrary>
#include <QString>

namespace tenvik {

namespace {
// The library's own file name for its base name "Tenvik130". The program's
// executable, build/bin/Tenvik130, lies in the same folder under the bare
// base name, and QLibrary tries an existing absolute path as given before
// adding "lib" and ".so" (and stops when that file cannot be loaded), so the
// binder names the library's file itself.
constexpr const char* kLibraryFileName = "libTenvik130.so";
}

EngineBinder::EngineBinder(std::string folder) : folder_(std::move(folder)) {}

EngineBinder::~EngineBinder() = default;  // the library stays loaded for the process

void EngineBinder::LoadTable() {
  std::string path = folder_.empty() ? kLibraryFileName : folder_ + "/" + kLibraryFileName;
  library_ = std::make_unique<QLibrary>(QString::fromStdString(path));
  if (!library_->load()) {
    throw EngineBindError("Cannot load the engine library " + path + ": " +
                          library_->errorString().toStdString());
  }
  auto table_function =
      reinterpret_cast<tv_export_table_fn*>(library_->resolve(TV_EXPORT_TABLE_SYMBOL));
  if (table_function == nullptr) {
    throw EngineBindError("The engine library " + path + " has no export table");
  }
  const TvExportTable* table = table_function();
  if (table == nullptr || table->abi_version != TV_ABI_VERSION) {
    throw EngineBindError("The engine library " + path + " has an incompatible export table");
  }
  table_ = table;
}

TvAnyFunction EngineBinder::Bound(int32_t number) {
  const bool in_range = number > 0 && static_cast<size_t>(number) < bound_.size();
  if (in_range && bound_[number] != nullptr) return bound_[number];
  if (table_ == nullptr) LoadTable();
  if (in_range) {
    for (int32_t i = 0; i < table_->count; ++i) {
      const TvExportEntry& entry = table_->entries[i];
      if (entry.number == number && entry.address != nullptr) {
        bound_[number] = entry.address;
        return entry.address;
      }
    }
  }
  throw EngineBindError("The engine library has no function number " + std::to_string(number));
}

}  // namespace tenvik
