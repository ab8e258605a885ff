// WebDownload: a libcurl multi loop on a background thread; completions posted to the main thread.
#include "game/ui/web_download.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"

namespace Common {

namespace {
// Runs downloads on a libcurl multi loop in one background thread and delivers results on the main
// thread. Send files a request with its callback in pending_ under a new ticket and hands Worker
// just the ticket, address and image flag. Worker queues the job under its lock, Run starts and
// drives it, and Finish posts the result through the app to Complete, which matches the ticket and
// calls back. GetTexture looks in the image cache first and may skip all of this. The limits here
// are copied into a job when it is added, so later changes leave it alone.
std::atomic<size_t> gMaxBytes{WebDownload::kDefaultMaxBytes};
std::atomic<long> gTimeout{WebDownload::kDefaultTimeoutSeconds};

// The static initialiser makes this run once per process however often a holder is created. Ins
// calls it before any Worker exists, because libcurl's global state has to be ready before the
// first handle.
void GlobalInit() {
  static bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}
}  // namespace

// What the background thread found out about one transfer.
struct WebDownload::Result {
  // A 404 still counts as a good transfer; Complete judges the status separately.
  bool transferOk = false;  // no connection failure (any HTTP status)
  long status = 0;
  std::string error;
  std::vector<uint8_t> body;
  std::shared_ptr<engine::Texture> image;  // decoded off the main thread for image requests
};

struct WebDownload::Worker {
  struct Job {
    uint64_t ticket;
    std::string url;
    bool image;
    size_t maxBytes;
    long timeout;
    Result result;
    // libcurl keeps raw pointers to this buffer and to the job itself, so a job must stay at one
    // address while its handle lives. Moving the unique_ptr between containers keeps that address.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    CURL* easy = nullptr;
  };

  engine::App* app;
  engine::WeakPtr<WebDownload> owner;
  CURLM* multi = nullptr;
  std::mutex lock;
  std::deque<std::unique_ptr<Job>> queued;
  // Touched by the background thread alone until the destructor has joined it, so it needs no
  // lock.
  std::map<CURL*, std::unique_ptr<Job>> running;
  std::atomic<bool> stop{false};
  std::thread thread;

  // The multi handle has to exist before the thread starts, since Run uses it at once.
  Worker(engine::App* a, WebDownload* o) : app(a), owner(o) {
    multi = curl_multi_init();
    thread = std::thread([this] { Run(); });
  }
  // The wakeup ends a poll in progress, so the join need not wait out its timeout. Handles are
  // released after the join because libcurl forbids using one from two threads at once.
  ~Worker() {
    stop = true;
    if (multi) curl_multi_wakeup(multi);
    if (thread.joinable()) thread.join();
    for (auto& [easy, job] : running) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    if (multi) curl_multi_cleanup(multi);
  }

  void Add(uint64_t ticket, const std::string& url, bool image) {
    auto job = std::make_unique<Job>();
    job->ticket = ticket;
    job->url = url;
    job->image = image;
    job->maxBytes = gMaxBytes;
    job->timeout = gTimeout;
    {
      std::lock_guard g(lock);
      queued.push_back(std::move(job));
    }
    // Wakes the poll so a new job need not wait up to 100 ms. This is the multi call libcurl
    // allows from another thread while the loop is polling.
    curl_multi_wakeup(multi);
  }

  static size_t OnData(char* data, size_t size, size_t count, void* user) {
    Job* job = static_cast<Job*>(user);
    size_t n = size * count;
    // Checked before the append, so the body never grows past maxBytes. With a limit of 100 and 90
    // bytes held, a chunk of 10 is kept and a chunk of 11 aborts.
    if (job->result.body.size() + n > job->maxBytes) {
      job->tooLarge = true;
      return 0;  // aborts the transfer
    }
    job->result.body.insert(job->result.body.end(), data, data + n);
    return n;
  }

