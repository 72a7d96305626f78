#pragma once
// Binds the engine library's numbered functions the way the program does:
// the library is loaded by its base name from a folder, its export table is
// read once, and each number is bound at its first call. A library or a
// number that cannot be bound throws EngineBindError naming it and saying
// why.
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "tenvik130/api.h"

class QLibrary;

namespace tenvik {

class EngineBindError : public std::runtime_error {
 public:
  // `headline` names the library file or the number; `reason` says why, in
  // the loader's own words where the loader refused (may be empty). what()
  // joins them with ": ".
  explicit EngineBindError(std::string headline, std::string reason = {});
  const std::string& headline() const { return headline_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string headline_;
  std::string reason_;
};

class EngineBinder {
 public:
  // `folder` holds libTenvik130.so; empty means the default search path.
  explicit EngineBinder(std::string folder);
  ~EngineBinder();
  EngineBinder(const EngineBinder&) = delete;
  EngineBinder& operator=(const EngineBinder&) = delete;

  // The function of a number; throws when it cannot be bound.
  TvAnyFunction Bound(int32_t number);
  bool IsLoaded() const { return table_ != nullptr; }

#define TV_BINDER_METHOD(number, name, result, params)                            \
  template <class... Args>                                                        \
  result name(Args... args) {                                                     \
    return reinterpret_cast<tv_##name##_fn*>(Bound(number))(args...);             \
  }
  TV_EXPORTS(TV_BINDER_METHOD)
#undef TV_BINDER_METHOD

 private:
  void LoadTable();

  std::string folder_;
  std::unique_ptr<QLibrary> library_;
  const TvExportTable* table_ = nullptr;
  std::array<TvAnyFunction, 256> bound_{};
};

}  // namespace tenvik
