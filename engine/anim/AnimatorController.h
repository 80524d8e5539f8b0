#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  double defaultValue = 0;  // false/true as 0/1; triggers start unset
};

// At frame `frame` of its clip, call the operation registered under `call`.
struct AnimationEvent {
  int frame = 0;
  std::string call;
};

// One picture of a clip: a sprite resource path and the frame inside it (0 for a sprite
// that is a single picture).
struct AnimationFrame {
  std::string sprite;
  int index = 0;
  bool operator==(const AnimationFrame&) const = default;
};

// The fastest clip: a step of at most a quarter second then passes at most 250 frames.
inline constexpr float kMaxFrameRate = 1000;

struct AnimationClip {
  std::string name;
  std::vector<AnimationFrame> frames;
  float frameRate = 10;  // frames per second
  bool loop = true;
  std::vector<AnimationEvent> events;

  double length() const { return frames.size() / static_cast<double>(frameRate); }
};

struct AnimatorCondition {
  enum class Test { Equals, NotEquals, Greater, Less, Trigger };
  int parameter = 0;  // index into AnimatorController::parameters
  Test test = Test::Trigger;
  double value = 0;
};

struct AnimatorTransition {
  int to = 0;  // index into AnimatorController::states
  std::vector<AnimatorCondition> conditions;
  // Fraction of the state's clip (1 = one pass) that must have played first.
  std::optional<double> exitTime;
};

struct AnimatorState {
  std::string name;
  int clip = 0;  // index into AnimatorController::clips
  std::vector<AnimatorTransition> transitions;
};

// The data of an animation state machine: parameters, clips, states and the transitions
// between them. Written as JSON; see docs/ARCHITECTURE.md ("Animation controllers").
struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;  // the first one is entered first
  std::vector<AnimatorTransition> anyState;

  int FindParameter(std::string_view name) const;  // -1 when absent
  int FindState(std::string_view name) const;      // -1 when absent
};

// Reads a controller; throws DataError naming `file`, the place in it and the field.
AnimatorController ParseAnimatorController(const nlohmann::json& json, const std::string& file);

}  // namespace kw
