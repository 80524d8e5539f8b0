#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/TweenHandle.h"

namespace kw {
class Image;
}
class PackageManager;

// One cell of the package panel: the image of the entry at its position; a click selects it.
class PackageUICellController : public kw::Behaviour {
 public:
  void Init(int idx, PackageManager* packageManager);
  // A sprite path shows it at full opacity; "" leaves the cell empty (invisible).
  void SetImage(const std::string& sprite);
  // The selected look (white, enlarged, upright) or the unselected one (grey, tilted);
  // an empty cell takes its empty look at once.
  void HighLight(bool isHighLight);

  int idx() const { return _idx; }
  kw::Image* image() const { return _image.get(); }

  void Awake() override;

 private:
  void Clicked();

  kw::Handle<PackageManager> _packageManager;
  kw::Handle<kw::Image> _image;
  int _idx = 0;
  kw::TweenHandle _colorTween;
  kw::TweenHandle _scaleTween;
  kw::TweenHandle _turnTween;
};
