#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class SceneObject;
}
class PackageManager;
class PackageUICellController;

// The package strip of the HUD: each cell shows the sprite of the package entry at its
// position; a highlight frame glides onto the selected cell with a pulsing arrow.
//
//   Package
//     HighLight / Mask / Arrow
//     Cell / <slot i> / <the cell's image with its PackageUICellController>
class PackageUIController : public kw::Behaviour {
 public:
  // Listener of "PackageLocalItemChanged": shows the package in the cells.
  void RefreshItemTexture();
  // Glides the highlight onto cell `idx` (clamped to the cells) and enlarges the arrow.
  void MoveToPackageCell(int idx);

  // One per slot of "Cell", in order.
  std::vector<kw::Handle<PackageUICellController>> PackageCells;

  int lastIdx() const { return _lastIdx; }
  kw::SceneObject* highLightFrame() const { return _packageHighLightFrame.get(); }
  kw::SceneObject* arrow() const { return _packageArrow.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  kw::Handle<kw::SceneObject> _packageHighLightFrame;
  kw::Handle<kw::SceneObject> _packageArrow;
  kw::Handle<PackageManager> _packageManager;
  int _lastIdx = 0;
  kw::Handle<kw::SceneObject> _cellsTransform;
  float _cdTime = 0.3f;
  float _mTime = 0;
  bool _arrow = false;
};
