/*
 * Remembers the record in hand and passes its image path to the sprite renderer, if Awake found
 * one.
 */
#include "game/Player/ItemInHand.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/Package/PackageTableItem.h"

void ItemInHand::Awake() { _spriteRenderer = gameObject().GetComponent<kw::SpriteRenderer>(); }

void ItemInHand::ShowItem(const PackageTableItem* item) {
  _tableItem = item;
  if (_spriteRenderer) _spriteRenderer->SetSprite(item ? item->imgPath : std::string());
}
