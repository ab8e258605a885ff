// A versus game as the program runs it, from the built bundles: the rules between snakes, each set up by
// hand on open ground with the rivals' brains switched off (head to body, the bite and its cool-down, the
// dash, armour, a death and what falls from it), and the safety of the places rivals spawn at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "app/program_setup.h"
#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/content/app_config.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/data/user_data.h"
#include "game/flow/game_paly.h"
#include "game/player/game_manager.h"
#include "game/player/player_attack.h"
#include "game/player/player_evasion.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/versus_board.h"
#include "game/ui/ui_page.h"
#include "game/world/custom_terrain.h"
#include "game/world/food_manager.h"
#include "game/world/instance_render.h"
#include "game/world/main_view.h"
#include "game/world/mount_food.h"
#include "game/world/player_eat.h"
#include "game/world/player_move.h"
#include "game/world/player_snake_body.h"
#include "game/world/rival_brain.h"
#include "game/world/rival_snake.h"
#include "game/world/snake_body_node.h"
#include "game/world/versus_match.h"
#include "tests/support/composed_program.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Vector3;

constexpr float kHeadAboveGround = 0.175f;
constexpr float kStep = 1.0f / 30;

class VersusTest : public ::testing::Test {
 protected:
  VersusTest() {
    const char* contentDir = std::getenv(Common::AppConfig::kContentDirVariable);
    if (!contentDir || !*contentDir)
      Common::AppConfig::SetContentRoot((sftest::BuildRoot() / "app").string());
    GameManager::SetStartMode(GameMode::Versus);
  }
  ~VersusTest() override {
    GameManager::SetStartMode(GameMode::Solo);
    EndProgram();
    Common::AppConfig::SetContentRoot("");
  }
  void EndProgram() {
    render.reset();
    app.reset();
    Common::ConfigManager::Dispose();
    Common::LanguageManager::Dispose();
    engine::AudioDevice::Close();
  }

  // The play scene in versus, its rivals on the island. With `still` the rivals' brains are off and they
  // stand where they are put; the own snake waits there for its first steer.
  // The settings the program starts on: a player who has seen the controls page (it would hold the clock
  // at a first game), and the saved document when the test gives one.
  void WriteSettings(const std::string& savedDocument = {}) {
    nlohmann::json values = {{UIControls::kShownKey, 1}};
    if (!savedDocument.empty()) values["UserData"] = savedDocument;
    sftest::WriteWholeFile(dataDir / "settings.json",
                           nlohmann::json{{"values", values}, {"version", 1}}.dump());
  }

