// The shipped tables under assets/BundleRes/Config: every one loads cleanly through ConfigManager, and their
// rows agree with one another and with the ids and rules the game code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
#include "game/core/language_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Common;

// Ids the game code names.
constexpr int kLevel = 10000, kExp = 10001, kScore = 10002, kHp = 10003, kCdRate = 10007, kMaxHp = 10008;
// The property ids form one closed range of nine. The tests loop over it and check effects against
// both ends, so a new property must extend it.
constexpr int kFirstProperty = 10000, kLastProperty = 10008;
constexpr int kSnake = 10000;
constexpr int kLifeProp = 10000, kReviveItem = 10001, kEnergyItem = 10002, kClearProp = 10003;
// This is the id of a store row. The equipment row behind it is found through that row's goodsId.
constexpr int kGoldPackOffer = 10004;
constexpr int kOnlineMinutes = 1, kGamesPlayed = 2, kUnlockLevels = 3, kDailyLogin = 4;
// The kind decides how a reward's id is read: for goods and equipment it must be a row in their
// table, while for gold and money the tests look nothing up.
constexpr int kRewardGoods = 0, kRewardEquip = 1, kRewardGold = 2, kRewardMoney = 3;
constexpr int kSlotCount = 4;  // Weapon, Armor, Shoe, Helmet
// The food atlas and the level icon sheet are 10 x 10 cells, one per node type.
constexpr int kAtlasCells = 100;

const char* const kTableFiles[] = {
    "Config_Food.csv",          "Config_Language.csv",
    "Config_Player.csv",        "Config_Player_Component.csv",
    "Config_Player_Effect.csv", "Config_Player_Equip.csv",
    "Config_Player_Goods.csv",  "Config_Player_Property.csv",
    "Config_Player_Skill.csv",  "Config_Player_Store.csv",
    "Config_Player_Task.csv",   "config_language.csv",
    "Config_Rival.csv",
};

