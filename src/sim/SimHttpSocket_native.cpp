// The socket side of the HTTP client: the name lookup, the connection, the
// TLS session and every wait, each against the fetch's one deadline and the
// canceller's wake-up descriptor.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "sim/SimHttp.h"

namespace tw::http {

// When no pipe can be made both ends stay -1; Wait then polls its own descriptor alone and sees a
// cancellation from the flag, before and after each poll.
Canceller::Canceller() {
  if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
}

Canceller::~Canceller() {
  for (int fd : fds_)
    if (fd >= 0) ::close(fd);
}

// The flag is stored before the byte is written, so a waiter woken by the pipe finds it set.
// Nothing here reads the byte back: the pipe stays readable and ends later waits too, in every
// fetch that shares the canceller. The write end does not block, and a write refused because the
// pipe is full loses nothing, since a full pipe is readable already.
void Canceller::Cancel() {
  cancelled_.store(true, std::memory_order_release);
  const char byte = 1;
  if (fds_[1] >= 0) (void)!::write(fds_[1], &byte, 1);
}

namespace {

using Clock = std::chrono::steady_clock;

// %g drops trailing zeros: 5.0 reads "5" and 2.5 reads "2.5".
std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// The fetch's time: each wait is at most a step, and all of them together
// end at the deadline.
class Clockwork {
 public:
  // The deadline is fixed here, so the object has to exist before the first step it is to cover.
  // The clock is a steady one, which a change of the system's time does not move. Limits and
  // canceller are held by reference and must outlive it.
  Clockwork(const Limits& limits, const Canceller& cancel)
      : limits_(limits),
        cancel_(cancel),
        deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(limits.totalSeconds))) {}

  // Waits until `fd` is ready for `events`: "" then, or why it is given up
  // on. `what` names the step for a step's time-out ("no answer", "no
  // connection").
  std::string Wait(int fd, short events, const char* what) const {
    // With a step of 5 s and a total of 10 s, a wait begun after 7 s has 3 s left: it polls for 3
    // s, and its time-out is reported as the whole fetch's. Begun after 2 s it polls for 5 s and
    // blames the step.
    const double left = std::chrono::duration<double>(deadline_ - Clock::now()).count();
    if (cancel_.Cancelled()) return "abandoned";
    if (left <= 0) return Overall();
    const double wait = std::min(limits_.stepSeconds, left);
    pollfd p[2] = {{fd, events, 0}, {cancel_.WakeFd(), POLLIN, 0}};
    // Rounded up, since a remainder of 0.4 ms cut down to 0 would make poll return at once.
    const int ms = static_cast<int>(std::ceil(wait * 1000));
    int r;
    do r = ::poll(p, cancel_.WakeFd() >= 0 ? 2 : 1, ms);
    while (r < 0 && errno == EINTR);
    // Asked again before the result is looked at: the wake-up pipe also makes r positive, and
    // would otherwise pass for a ready socket.
    if (cancel_.Cancelled()) return "abandoned";
    if (r < 0) return std::string("cannot wait for the server (") + std::strerror(errno) + ")";
    if (r == 0)
      return left <= limits_.stepSeconds
                 ? Overall()
                 : std::string(what) + " within " + Seconds(limits_.stepSeconds) + " s";
    // An error or a hang-up on the descriptor counts as ready as well; the caller's next call on
    // it brings out the actual error.
    return "";
  }
  bool Cancelled() const { return cancel_.Cancelled(); }
  // For a caller with more to try: true once any further wait would be given up on at once.
  bool Over() const { return cancel_.Cancelled() || Clock::now() >= deadline_; }

 private:
  std::string Overall() const {
    return "the answer did not arrive within " + Seconds(limits_.totalSeconds) + " s";
  }
  const Limits& limits_;
  const Canceller& cancel_;
  Clock::time_point deadline_;
};

