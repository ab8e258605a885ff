// LanguageManager: the stored language, lookups with their fallbacks, and change notices.
#include "game/core/language_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/settings.h"
#include "game/core/config_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using Common::ConfigManager;
using Common::LanguageManager;
using Common::LanguageType;

// Each test runs against its own settings file in a temporary directory and a two-row text table.
// Both managers are singletons, so they are disposed around every test; the next Instance call
// then builds one that sees this test's settings and table.
class LanguageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<engine::Settings>(dir / "settings.json");
    engine::Settings::SetCurrent(settings.get());
    ConfigManager::Dispose();
    LanguageManager::Dispose();
    // Only this one path has a table. Its columns pair a text and a font size for each of the two
    // languages.
    ConfigManager::Instance().SetTextSource([](const std::string& path) -> std::optional<std::string> {
      if (path != "BundleRes/Config/config_language.csv") return std::nullopt;
      return "Texts\nid,中文(string),英文(string),中文大小(int),英文大小(int)\n"
             "1,开始,Start,30,24\n2,商店,Store,28,20\n";
    });
  }
  void TearDown() override {
    // The managers go first, while the settings are still current. The current pointer is cleared
    // before the fixture's members, which own the settings object, are destroyed.
    LanguageManager::Dispose();
    ConfigManager::Dispose();
    engine::Settings::SetCurrent(nullptr);
  }
  static LanguageManager& languages() { return LanguageManager::Instance(); }

  sftest::TempDir dir;
  std::unique_ptr<engine::Settings> settings;
  sftest::LogCapture log;
};

TEST_F(LanguageManagerTest, AFirstStartIsChinese) {
  // Nothing is stored yet, so this is the default and not a saved choice.
  EXPECT_EQ(languages().GetLanguage(), LanguageType::CN);
  EXPECT_EQ(languages().GetTextByID(1), "开始");
  EXPECT_EQ(languages().GetFontSize(1), 30);
}

TEST_F(LanguageManagerTest, SetLanguageStoresNotifiesAndSwitchesLookups) {
  int calls = 0;
  languages().OnChangeLanguage([&] {
    ++calls;
    EXPECT_EQ(languages().GetLanguage(), LanguageType::EN) << "subscribers see the new language";
  });
  languages().SetLanguage(LanguageType::EN);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(languages().GetTextByID(2), "Store");
  EXPECT_EQ(languages().GetFontSize(2), 20);

  // The choice survives a restart: the file holds it, and a new instance reads it.
  engine::Settings reopened(dir / "settings.json");
  // The default of -1 tells a missing key apart from a stored one; EN is stored as 1.
  EXPECT_EQ(reopened.GetInt("LanguageConfig", -1), 1);
  LanguageManager::Dispose();
  EXPECT_EQ(languages().GetLanguage(), LanguageType::EN);
}

TEST_F(LanguageManagerTest, AnUnknownStoredLanguageFallsBack) {
  // The value 2 matches neither language. It is written straight to the settings, and disposing
  // the manager makes the next call read it.
  settings->SetInt("LanguageConfig", 2);
  LanguageManager::Dispose();
  EXPECT_EQ(languages().GetTextByID(1), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到对应ID的语言"));
  // An unknown language gives size 1, whereas a missing row under a known language gives 0.
  EXPECT_EQ(languages().GetFontSize(1), 1);
}

TEST_F(LanguageManagerTest, AMissingRowReadsEmptyAfterTheTableReportsIt) {
  EXPECT_EQ(languages().GetTextByID(404), "");
  EXPECT_TRUE(log.Contains("ID:404 错误，请检查后再试！msg=Common::ConfigLanuage"));
  EXPECT_EQ(languages().GetFontSize(404), 0);
}

TEST_F(LanguageManagerTest, RemovedSubscribersAreNotCalled) {
  int a = 0, b = 0;
  int idA = languages().OnChangeLanguage([&] { ++a; });
  languages().OnChangeLanguage([&] { ++b; });
  // A null callback is not registered and gets 0 back in place of an id.
  EXPECT_EQ(languages().OnChangeLanguage(nullptr), 0);
  languages().RemoveChangeLanguage(idA);
  // Removing the same id twice does nothing the second time and leaves the other subscriber in
  // place.
  languages().RemoveChangeLanguage(idA);
  languages().SetLanguage(LanguageType::EN);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(LanguageManagerTest, ASubscriberMayUnsubscribeItselfWhileCalled) {
  int calls = 0, id = 0;
  // The id is captured by reference because it is assigned only after OnChangeLanguage returns.
  // The callback first runs later, from SetLanguage, when the id is already known.
  id = languages().OnChangeLanguage([&] {
    ++calls;
    languages().RemoveChangeLanguage(id);
  });
  languages().SetLanguage(LanguageType::EN);
  // A subscriber still registered would raise the count to 2 here.
  languages().SetLanguage(LanguageType::CN);
  EXPECT_EQ(calls, 1);
}

TEST_F(LanguageManagerTest, SubscribingFromManyThreadsLosesNothing) {
  std::atomic<int> calls{0};
  // The outer vector gets its full size up front and each thread appends only to its own inner
  // one, so the ids need no lock. The manager's subscriber list is what the threads share.
  std::vector<std::vector<int>> ids(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        ids[t].push_back(languages().OnChangeLanguage([&] { ++calls; }));
    });
  // All threads must be joined before the language changes, or the count of 4 × 200 = 800 could be
  // taken too early.
  for (auto& thread : threads)
    thread.join();
  languages().SetLanguage(LanguageType::EN);
  EXPECT_EQ(calls.load(), 800);

  threads.clear();
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Every second id goes, 100 per thread, which leaves 800 - 400 = 400 subscribers.
      for (int i = 0; i < 200; i += 2)
        languages().RemoveChangeLanguage(ids[t][size_t(i)]);
    });
  for (auto& thread : threads)
    thread.join();
  // Reset so that only the second change is counted.
  calls = 0;
  languages().SetLanguage(LanguageType::CN);
  EXPECT_EQ(calls.load(), 400);
}

