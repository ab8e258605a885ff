// Where a window of the game's shape opens on a display, and where the frame sits in a window of another
// shape.
#include "engine/render/window_layout.h"

#include <gtest/gtest.h>

namespace engine {
void PrintTo(const RectInt& r, std::ostream* os) {
  *os << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ")";
}
}  // namespace engine

namespace {

using engine::ContentArea;
using engine::PlaceWindow;
using engine::RectInt;
using engine::Vector2Int;
using engine::WindowFrame;

TEST(PlaceWindow, OpensAtTheLargestShapeThatFitsWithItsFrameOrAtTheSizeAskedFor) {
  struct Case {
    const char* what;
    RectInt usable;
    WindowFrame frame;
    Vector2Int wanted;
    RectInt placed;
  };
  const RectInt laptop{0, 0, 1366, 768};
  const WindowFrame titled{1, 20, 1, 5};
  for (const Case& c : {
           Case{"a 1366 x 768 laptop: the title bar and the bottom edge both on screen",
                laptop,
                titled,
                {0, 0},
                {474, 20, 417, 743}},
           Case{"no decorations", {0, 0, 1024, 768}, {}, {0, 0}, {296, 0, 432, 768}},
           Case{"a panel above the usable area", {0, 32, 1920, 1048}, titled, {0, 0}, {672, 52, 575, 1023}},
           Case{"the size left last time, centred", laptop, titled, {360, 640}, {503, 71, 360, 640}},
           Case{"a kept size too large for this display shrinks in its own shape",
                laptop,
                titled,
                {1000, 1500},
                {435, 20, 495, 743}},
           Case{"a wide screen's height decides", {0, 0, 3840, 1080}, {}, {0, 0}, {1616, 0, 607, 1080}},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceWindow(c.usable, c.frame, {9, 16}, c.wanted), c.placed);
  }
}

TEST(ContentArea, KeepsTheFrameWithinItsShapesWithBarsBesideOrAbove) {
  const float tall = 9.0f / 21.0f, wide = 9.0f / 16.0f;
  EXPECT_EQ(ContentArea(450, 800, tall, wide), (RectInt{0, 0, 450, 800})) << "9:16 fills the window";
  EXPECT_EQ(ContentArea(1080, 2400, tall, wide), (RectInt{0, 0, 1080, 2400})) << "a tall phone too";
  EXPECT_EQ(ContentArea(800, 450, tall, wide), (RectInt{273, 0, 253, 450})) << "a wide window: bars beside";
  EXPECT_EQ(ContentArea(300, 1000, tall, wide), (RectInt{0, 150, 300, 700})) << "a very tall one: bars above";
  EXPECT_EQ(ContentArea(800, 450, 0, 0), (RectInt{0, 0, 800, 450})) << "no limits";
  EXPECT_EQ(ContentArea(0, 0, tall, wide), (RectInt{0, 0, 0, 0}));
}

}  // namespace
