#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/System.h"

namespace kw {

class World;

// The animation controllers of one world, loaded once per resource path and shared by every
// animator that uses them. A bad controller file is logged once and then reads as missing.
class AnimatorControllers final : public System {
 public:
  static AnimatorControllers& Of(World& world);

  explicit AnimatorControllers(World& world) : world_(&world) {}
  // nullptr when the file is missing or bad.
  std::shared_ptr<const AnimatorController> Get(std::string_view path);

 private:
  World* world_;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded_;
};

}  // namespace kw
