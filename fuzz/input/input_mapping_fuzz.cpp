// The input mapping document from arbitrary bytes: accepted or refused with a reason, never a crash; an
// accepted mapping writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/input_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const engine::InputMapping defaults = engine::InputMapping::Defaults();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::InputMapping mapping;
  std::string error;
  if (!engine::InputMapping::Parse(text, defaults, mapping, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  std::string json = mapping.ToJson();
  engine::InputMapping again;
  if (!engine::InputMapping::Parse(json, engine::InputMapping{}, again, error) || again.ToJson() != json)
    __builtin_trap();
  return 0;
}