// A source table: under assets/, or under assets/cased/ for the names that differ only in case.
std::optional<std::string> ReadAsset(const std::string& path) {
  std::ifstream in(sftest::AssetRoot() / path, std::ios::binary);
  if (!in) in.open(sftest::AssetRoot() / "cased" / path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// Keeps empty parts, so a non-empty line always has one cell more than it has separators. An empty
// text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator))
    parts.push_back(part);
  // getline doesn't report the empty part after a final separator: "a,b," yields only a and b.
  // Adding it here makes three cells, so a row whose last cell is empty still matches the header.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// Puts the logged errors into the failure message, so a count other than zero also shows which
// cells were at fault.
std::string ErrorLines(const sftest::LogCapture& log) {
  std::string lines;
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Error) lines += line.text + "\n";
  return lines;
}

// Reads every column of a row through its getter, so a cell that does not parse is logged.
void ReadCells(const Config_Food& r) {
  (void)r.resName(), (void)r.nodeType(), (void)r.splitCount(), (void)r.des();
}
void ReadCells(const Config_Language& r) {
  (void)r.cn(), (void)r.en();
}
void ReadCells(const ConfigLanuage& r) {
  (void)r.CN(), (void)r.EN(), (void)r.CN_Size(), (void)r.EN_Size();
}
void ReadCells(const Config_Player& r) {
  (void)r.resName(), (void)r.propertyType(), (void)r.propertyDefault(), (void)r.skill(), (void)r.equip();
  (void)r.goods(), (void)r.killEffect(), (void)r.component(), (void)r.des();
}
void ReadCells(const Config_Player_Component& r) {
  (void)r.component(), (void)r.des();
}
void ReadCells(const Config_Player_Effect& r) {
  (void)r.propertyType(), (void)r.buff(), (void)r.buffType(), (void)r.des();
}
void ReadCells(const Config_Player_Equip& r) {
  (void)r.resName(), (void)r.type(), (void)r.name(), (void)r.des();
  // The gold pack is a store offer that the store files as equipment: it is never held or worn, so it
  // has no slot and no effects.
  if (r.type() >= 0) (void)r.effect();
}
void ReadCells(const Config_Player_Goods& r) {
  (void)r.resName(), (void)r.effect(), (void)r.time(), (void)r.name(), (void)r.des();
}
void ReadCells(const Config_Player_Property& r) {
  (void)r.growUp(), (void)r.des();
}
void ReadCells(const Config_Player_Skill& r) {
  (void)r.effect(), (void)r.cd(), (void)r.time(), (void)r.animations(), (void)r.intervalTime(), (void)r.des();
}
void ReadCells(const Config_Player_Store& r) {
  (void)r.goodsType(), (void)r.goodsId(), (void)r.moneyType(), (void)r.money(), (void)r.name(), (void)r.des();
}
void ReadCells(const Config_Rival& r) {
  (void)r.name(), (void)r.skin(), (void)r.head(), (void)r.reaction(), (void)r.focus(), (void)r.lapseEvery();
  (void)r.lapseLength(), (void)r.greed(), (void)r.bodyMargin(), (void)r.aggression(), (void)r.des();
}
void ReadCells(const Config_Player_Task& r) {
  (void)r.taskType(), (void)r.trigger(), (void)r.done(), (void)r.reward(), (void)r.rewardType();
  (void)r.rewardCount(), (void)r.name(), (void)r.des();
}

class ShippedTablesTest : public ::testing::Test {
 protected:
  // Each test starts from a disposed manager, so tables loaded by an earlier test can't answer for
  // the files. The text source is set after that, so the disposal can't undo it.
  void SetUp() override {
    ConfigManager::Dispose();
    ConfigManager::Instance().SetTextSource(ReadAsset);
  }
  // Keeps this fixture's text source and rows from reaching later tests in the same process. Row
  // pointers obtained in a test must not be kept past this point.
  void TearDown() override { ConfigManager::Dispose(); }

  // All rows of T in file order; an empty list (and a failure) if the table does not load.
  template <class T>
  static const std::vector<const T*>& All() {
    // Static, because a reference to it is returned. A fatal assertion can't be used in a function
    // that returns a value, so a table that fails to load is recorded as a failure and callers go
    // on with an empty list.
    static const std::vector<const T*> none;
    const auto* rows = ConfigManager::Instance().GetConfigAll<T>();
    if (!rows) {
      ADD_FAILURE() << T::kTypeName << " did not load";
      return none;
    }
    return *rows;
  }
  // The row with `id`, or nullptr, without the unknown-id message a lookup would log.
  template <class T>
  static const T* Find(int id) {
    // A plain scan in file order, so the first of two rows with the same id wins. If the table
    // itself doesn't load, All adds the failure and the result is nullptr.
    for (const T* row : All<T>())
      if (row->ID() == id) return row;
    return nullptr;
  }
  template <class T>
  static bool Has(int id) {
    return Find<T>(id) != nullptr;
  }

  template <class T>
  void ExpectLoadsAndParses() {
    // Clearing first makes the error count below belong to this table alone.
    log.Clear();
    // A failed assertion leaves only this function, so the calling test still goes on to the
    // remaining tables.
    ASSERT_TRUE(ConfigManager::Instance().ReadTableFormBundle<T>()) << T::kTypeName;
    const auto& rows = All<T>();
    EXPECT_FALSE(rows.empty()) << T::kTypeName << " has no rows";
    for (const T* row : rows)
      ReadCells(*row);
    // Counted after the cells are read, because bad cells are logged by the getters and not
    // necessarily by the load.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << T::kTypeName << ":\n" << ErrorLines(log);
  }

  // As a member it is built before SetUp and destroyed after TearDown, so it covers loading as
  // well as the test body.
  sftest::LogCapture log;
};

TEST_F(ShippedTablesTest, EveryTableLoadsAndEveryCellParses) {
  ExpectLoadsAndParses<Config_Food>();
  ExpectLoadsAndParses<Config_Language>();
  ExpectLoadsAndParses<ConfigLanuage>();
  ExpectLoadsAndParses<Config_Player>();
  ExpectLoadsAndParses<Config_Player_Component>();
  ExpectLoadsAndParses<Config_Player_Effect>();
  ExpectLoadsAndParses<Config_Player_Equip>();
  ExpectLoadsAndParses<Config_Player_Goods>();
  ExpectLoadsAndParses<Config_Player_Property>();
  ExpectLoadsAndParses<Config_Player_Skill>();
  ExpectLoadsAndParses<Config_Player_Store>();
  ExpectLoadsAndParses<Config_Player_Task>();
  ExpectLoadsAndParses<Config_Rival>();
}

// The loader ignores cells beyond the header's, so a stray comma in a text would cut it silently.
TEST_F(ShippedTablesTest, EveryRowHasExactlyTheHeadersCells) {
  for (const char* file : kTableFiles) {
    SCOPED_TRACE(file);
    std::optional<std::string> text = ReadAsset(std::string("BundleRes/Config/") + file);
    ASSERT_TRUE(text.has_value());
    // Lines are split at '\n' alone, so a '\r' would stay attached to the last cell of every line.
    EXPECT_EQ(text->find('\r'), std::string::npos) << "tables are saved with LF line ends";
    std::vector<std::string> lines = Split(*text, '\n');
    // The header is read from index 1 and rows start at index 2, so anything shorter can't hold a
    // table.
    ASSERT_GE(lines.size(), 3u);
    size_t columns = Split(lines[1], ',').size();
    for (size_t i = 2; i < lines.size(); ++i) {
      // A newline at the end of the file makes Split return an empty last part, which is not a
      // row.
      if (lines[i].empty()) continue;
      // A header of four cells needs exactly three commas in each row. The message adds 1 to the
      // index to match the line numbers of an editor.
      EXPECT_EQ(Split(lines[i], ',').size(), columns) << "line " << i + 1 << ": " << lines[i];
    }
  }
}

TEST_F(ShippedTablesTest, FoodRowKLaysNodeTypeKWithoutGaps) {
  const auto& foods = All<Config_Food>();
  ASSERT_GE(foods.size(), 20u);
  EXPECT_LE(foods.size(), size_t(kAtlasCells)) << "every node type needs its own atlas cell";
  for (size_t k = 0; k < foods.size(); ++k) {
    // Position, id and node type must agree: row 7 has to be id 10007 with node type 7. Swapping
    // two rows or leaving out one fails from that row on, so new foods belong at the end.
    EXPECT_EQ(foods[k]->ID(), 10000 + int(k)) << "row " << k << " in file order";
    EXPECT_EQ(foods[k]->nodeType(), int(k)) << "food " << foods[k]->ID();
    EXPECT_FALSE(foods[k]->resName().empty()) << "food " << foods[k]->ID();
    EXPECT_FALSE(foods[k]->des().empty()) << "food " << foods[k]->ID() << " has no name";
  }
}

TEST_F(ShippedTablesTest, TheSnakeHasEveryPropertyFiveHeartsAndItsBehaviourParts) {
  const Config_Player* snake = Find<Config_Player>(kSnake);
  ASSERT_NE(snake, nullptr);
  EXPECT_EQ(snake->resName(), "Snake");

  std::vector<int32_t> types = snake->propertyType(), defaults = snake->propertyDefault();
  ASSERT_EQ(types.size(), defaults.size());
  std::map<int, int> start;
  for (size_t i = 0; i < types.size(); ++i)
    EXPECT_TRUE(start.emplace(types[i], defaults[i]).second) << "property " << types[i] << " listed twice";
  for (int property = kFirstProperty; property <= kLastProperty; ++property) {
    EXPECT_TRUE(start.count(property)) << "the snake lacks property " << property;
    EXPECT_TRUE(Has<Config_Player_Property>(property)) << "no property row " << property;
  }
  EXPECT_EQ(start[kMaxHp], 5) << "the HUD shows a row of five hearts";
  EXPECT_EQ(start[kHp], start[kMaxHp]) << "a game starts with full hit points";
  EXPECT_GE(start[kLevel], 1) << "level 1 lets the first food type spawn";
  EXPECT_GT(start[kCdRate], 0) << "cool-downs are multiplied by it";

  // Merges keep the level and score as counters, so a level-up must not regrow them.
  for (int counter : {kLevel, kExp, kScore})
    EXPECT_EQ(Find<Config_Player_Property>(counter)->growUp(), 0.0f) << "property " << counter;
  // A level-up overwrites both; unequal growth would leave Hp above MaxHp or short of it.
  EXPECT_EQ(Find<Config_Player_Property>(kHp)->growUp(), Find<Config_Player_Property>(kMaxHp)->growUp());
  EXPECT_TRUE(std::any_of(All<Config_Player_Property>().begin(), All<Config_Player_Property>().end(),
                          [](const Config_Player_Property* p) { return p->growUp() != 0.0f; }))
      << "some property should grow with the level";

  EXPECT_GE(snake->skill().size(), 2u) << "slot 0 attacks, slot 1 evades";
  EXPECT_FALSE(snake->killEffect().empty());

  const std::set<std::string> behaviours = {"PlayerMove",    "PlayerEat",  "PlayerSnakeBody", "PlayerAttack",
                                            "PlayerEvasion", "PlayerSkin", "RivalBrain"};
  std::set<std::string> attached;
  for (int id : snake->component()) {
    const Config_Player_Component* part = Find<Config_Player_Component>(id);
    ASSERT_NE(part, nullptr) << "component " << id;
    EXPECT_TRUE(behaviours.count(part->component())) << "unknown behaviour class " << part->component();
    EXPECT_TRUE(attached.insert(part->component()).second) << part->component() << " attached twice";
  }
  for (const char* needed : {"PlayerMove", "PlayerEat", "PlayerSnakeBody", "PlayerAttack", "PlayerEvasion"})
    EXPECT_TRUE(attached.count(needed)) << "the snake lacks " << needed;
}

TEST_F(ShippedTablesTest, EveryReferencedIdExists) {
  // An empty list is a failure in itself, since the loop would otherwise pass without checking
  // anything. The checks are not fatal, so one run reports every missing id of an owner.
  auto expectEffects = [](const std::vector<int32_t>& ids, const std::string& owner) {
    EXPECT_FALSE(ids.empty()) << owner << " has no effects";
    for (int id : ids)
      EXPECT_TRUE(Has<Config_Player_Effect>(id)) << owner << " names effect " << id;
  };

  for (const Config_Player* player : All<Config_Player>()) {
    const std::string owner = "player " + std::to_string(player->ID());
    // The component, skill, equipment and goods lists may be empty here; only the kill reward must
    // name at least one effect.
    for (int id : player->component())
      EXPECT_TRUE(Has<Config_Player_Component>(id)) << owner << " names component " << id;
    for (int id : player->skill())
      EXPECT_TRUE(Has<Config_Player_Skill>(id)) << owner << " names skill " << id;
    for (int id : player->equip())
      EXPECT_TRUE(Has<Config_Player_Equip>(id)) << owner << " names equipment " << id;
    for (int id : player->goods())
      EXPECT_TRUE(Has<Config_Player_Goods>(id)) << owner << " names goods " << id;
    expectEffects(player->killEffect(), owner + " kill reward");
  }

  for (const Config_Player_Skill* skill : All<Config_Player_Skill>()) {
    const std::string owner = "skill " + std::to_string(skill->ID());
    expectEffects(skill->effect(), owner);
    // One cool-down, animation and combo window per combo step.
    std::vector<std::string> animations = skill->animations();
    // Without this, three empty lists would agree in length and a skill with no steps would pass.
    EXPECT_FALSE(animations.empty()) << owner;
    EXPECT_EQ(skill->cd().size(), animations.size()) << owner;
    EXPECT_EQ(skill->intervalTime().size(), animations.size()) << owner;
    for (const std::string& state : animations)
      EXPECT_FALSE(state.empty()) << owner << " has an unnamed animation";
  }

  for (const Config_Player_Goods* goods : All<Config_Player_Goods>())
    expectEffects(goods->effect(), "goods " + std::to_string(goods->ID()));

  for (const Config_Player_Equip* equip : All<Config_Player_Equip>()) {
    if (equip->type() < 0) continue;  // the gold pack, sold as equipment but never held
    // Together with the skip of negative types above, this limits worn equipment to slots 0 to 3.
    EXPECT_LT(equip->type(), kSlotCount) << "equipment " << equip->ID();
    expectEffects(equip->effect(), "equipment " + std::to_string(equip->ID()));
  }

  for (const Config_Player_Effect* effect : All<Config_Player_Effect>()) {
    EXPECT_GE(effect->propertyType(), kFirstProperty) << "effect " << effect->ID();
    EXPECT_LE(effect->propertyType(), kLastProperty) << "effect " << effect->ID();
    EXPECT_TRUE(effect->buffType() == 0 || effect->buffType() == 1) << "effect " << effect->ID();
  }

  for (const Config_Player_Store* offer : All<Config_Player_Store>()) {
    // goodsType selects the table that goodsId is looked up in: 0 for goods, 1 for equipment. The
    // same number can exist in both, so a wrong type may pass here while the row sells a different
    // item.
    const std::string owner = "store row " + std::to_string(offer->ID());
    if (offer->goodsType() == 0)
      EXPECT_TRUE(Has<Config_Player_Goods>(offer->goodsId())) << owner << " sells goods " << offer->goodsId();
    else if (offer->goodsType() == 1)
      EXPECT_TRUE(Has<Config_Player_Equip>(offer->goodsId()))
          << owner << " sells equipment " << offer->goodsId();
    else
      ADD_FAILURE() << owner << " has goodsType " << offer->goodsType();
    EXPECT_TRUE(offer->moneyType() == 0 || offer->moneyType() == 1) << owner;
    EXPECT_GT(offer->money(), 0.0f) << owner;
    // A price of 12.5 has the floor 12 and fails. A whole number equals its own floor exactly, so
    // comparing floats needs no tolerance.
    EXPECT_EQ(offer->money(), std::floor(offer->money())) << owner << ": prices show as whole numbers";
  }

  for (const Config_Player_Task* task : All<Config_Player_Task>()) {
    const std::string owner = "task " + std::to_string(task->ID());
    // Entry i of the three lists describes one reward. The loop runs over ids and indexes the
    // other two, so the lengths are asserted first.
    std::vector<int32_t> ids = task->reward(), kinds = task->rewardType(), counts = task->rewardCount();
    ASSERT_EQ(kinds.size(), ids.size()) << owner;
    ASSERT_EQ(counts.size(), ids.size()) << owner;
    for (size_t i = 0; i < ids.size(); ++i) {
      EXPECT_GT(counts[i], 0) << owner;
      if (kinds[i] == kRewardGoods)
        EXPECT_TRUE(Has<Config_Player_Goods>(ids[i])) << owner << " rewards goods " << ids[i];
      else if (kinds[i] == kRewardEquip)
        EXPECT_TRUE(Has<Config_Player_Equip>(ids[i])) << owner << " rewards equipment " << ids[i];
      else
        EXPECT_TRUE(kinds[i] == kRewardGold || kinds[i] == kRewardMoney)
            << owner << " reward kind " << kinds[i];
    }
    EXPECT_FALSE(task->name().empty()) << owner;
    EXPECT_FALSE(task->des().empty()) << owner;
  }
}

// A chain starts at its kind's first row with trigger 0 and runs through the next ids while the kind holds.
TEST_F(ShippedTablesTest, EachCountedTaskKindIsOneChainOfConsecutiveIds) {
  const auto& tasks = All<Config_Player_Task>();
  // Node types count from 0, so with 20 foods the last one is 19, and that is the highest level a
  // task may ask for.
  const int unlockableTypes = int(All<Config_Food>().size()) - 1;
  for (int kind : {kOnlineMinutes, kGamesPlayed, kUnlockLevels, kDailyLogin}) {
    SCOPED_TRACE("task kind " + std::to_string(kind));
    std::vector<const Config_Player_Task*> ofKind;
    for (const Config_Player_Task* task : tasks)
      if (task->taskType() == kind) ofKind.push_back(task);
    ASSERT_FALSE(ofKind.empty());
    const Config_Player_Task* first = nullptr;
    // Takes the first row with trigger 0 in file order. Any later one of the same kind is reported
    // below as the start of a second chain.
    for (const Config_Player_Task* task : ofKind)
      if (task->trigger() == 0) {
        first = task;
        break;
      }
    ASSERT_NE(first, nullptr) << "no first task (trigger 0)";

    std::vector<const Config_Player_Task*> chain = {first};
    // Follows ids upward by one until a row is missing or has another kind. From a first id of 5,
    // rows 6 and 7 of the same kind join the chain, and a row 8 of another kind ends it.
    for (const Config_Player_Task* next = Find<Config_Player_Task>(first->ID() + 1);
         next && next->taskType() == kind; next = Find<Config_Player_Task>(next->ID() + 1))
      chain.push_back(next);
    // Everything on the chain is of this kind, so a smaller chain means some task can't be
    // reached. Ids 5, 6 and 8 give a chain of two against three rows.
    EXPECT_EQ(chain.size(), ofKind.size()) << "every task of the kind lies on its chain";
    // Starts at 1 because each task is compared with the one before it. Targets must rise
    // strictly, and as the first is above 0, so are all the others.
    for (size_t i = 1; i < chain.size(); ++i) {
      EXPECT_NE(chain[i]->trigger(), 0) << "task " << chain[i]->ID() << " would start a second chain";
      EXPECT_GT(chain[i]->done(), chain[i - 1]->done()) << "task " << chain[i]->ID();
    }
    EXPECT_GT(first->done(), 0);
    // A new day restarts the login count at 1, so a login task asking for more never completes.
    if (kind == kDailyLogin) {
      // Combined with the strictly rising targets above, a target of 1 for every login task means
      // that this chain can hold only one row.
      for (const Config_Player_Task* task : chain)
        EXPECT_EQ(task->done(), 1) << "task " << task->ID();
    }
    // The saved unlock level stops at the last food type.
    if (kind == kUnlockLevels) {
      // Targets rise along the chain, so the last one is the largest and checking it covers the
      // rest.
      EXPECT_LE(chain.back()->done(), unlockableTypes);
    }
  }
  // Kind 0 is accepted here although the loop above doesn't cover it, so its tasks need not form a
  // chain.
  for (const Config_Player_Task* task : tasks)
    EXPECT_TRUE(task->taskType() >= 0 && task->taskType() <= kDailyLogin) << "task " << task->ID();
}

TEST_F(ShippedTablesTest, TheTasksPayEveryKindOfReward) {
  // The reference test accepts any valid kind in any number; this one gathers the kinds in use and
  // requires all four to occur at least once.
  std::set<int> kinds;
  for (const Config_Player_Task* task : All<Config_Player_Task>())
    for (int kind : task->rewardType())
      kinds.insert(kind);
  for (int kind : {kRewardGoods, kRewardEquip, kRewardGold, kRewardMoney})
    EXPECT_TRUE(kinds.count(kind)) << "no task pays reward kind " << kind;
}

TEST_F(ShippedTablesTest, TheStoreSellsTheNamedGoodsTheGoldPackAndEverySlot) {
  // Quick buy looks up the store row whose id is the missing goods' id.
  for (int goods : {kLifeProp, kReviveItem, kEnergyItem, kClearProp}) {
    // The row id and its goodsId must both equal the goods id. A row that sells the right item
    // under another id would not be found by quick buy.
    const Config_Player_Store* offer = Find<Config_Player_Store>(goods);
    ASSERT_NE(offer, nullptr) << "no store row " << goods;
    EXPECT_EQ(offer->goodsType(), 0) << "store row " << goods;
    EXPECT_EQ(offer->goodsId(), goods) << "store row " << goods;
  }
  // The store turns row 10004 into 100 gold per unit when it is filed as equipment paid in money.
  const Config_Player_Store* pack = Find<Config_Player_Store>(kGoldPackOffer);
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->goodsType(), 1);
  EXPECT_EQ(pack->moneyType(), 1);
  // The pack is reached in two steps, from the store row to its goodsId and from there to the
  // equipment row, whose sprite name identifies it.
  const Config_Player_Equip* packItem = Find<Config_Player_Equip>(pack->goodsId());
  ASSERT_NE(packItem, nullptr);
  EXPECT_EQ(packItem->resName(), "gold_pack");

  // Collects the slot of each equipment offer. The gold pack is left out by its store id, because
  // its equipment row fits no slot and would fail the check for a type of at least 0. Offers whose
  // equipment row is missing are passed over here; the reference test reports them.
  std::set<int> slotsOnSale;
  for (const Config_Player_Store* offer : All<Config_Player_Store>())
    if (offer->goodsType() == 1 && offer->ID() != kGoldPackOffer)
      if (const Config_Player_Equip* equip = Find<Config_Player_Equip>(offer->goodsId())) {
        EXPECT_GE(equip->type(), 0) << "store row " << offer->ID() << " sells an item that can't be worn";
        slotsOnSale.insert(equip->type());
      }
  for (int slot = 0; slot < kSlotCount; ++slot)
    EXPECT_TRUE(slotsOnSale.count(slot)) << "nothing for slot " << slot << " is on sale";
}

