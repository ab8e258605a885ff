#pragma once
// UrlFetch: reads a file path, a file:// address or an http(s):// address, so a multi-frame routine can
// download without stalling a frame: a file a bounded step per Poll(), an address on a thread of its own
// (the first Poll() sends it; the answer is taken from the next one on). Wait() finishes it in place.
//
//   Common::UrlFetch fetch("https://cdn.example.test/bundles/resMap.txt");
//   while (!fetch.Poll()) { /* next frame */ }
//   if (fetch.ok()) use(fetch.data()); else log(fetch.error());
//
// HTTP counts an error status (400 and up) or a failed connection as failure. Every download is bounded:
// a body past the size limit, a server that does not connect or stops sending, or a transfer past the total
// time fails with the reason. The request is released when the download ends, either way; a fetch
// destroyed mid-way cancels its transfer. One owner; not shared between threads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Common {

class UrlFetch {
 public:
  // At most this much of a local file is read per Poll().
  static constexpr size_t kFileStepBytes = size_t(4) << 20;

  // The bounds of a download. Bundles are larger than the pictures the web downloads fetch, so the size
  // cap is larger; the times are the same kind: to connect, without a byte, in all.
  struct Limits {
    size_t maxBytes = size_t(64) << 20;
    long connectSeconds = 10;
    long stallSeconds = 15;
    long totalSeconds = 120;
  };
  // The limits for fetches made from now on (tests shorten them).
  static void SetLimits(const Limits& limits);
  static Limits limits();

  explicit UrlFetch(std::string address);
  ~UrlFetch();
  UrlFetch(const UrlFetch&) = delete;
  UrlFetch& operator=(const UrlFetch&) = delete;

  // Advances the download by a bounded step; true once it has ended (well or not).
  bool Poll();
  // Runs the download to its end, blocking.
  void Wait();

  const std::string& address() const { return address_; }
  bool done() const { return done_; }
  bool ok() const { return done_ && error_.empty(); }
  // The downloaded bytes (complete once ok()).
  std::vector<uint8_t>& data() { return data_; }
  // Why it failed; empty on success.
  const std::string& error() const { return error_; }

 private:
  void Finish(std::string error);
  bool PollFile();
  bool PollHttp();
  void StartHttp();

  struct Http;
  std::string address_;
  std::string path_;  // for files
  std::unique_ptr<Http> http_;
  void* file_ = nullptr;  // std::FILE*, opened on the first step
  size_t expected_ = 0;   // the file's size when opened
  Limits limits_;
  std::vector<uint8_t> data_;
  std::string error_;
  bool done_ = false;
  bool started_ = false;
};

}  // namespace Common
