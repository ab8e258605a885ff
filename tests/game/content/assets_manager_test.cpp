// The asset loader: local loads through the resource map, caching, unloading, the remote preload, and every
// kind of broken content giving a logged error and null.
#include "game/content/assets_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/app.h"
#include "engine/assets/asset_kinds.h"
#include "engine/platform/settings.h"
#include "engine/scene/object.h"
#include "game/content/app_config.h"
#include "game/content/file_helper.h"
#include "game/content/res_map.h"
#include "tests/game/content/content_fixture.h"
#include "tests/game/content/loopback_http_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace {

using Common::AppConfig;
using Common::AssetsManager;
using engine::LogLevel;
using engine::TextAsset;
namespace fs = std::filesystem;

// Another kind of asset, to ask for the wrong one.
struct Sprite : engine::Asset {
  using Asset::Asset;
};

// "ui" and "config" bundles under hashed file names, as the packer writes them.
void WriteStandard(const sftest::ContentFolder& content) {
  // A bundle is named after the lower-cased folder of its assets, so "ui" serves paths such as
  // BundleRes/UI/UIMain.prefab, and its entries carry the bare file name.
  content.WriteBundle("5b1c0e9f2a3d4c8b.bundle",
                      {{"UIMain.prefab", "main page"}, {"UITipBox.prefab", "tip box"}});
  content.WriteBundle("0f3a9c21d4e5b6a7.bundle", {{"Config_Food.csv", "id,name\n10000,apple\n"}});
  // The map is a comma-separated list of bundle|file pairs. It is the only link from a bundle name
  // to its hashed file, so the names here must match the files written above.
  content.WriteMap("config|0f3a9c21d4e5b6a7.bundle,ui|5b1c0e9f2a3d4c8b.bundle");
}

// The loader, its configuration and the settings are shared by the whole process, so each test
// starts from a reset loader and a content folder of its own. Tests write their content first and
// load afterwards, because the map and the bundles stay in memory once read.
class AssetsManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    AssetsManager::Reset();
    AppConfig::SetContentRoot(dir.path().string());
    AppConfig::isEncrypt = true;
    // Without a stored key the loader uses its default, which is the one the fixture's content is
    // scrambled under. A key left over from another test would make that content unreadable.
    engine::Settings::Current().DeleteKey(AppConfig::kAssetSecretKeySetting);
    // Templates are text here; the scene module registers the real prefab kind.
    engine::AssetKinds::Register(".prefab",
                                 [](const std::string& path, std::string_view bytes, std::string&) {
                                   // The bytes arrive as a view, so the asset is given its own
                                   // string and doesn't depend on the bundle's buffer.
                                   return std::make_shared<TextAsset>(path, std::string(bytes));
                                 });
    content.root = dir.path();
  }
  // Puts back everything SetUp and the tests change, including isEncrypt and the key setting, so
  // that later tests in the same process don't inherit them.
  void TearDown() override {
    AssetsManager::Reset();
    AppConfig::SetContentRoot("");
    AppConfig::isEncrypt = true;
    engine::Settings::Current().DeleteKey(AppConfig::kAssetSecretKeySetting);
    engine::AssetKinds::Unregister(".prefab");
  }

  void WriteStandardContent() { WriteStandard(content); }

  static std::string Text(const std::shared_ptr<TextAsset>& asset) {
    // A failed load becomes visible text, so a comparison reports a mismatch instead of
    // dereferencing null.
    return asset ? std::string(asset->text()) : "<null>";
  }

  sftest::TempDir dir;
  sftest::ContentFolder content;
};

