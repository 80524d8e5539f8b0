/*
 * Looks up the terror once, at Awake, and forwards trigger entries to it if one was found.
 */
#include "game/Enemy/HugeTerror/HugeTerrorFindRange.h"

#include "engine/scene/SceneObject.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"

void HugeTerrorFindRange::Awake() { _terror = gameObject().GetComponentInParent<HugeTerrorEnemy>(); }

void HugeTerrorFindRange::OnTriggerEnter(kw::Collider& other) {
  if (_terror) _terror->OnFindRangeEnter(other);
}
