// The blocking HTTP client, on libcurl's easy interface.
#include "game/content/http_utils.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string_view>

#include "game/content/curl_init.h"
#include "game/content/serialize_helper.h"

namespace Common {

namespace detail {

// libcurl needs its global set-up before the first handle is made. Threads that arrive together
// wait here until one has finished it; UrlFetch goes through the same flag, so both clients share
// one set-up.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SetWebRequest(CURL* c, const char* address, long maxRedirects, char* errorText) {
  curl_easy_setopt(c, CURLOPT_URL, address);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, maxRedirects);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
}

}  // namespace detail

namespace {

struct EasyFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

std::string HttpUtils::Get(const std::string& uri) const {
  return Send("GET", uri, nullptr);
}
std::string HttpUtils::Post(const std::string& data, const std::string& uri) const {
  return Send("POST", uri, &data);
}
std::string HttpUtils::Put(const std::string& data, const std::string& uri) const {
  return Send("PUT", uri, &data);
}
std::string HttpUtils::Delete(const std::string& data, const std::string& uri) const {
  return Send("DELETE", uri, &data);
}

namespace {

struct Transfer {
  std::string* body;
  const HttpOptions* options;
  bool tooLong = false;
};

size_t AppendLimited(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (t->options->maxBytes && t->body->size() + size * count > t->options->maxBytes) {
    t->tooLong = true;
    return 0;  // ends the transfer
  }
  t->body->append(data, size * count);
  return size * count;
}

int CheckCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->options->cancelled && t->options->cancelled() ? 1 : 0;
}

}  // namespace

HttpAnswer HttpUtils::Request(const char* method, const std::string& uri, const std::string* body,
                              const HttpOptions& options) const {
  detail::InitCurlOnce();
  HttpAnswer answer;
  std::string address = BaseUri + "/" + uri;
  std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
  if (!curl) {
    answer.error = "cannot start a request to " + address;
    return answer;
  }
  Transfer transfer{&answer.body, &options};
  char errorText[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  detail::SetWebRequest(c, address.c_str(), 1L, errorText);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendLimited);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  if (options.timeoutSeconds > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, options.timeoutSeconds);
  if (options.connectTimeoutSeconds > 0)
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  if (!options.user.empty()) {
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(c, CURLOPT_USERNAME, options.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, options.password.c_str());
    curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);  // never to another host after a redirect
  }
  if (options.cancelled) {
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckCancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  }
  std::unique_ptr<curl_slist, ListFree> headers;
  if (body) {
    curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
    list = curl_slist_append(list, "Expect:");  // send the body at once, without waiting for "100 Continue"
    headers.reset(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
  }
  if (body || std::string_view(method) != "GET") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
  CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK) {
    answer.error = address + ": " +
                   (transfer.tooLong ? "the answer is too long"
                    : errorText[0]   ? errorText
                                     : curl_easy_strerror(result));
    answer.body.clear();
    return answer;
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  answer.status = int(status);
  return answer;
}

std::string HttpUtils::Send(const char* method, const std::string& uri, const std::string* body) const {
  HttpAnswer answer = Request(method, uri, body);
  if (answer.status == 0) throw HttpError(0, answer.error);
  if (answer.status >= 400)
    throw HttpError(answer.status, BaseUri + "/" + uri + ": HTTP status " + std::to_string(answer.status));
  return SerializeHelper::ConvertToString(answer.body, Encoding::UTF8);
}

}  // namespace Common