TEST_F(AssetsManagerTest, FirstLoadReadsTheMapAndTheBundleOnceLaterLoadsReadNoFile) {
  WriteStandardContent();
  // The path splits into folder "UI" and file "UIMain.prefab". The folder becomes bundle "ui", the
  // map turns that into 5b1c0e9f2a3d4c8b.bundle, and the file name picks the entry inside it.
  auto main = AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab");
  EXPECT_EQ(Text(main), "main page");
  EXPECT_EQ(main->name(), "UIMain");
  EXPECT_EQ(main->path(), "BundleRes/UI/UIMain.prefab");
  ASSERT_NE(AssetsManager::resMapDic(), nullptr);
  EXPECT_EQ(AssetsManager::resMapDic()->size(), 2u);
  EXPECT_EQ(AssetsManager::LoadedBundleNames(), std::vector<std::string>{"ui"});

  fs::remove_all(content.bundleDir());  // from here on nothing can be read from disk
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UITipBox.prefab")), "tip box");

  // The map is not read again: a bundle it names but whose file is gone fails on the file alone.
  sftest::LogCapture log;
  EXPECT_EQ(AssetsManager::Load<TextAsset>("BundleRes/Config/Config_Food.csv"), nullptr);
  std::string uri = AssetsManager::streamingAssetsPath() + "/0f3a9c21d4e5b6a7.bundle";
  // One failure leaves two log lines: the error names the file that was tried, and an info line
  // carries the system's reason.
  EXPECT_TRUE(log.Contains(LogLevel::Error, uri));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "No such file"));
  EXPECT_FALSE(log.Contains("resMap.txt"));
}

TEST_F(AssetsManagerTest, BundleFolderIsTheContentRootsBundleFolder) {
  // The bundle folder has no closing slash but the config path has one, so code that joins file
  // names to them must treat the two differently.
  EXPECT_EQ(AssetsManager::streamingAssetsPath(), dir.path().string() + "/Bundle");
  EXPECT_EQ(AppConfig::ConfigPath(), dir.path().string() + "/Config/");
  EXPECT_EQ(AppConfig::GetPlatformFolder(), nullptr);  // a desktop build has no platform bundle folder
}

TEST_F(AssetsManagerTest, TrailingCommaAndCapitalsInTheMappedFileName) {
  content.WriteBundle("ui_main.bundle", {{"UIMain.prefab", "main page"}});
  // The file on disk is all lower case while the map says UI_Main.Bundle, so the name is lowered
  // when the file is opened. The dictionary keeps the spelling of the map, and the trailing comma
  // adds no empty entry.
  content.WriteMap("ui|UI_Main.Bundle,audio|Sounds.BIN,");
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab")), "main page");
  EXPECT_EQ(*AssetsManager::resMapDic(),
            (std::map<std::string, std::string>{{"audio", "Sounds.BIN"}, {"ui", "UI_Main.Bundle"}}));
}

TEST_F(AssetsManagerTest, FolderNameIsMatchedInLowerCase) {
  WriteStandardContent();
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/ui/UIMain.prefab")), "main page");
  // Only the last folder before the file name selects the bundle; the folders above it may be
  // anything.
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("Other/Root/UI/UITipBox.prefab")), "tip box");
}

TEST_F(AssetsManagerTest, MissingAssetIsNullAndTheBundleStaysRecorded) {
  WriteStandardContent();
  sftest::LogCapture log;
  // The bundle itself opens well and only the entry is absent, so the bundle stays in memory. That
  // is why the load below still works after the folder is deleted.
  EXPECT_EQ(AssetsManager::Load<TextAsset>("BundleRes/UI/UINope.prefab"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "资源加载失败：BundleRes/UI/UINope.prefab||"));
  EXPECT_TRUE(AssetsManager::IsBundleLoaded("ui"));
  fs::remove_all(content.bundleDir());
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab")), "main page");
}

