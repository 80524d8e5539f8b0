/*
 * Checks the random number generator by drawing many values and testing the results as statistics:
 * which values turn up, how evenly they spread, and whether points in a disc, in a ball and on a
 * sphere are uniform. Each test makes its own generator from a fixed seed, so its draws don't
 * depend on the other tests or their order. Tolerances are set well above the expected scatter of
 * a fair generator. Two further tests check that a seed fixes the whole sequence and that GUID
 * strings have the right form.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace kw {
namespace {

constexpr int kDraws = 20000;

// The arguments and the expected bounds are kept apart because the arguments may come in reverse:
// Int(5, -5) must give the values from -5 to 5.
struct IntRangeCase {
  int min, max;        // arguments
  int lowest, highest;  // every value between these must come up, nothing else
};
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of IntRangeCase; without it a failing case is shown as raw bytes.
void PrintTo(const IntRangeCase& c, std::ostream* out) {
  *out << "Int(" << c.min << ", " << c.max << ")";
}

class RandomIntRange : public testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRange, HitsEveryValueIncludingBothEnds) {
  const IntRangeCase c = GetParam();
  Random random(7);
  std::set<int> seen;
  // The widest case has 11 values, so with 2000 draws the chance of missing one of them is
  // negligible.
  for (int i = 0; i < 2000; ++i) seen.insert(random.Int(c.min, c.max));
  std::set<int> expected;
  // The counter is wider than int because one case ends at INT_MAX, where incrementing an int
  // would overflow before the loop could stop.
  for (long long v = c.lowest; v <= c.highest; ++v) expected.insert(static_cast<int>(v));
  EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         testing::Values(IntRangeCase{0, 1, 0, 1}, IntRangeCase{-3, 3, -3, 3},
                                         IntRangeCase{7, 7, 7, 7}, IntRangeCase{5, -5, -5, 5},
                                         IntRangeCase{INT_MAX - 2, INT_MAX, INT_MAX - 2, INT_MAX},
                                         IntRangeCase{INT_MIN, INT_MIN + 2, INT_MIN, INT_MIN + 2}));

TEST(Random, IntExclusiveLeavesOutTheMaximum) {
  struct Case {
    int min, max;
    std::set<int> expected;
  };
  // The last two cases fix what happens when the range is empty or reversed: min comes back, so
  // (5, 5) gives 5 and (6, 2) gives 6.
  const std::vector<Case> cases = {
      {0, 3, {0, 1, 2}}, {-2, 0, {-2, -1}}, {4, 5, {4}}, {5, 5, {5}}, {6, 2, {6}}};
  Random random(3);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(random.IntExclusive(c.min, c.max));
    EXPECT_EQ(seen, c.expected) << "IntExclusive(" << c.min << ", " << c.max << ")";
  }
}

// This range holds 2^32 values, a count that doesn't fit in 32 bits. About 500 of the 1000 draws
// should be negative, with a standard deviation near 16, so the limits of 400 and 600 leave ample
// room.
TEST(Random, IntCoversTheWholeIntRange) {
  Random random(11);
  int negative = 0;
  for (int i = 0; i < 1000; ++i) negative += random.Int(INT_MIN, INT_MAX) < 0;
  EXPECT_GT(negative, 400);
  EXPECT_LT(negative, 600);
}

TEST(Random, IntIsUniform) {
  Random random(5);
  std::vector<int> counts(10);
  for (int i = 0; i < kDraws; ++i) ++counts[random.Int(0, 9)];
  for (int value = 0; value < 10; ++value) {
    // Each value is expected 2000 times, give or take 200; the standard deviation is about 42.
    EXPECT_NEAR(counts[value], kDraws / 10, kDraws / 100) << "value " << value;
  }
}

TEST(Random, FloatStaysInsideItsRange) {
  struct Case {
    float min, max, lowest, highest;
  };
  const std::vector<Case> cases = {
      {0, 1, 0, 1}, {-2.5f, 2.5f, -2.5f, 2.5f}, {3, 3, 3, 3}, {1, -1, -1, 1}, {1e6f, 1e6f + 1, 1e6f, 1e6f + 1}};
  Random random(9);
  for (const Case& c : cases) {
    // Both start at the opposite end of the range, so the first draw inside it replaces them.
    float smallest = c.highest, largest = c.lowest;
    for (int i = 0; i < 5000; ++i) {
      const float f = random.Float(c.min, c.max);
      smallest = std::min(smallest, f);
      largest = std::max(largest, f);
    }
    EXPECT_GE(smallest, c.lowest) << "Float(" << c.min << ", " << c.max << ")";
    EXPECT_LE(largest, c.highest) << "Float(" << c.min << ", " << c.max << ")";
    // The draws spread over the whole range.
    const float width = c.highest - c.lowest;
    // The draws must come within 1% of each end. Near 1e6 neighbouring floats are 0.0625 apart,
    // more than 1% of a width of 1, so there both end values must come up exactly; for (3, 3) the
    // width is 0 and only 3 passes.
    EXPECT_LE(smallest - c.lowest, width * 0.01f);
    EXPECT_LE(c.highest - largest, width * 0.01f);
  }
}

TEST(Random, ValueIsUniformInTheUnitInterval) {
  Random random(13);
  std::vector<int> quarters(4);
  for (int i = 0; i < kDraws; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // Value may return exactly 1, which would give index 4; min puts it in the last quarter. The
    // asserts above stop the test before a value outside the interval can become a bad index.
    ++quarters[std::min(3, static_cast<int>(v * 4))];
  }
  for (int q : quarters) EXPECT_NEAR(q, kDraws / 4, kDraws / 50);
}

// Every kind of draw, so a change to any mapping shows.
struct Draws {
  std::vector<double> numbers;
  std::vector<std::string> guids;
  // Compares the numbers exactly, without tolerance, since a repeated sequence must match to the
  // last bit.
  bool operator==(const Draws&) const = default;
};

Draws DrawEverything(Random& random) {
  Draws d;
  for (int i = 0; i < 50; ++i) {
    const glm::vec2 c = random.InsideUnitCircle();
    const glm::vec3 b = random.InsideUnitSphere();
    const glm::vec3 s = random.OnUnitSphere();
    // A braced list is evaluated from left to right, so the order of the draws is fixed; as plain
    // function arguments they could run in any order.
    d.numbers.insert(d.numbers.end(), {double(random.Int(-100, 100)),
                                       double(random.IntExclusive(0, 7)),
                                       random.Float(-5, 5), random.Value(), c.x, c.y, b.x, b.y,
                                       b.z, s.x, s.y, s.z});
    d.guids.push_back(random.Guid());
  }
  return d;
}

TEST(Random, SameSeedGivesTheSameSequence) {
  Random a(42), b(42), other(43);
  const Draws first = DrawEverything(a);
  EXPECT_EQ(first, DrawEverything(b));
  EXPECT_NE(first, DrawEverything(other));

  // The generator has already moved on by 600 numbers and 50 GUIDs, so this shows that seeding
  // again clears all earlier state.
  a.Seed(42);
  EXPECT_EQ(DrawEverything(a), first);
}

TEST(Random, InsideUnitCircleIsUniformInTheDisc) {
  Random random(17);
  int innerHalf = 0, right = 0, top = 0;
  for (int i = 0; i < kDraws; ++i) {
    const glm::vec2 p = random.InsideUnitCircle();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    // Picking the radius uniformly would put half of the points here, about 10000 instead of 5000,
    // so this count catches points crowding towards the centre.
    innerHalf += glm::length(p) < 0.5f;
    right += p.x > 0;
    top += p.y > 0;
  }
  // The disc of radius 0.5 holds a quarter of the area.
  EXPECT_NEAR(innerHalf, kDraws / 4, kDraws / 50);
  EXPECT_NEAR(right, kDraws / 2, kDraws / 50);
  EXPECT_NEAR(top, kDraws / 2, kDraws / 50);
}

TEST(Random, InsideUnitSphereIsUniformInTheBall) {
  Random random(19);
  int innerHalf = 0, positiveZ = 0;
  for (int i = 0; i < kDraws; ++i) {
    const glm::vec3 p = random.InsideUnitSphere();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    innerHalf += glm::length(p) < 0.5f;
    positiveZ += p.z > 0;
  }
  // The ball of radius 0.5 holds an eighth of the volume.
  EXPECT_NEAR(innerHalf, kDraws / 8, kDraws / 50);
  EXPECT_NEAR(positiveZ, kDraws / 2, kDraws / 50);
}

TEST(Random, OnUnitSphereIsUniformOnTheSurface) {
  Random random(23);
  // Serves as three counters, one for each axis; a float counts exactly far beyond 20000.
  glm::vec3 middleBand(0);
  for (int i = 0; i < kDraws; ++i) {
    const glm::vec3 p = random.OnUnitSphere();
    ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
    // On a sphere, the band |axis| < 0.5 holds half of the surface, for every axis.
    middleBand += glm::vec3(glm::lessThan(glm::abs(p), glm::vec3(0.5f)));
  }
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(middleBand[axis], kDraws / 2, kDraws / 50);
}

// 8-4-4-4-12 lowercase hex digits, version 4, variant 10xx.
bool IsGuidV4(const std::string& s) {
  // Comes first so that the fixed positions 14 and 19 below are certain to exist.
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return s[14] == '4' && std::string_view("89ab").find(s[19]) != std::string_view::npos;
}

TEST(Random, GuidsAreVersionFourAndUnique) {
  // Each bad string has the right length and breaks one rule: no hyphens, version 3, upper case
  // letters, and a variant digit of c.
  for (const char* bad : {"0123456789abcdef0123456789abcdef0123", "01234567-89ab-3def-8123-456789abcdef",
                          "01234567-89AB-4DEF-8123-456789ABCDEF", "01234567-89ab-4def-c123-456789abcdef"})
    EXPECT_FALSE(IsGuidV4(bad)) << bad;
  Random random(29);
  std::set<std::string> seen;
  std::set<char> variants;
  for (int i = 0; i < 1000; ++i) {
    const std::string guid = random.Guid();
    ASSERT_EQ(guid.size(), 36u);
    ASSERT_TRUE(IsGuidV4(guid)) << guid;
    variants.insert(guid[19]);
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(variants, (std::set<char>{'8', '9', 'a', 'b'}));
}

}  // namespace
}  // namespace kw
