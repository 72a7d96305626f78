#include "engine_binder.h"

#include <dlfcn.h>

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

// Why the loader refuses `path`, in its own words. When the file is
// missing, QLibrary goes on to names of its own making ("lib" put in front,
// other suffixes, the loader's search folders) and its error names the last
// of them, a file nobody asked for; so the loader is asked about this one
// file.
std::string LoaderReason(const std::string& path, const QString& library_error) {
  ::dlerror();
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle != nullptr) {
    // It loads now: whatever stopped QLibrary is not the loader's to tell.
    ::dlclose(handle);
    return library_error.toStdString();
  }
  const char* error = ::dlerror();
  std::string reason = error != nullptr ? error : "";
  // The loader puts the file's name first; the headline names it already.
  // A library it needs keeps its name in front.
  const std::string own_name = path + ": ";
  if (reason.starts_with(own_name)) reason.erase(0, own_name.size());
  return reason;
}
}  // namespace

EngineBindError::EngineBindError(std::string headline, std::string reason)
    : std::runtime_error(reason.empty() ? headline : headline + ": " + reason),
      headline_(std::move(headline)),
      reason_(std::move(reason)) {}

EngineBinder::EngineBinder(std::string folder) : folder_(std::move(folder)) {}

EngineBinder::~EngineBinder() = default;  // the library stays loaded for the process

void EngineBinder::LoadTable() {
  std::string path = folder_.empty() ? kLibraryFileName : folder_ + "/" + kLibraryFileName;
  library_ = std::make_unique<QLibrary>(QString::fromStdString(path));
  if (!library_->load()) {
    throw EngineBindError("The engine library " + path + " could not be loaded",
                          LoaderReason(path, library_->errorString()));
  }
  auto table_function =
      reinterpret_cast<tv_export_table_fn*>(library_->resolve(TV_EXPORT_TABLE_SYMBOL));
  if (table_function == nullptr) {
    throw EngineBindError("The engine library " + path + " could not be used",
                          "it has no export table");
  }
  const TvExportTable* table = table_function();
  if (table == nullptr) {
    throw EngineBindError("The engine library " + path + " could not be used",
                          "its export table is empty");
  }
  if (table->abi_version != TV_ABI_VERSION) {
    throw EngineBindError("The engine library " + path + " could not be used",
                          "its export table has layout version " +
                              std::to_string(table->abi_version) + ", this program needs version " +
                              std::to_string(TV_ABI_VERSION));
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