  // `rivals` sets the play scene's rival count; by default it keeps the scene's own.
  void StartGame(bool still, std::optional<int> rivals = {}) {
    if (!std::filesystem::exists(dataDir / "settings.json")) WriteSettings();
    // The program, on whatever saved data the test has put in its folder.
    app = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = kStep,
                                                           .dataDir = dataDir.path(),
                                                           .contentDir = sftest::BuildRoot() / "app",
                                                           .seed = 7});
    render = app::SetUpProgram(*app, {.noGpu = true, .width = 540, .height = 960});
    ASSERT_TRUE(app->scenes().LoadSceneNow("GamePlay"));
    if (rivals) app->scenes().active().FindObjectOfType<GamePaly>()->rivalCount = *rivals;
    app->RunFrames(3);
    match = VersusMatch::Instance();
    ASSERT_NE(match, nullptr);
    own = OwnSnake();
    ASSERT_NE(own, nullptr);
    if (!rivals) {
      ASSERT_EQ(match->Rivals().size(), 4u) << "the default is four rivals";
    }
    if (!still) return;
    // The rivals have set off already; they stop where they are.
    for (RivalSnake* rival : match->Rivals()) {
      rival->sceneObject->GetComponent<RivalBrain>()->SetEnabled(false);
      rival->sceneObject->GetComponent<PlayerMove>()->speed = 0;
    }
    ASSERT_TRUE(own->sceneObject->GetComponent<PlayerMove>()->waitingForSteering());
  }

  static PlayerSnake* OwnSnake() { return sftest::OwnSnake(); }
  std::vector<PlayerSnake*> Snakes() const {
    std::vector<PlayerSnake*> all{own};
    for (RivalSnake* rival : match->Rivals())
      all.push_back(rival);
    return all;
  }
  RivalSnake* Rival(size_t i) const { return match->Rivals().at(i); }

  CustomTerrain* Terrain() const { return app->scenes().active().FindObjectOfType<CustomTerrain>(); }
  Vector3 Ground(float x, float z) const {
    CustomTerrain* t = Terrain();
    return {x, t->SampleHeight({x, 0, z}) + t->transform()->position().y + kHeadAboveGround, z};
  }

  // Puts the head down at (x, z) facing `yaw` degrees (0: +z), its body of `types` laid out straight
  // behind it, one trail step apart.
  void Place(PlayerSnake& snake, float x, float z, float yaw, const std::vector<int>& types = {}) {
    Vector3 at = Ground(x, z);
    engine::Transform& head = snake.sceneObject->transform();
    head.SetPositionAndRotation(at, engine::Quaternion::Euler(0, yaw, 0));
    std::vector<SnakeNodeData> chain;
    auto node = [](int type) {
      SnakeNodeData n;
      n.nodeType = type;
      return n;
    };
    chain.push_back(node(-1));
    for (int type : types)
      chain.push_back(node(type));
    chain.push_back(node(-2));
    chain.push_back(node(-3));
    Vector3 back = -head.forward() * snake.nodeStepLength;
    for (size_t i = 0; i < chain.size(); ++i)
      chain[i].position = at + back * float(i);
    snake.bodyNodeData = chain;
  }
  // Moves every other snake far apart, out of the way of the one set up.
  void ClearTheGround() {
    float x = -9;
    for (PlayerSnake* snake : Snakes()) {
      Place(*snake, x, -9.5f, 0);
      x += 1.2f;
    }
    app->RunFrames(2);
  }

  static float Hp(const Player& p) { return p.GetPropertyValue(PropertyType::Hp); }
  void Run(float seconds) { app->RunFrames(int(std::ceil(seconds / kStep))); }

  sftest::LogCapture log;
  sftest::TempDir dataDir;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::RenderSystem> render;
  VersusMatch* match = nullptr;
  PlayerSnake* own = nullptr;
};

