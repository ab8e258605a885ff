// End to end: the packer's own code packs a source tree, and the loader reads it back in local mode and in
// remote file:// mode; list, extract and verify see the same content.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/asset_kinds.h"
#include "engine/platform/settings.h"
#include "game/content/app_config.h"
#include "game/content/assets_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/bundle/bundle_catalog.h"
#include "tools/bundle/bundle_packer.h"

namespace {

using Common::AppConfig;
using Common::AssetsManager;
using engine::TextAsset;
namespace fs = std::filesystem;

// Packs small source trees with the bundle tool's code and checks the output from two sides:
// through the game's AssetsManager, and through the tool's own list, extract and verify. The
// fixture writes two input trees, and PackAll packs them into the folder `out`, whose Bundle
// subfolder receives the bundle files and the resource map. Loading tests must pack first and then
// point the content root or the data path at that output. Loader state, asset kinds and settings
// belong to the whole process, so they are put back after use.
std::string Text(const std::shared_ptr<TextAsset>& asset) {
  return asset ? std::string(asset->text()) : "<null>";
}

// Only names are collected, so equal sets mean that no file was added, removed or renamed, not
// that the contents match.
std::set<std::string> BundleFiles(const fs::path& out) {
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(out / "Bundle"))
    names.insert(item.path().filename().string());
  return names;
}

class PackAndLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    // Bundles that an earlier test left loaded would otherwise answer for the content packed here.
    AssetsManager::Reset();
    // Templates and pictures are plain bytes here; the scene and render modules register the real kinds.
    for (const char* kind : {".prefab", ".png"})
      engine::AssetKinds::Register(kind, [](const std::string& path, std::string_view bytes, std::string&) {
        return std::make_shared<TextAsset>(path, std::string(bytes));
      });
    sftest::WriteWholeFile(generated / "BundleRes/UI/UIMain.prefab", "generated main page");
    sftest::WriteWholeFile(generated / "BundleRes/UI/UIGenerated.prefab", "generated only");
    sftest::WriteWholeFile(sources / "BundleRes/UI/UIMain.prefab",
                           "hand-made main page");  // replaces the generated one
    sftest::WriteWholeFile(sources / "BundleRes/Config/Config_Food.csv", "id,name\n10000,apple\n");
    sftest::WriteWholeFile(sources / "BundleRes/Sprites/Icons/coin.png", png);
    sftest::WriteWholeFile(sources / "BundleRes/.drafts/UIOld.prefab", "hidden folders are not packed");
    sftest::WriteWholeFile(sources / "BundleRes/loose.txt", "not inside a folder");
    sftest::WriteWholeFile(sources / "Scenes/Main.scene", "{\"objects\":[]}");
  }
  void TearDown() override {
    AssetsManager::Reset();
    AppConfig::SetContentRoot("");
    engine::AssetKinds::Unregister(".prefab");
    engine::AssetKinds::Unregister(".png");
  }

  bool PackAll(std::string key = AppConfig::kDefaultAssetSecretKey) {
    // Both streams are emptied first, so a test that packs several times sees only the messages of
    // its last run.
    log.str("");
    errors.str("");
    // The order of the inputs matters: when both trees hold the same path, the later one wins,
    // which is how the hand-made UIMain.prefab replaces the generated one.
    return bundle_tool::Pack({out, {generated, sources}, key}, log, errors);
  }

  // This must stay above the paths, which are built from it in declaration order.
  sftest::TempDir dir;
  fs::path generated = dir / "build/generated", sources = dir / "assets", out = dir / "build/app";
  // The explicit length keeps the zero bytes in the 16-byte header, so content cut off at a zero
  // byte would be noticed. Together with the filler this makes the 3016 bytes expected in the
  // listing.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(3000, '\x7f');
  std::ostringstream log, errors;
};

TEST_F(PackAndLoadTest, PackedContentLoadsLocally) {
  ASSERT_TRUE(PackAll()) << errors.str();
  // A stray file is only mentioned in the log; packing still succeeds.
  EXPECT_NE(log.str().find("loose.txt: not inside a folder"), std::string::npos);
  // Scene files lie outside BundleRes and are copied as they are, readable without a key.
  EXPECT_EQ(sftest::ReadWholeFile(out / "Scenes/Main.scene"), "{\"objects\":[]}");

  AppConfig::SetContentRoot(out.string());
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab")), "hand-made main page");
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIGenerated.prefab")), "generated only");
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/Config/Config_Food.csv")),
            "id,name\n10000,apple\n");
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/Sprites/Icons/coin.png")), png);
  EXPECT_EQ(AssetsManager::Load<TextAsset>("BundleRes/drafts/UIOld.prefab"), nullptr);
  // A bundle is named after the innermost folder in lower case, so Sprites/Icons becomes "icons".
  // The failed load above adds no name.
  EXPECT_EQ(AssetsManager::LoadedBundleNames(), (std::vector<std::string>{"config", "icons", "ui"}));
}

