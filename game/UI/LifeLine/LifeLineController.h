#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class Image;
class Material;
class SceneObject;
}  // namespace kw

// The HUD's burning stick showing the burning time: it slides from `minPosition` (300 s or
// more) to `maxPosition` (0 s), offsets from where it stands on creation, and its stick
// texture scrolls as time burns.
class LifeLineController : public kw::Behaviour {
 public:
  static constexpr float kFullTime = 300;

  static void Reflect(kw::TypeBuilder<LifeLineController>& t) {
    t.Field("maxPosition", &LifeLineController::maxPosition)
        .Field("minPosition", &LifeLineController::minPosition)
        .Field("val", &LifeLineController::val)
        .Field("factor", &LifeLineController::factor);
  }

  LifeLineController();

  // Glides to `allTime` - `a` over 1 s; the shown time becomes `allTime`.
  void SetValue(float allTime, float a);
  // Lowers the shown time at once (never below 0) and scrolls the stick.
  void SubValue(float time);

  // Where the line stands for a shown time.
  kw::Vec3 PlacementFor(float shownTime) const;
  float offset() const { return _offset; }

  void Awake() override;
  // The screen changed: the line's resting place moves with its anchors.
  void OnLayoutMoved(kw::Vec2 shift) override { _origin += shift; }

  kw::Vec2 maxPosition{0};
  kw::Vec2 minPosition{0};
  kw::Handle<kw::SceneObject> stick;
  kw::Handle<kw::SceneObject> fire;
  float val = 0;
  float factor = 0.001f;

 private:
  // The stick image's material, for as long as that image lives.
  struct StickMaterial {
    kw::Handle<kw::Image> image;
    kw::Material* get() const;
  };

  kw::Vec2 _origin{0};
  StickMaterial _stickMaterial;
  int _offsetId;
  float _offset = 0;
};