TEST_F(AssetsManagerTest, AnAssetIsMadeOnceAndSharedAndTheWrongKindIsNull) {
  WriteStandardContent();
  auto first = AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab");
  // These compare pointers, not text: a second request returns the same object, and asking for it
  // through the base type gives that object too.
  EXPECT_EQ(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab"), first);
  EXPECT_EQ(AssetsManager::Load<engine::Asset>("BundleRes/UI/UIMain.prefab"), first);

  sftest::LogCapture log;
  // The asset already exists as a TextAsset, so the request fails on the type check. The log names
  // the actual type, which tells a wrong kind from a missing entry.
  EXPECT_EQ(AssetsManager::Load<Sprite>("BundleRes/UI/UIMain.prefab"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "资源加载失败：BundleRes/UI/UIMain.prefab||"));
  EXPECT_TRUE(log.Contains("engine::TextAsset"));
  // An entry without an asset kind is an error too, and the bundle is still fine.
  content.WriteBundle("5b1c0e9f2a3d4c8b.bundle", {{"Strange.kind", "?"}});
  // The bundle in memory was read before the file was rewritten. Without unloading it, the new
  // entry would never be seen.
  AssetsManager::UnLoadBundle("ui");
  EXPECT_EQ(AssetsManager::LoadAsset("BundleRes/UI/Strange.kind"), nullptr);
  EXPECT_TRUE(log.Contains("\".kind\""));
}

// An asset the loader keeps only while it is used, as a streamed music clip is.
struct Streamed : engine::Asset {
  using Asset::Asset;
  bool keptWhileUnused() const override { return false; }
};

TEST_F(AssetsManagerTest, AnAssetKeptOnlyWhileUsedIsSharedWhileHeldAndMadeAgainAfter) {
  int made = 0;
  engine::AssetKinds::Register(".stream", [&](const std::string& path, std::string_view, std::string&) {
    ++made;
    return std::make_shared<Streamed>(path);
  });
  content.WriteBundle("5b1c0e9f2a3d4c8b.bundle", {{"Music.stream", "la la"}, {"UIMain.prefab", "main"}});
  content.WriteMap("ui|5b1c0e9f2a3d4c8b.bundle");
  auto music = AssetsManager::LoadAsset("BundleRes/UI/Music.stream");
  ASSERT_TRUE(music);
  EXPECT_EQ(AssetsManager::LoadAsset("BundleRes/UI/Music.stream"), music);
  EXPECT_EQ(made, 1);
  std::weak_ptr<engine::Asset> gone = music;
  music.reset();
  EXPECT_TRUE(gone.expired()) << "the loader held on to it";
  EXPECT_TRUE(AssetsManager::LoadAsset("BundleRes/UI/Music.stream"));
  EXPECT_EQ(made, 2);
  engine::AssetKinds::Unregister(".stream");
}

TEST_F(AssetsManagerTest, UnLoadBundleForgetsItButKeepsTakenAssets) {
  WriteStandardContent();
  auto main = AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab");
  // The name is lowered here as well, so "UI" unloads the bundle recorded as "ui".
  AssetsManager::UnLoadBundle("UI");
  EXPECT_FALSE(AssetsManager::IsBundleLoaded("ui"));
  EXPECT_EQ(Text(main), "main page");
  AssetsManager::UnLoadBundle("never-loaded");  // nothing to do

  // The next request reads the file again.
  content.WriteBundle("5b1c0e9f2a3d4c8b.bundle", {{"UIMain.prefab", "main page v2"}});
  // Two assets with the same path now exist side by side: the new one has the new text, and the
  // one taken before the unload keeps the old.
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab")), "main page v2");
  EXPECT_EQ(Text(main), "main page");
}

TEST_F(AssetsManagerTest, UnLoadAllBundleReleasesTakenAssetsOnlyWhenAsked) {
  WriteStandardContent();
  auto main = AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab");
  auto food = AssetsManager::Load<TextAsset>("BundleRes/Config/Config_Food.csv");
  AssetsManager::UnLoadAllBundle(false);
  EXPECT_TRUE(AssetsManager::LoadedBundleNames().empty());
  EXPECT_EQ(Text(main), "main page");

  auto again = AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab");
  // Releasing reaches assets through the bundles recorded at that moment. The variable again came
  // from the second load of "ui", while main came from the first, which the call with false had
  // already dropped. The holder's pointer stays valid, but the text behind it is emptied.
  AssetsManager::UnLoadAllBundle(true);
  EXPECT_TRUE(again->released());
  EXPECT_TRUE(again->text().empty());
  EXPECT_FALSE(main->released());  // taken from a bundle that was already gone
}

TEST_F(AssetsManagerTest, BrokenContentGivesALoggedErrorAndNull) {
  struct Case {
    const char* what;
    std::function<void(sftest::ContentFolder&)> prepare;
    const char* logged;
  };
  const std::string bundle = "5b1c0e9f2a3d4c8b.bundle";
  std::vector<Case> cases = {
      {"corrupt bundle",
       [&](sftest::ContentFolder& c) {
         c.WriteFile(bundle, std::vector<uint8_t>(300, 0xA5));
         c.WriteMap("ui|" + bundle);
       },
       "资源加载失败："},
      {"truncated bundle",
       [&](sftest::ContentFolder& c) {
         std::vector<uint8_t> bytes = c.BundleBytes({{"UIMain.prefab", std::string(5000, 'x')}});
         bytes.resize(bytes.size() / 2);
         c.WriteFile(bundle, bytes);
         c.WriteMap("ui|" + bundle);
       },
       "资源加载失败："},
      {"empty bundle file",
       [&](sftest::ContentFolder& c) {
         c.WriteFile(bundle, {});
         std::ofstream(c.bundleDir() / bundle, std::ios::trunc);
         c.WriteMap("ui|" + bundle);
       },
       "资源加载失败："},
      {"bundle scrambled under another key",
       [&](sftest::ContentFolder& c) {
         sftest::ContentFolder other = c;
         other.key = "Other123";
         other.WriteBundle(bundle, {{"UIMain.prefab", "main page"}});
         c.WriteMap("ui|" + bundle);
       },
       "资源加载失败："},
      {"map scrambled under another key",
       [&](sftest::ContentFolder& c) {
         WriteStandard(c);
         sftest::ContentFolder other = c;
         other.key = "Other123";
         other.WriteMap("config|0f3a9c21d4e5b6a7.bundle,ui|5b1c0e9f2a3d4c8b.bundle");
       },
       "can't be read with the asset key"},
      {"bundle missing from the map",
       [&](sftest::ContentFolder& c) {
         c.WriteBundle(bundle, {{"UIMain.prefab", "main page"}});
         c.WriteMap("config|0f3a9c21d4e5b6a7.bundle");
       },
       "ui == null"},
      {"no map",
       [&](sftest::ContentFolder& c) {
         c.WriteBundle(bundle, {{"UIMain.prefab", "main page"}});
       },
       "/Bundle/resMap.txt"},
      {"bundle file missing", [&](sftest::ContentFolder& c) { c.WriteMap("ui|" + bundle); }, bundle.c_str()},
      {"map file name leading out of the folder",
       [&](sftest::ContentFolder& c) {
         c.WriteBundle(bundle, {{"UIMain.prefab", "main page"}});
         c.WriteMap("ui|../Bundle/" + bundle);
       },
       "ui == null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssetsManager::Reset();
    fs::remove_all(content.bundleDir());
    c.prepare(content);
    sftest::LogCapture log;
    EXPECT_EQ(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    EXPECT_FALSE(AssetsManager::IsBundleLoaded("ui"));
  }
}

TEST_F(AssetsManagerTest, PathsWithoutAFolderOrAFileAreRefused) {
  WriteStandardContent();
  // In order: no folder, no file name, an empty folder at the start, an empty folder in the
  // middle, and nothing at all. Each is refused with an error although valid content is present.
  for (const char* path :
       {"UIMain.prefab", "BundleRes/UI/", "/UIMain.prefab", "BundleRes//UIMain.prefab", ""}) {
    sftest::LogCapture log;
    EXPECT_EQ(AssetsManager::LoadAsset(path), nullptr) << path;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "资源加载失败：")) << path;
  }
}

TEST_F(AssetsManagerTest, TheKeyIsASetting) {
  // The key has to be set before the content is written, since writing scrambles with it, and the
  // setting has to be stored before the first load.
  content.key = "Other123";
  WriteStandardContent();
  engine::Settings::Current().SetString(AppConfig::kAssetSecretKeySetting, "Other123");
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab")), "main page");
}

// Content packed with one key and a setting with another: one clear line, then nothing more for any asset.
TEST_F(AssetsManagerTest, AKeyThatDoesNotMatchTheContentIsSaidOnceAndNothingLoads) {
  WriteStandardContent();
  engine::Settings::Current().SetString(AppConfig::kAssetSecretKeySetting, "Other123");
  sftest::LogCapture log;
  EXPECT_FALSE(AssetsManager::ContentReadable());
  for (const char* path : {"BundleRes/UI/UIMain.prefab", "BundleRes/UI/UITipBox.prefab",
                           "BundleRes/Config/Config_Food.csv", "BundleRes/Audio/Click.mp3"})
    EXPECT_EQ(AssetsManager::LoadAsset(path), nullptr) << path;
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "can't be read with the asset key of the setting \"AssetSecretKey\""));

  AssetsManager::Reset();
  engine::Settings::Current().DeleteKey(AppConfig::kAssetSecretKeySetting);
  EXPECT_TRUE(AssetsManager::ContentReadable());
}

