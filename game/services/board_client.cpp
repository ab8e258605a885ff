// The leaderboard client: a request thread, the install's account file, and answers at the frame's start.
#include "game/services/board_client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/content/http_utils.h"
#include "game/content/transfer_encoding.h"
#include "game/data/user_data.h"

namespace game {

namespace {

std::atomic<bool>& OfflineFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

std::string Trim(std::string text) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  while (!text.empty() && text.back() == '/')
    text.pop_back();
  return text;
}

bool IsHttpAddress(const std::string& address) {
  for (const char* scheme : {"http://", "https://"})
    if (address.rfind(scheme, 0) == 0 && address.size() > std::string_view(scheme).size()) return true;
  return false;
}

// The service's reason from an error answer ({"error": "..."}), else the status.
std::string ReasonOf(const Common::HttpAnswer& a) {
  if (a.status == 0) return a.error;
  auto json = nlohmann::json::parse(a.body, nullptr, false);
  if (json.is_object() && json.contains("error") && json["error"].is_string()) return json["error"];
  return "HTTP status " + std::to_string(a.status);
}

// Writes `text` to `file` readable by its owner only: a temporary file, flushed, then renamed over.
bool WritePrivateFile(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::fchmod(fd, 0600);  // a temporary file left by an older run may have other bits
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  bool ok = done == text.size() && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) std::filesystem::rename(temp, file, ec);
  return ok && !ec;
}

}  // namespace

struct BoardClient::Job {
  std::string address;
  const char* method = "GET";
  std::string uri;
  std::optional<std::string> body;
  bool authenticated = false;
  std::string nickname, avatarUrl;  // the profile the service should have
  bool score = false;               // a score post: its answer tells the proven level
  std::string record;               // a run record to pack into the body's "record" (on the request thread)
  Callback done;
  Owner owner;
};

struct BoardClient::Worker {
  std::filesystem::path accountFile;  // empty: accounts in memory only
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<Job> jobs;
  bool busy = false;
  std::vector<std::pair<Job, Answer>> answers;
  std::atomic<bool> stop{false};
  std::thread thread;
  // Worker thread only:
  nlohmann::json accounts = nlohmann::json::object();
  bool accountsRead = false;

