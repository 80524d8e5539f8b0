/*
 * Tests how fed mouse and touch events become the list of pointers for a frame. Events wait for
 * AdvanceFrame; a pointer enters the list when it goes down, shows the phase Up for one frame, and
 * is gone in the next. Several pointers are tracked side by side by id. Capture marks a pointer as
 * taken by the interface and ends with that press.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputState.h"

namespace {

using kw::InputState;
using kw::PointerPhase;
using kw::Vec2;

// The part of a pointer that the tests compare; the frame and position of the press are checked
// separately.
struct Seen {
  int id;
  PointerPhase phase;
  Vec2 position;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> Pointers(const InputState& input) {
  std::vector<Seen> out;
  for (const kw::Pointer& p : input.pointers()) out.push_back({p.id, p.phase, p.position});
  return out;
}

// GoogleTest finds this through the namespace of Seen and uses it to print readable values when a
// comparison fails.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{id " << s.id << ", phase " << static_cast<int>(s.phase) << ", (" << s.position.x << ", "
      << s.position.y << ")}";
}

// One finger holds the joystick while another presses and releases a button.
TEST(PointerTest, TwoFingersAtOnce) {
  InputState input;
  input.FeedPointer(3, {100, 500}, PointerPhase::Down);
  input.AdvanceFrame(1);
  EXPECT_TRUE(input.PointerDownThisFrame(3));

  input.FeedPointer(3, {120, 490}, PointerPhase::Move);
  input.FeedPointer(7, {900, 520}, PointerPhase::Down);
  input.AdvanceFrame(2);
  EXPECT_EQ(Pointers(input),
            (std::vector<Seen>{{3, PointerPhase::Move, {120, 490}}, {7, PointerPhase::Down, {900, 520}}}));
  EXPECT_FALSE(input.PointerDownThisFrame(3));
  EXPECT_TRUE(input.PointerDownThisFrame(7));
  // downFrame is the number passed to AdvanceFrame when the press took effect, and it stays at 1
  // while the finger moves on.
  EXPECT_EQ(input.FindPointer(3)->downFrame, 1u);
  EXPECT_EQ(input.FindPointer(7)->downFrame, 2u);
  EXPECT_EQ(input.FindPointer(3)->downPosition, Vec2(100, 500));

  // With no new events the pointers stay listed as Stationary at their last positions.
  input.AdvanceFrame(3);
  EXPECT_EQ(Pointers(input), (std::vector<Seen>{{3, PointerPhase::Stationary, {120, 490}},
                                                {7, PointerPhase::Stationary, {900, 520}}}));

  // Finger 7 is fed first this time, but the list below still starts with finger 3: its order
  // doesn't follow the order of events.
  input.FeedPointer(7, {901, 521}, PointerPhase::Up);
  input.FeedPointer(3, {140, 480}, PointerPhase::Move);
  input.AdvanceFrame(4);
  EXPECT_TRUE(input.PointerUpThisFrame(7));
  EXPECT_FALSE(input.PointerUpThisFrame(3));
  EXPECT_EQ(Pointers(input),
            (std::vector<Seen>{{3, PointerPhase::Move, {140, 480}}, {7, PointerPhase::Up, {901, 521}}}));

  input.AdvanceFrame(5);
  EXPECT_EQ(Pointers(input), (std::vector<Seen>{{3, PointerPhase::Stationary, {140, 480}}}));
  EXPECT_EQ(input.FindPointer(7), nullptr);
}

TEST(PointerTest, TapBetweenTwoFramesIsDownThenUp) {
  InputState input;
  input.FeedPointer(kw::kMousePointerId, {5, 5}, PointerPhase::Move);  // hovering: not a pointer
  // The press and the move after it merge into frame 1, which therefore shows Down at the moved
  // position (11, 21). The release waits for frame 2 and keeps its own position (12, 22),
  // untouched by the hover that follows.
  input.FeedPointer(kw::kMousePointerId, {10, 20}, PointerPhase::Down);
  input.FeedPointer(kw::kMousePointerId, {11, 21}, PointerPhase::Move);
  input.FeedPointer(kw::kMousePointerId, {12, 22}, PointerPhase::Up);
  input.FeedPointer(kw::kMousePointerId, {30, 30}, PointerPhase::Move);  // hovering after release
  input.AdvanceFrame(1);
  EXPECT_EQ(Pointers(input), (std::vector<Seen>{{kw::kMousePointerId, PointerPhase::Down, {11, 21}}}));
  input.AdvanceFrame(2);
  EXPECT_EQ(Pointers(input), (std::vector<Seen>{{kw::kMousePointerId, PointerPhase::Up, {12, 22}}}));
  input.AdvanceFrame(3);
  EXPECT_TRUE(Pointers(input).empty());
}

TEST(PointerTest, CaptureLastsUntilThePointerGoesUp) {
  InputState input;
  input.FeedPointer(1, {0, 0}, PointerPhase::Down);
  input.FeedPointer(2, {50, 0}, PointerPhase::Down);
  input.AdvanceFrame(1);
  input.CapturePointer(1);
  input.CapturePointer(9);  // not down: nothing to capture
  // The capture outlives the frame in which it was made.
  input.AdvanceFrame(2);
  EXPECT_TRUE(input.IsPointerCaptured(1));
  EXPECT_FALSE(input.IsPointerCaptured(2));
  EXPECT_FALSE(input.IsPointerCaptured(9));

  // Id 1 is released and pressed again, and a capture tied to the id alone would wrongly cover the
  // new press.
  input.FeedPointer(1, {0, 0}, PointerPhase::Up);
  input.AdvanceFrame(3);
  EXPECT_TRUE(input.IsPointerCaptured(1)) << "still the interface's in the frame it goes up";
  input.FeedPointer(1, {70, 70}, PointerPhase::Down);
  input.AdvanceFrame(4);
  EXPECT_TRUE(input.PointerDownThisFrame(1));
  EXPECT_FALSE(input.IsPointerCaptured(1)) << "a new press of the same finger starts free";
}

}  // namespace