// Every rule of a contact between two snakes, each from the same start: the own snake and one rival on
// open ground, everybody else far away.
TEST_F(VersusTest, TheContactRulesBetweenSnakes) {
  StartGame(true);
  RivalSnake* rival = Rival(0);
  struct Case {
    const char* name;
    // Sets the two up and acts; returns after the contact.
    std::function<void()> act;
    float ownHp, rivalHp;  // what is left of 5
    bool ownHurtByRival, rivalHurtByOwn;
  };
  auto* bite = own->sceneObject->GetComponent<PlayerAttack>();
  auto* rivalBite = rival->sceneObject->GetComponent<PlayerAttack>();
  auto* rivalDodge = rival->sceneObject->GetComponent<PlayerEvasion>();
  ASSERT_TRUE(bite && rivalBite && rivalDodge);
  const std::vector<Case> cases = {
      {"the head on another snake's body hurts as the own body does, once a second",
       [&] {
         Place(*rival, 1, 2, 90, {0, 1, 2, 3, 0, 1});  // a body lying along -x from (1, 2)
         Place(*own, 0.6f, 1.4f, 0);
         app->RunFrames(2);
         own->sceneObject->transform().SetPosition(Ground(0.6f, 2));  // onto the body
         Run(0.2f);
         own->sceneObject->transform().SetPosition(Ground(0.6f, 1.4f));  // off and back within the second
         Run(0.2f);
         own->sceneObject->transform().SetPosition(Ground(0.6f, 2));
         Run(0.2f);
       },
       4, 5, true, false},
      {"the bite takes the skill's damage off a body in reach",
       [&] {
         Place(*rival, 1, 2, 90, {0, 1, 2, 3, 0, 1});
         Place(*own, 0.4f, 1.3f, 0);  // 0.7 short of the body, facing it
         app->RunFrames(2);
         bite->Fire();
         Run(0.5f);
       },
       5, 3, false, true},
      {"a bite fired while the skill cools down lands on nobody",
       [&] {
         Place(*rival, 1, 2, 90, {0, 1, 2, 3, 0, 1});
         Place(*own, 0.4f, 1.3f, 0);
         app->RunFrames(2);
         bite->Fire();
         Run(0.4f);  // the first lands; the cool-down is 0.5 s
         bite->Fire();
         Run(0.4f);
       },
       5, 3, false, true},
      {"a rival's dash gets it out of the bite",
       [&] {
         Place(*rival, 1, 2, 90, {0, 1, 2, 3, 0, 1});
         Place(*own, 0.4f, 1.3f, 0);
         app->RunFrames(2);
         rivalDodge->Fire();
         bite->Fire();
         Run(0.3f);
       },
       5, 5, false, false},
      {"a rival's bite on the own snake's head",
       [&] {
         Place(*own, 1, 2, 90, {0, 1, 2});
         Place(*rival, 1, 1.3f, 0);  // 0.7 short of the own head, facing it
         app->RunFrames(2);
         rivalBite->Fire();
         Run(0.5f);
       },
       3, 5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTheGround();
    for (PlayerSnake* snake : {own, static_cast<PlayerSnake*>(rival)}) {
      snake->AddPropertyValue(PropertyType::Hp, 5);
      snake->NoteHurt(Player::HurtKind::None, 0);
      snake->dodgeUntil = -1;
    }
    Run(1.1f);  // every guard and cool-down of the last case has passed
    ASSERT_EQ(Hp(*own), 5);
    ASSERT_EQ(Hp(*rival), 5);
    c.act();
    EXPECT_EQ(Hp(*own), c.ownHp);
    EXPECT_EQ(Hp(*rival), c.rivalHp);
    EXPECT_EQ(own->lastHurtBy == rival->uID, c.ownHurtByRival);
    EXPECT_EQ(rival->lastHurtBy == own->uID, c.rivalHurtByOwn);
  }
}

// Out of the player's view a body is not drawn, yet it is there: a rival running into another's body far
// off screen is hurt as anywhere else.
TEST_F(VersusTest, ABodyOutOfViewStillHurtsAHeadThatRunsIntoIt) {
  StartGame(true);
  ClearTheGround();
  RivalSnake* lying = Rival(0);
  RivalSnake* runner = Rival(1);
  Place(*own, -9, -9.5f, 0);  // the camera follows the own head to a corner
  Place(*lying, 1, 2, 90, {0, 1, 2, 3, 0, 1});
  Place(*runner, 0.6f, 1.4f, 0);
  app->RunFrames(2);
  auto* body = lying->sceneObject->GetComponent<PlayerSnakeBody>();
  ASSERT_NE(body, nullptr);
  for (const auto& node : body->bodyNodes)
    ASSERT_FALSE(node->drawn()) << "far out of view";
  runner->AddPropertyValue(PropertyType::Hp, 5 - Hp(*runner));
  runner->NoteHurt(Player::HurtKind::None, 0);
  runner->sceneObject->transform().SetPosition(Ground(0.6f, 2));  // onto the body
  Run(0.2f);
  EXPECT_EQ(Hp(*runner), 4);
  EXPECT_EQ(runner->lastHurtBy, lying->uID);
}

// A rival bitten to death: its food nodes fall where they lay as food of their types, the biter gains the
// kill and its score and the victim's kill effects, the rival leaves the island and another of its row comes
// back a moment later, out of sight and away from the own head.
TEST_F(VersusTest, ARivalBittenToDeathFallsAsFoodAndComesBackElsewhere) {
  StartGame(true);
  ClearTheGround();
  RivalSnake* rival = Rival(0);
  const int row = rival->config->ID();
  const uint32_t victimId = rival->uID;
  const std::vector<int> body = {0, 1, 2, 0, 1};
  Place(*rival, 1, 2, 90, body);
  Place(*own, 0.4f, 1.18f, 0);  // in the bite's reach, short of eating what falls
  app->RunFrames(2);
  rival->AddPropertyValue(PropertyType::Hp, 1 - Hp(*rival));
  FoodManager* field = FoodManager::Instance();
  const int looseBefore = field->looseFoodCount();
  const float scoreBefore = own->GetPropertyValue(PropertyType::Score);
  const float expBefore = own->GetPropertyValue(PropertyType::Exp);
  std::vector<Vector3> where;
  for (size_t i = 1; i <= body.size(); ++i)
    where.push_back(rival->bodyNodeData[i].position);

  Run(1);  // the bite is ready once the game clock has passed its first cool-down
  own->sceneObject->GetComponent<PlayerAttack>()->Fire();
  Run(0.3f);

  EXPECT_TRUE(PlayerManager::Ins().playerDic.find(victimId) == PlayerManager::Ins().playerDic.end());
  EXPECT_EQ(own->kills, 1);
  EXPECT_EQ(match->kills(), 1);
  EXPECT_EQ(match->rivalDeaths(), 1);
  EXPECT_EQ(own->GetPropertyValue(PropertyType::Score), scoreBefore + VersusMatch::kKillScore);
  EXPECT_GT(own->GetPropertyValue(PropertyType::Exp), expBefore) << "the victim's kill effects";
  ASSERT_EQ(field->looseFoodCount(), looseBefore + int(body.size()));
  // Each node lies as an item of its type, where the node was.
  std::vector<MountFood*> items = app->scenes().active().FindObjectsOfType<MountFood>();
  for (size_t i = 0; i < body.size(); ++i) {
    SCOPED_TRACE("node " + std::to_string(i + 1));
    bool found = false;
    for (MountFood* item : items) {
      Vector3 p = item->transform()->position();
      found = found || (item->gameObject()->activeSelf() && item->nodeType == body[i] &&
                        std::hypot(p.x - where[i].x, p.z - where[i].z) < 1e-3f);
    }
    EXPECT_TRUE(found);
  }

  // Back after the respawn delay: the same row, a new snake.
  Run(match->respawnDelay + 0.5f);
  RivalSnake* back = nullptr;
  for (RivalSnake* r : match->Rivals())
    if (r->config->ID() == row) back = r;
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back->uID, victimId);
  Vector3 at = back->HeadPosition(), head = own->HeadPosition();
  EXPECT_GE(std::hypot(at.x - head.x, at.z - head.z), 2 * match->clearTime) << "a few seconds' travel away";
  EXPECT_FALSE(field->IsCameraRange(at)) << "out of the player's view";
}

