#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenRunner.h"

namespace kw::tween_test {

// A tween target and the property tweened on it. The property lives outside the target so
// a test can check that nothing is written after the target is gone.
struct Prop {
  float value = 0;
  int writes = 0;
};

class TweenFixture : public ::testing::Test {
 protected:
  TweenHandle Tween(Prop& prop, float end, float duration, Ease ease = Ease::Linear) {
    return Tween(*target, prop, end, duration, ease);
  }
  TweenHandle Tween(Object& owner, Prop& prop, float end, float duration,
                    Ease ease = Ease::Linear) {
    Prop* p = &prop;
    return tweens
        .To(
            owner, [p] { return p->value; },
            [p](float v) {
              p->value = v;
              ++p->writes;
            },
            end, duration)
        .SetEase(ease);
  }
  // Records a name in `events` (for checking the order of callbacks).
  std::function<void()> Note(std::string name) {
    return [this, name] { events.push_back(name); };
  }
  void Tick(float seconds, int times = 1) {
    for (int i = 0; i < times; ++i) tweens.Tick(seconds, seconds);
  }

  TweenRunner tweens;
  std::unique_ptr<Object> target = std::make_unique<Object>();
  std::vector<std::string> events;
};

}  // namespace kw::tween_test