TEST_F(PackAndLoadTest, PackedContentLoadsRemotelyFromAFileAddress) {
  ASSERT_TRUE(PackAll()) << errors.str();
  AppConfig::SetContentRoot((dir / "nowhere").string());  // nothing local to fall back on
  AssetsManager::SetDataPath("file://" + (out / "Bundle").string());
  bool done = false;
  // The returned routine does its work in Step calls, and nothing here advances it but the loop
  // below. The bundles are asked for in the folders' spelling, although their names are lower
  // case.
  auto routine = AssetsManager::PreLoadRemoteAsset(
      nullptr, {"UI", "Config", "Icons"}, [&] { done = true; }, nullptr);
  // The limit of 100 frames turns a download that never ends into a failure of the check below
  // instead of a hang.
  for (int frame = 0; frame < 100 && !routine->Step(); ++frame) {
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab")), "hand-made main page");
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/Sprites/Icons/coin.png")), png);
}

TEST_F(PackAndLoadTest, ListExtractAndVerifyShowWhatShips) {
  ASSERT_TRUE(PackAll()) << errors.str();
  const std::string key = AppConfig::kDefaultAssetSecretKey;
  std::ostringstream listing, problems;
  EXPECT_EQ(bundle_tool::List(out, key, listing, problems), 0) << problems.str();
  // The generated and the hand-made main page are both 19 bytes long, so the size does not tell
  // which one was packed; the extracted text below does.
  for (const char* expected : {"config  ", "icons  ", "ui  ", "  UIMain.prefab  19", "  coin.png  3016"})
    EXPECT_NE(listing.str().find(expected), std::string::npos) << expected << "\n" << listing.str();

  std::ostringstream extracted;
  // Naming bundles limits the extraction to them, which is why no config folder may appear.
  EXPECT_EQ(bundle_tool::Extract(out, key, dir / "x", {"ui", "icons"}, extracted, problems), 0)
      << problems.str();
  EXPECT_EQ(sftest::ReadWholeFile(dir / "x/ui/UIMain.prefab"), "hand-made main page");
  EXPECT_EQ(sftest::ReadWholeFile(dir / "x/icons/coin.png"), png);
  EXPECT_FALSE(fs::exists(dir / "x/config"));

  std::ostringstream report;
  EXPECT_EQ(bundle_tool::Verify(out, key, {generated, sources}, report, problems), 0) << problems.str();
  // The four entries are UIMain.prefab, counted once although both trees have it,
  // UIGenerated.prefab, Config_Food.csv and coin.png. The hidden, loose and scene files are not
  // counted.
  EXPECT_NE(report.str().find("verify: ok (3 bundles, 4 entries)"), std::string::npos) << report.str();
}

TEST_F(PackAndLoadTest, VerifyFindsTamperedStaleOrMisKeyedContent) {
  ASSERT_TRUE(PackAll()) << errors.str();
  const std::string key = AppConfig::kDefaultAssetSecretKey;
  std::ostringstream report, problems;
  // With no input trees, verify looks at the packed output alone, so the failure here comes from
  // the key.
  EXPECT_EQ(bundle_tool::Verify(out, "WrongKey", {}, report, problems), 1);

  // A source changed since packing.
  sftest::WriteWholeFile(sources / "BundleRes/Config/Config_Food.csv", "id,name\n10000,pear\n");
  EXPECT_EQ(bundle_tool::Verify(out, key, {generated, sources}, report, problems), 1);
  EXPECT_NE(problems.str().find("Config_Food.csv differs"), std::string::npos) << problems.str();

  // A damaged bundle file.
  std::string map;
  // Bundle files are found through the resource map, which gives the file name on disk for each
  // bundle name.
  Common::ResMap files = *bundle_tool::ReadResMap(out, key, map);
  fs::path file = out / "Bundle" / files.at("ui");
  std::string bytes = sftest::ReadWholeFile(file);
  // XOR with a nonzero value always changes the byte, and the file keeps its size, so the damage
  // lies in the content alone.
  bytes[bytes.size() / 2] ^= 0x55;
  sftest::WriteWholeFile(file, bytes);
  problems.str("");
  // The inputs are left out because the edited config source would make verify fail by itself; the
  // problem text is emptied above for the same reason.
  EXPECT_EQ(bundle_tool::Verify(out, key, {}, report, problems), 1);
  EXPECT_NE(problems.str().find("bundle ui"), std::string::npos) << problems.str();
}

TEST_F(PackAndLoadTest, RepackingKeepsUnchangedBundlesAndReplacesChangedOnes) {
  ASSERT_TRUE(PackAll()) << errors.str();
  std::set<std::string> first = BundleFiles(out);
  EXPECT_EQ(first.size(), 4u);  // three bundles and the map
  // The sample is whichever name sorts first, a bundle or the map. Its time stamp shows that
  // repacking left the file alone instead of writing the same bytes again.
  auto stamp = fs::last_write_time(out / "Bundle" / *first.begin());

  ASSERT_TRUE(PackAll()) << errors.str();
  EXPECT_EQ(BundleFiles(out), first);
  EXPECT_EQ(fs::last_write_time(out / "Bundle" / *first.begin()), stamp);

  sftest::WriteWholeFile(sources / "BundleRes/Config/Config_Food.csv", "id,name\n10000,pear\n");
  // This was the only source of the icons bundle, so its file in the output becomes stale.
  fs::remove_all(sources / "BundleRes/Sprites");
  ASSERT_TRUE(PackAll()) << errors.str();
  std::set<std::string> second = BundleFiles(out);
  // Two bundles, ui and config, plus the map.
  EXPECT_EQ(second.size(), 3u);  // the icons bundle is gone, config has a new file
  EXPECT_NE(second, first);
  EXPECT_NE(log.str().find("removed the stale"), std::string::npos);
  AppConfig::SetContentRoot(out.string());
  // Loading the new text shows that the map now leads to the replaced config file.
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/Config/Config_Food.csv")),
            "id,name\n10000,pear\n");
}

