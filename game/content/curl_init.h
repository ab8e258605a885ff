#pragma once
// Internal: the one-time libcurl set-up shared by the HTTP client and the downloads.
namespace Common::detail {

// Initialises libcurl once per process; safe from any thread.
void InitCurlOnce();

}  // namespace Common::detail
