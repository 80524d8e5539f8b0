/*
 * Opens and closes panels by tweening their vertical scale between 0 and 1 and switching their
 * active flag. Both functions first kill the panel's running tweens, so the latest call wins.
 */
#include "game/UI/PanelFold.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "game/Utilities/GameSound.h"

namespace {

constexpr kw::Vec3 kFolded{1, 0, 1};
constexpr kw::Vec3 kUnfolded{1, 1, 1};

}  // namespace

void UnfoldPanel(kw::World& world, kw::SceneObject& panel) {
  // A fold still running would switch the panel off again when it ends.
  world.tweens().KillTweensOf(panel);
  PlaySound(world, "Audio/PanelOpen");
  panel.transform().SetLocalScale(kFolded);
  panel.SetActive(true);
  kw::DoScale(world.tweens(), panel.transform(), kUnfolded, kPanelFoldSeconds);
}

void FoldPanel(kw::World& world, kw::SceneObject& panel) {
  world.tweens().KillTweensOf(panel);
  if (panel.activeSelf()) PlaySound(world, "Audio/PanelClose");
  // The callback runs after this function has returned, and the handle tells it whether the panel
  // still exists.
  kw::Handle<kw::SceneObject> folded = &panel;
  kw::DoScale(world.tweens(), panel.transform(), kFolded, kPanelFoldSeconds).OnComplete([folded] {
    if (folded) folded->SetActive(false);
  });
}
