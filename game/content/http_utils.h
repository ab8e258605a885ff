#pragma once
// HttpUtils: a small blocking HTTP client for JSON services. Each call sends one request to
// BaseUri + "/" + uri and returns the whole response body as text. Redirects are followed once at most;
// there is no timeout of its own. Only http and https addresses are used, redirects included.
//
//   Common::HttpUtils service("https://example.test/api");
//   std::string reply = service.Post(R"({"score":12})", "scores");  // throws HttpError on failure
//
// Safe from any thread (one request per call; a single instance may be shared).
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

class HttpUtils {
 public:
  explicit HttpUtils(std::string baseUri) : BaseUri(std::move(baseUri)) {}

  std::string Get(const std::string& uri) const;
  // These send `data` as a UTF-8 JSON body ("application/json").
  std::string Post(const std::string& data, const std::string& uri) const;
  std::string Put(const std::string& data, const std::string& uri) const;
  std::string Delete(const std::string& data, const std::string& uri) const;

  std::string BaseUri;

 private:
  std::string Send(const char* method, const std::string& uri, const std::string* body) const;
};

}  // namespace Common