  explicit Worker(std::filesystem::path file) : accountFile(std::move(file)) {
    thread = std::thread([this] { Run(); });
  }
  // What is still queued goes out first (a score posted just before the player quits), for a while.
  ~Worker() {
    {
      std::unique_lock lock(mutex);
      idle.wait_for(lock, std::chrono::seconds(kDrainSeconds), [&] { return jobs.empty() && !busy; });
      stop = true;
    }
    wake.notify_all();
    thread.join();
  }

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stop || !jobs.empty(); });
        if (stop) return;
        job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
      }
      Answer answer = Perform(job);
      std::lock_guard lock(mutex);
      answers.emplace_back(std::move(job), std::move(answer));
      busy = false;
      idle.notify_all();
    }
  }

  Common::HttpAnswer Call(const Job& job, const char* method, const std::string& uri, const std::string* body,
                          const nlohmann::json* account) {
    Common::HttpOptions options;
    options.timeoutSeconds = kTimeoutSeconds;
    options.connectTimeoutSeconds = kConnectTimeoutSeconds;
    options.maxBytes = 1 << 20;
    options.cancelled = [this] { return stop.load(); };
    if (account) {
      options.user = (*account)["playerId"].get<std::string>();
      options.password = (*account)["token"].get<std::string>();
    }
    return Common::HttpUtils(job.address).Request(method, uri, body, options);
  }

  void ReadAccounts() {
    if (accountsRead) return;
    accountsRead = true;
    if (accountFile.empty() || !std::filesystem::exists(accountFile)) return;
    std::ifstream in(accountFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_object()) {
      accounts = std::move(json);
      return;
    }
    // Never lost: kept aside, and the install registers again.
    std::filesystem::path aside = accountFile;
    aside +=
        ".broken-" + std::to_string(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    std::error_code ec;
    std::filesystem::rename(accountFile, aside, ec);
    engine::Log::Error("leaderboard: the account file can't be read; kept aside as " + aside.string());
  }

  void SaveAccounts() {
    if (accountFile.empty()) return;
    if (!WritePrivateFile(accountFile, accounts.dump()))
      engine::Log::Error("leaderboard: cannot write " + accountFile.string());
  }

  // The install's account at the job's service, registered first if need be; nullptr with `failed`.
  nlohmann::json* Account(const Job& job, Answer& failed) {
    ReadAccounts();
    nlohmann::json& known = accounts[job.address];
    if (known.is_object() && known.contains("playerId") && known.contains("token")) return &known;
    std::string body = nlohmann::json{{"nickname", job.nickname}, {"avatarUrl", job.avatarUrl}}.dump();
    Common::HttpAnswer a = Call(job, "POST", "v1/players", &body, nullptr);
    auto json = nlohmann::json::parse(a.body, nullptr, false);
    if (a.status != 201 || !json.is_object() || !json.contains("playerId") || !json["playerId"].is_string() ||
        !json.contains("token") || !json["token"].is_string()) {
      failed.status = a.status;
      failed.body = a.body;
      failed.error =
          "registration failed: " + (a.status == 201 ? std::string("a malformed answer") : ReasonOf(a));
      accounts.erase(job.address);
      return nullptr;
    }
    known = {{"playerId", json["playerId"]},
             {"token", json["token"]},
             {"nickname", job.nickname},
             {"avatarUrl", job.avatarUrl}};
    SaveAccounts();
    engine::Log::Info("leaderboard: registered at " + job.address + " as " +
                      known["playerId"].get<std::string>());
    return &known;
  }

  // Sends the profile when the service's copy differs from the player's.
  void SyncProfile(const Job& job, nlohmann::json& account) {
    if (account.value("nickname", "") == job.nickname && account.value("avatarUrl", "") == job.avatarUrl)
      return;
    std::string body = nlohmann::json{{"nickname", job.nickname}, {"avatarUrl", job.avatarUrl}}.dump();
    Common::HttpAnswer a =
        Call(job, "PUT", "v1/players/" + account["playerId"].get<std::string>(), &body, &account);
    if (a.status != 200) {
      engine::Log::Warning("leaderboard: the profile was not taken: " + ReasonOf(a));
      return;
    }
    account["nickname"] = job.nickname;
    account["avatarUrl"] = job.avatarUrl;
    SaveAccounts();
  }

  // Packs the run record into the body, off the main thread; one too long to prove goes without.
  static void PackRecord(Job& job) {
    std::string packed = game::Gzip(job.record);
    job.record.clear();
    auto body = nlohmann::json::parse(job.body.value_or("{}"), nullptr, false);
    if (packed.size() > kMaxPackedRecord) {
      engine::Log::Warning("leaderboard: this run is too long to prove (" +
                           std::to_string(packed.size() >> 10) +
                           " KiB packed); its unlock level waits for a shorter one");
    } else if (body.is_object()) {
      body["record"] = game::Base64Encode(packed);
      job.body = body.dump();
    }
  }

  Answer Perform(Job& job) {
    Answer answer;
    for (int attempt = 0; attempt < 2; ++attempt) {
      nlohmann::json* account = nullptr;
      if (job.authenticated) {
        account = Account(job, answer);
        if (!account) return answer;
        SyncProfile(job, *account);
      }
      if (!job.record.empty()) PackRecord(job);
      const std::string* body = job.body ? &*job.body : nullptr;
      Common::HttpAnswer a = Call(job, job.method, job.uri, body, account);
      answer.status = a.status;
      answer.body = a.body;
      answer.error = answer.ok() ? std::string() : ReasonOf(a);
      // The service no longer knows this install (its store was replaced): register again, once.
      if (a.status == 401 && account && attempt == 0) {
        engine::Log::Warning("leaderboard: " + job.address +
                             " no longer knows this install; registering again");
        accounts.erase(job.address);
        SaveAccounts();
        continue;
      }
      break;
    }
    return answer;
  }
};