// The own snake at its last hit point runs into a rival's body: the rival gains the kill, and the own
// snake's food nodes fall to the floor while its head and tail wait for the game-over page.
TEST_F(VersusTest, RunningIntoARivalsBodyKillsAndTheRivalIsCredited) {
  StartGame(true);
  ClearTheGround();
  RivalSnake* rival = Rival(1);
  Place(*rival, 1, 2, 90, {0, 1, 2, 3, 0, 1});
  Place(*own, 0.6f, 1.4f, 0, {3, 2});
  app->RunFrames(2);
  own->AddPropertyValue(PropertyType::Hp, 1 - Hp(*own));
  const float rivalScore = rival->GetPropertyValue(PropertyType::Score);
  own->sceneObject->transform().SetPosition(Ground(0.6f, 2));
  Run(0.3f);
  EXPECT_TRUE(own->isPlayerDie);
  EXPECT_EQ(rival->kills, 1);
  EXPECT_EQ(rival->GetPropertyValue(PropertyType::Score), rivalScore + VersusMatch::kKillScore);
  EXPECT_EQ(match->kills(), 0);
  for (const SnakeNodeData& node : own->bodyNodeData)
    EXPECT_LT(node.nodeType, 0) << "the food nodes are on the floor";
}

// The game-over page of a versus game shows the best rank reached and the kills, and pays for them on top
// of the solo reward: 20 gold a kill and 10 for every snake the best rank stood above; home pays it.
TEST_F(VersusTest, TheGameOverPageShowsTheBestRankAndTheKillsAndPaysForThem) {
  StartGame(true);
  ClearTheGround();
  own->AddPropertyValue(PropertyType::Score, 7);  // ahead of every rival: first of five
  app->RunFrames(2);
  ASSERT_EQ(match->bestRank(), 1);
  own->kills = 2;
  RivalSnake* rival = Rival(1);
  Place(*rival, 1, 2, 90, {0, 1, 2, 3, 0, 1});
  Place(*own, 0.6f, 1.4f, 0);
  app->RunFrames(2);
  own->AddPropertyValue(PropertyType::Hp, 1 - Hp(*own));
  own->sceneObject->transform().SetPosition(Ground(0.6f, 2));  // into the rival's body
  Run(0.3f);
  ASSERT_TRUE(own->isPlayerDie);
  Run(UIOver::kPanelDelay + 0.2f);  // the panel shows after its wait
  UIOver* over = Common::UIPage::Instance()->getView<UIOver>(false);
  ASSERT_NE(over, nullptr);
  ASSERT_NE(over->rankText, nullptr);
  ASSERT_NE(over->killText, nullptr);
  EXPECT_TRUE(over->rankText->gameObject()->activeInHierarchy());
  EXPECT_EQ(over->rankText->text(), Common::TrFormat("排名 <size=60>{0}</size>", {"1"}));
  EXPECT_EQ(over->killText->text(), Common::TrFormat("击杀 <size=60>{0}</size>", {"2"}));
  const float level = own->GetPropertyValue(PropertyType::Level),
              score = own->GetPropertyValue(PropertyType::Score);
  const float solo = level * 10 + score * 5;
  EXPECT_EQ(over->money, solo + 2 * versus::kKillGold + 4 * versus::kRankGold);
  const uint64_t goldBefore = UserData::Instance().GetGold();
  over->OnClickHomeBtn();
  EXPECT_EQ(UserData::Instance().GetGold(), goldBefore + uint64_t(over->money));
}

