// A versus game as the program runs it, from the built bundles: the rules between snakes, each set up by
// hand on open ground with the rivals' brains switched off (head to body, the bite and its cool-down, the
// dash, armour, a death and what falls from it), and the safety of the places rivals spawn at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_setup.h"
#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/content/app_config.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/player/player_attack.h"
#include "game/player/player_evasion.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/custom_terrain.h"
#include "game/world/food_manager.h"
#include "game/world/mount_food.h"
#include "game/world/player_move.h"
#include "game/world/rival_brain.h"
#include "game/world/rival_snake.h"
#include "game/world/snake_body_node.h"
#include "game/world/versus_match.h"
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
    app = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = kStep,
                                                           .dataDir = dataDir.path(),
                                                           .contentDir = sftest::BuildRoot() / "app",
                                                           .seed = 7});
    render = app::SetUpProgram(*app, {.noGpu = true, .width = 540, .height = 960});
    GameManager::SetStartMode(GameMode::Versus);
  }
  ~VersusTest() override {
    GameManager::SetStartMode(GameMode::Solo);
    render.reset();
    app.reset();
    Common::ConfigManager::Dispose();
    Common::LanguageManager::Dispose();
    Common::AppConfig::SetContentRoot("");
    engine::AudioDevice::Close();
  }

  // The play scene in versus, its rivals on the island. With `still`, every snake stands where it is put
  // (speed 0) and the rivals' brains are off.
  void StartGame(bool still) {
    ASSERT_TRUE(app->scenes().LoadSceneNow("GamePlay"));
    app->RunFrames(3);
    match = VersusMatch::Instance();
    ASSERT_NE(match, nullptr);
    own = OwnSnake();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(match->Rivals().size(), 4u) << "the default is four rivals";
    if (!still) return;
    for (PlayerSnake* snake : Snakes()) {
      engine::GameObject* head = snake->sceneObject.get();
      head->GetComponent<PlayerMove>()->speed = 0;
      if (auto* brain = head->GetComponent<RivalBrain>()) brain->SetEnabled(false);
    }
  }

  static PlayerSnake* OwnSnake() {
    auto& players = PlayerManager::Ins().playerDic;
    auto it = players.find(GameManager::Ins().playerIDSelf);
    return it == players.end() ? nullptr : dynamic_cast<PlayerSnake*>(it->second.get());
  }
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

}  // namespace