BoardClient::BoardClient() {
  if (engine::App* app = engine::App::TryCurrent())
    hook_ = app->AddHook(engine::FramePhase::Input, [this] { DeliverAnswers(); });
}

BoardClient::~BoardClient() {
  if (engine::App* app = engine::App::TryCurrent()) app->RemoveHook(hook_);
  worker_.reset();
}

void BoardClient::SetOffline(bool offline) {
  OfflineFlag() = offline;
}

bool BoardClient::offline() {
  return OfflineFlag();
}

std::string BoardClient::address() const {
  return Trim(engine::Settings::Current().GetString(kAddressKey));
}

bool BoardClient::SetAddress(const std::string& address) {
  std::string clean = Trim(address);
  if (!clean.empty() && !IsHttpAddress(clean)) return false;
  if (clean == this->address()) return true;
  if (clean.empty())
    engine::Settings::Current().DeleteKey(kAddressKey);
  else
    engine::Settings::Current().SetString(kAddressKey, clean);
  provenLevel_ = 0;  // another service: nothing known yet
  for (size_t i = 0; i < listeners_.size(); ++i) {
    auto listener = listeners_[i].second;
    listener();
  }
  return true;
}

int BoardClient::AddChangeListener(std::function<void()> listener) {
  if (!listener) return 0;
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void BoardClient::RemoveChangeListener(int handle) {
  std::erase_if(listeners_, [&](auto& l) { return l.first == handle; });
}

void BoardClient::Send(Job job) {
  job.address = address();
  if (offline() || job.address.empty()) {
    // Answered all the same, at the next frame's start, so callers see one path.
    Answer answer;
    answer.error = offline() ? "offline" : "no leaderboard address is set";
    unsent_.emplace_back(std::move(job), std::move(answer));
    ++pending_;
    return;
  }
  if (!worker_) {
    std::filesystem::path folder;
    if (engine::App* app = engine::App::TryCurrent()) folder = app->options().dataDir;
    worker_ = std::make_unique<Worker>(folder.empty() ? folder : folder / kAccountFile);
  }
  ++pending_;
  {
    std::lock_guard lock(worker_->mutex);
    worker_->jobs.push_back(std::move(job));
  }
  worker_->wake.notify_one();
}

void BoardClient::DeliverAnswers() {
  std::vector<std::pair<Job, Answer>> ready;
  ready.swap(unsent_);
  if (worker_) {
    std::lock_guard lock(worker_->mutex);
    for (auto& answered : worker_->answers)
      ready.push_back(std::move(answered));
    worker_->answers.clear();
  }
  for (auto& [job, answer] : ready) {
    --pending_;
    if (job.score) {
      auto json = nlohmann::json::parse(answer.body, nullptr, false);
      if (json.is_object() && json.contains("unlockLevel") && json["unlockLevel"].is_object())
        provenLevel_ = json["unlockLevel"].value("proven", provenLevel_);
      if (!answer.ok()) engine::Log::Warning("leaderboard: the score was not taken: " + answer.error);
    }
    if (job.owner && !job.owner->alive) continue;
    if (job.done) job.done(answer);
  }
}

void BoardClient::GetRanking(const std::string& type, int offset, int limit, Callback done, Owner owner) {
  Job job;
  job.uri = "v1/rankings/" + type + "?offset=" + std::to_string(std::max(0, offset)) +
            "&limit=" + std::to_string(std::clamp(limit, 1, 100));
  job.done = std::move(done);
  job.owner = std::move(owner);
  Send(std::move(job));
}

void BoardClient::SubmitScore(uint64_t gold, int32_t unlockLevel, std::string record, Callback done) {
  Job job;
  job.method = "POST";
  job.uri = "v1/scores";
  job.authenticated = true;
  job.score = true;
  nlohmann::json body = {{"gold", gold}, {"unlockLevel", unlockLevel}};
  job.body = body.dump();
  job.record = std::move(record);
  const UDataBase& profile = UserData::Instance().data().dataBase;
  job.nickname = profile.nickname.value_or("");
  job.avatarUrl = profile.avatarUrl.value_or("");
  job.done = std::move(done);
  Send(std::move(job));
}

}  // namespace game
