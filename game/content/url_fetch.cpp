// Downloads for the asset loader: local files in steps, http(s) through libcurl's multi interface.
#include "game/content/url_fetch.h"

#include <curl/curl.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// `user` is the fetch's data_. As with any libcurl write callback, a smaller return value would
// abort the transfer.
size_t AppendData(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  out->insert(out->end(), data, data + size * count);
  return size * count;
}

}  // namespace

struct UrlFetch::Http {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = "";

  // libcurl wants the easy handle taken out of the multi handle before either is cleaned up. The
  // null checks cover a start in which one of them couldn't be made.
  ~Http() {
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
  }
};

UrlFetch::UrlFetch(std::string address) : address_(std::move(address)) {}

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

// Does one step and returns true once the fetch is over, with or without an error. The first call
// also picks the way from the address; later ones go straight to PollHttp or PollFile.
bool UrlFetch::Poll() {
  if (done_) return true;
  if (!started_) {
    started_ = true;
    if (StartsWithNoCase(address_, "http://") || StartsWithNoCase(address_, "https://")) {
      detail::InitCurlOnce();
      http_ = std::make_unique<Http>();
      http_->multi = curl_multi_init();
      http_->easy = curl_easy_init();
      if (!http_->multi || !http_->easy) {
        Finish("cannot start a request");
        return true;
      }
      CURL* c = http_->easy;
      curl_easy_setopt(c, CURLOPT_URL, address_.c_str());
      curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
      curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(c, CURLOPT_ERRORBUFFER, http_->errorText);
      curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendData);
      // libcurl keeps the address of data_, so this object must not move while the request runs.
      curl_easy_setopt(c, CURLOPT_WRITEDATA, &data_);
      // This only queues the request; curl_multi_perform in PollHttp moves it along.
      curl_multi_add_handle(http_->multi, c);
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
      // A plain path is used as it is, without the percent decoding of file addresses.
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
    // Only a regular file has a size worth relying on, and even that is just a hint for reserving
    // and for the step size; the reading itself finds the end.
    if (fstat(fileno(opened), &info) == 0 && S_ISREG(info.st_mode)) {
      expected_ = size_t(info.st_size);
      data_.reserve(expected_);
    }
  }
  auto* file = static_cast<std::FILE*>(file_);
  size_t have = data_.size();
  // What is left of the expected size, between 64 KiB and kFileStepBytes, which must not be the
  // smaller of the two for std::clamp. With 100 bytes left, 64 KiB are asked for, so the short
  // read shows the end in the same step.
  size_t want = expected_ > have ? std::clamp<size_t>(expected_ - have, 64 << 10, kFileStepBytes) : 64 << 10;
  data_.resize(have + want);
  size_t n = std::fread(data_.data() + have, 1, want, file);
  data_.resize(have + n);
  // A full read may have more behind it; a short one means the end or an error.
  if (n == want) return false;
  if (std::ferror(file)) {
    // fread need not set errno, and EIO then makes sure that Finish gets a real error text.
    int code = errno;
    Finish(std::strerror(code ? code : EIO));
  } else {
    Finish("");
  }
  return true;
}

// Does whatever can be done without waiting, then looks for the end of the single transfer.
bool UrlFetch::PollHttp() {
  int running = 0;
  CURLMcode step = curl_multi_perform(http_->multi, &running);
  if (step != CURLM_OK) {
    Finish(curl_multi_strerror(step));
    return true;
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(http_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURLcode result = message->data.result;
    if (result != CURLE_OK) {
      Finish(http_->errorText[0] ? http_->errorText : curl_easy_strerror(result));
      return true;
    }
    long status = 0;
    curl_easy_getinfo(http_->easy, CURLINFO_RESPONSE_CODE, &status);
    // An error status still counts as a completed transfer for libcurl; the error text makes
    // Finish discard the body of the error page.
    Finish(status >= 400 ? "HTTP error " + std::to_string(status) : "");
    return true;
  }
  return false;
}

void UrlFetch::Wait() {
  while (!Poll()) {
    // Sleeps until the connection has something to do, at most 100 ms, so the loop doesn't spin.
    // Files need no pause, as every Poll reads a further piece.
    if (http_) curl_multi_poll(http_->multi, nullptr, 0, 100, nullptr);
  }
}

}  // namespace Common
