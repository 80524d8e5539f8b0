#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/UiRect.h"

// Keeps the package bar clear of the joystick and the action buttons on narrow screens: when
// the HUD's safe area is narrower than `narrowestRow` canvas units (a small phone, where the
// canvas keeps its touch targets at their physical size and so holds less than its reference
// width), the cells wrap into `rows` rows and the bar, and the discard button beside it, stand
// on the same bottom line, less wide. On wider screens the cells stand in one row as the HUD
// template lays them out.
class PackageBarLayout : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<PackageBarLayout>& t) {
    t.Field("narrowestRow", &PackageBarLayout::narrowestRow)
        .Field("rows", &PackageBarLayout::rows)
        .Field("discardButton", &PackageBarLayout::discardButton);
  }

  float narrowestRow = 1760;
  int rows = 2;
  kw::Handle<kw::UiRect> discardButton;

  bool wrapped() const { return _wrapped; }

  void Awake() override;
  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }

 private:
  struct Placed {
    kw::Handle<kw::UiRect> rect;
    kw::Vec2 rowPosition{0};
  };

  void Arrange();
  void Place(bool wrap);

  bool _wrapped = false;
  kw::Handle<kw::UiRect> _bar;
  kw::Handle<kw::UiRect> _highLight;
  std::vector<Placed> _slots;
  kw::Vec2 _rowSize{0}, _rowPosition{0}, _discardRowPosition{0};
};
