#pragma once
// Internal: the libcurl set-up shared by the HTTP client and the downloads.
typedef void CURL;

namespace Common::detail {

// Initialises libcurl once per process; safe from any thread.
void InitCurlOnce();

// The options every request of ours has: the address, web schemes only (before and after a redirect), at
// most `maxRedirects` redirects followed, no signals, errors into `errorText` (CURL_ERROR_SIZE bytes).
void SetWebRequest(CURL* c, const char* address, long maxRedirects, char* errorText);

}  // namespace Common::detail
