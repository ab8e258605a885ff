#pragma once
// The snake the user controls, looked up without the registry's complaint when there is none.
class PlayerSnake;

namespace bot {

// The own snake, or null between games.
PlayerSnake* OwnSnake();

}  // namespace bot
