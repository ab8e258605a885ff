#pragma once
// Where the frame sits in the window. The window's render device draws the frame into part of the window
// when the window's shape is outside the frame's (bars fill the rest), and says so here; the input layer
// reads it to give pointer positions relative to the frame. Safe from any thread.
namespace engine::WindowArea {

// Window pixels from the lower left; a width of 0 means the frame fills the window.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

void Set(const Area& area);
Area Get();

}  // namespace engine::WindowArea
