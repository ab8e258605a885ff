// The test HTTP server: blocking sockets, a poll loop that notices when to stop.
#include "tests/game/content/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace sftest {

namespace {

// Serves one connection at a time on a background thread. The constructor opens a loopback
// listener and starts Serve, which accepts a client and passes it to Answer; that reads the
// request, calls the handler, records the request and sends the reply. The handler runs on the
// server thread, so state it shares with a test needs its own protection. The recorded requests
// are guarded by mutex_, and stop_ is atomic.
const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 16);
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // The thread starts last because Serve uses listener_ at once. Clients may connect right away,
  // since the listen queue holds them until accept.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  // Joining before closing keeps Serve from polling a closed descriptor.
  thread_.join();
  close(listener_);
}

std::string LoopbackHttpServer::base() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<HttpRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::Serve() {
  while (!stop_) {
    pollfd waiting{listener_, POLLIN, 0};
    // The 20 ms limit is what lets an idle loop notice stop_.
    if (poll(&waiting, 1, 20) <= 0) continue;
    int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    Answer(client);
    close(client);
  }
}

void LoopbackHttpServer::Answer(int client) {
  std::string data;
  char buffer[4096];
  size_t headerEnd;
  // The header may come in pieces, and the last piece may already hold the start of the body, so
  // everything stays in data.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    data.append(buffer, size_t(n));
  }
  HttpRequest request;
  std::string head = data.substr(0, headerEnd);
  size_t lineEnd = head.find("\r\n");
  std::string first = head.substr(0, lineEnd);
  size_t space = first.find(' ');
  request.method = first.substr(0, space);
  // For "GET /api/x HTTP/1.1" the spaces are at 3 and 10, so 10 - 3 - 1 = 6 characters are taken:
  // "/api/x".
  request.path = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
  // The position rests on the line end before the header being read, hence the + 2; the last
  // header has none after it, and npos ends the loop.
  for (size_t at = lineEnd; at != std::string::npos && at < head.size();) {
    size_t next = head.find("\r\n", at + 2);
    std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (char& c : name)
        c = char(std::tolower(uint8_t(c)));
      size_t value = line.find_first_not_of(' ', colon + 1);
      request.headers[name] = value == std::string::npos ? "" : line.substr(value);
    }
    at = next;
  }
  size_t length = request.headers.count("content-length")
                      ? std::strtoul(request.headers["content-length"].c_str(), nullptr, 10)
                      : 0;
  request.body = data.substr(headerEnd + 4);
  while (request.body.size() < length) {
    ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.body.append(buffer, size_t(n));
  }
  HttpResponse response = handler_(request);
  {
    // Recording happens before any reply byte is sent, so a client that has its answer will find
    // its request in requests().
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers)
    out += name + ": " + value + "\r\n";
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
  out += response.body;
  for (size_t sent = 0; sent < out.size();) {
    // A send may take only part of the data. MSG_NOSIGNAL turns a vanished client into an error
    // return instead of a SIGPIPE that would end the test process.
    ssize_t n = send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += size_t(n);
  }
}

}  // namespace sftest
