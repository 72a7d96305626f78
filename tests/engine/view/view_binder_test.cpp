// The drawing surface handed across the library boundary, the way the
// program binds the view functions.
#include <gtest/gtest.h>

#include "engine_binder.h"
#include "view/recording_surface.h"

namespace tenvik {
namespace {

TEST(ViewThroughTheLibrary, PaintsIntoTheSurfaceItIsHanded) {
  EngineBinder engine(TENVIK_LIBRARY_DIR);
  ASSERT_EQ(engine.Initialize(), 1);
  testing::RecordingSurface surface;
  void* handle = static_cast<ViewSurface*>(&surface);
  ASSERT_EQ(engine.attach_view_window(handle), 1);
  EXPECT_EQ(engine.paint_view(0, 0, 1, 0), 0);
  ASSERT_FALSE(surface.fills.empty());
  EXPECT_EQ(surface.fills[0].colour, surface.palette.window);
  EXPECT_EQ(engine.hit_test_view(0, 0), -1);
  EXPECT_EQ(engine.set_view_hex_width(4096), -1);
  EXPECT_EQ(engine.attach_view_window(nullptr), -1);
  surface.calls.clear();
  EXPECT_EQ(engine.paint_view(0, 0, 1, 0), -1);
  EXPECT_TRUE(surface.calls.empty());
  EXPECT_EQ(engine.Terminate(), 1);
}

}  // namespace
}  // namespace tenvik