TEST_F(AssetsManagerTest, UnscrambledContentNamesBundleFilesByBundle) {
  // With scrambling off no map is consulted: the lower-cased folder name is itself the file name,
  // "ui" without an extension, and the dictionary stays null.
  AppConfig::isEncrypt = false;
  content.WriteBundle("ui", {{"UIMain.prefab", "main page"}}, /*scramble=*/false);
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab")), "main page");
  EXPECT_EQ(AssetsManager::resMapDic(), nullptr);
}

TEST_F(AssetsManagerTest, TheAppsTeardownForgetsEverything) {
  WriteStandardContent();
  {
    engine::App app;
    AssetsManager::Reset();
    ASSERT_TRUE(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab"));
    EXPECT_TRUE(AssetsManager::IsBundleLoaded("ui"));
  }
  // No Reset runs between the load and these checks, so it is the end of the App that clears both
  // the bundles and the map.
  EXPECT_FALSE(AssetsManager::IsBundleLoaded("ui"));
  EXPECT_EQ(AssetsManager::resMapDic(), nullptr);
}

// Remote mode: the same content served from a location given as dataPath.
TEST_F(AssetsManagerTest, TheReadAheadFollowsWhatTheFirstScreenNamesAndHandsItAllOver) {
  // The scene names a layout; the layout a sprite and a material; the material a texture.
  fs::create_directories(dir / "Scenes");
  sftest::WriteWholeFile(dir / "Scenes" / "Menu.scene", R"({"page": "BundleRes/UI/UIMain.prefab"})");
  content.WriteBundle("aa.bundle", {{"UIMain.prefab", R"({"sprite": "BundleRes/Sprites/play.png",
                                                           "material": "BundleRes/Material/ground.mat"})"},
                                    {"UITipBox.prefab", R"({"sprite": "BundleRes/Sprites/tip.png"})"}});
  content.WriteBundle("bb.bundle", {{"play.png", "play picture"}, {"tip.png", "tip picture"}});
  content.WriteBundle("cc.bundle", {{"ground.mat", R"({"_MainTex": "BundleRes/Texture/grass.png"})"}});
  content.WriteBundle("dd.bundle", {{"grass.png", "grass picture"}});
  content.WriteBundle("ee.bundle", {{"Config_Food.csv", "id\n10000\n"}});
  content.WriteMap("ui|aa.bundle,sprites|bb.bundle,material|cc.bundle,texture|dd.bundle,config|ee.bundle");
  // A bundle the main thread has open already stays its own.
  auto table = AssetsManager::Load<TextAsset>("BundleRes/Config/Config_Food.csv");
  ASSERT_TRUE(table);

  std::atomic<int> madeOnMain = 0;
  const auto mainThread = std::this_thread::get_id();
  AssetsManager::Prefetch(
      {"Scenes/Menu.scene", "BundleRes/Config/Config_Food.csv", "BundleRes/UI/Missing.prefab"},
      {{".png", [&](const std::string& path, std::vector<uint8_t> bytes) -> std::shared_ptr<void> {
          madeOnMain += std::this_thread::get_id() == mainThread;
          return std::make_shared<std::string>(path + ": " + std::string(bytes.begin(), bytes.end()));
        }}});
  auto play = AssetsManager::TakePrefetched<std::string>("BundleRes/Sprites/play.png");  // waits for it
  fs::remove_all(content.bundleDir());  // what is used from here on was read ahead
  ASSERT_TRUE(play);
  EXPECT_EQ(*play, "BundleRes/Sprites/play.png: play picture");
  auto grass = AssetsManager::TakePrefetched<std::string>("BundleRes/Texture/grass.png");
  ASSERT_TRUE(grass);  // followed through the material
  EXPECT_EQ(*grass, "BundleRes/Texture/grass.png: grass picture");
  EXPECT_EQ(madeOnMain, 0);
  EXPECT_EQ(AssetsManager::TakePrefetched<std::string>("BundleRes/Sprites/play.png"), nullptr);  // taken once
  EXPECT_EQ(AssetsManager::TakePrefetched<std::string>("BundleRes/Sprites/tip.png"), nullptr);  // never named
  EXPECT_EQ(AssetsManager::LoadedBundleNames(),
            (std::vector<std::string>{"config", "material", "sprites", "texture", "ui"}));
  // The bundles serve the rest without the files.
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UITipBox.prefab")),
            R"({"sprite": "BundleRes/Sprites/tip.png"})");
  EXPECT_TRUE(AssetsManager::ReadBytes("BundleRes/Sprites/tip.png"));
  EXPECT_EQ(AssetsManager::Load<TextAsset>("BundleRes/Config/Config_Food.csv"), table);
  EXPECT_EQ(AssetsManager::DropPrefetched(), 0);
}

