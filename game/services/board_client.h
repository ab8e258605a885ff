#pragma once
// BoardClient: the game's side of the leaderboard service (board/README.md lists its routes). The service's
// address is a setting, empty by default: then the game stays offline and the menu hides its rank button.
// With an address the client registers the install once (the player id and the secret token live in a
// private file of the data folder, never in the saved game or a log), keeps the service's copy of the
// nickname and avatar up to date, posts scores and reads rankings.
//
//   auto& board = game::BoardClient::Ins();
//   if (board.configured())
//     board.GetRanking("gold", 0, 50, [](const BoardClient::Answer& a) { ... }, page->lifeline());
//
// Requests run one after another on a thread of their own; their answers come back on the main thread at
// the start of a later frame, so nothing waits on the network inside a frame. An answer whose owner is gone
// is dropped. While offline (a replay) nothing is sent and every request answers "offline".
//
// Main thread only, but SetOffline.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/scene/object.h"

namespace game {

class BoardClient : public engine::Singleton<BoardClient> {
 public:
  // The setting that holds the address, e.g. "http://127.0.0.1:8787".
  static constexpr const char* kAddressKey = "Leaderboard.Address";
  // The private file, in the data folder, with the install's id and token per service address.
  static constexpr const char* kAccountFile = "leaderboard-account.json";
  static constexpr long kTimeoutSeconds = 20;
  static constexpr long kConnectTimeoutSeconds = 5;
  // At the end, requests still queued get this long to go out.
  static constexpr int kDrainSeconds = 5;
  static constexpr size_t kMaxPackedRecord = 1 << 20;

  struct Answer {
    int status = 0;     // the HTTP status; 0 when the service could not be reached
    std::string body;   // the JSON answer
    std::string error;  // why it failed: no answer, or the service's own reason
    bool ok() const { return status >= 200 && status < 300; }
  };
  using Callback = std::function<void(const Answer&)>;
  using Owner = std::shared_ptr<engine::Lifeline>;

  BoardClient();
  ~BoardClient();

  // A replay runs offline: nothing is sent, and the address stays what the run had.
  static void SetOffline(bool offline);
  static bool offline();

  // The address setting (trimmed); "" when there is none.
  std::string address() const;
  // Stores an address: "" turns the leaderboard off; anything but an http(s) address is refused (false).
  bool SetAddress(const std::string& address);
  bool configured() const { return !address().empty(); }
  // Called on the main thread whenever the address changes. Returns a handle for RemoveChangeListener.
  int AddChangeListener(std::function<void()> listener);
  void RemoveChangeListener(int handle);

  // GET /v1/rankings/<type>?offset=&limit=
  void GetRanking(const std::string& type, int offset, int limit, Callback done, Owner owner = nullptr);
  // POST /v1/scores with the saved gold and unlock level, and the run record (its text; empty: none) that
  // proves the level when it is above the proven one. The record is packed on the request thread; one that
  // packs to more than kMaxPackedRecord goes unsent (the service would refuse it).
  void SubmitScore(uint64_t gold, int32_t unlockLevel, std::string record, Callback done = nullptr);
  // The unlock level the service last said was proven for this install (0 before any).
  int32_t provenLevel() const { return provenLevel_; }
  // Requests sent and not yet answered on the main thread.
  int pendingCount() const { return pending_; }

 private:
  struct Worker;
  struct Job;
  void Send(Job job);
  void DeliverAnswers();

  std::unique_ptr<Worker> worker_;
  std::vector<std::pair<Job, Answer>> unsent_;  // answered without the network (offline, no address)
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
  int hook_ = 0;
  int pending_ = 0;
  int32_t provenLevel_ = 0;
};

}  // namespace game
