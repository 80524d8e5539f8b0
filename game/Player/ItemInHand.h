#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class SpriteRenderer;
}
class PackageTableItem;

// Draws the active item of the package at the player's hand.
class ItemInHand : public kw::Behaviour {
 public:
  // Shows the record's sprite, or nothing for nullptr.
  void ShowItem(const PackageTableItem* item);

  const PackageTableItem* tableItem() const { return _tableItem; }

  void Awake() override;

 private:
  kw::Handle<kw::SpriteRenderer> _spriteRenderer;
  const PackageTableItem* _tableItem = nullptr;
};