class RemoteAssetsTest : public AssetsManagerTest {
 protected:
  void SetUp() override {
    AssetsManagerTest::SetUp();
    WriteStandardContent();
    content.WriteBundle("9d8e7f6a5b4c3d2e.bundle", {{"Click.txt", "click"}});
    // The map is written again as a whole, so it has to repeat the two standard bundles next to
    // the added one.
    content.WriteMap(
        "config|0f3a9c21d4e5b6a7.bundle,ui|5b1c0e9f2a3d4c8b.bundle,audio|9d8e7f6a5b4c3d2e.bundle");
    AssetsManager::SetDataPath("file://" + content.bundleDir().string());
  }

  // Steps a routine the way the frame loop does, one call per frame; returns the number of frames.
  static int Run(Common::PreloadRoutine& routine) {
    int frames = 0;
    EXPECT_TRUE(sftest::WaitFor([&] { return ++frames, routine.Step(); })) << "the preload never finished";
    return frames;
  }
};

// In remote mode Load serves only what a preload has brought in. It doesn't start a download
// itself, but logs an error and returns null.
TEST_F(RemoteAssetsTest, LoadBeforePreloadIsRefused) {
  sftest::LogCapture log;
  EXPECT_EQ(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "请先预加载资源"));
  EXPECT_FALSE(AssetsManager::IsBundleLoaded("ui"));
}

