/*
 * Reaches the world through the owner object, and reports a changed enabled flag there only while
 * the object is live and active.
 */
#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace kw {

Component::~Component() {
  // Without a kind the component never joined an object, and owner_ may be null.
  if (kind_) owner_->world().lists_.Forget(*this);
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy() && IsAlive(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_->live_ || !owner_->activeInHierarchy() || !IsAlive()) return;
  if (enabled)
    world().EnableComponent(*this);
  else
    world().DisableComponent(*this);
}

}  // namespace kw