TEST_F(PackAndLoadTest, FoldersThatWouldShareABundleNameAreRefused) {
  // Sprites/Icons already yields a bundle of that name, since only the innermost folder counts.
  sftest::WriteWholeFile(sources / "BundleRes/UI/Icons/a.png", "x");  // bundle "icons" from two folders
  EXPECT_FALSE(PackAll());
  EXPECT_NE(errors.str().find("bundle \"icons\" would come from both"), std::string::npos) << errors.str();
  // The refusal comes before the map is written, so the loader finds no half-packed output to
  // start from.
  EXPECT_FALSE(fs::exists(out / "Bundle/resMap.txt"));
}

TEST_F(PackAndLoadTest, ContentPackedUnderTheKeySettingLoads) {
  ASSERT_TRUE(PackAll("Zz9yX8wV")) << errors.str();
  AppConfig::SetContentRoot(out.string());
  engine::Settings::Current().SetString(AppConfig::kAssetSecretKeySetting, "Zz9yX8wV");
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab")), "hand-made main page");
  // TearDown does not touch this setting, so without this line later tests would look for content
  // under the wrong key.
  engine::Settings::Current().DeleteKey(AppConfig::kAssetSecretKeySetting);
}

int ExitCode(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  // std::system returns an encoded wait status, not the exit code itself. A command ended by a
  // signal gives -1, which matches none of the expected codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PackAndLoadTest, TheCommandLineToolPacksAndChecks) {
  const std::string tool = SF_BUNDLE_TOOL;
  ASSERT_TRUE(fs::exists(tool)) << tool;
  // Single quotes keep the shell from splitting paths at spaces; they work as long as the path
  // itself contains none.
  auto q = [](const fs::path& p) { return "'" + p.string() + "'"; };
  // The tool's exit codes are 2 for a wrong command line, 1 for content that fails the check and 0
  // for success.
  EXPECT_EQ(ExitCode(tool), 2);
  EXPECT_EQ(ExitCode(tool + " pack --out " + q(out)), 2);  // no input
  EXPECT_EQ(ExitCode(tool + " frobnicate"), 2);
  EXPECT_EQ(ExitCode(tool + " pack --out " + q(out) + " --input " + q(generated) + " --input " + q(sources)),
            0);
  EXPECT_EQ(
      ExitCode(tool + " verify --dir " + q(out) + " --input " + q(generated) + " --input " + q(sources)), 0);
  EXPECT_EQ(ExitCode(tool + " list --dir " + q(out)), 0);
  EXPECT_EQ(ExitCode(tool + " verify --dir " + q(out) + " --key Other123"), 1);
}

}  // namespace