TEST_F(RemoteAssetsTest, PreloadOfThreeReportsThirdsAndCallsBackAfterTheLastFrame) {
  std::vector<float> progress;
  int calledBackAtFrame = 0, frame = 0;
  auto routine = AssetsManager::PreLoadRemoteAsset(
      nullptr, {"UI", "config", "Audio"}, [&] { calledBackAtFrame = frame; },
      [&](float p) { progress.push_back(p); });
  EXPECT_TRUE(progress.empty());  // nothing happens before the first step
  while (!routine->Step())
    ++frame;
  EXPECT_EQ(progress, (std::vector<float>{0.0f, 1.0f / 3, 2.0f / 3, 1.0f}));
  EXPECT_EQ(frame, 3);              // three frames of downloads ...
  EXPECT_EQ(calledBackAtFrame, 3);  // ... and the callback in the frame after the last
  EXPECT_TRUE(routine->Step());     // finished stays finished
  EXPECT_EQ(AssetsManager::LoadedBundleNames(), (std::vector<std::string>{"audio", "config", "ui"}));

  fs::remove_all(content.bundleDir());
  // The folder is gone, so these assets can only come from the bundles the preload put in memory.
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/Audio/Click.txt")), "click");
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UITipBox.prefab")), "tip box");
}

TEST_F(RemoteAssetsTest, PreloadFailuresAreLoggedAndTheRoutineStillFinishes) {
  content.WriteFile("0f3a9c21d4e5b6a7.bundle", std::vector<uint8_t>(64, 1));  // config: corrupt
  fs::remove(content.bundleDir() / "9d8e7f6a5b4c3d2e.bundle");                // audio: missing
  sftest::LogCapture log;
  bool calledBack = false;
  auto routine = AssetsManager::PreLoadRemoteAsset(
      nullptr, {"ui", "config", "audio", "effect"}, [&] { calledBack = true; }, nullptr);
  // Four names take a frame each, failed ones included, and the fifth step runs the callback. A
  // failure costs its bundle but doesn't stop the routine.
  EXPECT_EQ(Run(*routine), 5);
  EXPECT_TRUE(calledBack);
  const std::string base = "file://" + content.bundleDir().string();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "资源加载失败：" + base + "/0f3a9c21d4e5b6a7.bundle||"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "资源加载失败：" + base + "/9d8e7f6a5b4c3d2e.bundle||"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "effect 不在 resMap中"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "资源加载失败：" + base + "/effect||"));  // tried under its name
  EXPECT_EQ(AssetsManager::LoadedBundleNames(), std::vector<std::string>{"ui"});
}

