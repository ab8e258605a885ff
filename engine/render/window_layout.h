#pragma once
// The window's geometry on a desktop: where a window of the game's shape opens on a display, and which part
// of a window of another shape shows the frame. Plain arithmetic, so it is tested without a display.
#include "engine/math/vector.h"
#include "engine/render/render_types.h"

namespace engine {

// The window manager's decorations around the client area, in pixels.
struct WindowFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The client area (screen coordinates, y down) of a window opened in `usable`, a display's usable area:
// `wanted` when it fits there with its frame, else the largest size of the shape aspect.x : aspect.y that
// does (a wanted size that doesn't fit shrinks, keeping its own shape). Centred, frame included. A wanted
// size of 0 × 0 asks for the largest.
RectInt PlaceWindow(const RectInt& usable, const WindowFrame& frame, Vector2Int aspect, Vector2Int wanted);

// The part of a width × height drawable (pixels from the lower left) that shows the frame when the frame's
// width / height must stay within [minAspect, maxAspect] (a limit of 0 is no limit): all of it when its
// shape lies inside, else the largest centred rectangle at the nearer limit, with bars beside or above it.
RectInt ContentArea(int width, int height, float minAspect, float maxAspect);

}  // namespace engine