// A versus game brings up to eight rivals, each its own player row (a snake with a brain) and rival row (a
// name the language table holds, colours, a temper in range).
TEST_F(ShippedTablesTest, EveryRivalIsASnakeWithABrainANameColoursAndATemper) {
  constexpr int kMaxRivals = 8;
  const auto& rivals = All<Config_Rival>();
  ASSERT_GE(rivals.size(), size_t(kMaxRivals));
  std::set<std::string> names;
  for (const Config_Rival* rival : rivals) {
    SCOPED_TRACE("rival " + std::to_string(rival->ID()));
    const Config_Player* player = Find<Config_Player>(rival->ID());
    ASSERT_NE(player, nullptr) << "no player row";
    EXPECT_EQ(player->resName(), "Snake");
    bool brain = false;
    for (int id : player->component())
      if (const Config_Player_Component* part = Find<Config_Player_Component>(id))
        brain = brain || part->component() == "RivalBrain";
    EXPECT_TRUE(brain);
    const ConfigLanuage* name = Find<ConfigLanuage>(rival->name());
    ASSERT_NE(name, nullptr) << "no name text " << rival->name();
    EXPECT_FALSE(name->CN().empty());
    EXPECT_FALSE(name->EN().empty());
    EXPECT_TRUE(names.insert(name->CN()).second) << "two rivals named " << name->CN();
    for (const std::vector<float>& colour : {rival->skin(), rival->head()}) {
      ASSERT_EQ(colour.size(), 3u);
      for (float c : colour)
        EXPECT_TRUE(c >= 0 && c <= 1) << c;
    }
    EXPECT_GT(rival->reaction(), 0);
    EXPECT_GT(rival->lapseEvery(), 0);
    EXPECT_GT(rival->lapseLength(), 0);
    for (float share : {rival->greed(), rival->aggression()})
      EXPECT_TRUE(share >= 0 && share <= 1) << share;
    EXPECT_GE(rival->bodyMargin(), 0);
  }
  // The own snake is no rival: its player row has no brain.
  for (int id : Find<Config_Player>(kSnake)->component())
    EXPECT_NE(Find<Config_Player_Component>(id)->component(), "RivalBrain");
}

