#pragma once
// GameCommand: the game operations a player reaches through the screens' buttons rather than the stick:
// start a game, revive, go home, use a prop. The bot performs them in place of those buttons (the screens
// are shells still), and a replay performs them again at the frame they happened, so every one goes
// through Perform, which tells its observers first: a recording keeps them beside the input events.
//
//   bot::GameCommand::Perform({bot::GameCommand::Kind::UseGoods, 10003});
//   std::string line = bot::GameCommand::Revive().Encode();          // "GameRevive"
//   auto cmd = bot::GameCommand::Decode("UseGoods 10000");            // nullopt for anything else
//
// Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bot {

struct GameCommand {
  enum class Kind { GamePlay, GameRevive, GameOver, UseGoods, GamePlayVersus };
  Kind kind = Kind::GamePlay;
  int goodsId = 0;  // UseGoods only

  static GameCommand Play() { return {Kind::GamePlay, 0}; }
  static GameCommand PlayVersus() { return {Kind::GamePlayVersus, 0}; }
  static GameCommand Revive() { return {Kind::GameRevive, 0}; }
  static GameCommand Home() { return {Kind::GameOver, 0}; }
  static GameCommand UseGoods(int goodsId) { return {Kind::UseGoods, goodsId}; }

  // One line: "GamePlay", "GamePlayVersus", "GameRevive", "GameOver" or "UseGoods <id>".
  std::string Encode() const;
  static std::optional<GameCommand> Decode(std::string_view text);

  // Tells the observers, then runs the operation: GameManager's GamePlay (GamePlayVersus: a versus game),
  // GameRevive and GameOver, or the own snake's UseGoods(id, 1). Returns what the operation reports
  // (UseGoods: false without an own snake).
  static bool Perform(const GameCommand& command);

  // Sees every command Perform runs, before it runs. Returns a handle for RemoveObserver.
  static int AddObserver(std::function<void(const GameCommand&)> observer);
  static void RemoveObserver(int handle);

  bool operator==(const GameCommand&) const = default;
};

}  // namespace bot
