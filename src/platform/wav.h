// WAV files: 16-bit PCM writing, and a recorder that keeps what the mixer
// plays so a headless run can save its sound (--record-audio).
//   WavRecorder rec;  mixer.Mix(buf, n);  rec.Append(buf, n);  ...  rec.Save(path, &error);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_clip.h"

namespace tw {

// A float sample (-1..1, clamped) as 16-bit PCM, rounded to the nearest step.
int16_t ToPcm16(float sample);

// Writes a canonical 44-byte-header RIFF/WAVE file of interleaved 16-bit
// samples. False with `error` set to why when the file cannot be written (the
// system's reason) or the arguments make no sense (channels or rate not
// positive, a partial frame); see CannotWrite in platform/files.h.
bool WriteWav(const std::string& path, const std::vector<int16_t>& interleaved, int channels,
              int rate, std::string* error = nullptr);

// Accumulates interleaved float frames as 16-bit PCM. Its storage grows as it
// records; start it only when a recording was asked for.
class WavRecorder {
 public:
  explicit WavRecorder(int channels = 2, int rate = kAudioRate);
  void Append(const float* interleaved, int frames);
  bool Save(const std::string& path, std::string* error = nullptr) const;

  const std::vector<int16_t>& Samples() const { return samples_; }
  int Channels() const { return channels_; }
  int Rate() const { return rate_; }
  double Seconds() const;

 private:
  int channels_;
  int rate_;
  std::vector<int16_t> samples_;
};

}  // namespace tw
