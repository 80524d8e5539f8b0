/*
 * Keeps the package strip in step with the stored items and animates the selection. Awake collects
 * the cells and subscribes to package changes; Start then gives each cell its index and the
 * manager. RefreshItemTexture pushes sprites into the cells, while MoveToPackageCell moves the
 * frame, swaps the highlighted cell and arms a timer that Update uses to shrink the arrow again.
 */
#include "game/UI/Package/PackageUIController.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Player/PackageManager.h"
#include "game/UI/Package/PackageUICellController.h"

namespace {

constexpr float kMoveSeconds = 0.3f;
constexpr float kArrowEnlarged = 1.8f;

kw::SceneObject* Child(const kw::Transform& parent, std::string_view path) {
  kw::Transform* found = parent.Find(path);
  return found ? &found->gameObject() : nullptr;
}

}  // namespace

void PackageUIController::Awake() {
  _packageHighLightFrame = Child(transform(), "HighLight");
  _packageArrow = Child(transform(), "HighLight/Mask/Arrow");
  _cellsTransform = Child(transform(), "Cell");
  const std::size_t slots = _cellsTransform ? _cellsTransform->transform().childCount() : 0;
  // The cells are taken now already, so that a package change heard before this panel's
  // first frame still reaches them.
  PackageCells.assign(slots, nullptr);
  for (std::size_t i = 0; i < slots; ++i) {
    kw::Transform* slot = _cellsTransform->transform().GetChild(i);
    // A slot without a cell keeps its null handle, so an index in PackageCells stays equal to the
    // slot's position.
    if (slot->childCount() > 0) PackageCells[i] = slot->GetChild(0)->gameObject().GetComponent<PackageUICellController>();
  }
  _packageManager = world().FindObjectOfType<PackageManager>();
  ObserverManager::instance().AddEventListener("PackageLocalItemChanged", this, &PackageUIController::RefreshItemTexture);
}

void PackageUIController::Start() {
  // Looks again in case no manager existed yet when Awake ran.
  if (!_packageManager) _packageManager = world().FindObjectOfType<PackageManager>();
  for (std::size_t i = 0; i < PackageCells.size(); ++i)
    if (PackageCells[i]) PackageCells[i]->Init(static_cast<int>(i), _packageManager.get());
}

void PackageUIController::RefreshItemTexture() {
  PackageLocalItemsData& store = PackageLocalItemsData::instance();
  for (std::size_t i = 0; i < PackageCells.size(); ++i) {
    PackageUICellController* cell = PackageCells[i].get();
    if (!cell) continue;
    std::string sprite;
    // Cells past the end of the list, or whose id has no table record, get "" and are cleared:
    // with 3 entries and 8 cells, cells 3 to 7 go empty.
    if (store.packageLocalItemList && i < store.packageLocalItemList->size())
      if (const PackageTableItem* record =
              PackageTableItemsData::FindTableItem(world().resources(), (*store.packageLocalItemList)[i]->id))
        sprite = record->imgPath;
    cell->SetImage(sprite);
  }
}

void PackageUIController::MoveToPackageCell(int idx) {
  _mTime = 0;
  _arrow = true;
  // Has to come before the clamp, whose upper bound would be -1, below its lower bound.
  if (PackageCells.empty()) return;
  // With 5 cells, idx 7 becomes 4 and -1 becomes 0.
  const int n = std::clamp(idx, 0, static_cast<int>(PackageCells.size()) - 1);
  if (n == _lastIdx) return;

  PackageUICellController* cell = PackageCells[n].get();
  if (_packageHighLightFrame && cell && _cellsTransform) {
    const kw::Transform& cellTransform = cell->transform();
    // Adds up the offsets of cell, slot and container to get a position in this panel's space,
    // where the frame lives. Rotation and scale of the parents are not taken into account.
    const kw::Vec3 to = cellTransform.localPosition() + cellTransform.parent()->localPosition() +
                        _cellsTransform->transform().localPosition();
    kw::DoLocalMove(world().tweens(), _packageHighLightFrame->transform(), to, kMoveSeconds);
  }
  if (cell) cell->HighLight(true);
  if (_packageArrow) kw::DoScale(world().tweens(), _packageArrow->transform(), kArrowEnlarged, kMoveSeconds);
  if (PackageUICellController* last = PackageCells[_lastIdx].get()) last->HighLight(false);
  _lastIdx = n;
}

void PackageUIController::Update() {
  _mTime += world().time().deltaTime;
  // With frames of 0.125 s the third Update after a move reaches 0.375, passes 0.3 and starts the
  // shrink.
  if (_arrow && _mTime > _cdTime) {
    if (_packageArrow) kw::DoScale(world().tweens(), _packageArrow->transform(), 1.0f, kMoveSeconds);
    _arrow = false;
  }
}
