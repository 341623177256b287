/*
 * Writes small WAV files to a temporary path, reads them back as raw bytes and checks each header
 * field at its fixed offset, with little-endian readers that share nothing with the writer.
 * Further tests cover arguments the writer must refuse, the conversion from float to sixteen-bit
 * samples, and a recorder that gathers converted frames and saves them. The fixture gives each
 * test its own file name and removes the file afterwards.
 */
#include "platform/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tw {
namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to unsigned first, since a value of 128 or more shifted by 24 would
  // not fit in an int. The caller must make sure that at + 3 lies inside the data.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

class WavTest : public ::testing::Test {
 protected:
  // The test's name is part of the path, so two tests in this fixture do not write to the same
  // file.
  std::string path_ =
      (std::filesystem::temp_directory_path() /
       ("tw_wav_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav"))
          .string();
  // The result is ignored, as some tests never create the file.
  void TearDown() override { std::remove(path_.c_str()); }
};

TEST_F(WavTest, TheHeaderDescribesSixteenBitPcmAndTheSamplesFollowLittleEndian) {
  // Covers both ends of the range and both signs. 258 is 1 * 256 + 2, so its two bytes differ and
  // a swapped order would show.
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 258};  // three stereo frames
  std::string error;
  ASSERT_TRUE(WriteWav(path_, samples, 2, 48000, &error)) << error;
  auto b = ReadBytes(path_);
  // Stops the test on a wrong size, because the reads below index without checking.
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(Tag(b, 0), "RIFF");
  // The RIFF size leaves out its own 8 leading bytes: 56 - 8 = 48.
  EXPECT_EQ(Le32(b, 4), 36u + 12u);
  EXPECT_EQ(Tag(b, 8), "WAVE");
  EXPECT_EQ(Tag(b, 12), "fmt ");
  EXPECT_EQ(Le32(b, 16), 16u);
  EXPECT_EQ(Le16(b, 20), 1u);           // PCM
  EXPECT_EQ(Le16(b, 22), 2u);           // channels
  EXPECT_EQ(Le32(b, 24), 48000u);       // rate
  EXPECT_EQ(Le32(b, 28), 48000u * 4u);  // bytes a second
  EXPECT_EQ(Le16(b, 32), 4u);           // bytes a frame
  EXPECT_EQ(Le16(b, 34), 16u);          // bits a sample
  EXPECT_EQ(Tag(b, 36), "data");
  EXPECT_EQ(Le32(b, 40), 12u);
  for (size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(static_cast<int16_t>(Le16(b, 44 + 2 * i)), samples[i]) << i;
}

TEST_F(WavTest, AMonoFileAtAnotherRateHasItsOwnFrameSizes) {
  ASSERT_TRUE(WriteWav(path_, {5, 6, 7}, 1, 22050));
  auto b = ReadBytes(path_);
  EXPECT_EQ(Le16(b, 22), 1u);
  EXPECT_EQ(Le32(b, 24), 22050u);
  // One channel of two bytes at 22050 frames a second: 22050 * 2 = 44100.
  EXPECT_EQ(Le32(b, 28), 44100u);
  EXPECT_EQ(Le16(b, 32), 2u);
  EXPECT_EQ(Le32(b, 40), 6u);
}

TEST_F(WavTest, BadArgumentsAndUnwritablePathsFailWithAReason) {
  // The rows that use path_ could be written to, so they have to fail on their sample count,
  // channels or rate alone.
  struct Case {
    std::string path;
    std::vector<int16_t> samples;
    int channels, rate;
  };
  const Case cases[] = {
      {"/nonexistent-dir/x.wav", {0, 0}, 2, 48000},
      {path_, {0, 0, 0}, 2, 48000},  // half a frame left over
      {path_, {0}, 0, 48000},
      {path_, {0}, 1, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteWav(c.path, c.samples, c.channels, c.rate, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(WriteWav("/nonexistent-dir/x.wav", {}, 1, 48000)) << "no error string needed";
}

TEST(WavConversionTest, FloatSamplesRoundToSixteenBitsAndClampAtFullScale) {
  struct Case {
    float in;
    int16_t out;
  };
  // Both signs scale by 32767, so -1 gives -32767 and -32768 is not reached. A half gives 16383.5
  // and rounds away from zero to 16384, and a NaN becomes silence.
  const Case cases[] = {{0.0f, 0},       {1.0f, 32767},   {-1.0f, -32767},
                        {0.5f, 16384},   {-0.5f, -16384}, {2.0f, 32767},
                        {-3.0f, -32767}, {1e-6f, 0},      {std::nanf(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(ToPcm16(c.in), c.out) << c.in;
}

TEST_F(WavTest, TheRecorderKeepsInterleavedFramesAndSavesThem) {
  WavRecorder rec;
  const float frames[] = {0.5f, -0.5f, 1.0f, -1.0f};
  // The count is in stereo frames, so 2 takes four floats and the 1 below takes just the first two
  // again, three frames in all.
  rec.Append(frames, 2);
  rec.Append(frames, 1);
  EXPECT_EQ(rec.Samples(), (std::vector<int16_t>{16384, -16384, 32767, -32767, 16384, -16384}));
  EXPECT_DOUBLE_EQ(rec.Seconds(), 3.0 / kAudioRate);
  ASSERT_TRUE(rec.Save(path_));
  auto b = ReadBytes(path_);
  EXPECT_EQ(Le16(b, 22), 2u);
  EXPECT_EQ(Le32(b, 24), static_cast<uint32_t>(kAudioRate));
  // Three frames of two channels at two bytes each make 12.
  EXPECT_EQ(Le32(b, 40), 12u);
}

}  // namespace
}  // namespace tw
