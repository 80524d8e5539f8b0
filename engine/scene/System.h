#pragma once

namespace kw {

class World;

// An engine service that takes part in the frame (physics, navigation, input, rendering).
// Systems run in the order they were added.
class System {
 public:
  virtual ~System() = default;
  // First of all in the frame, before any system begins it: read the devices (the window's
  // events), so that what they feed counts in this frame.
  virtual void Poll(World&) {}
  // Start of the frame, before any behaviour step: advance the input, route pointers.
  virtual void BeginFrame(World&) {}
  // After the physics-step behaviours of each physics step: forces, the physics step, agents.
  virtual void FixedStep(World&) {}
  // After every system's FixedStep: contact notifications.
  virtual void AfterFixedStep(World&) {}
  // After the after-update steps: draw.
  virtual void EndFrame(World&) {}
};

}  // namespace kw