// SetTextByID accepts any label type with these two setters, so the test needs no real UI object.
struct FakeLabel {
  std::string text;
  int fontSize = 0;
  void SetText(std::string t) { text = std::move(t); }
  void SetFontSize(int size) { fontSize = size; }
};

TEST_F(LanguageManagerTest, SetTextByIDFillsALabel) {
  FakeLabel label;
  languages().SetLanguage(LanguageType::EN);
  languages().SetTextByID(&label, 1);
  EXPECT_EQ(label.text, "Start");
  EXPECT_EQ(label.fontSize, 24);
  // The cast gives the null pointer a label type to deduce. The call must return without touching
  // a label.
  languages().SetTextByID(static_cast<FakeLabel*>(nullptr), 1);
}

// The game's texts are written in Chinese and shown through Tr: as they stand in Chinese, in English the
// row whose 中文 text they are; a Chinese text without a row stays as it is and is reported once.
TEST_F(LanguageManagerTest, TrShowsAChineseTextInTheCurrentLanguage) {
  EXPECT_EQ(languages().Tr("商店"), "商店");
  EXPECT_EQ(languages().Tr("无此文本"), "无此文本");
  languages().SetLanguage(LanguageType::EN);
  EXPECT_EQ(languages().Tr("商店"), "Store");
  EXPECT_EQ(Common::TrFormat("开始", {"x"}), "Start");
  EXPECT_EQ(languages().Tr("Lv.3"), "Lv.3") << "no Chinese, nothing to translate";
  EXPECT_EQ(languages().Tr("无此文本"), "无此文本");
  EXPECT_EQ(languages().Tr("无此文本"), "无此文本");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "reported once";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no English text for \"无此文本\""));
  EXPECT_FALSE(languages().HasText("无此文本"));
  EXPECT_TRUE(languages().HasText("商店"));
}

TEST_F(LanguageManagerTest, TrFormatFillsEveryPlaceholder) {
  ConfigManager::Dispose();
  ConfigManager::Instance().SetTextSource([](const std::string& path) -> std::optional<std::string> {
    if (path != "BundleRes/Config/config_language.csv") return std::nullopt;
    return "Texts\nid,中文(string),英文(string),中文大小(int),英文大小(int)\n"
           "1,解锁 <size=60>{0}</size>,Unlocked <size=60>{0}</size>,40,36\n2,{0}/{1}：{0},{0} of {1}: "
           "{0},1,1\n";
  });
  EXPECT_EQ(Common::TrFormat("解锁 <size=60>{0}</size>", {"7"}), "解锁 <size=60>7</size>");
  languages().SetLanguage(LanguageType::EN);
  EXPECT_EQ(Common::TrFormat("解锁 <size=60>{0}</size>", {"7"}), "Unlocked <size=60>7</size>");
  EXPECT_EQ(Common::TrFormat("{0}/{1}：{0}", {"3", "{0}"}), "3 of {0}: 3") << "arguments are not read again";
}

// With none stored, the game speaks the system's language: Chinese for a zh locale, English otherwise; a
// language the player picked wins over the locale.
TEST_F(LanguageManagerTest, TheLocaleChoosesTheLanguageUntilThePlayerPicksOne) {
  struct Case {
    const char *all, *messages, *lang;
    LanguageType type;
  };
  for (const Case& c : {Case{nullptr, nullptr, "zh_CN.UTF-8", LanguageType::CN},
                        Case{nullptr, nullptr, "zh_TW.UTF-8", LanguageType::CN},
                        Case{nullptr, nullptr, "C.UTF-8", LanguageType::EN},
                        Case{nullptr, nullptr, "en_GB.UTF-8", LanguageType::EN},
                        Case{"en_US.UTF-8", nullptr, "zh_CN.UTF-8", LanguageType::EN},
                        Case{"", "zh_CN.UTF-8", "en_US.UTF-8", LanguageType::CN},
                        Case{nullptr, nullptr, nullptr, LanguageType::EN}}) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(LanguageManager::FromLocale(c.all, c.messages, c.lang), c.type);
  }
  LanguageManager::SetFallbackLanguage(LanguageType::EN);
  LanguageManager::Dispose();
  EXPECT_EQ(languages().GetLanguage(), LanguageType::EN);
  EXPECT_FALSE(settings->HasKey("LanguageConfig")) << "the locale's choice is not stored";
  settings->SetInt("LanguageConfig", int(LanguageType::CN));
  LanguageManager::Dispose();
  EXPECT_EQ(languages().GetLanguage(), LanguageType::CN);
  LanguageManager::SetFallbackLanguage(LanguageType::CN);
}

}  // namespace
