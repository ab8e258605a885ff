// Fuzzes the OBJ reader: any accepted model must be a valid mesh and survive a write/read round trip.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/obj_format.h"
#include "fuzz/render/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietFuzzLog();
  auto mesh = engine::ReadObj(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.obj");
  if (!mesh) return 0;
  if (!mesh->Validate()) __builtin_trap();
  auto again = engine::ReadObj(engine::WriteObj(*mesh), "again.obj");
  if (!again || again->vertexCount() != mesh->vertexCount()) __builtin_trap();
  return 0;
}
