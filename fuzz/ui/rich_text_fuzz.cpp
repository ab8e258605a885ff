// Fuzz target for the rich text markup parser and the UTF-8 decoder: any bytes parse without a crash, the
// runs never hold more text than came in, and a run's style is always a valid one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ui/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  for (const engine::RichTextRun& run : engine::ParseRichText(text)) {
    if (run.text.empty()) std::abort();  // empty runs are never emitted
    if (!(run.size == 0 || (run.size > 0 && run.size <= 1000 && std::isfinite(run.size)))) std::abort();
    total += run.text.size();
  }
  if (total > size) std::abort();
  if (engine::StripRichText(text).size() != total) std::abort();
  if (engine::DecodeUtf8(text).size() > size) std::abort();
  return 0;
}