// Where rivals come onto the island: never on screen, never within a few seconds' travel of the own head,
// never on another snake's body or head, never in the sea.
TEST_F(VersusTest, SpawnPointsAreOutOfSightFarFromTheHeadAndClearOfEveryBody) {
  StartGame(false);
  app->RunFrames(60);  // the snakes have spread a little
  FoodManager* field = FoodManager::Instance();
  CustomTerrain* terrain = Terrain();
  float waterY = field->water ? field->water->transform().position().y : -1e9f;
  float speed = own->sceneObject->GetComponent<PlayerMove>()->speed;
  int found = 0;
  for (int i = 0; i < 40; ++i) {
    Vector3 p;
    if (!match->FindSpawnPoint(p)) continue;
    ++found;
    SCOPED_TRACE("spawn point " + std::to_string(i));
    Vector3 head = own->HeadPosition();
    EXPECT_GE(std::hypot(p.x - head.x, p.z - head.z), speed * match->clearTime);
    EXPECT_FALSE(field->IsCameraRange(p));
    EXPECT_GT(terrain->SampleHeight(p) + terrain->transform()->position().y, waterY);
    for (PlayerSnake* snake : Snakes())
      for (const SnakeNodeData& node : snake->bodyNodeData)
        EXPECT_GE(std::hypot(p.x - node.position.x, p.z - node.position.z), match->bodyClearance);
  }
  EXPECT_GE(found, 30) << "the island has room for rivals";
}

