#pragma once

namespace kw {

// Shapes of a tween's progress over time. "In" starts slow, "Out" ends slow, "InOut" both;
// the Back shapes overshoot a little.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
};

// Every tween eases with this unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t; t is clamped to [0, 1]. Every shape maps 0 to 0 and
// 1 to 1.
float ApplyEase(Ease ease, float t);

}  // namespace kw