// A name is looked up on glibc's own thread, so that a resolver that does not
// answer can be given up on; the lookup tells a pipe of its own when done.
struct Lookup {
  // The request block points into these strings and hints while the lookup runs on another thread,
  // so they are copies that live and move with the record, not the caller's own.
  std::string host, port;
  addrinfo hints{};
  gaicb cb{};
  int fds[2] = {-1, -1};
  ~Lookup() {
    // Still set only when Resolve has not handed the list on.
    if (cb.ar_result) ::freeaddrinfo(cb.ar_result);
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  // Runs on a thread of glibc's, so it touches nothing but the pipe; the byte ends the poll in
  // Resolve.
  static void Done(sigval v) {
    const char byte = 1;
    (void)!::write(static_cast<Lookup*>(v.sival_ptr)->fds[1], &byte, 1);
  }
};

using Addresses = std::unique_ptr<addrinfo, void (*)(addrinfo*)>;

std::string Resolve(const Target& t, const Clockwork& clock, Addresses& out) {
  const std::string port = std::to_string(t.port);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(t.host.c_str(), port.c_str(), &hints, &found) == 0) {
    out.reset(found);
    return "";
  }
  auto l = std::make_unique<Lookup>();
  l->host = t.host;
  l->port = port;
  l->hints.ai_socktype = SOCK_STREAM;
  // AI_ADDRCONFIG leaves out address families this machine has no address for, which Connect could
  // only fail on.
  l->hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
  l->cb.ar_name = l->host.c_str();
  l->cb.ar_service = l->port.c_str();
  l->cb.ar_request = &l->hints;
  if (::pipe2(l->fds, O_CLOEXEC | O_NONBLOCK) != 0) return "cannot look the name up";
  sigevent ev{};
  ev.sigev_notify = SIGEV_THREAD;
  ev.sigev_value.sival_ptr = l.get();
  ev.sigev_notify_function = &Lookup::Done;
  gaicb* list[] = {&l->cb};
  if (::getaddrinfo_a(GAI_NOWAIT, list, 1, &ev) != 0) return "cannot look the name up";
  // The pipe becomes readable when Done has run, so a lookup is waited for like a socket, under
  // the same step, deadline and canceller.
  if (std::string why = clock.Wait(l->fds[0], POLLIN, "no address for the host"); !why.empty()) {
    // A lookup that is not cancelled still writes to its record and its pipe,
    // which then stay.
    if (::gai_cancel(&l->cb) != EAI_CANCELED) l.release();  // NOLINT(bugprone-unused-return-value)
    return why;
  }
  if (int status = ::gai_error(&l->cb); status != 0)
    return "cannot find the host (" + std::string(::gai_strerror(status)) + ")";
  // The list changes owner: without clearing the field, the record's destructor would free the
  // addresses Connect is about to use.
  out.reset(l->cb.ar_result);
  l->cb.ar_result = nullptr;
  return "";
}

// Takes the addresses in the resolver's order and returns the first socket that connects, which
// the caller then owns. A refused address costs little and the next one is tried; each silent one
// may use up a step. On -1, `why` tells of the last address tried.
int Connect(const addrinfo* list, const Clockwork& clock, std::string& why) {
  for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
    int fd =
        ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
      why = std::string("no answer (") + std::strerror(errno) + ")";
      continue;
    }
    int r = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    // On a non-blocking socket this is the normal start of a connection, not a failure.
    if (r != 0 && errno == EINPROGRESS) {
      why = clock.Wait(fd, POLLOUT, "no connection");
      // A socket turns writable when its connection fails too, so the outcome has to be fetched
      // from SO_ERROR.
      int err = 0;
      socklen_t len = sizeof err;
      if (why.empty() && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err != 0)
        why = std::string("no answer (") + std::strerror(err) + ")";
      r = why.empty() ? 0 : -1;
    } else if (r != 0) {
      why = std::string("no answer (") + std::strerror(errno) + ")";
    }
    if (r == 0) {
      // Sends small writes at once instead of holding them back until earlier data is
      // acknowledged.
      int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return fd;
    }
    ::close(fd);
    // Once cancelled or past the deadline, further addresses could not be waited for, and trying
    // them would replace the reason already in `why`.
    if (clock.Over()) break;
  }
  return -1;
}

