// Sound clips: mono PCM at a fixed rate. A clip holds its samples in one of
// three ways: as floats (clips made in code, the tests'), as 16 bits (half
// the memory, how the game's kit keeps them), or made later: a clip whose
// length is known at once and whose 16-bit samples are made on first need, or
// ahead of it on a worker, so nobody waits for sounds nobody plays.
//   auto later = std::make_shared<LaterPcm>(frames, [](const std::atomic<bool>& stop) { ... });
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tw {

inline constexpr int kAudioRate = 48000;
inline constexpr float kPcmScale = 32767.0f;  // full scale of a 16-bit sample

// 16-bit samples made when first asked for. Safe to ask from any thread.
class LaterPcm {
 public:
  // `make` returns the samples, exactly `frames` of them unless `frames` is 0
  // (a length known only once made), or none when `stop` was set while it ran.
  using Make = std::function<std::vector<int16_t>(const std::atomic<bool>& stop)>;
  LaterPcm(size_t frames, Make make) : frames_(frames), make_(std::move(make)) {}
  LaterPcm(const LaterPcm&) = delete;
  LaterPcm& operator=(const LaterPcm&) = delete;

  // A length known only once made is made here.
  size_t Frames();
  // The samples once made, else null; never blocks (for an audio callback).
  const int16_t* Ready() const { return ready_.load(std::memory_order_acquire); }
  // The samples: made here when nobody has begun, or waited for while another
  // thread makes them. A making given `stop` ends early, made nothing and
  // returns null once `stop` is set; the clip is then made anew when next asked for.
  const int16_t* Get(const std::atomic<bool>* stop = nullptr);

 private:
  std::atomic<size_t> frames_;
  Make make_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool making_ = false;
  std::vector<int16_t> pcm_;
  std::atomic<const int16_t*> ready_{nullptr};
};

struct AudioClip {
  std::string name;
  std::vector<float> samples;         // mono, -1..1, at kAudioRate
  std::vector<int16_t> pcm{};         // or 16-bit, full scale kPcmScale
  std::shared_ptr<LaterPcm> later{};  // or 16-bit, made on first need

  size_t Frames() const {
    return later ? later->Frames() : !pcm.empty() ? pcm.size() : samples.size();
  }
  float Length() const { return static_cast<float>(Frames()) / kAudioRate; }
  // The sample at `i` as a float, whichever way the clip holds it (making a
  // later clip if need be). For tests and tools: the mixer reads in bulk.
  float At(size_t i) const;
};
using ClipRef = std::shared_ptr<const AudioClip>;

// A list of clips that never changes once made, shared by all who hold it:
// the sound kit makes each once, and a scene's managers take them without
// copying, so that building a scene costs no heap for its sounds.
class SoundList {
 public:
  SoundList() = default;
  SoundList(std::vector<ClipRef> clips)  // NOLINT: a list converts as a list
      : clips_(clips.empty() ? nullptr
                             : std::make_shared<const std::vector<ClipRef>>(std::move(clips))) {}
  SoundList(std::initializer_list<ClipRef> clips) : SoundList(std::vector<ClipRef>(clips)) {}

  size_t size() const { return clips_ ? clips_->size() : 0; }
  bool empty() const { return size() == 0; }
  const ClipRef& operator[](size_t i) const { return (*clips_)[i]; }
  const ClipRef* begin() const { return clips_ ? clips_->data() : nullptr; }
  const ClipRef* end() const { return clips_ ? clips_->data() + clips_->size() : nullptr; }

 private:
  std::shared_ptr<const std::vector<ClipRef>> clips_;
};

}  // namespace tw
