#pragma once
// The stored text of the saved document and its reader.
//
// The writer is exact: compact JSON, each record's fields in declaration order, map keys in insertion
// order, integers as plain digits, and texts escaped so that the text is pure ASCII (\b \t \n \f \r, \" and
// \\, and \uXXXX with upper-case hex for every other code unit below U+0020 or above U+007E). A null text
// is null.
//
// The reader takes any member order, ignores unknown members, and leaves missing ones at their defaults.
// A text that is not such a document (bad JSON, a member of the wrong type, a number out of range) is
// refused with a reason; the output is then untouched.
//
//   std::string text = WriteSaveData(doc);
//   SaveData back;
//   std::string why;
//   if (!ReadSaveData(text, &back, &why)) ...
#include <string>
#include <string_view>

#include "game/data/save_data.h"

std::string WriteSaveData(const SaveData& data);

// Appends `utf8` as a JSON string literal, escaped as above. Bytes that are not valid UTF-8 are written as
// \uFFFD, one per byte, so the result is always valid JSON.
void AppendJsonString(std::string& out, std::string_view utf8);

bool ReadSaveData(std::string_view text, SaveData* out, std::string* error = nullptr);