// The bag's best weapon and armour count in a fight, as their table says: a sword of +2 attack and a
// breastplate of +1 armour.
TEST_F(VersusTest, TheBestWeaponAndArmourOfTheBagCountInAFight) {
  const std::string saved =
      R"({"dataBase":{"nickname":"Snake","avatarUrl":"","unlockLevel":1,"gold":10,"money":10},)"
      R"("dataSetting":{"OperaValue":50,"SoundValue":50},)"
      R"("dataGoods":{"10002":{"goodsID":10002,"goodsCount":5}},)"
      R"("dataEquips":{"10000":{"equipId":10000,"equipCount":1},"10001":{"equipId":10001,"equipCount":1},)"
      R"("10002":{"equipId":10002,"equipCount":1}},"dataTasks":{}})";
  WriteSettings(saved);
  StartGame(true);
  ClearTheGround();
  ASSERT_EQ(own->GetPropertyValue(PropertyType::Armor), 1) << "the breastplate is worn";
  ASSERT_EQ(own->GetPropertyValue(PropertyType::Hurt), 3) << "the better sword is worn";
  RivalSnake* rival = Rival(0);
  Run(1);
  // The rival bites the own head: 2 less 1 armour.
  Place(*own, 1, 2, 90, {0, 1, 2});
  Place(*rival, 1, 1.3f, 0);
  app->RunFrames(2);
  rival->sceneObject->GetComponent<PlayerAttack>()->Fire();
  Run(0.5f);
  EXPECT_EQ(Hp(*own), 4);
  // The own snake bites the rival: 3 and the skill's doubling of the base 1.
  ClearTheGround();
  Run(1.1f);
  Place(*rival, 1, 2, 90, {0, 1, 2, 3, 0, 1});
  Place(*own, 0.4f, 1.3f, 0);
  app->RunFrames(2);
  own->sceneObject->GetComponent<PlayerAttack>()->Fire();
  Run(0.5f);
  EXPECT_EQ(Hp(*rival), 1);
}

// The rival count is a setting of the play scene, 1 ... 8: more is eight, fewer is one.
TEST_F(VersusTest, TheRivalCountIsKeptBetweenOneAndEight) {
  const struct {
    int asked;
    size_t rivals;
  } cases[] = {{12, 8}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    StartGame(false, c.asked);
    EXPECT_EQ(match->Rivals().size(), c.rivals);
    EXPECT_EQ(match->snakeCount(), int(c.rivals) + 1);
    EndProgram();
  }
}

// The HUD's standings with eight rivals: the five highest scores in order, each rival's name in its own
// colour, and the own line below them with its rank while it stands lower; first, it leads the list and is
// the only line marked. The kill counter follows the own snake's kills.
TEST_F(VersusTest, TheBoardShowsTheFiveBestAndTheOwnLineBelowThemWhileItStandsLower) {
  StartGame(true, 8);
  std::vector<VersusBoard*> boards = app->scenes().active().FindObjectsOfType<VersusBoard>();
  ASSERT_EQ(boards.size(), 1u);
  VersusBoard& board = *boards[0];
  ASSERT_EQ(board.rows.size(), size_t(VersusBoard::kShownRows + 1));
  std::vector<RivalSnake*> rivals = match->Rivals();
  ASSERT_EQ(rivals.size(), 8u);
  for (size_t i = 0; i < rivals.size(); ++i)  // the rival made last scores most
    rivals[i]->AddPropertyValue(PropertyType::Score, float(10 + i));
  own->AddPropertyValue(PropertyType::Score, 3);
  app->RunFrames(1);

  auto shown = [](const VersusBoard::Row& row) { return row.root && row.root->activeInHierarchy(); };
  auto marked = [](const VersusBoard::Row& row) { return row.mark && row.mark->activeInHierarchy(); };
  for (int k = 0; k < VersusBoard::kShownRows; ++k) {
    SCOPED_TRACE("row " + std::to_string(k));
    const VersusBoard::Row& row = board.rows[size_t(k)];
    const RivalSnake& rival = *rivals[rivals.size() - 1 - size_t(k)];
    ASSERT_TRUE(shown(row));
    EXPECT_EQ(row.no->text(), std::to_string(k + 1));
    EXPECT_NE(row.name->text().find(">" + rival.displayName + "<"), std::string::npos) << row.name->text();
    EXPECT_EQ(row.name->text().rfind("<color=#", 0), 0u) << "in the rival's colour: " << row.name->text();
    EXPECT_EQ(row.score->text(), std::to_string(17 - k));
    EXPECT_FALSE(marked(row));
  }
  const VersusBoard::Row& ownLine = board.rows.back();
  ASSERT_TRUE(shown(ownLine));
  EXPECT_EQ(ownLine.no->text(), "9");
  EXPECT_EQ(ownLine.name->text(), Common::Tr("你"));
  EXPECT_EQ(ownLine.score->text(), "3");
  EXPECT_TRUE(marked(ownLine));
  EXPECT_EQ(board.killText->text(), Common::TrFormat("击杀 {0}", {"0"}));

  own->AddPropertyValue(PropertyType::Score, 100);
  own->kills = 2;
  app->RunFrames(1);
  EXPECT_EQ(board.rows[0].no->text(), "1");
  EXPECT_EQ(board.rows[0].name->text(), Common::Tr("你"));
  EXPECT_TRUE(marked(board.rows[0]));
  EXPECT_FALSE(shown(ownLine)) << "the own line is among the five";
  for (int k = 1; k < VersusBoard::kShownRows; ++k)
    EXPECT_FALSE(marked(board.rows[size_t(k)]));
  EXPECT_EQ(board.killText->text(), Common::TrFormat("击杀 {0}", {"2"}));
  EXPECT_EQ(match->bestRank(), 1);
}

