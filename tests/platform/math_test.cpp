// Maths the behaviours lean on: the two roundings, the "0" format, move
// towards, approximate vector equality, interpolation and the random source.
#include "platform/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "platform/random.h"

namespace tw {
namespace {

struct RoundingCase {
  const char* name;
  float value;
  const char* formatted;  // the live score label, "0" format
  int rounded;            // stored whole numbers and the fail screen
};
void PrintTo(const RoundingCase& c, std::ostream* os) { *os << c.name; }  // the case, by name

class Roundings : public ::testing::TestWithParam<RoundingCase> {};

// The two rules part only at halves whose lower whole number is even: 12.5 shows as 13 but is
// stored as 12, while 13.5 gives 14 in both. Changing either rule makes shown and stored numbers
// differ in new places.
TEST_P(Roundings, TheLabelRoundsHalvesAwayFromZeroAndStoredNumbersRoundHalvesToEven) {
  EXPECT_EQ(FormatWhole(GetParam().value), GetParam().formatted);
  EXPECT_EQ(RoundToInt(GetParam().value), GetParam().rounded);
}

// The seven-digit cut works on large values too: 16777216 has eight digits, so the label reads
// 16777220 while the stored number stays whole. A small negative such as -0.4 must print without a
// minus sign.
INSTANTIATE_TEST_SUITE_P(
    Values, Roundings,
    ::testing::Values(
        RoundingCase{"Plus12_5", 12.5f, "13", 12}, RoundingCase{"Plus13_5", 13.5f, "14", 14},
        RoundingCase{"Plus0_5", 0.5f, "1", 0}, RoundingCase{"Plus1_5", 1.5f, "2", 2},
        RoundingCase{"Plus2_5", 2.5f, "3", 2}, RoundingCase{"Minus0_4", -0.4f, "0", 0},
        RoundingCase{"Minus0_5", -0.5f, "-1", 0}, RoundingCase{"Minus1_5", -1.5f, "-2", -2},
        RoundingCase{"Minus2_5", -2.5f, "-3", -2}, RoundingCase{"MinusZero", -0.0f, "0", 0},
        // Cut to seven significant digits first: 0.49999997 prints as 0.5.
        RoundingCase{"JustUnder0_5", 0.49999997f, "1", 0},
        RoundingCase{"JustUnder12_5", 12.499999f, "13", 12},
        RoundingCase{"JustUnder2_5", 2.4999998f, "3", 2},
        RoundingCase{"JustUnder123_5", 123.49999f, "124", 123},
        RoundingCase{"Under123_5ByMoreThanTheCut", 123.4999f, "123", 123},
        RoundingCase{"SevenDigits", 9999999.0f, "9999999", 9999999},
        RoundingCase{"TwoToThe24", 16777216.0f, "16777220", 16777216}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Roundings, RoundToIntClampsToTheIntRange) {
  // Converting a float outside the int range with a plain cast is undefined, so the limit has to
  // be applied before the conversion.
  EXPECT_EQ(RoundToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(RoundToInt(-1e20f), std::numeric_limits<int>::min());
}

TEST(MoveTowards, LandsExactlyOnTheTargetWhenItIsWithinTheStep) {
  Vec3 from{0.1f, 0.2f, 0}, to{0.3f, 0.7f, 0};
  float distance = Vec3::Distance(from, to);
  // A step equal to the distance already counts as arriving. The target itself must be returned,
  // since adding the scaled difference could miss it by a rounding error.
  EXPECT_TRUE(Vec3::MoveTowards(from, to, distance).Exact(to));
  EXPECT_TRUE(Vec3::MoveTowards(from, to, distance * 2).Exact(to));
  // With no distance to cover, a direction found by dividing by it would be NaN.
  EXPECT_TRUE(Vec3::MoveTowards(to, to, 0).Exact(to));
  EXPECT_EQ(MoveTowards(1.0f, 1.3f, 0.3f), 1.3f);  // bitwise, not 1.3000001
  EXPECT_EQ(MoveTowards(5.0f, -2.0f, 10.0f), -2.0f);
}

TEST(MoveTowards, OtherwiseMovesByTheStepAlongTheStraightLine) {
  // The distance is 5, so a step of 1 moves 3/5 along x and 4/5 along y.
  Vec3 step = Vec3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1);
  EXPECT_FLOAT_EQ(step.x, 0.6f);
  EXPECT_FLOAT_EQ(step.y, 0.8f);
  EXPECT_FLOAT_EQ(MoveTowards(1.0f, 3.0f, 0.5f), 1.5f);
  EXPECT_FLOAT_EQ(MoveTowards(1.0f, -3.0f, 0.5f), 0.5f);
}

// The squared differences of the axes are summed before the comparison. A gap of 8e-6 on one axis
// would pass with 6.4e-11, but on two axes it makes 1.28e-10 and fails. Exact allows no such gap.
TEST(Vec3Equality, IsEqualBelowASquaredDistanceOf1eMinus10) {
  Vec3 a{1, 2, 3};
  EXPECT_TRUE(a == Vec3(1 + 9e-6f, 2, 3));               // 8.1e-11 squared
  EXPECT_FALSE(a == Vec3(1, 2 + 1.2e-5f, 3));            // 1.44e-10 squared
  EXPECT_TRUE(Vec3(0, 0, 0) == Vec3(7e-6f, 7e-6f, 0));   // 9.8e-11
  EXPECT_FALSE(Vec3(0, 0, 0) == Vec3(8e-6f, 8e-6f, 0));  // 1.28e-10
  EXPECT_FALSE(a.Exact(Vec3(1 + 9e-6f, 2, 3)));
  EXPECT_TRUE(a.Exact(a));
}

TEST(Lerp, ClampsItsFactorToZeroToOne) {
  // Unclamped, a factor of -1 would give 0 and a factor of 3 would give 8.
  EXPECT_FLOAT_EQ(Lerp(2, 4, -1), 2);
  EXPECT_FLOAT_EQ(Lerp(2, 4, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Lerp(2, 4, 3), 4);
  EXPECT_TRUE(Vec3::Lerp({0, 0, 0}, {2, 2, 2}, 5).Exact({2, 2, 2}));
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2), Color::White());
}

TEST(Random, AWholeNumberRangeExcludesItsUpperBoundAndReachesTheLower) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(1, 3);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2}));
  std::set<int> negative;
  // The range crosses zero, where a remainder that keeps its sign could produce values outside it
  // or leave some out.
  for (int i = 0; i < 2000; ++i) negative.insert(r.Range(-2, 1));
  EXPECT_EQ(negative, (std::set<int>{-2, -1, 0}));
}

// The width is zero here, so taking a remainder by it would divide by zero.
TEST(Random, AnEmptyWholeNumberRangeGivesItsLowerBound) {
  Random r(7);
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(0, 0), 0);
}

TEST(Random, AFloatRangeIncludesBothBounds) {
  Random r(3);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = r.Range(0.5f, 1.5f);
    ASSERT_GE(v, 0.5f);
    ASSERT_LE(v, 1.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Asks only that draws come within 0.0001 of each bound. The fixed seed makes the 20000 draws
  // the same on every run, so this can't fail by chance.
  EXPECT_LT(lo, 0.5001f);
  EXPECT_GT(hi, 1.4999f);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, TheSameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.Range(0, 1000000);
    EXPECT_EQ(x, b.Range(0, 1000000));
    // Single draws may coincide, so one difference in the hundred is enough. The third source
    // draws on every pass, which keeps all three in step.
    differs |= x != c.Range(0, 1000000);
  }
  EXPECT_TRUE(differs);
  a.Seed(9);
  b.Seed(9);
  EXPECT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
}

}  // namespace
}  // namespace tw
