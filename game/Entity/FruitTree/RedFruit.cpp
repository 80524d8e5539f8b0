/*
 * Gives a tree's fruit its item data and a growing animation, and reports to the tree when it is
 * picked.
 */
#include "game/Entity/FruitTree/RedFruit.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "game/Entity/FruitTree/FruitTree.h"
#include "game/Package/PackageTableItemsData.h"

namespace {
constexpr int kRedFruitId = 6;
constexpr float kBudScale = 0.25f;
constexpr float kRipenSeconds = 0.8f;
}  // namespace

void RedFruit::Start() {
  tableItem = PackageTableItemsData::FindTableItem(world().resources(), kRedFruitId);
  isShotOnEnable = false;
}

// Runs on each activation, so a fruit reused from the pool starts small again.
void RedFruit::OnEnable() {
  DroppedItemController::OnEnable();
  // It ripens from a bud where it grows.
  transform().SetLocalScale(kw::Vec3(kBudScale));
  kw::DoScale(world().tweens(), transform(), 1.0f, kRipenSeconds);
}

void RedFruit::OnPickUp() {
  // Once the tree is gone the handle is empty and nothing regrows.
  if (FruitTree* tree = fruitTree.get()) tree->PickUp(idx);
}
