// The HTTP client and the stepped downloads against a loopback server, and starting command files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/content/cmd_helper.h"
#include "game/content/http_utils.h"
#include "game/content/url_fetch.h"
#include "tests/game/content/loopback_http_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace {

using Common::HttpError;
using Common::HttpUtils;
using Common::UrlFetch;
using sftest::HttpRequest;
using sftest::HttpResponse;
namespace fs = std::filesystem;

// Echoes method, path and body; "/missing" is 404, "/hop" redirects once, "/loop" redirects forever.
HttpResponse Echo(const HttpRequest& request) {
  // Paths arrive here with the "/api" prefix because the HttpUtils tests put it in the base
  // address.
  if (request.path == "/api/missing") return {404, "no such thing", {}};
  if (request.path == "/api/hop") return {302, "", {{"Location", "/api/landed"}}};
  // These two redirects point at each other, so no request to either ever reaches a 200 and the
  // client has to give up by itself.
  if (request.path == "/api/loop") return {302, "", {{"Location", "/api/loop2"}}};
  if (request.path == "/api/loop2") return {302, "", {{"Location", "/api/loop"}}};
  // The space before the body is written even when the body is empty, which is why the GET
  // expectations end in a space.
  return {200, request.method + " " + request.path + " " + request.body, {}};
}

TEST(HttpUtils, GetAddsTheUriToTheBaseAndReturnsTheBody) {
  sftest::LoopbackHttpServer server(Echo);
  HttpUtils http(server.base() + "/api");
  // The client supplies the slash between base and uri, and the query string reaches the server as
  // part of the path.
  EXPECT_EQ(http.Get("scores?top=10"), "GET /api/scores?top=10 ");
  EXPECT_EQ(http.Get("hop"), "GET /api/landed ");  // one redirect is followed
}

TEST(HttpUtils, BodyMethodsSendJsonWithItsLength) {
  sftest::LoopbackHttpServer server(Echo);
  HttpUtils http(server.base() + "/api");
  // 蛇 takes three bytes in UTF-8, so a Content-Length counted in characters would come out too
  // small.
  const std::string body = R"({"name":"蛇","score":12})";
  EXPECT_EQ(http.Post(body, "scores"), "POST /api/scores " + body);
  EXPECT_EQ(http.Put(body, "scores/1"), "PUT /api/scores/1 " + body);
  EXPECT_EQ(http.Delete("{}", "scores/1"), "DELETE /api/scores/1 {}");
  std::vector<HttpRequest> seen = server.requests();
  // The check must be fatal because seen[0] is indexed below.
  ASSERT_EQ(seen.size(), 3u);
  for (const HttpRequest& r : seen) {
    EXPECT_EQ(r.headers.at("content-type"), "application/json");
    EXPECT_EQ(r.headers.at("content-length"), std::to_string(r.body.size()));
  }
  EXPECT_EQ(seen[0].body, body);
}

TEST(HttpUtils, ErrorStatusFailedConnectionAndRedirectLoopsThrow) {
  sftest::LoopbackHttpServer server(Echo);
  HttpUtils http(server.base() + "/api");
  // A plain try block is used instead of EXPECT_THROW because the status inside the exception is
  // checked too.
  try {
    http.Get("missing");
    ADD_FAILURE() << "no error for a 404";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.status(), 404);
  }
  EXPECT_THROW(http.Get("loop"), HttpError);
  EXPECT_THROW(HttpUtils("http://127.0.0.1:1").Get("x"), HttpError);
  EXPECT_THROW(HttpUtils("file:///etc").Get("passwd"), HttpError);  // only http and https
}

TEST(UrlFetch, AFileIsReadWholeIntoABufferOfJustItsSize) {
  sftest::TempDir dir;
  // Several read steps and a tail shorter than one: the buffer never grows past the file (a bundle stays
  // in memory for the whole run).
  for (size_t size : {size_t(0), size_t(1000), size_t(UrlFetch::kFileStepBytes) * 2 + 12345}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
      bytes[i] = char(i * 7);
    sftest::WriteWholeFile(dir / "bundle", bytes);
    UrlFetch fetch((dir / "bundle").string());
    fetch.Wait();
    ASSERT_TRUE(fetch.ok()) << fetch.error();
    EXPECT_EQ(fetch.data().size(), size);
    EXPECT_EQ(fetch.data().capacity(), size);
    EXPECT_TRUE(std::equal(fetch.data().begin(), fetch.data().end(), bytes.begin(),
                           [](uint8_t got, char put) { return got == uint8_t(put); }));
  }
}

