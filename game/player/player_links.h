#pragma once
// What the player code reaches beyond its own module: models and effects from the asset loader, the
// quick-buy page for a missing prop, and sounds. The loader and the page are connected by the layers
// that own them (tests connect fixtures); until then a model reads as missing and a quick-buy request is
// only logged. Connections reset with the app.
//
//   PlayerLinks::SetPrefabLoader([](const std::string& path) { return
//   AssetsManager::Load<engine::Prefab>(path); }); PlayerLinks::SetQuickBuy([](int goodsId) {
//   UIPage::Open<UIQuickBuy>(goodsId); });
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class GameObject;
class Prefab;
}  // namespace engine
class Player;
struct CapsuleRange;

class PlayerLinks {
 public:
  using PrefabLoader = std::function<std::shared_ptr<engine::Prefab>(const std::string& path)>;
  using QuickBuy = std::function<void(int goodsId)>;
  // The number of food types of the field in play, or a negative number when there is none.
  using FoodTypeCount = std::function<int()>;
  // The players other than `except` whose bodies (parts the physics world may not hold) touch a capsule.
  using BodyQuery = std::function<std::vector<Player*>(const CapsuleRange& range, uint32_t except)>;

  static void SetPrefabLoader(PrefabLoader loader);
  static void SetQuickBuy(QuickBuy quickBuy);
  // Connected by the food field while it exists; without it the food table's row count is used.
  static void SetFoodTypeCount(FoodTypeCount count);
  // Connected by the world; without it only colliders are bitten.
  static void SetBodyQuery(BodyQuery query);
  static std::vector<Player*> BodiesTouching(const CapsuleRange& range, uint32_t except);

  // The prefab at `path` ("BundleRes/Prefab/Snake.prefab"), or nullptr when it can't be loaded.
  static std::shared_ptr<engine::Prefab> LoadPrefab(const std::string& path);
  // Offers the prop `goodsId` for sale because the player lacks it.
  static void OpenQuickBuy(int goodsId);
  // The field's food type count, or -1 when no field is connected.
  static int FieldFoodTypeCount();
};

// Shows the effect model at `path` for a moment: at `localPosition` in `parent`'s space (turned with it),
// as its child when `follow` (it moves with the parent), else left standing in the scene. Nothing
// without a parent or when the model can't be loaded.
void ShowEffectAt(engine::GameObject* parent, const std::string& path, const engine::Vector3& localPosition,
                  bool follow);

// Plays a sound of the snake ("BundleRes/Audio/Score.mp3") on the game's audio service.
void PlaySnakeSound(const std::string& path);
