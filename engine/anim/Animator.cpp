/*
 * Steps a sprite animation state machine once per frame. A step loads the controller if needed,
 * enters the first state when none is active, takes at most one transition, then adds the elapsed
 * time, shows the frame reached and fires the events of the frames passed. Setters write parameter
 * values into values_, and the transition tests read them by the same index. An unknown name is
 * logged and changes nothing.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorControllers.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

using Type = AnimatorParameterType;

const char* TypeName(Type type) {
  switch (type) {
    case Type::Bool:
      return "bool";
    case Type::Int:
      return "int";
    case Type::Float:
      return "float";
    case Type::Trigger:
      return "trigger";
  }
  return "?";
}

// Float time steps add up to a hair below a frame boundary; this much is counted as reached.
constexpr double kFrameSlack = 1e-6;

}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) { t.Field("controller", &Animator::controller); }

// ------------------------------------------------------------------ parameters

const AnimatorController* Animator::Loaded() const {
  // The flag is set before the attempt, so a missing or bad controller is tried and reported once,
  // not every frame, until SetController clears it. values_ gets one default per parameter in the
  // controller's order, so one index serves both lists.
  if (!loadTried_) {
    loadTried_ = true;
    if (controller.empty()) {
      Log::Debug(Where() + ": no controller");
    } else if ((controller_ = AnimatorControllers::Of(world()).Get(controller))) {
      values_.clear();
      for (const AnimatorParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
    }
  }
  return controller_.get();
}

bool Animator::hasController() const { return Loaded() != nullptr; }

// Gives the index into both the controller's parameters and values_, or -1 after a log line. The
// type must match exactly: an Int read as a Float is refused, not converted.
int Animator::Parameter(std::string_view name, Type type) const {
  const AnimatorController* c = Loaded();
  const int i = c ? c->FindParameter(name) : -1;
  if (i < 0) {
    Log::Debug(Where() + ": no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  if (c->parameters[i].type != type) {
    Log::Debug(Where() + ": parameter \"" + std::string(name) + "\" is a " + TypeName(c->parameters[i].type) +
               ", not a " + TypeName(type));
    return -1;
  }
  return i;
}

void Animator::Set(std::string_view name, Type type, double value) {
  if (const int i = Parameter(name, type); i >= 0) values_[i] = value;
}

double Animator::Get(std::string_view name, Type type) const {
  const int i = Parameter(name, type);
  return i >= 0 ? values_[i] : 0;
}

// Values of every type are stored as double: a bool or a trigger is 1 or 0, and an int is held
// exactly.
void Animator::SetBool(std::string_view name, bool value) { Set(name, Type::Bool, value ? 1 : 0); }
bool Animator::GetBool(std::string_view name) const { return Get(name, Type::Bool) != 0; }
void Animator::SetInteger(std::string_view name, int value) { Set(name, Type::Int, value); }
int Animator::GetInteger(std::string_view name) const { return static_cast<int>(Get(name, Type::Int)); }
void Animator::SetFloat(std::string_view name, float value) { Set(name, Type::Float, value); }
float Animator::GetFloat(std::string_view name) const { return static_cast<float>(Get(name, Type::Float)); }
void Animator::SetTrigger(std::string_view name) { Set(name, Type::Trigger, 1); }
void Animator::ResetTrigger(std::string_view name) { Set(name, Type::Trigger, 0); }

// The entry stays in the list when its receiver is gone; Fire passes over it by testing the
// handle.
void Animator::RegisterAnimationEvent(std::string name, Component& receiver, std::function<void()> call) {
  receivers_.push_back({std::move(name), Handle<Component>(receiver), std::move(call)});
}

// ------------------------------------------------------------------ playback

void Animator::SetController(std::string path) {
  // Only forgets the old controller. The next call that needs one loads the new file and refills
  // values_, and the next step enters its first state; until then the last frame stays on show.
  controller = std::move(path);
  loadTried_ = false;
  controller_.reset();
  state_ = -1;
}

void Animator::Play(std::string_view state) {
  const AnimatorController* c = Loaded();
  const int i = c ? c->FindState(state) : -1;
  if (i < 0) {
    Log::Debug(Where() + ": no state \"" + std::string(state) + "\"");
    return;
  }
  // Playing the state that is already active starts it over, and its events can fire again.
  Enter(i);
}

std::string_view Animator::currentState() const {
  return controller_ && state_ >= 0 ? std::string_view(controller_->states[state_].name) : std::string_view();
}

double Animator::normalizedTime() const {
  if (!controller_ || state_ < 0) return 0;
  // Not wrapped at 1: after three lengths of the clip this is 3, so an exit time of 2 waits for
  // two full passes.
  return time_ / controller_->clips[controller_->states[state_].clip].length();
}

void Animator::LateUpdate() { Advance(world().time().deltaTime); }

void Animator::Advance(float seconds) {
  const AnimatorController* c = Loaded();
  if (!c) return;
  if (state_ < 0) Enter(0);
  // Transitions are tested before this step's time is added, so exit times see the time as of the
  // last step, and a state entered here receives the whole step.
  if (const AnimatorTransition* t = ChooseTransition()) {
    for (const AnimatorCondition& condition : t->conditions)
      if (condition.test == AnimatorCondition::Test::Trigger) values_[condition.parameter] = 0;
    Enter(t->to);
  }
  // A negative step counts as zero, so playback does not run backwards.
  time_ += std::max(0.0f, seconds);
  PlayFrames();
}

// Transitions from any state come before the state's own, and within a list the first that holds
// wins. One that leads to the current state is passed over in the first list, or a condition that
// stays true would restart the state every step. A state's own transition may lead back to itself.
const AnimatorTransition* Animator::ChooseTransition() const {
  for (const AnimatorTransition& t : controller_->anyState)
    if (t.to != state_ && Holds(t)) return &t;
  for (const AnimatorTransition& t : controller_->states[state_].transitions)
    if (Holds(t)) return &t;
  return nullptr;
}

bool Animator::Holds(const AnimatorTransition& t) const {
  using Test = AnimatorCondition::Test;
  // With the slack, 0.9999999 of a pass satisfies an exit time of 1. If there are no conditions,
  // all_of is true and the exit time alone decides.
  if (t.exitTime && normalizedTime() + kFrameSlack < *t.exitTime) return false;
  return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) {
    const double v = values_[c.parameter];
    switch (c.test) {
      case Test::Equals:
        return v == c.value;
      case Test::NotEquals:
        return v != c.value;
      case Test::Greater:
        return v > c.value;
      case Test::Less:
        return v < c.value;
      case Test::Trigger:
        return v != 0;
    }
    return false;
  });
}

// Resetting lastFrame_ to -1 makes frame 0 count as newly reached, so its events fire too.
// entries_ grows even when the same state is entered again, which is how PlayFrames notices a
// restart. The first frame exists because the parser refuses a clip without frames.
void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  lastFrame_ = -1;
  ++entries_;
  const AnimationClip& clip = controller_->clips[controller_->states[state].clip];
  Show(clip.frames.front());
}

// Every frame reached since the last step counts once, so an event fires once per pass of
// its clip even when a long step skips over its frame.
void Animator::PlayFrames() {
  const AnimationClip& clip = controller_->clips[controller_->states[state_].clip];
  const auto count = static_cast<std::int64_t>(clip.frames.size());
  // Counts frames since the state was entered, without wrapping: 0.75 s at 10 frames a second
  // reaches 7. A looping clip of 4 frames then shows frame 7 % 4 = 3; one that does not loop stops
  // at 3.
  auto reached = static_cast<std::int64_t>(std::floor(time_ * clip.frameRate + kFrameSlack));
  if (!clip.loop) reached = std::min(reached, count - 1);
  if (reached <= lastFrame_) return;
  Show(clip.frames[static_cast<std::size_t>(reached % count)]);

  if (clip.events.empty()) {
    lastFrame_ = reached;
    return;
  }
  const Handle<Animator> self(this);
  const std::uint64_t entry = entries_;
  while (lastFrame_ < reached) {
    // Advanced before the events fire, so a receiver that steps this animator again does not
    // repeat the frame.
    const std::int64_t frame = ++lastFrame_;
    for (const AnimationEvent& event : clip.events) {
      if (event.frame != frame % count) continue;
      Fire(event, clip);
      // A receiver may destroy this animator, change its state or switch its controller. The
      // handle is tested first because members can be read only while the object exists; after a
      // change, the remaining events belong to a state that was left.
      if (!self || entry != entries_ || controller_.get() == nullptr) return;
    }
  }
}

void Animator::Fire(const AnimationEvent& event, const AnimationClip& clip) {
  bool heard = false;
  // By index: a receiver may register more receivers.
  for (std::size_t i = 0; i < receivers_.size(); ++i) {
    if (receivers_[i].name != event.call || !receivers_[i].owner) continue;
    heard = true;
    // Called through a copy, because a receiver that registers another may make the vector move
    // its elements while the function is still running.
    std::function<void()> call = receivers_[i].call;
    call();
  }
  // insert reports true only the first time, so a looping clip warns once per event name.
  if (!heard && unheard_.insert(event.call).second)
    Log::Warning(Where() + ": animation event \"" + event.call + "\" of clip \"" + clip.name + "\" (" +
                 controller + ") has no receiver");
}

void Animator::Show(const AnimationFrame& frame) {
  // frame_ is updated even when the object has no SpriteRenderer, so currentSprite still answers.
  if (frame == frame_) return;
  frame_ = frame;
  if (auto* renderer = gameObject().GetComponent<SpriteRenderer>()) {
    if (renderer->sprite() != frame.sprite) renderer->SetSprite(frame.sprite);  // frames of a sheet share it
    renderer->SetFrame(frame.index);
  }
}

std::string Animator::Where() const { return "Animator on \"" + transform().PathFromRoot() + "\""; }

}  // namespace kw
