#pragma once
// UrlFetch: reads a file path, a file:// address or an http(s):// address, a bounded step at a time, so a
// multi-frame routine can download without stalling a frame. Wait() finishes it in place.
//
//   Common::UrlFetch fetch("https://cdn.example.test/bundles/resMap.txt");
//   while (!fetch.Poll()) { /* next frame */ }
//   if (fetch.ok()) use(fetch.data()); else log(fetch.error());
//
// HTTP counts an error status (400 and up) or a failed connection as failure. The request is released
// when the download ends, either way. Not shared between threads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Common {

class UrlFetch {
 public:
  // At most this much of a local file is read per Poll().
  static constexpr size_t kFileStepBytes = size_t(4) << 20;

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

  struct Http;
  std::string address_;
  std::string path_;  // for files
  std::unique_ptr<Http> http_;
  void* file_ = nullptr;  // std::FILE*, opened on the first step
  size_t expected_ = 0;   // the file's size when opened
  std::vector<uint8_t> data_;
  std::string error_;
  bool done_ = false;
  bool started_ = false;
};

}  // namespace Common
