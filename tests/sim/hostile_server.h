// A configuration server on the loopback address that misbehaves on purpose:
// each path is an answer written byte by byte as a hostile or broken server
// would (endless, inflating, dripping, silent). Stops at once when destroyed.
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tw::test {

class HostileServer {
 public:
  // Writes the answer on a connection; Send() returns false once the client
  // has gone or the server is stopping.
  class Conn {
   public:
    Conn(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}
    bool Send(const std::string& bytes) const {
      size_t done = 0;
      while (done < bytes.size()) {
        if (stop_) return false;
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
      }
      return true;
    }
    // Sleeps `s` seconds unless the server stops first.
    bool Pause(double s) const {
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
      while (!stop_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return !stop_;
    }

   private:
    int fd_;
    const std::atomic<bool>& stop_;
  };
  using Answer = std::function<void(const Conn&)>;

  explicit HostileServer(std::map<std::string, Answer> answers) : answers_(std::move(answers)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 16) != 0)
      ADD_FAILURE() << "no loopback port to listen on";
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    accept_ = std::thread([this] { AcceptLoop(); });
  }
  ~HostileServer() {
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    accept_.join();
    {
      std::lock_guard lock(mu_);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : conns_) t.join();
    ::close(listen_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path, const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
  }

  // A gzip stream of `size` zero bytes (a thousandth of that on the wire).
  static std::string GzipOfZeros(size_t size) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out, zeros(1 << 20, '\0');
    char buf[1 << 16];
    for (size_t left = size; left > 0 || z.avail_in > 0;) {
      if (z.avail_in == 0) {
        size_t n = std::min(left, zeros.size());
        z.next_in = reinterpret_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(n);
        left -= n;
      }
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      out.append(buf, sizeof buf - z.avail_out);
    }
    for (int r = Z_OK; r != Z_STREAM_END;) {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      r = deflate(&z, Z_FINISH);
      out.append(buf, sizeof buf - z.avail_out);
    }
    deflateEnd(&z);
    return out;
  }

 private:
  void AcceptLoop() {
    while (!stop_) {
      int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      std::lock_guard lock(mu_);
      open_.push_back(fd);
      conns_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  void Serve(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    size_t a = request.find(' '), b = request.find(' ', a + 1);
    std::string path = a == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
    if (auto it = answers_.find(path); it != answers_.end()) it->second(Conn(fd, stop_));
    std::lock_guard lock(mu_);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    std::erase(open_, fd);
  }

  std::map<std::string, Answer> answers_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread accept_;
  std::mutex mu_;
  std::vector<int> open_;
  std::vector<std::thread> conns_;
};

// The answers of a server out to harm the game: sizes without end, a body
// that inflates a thousandfold, a byte at a time, nothing at all.
inline std::map<std::string, HostileServer::Answer> HostileAnswers(double dripSeconds) {
  using Conn = HostileServer::Conn;
  std::map<std::string, HostileServer::Answer> a;
  a["/endless"] = [](const Conn& c) {
    std::string chunk = "4000\r\n" + std::string(0x4000, ' ') + "\r\n";
    if (!c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
    while (c.Send(chunk)) {
    }
  };
  // Made before the server answers anything: making it takes a moment.
  auto bomb = std::make_shared<const std::string>(HostileServer::GzipOfZeros(size_t{256} << 20));
  a["/bomb"] = [bomb](const Conn& c) {
    const std::string& body = *bomb;
    c.Send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body);
  };
  a["/100mb"] = [](const Conn& c) {
    if (!c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n{")) return;
    const std::string block(1 << 16, ' ');
    for (int i = 0; i < 100000000 / (1 << 16) && c.Send(block); ++i) {
    }
  };
  a["/drip"] = [dripSeconds](const Conn& c) {
    for (char ch : std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"))
      if (!c.Send(std::string(1, ch)) || !c.Pause(dripSeconds)) return;
  };
  a["/silent"] = [](const Conn& c) { c.Pause(120); };
  return a;
}

}  // namespace tw::test
