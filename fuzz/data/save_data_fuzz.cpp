// Fuzzes the saved document's reader: any bytes are read or refused, never a crash. A document that is
// read writes out as a text that reads back to the same values and writes out the same again. Any bytes as
// a profile text still give a readable document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/save_data_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  SaveData doc;
  if (ReadSaveData(input, &doc)) {
    std::string text = WriteSaveData(doc);
    SaveData again;
    if (!ReadSaveData(text, &again) || !(again == doc)) __builtin_trap();
    if (WriteSaveData(again) != text) __builtin_trap();
  }

  SaveData named;
  named.dataBase.nickname = std::string(input);
  named.dataTasks.Insert(std::string(input), UDataTask{});
  SaveData back;
  if (!ReadSaveData(WriteSaveData(named), &back)) __builtin_trap();
  for (uint8_t byte : input)
    if (byte >= 0x80) return 0;  // the writer replaces bytes that are not UTF-8; plain ASCII must survive
  if (!(back == named)) __builtin_trap();
  return 0;
}
