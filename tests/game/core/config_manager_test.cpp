// ConfigManager: loading tables from a text source, lookups, malformed tables and every row class's columns.
#include "game/core/config_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/platform/settings.h"
#include "game/core/config_rows.h"
#include "game/core/language_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Common;

// The table name follows this prefix, and for a malformed table also ": line N: " and the reason.
// The tests build their expected messages from it.
const char* const kLoadFailed = "加载配置表失败，请检查后再试！msg=";

// A text source over a map of path -> text that counts how often each path was asked for.
class ConfigManagerTest : public ::testing::Test {
 protected:
  // Disposing first gives the test a manager with no tables loaded. Some tests call SetUp() again
  // in a loop to start afresh; that replaces the manager but leaves files, reads and log as they
  // are, so those loops clear what they need themselves.
  void SetUp() override {
    ConfigManager::Dispose();
    ConfigManager::Instance().SetTextSource([this](const std::string& path) -> std::optional<std::string> {
      // Counted before the lookup, so requests for missing files are counted too.
      ++reads[path];
      auto it = files.find(path);
      // No value means the table is missing, which is a load error; an empty string means a table
      // without rows, which is not.
      if (it == files.end()) return std::nullopt;
      return it->second;
    });
  }
  // The text source holds a pointer to this fixture, so the manager must let go of it before the
  // fixture's members are destroyed.
  void TearDown() override { ConfigManager::Dispose(); }

  static ConfigManager& configs() { return ConfigManager::Instance(); }
  // Stores the text under the exact path that the manager asks for when it loads Config_Food;
  // another spelling would read as a missing table.
  void Food(std::string text) { files["BundleRes/Config/Config_Food.csv"] = std::move(text); }
  int FoodReads() { return reads["BundleRes/Config/Config_Food.csv"]; }

  std::map<std::string, std::string> files;
  std::map<std::string, int> reads;
  sftest::LogCapture log;
};

const char* const kFoodHeader = "Food table\nid,resName(string),nodeType(int),splitCount(int),des(string)\n";

TEST_F(ConfigManagerTest, FindsRowsByIdAndParsesTheirCells) {
  Food(std::string(kFoodHeader) + "10000,Apple,0,2,red\n10001,Pear,1,3,green\n");
  const Config_Food* pear = configs().GetConfigByID<Config_Food>(10001);
  ASSERT_NE(pear, nullptr);
  EXPECT_EQ(pear->ID(), 10001);
  EXPECT_EQ(pear->resName(), "Pear");
  EXPECT_EQ(pear->nodeType(), 1);
  EXPECT_EQ(pear->splitCount(), 3);
  EXPECT_EQ(pear->des(), "green");
  EXPECT_EQ(configs().GetConfigByID<Config_Food>(10000)->resName(), "Apple");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ConfigManagerTest, ReadsATableOnceAndKeepsItsRows) {
  Food(std::string(kFoodHeader) + "10000,Apple,0,2,red\n");
  const Config_Food* first = configs().GetConfigByID<Config_Food>(10000);
  files.clear();  // the asset going away later changes nothing
  // The same address is returned, so the row was kept and not rebuilt; callers may hold on to the
  // pointer while the table stays loaded.
  EXPECT_EQ(configs().GetConfigByID<Config_Food>(10000), first);
  // Reading a loaded table explicitly reports success without asking the source, as the single
  // read below confirms.
  EXPECT_TRUE(configs().ReadTableFormBundle<Config_Food>());
  EXPECT_EQ(configs().GetConfigAll<Config_Food>()->front(), first);
  EXPECT_EQ(FoodReads(), 1);
}

TEST_F(ConfigManagerTest, LineEndingsAndBlankLinesDoNotMatter) {
  // The blank line between the two rows must be skipped. Taken as a row, it would have one cell
  // against five in the header and the table would be refused.
  const std::string lf = std::string(kFoodHeader) + "10000,Apple,0,2,red\n\n10001,Pear,1,3,green\n";
  std::string crlf;
  for (char c : lf)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The three variants are LF endings, CRLF endings, and LF without the final newline, where the
  // last row ends at the end of the text.
  for (const std::string& text : {lf, crlf, lf.substr(0, lf.size() - 1)}) {
    // The manager keeps a loaded table, so without a new one the second and third texts would
    // never be read.
    ConfigManager::Dispose();
    SetUp();
    Food(text);
    const auto* rows = configs().GetConfigAll<Config_Food>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[1]->des(), "green") << "no carriage return is left in the last cell";
  }
}

