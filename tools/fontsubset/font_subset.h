#pragma once
// The game's fonts, cut down to what the game shows: a Latin face and a CJK face, each holding only the
// characters that the content's texts (tables, layouts, scenes) and the game's own strings use, plus the
// ranges any name or number may need (printable ASCII, Latin-1 and Latin Extended-A, common punctuation,
// CJK punctuation and full-width forms). The UI draws each character from the first face that has it, so
// the CJK face keeps only what the Latin face lacks.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fontsubset {

namespace fs = std::filesystem;

// Every character of the text files below `roots` (files with one of `extensions`; folders are walked),
// mapped to the first file it was seen in. False with `error` when a file is not valid UTF-8.
bool CollectCharacters(const std::vector<fs::path>& roots, const std::set<std::string>& extensions,
                       std::map<char32_t, fs::path>& out, std::string& error);

// The ranges kept whatever the texts hold.
std::set<char32_t> BaseCharacters();
// The 3,755 most common hanzi (level 1 of GB 2312), so a player's name in Chinese shows in the rankings;
// empty when the system's converter lacks GB 2312.
std::set<char32_t> CommonHanzi();

struct FontFile {
  fs::path path;
  int faceIndex = 0;
};

// A face's characters, or nullopt with `error` when it can't be read.
std::optional<std::set<char32_t>> FaceCharacters(const FontFile& font, std::string& error);
// The face cut down to `characters` (those it has), as font file bytes; nullopt with `error` on failure.
std::optional<std::vector<uint8_t>> Subset(const FontFile& font, const std::set<char32_t>& characters,
                                           std::string& error);

struct Plan {
  std::set<char32_t> latin, cjk;         // what each face gives
  std::map<char32_t, fs::path> missing;  // characters of the texts that neither face has
};
// Splits the wanted characters between the faces: the Latin face first, the CJK face for the rest.
Plan SplitBetween(const std::set<char32_t>& wanted, const std::set<char32_t>& latinHas,
                  const std::set<char32_t>& cjkHas, const std::map<char32_t, fs::path>& seenIn);

}  // namespace fontsubset
