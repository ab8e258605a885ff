#pragma once
// Wavefront OBJ text to and from Mesh. Supported: `v x y z [r g b [a]]` (vertex colours as an extension),
// `vn`, `vt`, polygon faces `f v`, `f v/t`, `f v//n`, `f v/t/n` (1-based or negative relative indices;
// polygons become triangle fans), and `usemtl name`, which starts a new sub-mesh named after the
// material. `o`, `g`, `s` and `mtllib` are accepted and ignored; any other statement is an error.
// Positions and corner order are kept as stored: the engine is left-handed with clockwise front faces.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine {

// Parses OBJ text. On malformed input returns null and logs (and, when given, sets `error` to)
// "<sourceName>:<line>: <what is wrong>".
std::shared_ptr<Mesh> ReadObj(std::string_view text, std::string_view sourceName = "mesh.obj",
                              std::string* error = nullptr);

// Writes a mesh as OBJ text that ReadObj reads back to the same vertices, colours and (non-empty)
// sub-meshes with their names.
std::string WriteObj(const Mesh& mesh);

}  // namespace engine
