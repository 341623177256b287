// The desktop's HTTP client for the remote configuration: one GET over plain
// TCP or TLS, bounded in bytes and in time, that quitting abandons at once.
//
// cpp-httplib reads the answer (status line, headers, chunked and compressed
// bodies) from a stream of ours; the sockets, the TLS session and every wait
// are ours too, so that one deadline covers the connection, the handshake,
// the headers and the body, every byte on the wire is counted, and a wake-up
// descriptor ends any wait the moment the game quits.
//
//   http::Target t;  std::string why;
//   if (!http::ParseUrl(url, t, why)) say why;
//   http::Answer a = http::Get(t, http::Limits{}, canceller);
//   a.ok ? use a.status, a.body, a.retryAfter : say a.failure;
#pragma once
#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <string>

namespace tw::http {

struct Limits {
  double stepSeconds = 5;                // the connection, and each wait for a byte
  double totalSeconds = 10;              // the whole fetch, from the name lookup to the last byte
  size_t maxBody = size_t{1} << 20;      // the body after decompression
  size_t maxHeaders = size_t{64} << 10;  // the status line and headers as sent
  // Everything read: a compressed body can inflate to almost nothing, and
  // chunk framing can outweigh its chunks.
  size_t maxWire = size_t{4} << 20;
};

// "1 MiB", "64 KiB", "1000 bytes".
std::string Size(size_t bytes);

struct Answer {
  bool ok = false;  // an answer was read: the status, and for a 200 the whole body
  int status = 0;
  std::string retryAfter;  // the header as sent
  std::string body;        // decompressed; only for a 200
  std::string failure;     // without `ok`: why, one line ("no answer within 5 s")
};

// Ends every wait of the fetches that share it. Cancel() may come from any thread.
class Canceller {
 public:
  Canceller();
  ~Canceller();
  Canceller(const Canceller&) = delete;
  Canceller& operator=(const Canceller&) = delete;
  void Cancel();
  bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }
  int WakeFd() const { return fds_[0]; }  // readable once cancelled

 private:
  int fds_[2] = {-1, -1};
  std::atomic<bool> cancelled_{false};
};

// What the answer is read from: a socket, a TLS session, or a fuzzer's bytes.
class Source : public httplib::Stream {
 public:
  // Why the last read or write failed; "" when the peer closed the connection.
  virtual std::string Failure() const { return ""; }
  bool is_writable() const override { return true; }
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return INVALID_SOCKET; }
};

struct Target {
  bool tls = false;
  std::string host;
  int port = 80;
  std::string path;  // with the query
};

// Only http:// and https://host[:port][/path] are taken. The pieces go to the
// socket and the request as host, port and path, never through a shell or a
// URL rewrite, and no control character or space may ride along.
bool ParseUrl(const std::string& url, Target& out, std::string& why);

// Sends GET `target.path` on `source` and reads the answer within `limits`
// (the byte limits; the time limits are the source's).
Answer ReadAnswer(Source& source, const Target& target, const Limits& limits);

// Connects (TLS for https, verified against the system's trust store, which
// SSL_CERT_FILE and SSL_CERT_DIR move) and reads the answer.
Answer Get(const Target& target, const Limits& limits, const Canceller& cancel);

}  // namespace tw::http