TEST_F(ConfigManagerTest, GetConfigAllKeepsFileOrderWhateverTheIds) {
  Food(std::string(kFoodHeader) + "10002,C,2,0,x\n10000,A,0,0,x\n10001,B,1,0,x\n");
  const auto* rows = configs().GetConfigAll<Config_Food>();
  ASSERT_NE(rows, nullptr);
  std::vector<int> ids;
  for (const Config_Food* row : *rows)
    ids.push_back(row->ID());
  // The ids are out of order in the text on purpose: sorting by id would give 10000, 10001, 10002
  // and fail.
  EXPECT_EQ(ids, (std::vector<int>{10002, 10000, 10001}));
}

TEST_F(ConfigManagerTest, ExtraCellsBeyondTheHeaderAreIgnored) {
  Food(std::string(kFoodHeader) + "10000,Apple,0,2,red,surplus,cells\n");
  const Config_Food* row = configs().GetConfigByID<Config_Food>(10000);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->des(), "red");
}

TEST_F(ConfigManagerTest, AnUnknownIdIsReportedWithTheRowClass) {
  Food(std::string(kFoodHeader) + "10000,Apple,0,2,red\n");
  EXPECT_EQ(configs().GetConfigByID<Config_Food>(99), nullptr);
  // This message carries the class name with its namespace, while the load-failure message has the
  // bare table name "Config_Food".
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ID:99 错误，请检查后再试！msg=Common::Config_Food"));
  EXPECT_EQ(FoodReads(), 1) << "a loaded table is not read again for a missing id";
}

TEST_F(ConfigManagerTest, AMissingTableIsReportedAndTriedAgainLater) {
  EXPECT_EQ(configs().GetConfigByID<Config_Food>(10000), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string(kLoadFailed) + "Config_Food"));
  EXPECT_EQ(configs().GetConfigAll<Config_Food>(), nullptr);
  EXPECT_FALSE(configs().IsLoaded<Config_Food>());
  // GetConfigByID and GetConfigAll each asked the source once, since a failed load is not
  // remembered. IsLoaded between them answers without trying to load.
  EXPECT_EQ(FoodReads(), 2);

  Food(std::string(kFoodHeader) + "10000,Apple,0,2,red\n");
  // The next lookup finds the text that has appeared meanwhile, with no reset of the manager.
  EXPECT_NE(configs().GetConfigByID<Config_Food>(10000), nullptr);
}

TEST_F(ConfigManagerTest, WithoutATextSourceEveryTableIsMissing) {
  // Drops the manager that SetUp() prepared; the next Instance() has no text source set.
  ConfigManager::Dispose();
  EXPECT_EQ(configs().GetConfigByID<Config_Food>(10000), nullptr);
  EXPECT_TRUE(log.Contains(std::string(kLoadFailed) + "Config_Food"));
}

TEST_F(ConfigManagerTest, AnEmptyTableIsRegisteredAndNeverReadAgain) {
  // The four texts are nothing at all, a title without a header, a header without rows, and a
  // title with a blank header line. Each counts as a loaded table with no rows, so GetConfigAll
  // returns an empty list and not null.
  for (const char* text : {"", "Only a title", "Title\nid,resName(string)\n", "Title\n\n"}) {
    ConfigManager::Dispose();
    SetUp();
    // The counter belongs to the fixture and outlives the manager; without this the count of 1
    // below would hold just for the first text.
    reads.clear();
    Food(text);
    const auto* rows = configs().GetConfigAll<Config_Food>();
    ASSERT_NE(rows, nullptr) << '"' << text << '"';
    EXPECT_TRUE(rows->empty());
    EXPECT_EQ(configs().GetConfigByID<Config_Food>(10000), nullptr);
    EXPECT_EQ(FoodReads(), 1);
  }
  // Looking up id 10000 above may log an error of its own, so the check is for the load-failure
  // text and not for an error count of zero.
  EXPECT_FALSE(log.Contains(kLoadFailed));
}

