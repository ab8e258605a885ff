// The game operations of the screens' buttons, performed and observed in one place.
#include "game/bot/game_command.h"

#include <charconv>
#include <utility>
#include <vector>

#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"

namespace bot {

namespace {

// Perform is the single way through for these operations: it tells the registered observers, then
// calls GameManager or the own snake. Observers sit in one list shared by the whole process and
// created on first use, with handles that count up from 1 and aren't reused after removal. Encode
// and Decode both read kNames, so a kind's written and parsed names can't drift apart.
struct Observer {
  int handle;
  std::function<void(const GameCommand&)> fn;
};
struct Observers {
  std::vector<Observer> list;
  int next = 1;
};
Observers& TheObservers() {
  static Observers observers;
  return observers;
}

constexpr std::pair<GameCommand::Kind, std::string_view> kNames[] = {
    {GameCommand::Kind::GamePlay, "GamePlay"},
    {GameCommand::Kind::GameRevive, "GameRevive"},
    {GameCommand::Kind::GameOver, "GameOver"},
    {GameCommand::Kind::UseGoods, "UseGoods"},
    {GameCommand::Kind::GamePlayVersus, "GamePlayVersus"},
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::string GameCommand::Encode() const {
  // A kind that is absent from kNames encodes as an empty string, which Decode rejects.
  for (auto& [k, name] : kNames)
    if (k == kind)
      return kind == Kind::UseGoods ? std::string(name) + " " + std::to_string(goodsId) : std::string(name);
  return {};
}

std::optional<GameCommand> GameCommand::Decode(std::string_view text) {
  text = Trim(text);
  std::string_view word = text.substr(0, text.find(' '));
  std::string_view rest = Trim(word.size() < text.size() ? text.substr(word.size()) : std::string_view{});
  for (auto& [k, name] : kNames) {
    if (word != name) continue;
    // The kinds without an argument refuse trailing text, so "GamePlay 1" gives nullopt.
    if (k != Kind::UseGoods) return rest.empty() ? std::optional(GameCommand{k, 0}) : std::nullopt;
    int id = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    // The number must use up the rest of the text: "UseGoods 10000" passes, while "UseGoods" and
    // "UseGoods 10x" fail.
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return GameCommand{k, id};
  }
  return std::nullopt;
}

bool GameCommand::Perform(const GameCommand& command) {
  // A copy: an observer may add or remove observers.
  std::vector<Observer> observers = TheObservers().list;
  for (auto& o : observers)
    o.fn(command);
  GameManager& flow = GameManager::Ins();
  switch (command.kind) {
    case Kind::GamePlay:
      return flow.GamePlay();
    case Kind::GamePlayVersus:
      return flow.GamePlay(GameMode::Versus);
    case Kind::GameRevive:
      return flow.GameRevive();
    case Kind::GameOver:
      flow.GameOver();
      return true;
    case Kind::UseGoods: {
      // As the HUD's buttons do: only while there is an own snake.
      auto& players = PlayerManager::Ins().playerDic;
      auto it = players.find(flow.playerIDSelf);
      auto* snake = it == players.end() ? nullptr : dynamic_cast<PlayerSnake*>(it->second.get());
      if (!snake) return false;
      snake->UseGoods(command.goodsId, 1);
      return true;
    }
  }
  return false;
}

int GameCommand::AddObserver(std::function<void(const GameCommand&)> observer) {
  Observers& o = TheObservers();
  int handle = o.next++;
  o.list.push_back({handle, std::move(observer)});
  return handle;
}

void GameCommand::RemoveObserver(int handle) {
  auto& list = TheObservers().list;
  // An unknown or already removed handle matches nothing and is ignored.
  std::erase_if(list, [&](const Observer& o) { return o.handle == handle; });
}

}  // namespace bot