// While the own snake waits for its first steer, the ready cue over its head stands clear of the standings
// and the kill counter along the left side.
TEST_F(VersusTest, TheReadyCueStandsClearOfTheStandings) {
  StartGame(true);
  std::vector<VersusBoard*> boards = app->scenes().active().FindObjectsOfType<VersusBoard>();
  ASSERT_EQ(boards.size(), 1u);
  engine::Transform* hud = boards[0]->transform()->parent();
  ASSERT_NE(hud, nullptr);
  engine::Transform* cue = hud->Find("Ready");
  ASSERT_NE(cue, nullptr);
  app->RunFrames(1);
  ASSERT_TRUE(cue->gameObject()->activeInHierarchy());
  engine::UISystem::Ins().Layout();
  auto pixels = [](engine::GameObject* o) { return o->GetComponent<engine::RectTransform>()->pixelRect(); };
  const engine::Rect ready = pixels(cue->gameObject());
  for (engine::GameObject* part : {boards[0]->panel.get(), boards[0]->killPill.get()}) {
    ASSERT_NE(part, nullptr);
    EXPECT_GT(ready.xMin(), pixels(part).xMax()) << part->name();
  }
}

// Playing again (the game-over page's button) starts a new match: only its own rivals are on the island
// and in the standings, none of the last game's.
TEST_F(VersusTest, AGamePlayedAgainHasOnlyItsOwnRivals) {
  StartGame(false);
  Run(2);
  std::vector<uint32_t> before;
  for (RivalSnake* rival : match->Rivals())
    before.push_back(rival->uID);
  ASSERT_TRUE(GameManager::Ins().GamePlay());
  app->RunFrames(3);
  match = VersusMatch::Instance();
  ASSERT_NE(match, nullptr);
  std::vector<RivalSnake*> rivals = match->Rivals();
  EXPECT_EQ(rivals.size(), 4u);
  for (RivalSnake* rival : rivals) {
    EXPECT_EQ(std::find(before.begin(), before.end(), rival->uID), before.end()) << rival->displayName;
    EXPECT_TRUE(rival->sceneObject) << rival->displayName;
  }
  EXPECT_EQ(match->Ranking().size(), 5u);
  EXPECT_EQ(match->ownRank(), 5) << "everybody at 0, the own snake behind them";
}

