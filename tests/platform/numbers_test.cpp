#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace tw {
namespace {

// What the command line and the scripts take as a number: the whole text, as
// std::from_chars reads it, and nothing else.
TEST(ParseWhole, TakesExactlyWhatFromCharsTakes) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"0", true, 0},    {"42", true, 42},    {"-1.5", true, -1.5},   {".5", true, 0.5},
      {"5.", true, 5},   {"1e3", true, 1000}, {"2.5E-1", true, 0.25}, {"-0", true, -0.0},
      {"", false, 0},    {"-", false, 0},     {"+1", false, 0},       {" 1", false, 0},
      {"1 ", false, 0},  {"1x", false, 0},    {"0x10", false, 0},     {"-0x1p3", false, 0},
      {"1e", false, 0},  {"e5", false, 0},    {"1e400", false, 0},    {"--1", false, 0},
      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    double d = -7;
    EXPECT_EQ(ParseWhole(c.text, d), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(d, c.value) << c.text;
      EXPECT_EQ(std::signbit(d), std::signbit(c.value)) << c.text;
    }
  }
  double inf = 0, nan = 0;
  EXPECT_TRUE(ParseWhole("inf", inf) && std::isinf(inf));
  EXPECT_TRUE(ParseWhole("nan", nan) && std::isnan(nan));
  // A text longer than any number is refused, not read past its end.
  EXPECT_FALSE(ParseWhole(std::string(500, '1'), inf));
  // Only the view is read, not what follows it in memory.
  const char text[] = "12345";
  EXPECT_TRUE(ParseWhole(std::string_view(text, 2), inf));
  EXPECT_EQ(inf, 12);
}

// An integer is the whole text or nothing: a refused text leaves the
// output as it was, even when its front is a number ("5 ").
TEST(ParseWhole, IntegersAreTheWholeTextAndARefusalWritesNothing) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"12", true, 12},         {"-3", true, -3},
      {"0007", true, 7},        {"-2147483648", true, std::numeric_limits<int>::min()},
      {"2147483648", false, 0}, {"99999999999", false, 0},
      {"1.0", false, 0},        {"+3", false, 0},
      {"5 ", false, 0},         {" 5", false, 0},
      {"\t5", false, 0},        {"\n5", false, 0},
      {"5\n", false, 0},        {"12a", false, 0},
      {"", false, 0},           {"abc", false, 0},
      {"-", false, 0},
  };
  for (const Case& c : cases) {
    int n = -99;
    EXPECT_EQ(ParseWhole(c.text, n), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(n, c.ok ? c.value : -99) << "'" << c.text << "'";
  }
  double d = -7;
  EXPECT_FALSE(ParseWhole("2.5 ", d));
  EXPECT_EQ(d, -7);
}

// The preferences file says 0.2, not 0.20000000298023224, and reads back the
// same float; a whole number short enough is written out in full.
TEST(ShortestDouble, HasTheFewestDigitsThatReadBack) {
  struct Case {
    float f;
    double shortest;
  };
  const Case cases[] = {
      {0.2f, 0.2},
      {0.1f, 0.1},
      {1.0f / 3, 0.33333334},
      {16777216.0f, 16777216},
      {-2.5f, -2.5},
      {FLT_MAX, 3.4028235e38},
      {FLT_TRUE_MIN, 1e-45},
      {33555512.0f, 33555512},
      {1e10f, 1e10},
      {FLT_MIN, 1.1754944e-38},
      {0.0f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortestDouble(c.f), c.shortest) << c.f;
  // Every float reads back from it; a walk over the bit patterns of all magnitudes.
  for (uint32_t bits = 1; bits < 0x7f800000u; bits += 0x00012345u) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    ASSERT_EQ(FloatBits(static_cast<float>(ShortestDouble(f))), bits);
  }
  EXPECT_TRUE(std::isinf(ShortestDouble(std::numeric_limits<float>::infinity())));
}

}  // namespace
}  // namespace tw
