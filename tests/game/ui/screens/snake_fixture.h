#pragma once
// The own snake of the play and game-over page tests: player row 10000 (level 1, 3 hit points of
// `maxHp`, a skill and a kill effect that change nothing, one behaviour part) and the tables it reads.
#include <map>
#include <string>

#include "game/player/player_snake.h"

namespace sftest {

// The player, property, effect (30001 heals 2, 30002 changes nothing), skill and component tables of the
// snake, by path.
std::map<std::string, std::string> SnakeTables(int maxHp);

// Registers the behaviour part the snake's row names (before the snake is made), and takes it away.
void RegisterSnakePart();
void UnregisterSnakePart();

// The snake, made now at (0, 1, 0) and named in GameManager.playerIDSelf; the test fails without it.
PlayerSnake* MakeOwnSnake();

}  // namespace sftest