TEST_F(ShippedTablesTest, TheLifePropHeals) {
  const Config_Player_Goods* life = Find<Config_Player_Goods>(kLifeProp);
  ASSERT_NE(life, nullptr);
  // One effect is enough, but it must both target hit points and have a positive buff. A healing
  // prop may carry other effects as well.
  bool heals = false;
  for (int id : life->effect())
    if (const Config_Player_Effect* effect = Find<Config_Player_Effect>(id))
      heals = heals || (effect->propertyType() == kHp && effect->buff() > 0);
  EXPECT_TRUE(heals);
}

TEST_F(ShippedTablesTest, EveryIconIsASpriteOfTheUiKit) {
  // The sprite name is a file name without its extension, so "gold_pack" needs gold_pack.svg in
  // UI-src. The gold pack is checked along with the other equipment, since the store still shows
  // its icon.
  auto expectSprite = [](const std::string& name, const std::string& owner) {
    EXPECT_TRUE(std::filesystem::exists(sftest::AssetRoot() / "UI-src" / (name + ".svg")))
        << owner << " shows \"" << name << "\", which the UI kit lacks";
  };
  for (const Config_Player_Goods* goods : All<Config_Player_Goods>())
    expectSprite(goods->resName(), "goods " + std::to_string(goods->ID()));
  for (const Config_Player_Equip* equip : All<Config_Player_Equip>())
    expectSprite(equip->resName(), "equipment " + std::to_string(equip->ID()));
}