// One bad line discards the whole table. In the short-row and bad-id cases the row with id 10000
// is sound and comes first, yet looking it up gives null.
TEST_F(ConfigManagerTest, MalformedTablesAreLoadErrorsAndRegisterNothing) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::string failed = std::string(kLoadFailed) + "Config_Food: ";
  const Case cases[] = {
      {"header cell without (", "t\nid,resName,nodeType(int)\n10000,a,0\n",
       failed + "line 2: header cell 2 \"resName\" has no \"(\" after its name"},
      {"duplicate column", "t\nid,resName(string),resName(int)\n10000,a,0\n",
       failed + "line 2: column \"resName\" appears twice in the header"},
      {"no id column", "t\nkey,resName(string)\n10000,a\n",
       failed + "line 2: the header has no \"id\" column"},
      {"bad header and no rows", "t\nid,resName\n",
       failed + "line 2: header cell 2 \"resName\" has no \"(\" after its name"},
      {"short row", "t\nid,resName(string),nodeType(int)\n10000,a,0\n10001,b\n",
       failed + "line 4: the line has 2 cells, the header has 3"},
      {"id not an integer", "t\nid,resName(string)\n10000,a\n1000x,b\n",
       failed + "line 4: id \"1000x\" is not an integer"},
      {"empty id", "t\nid,resName(string)\n,b\n", failed + "line 3: id \"\" is not an integer"},
      {"duplicate id", "t\nid,resName(string)\n10000,a\n\n10000,b\n",
       failed + "line 5: id 10000 is already used on line 3"},
      {"row under an empty header", "t\n\n10000,a\n", failed + "line 3: a row under an empty header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigManager::Dispose();
    SetUp();
    reads.clear();
    // The count of exactly one error below is per case, so messages of the previous case must go
    // first.
    log.Clear();
    Food(c.text);
    EXPECT_EQ(configs().GetConfigByID<Config_Food>(10000), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message)) << "expected: " << c.message;
    // Checked before GetConfigAll, which loads again and would log the same error a second time.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_FALSE(configs().IsLoaded<Config_Food>());
    EXPECT_EQ(configs().GetConfigAll<Config_Food>(), nullptr);
    // One read for GetConfigByID and one for GetConfigAll; a malformed table is tried again just
    // like a missing one.
    EXPECT_EQ(FoodReads(), 2) << "a malformed table is not kept";
  }
}

TEST_F(ConfigManagerTest, EachRowClassReadsItsOwnFile) {
  struct Case {
    std::string path;
    std::function<bool()> load;
  };
  // Config_Language and ConfigLanuage read files whose names differ only in letter case. The map
  // of reads keeps the two paths apart, so mixing them up would leave one count at 2 and the other
  // at 0.
  const Case cases[] = {
      {"BundleRes/Config/Config_Food.csv", [] { return configs().ReadTableFormBundle<Config_Food>(); }},
      {"BundleRes/Config/Config_Language.csv",
       [] { return configs().ReadTableFormBundle<Config_Language>(); }},
      {"BundleRes/Config/Config_Player.csv", [] { return configs().ReadTableFormBundle<Config_Player>(); }},
      {"BundleRes/Config/Config_Player_Component.csv",
       [] { return configs().ReadTableFormBundle<Config_Player_Component>(); }},
      {"BundleRes/Config/Config_Player_Effect.csv",
       [] { return configs().ReadTableFormBundle<Config_Player_Effect>(); }},
      {"BundleRes/Config/Config_Player_Equip.csv",
       [] { return configs().ReadTableFormBundle<Config_Player_Equip>(); }},
      {"BundleRes/Config/Config_Player_Goods.csv",
       [] { return configs().ReadTableFormBundle<Config_Player_Goods>(); }},
      {"BundleRes/Config/Config_Player_Property.csv",
       [] { return configs().ReadTableFormBundle<Config_Player_Property>(); }},
      {"BundleRes/Config/Config_Player_Skill.csv",
       [] { return configs().ReadTableFormBundle<Config_Player_Skill>(); }},
      {"BundleRes/Config/Config_Player_Store.csv",
       [] { return configs().ReadTableFormBundle<Config_Player_Store>(); }},
      {"BundleRes/Config/Config_Player_Task.csv",
       [] { return configs().ReadTableFormBundle<Config_Player_Task>(); }},
      {"BundleRes/Config/config_language.csv", [] { return configs().ReadTableFormBundle<ConfigLanuage>(); }},
  };
  for (const Case& c : cases) {
    // No files are set, so each load fails; the test looks at which path was asked for and not at
    // the contents.
    EXPECT_FALSE(c.load()) << c.path;
    EXPECT_EQ(reads[c.path], 1) << c.path;
  }
  // A request for a path not listed above would have added a key to the map, so an equal size
  // shows there was none.
  EXPECT_EQ(reads.size(), std::size(cases));
}

