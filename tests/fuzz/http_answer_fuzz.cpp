// The remote configuration client's reading of an HTTP answer (cpp-httplib's
// status line, headers, chunked and compressed bodies, held to our limits) on
// any bytes from a fake socket: it never crashes, never keeps or reads past
// its limits, and a failure is one line that says why.
//
// The first byte sets how much each read gives (1 to 256 bytes), so that
// lines, chunk sizes and compressed blocks split across reads are tried too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "sim/SimHttp.h"

namespace {

class FakeSocket : public tw::http::Source {
 public:
  FakeSocket(const uint8_t* data, size_t size, size_t piece)
      : data_(data), size_(size), piece_(piece) {}
  bool is_readable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min({size, piece_, size_ - at_});
    std::memcpy(ptr, data_ + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);  // 0 at the end: the server closed
  }
  ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
  size_t Read() const { return at_; }

 private:
  const uint8_t* data_;
  size_t size_, piece_, at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FakeSocket socket(data + 1, size - 1, size_t{data[0]} + 1);
  // Small limits, so that inputs of a fuzzer's size reach them.
  tw::http::Limits limits;
  limits.maxBody = 4096;
  limits.maxHeaders = 2048;
  limits.maxWire = 8192;
  const tw::http::Target target{false, "config.example", 80, "/remote-config.json"};
  const tw::http::Answer a = tw::http::ReadAnswer(socket, target, limits);

  TW_FUZZ_CHECK(socket.Read() <= limits.maxWire);
  TW_FUZZ_CHECK(a.body.size() <= limits.maxBody);
  if (a.ok) {
    TW_FUZZ_CHECK(a.failure.empty());
    if (a.status != 200) TW_FUZZ_CHECK(a.body.empty());
  } else {
    TW_FUZZ_CHECK(!a.failure.empty());
    TW_FUZZ_CHECK(a.failure.find_first_of("\r\n") == std::string::npos);
    TW_FUZZ_CHECK(a.body.empty());
  }
  return 0;
}
