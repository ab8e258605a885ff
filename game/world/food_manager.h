#pragma once
// FoodManager: the food field of the play scene, which lays food items on a grid of cells over the
// terrain and refills idle cells. The field itself fills in this class; what is here is what the snake's
// chain reads: the active manager and the number of food types.
//
// Instance() and maxFoodCount stay inline, so the player module reads them without linking the world
// module (which builds on the player module).
#include "engine/scene/component.h"
#include "engine/scene/object.h"

class FoodManager : public engine::Component {
  SF_COMPONENT(FoodManager)
 public:
  // The active manager, set when its object is created; nullptr outside the play scene.
  static FoodManager* Instance() { return instance_.get(); }

  // Number of rows of the food table, so food types are 0 ... maxFoodCount - 1. The field sets it at start.
  int maxFoodCount = 0;

 protected:
  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_ == this) instance_.reset();
  }

 private:
  static inline engine::WeakPtr<FoodManager> instance_;
};
