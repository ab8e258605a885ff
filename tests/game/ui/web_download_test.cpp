// Web downloads against a small HTTP server on the loopback address: files, images and their cache,
// error answers, refused schemes, the size cap and the timeout.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "game/ui/web_download.h"
#include "tests/game/ui/game_ui_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait_for.h"

namespace {

using namespace Common;

// Serves fixed answers by path on 127.0.0.1; "/stall" reads the request and never answers.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::map<std::string, std::pair<int, std::string>> routes)
      : routes_(std::move(routes)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so parallel
    // test runs do not collide.
    addr.sin_port = 0;
    int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // On failure port_ stays 0 and no thread starts; ok() reports that, and the tests assert it
    // before any request.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 16) != 0) return;
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    // Shutting the listening socket down makes a blocked accept fail, which ends Serve and lets
    // the join return. The stalled sockets are closed after the join, when the server thread can
    // no longer add to the list.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    if (thread_.joinable()) thread_.join();
    for (int c : stalled_)
      close(c);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  bool ok() const { return port_ != 0; }
  int requests() const { return requests_; }

 private:
  void Serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string req;
      char buf[2048];
      // A request can arrive in pieces, so reading goes on until the blank line that ends the
      // headers.
      while (req.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, size_t(n));
      }
      // Counted before the answer goes out, so a test that has its answer also sees the request in
      // the total.
      ++requests_;
      // In "GET /hello.txt HTTP/1.1" the path starts at 4 and the next space is at 14, which gives
      // the ten characters of /hello.txt.
      std::string path = req.substr(4, req.find(' ', 4) - 4);
      if (path == "/stall") {
        // The socket stays open and silent, so the client sees neither data nor an end, and the
        // loop goes on to serve the next connection.
        stalled_.push_back(c);
        continue;
      }
      auto it = routes_.find(path);
      int status = it == routes_.end() ? 404 : it->second.first;
      std::string body = it == routes_.end() ? "not here" : it->second.second;
      std::string head = "HTTP/1.1 " + std::to_string(status) +
                         " X\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n";
      std::string all = head + body;
      // A client may hang up early, as one over the size cap can; MSG_NOSIGNAL turns that into a
      // failed send where SIGPIPE would end the test program.
      send(c, all.data(), all.size(), MSG_NOSIGNAL);
      close(c);
    }
  }
  std::map<std::string, std::pair<int, std::string>> routes_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  // Atomic because the test thread reads it while the server thread counts.
  std::atomic<int> requests_{0};
  std::vector<int> stalled_;
  std::thread thread_;
};

// Width and height differ, so an image decoded with its sides swapped would show.
std::string PngBytes() {
  engine::Texture t(4, 2);
  t.SetPixel(0, 0, engine::Color::red());
  auto png = t.EncodeToPNG();
  return std::string(png.begin(), png.end());
}

class WebDownloadTest : public sftest::GameUiTest {
 protected:
  void SetUp() override {
    GameUiTest::SetUp();
    WebDownload::SetLimits(WebDownload::kDefaultMaxBytes, WebDownload::kDefaultTimeoutSeconds);
  }
  void TearDown() override {
    WebDownload::SetLimits(WebDownload::kDefaultMaxBytes, WebDownload::kDefaultTimeoutSeconds);
    GameUiTest::TearDown();
  }
  // Runs frames until `done` (the limit only ends a wait that would never end).
  template <class F>
  bool RunUntil(F done) {
    return sftest::WaitFor([&] {
      if (done()) return true;
      app_->RunFrame();
      return false;
    });
  }
  bool Settled() { return WebDownload::Ins()->pendingCount() == 0; }

  // As a member the server is up before SetUp and goes away only after TearDown.
  LoopbackServer server{{{"/hello.txt", {200, "hello"}},
                         {"/avatar.png", {200, PngBytes()}},
                         {"/notimage.png", {200, "xyz"}},
                         {"/big", {200, std::string(5000, 'x')}},
                         {"/gone", {500, "oops"}}}};
};

TEST_F(WebDownloadTest, AFileArrivesOnTheMainThreadAndTheHolderSurvivesSceneLoads) {
  ASSERT_TRUE(server.ok());
  sftest::LogCapture logs;
  std::string got;
  std::thread::id main = std::this_thread::get_id(), calledOn;
  WebDownload::GetFile(server.Url("/hello.txt"), [&](std::vector<uint8_t> data) {
    got.assign(data.begin(), data.end());
    calledOn = std::this_thread::get_id();
  });
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Create WebDownload"));
  engine::GameObject* holder = WebDownload::Ins()->gameObject();
  EXPECT_EQ(holder->name(), "[WebDownload]");
  EXPECT_EQ(got, "");                 // never inside the call
  app_->scenes().LoadScene("Other");  // downloads in flight carry on across scene loads
  ASSERT_TRUE(RunUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, "hello");
  EXPECT_EQ(calledOn, main);
  EXPECT_EQ(WebDownload::Ins()->gameObject(), holder);
}

