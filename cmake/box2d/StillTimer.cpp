// Box2D's step times each of its phases for b2World::GetProfile, reading the wall clock some
// eighty times a step. The game never reads the profile: this timer stands still, and the
// profile reads zero.
#include "box2d/b2_timer.h"

b2Timer::b2Timer() {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