// A connected socket, read through a buffer (the header lines are read a byte
// at a time).
class SocketSource : public Source {
 public:
  // Takes over the descriptor and closes it when destroyed; the clock is only referred to and must
  // live longer.
  SocketSource(int fd, const Clockwork& clock) : fd_(fd), clock_(clock) {}
  ~SocketSource() override { ::close(fd_); }
  SocketSource(const SocketSource&) = delete;
  SocketSource& operator=(const SocketSource&) = delete;

  std::string Failure() const override { return failure_; }
  bool is_readable() const override { return true; }  // read() waits itself
  socket_t socket() const override { return fd_; }

  // Goes to the connection only when the buffer is used up, and may return less than asked: with
  // 40 bytes left, a read of 100 gives 40. An end (0) or a failure (-1) leaves the buffer empty,
  // so the next call asks the connection again.
  ssize_t read(char* ptr, size_t size) override {
    if (pos_ == len_) {
      ssize_t got = Fill(buffer_, sizeof buffer_);
      if (got <= 0) return got;
      // From here on a time-out says that the answer stopped, not that none came.
      started_ = true;
      pos_ = 0;
      len_ = static_cast<size_t>(got);
    }
    size_t n = std::min(size, len_ - pos_);
    std::memcpy(ptr, buffer_ + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

  // Sends everything or fails: Send may take only a part, and the loop goes on from there.
  ssize_t write(const char* ptr, size_t size) override {
    size_t done = 0;
    while (done < size) {
      ssize_t n = Send(ptr + done, size - done);
      if (n < 0) return -1;
      done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
  }

 protected:
  // One read of whatever has arrived: bytes, 0 at the end, -1 with failure_ set.
  virtual ssize_t Fill(char* ptr, size_t size) {
    // Reads first and waits only when nothing is there, so data that has already arrived costs no
    // poll.
    for (;;) {
      ssize_t n = ::recv(fd_, ptr, size, 0);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        return Fail(std::string("the connection failed (") + std::strerror(errno) + ")");
      if (!Wait(POLLIN)) return -1;
    }
  }
  // One write of some of the bytes: how many, or -1 with failure_ set.
  virtual ssize_t Send(const char* ptr, size_t size) {
    for (;;) {
      // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
      // which ends the process by default.
      ssize_t n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        return Fail(std::string("the connection failed (") + std::strerror(errno) + ")");
      if (!Wait(POLLOUT)) return -1;
    }
  }
  bool Wait(short events) {
    // A successful wait clears the message, so that at a plain end of the stream Failure() is
    // empty.
    failure_ = clock_.Wait(fd_, events, started_ ? "nothing more of the answer" : "no answer");
    return failure_.empty();
  }
  ssize_t Fail(std::string why) {
    failure_ = std::move(why);
    return -1;
  }
  bool Refuse(std::string why) {
    failure_ = std::move(why);
    return false;
  }

  int fd_;
  const Clockwork& clock_;
  std::string failure_;

 private:
  char buffer_[16384];
  size_t pos_ = 0, len_ = 0;
  bool started_ = false;
};

// Takes the newest entry of OpenSSL's per-thread error queue for the reason, or gives `what` alone
// if there is none. The queue is emptied so that a stale entry does not colour a later
// SSL_get_error.
std::string TlsError(const char* what) {
  unsigned long e = ERR_peek_last_error();
  std::string why = what;
  if (const char* reason = e ? ERR_reason_error_string(e) : nullptr)
    why += std::string(" (") + reason + ")";
  ERR_clear_error();
  return why;
}

// The TLS session over a connected socket: the peer's certificate chain is
// verified against the trust store and must name the host.
class TlsSource : public SocketSource {
 public:
  TlsSource(int fd, const Clockwork& clock) : SocketSource(fd, clock) {}
  ~TlsSource() override {
    // The session goes before its context. SSL_set_fd does not hand over the descriptor, so it
    // stays open until the base class closes it.
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
  }
  TlsSource(const TlsSource&) = delete;
  TlsSource& operator=(const TlsSource&) = delete;

  // Has to succeed before the first read or write, which use the session made here. The host is
  // tied to the verification before SSL_connect, so a valid certificate for another name fails the
  // handshake itself.
  bool Handshake(const std::string& host) {
    ERR_clear_error();
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (!ctx_) return Refuse(TlsError("TLS is not available"));
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    // Servers that close without a TLS goodbye are common; a body cut short
    // still shows, by its length or its chunks.
    SSL_CTX_set_options(ctx_, SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    // The system's trust store; SSL_CERT_FILE and SSL_CERT_DIR replace it.
    if (SSL_CTX_set_default_verify_paths(ctx_) != 1)
      return Refuse(TlsError("the trust store cannot be read"));
    ssl_ = SSL_new(ctx_);
    if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) return Refuse(TlsError("TLS is not available"));
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
    // A wildcard must be a whole label: "*.example.com" can match, "w*.example.com" cannot.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    in6_addr any;
    // Only the verdict counts; `any` is scratch space large enough for either kind of address.
    const bool address = ::inet_pton(AF_INET, host.c_str(), &any) == 1 ||
                         ::inet_pton(AF_INET6, host.c_str(), &any) == 1;
    if (address) {
      X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    } else {
      // Tells the server which name is wanted, so that one serving several can pick the right
      // certificate. The extension carries names only, hence none for an address.
      SSL_set_tlsext_host_name(ssl_, host.c_str());
      X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
    }
    for (;;) {
      int r = SSL_connect(ssl_);
      if (r == 1) return true;
      int err = SSL_get_error(ssl_, r);
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        // TLS decides the direction: a handshake step may need to read or to write before it can
        // go on.
        if (!Wait(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) return false;
        continue;
      }
      // Asked before the general error, since the certificate verdict says more than a failed
      // handshake does.
      long verdict = SSL_get_verify_result(ssl_);
      if (verdict != X509_V_OK) {
        ERR_clear_error();
        return Refuse(std::string("the server's certificate was refused (") +
                      X509_verify_cert_error_string(verdict) + ")");
      }
      if (err == SSL_ERROR_SYSCALL && ERR_peek_last_error() == 0)
        return Refuse("the TLS handshake failed (the server closed the connection)");
      return Refuse(TlsError("the TLS handshake failed"));
    }
  }

 protected:
  ssize_t Fill(char* ptr, size_t size) override {
    for (;;) {
      size_t n = 0;
      int r = SSL_read_ex(ssl_, ptr, size, &n);
      if (r == 1) return static_cast<ssize_t>(n);
      int err = SSL_get_error(ssl_, r);
      // The end of the data, passed on as 0 like a closed plain socket.
      if (err == SSL_ERROR_ZERO_RETURN) return 0;
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        if (!Wait(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) return -1;
        continue;
      }
      return Fail(TlsError("the TLS connection failed"));
    }
  }
  ssize_t Send(const char* ptr, size_t size) override {
    for (;;) {
      size_t n = 0;
      // After a wait the loop repeats the call with the same pointer and size, as OpenSSL requires
      // of an unfinished write.
      int r = SSL_write_ex(ssl_, ptr, size, &n);
      if (r == 1) return static_cast<ssize_t>(n);
      int err = SSL_get_error(ssl_, r);
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        if (!Wait(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) return -1;
        continue;
      }
      return Fail(TlsError("the TLS connection failed"));
    }
  }

 private:
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
};

}  // namespace

// The clock is made first, so that the lookup already counts against the deadline, and it outlives
// the sources that refer to it. Each early return leaves `ok` false with the reason in `failure`.
Answer Get(const Target& target, const Limits& limits, const Canceller& cancel) {
  Clockwork clock(limits, cancel);
  Answer a;
  Addresses addresses(nullptr, ::freeaddrinfo);
  a.failure = Resolve(target, clock, addresses);
  if (!a.failure.empty()) return a;
  const int fd = Connect(addresses.get(), clock, a.failure);
  if (fd < 0) return a;
  if (!target.tls) {
    SocketSource plain(fd, clock);
    return ReadAnswer(plain, target, limits);
  }
  // From here the source owns the socket, so a failed handshake closes it on return.
  TlsSource tls(fd, clock);
  if (!tls.Handshake(target.host)) {
    a.failure = tls.Failure();
    return a;
  }
  return ReadAnswer(tls, target, limits);
}

}  // namespace tw::http