TEST_F(RemoteAssetsTest, MissingRemoteMapIsLoggedOnceAndEveryBundleFailsToResolve) {
  fs::remove(content.bundleDir() / "resMap.txt");
  sftest::LogCapture log;
  auto routine = AssetsManager::PreLoadRemoteAsset(nullptr, {"ui", "config"}, nullptr, nullptr);
  Run(*routine);
  const std::string map = "file://" + content.bundleDir().string() + "/resMap.txt";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "资源加载失败：" + map + "||"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ui 不在 resMap中"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "config 不在 resMap中"));
  int mapFailures = 0;
  // Each matching line adds one. Two bundles were asked for but the map's failure appears once, so
  // it isn't fetched again for each bundle.
  for (const auto& line : log.Lines())
    mapFailures += line.text.find("resMap.txt||") != std::string::npos;
  EXPECT_EQ(mapFailures, 1);
  EXPECT_TRUE(AssetsManager::LoadedBundleNames().empty());
}

TEST_F(RemoteAssetsTest, ARoutineWhoseBehaviourIsDestroyedStopsWithoutCallingBack) {
  engine::Object behaviour;
  bool calledBack = false;
  auto routine = AssetsManager::PreLoadRemoteAsset(
      &behaviour, {"ui", "config"}, [&] { calledBack = true; }, nullptr);
  // The first step brings in "ui". The next one finds the behaviour dead and reports the routine
  // finished before "config" is loaded, and what was already loaded stays.
  EXPECT_FALSE(routine->Step());
  behaviour.MarkDead();
  EXPECT_TRUE(routine->Step());
  EXPECT_FALSE(calledBack);
  EXPECT_EQ(AssetsManager::LoadedBundleNames(), std::vector<std::string>{"ui"});
}

TEST_F(RemoteAssetsTest, TheAppStepsAStartedRoutineOncePerFrame) {
  engine::App app(engine::AppOptions{.fixedDelta = 0.1});
  std::vector<float> progress;
  bool calledBack = false;
  auto routine = AssetsManager::PreLoadRemoteAsset(
      nullptr, {"ui", "config"}, [&] { calledBack = true; }, [&](float p) { progress.push_back(p); });
  int handle = routine->StartOn(app);
  app.RunFrame();
  // The first frame reports both the start and the first finished bundle, 1 of 2. The two frames
  // below bring the second bundle and then the callback.
  EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.5f}));
  app.RunFrames(2);
  EXPECT_TRUE(calledBack);
  EXPECT_FALSE(app.RoutineRunning(handle));
}

TEST_F(RemoteAssetsTest, BundlesComeOverHttpToo) {
  fs::path folder = content.bundleDir();
  // The handler holds its own copy of the folder path and answers 404 for any request it can't
  // turn into file bytes.
  sftest::LoopbackHttpServer server([folder](const sftest::HttpRequest& request) {
    std::optional<std::vector<uint8_t>> bytes;
    // "/cdn/" is five characters long, so substr(5) leaves the file name. The check for a plain
    // name keeps requests inside the bundle folder.
    if (request.path.rfind("/cdn/", 0) == 0 && Common::IsPlainFileName(request.path.substr(5)))
      bytes = Common::FileHelper::ReadBytesFromFile((folder / request.path.substr(5)).string());
    if (!bytes) return sftest::HttpResponse{404, "", {}};
    return sftest::HttpResponse{200, std::string(bytes->begin(), bytes->end()), {}};
  });
  AssetsManager::SetDataPath(server.base() + "/cdn");
  sftest::LogCapture log;
  bool calledBack = false;
  auto routine = AssetsManager::PreLoadRemoteAsset(
      nullptr, {"ui", "sprites"}, [&] { calledBack = true; }, nullptr);
  Run(*routine);
  EXPECT_TRUE(calledBack);
  EXPECT_EQ(Text(AssetsManager::Load<TextAsset>("BundleRes/UI/UIMain.prefab")), "main page");
  // "sprites" is not in the map, so it is requested under its own name. No such file exists, and
  // the server's 404 ends up as the reason in the log.
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "资源加载失败：" + server.base() + "/cdn/sprites||HTTP error 404"));
}

}  // namespace