// Rivals add no draw call of their own heads: every part of every rival's head in view is one instance of
// one draw (skins in each rival's colour); a head that flashes from a hurt draws alone while it does.
TEST_F(VersusTest, EveryRivalHeadInViewIsAnInstanceOfOneDrawPerPart) {
  StartGame(true);
  ClearTheGround();
  Place(*own, 0, 0, 0);
  float x = -1.5f;
  for (RivalSnake* rival : match->Rivals()) {  // in a row in front of the own head, all in view
    Place(*rival, x, 2, 180, {0, 1});
    x += 1;
  }
  Run(1.5f);  // the camera has caught up with the own head
  engine::RenderDevice& device = render->device();
  device.SetDrawRecording(true);
  app->RunFrames(1);
  // The draws of the heads' skin: the own head's and the rivals' one instanced draw per skinned part.
  auto skinDraws = [&] {
    std::vector<const engine::DrawRecord*> found;
    for (const engine::DrawRecord& r : device.drawRecords())
      if (r.materialName.rfind("snake_skin", 0) == 0 && r.passName == "Forward") found.push_back(&r);
    return found;
  };
  std::vector<const engine::DrawRecord*> skins = skinDraws();
  int shared = 0, alone = 0;
  for (const engine::DrawRecord* r : skins) {
    if (r->kind == engine::DrawRecord::Kind::Instanced) {
      ++shared;
      EXPECT_EQ(r->instanceCount, 4) << r->meshName;
    } else if (r->materialName != "snake_skin") {
      ++alone;
    }
  }
  EXPECT_EQ(shared, 2) << "the head's and the jaw's skin";
  EXPECT_EQ(alone, 0);
  ASSERT_NE(RivalHeads::Instance(), nullptr);
  const int draws = RivalHeads::Instance()->queuedDraws();
  EXPECT_GE(draws, 6) << "skin, eye, pupil, jaw's skin, mouth, fang (and the shadows)";

  // A hurt rival flashes through its own material, drawn on its own.
  auto* eat = Rival(0)->sceneObject->GetComponent<PlayerEat>();
  ASSERT_NE(eat, nullptr);
  eat->Twinkle();
  app->RunFrames(1);
  EXPECT_EQ(RivalHeads::Instance()->drawnAlone(), 1);
  shared = alone = 0;
  for (const engine::DrawRecord* r : skinDraws()) {
    if (r->kind == engine::DrawRecord::Kind::Instanced) {
      ++shared;
      EXPECT_EQ(r->instanceCount, 3);
    } else if (r->materialName != "snake_skin") {
      ++alone;
    }
  }
  EXPECT_EQ(shared, 2);
  EXPECT_EQ(alone, 2) << "its head's and its jaw's skin";
  EXPECT_EQ(RivalHeads::Instance()->queuedDraws(), draws) << "the others still share their draws";

  // Out of view, no head draws at all.
  for (RivalSnake* rival : match->Rivals())
    Place(*rival, 9, 9, 0);
  Run(1);  // the flash is over
  app->RunFrames(1);
  EXPECT_EQ(RivalHeads::Instance()->queuedDraws(), 0);
}

// Rivals add no draw of their own bodies: every rival's body shares the same two instanced renderers.
TEST_F(VersusTest, EveryRivalBodySharesOneShellAndOnePictureRenderer) {
  StartGame(false);
  app->RunFrames(30);
  int shells = 0, pictures = 0;
  for (auto* r : app->scenes().active().FindObjectsOfType<InstanceRenderBodyNode>()) {
    (void)r;
    ++shells;
  }
  for (auto* r : app->scenes().active().FindObjectsOfType<InstanceRenderFood>()) {
    (void)r;
    ++pictures;
  }
  EXPECT_EQ(shells, 2) << "the own body's and the rivals' shared one";
  EXPECT_EQ(pictures, 3) << "the food field's, the own body's and the rivals' shared one";
  RivalBodies* shared = RivalBodies::Instance();
  ASSERT_NE(shared, nullptr);
  // A rival's node goes to the renderers while it is in the camera's view; out of it, it still stands
  // where the trail puts it (active, for contacts) but is not drawn.
  const engine::Frustum* view = MainViewPlanes();
  ASSERT_NE(view, nullptr);
  size_t drawn = 0, outOfView = 0;
  for (RivalSnake* rival : match->Rivals()) {
    auto* body = rival->sceneObject->GetComponent<PlayerSnakeBody>();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->bodyNodes.size(), rival->bodyNodeData.size() - 1);
    for (const auto& weak : body->bodyNodes) {
      const SnakeBodyNode& node = *weak;
      const bool inView = view->Intersects(node.drawnPosition(), engine::Vector3::one() * 0.1f);
      EXPECT_TRUE(node.gameObject()->activeSelf());
      if (inView) {
        EXPECT_TRUE(node.drawn()) << rival->displayName << " node " << node.nodeIndex;
      }
      drawn += node.drawn() ? 1 : 0;
      outOfView += node.drawn() ? 0 : 1;
    }
  }
  EXPECT_EQ(shared->shells->transforms().size(), drawn);
  EXPECT_GT(outOfView, 0u) << "rivals come onto the island out of sight";
}

}  // namespace
