#pragma once
// Stand-in math records for the render layer until engine/math is merged; same names and layouts.
namespace engine {

struct Vector2 {
  float x = 0, y = 0;
};
struct Vector3 {
  float x = 0, y = 0, z = 0;
};
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};
// Column-major: element (row r, column c) is m[c * 4 + r].
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

}  // namespace engine
