#pragma once
// HttpUtils: a small blocking HTTP client for JSON services. Each call sends one request to
// BaseUri + "/" + uri and returns the whole response body as text. Redirects are followed once at most;
// there is no timeout of its own. Only http and https addresses are used, redirects included.
//
//   Common::HttpUtils service("https://example.test/api");
//   std::string reply = service.Post(R"({"score":12})", "scores");  // throws HttpError on failure
//
// Safe from any thread (one request per call; a single instance may be shared).
#include <functional>
#include <stdexcept>
#include <string>

namespace Common {

// A failed request: no connection, no answer, or an error status. status() is the HTTP status, 0 when no
// answer came.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// One request's extras: limits (0: none) and HTTP Basic credentials (sent only when `user` is set).
struct HttpOptions {
  long timeoutSeconds = 0;
  long connectTimeoutSeconds = 0;
  size_t maxBytes = 0;  // a longer answer fails
  std::string user;
  std::string password;
  // Polled while the request runs; true gives up at once.
  std::function<bool()> cancelled;
};

// What came back: status 0 and `error` when no answer did; the body whatever the status.
struct HttpAnswer {
  int status = 0;
  std::string body;
  std::string error;
};

class HttpUtils {
 public:
  explicit HttpUtils(std::string baseUri) : BaseUri(std::move(baseUri)) {}

  std::string Get(const std::string& uri) const;
  // These send `data` as a UTF-8 JSON body ("application/json").
  std::string Post(const std::string& data, const std::string& uri) const;
  std::string Put(const std::string& data, const std::string& uri) const;
  std::string Delete(const std::string& data, const std::string& uri) const;
  // Any method, with a JSON body when `body` is given; never throws, and answers every status.
  HttpAnswer Request(const char* method, const std::string& uri, const std::string* body,
                     const HttpOptions& options = {}) const;

  std::string BaseUri;

 private:
  std::string Send(const char* method, const std::string& uri, const std::string* body) const;
};

}  // namespace Common