  void Start(std::unique_ptr<Job> job) {
    CURL* easy = curl_easy_init();
    if (!easy) {
      job->result.error = "could not start a transfer";
      Finish(std::move(job));
      return;
    }
    job->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
    // Web addresses only: no file://, ftp:// or other schemes, before or after a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // The connect limit never exceeds the whole transfer's: a timeout of 30 gives 10 to connect, a
    // timeout of 5 gives 5.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, std::min(kConnectTimeoutSeconds, job->timeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, job->timeout);
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Lets libcurl refuse a response whose announced size is too large before reading it; OnData
    // covers those that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job->maxBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "serpentforge");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
    curl_multi_add_handle(multi, easy);
    running[easy] = std::move(job);
  }

  void Finish(std::unique_ptr<Job> job) {
    // Decoding here spares the main thread the work. The status range matches the one Complete
    // demands of images, so an error page is never decoded.
    if (job->image && job->result.transferOk && job->result.status >= 200 && job->result.status < 300)
      job->result.image = engine::Texture::Decode(job->result.body, job->url);
    // Shared ownership keeps the posted closure copyable, which a captured unique_ptr would not.
    // By now the curl handle is gone or was never made, so moving the job's contents is harmless.
    auto shared = std::make_shared<Job>(std::move(*job));
    engine::WeakPtr<WebDownload> target = owner;
    app->Post([target, shared] {
      // The holder may be destroyed between posting and running; the result is then dropped.
      if (WebDownload* wd = target.get()) wd->Complete(shared->ticket, shared->result);
    });
  }

  void Done(CURL* easy, CURLcode code) {
    auto it = running.find(easy);
    if (it == running.end()) return;
    std::unique_ptr<Job> job = std::move(it->second);
    running.erase(it);
    curl_multi_remove_handle(multi, easy);
    // The status must be read before cleanup frees the handle.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &job->result.status);
    curl_easy_cleanup(easy);
    job->easy = nullptr;
    if (code == CURLE_OK) {
      job->result.transferOk = true;
    } else if (job->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      job->result.error = engine::Cat("the response is larger than ", job->maxBytes, " bytes");
    } else {
      job->result.error = job->errorBuffer[0] ? std::string(job->errorBuffer) : curl_easy_strerror(code);
    }
    Finish(std::move(job));
  }

