#pragma once
// Shared set-up of the player-data tests: a fresh app on a fixed clock, a local date the test chooses, a
// small task table, the tips the player would see, and a recorder of bus events.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/platform/settings.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/data/local_date.h"
#include "tests/support/log_capture.h"

namespace datatest {

// The document a new player is saved as.
inline const std::string kNewPlayer =
    R"({"dataBase":{"nickname":"Snake","avatarUrl":"","unlockLevel":0,"gold":1000,"money":1000},)"
    R"("dataSetting":{"OperaValue":50,"SoundValue":50},"dataGoods":{"10002":{"goodsID":10002,"goodsCount":10}},)"
    R"("dataEquips":{},"dataTasks":{}})";

// Rows 1 and 2 form the online-time chain (done 1, then 3); the other kinds have one task each.
inline const char* const kTaskTable =
    "Tasks\n"
    "id,taskType(int),trigger(int),done(int),reward(int[]),rewardType(int[]),rewardCount(int[]),name(string),"
    "des(string)\n"
    "1,1,0,1,10002|10001,0|0,5|1,online 1,play one minute\n"
    "2,1,1,3,0,2,50,online 3,play three minutes\n"
    "3,2,0,2,20001,1,1,games 2,play two games\n"
    "4,3,0,1,0,3,20,unlock 1,unlock a new node\n"
    "5,4,0,1,0,2,100,login 1,log in today\n";

// Records the events of the given ids, with the payload values the tests look at.
class EventLog : public Common::ListenerOwner {
 public:
  EventLog(std::initializer_list<Common::GameEventID> ids) {
    for (Common::GameEventID id : ids)
      Common::GameEvent::AddListener(id, this, &EventLog::On);
  }
  struct Entry {
    Common::GameEventID id;
    int value;  // task type, task row id or equipment id; -1 without payload
  };
  void On(const Common::IEventData& evt) {
    int value = -1;
    if (auto* t = evt.Get<Common::EventData_TaskUpdate>()) value = int(t->taskType);
    if (auto* d = evt.Get<Common::EventData_TaskDone>()) value = d->taskConfigID;
    if (auto* e = evt.Get<Common::EventData_UseEquip>()) value = e->equipId;
    entries.push_back({evt.GetType(), value});
  }
  int Count(Common::GameEventID id) const {
    int n = 0;
    for (const Entry& e : entries)
      n += e.id == id;
    return n;
  }
  std::vector<int> Values(Common::GameEventID id) const {
    std::vector<int> out;
    for (const Entry& e : entries)
      if (e.id == id) out.push_back(e.value);
    return out;
  }
  std::vector<Entry> entries;
};

class DataTest : public ::testing::Test {
 protected:
  explicit DataTest(double fixedDelta = 0.1) : app(engine::AppOptions{.fixedDelta = fixedDelta}) {
    StandOn(2025, 9, 6);
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [this](const std::string& path) -> std::optional<std::string> {
          if (path == "BundleRes/Config/Config_Player_Task.csv") return taskTable;
          return std::nullopt;
        });
    DataLinks::SetTipBox([this](const std::string& text) { tips.push_back(text); });
  }
  ~DataTest() override { Common::ConfigManager::Dispose(); }

  // Moves the local clock to noon of that day.
  void StandOn(int year, int month, int day, int hour = 12) {
    auto when = LocalDate::LocalTime(year, month, day, hour);
    LocalDate::SetSource([when] { return when; });
  }
  void Frames(int count) { app.RunFrames(count); }
  // Runs frames until `done` holds (at most `limit`); true if it did.
  bool RunUntil(const std::function<bool()>& done, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      app.RunFrame();
    }
    return done();
  }
  static std::string Stored() { return engine::Settings::Current().GetString("UserData", "<none>"); }

  sftest::LogCapture log;
  engine::App app;
  std::string taskTable = kTaskTable;
  std::vector<std::string> tips;
};

}  // namespace datatest
