// The answer side of the HTTP client: the URL, the request, and cpp-httplib's
// reading of the answer held to the byte limits. No socket here, so that the
// fuzzer drives exactly this from its own bytes.
#include <cctype>
#include <cstdlib>

#include "platform/app.h"
#include "platform/numbers.h"
#include "sim/SimHttp.h"

namespace tw::http {

std::string Size(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

void Source::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip.clear();
  port = 0;
}

void Source::get_local_ip_and_port(std::string& ip, int& port) const {
  ip.clear();
  port = 0;
}

bool ParseUrl(const std::string& url, Target& out, std::string& why) {
  if (HasSpaceOrControl(url)) {
    why = "the URL holds a space or a control character";
    return false;
  }
  Target t;
  size_t skip;
  if (url.rfind("https://", 0) == 0) {
    t.tls = true;
    t.port = 443;
    skip = 8;
  } else if (url.rfind("http://", 0) == 0) {
    skip = 7;
  } else {
    why = "only http:// and https:// URLs are fetched";
    return false;
  }
  std::string rest = url.substr(skip);
  size_t end = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end);
  std::string path = end == std::string::npos ? "/" : rest.substr(end);
  if (path[0] != '/') path = "/" + path;
  if (size_t hash = path.find('#'); hash != std::string::npos) path.erase(hash);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  std::string host = authority;
  if (size_t colon = authority.rfind(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    std::string digits = authority.substr(colon + 1);
    int port = 0;
    for (char c : digits) {
      if (c < '0' || c > '9' || port > 65535) {
        port = -1;
        break;
      }
      port = port * 10 + (c - '0');
    }
    if (digits.empty() || port < 1 || port > 65535) {
      why = "the port is not a number from 1 to 65535";
      return false;
    }
    t.port = port;
  }
  bool hostOk = !host.empty() && host.size() <= 253;
  for (char c : host)
    hostOk = hostOk && (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-');
  if (!hostOk) {
    why = "the host name is not a plain name or address";
    return false;
  }
  t.host = host;
  t.path = path;
  out = std::move(t);
  return true;
}

namespace {

// Counts what is read and refuses to read past the limits: the headers' own
// until the body starts, everything's after.
class Counted : public Source {
 public:
  Counted(Source& inner, const Limits& limits) : inner_(inner), limits_(limits) {}
  void BodyStarts() { inBody_ = true; }
  std::string Failure() const override { return failure_.empty() ? inner_.Failure() : failure_; }

  bool is_readable() const override { return inner_.is_readable(); }
  ssize_t read(char* ptr, size_t size) override {
    const size_t limit = inBody_ ? limits_.maxWire : limits_.maxHeaders;
    if (read_ >= limit) {
      failure_ = inBody_ ? "the answer is larger than " + Size(limits_.maxWire)
                         : "the headers are larger than " + Size(limits_.maxHeaders);
      return -1;
    }
    ssize_t n = inner_.read(ptr, std::min(size, limit - read_));
    if (n > 0) read_ += static_cast<size_t>(n);
    return n;
  }
  ssize_t write(const char* ptr, size_t size) override { return inner_.write(ptr, size); }

 private:
  Source& inner_;
  const Limits& limits_;
  size_t read_ = 0;
  bool inBody_ = false;
  std::string failure_;
};

// cpp-httplib's client reading from a stream it did not open: its request
// writing and answer reading, without its sockets.
class Reader : public httplib::ClientImpl {
 public:
  explicit Reader(const Target& t) : httplib::ClientImpl(t.host, t.port) {}
  bool Exchange(httplib::Stream& s, httplib::Request& req, httplib::Response& res,
                httplib::Error& error) {
    return process_request(s, req, res, /*close_connection=*/true, error);
  }
};

}  // namespace

Answer ReadAnswer(Source& source, const Target& target, const Limits& limits) {
  Counted counted(source, limits);
  Reader reader(target);
  Answer a;
  std::string refused;  // why the body was not taken
  bool early = false;   // the answer was enough without its body

  httplib::Request req;
  req.method = "GET";
  req.path = target.path;
  const int plainPort = target.tls ? 443 : 80;
  req.set_header("Host", target.port == plainPort
                             ? target.host
                             : target.host + ":" + std::to_string(target.port));
  req.response_handler = [&](const httplib::Response& res) {
    a.status = res.status;
    a.retryAfter = res.get_header_value("Retry-After");
    counted.BodyStarts();
    if (res.status != 200) {  // only a 200's body is read
      early = true;
      return false;
    }
    // What cpp-httplib inflates; anything else would end as a broken body.
    if (res.has_header("Content-Encoding")) {
      const std::string& coding = res.get_header_value("Content-Encoding");
      if (coding != "gzip" && coding != "deflate" && coding != "br" && coding != "identity") {
        refused = "the body is in an encoding the game cannot read";
        return false;
      }
    }
    // A declared length over the limit is refused before any of it is read.
    if (!res.has_header("Content-Encoding") && res.has_header("Content-Length")) {
      const std::string& length = res.get_header_value("Content-Length");
      unsigned long long n = 0;
      if (ParseWhole(length, n) && n > limits.maxBody) {
        refused = "the body is larger than " + Size(limits.maxBody);
        return false;
      }
    }
    return true;
  };
  req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
    // Called as the body inflates, so a small compressed body that grows
    // huge stops here, a piece past the limit.
    if (n > limits.maxBody - a.body.size()) {
      refused = "the body is larger than " + Size(limits.maxBody);
      return false;
    }
    a.body.append(data, n);
    return true;
  };

  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  bool done = reader.Exchange(counted, req, res, error);
  if (done || early) {
    a.ok = true;
    a.status = res.status;  // a 204 has no body, and so no call above
    a.retryAfter = res.get_header_value("Retry-After");
    if (early) a.body.clear();
    return a;
  }
  a.body.clear();
  a.body.shrink_to_fit();
  if (!refused.empty()) {
    a.failure = refused;
  } else if (std::string why = counted.Failure(); !why.empty()) {
    a.failure = why;
  } else if (a.status != 0) {
    a.failure = "the answer ended before its body did";
  } else {
    a.failure = "no HTTP answer";
  }
  return a;
}

}  // namespace tw::http
