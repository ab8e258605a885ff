#pragma once
// Wavefront OBJ text for the engine's loader: `v x y z [r g b]`, `vt`, `vn`, triangle faces `f a/b/c`
// (1-based, one index shared by position, uv and normal), sub-meshes as `usemtl` groups in order.
// Floats are written with few decimals and without trailing zeros, so files stay small and stable.
#include <string>
#include <vector>

#include "tools/artgen/mesh.h"

namespace artgen {

// Formats v with at most `decimals` decimals, trailing zeros and "-0" removed ("0.5", "-1.25", "0").
std::string FormatFloat(float v, int decimals);

// The whole OBJ text; every header line becomes a "# " comment after the standard conventions lines.
std::string ToObj(const Mesh& mesh, const std::string& title, const std::vector<std::string>& notes);

}  // namespace artgen
