#pragma once
// Registration of the food field, eating and body display components.
namespace game {
// Registers EffectLifetime, FoodManager, MountFood, PlayerEat, PlayerSnakeBody and SnakeBodyNode with the
// component registry (documents make them by name), and PlayerEat and PlayerSnakeBody with the behaviour
// classes that player rows attach. Harmless to repeat.
void RegisterWorldFieldComponents();
}  // namespace game
