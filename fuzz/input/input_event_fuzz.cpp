// Recorded input lines from arbitrary bytes: decoded or refused, never a crash; a decoded event encodes to
// a line that decodes to the same event.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/input_event.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  auto event = engine::DecodeInputEvent(line);
  if (!event) return 0;
  auto again = engine::DecodeInputEvent(engine::EncodeInputEvent(*event));
  if (!again || !(*again == *event)) __builtin_trap();
  return 0;
}