  void Run() {
    while (!stop) {
      {
        std::lock_guard g(lock);
        // Jobs beyond kMaxParallel wait in arrival order; a slot freed by Done is refilled on the
        // next pass.
        while (!queued.empty() && running.size() < size_t(kMaxParallel)) {
          auto job = std::move(queued.front());
          queued.pop_front();
          Start(std::move(job));
        }
      }
      int active = 0;
      curl_multi_perform(multi, &active);
      int left = 0;
      // Done receives the handle and code by value, because removing the handle invalidates the
      // message.
      while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) Done(msg->easy_handle, msg->data.result);
      curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
  }
};

// Defined here, where Worker is complete, as the unique_ptr to it requires.
WebDownload::WebDownload() = default;
WebDownload::~WebDownload() = default;

WebDownload* WebDownload::Ins() {
  // A holder already marked for destruction is passed over and a new one made, so a request is not
  // tied to one about to vanish.
  if (WebDownload* wd = _instacne.get(); wd && !wd->gameObject()->pendingDestroy()) return wd;
  GlobalInit();
  engine::GameObject* holder = engine::GameObject::Create("[WebDownload]");
  engine::DontDestroyOnLoad(holder);
  WebDownload* wd = holder->AddComponent<WebDownload>();
  _instacne = wd;
  engine::Log::Info("Create WebDownload");
  return wd;
}

void WebDownload::SetLimits(size_t maxBytes, long timeoutSeconds) {
  gMaxBytes = std::max<size_t>(1, maxBytes);
  // At least one second, since libcurl reads a timeout of 0 as no limit.
  gTimeout = std::max(1L, timeoutSeconds);
}

void WebDownload::OnDestroy() {
  worker_.reset();  // joins the thread; transfers in flight are dropped with the holder
  pending_.clear();
}

void WebDownload::Send(Pending pending) {
  if (!worker_) {
    engine::App* app = engine::App::TryCurrent();
    if (!app) {
      engine::Log::Error("WebDownload needs a running app url:" + pending.url);
      return;
    }
    worker_ = std::make_unique<Worker>(app, this);
  }
  // The entry is stored before the job is added, so Complete can find it. The address is copied
  // out first because the move empties the request.
  uint64_t ticket = nextTicket_++;
  bool image = pending.kind == Kind::Image;
  std::string url = pending.url;
  pending_[ticket] = std::move(pending);
  worker_->Add(ticket, url, image);
}

void WebDownload::Complete(uint64_t ticket, Result& result) {
  auto it = pending_.find(ticket);
  if (it == pending_.end()) return;
  // The entry leaves the map before the callback runs, so pendingCount no longer includes it and
  // the callback may send new requests.
  Pending p = std::move(it->second);
  pending_.erase(it);
  bool httpError = result.status >= 400;
  auto fail = [&](const std::string& error) { engine::Log::Error(error + "url:" + p.url); };
  // No owner means the caller asked for no check, and the callback runs.
  bool ownerGone = p.owner && !p.owner->alive;
  switch (p.kind) {
    case Kind::File:
      if (!result.transferOk) return fail(result.error);
      if (httpError) return fail(engine::Cat("HTTP ", result.status, " "));
      if (p.onFile && !ownerGone) p.onFile(std::move(result.body));
      return;
    case Kind::Audio: {
      if (!result.transferOk) return fail(result.error);
      if (httpError) return fail(engine::Cat("HTTP ", result.status, " "));
      // The type is checked after the download; the sound is then decoded on the main thread,
      // unlike images.
      if (p.audioType != kAudioMpeg) return fail(engine::Cat("unsupported audio type ", p.audioType, " "));
      auto clip = engine::AudioClip::FromMp3(std::move(result.body), p.url, false);
      if (!clip) return fail("the sound could not be decoded ");
      if (p.onAudio && !ownerGone) p.onAudio(clip, p.id);
      return;
    }
    case Kind::Image:
      if (!result.transferOk) return fail(result.error);
      if (result.status < 200 || result.status >= 300) return fail(engine::Cat("HTTP ", result.status, " "));
      if (!result.image) return fail("the image could not be decoded ");
      if (p.onImage && !ownerGone) p.onImage(result.image, p.id);
      // Cached even when the owner is gone, so a later request for the address is answered at
      // once.
      _textures[p.url] = result.image;
      return;
  }
}

void WebDownload::GetFile(const std::string& url, std::function<void(std::vector<uint8_t>)> callback,
                          Owner owner) {
  Pending p{Kind::File, url, 0, 0, std::move(owner), std::move(callback), nullptr, nullptr};
  Ins()->Send(std::move(p));
}

void WebDownload::GetAudioClip(const std::string& url, int type,
                               std::function<void(std::shared_ptr<engine::AudioClip>, int)> callback, int id,
                               Owner owner) {
  Pending p{Kind::Audio, url, id, type, std::move(owner), nullptr, std::move(callback), nullptr};
  Ins()->Send(std::move(p));
}

void WebDownload::GetTexture(const std::string& url,
                             std::function<void(std::shared_ptr<engine::Texture>, int)> callback, int id,
                             Owner owner) {
  WebDownload* wd = Ins();
  // A hit calls back inside this call, so callers must be ready for the callback before they
  // return.
  if (auto it = wd->_textures.find(url); it != wd->_textures.end()) {
    if (callback && !(owner && !owner->alive)) callback(it->second, id);
    return;
  }
  Pending p{Kind::Image, url, id, 0, std::move(owner), nullptr, nullptr, std::move(callback)};
  wd->Send(std::move(p));
}

}  // namespace Common
