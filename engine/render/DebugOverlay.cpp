/*
 * Gathers one frame's text labels: Collect empties the list, then hands the overlay to each
 * active, enabled behaviour, whose step adds labels through Label.
 */
#include "engine/render/DebugOverlay.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace kw {

void DebugOverlay::Label(const Rect& rect, std::string text, const LabelStyle& style) {
  labels_.push_back({rect, std::move(text), style});
}

void DebugOverlay::Collect(World& world) {
  Clear();
  world.ForEachObjectOfType<Behaviour>([&](Behaviour& b) {
    if (!b.isActiveAndEnabled()) return;
    // A step that throws keeps the labels it has added, and the remaining behaviours still run.
    try {
      b.OnDebugOverlay(*this);
    } catch (const std::exception& e) {
      Log::Error("object \"" + b.transform().PathFromRoot() + "\", step OnDebugOverlay: " + e.what());
    }
  });
}

}  // namespace kw
