// Downloads for the asset loader: local files in steps, http(s) through libcurl's multi interface.
#include "game/content/url_fetch.h"

#include <curl/curl.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "game/content/curl_init.h"

namespace Common {

namespace {

// `prefix` must be in lower case, since only `text` is folded. The folding covers A to Z and
// doesn't depend on the locale.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local path of a file:// address ("file:///a/b%20c" -> "/a/b c"); empty if it names another host.
std::string FileUrlPath(const std::string& address) {
  std::string rest = address.substr(7);
  // Removes the host but keeps the slash after it, so the path stays absolute.
  if (StartsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
  if (rest.empty() || rest[0] != '/') return "";
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    int hi, lo;
    // "%20" gives 2 * 16 + 0 = 32, a space. A "%" without two hexadecimal digits after it is kept
    // as it stands.
    if (rest[i] == '%' && i + 2 < rest.size() && (hi = HexValue(rest[i + 1])) >= 0 &&
        (lo = HexValue(rest[i + 2])) >= 0) {
      path += char(hi * 16 + lo);
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

std::mutex& LimitsMutex() {
  static std::mutex m;
  return m;
}
UrlFetch::Limits& CurrentLimits() {
  static UrlFetch::Limits limits;
  return limits;
}

}  // namespace

// One HTTP transfer on its own thread; the owner reads the outcome once `ended` is set.
struct UrlFetch::Http {
  std::thread thread;
  std::atomic<bool> ended{false};
  std::atomic<bool> cancel{false};
  std::vector<uint8_t> body;
  std::string error;
  size_t maxBytes = 0;
  bool tooLarge = false;

  ~Http() {
    cancel = true;
    if (thread.joinable()) thread.join();
  }

  static size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* http = static_cast<Http*>(user);
    size_t n = size * count;
    if (http->body.size() + n > http->maxBytes) {
      http->tooLarge = true;
      return 0;  // aborts the transfer
    }
    http->body.insert(http->body.end(), data, data + n);
    return n;
  }
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Http*>(user)->cancel ? 1 : 0;
  }

  void Run(std::string address, Limits limits) {
    maxBytes = limits.maxBytes;
    char errorText[CURL_ERROR_SIZE] = "";
    CURL* c = curl_easy_init();
    if (!c) {
      error = "cannot start a request";
      ended = true;
      return;
    }
    detail::SetWebRequest(c, address.c_str(), 10L, errorText);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSeconds);
    // A server that sends nothing for stallSeconds is given up on.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Http::OnData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Http::OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    CURLcode result = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(c);
    if (tooLarge || result == CURLE_FILESIZE_EXCEEDED)
      error = "the response is larger than " + std::to_string(maxBytes) + " bytes";
    else if (result == CURLE_OPERATION_TIMEDOUT)
      error = std::string("timed out: ") + (errorText[0] ? errorText : curl_easy_strerror(result));
    else if (result != CURLE_OK)
      error = errorText[0] ? errorText : curl_easy_strerror(result);
    else if (status >= 400)
      error = "HTTP error " + std::to_string(status);
    if (!error.empty()) body.clear();
    ended.store(true, std::memory_order_release);
  }
};

void UrlFetch::SetLimits(const Limits& limits) {
  std::lock_guard lock(LimitsMutex());
  CurrentLimits() = limits;
}

UrlFetch::Limits UrlFetch::limits() {
  std::lock_guard lock(LimitsMutex());
  return CurrentLimits();
}

UrlFetch::UrlFetch(std::string address) : address_(std::move(address)), limits_(limits()) {}

// Closes the file of a fetch dropped halfway; after Finish, file_ is already null.
UrlFetch::~UrlFetch() {
  if (file_) std::fclose(static_cast<std::FILE*>(file_));
}

// An empty `error` means success; on failure the partial data is dropped. The text is taken by
// value because PollHttp passes http_->errorText, which is gone after the reset below.
void UrlFetch::Finish(std::string error) {
  error_ = std::move(error);
  if (!error_.empty()) data_.clear();
  done_ = true;
  // The request ends here, whatever the outcome.
  http_.reset();
  if (file_) {
    std::fclose(static_cast<std::FILE*>(file_));
    file_ = nullptr;
  }
}

bool UrlFetch::Poll() {
  if (done_) return true;
  if (!started_) {
    started_ = true;
    if (StartsWithNoCase(address_, "http://") || StartsWithNoCase(address_, "https://")) {
      detail::InitCurlOnce();
      http_ = std::make_unique<Http>();
      http_->thread = std::thread(
          [http = http_.get(), address = address_, limits = limits_] { http->Run(address, limits); });
      return false;  // sent: the answer is looked at from the next step on, however fast it comes
    } else if (StartsWithNoCase(address_, "file://")) {
      path_ = FileUrlPath(address_);
      if (path_.empty()) {
        Finish("unsupported file address");
        return true;
      }
    } else if (address_.find("://") != std::string::npos) {
      Finish("unsupported address");
      return true;
    } else {
      path_ = address_;
    }
  }
  return http_ ? PollHttp() : PollFile();
}

bool UrlFetch::PollFile() {
  if (!file_) {
    std::FILE* opened = std::fopen(path_.c_str(), "rb");
    if (!opened) {
      Finish(std::strerror(errno));
      return true;
    }
    file_ = opened;
    struct stat info;
    if (fstat(fileno(opened), &info) == 0 && S_ISREG(info.st_mode)) {
      expected_ = size_t(info.st_size);
      if (expected_ > limits_.maxBytes) {
        Finish("the file is larger than " + std::to_string(limits_.maxBytes) + " bytes");
        return true;
      }
      data_.reserve(expected_);
    }
  }
  auto* file = static_cast<std::FILE*>(file_);
  size_t have = data_.size();
  size_t n = 0, want = 0;
  if (expected_ > have) {
    want = std::min<size_t>(expected_ - have, kFileStepBytes);
    data_.resize(have + want);
    n = std::fread(data_.data() + have, 1, want, file);
    data_.resize(have + n);
  }
  if (data_.size() >= expected_ && n == want) {
    // All that the size promised is in: look for more on the side, so a file read whole keeps a buffer of
    // its exact size (a bundle stays in memory for the whole run).
    uint8_t more[64 << 10];
    want = sizeof more;
    n = std::fread(more, 1, want, file);
    data_.insert(data_.end(), more, more + n);
  }
  if (data_.size() > limits_.maxBytes) {  // a file that grows while read, or no regular file at all
    Finish("the file is larger than " + std::to_string(limits_.maxBytes) + " bytes");
    return true;
  }
  if (n == want) return false;
  if (std::ferror(file)) {
    int code = errno;
    Finish(std::strerror(code ? code : EIO));
  } else {
    Finish("");
  }
  return true;
}

bool UrlFetch::PollHttp() {
  if (!http_->ended.load(std::memory_order_acquire)) return false;
  http_->thread.join();
  data_ = std::move(http_->body);
  Finish(std::move(http_->error));
  return true;
}

void UrlFetch::Wait() {
  while (!Poll()) {
    if (http_) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the transfer's thread works
  }
}

}  // namespace Common