// Every getter reads the column it is named after.
TEST_F(ConfigManagerTest, EveryGetterReadsItsColumn) {
  files["BundleRes/Config/Config_Language.csv"] = "t\nid,cn(string),en(string)\n1,你好,hello\n";
  // Neighbouring string literals are joined into one text, and a table line ends only where "\n"
  // is written. The header here is spread over three literals but stays a single line, even though
  // "goods(int[]" is broken off in the middle.
  files["BundleRes/Config/Config_Player.csv"] =
      "t\nid,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),goods(int[]"
      "),"
      "killEffect(int[]),component(int[]),des(string)\n"
      "10000,Snake,10000|10003,1|100,20000|20001,1,2,30000|30001,40000|40001|40002,the snake\n";
  files["BundleRes/Config/Config_Player_Component.csv"] =
      "t\nid,component(class),des(string)\n40000,PlayerMove,moves\n";
  files["BundleRes/Config/Config_Player_Effect.csv"] =
      "t\nid,propertyType(int),buff(float),buffType(int),des(string)\n30000,10003,0.25,1,heal\n";
  files["BundleRes/Config/Config_Player_Equip.csv"] =
      "t\nid,resName(string),effect(int[]),type(int),name(string),des(string)\n50000,hat,30000|30001,2,Hat,"
      "warm\n";
  // Id 10000 is used by Config_Player as well. Ids have to be unique within a table, not across
  // tables.
  files["BundleRes/Config/Config_Player_Goods.csv"] =
      "t\nid,resName(string),effect(int[]),time(float),name(string),des(string)\n10000,heart,30000,1.5,Life,"
      "lives\n";
  files["BundleRes/Config/Config_Player_Property.csv"] = "t\nid,growUp(float),des(string)\n10003,1.1,hp\n";
  files["BundleRes/Config/Config_Player_Skill.csv"] =
      "t\nid,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des(string)\n"
      "20000,30000,0.5|0.75,2,Attack1|Attack2,0.4|0.6,bite\n";
  files["BundleRes/Config/Config_Player_Store.csv"] =
      "t\nid,goodsType(int),goodsId(int),moneyType(int),money(float),name(string),des(string)\n"
      "10004,1,50000,1,99.5,offer,cheap\n";
  files["BundleRes/Config/Config_Player_Task.csv"] =
      "t\nid,taskType(int),trigger(int),done(int),reward(int[]),rewardType(int[]),rewardCount(int[]),name("
      "string),"
      "des(string)\n60000,3,0,10,10002|0,0|2,5|100,Play,played\n";
  // The columns have Chinese names while the getters are CN(), EN(), CN_Size() and EN_Size().
  // Different sizes, 30 and 24, make a swap of the two size columns visible.
  files["BundleRes/Config/config_language.csv"] =
      "t\nid,中文(string),英文(string),中文大小(int),英文大小(int)\n1,你好,Hello,30,24\n";

  const auto* language = configs().GetConfigByID<Config_Language>(1);
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->cn(), "你好");
  EXPECT_EQ(language->en(), "hello");

  const auto* player = configs().GetConfigByID<Config_Player>(10000);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->resName(), "Snake");
  EXPECT_EQ(player->propertyType(), (std::vector<int32_t>{10000, 10003}));
  EXPECT_EQ(player->propertyDefault(), (std::vector<int32_t>{1, 100}));
  EXPECT_EQ(player->skill(), (std::vector<int32_t>{20000, 20001}));
  EXPECT_EQ(player->equip(), (std::vector<int32_t>{1}));
  EXPECT_EQ(player->goods(), (std::vector<int32_t>{2}));
  EXPECT_EQ(player->killEffect(), (std::vector<int32_t>{30000, 30001}));
  EXPECT_EQ(player->component(), (std::vector<int32_t>{40000, 40001, 40002}));
  EXPECT_EQ(player->des(), "the snake");

  const auto* component = configs().GetConfigByID<Config_Player_Component>(40000);
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->component(), "PlayerMove");
  EXPECT_EQ(component->des(), "moves");

  const auto* effect = configs().GetConfigByID<Config_Player_Effect>(30000);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->propertyType(), 10003);
  EXPECT_FLOAT_EQ(effect->buff(), 0.25f);
  EXPECT_EQ(effect->buffType(), 1);
  EXPECT_EQ(effect->des(), "heal");

  const auto* equip = configs().GetConfigByID<Config_Player_Equip>(50000);
  ASSERT_NE(equip, nullptr);
  EXPECT_EQ(equip->resName(), "hat");
  EXPECT_EQ(equip->effect(), (std::vector<int32_t>{30000, 30001}));
  EXPECT_EQ(equip->type(), 2);
  EXPECT_EQ(equip->name(), "Hat");
  EXPECT_EQ(equip->des(), "warm");

  const auto* goods = configs().GetConfigByID<Config_Player_Goods>(10000);
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->resName(), "heart");
  EXPECT_EQ(goods->effect(), (std::vector<int32_t>{30000}));
  EXPECT_FLOAT_EQ(goods->time(), 1.5f);
  EXPECT_EQ(goods->name(), "Life");
  EXPECT_EQ(goods->des(), "lives");

  const auto* property = configs().GetConfigByID<Config_Player_Property>(10003);
  ASSERT_NE(property, nullptr);
  EXPECT_FLOAT_EQ(property->growUp(), 1.1f);
  EXPECT_EQ(property->des(), "hp");

  const auto* skill = configs().GetConfigByID<Config_Player_Skill>(20000);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->effect(), (std::vector<int32_t>{30000}));
  EXPECT_EQ(skill->cd(), (std::vector<float>{0.5f, 0.75f}));
  EXPECT_FLOAT_EQ(skill->time(), 2.0f);
  EXPECT_EQ(skill->animations(), (std::vector<std::string>{"Attack1", "Attack2"}));
  EXPECT_EQ(skill->intervalTime(), (std::vector<float>{0.4f, 0.6f}));
  EXPECT_EQ(skill->des(), "bite");

  const auto* store = configs().GetConfigByID<Config_Player_Store>(10004);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->goodsType(), 1);
  EXPECT_EQ(store->goodsId(), 50000);
  EXPECT_EQ(store->moneyType(), 1);
  EXPECT_FLOAT_EQ(store->money(), 99.5f);
  EXPECT_EQ(store->name(), "offer");
  EXPECT_EQ(store->des(), "cheap");

  const auto* task = configs().GetConfigByID<Config_Player_Task>(60000);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->taskType(), 3);
  // The expected value is 0, which a wrongly named column would give too. Such a read would log an
  // error, though, and the error count at the end of the test would catch it.
  EXPECT_EQ(task->trigger(), 0);
  EXPECT_EQ(task->done(), 10);
  EXPECT_EQ(task->reward(), (std::vector<int32_t>{10002, 0}));
  EXPECT_EQ(task->rewardType(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(task->rewardCount(), (std::vector<int32_t>{5, 100}));
  EXPECT_EQ(task->name(), "Play");
  EXPECT_EQ(task->des(), "played");

  const auto* text = configs().GetConfigByID<ConfigLanuage>(1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->CN(), "你好");
  EXPECT_EQ(text->EN(), "Hello");
  EXPECT_EQ(text->CN_Size(), 30);
  EXPECT_EQ(text->EN_Size(), 24);

  // A numeric getter that asks for an absent column reads an empty cell and logs, so a clean log
  // covers the numeric reads above.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ConfigManagerTest, ReadTableReadsTheLocalFolder) {
  sftest::TempDir dir;
  // An output stream does not create folders, so they must exist before the file is opened.
  std::filesystem::create_directories(dir / "BundleRes/Config");
  // The stream is a temporary and closes at the end of this statement, so the text is on disk
  // before ReadTable opens the file. The CRLF row ending is accepted here too.
  std::ofstream(dir / "BundleRes/Config/Config_Food.csv") << kFoodHeader << "10000,Local,0,0,x\r\n";
  // The path is given with its final slash, the same form that configPath() has by default.
  configs().SetConfigPath(dir.path().string() + "/");
  ASSERT_TRUE(configs().ReadTable<Config_Food>());
  // ReadTable registered the table under the row class, so the ordinary lookup finds the local row
  // and has no need of the bundle.
  EXPECT_EQ(configs().GetConfigByID<Config_Food>(10000)->resName(), "Local");
  EXPECT_EQ(FoodReads(), 0) << "the bundle source is not asked";

  // The folder holds no file for Config_Player, and ReadTable fails without falling back to the
  // text source.
  EXPECT_FALSE(configs().ReadTable<Config_Player>());
  EXPECT_TRUE(log.Contains(std::string(kLoadFailed) + "Config_Player"));
}

TEST(ConfigManagerPath, TheLocalFolderSitsBesideTheDataFolder) {
  sftest::TempDir dir;
  engine::Settings settings(dir / "data" / "settings.json");
  engine::Settings::SetCurrent(&settings);
  // The settings are made current before the manager is made anew, so the path comes from them
  // whether it is worked out at construction or on request.
  ConfigManager::Dispose();
  // The base is the folder of the settings file. The ".." stays in the string unresolved and leads
  // to a Config folder next to "data".
  EXPECT_EQ(ConfigManager::Instance().configPath(), (dir / "data").string() + "/../Config/");
  ConfigManager::Dispose();
  // The settings object is a local of this test; a pointer left behind would dangle once it
  // returns.
  engine::Settings::SetCurrent(nullptr);
}

}  // namespace
