/*
 * Registers the image's fields for scene data and keeps the fill amount and material consistent
 * with them. Reflect binds the private members directly, so values written that way bypass the
 * setters, and Awake applies the same rules afterwards.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"

namespace kw {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite_)
      .Field("frame", &Image::frame_)
      .Field("color", &Image::color_)
      .Enum("fillMethod", &Image::fillMethod_,
            {{"None", FillMethod::None},
             {"Horizontal", FillMethod::Horizontal},
             {"Vertical", FillMethod::Vertical},
             {"Radial360", FillMethod::Radial360}})
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillOrigin", &Image::fillOrigin_)
      .Field("fillClockwise", &Image::fillClockwise_)
      .Field("raycastTarget", &Image::raycastTarget_)
      .Field("preserveAspect", &Image::preserveAspect_)
      .Enum("material", &Image::materialKind_, MaterialKindNames())
      .Field("materialValues", &Image::material_);
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::Awake() {
  // The kind is held twice, in materialKind_ and in the material itself; this brings the material
  // in line with the field.
  material_.SetKind(materialKind_);
  // A loaded fill amount of 1.4 becomes 1, as SetFillAmount would make it.
  fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f);
}

}  // namespace kw