// Config_Language is kept beside the language manager's table; both hold the same texts.
TEST_F(ShippedTablesTest, TheTwoLanguageTablesHoldTheSameTexts) {
  const auto& texts = All<ConfigLanuage>();
  const auto& plain = All<Config_Language>();
  // Rows are paired by position, so equal sizes must hold before plain[i] is read. The same texts
  // in a different order fail on the id.
  ASSERT_EQ(texts.size(), plain.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("text " + std::to_string(texts[i]->ID()));
    EXPECT_EQ(plain[i]->ID(), texts[i]->ID());
    EXPECT_EQ(plain[i]->cn(), texts[i]->CN());
    EXPECT_EQ(plain[i]->en(), texts[i]->EN());
    EXPECT_FALSE(texts[i]->CN().empty());
    EXPECT_FALSE(texts[i]->EN().empty());
    // Only the language manager's table has size columns, so these are checked for their range and
    // not against the other table.
    EXPECT_GT(texts[i]->CN_Size(), 0);
    EXPECT_GT(texts[i]->EN_Size(), 0);
  }
}

// English beside Chinese: every text of the tables that the pages and tips show has its English row, one
// English text per Chinese one, and no English text still holds Chinese.
TEST_F(ShippedTablesTest, EveryTextTheTablesShowHasItsEnglishRow) {
  std::map<std::string, std::string> english;
  for (const ConfigLanuage* row : All<ConfigLanuage>()) {
    SCOPED_TRACE("text " + std::to_string(row->ID()));
    EXPECT_FALSE(HasChinese(row->EN())) << row->EN();
    auto [at, fresh] = english.emplace(row->CN(), row->EN());
    EXPECT_TRUE(fresh || at->second == row->EN())
        << row->CN() << " is both " << at->second << " and " << row->EN();
  }
  auto expectEnglish = [&](const std::string& text, const std::string& where) {
    if (!HasChinese(text)) return;
    EXPECT_TRUE(english.count(text)) << where << ": " << text;
  };
  for (const Config_Player_Goods* goods : All<Config_Player_Goods>()) {
    expectEnglish(goods->name(), "goods " + std::to_string(goods->ID()));
    expectEnglish(goods->des(), "goods " + std::to_string(goods->ID()));
  }
  for (const Config_Player_Equip* equip : All<Config_Player_Equip>()) {
    expectEnglish(equip->name(), "equipment " + std::to_string(equip->ID()));
    expectEnglish(equip->des(), "equipment " + std::to_string(equip->ID()));
    // The bag names what a piece adds by its effects' texts.
    for (int32_t effect : equip->effect())
      if (const Config_Player_Effect* e = Find<Config_Player_Effect>(effect))
        expectEnglish(e->des(),
                      "effect " + std::to_string(effect) + " of equipment " + std::to_string(equip->ID()));
  }
  for (const Config_Player_Task* task : All<Config_Player_Task>()) {
    expectEnglish(task->name(), "task " + std::to_string(task->ID()));
    expectEnglish(task->des(), "task " + std::to_string(task->ID()));
  }
  for (const Config_Food* food : All<Config_Food>())
    expectEnglish(std::string(food->GetConfigValue("des")), "food " + std::to_string(food->ID()));
}

}  // namespace
