#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace kw {

template <class T>
class TypeBuilder;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A picture filling its element's rectangle: a sprite (plain white without one) times the
// colour and the material's colour. A fill shows only part of it: Horizontal from the left
// (fillOrigin 0) or right (1), Vertical from the bottom (0) or top (1), Radial360 a pie swept
// from the bottom (0), right (1), top (2) or left (3), clockwise unless asked otherwise.
// A raycast target takes the pointers that go down on it, even when fully transparent.
class Image : public Component {
 public:
  static void Reflect(TypeBuilder<Image>& t);

  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string path) { sprite_ = std::move(path); }
  int frame() const { return frame_; }
  void SetFrame(int frame) { frame_ = frame; }

  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  float fillAmount() const { return fillAmount_; }
  // Kept within 0..1.
  void SetFillAmount(float amount);
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }
  // Draws the sprite as large as fits the rectangle without stretching it, centred.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

  // This image's own material: the kind it is drawn with ("UI" by default) and its
  // parameters ("_Value" for a dissolve, "_Color" multiplied with the colour).
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void SetMaterialKind(MaterialKind kind) {
    materialKind_ = kind;
    material_.SetKind(kind);
  }

  void Awake() override;

 private:
  std::string sprite_;
  int frame_ = 0;
  Color color_{1};
  FillMethod fillMethod_ = FillMethod::None;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool raycastTarget_ = true;
  bool preserveAspect_ = false;
  MaterialKind materialKind_ = MaterialKind::UI;
  Material material_{MaterialKind::UI};
};

}  // namespace kw