TEST_F(WebDownloadTest, FailuresAreLoggedAndNeverCalledBack) {
  ASSERT_TRUE(server.ok());
  sftest::LogCapture logs;
  int calls = 0;
  auto count = [&](std::vector<uint8_t>) { ++calls; };
  WebDownload::GetFile(server.Url("/missing"), count);
  WebDownload::GetFile(server.Url("/gone"), count);
  WebDownload::GetFile("", count);
  WebDownload::GetFile("file:///etc/passwd", count);  // web addresses only
  WebDownload::GetFile("http://127.0.0.1:1/closed", count);
  ASSERT_TRUE(RunUntil([&] { return Settled(); }));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "HTTP 404 url:" + server.Url("/missing")));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "HTTP 500 url:" + server.Url("/gone")));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "url:file:///etc/passwd"));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "url:http://127.0.0.1:1/closed"));
  // Each of the five requests logs exactly one error, the empty address included, though its text
  // is not checked.
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 5);
}

TEST_F(WebDownloadTest, ImagesAreCachedAndACachedOneCallsBackAtOnce) {
  ASSERT_TRUE(server.ok());
  std::vector<int> ids;
  std::shared_ptr<engine::Texture> first;
  auto cb = [&](std::shared_ptr<engine::Texture> t, int id) {
    ids.push_back(id);
    first = t;
  };
  // Two requests for one address before either completes: both download.
  WebDownload::GetTexture(server.Url("/avatar.png"), cb, 3);
  // The cache is still empty at this point, so this request reaches the server as well, and the
  // total is two.
  WebDownload::GetTexture(server.Url("/avatar.png"), cb, 4);
  ASSERT_TRUE(RunUntil([&] { return ids.size() == 2; }));
  EXPECT_EQ(server.requests(), 2);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width(), 4);
  EXPECT_EQ(first->height(), 2);
  EXPECT_EQ(WebDownload::Ins()->_textures.count(server.Url("/avatar.png")), 1u);
  WebDownload::GetTexture(server.Url("/avatar.png"), cb, 7);
  EXPECT_EQ(ids.back(), 7);  // before returning, with no request
  EXPECT_EQ(server.requests(), 2);
  // Anything but a full success is a failure for images.
  sftest::LogCapture logs;
  // The server answers 200 with three bytes that are no image, so it is the decoding that fails,
  // and no cache entry may remain.
  WebDownload::GetTexture(server.Url("/notimage.png"), cb, 8);
  ASSERT_TRUE(RunUntil([&] { return Settled(); }));
  EXPECT_EQ(ids.back(), 7);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "url:" + server.Url("/notimage.png")));
  EXPECT_EQ(WebDownload::Ins()->_textures.count(server.Url("/notimage.png")), 0u);
}

TEST_F(WebDownloadTest, TheSizeCapAndTheTimeoutEndTransfers) {
  ASSERT_TRUE(server.ok());
  // With 1000 bytes and one second, the 5000 byte body breaks the cap, the silent route runs into
  // the timeout and the five bytes of hello pass.
  WebDownload::SetLimits(1000, 1);
  sftest::LogCapture logs;
  int calls = 0;
  WebDownload::GetFile(server.Url("/big"), [&](std::vector<uint8_t>) { ++calls; });
  WebDownload::GetFile(server.Url("/stall"), [&](std::vector<uint8_t>) { ++calls; });
  WebDownload::GetFile(server.Url("/hello.txt"), [&](std::vector<uint8_t>) { ++calls; });
  ASSERT_TRUE(RunUntil([&] { return Settled(); }));
  EXPECT_EQ(calls, 1);  // the small file still came through next to the stuck one
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "url:" + server.Url("/big")));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "url:" + server.Url("/stall")));
}

TEST_F(WebDownloadTest, AGoneOwnerIsNotCalledBack) {
  ASSERT_TRUE(server.ok());
  auto owner = std::make_shared<engine::Lifeline>();
  int calls = 0;
  WebDownload::GetFile(
      server.Url("/hello.txt"), [&](std::vector<uint8_t>) { ++calls; }, owner);
  // The flag drops before any frame runs. The shared pointer is still held here, so the callback
  // has to be stopped by the flag and not by an expired owner.
  owner->alive = false;
  ASSERT_TRUE(RunUntil([&] { return Settled(); }));
  EXPECT_EQ(calls, 0);
}

TEST_F(WebDownloadTest, AudioThatIsNotMp3FailsWithoutACallback) {
  ASSERT_TRUE(server.ok());
  sftest::LogCapture logs;
  int calls = 0;
  // The transfer itself succeeds with 200; the five bytes of text then fail as audio.
  WebDownload::GetAudioClip(
      server.Url("/hello.txt"), WebDownload::kAudioMpeg,
      [&](std::shared_ptr<engine::AudioClip>, int) { ++calls; }, 1);
  ASSERT_TRUE(RunUntil([&] { return Settled(); }));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "url:" + server.Url("/hello.txt")));
}

}  // namespace
