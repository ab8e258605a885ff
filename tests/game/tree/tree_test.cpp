// The shape of the source tree. The game's folders form layers: a folder includes its own headers and those
// of the layers below it, never one above, so each library links with only what is beneath it. The order is
// written here once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first. "ui/screens" is the pages, above the page framework in "ui".
const std::vector<std::string> kGameLayers = {
    "core", "content", "data", "services", "player", "world", "render", "ui", "ui/screens", "flow", "bot",
};

// The layer of a path below game/ ("ui/screens/ui_main.h" -> "ui/screens"), or "" when it has none.
std::string LayerOf(const std::string& pathInGame) {
  std::string best;
  for (const std::string& layer : kGameLayers)
    if (pathInGame.rfind(layer + "/", 0) == 0 && layer.size() > best.size()) best = layer;
  return best;
}

int Rank(const std::string& layer) {
  auto it = std::find(kGameLayers.begin(), kGameLayers.end(), layer);
  return it == kGameLayers.end() ? -1 : static_cast<int>(it - kGameLayers.begin());
}

struct Include {
  std::string file, target;
};

// Every `#include "game/..."` in the files below root/folder.
std::vector<Include> GameIncludes(const fs::path& root, const std::string& folder) {
  static const std::regex kLine(R"re(^\s*#\s*include\s*"game/([^"]+)")re");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, kLine))
        found.push_back({fs::relative(entry.path(), root).string(), m[1].str()});
  }
  return found;
}

TEST(GameLayers, EveryGameFolderHasALayer) {
  const fs::path game = fs::path(SF_SOURCE_ROOT) / "game";
  for (const auto& entry : fs::directory_iterator(game)) {
    if (!entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_GE(Rank(name), 0) << "game/" << name << " is in no layer: add it to kGameLayers";
  }
}

TEST(GameLayers, NoFolderIncludesALayerAboveIt) {
  const fs::path root(SF_SOURCE_ROOT);
  std::vector<Include> includes = GameIncludes(root, "game");
  ASSERT_GT(includes.size(), 100u) << "the scan found too few includes to be reading the tree";
  for (const Include& inc : includes) {
    const std::string from = LayerOf(inc.file.substr(std::string("game/").size()));
    const std::string to = LayerOf(inc.target);
    ASSERT_FALSE(from.empty()) << inc.file;
    EXPECT_LE(Rank(to), Rank(from)) << inc.file << " (layer " << from << ") includes game/" << inc.target
                                    << " (layer " << (to.empty() ? "none" : to) << ")";
  }
}

TEST(GameLayers, TheEngineIncludesNoGameHeader) {
  for (const Include& inc : GameIncludes(fs::path(SF_SOURCE_ROOT), "engine"))
    ADD_FAILURE() << inc.file << " includes game/" << inc.target;
}

// A case-insensitive checkout keeps only one of two paths that differ only in case.
TEST(RepositoryPaths, NoTwoDifferOnlyInCase) {
  const fs::path root(SF_SOURCE_ROOT);
  std::map<std::string, std::string> seen;  // lower-case path -> path
  size_t files = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && it.depth() == 0 && (name == "build" || name == ".git" || name == "out")) {
      it.disable_recursion_pending();
      continue;
    }
    std::string path = fs::relative(it->path(), root).generic_string();
    std::string lower = path;
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto [named, fresh] = seen.emplace(lower, path);
    EXPECT_TRUE(fresh) << named->second << " and " << path << " differ only in case";
    ++files;
  }
  EXPECT_GT(files, 500u) << "the walk found too few paths to be reading the repository";
}

TEST(GameLayers, ALayerIsFoundByItsLongestFolder) {
  EXPECT_EQ(LayerOf("ui/screens/ui_main.h"), "ui/screens");
  EXPECT_EQ(LayerOf("ui/ui_page.h"), "ui");
  EXPECT_EQ(LayerOf("unknown/x.h"), "");
}

}  // namespace
