// Fuzzes the shader file reader: any text either parses to a shader with at least one pass or fails.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/shader.h"
#include "fuzz/render/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietFuzzLog();
  auto shader =
      engine::Shader::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.shader");
  if (!shader) return 0;
  if (shader->passCount() < 1) __builtin_trap();
  for (int i = 0; i < shader->passCount(); ++i)
    (void)shader->FindPassByLightMode(shader->pass(i).lightMode);
  return 0;
}
