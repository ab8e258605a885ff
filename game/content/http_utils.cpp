// The blocking HTTP client, on libcurl's easy interface.
#include "game/content/http_utils.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "game/content/curl_init.h"
#include "game/content/serialize_helper.h"

namespace Common {

namespace detail {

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

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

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

std::string HttpUtils::Send(const char* method, const std::string& uri, const std::string* body) const {
  detail::InitCurlOnce();
  std::string address = BaseUri + "/" + uri;
  std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
  if (!curl) throw HttpError(0, "cannot start a request to " + address);
  std::string response;
  char errorText[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  detail::SetWebRequest(c, address.c_str(), 1L, errorText);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &response);
  std::unique_ptr<curl_slist, ListFree> headers;
  if (body) {
    curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
    list = curl_slist_append(list, "Expect:");  // send the body at once, without waiting for "100 Continue"
    headers.reset(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
  }
  CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK)
    throw HttpError(0, address + ": " + (errorText[0] ? errorText : curl_easy_strerror(result)));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) throw HttpError(int(status), address + ": HTTP status " + std::to_string(status));
  return SerializeHelper::ConvertToString(response, Encoding::UTF8);
}

}  // namespace Common