TEST(UrlFetch, HttpDownloadsStepByStepAndErrorStatusIsFailure) {
  sftest::LoopbackHttpServer server([](const HttpRequest& r) {
    if (r.path == "/gone") return HttpResponse{404, "gone", {}};
    return HttpResponse{200, std::string(300000, 'z'), {}};
  });
  UrlFetch fetch(server.base() + "/big");
  int steps = 0;
  // Poll returns false while the download is still running; the short sleep stands in for the rest
  // of a frame and lets the server thread work.
  while (!fetch.Poll()) {
    ++steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(fetch.ok()) << fetch.error();
  EXPECT_EQ(fetch.data().size(), 300000u);
  EXPECT_GT(steps, 0);  // the answer comes over frames, not in one call

  UrlFetch gone(server.base() + "/gone");
  gone.Wait();
  EXPECT_FALSE(gone.ok());
  // The 404 answer had the body "gone", but a failed fetch must not hand it out as data.
  EXPECT_TRUE(gone.data().empty());
  EXPECT_NE(gone.error().find("404"), std::string::npos);
}

// Restores the download limits a test changed.
struct LimitsFor {
  explicit LimitsFor(UrlFetch::Limits limits) { UrlFetch::SetLimits(limits); }
  ~LimitsFor() { UrlFetch::SetLimits({}); }
};

TEST(UrlFetch, ABodyOrFilePastTheSizeLimitFailsAndKeepsNothing) {
  sftest::LoopbackHttpServer server([](const HttpRequest&) {
    return HttpResponse{200, std::string(300000, 'z'), {}};
  });
  sftest::TempDir dir;
  sftest::WriteWholeFile(dir / "big.bin", std::string(300000, 'q'));
  LimitsFor small({.maxBytes = 100000});
  for (std::string address : {server.base() + "/big", (dir / "big.bin").string()}) {
    UrlFetch fetch(address);
    fetch.Wait();
    EXPECT_FALSE(fetch.ok()) << address;
    EXPECT_NE(fetch.error().find("larger than 100000 bytes"), std::string::npos) << fetch.error();
    EXPECT_TRUE(fetch.data().empty());
  }
}

// The transfer runs on a thread of its own: a server holding its answer never holds up the caller, and
// one that stops sending is given up on.
TEST(UrlFetch, AServerThatHoldsItsAnswerNeverBlocksTheCallerAndAStalledOneIsGivenUpOn) {
  std::atomic<bool> answer{false};
  sftest::LoopbackHttpServer server([&](const HttpRequest& r) {
    if (r.path == "/held") sftest::WaitFor([&] { return answer.load(); });
    if (r.path == "/stalled") sftest::WaitFor([&] { return answer.load(); }, std::chrono::seconds(120));
    return HttpResponse{200, "late", {}};
  });
  {
    UrlFetch held(server.base() + "/held");
    for (int frame = 0; frame < 20; ++frame)
      EXPECT_FALSE(held.Poll()) << "the server has not answered yet";
    answer = true;
    ASSERT_TRUE(sftest::WaitFor([&] { return held.Poll(); }));
    EXPECT_TRUE(held.ok()) << held.error();
    EXPECT_EQ(std::string(held.data().begin(), held.data().end()), "late");
  }
  answer = false;
  LimitsFor impatient({.stallSeconds = 1, .totalSeconds = 60});
  UrlFetch stalled(server.base() + "/stalled");
  EXPECT_TRUE(sftest::WaitFor([&] { return stalled.Poll(); }));
  EXPECT_FALSE(stalled.ok());
  EXPECT_NE(stalled.error().find("timed out"), std::string::npos) << stalled.error();
  answer = true;  // lets the server's thread go
}

TEST(UrlFetch, FilesAndFileAddressesAreReadInBoundedSteps) {
  sftest::TempDir dir;
  fs::create_directories(dir / "with space");
  // Two full steps plus five bytes need at least three polls. The counter below starts at 1 so
  // that it includes the final call, the one that returns true and ends the loop.
  std::vector<char> big(UrlFetch::kFileStepBytes * 2 + 5, 'q');
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // a fetch opens it.
  std::ofstream(dir / "with space/big.bin", std::ios::binary).write(big.data(), std::streamsize(big.size()));

  // Three spellings of the same file: a plain path, a file address with the space written as %20,
  // and one that names localhost as its host and keeps the raw space.
  for (std::string address :
       {(dir / "with space/big.bin").string(), "file://" + (dir / "with%20space/big.bin").string(),
        "file://localhost" + (dir / "with space/big.bin").string()}) {
    UrlFetch fetch(address);
    int polls = 1;
    while (!fetch.Poll())
      ++polls;
    EXPECT_TRUE(fetch.ok()) << address << ": " << fetch.error();
    EXPECT_EQ(fetch.data().size(), big.size());
    EXPECT_GE(polls, 3);
  }
  struct Failure {
    std::string address;
    const char* why;
  } failures[] = {{(dir / "missing.bin").string(), "No such file"},
                  {dir.path().string(), "directory"},
                  {"file://elsewhere/x", "unsupported"},
                  {"ftp://host/x", "unsupported"}};
  for (const Failure& f : failures) {
    // A bad address does not fail in the constructor; it shows in ok() and error() once Wait
    // returns.
    UrlFetch fetch(f.address);
    fetch.Wait();
    EXPECT_FALSE(fetch.ok()) << f.address;
    EXPECT_NE(fetch.error().find(f.why), std::string::npos) << f.address << ": " << fetch.error();
  }
}

// Waits for a file a started process writes.
bool AppearsSoon(const fs::path& file) {
  return sftest::WaitFor([&] { return fs::exists(file); });
}

void Script(const fs::path& file, const std::string& body) {
  // The temporary stream closes here, before the script is started; Linux refuses to execute a
  // file that is still open for writing.
  std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
  chmod(file.c_str(), 0755);
}

TEST(CmdHelper, StartsTheCommandFileAndReturnsAtOnce) {
  sftest::TempDir dir;
  // The command waits for the test's go-ahead: had the call waited for it, it would never return.
  Script(dir / "run.sh", "while [ ! -e \"" + (dir / "go").string() +
                             "\" ]; do sleep 0.01; done; echo done > \"" + (dir / "marker").string() + "\"");
  EXPECT_TRUE(Common::CmdHelper::StartProc((dir / "run.sh").string()));
  EXPECT_FALSE(fs::exists(dir / "marker"));
  sftest::WriteWholeFile(dir / "go", "");
  EXPECT_TRUE(AppearsSoon(dir / "marker"));
}

TEST(CmdHelper, ThePathIsNeverReadAsACommandLine) {
  sftest::TempDir dir;
  // A file whose name is shell syntax: run as a file, nothing in its name is executed.
  fs::path odd = dir / "job; touch pwned $(touch pwned2).sh";
  Script(odd, "touch \"" + (dir / "ran").string() + "\"");
  fs::path before = fs::current_path();
  fs::current_path(dir.path());  // where a shell would have made its files
  EXPECT_TRUE(Common::CmdHelper::StartProc(odd.string()));
  // Waiting for the script's own mark comes first, because the absence checks below mean little
  // until the start has really happened.
  EXPECT_TRUE(AppearsSoon(dir / "ran"));
  // The working directory is restored before TempDir goes out of scope, so the process is not left
  // standing in a removed folder.
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists(dir / "pwned2"));
  EXPECT_FALSE(fs::exists(dir / "job"));
}

TEST(CmdHelper, MissingOrNonExecutableFilesAreLoggedFailures) {
  sftest::TempDir dir;
  // A file created through a stream has no execute permission, which makes it the non-executable
  // case.
  std::ofstream(dir / "plain.txt") << "echo hi\n";
  sftest::LogCapture log;
  EXPECT_FALSE(Common::CmdHelper::StartProc((dir / "missing.sh").string()));
  EXPECT_FALSE(Common::CmdHelper::StartProc((dir / "plain.txt").string()));
  EXPECT_FALSE(Common::CmdHelper::StartProc(""));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

}  // namespace
