#pragma once

namespace kw {
class SceneObject;
class World;
}  // namespace kw

// The exit panels open by unfolding downwards from a flat line and close by folding back.
constexpr float kPanelFoldSeconds = 0.2f;

// Shows `panel` and unfolds it, with the panel's opening sound.
void UnfoldPanel(kw::World& world, kw::SceneObject& panel);
// Folds `panel` away and hides it when the fold ends; the closing sound only if it was shown.
void FoldPanel(kw::World& world, kw::SceneObject& panel);
