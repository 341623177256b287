/*
 * Quantises float audio to 16-bit PCM and writes it out as a WAV file. The recorder converts
 * samples as they are appended, so it keeps two bytes a sample and saving does no further audio
 * work. Saving checks the arguments, lays out header and data in one memory buffer, then hands
 * that buffer to WriteWholeFile in a single call. It leaves the recording unchanged, so a save can
 * be repeated or made midway.
 */
#include "platform/wav.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "platform/files.h"

namespace tw {

int16_t ToPcm16(float sample) {
  if (!(sample == sample)) return 0;  // NaN is silence, not a full-scale click
  float s = std::clamp(sample, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lround(s * 32767.0f));
}

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xff));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

// Low half first, as WAV is little-endian: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}

void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& interleaved, int channels,
              int rate, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (channels <= 0 || rate <= 0) return fail("channels and rate must be positive");
  if (interleaved.size() % static_cast<size_t>(channels) != 0)
    return fail("sample count is not a whole number of frames");
  const uint64_t dataBytes = interleaved.size() * 2;
  // The RIFF size field holds 36 + dataBytes in 32 bits, so the data may take at most 4294967259
  // bytes.
  if (dataBytes > 0xffffffffull - 36) return fail("too long for a WAV file");

  std::vector<uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
  PutTag(bytes, "RIFF");
  // Counts what follows this field: the 44 header bytes less the 8 already written, plus the data.
  Put32(bytes, static_cast<uint32_t>(36 + dataBytes));
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  Put32(bytes, 16);  // size of the PCM format block
  Put16(bytes, 1);   // PCM
  Put16(bytes, static_cast<uint32_t>(channels));
  Put32(bytes, static_cast<uint32_t>(rate));
  Put32(bytes, static_cast<uint32_t>(rate) * blockAlign);  // bytes a second
  Put16(bytes, blockAlign);
  Put16(bytes, 16);  // bits a sample
  PutTag(bytes, "data");
  Put32(bytes, static_cast<uint32_t>(dataBytes));
  for (int16_t s : interleaved) Put16(bytes, static_cast<uint16_t>(s));

  const WriteResult written = WriteWholeFile(
      path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, {.followLinks = true});
  if (!written) return fail(written.why);
  return true;
}

WavRecorder::WavRecorder(int channels, int rate) : channels_(channels), rate_(rate) {
  assert(channels > 0 && rate > 0 && "a recorder needs channels and a rate");
}

void WavRecorder::Append(const float* interleaved, int frames) {
  if (frames <= 0) return;
  const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
  for (size_t i = 0; i < n; ++i) samples_.push_back(ToPcm16(interleaved[i]));
}

bool WavRecorder::Save(const std::string& path, std::string* error) const {
  return WriteWav(path, samples_, channels_, rate_, error);
}

// Divides by channels first: 96000 stereo samples at 48000 are 48000 frames, so 1 second.
double WavRecorder::Seconds() const {
  return static_cast<double>(samples_.size()) / channels_ / rate_;
}

}  // namespace tw
