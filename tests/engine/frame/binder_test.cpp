// The engine called the way the program calls it: the shared library loaded
// by its base name and each function bound by number at its first call.
#include "engine_binder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace tenvik {
namespace {

TEST(Binder, CallsTheSharedLibraryByNumber) {
  EngineBinder engine(TENVIK_LIBRARY_DIR);
  EXPECT_EQ(engine.Initialize(), 1);
  EXPECT_EQ(engine.GetCount(TV_SCAN_LIST, -1), 0);
  EXPECT_EQ(engine.GetCount(11, -1), -1);
  EXPECT_EQ(engine.Clear(11), 0);
  EXPECT_EQ(engine.Terminate(), 1);
}

TEST(Binder, AnUnknownNumberThrowsNamingIt) {
  EngineBinder engine(TENVIK_LIBRARY_DIR);
  try {
    engine.Bound(21);
    FAIL() << "number 21 carries no function";
  } catch (const EngineBindError& e) {
    EXPECT_NE(std::string(e.what()).find("21"), std::string::npos);
  }
  EXPECT_THROW(engine.Bound(9999), EngineBindError);
}

TEST(Binder, AMissingLibraryThrows) {
  EngineBinder engine("/nonexistent-folder");
  EXPECT_THROW(engine.Initialize(), EngineBindError);
}

TEST(SharedLibrary, ExportsOnlyTheTable) {
  void* handle = dlopen(TENVIK_LIBRARY_DIR "/libTenvik130.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  EXPECT_NE(dlsym(handle, TV_EXPORT_TABLE_SYMBOL), nullptr);
  // The export bodies and the engine's classes stay hidden.
  EXPECT_EQ(dlsym(handle, "_ZN6tenvik3api10InitializeEv"), nullptr);
  EXPECT_EQ(dlsym(handle, "Initialize"), nullptr);
  dlclose(handle);
}

}  // namespace
}  // namespace tenvik
