/*
 * Takes a dropped item from its enabling to its return to the pool. Trigger contacts report it to
 * the player's PickUpRange, and _isInPickUpRange remembers whether that report still stands.
 * PickUp stores the item first and only then starts the flight, so the flight is mere show:
 * FixedUpdate steers it, and arrival or the timeout ends it. DestroyItem is the other way out, a
 * tween on the material. Both ways end in PickUpInternal.
 */
#include "game/DroppedItem/DroppedItemController.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Utilities/GameObjectPoolObject.h"
#include "game/Utilities/GameSound.h"

namespace {

constexpr int kPackageCellCount = 8;
constexpr float kShotForce = 30;
constexpr float kFlightSpeed = 20;  // units per second at moveSpeed 1
constexpr float kArrivalDistance = 0.5f;
constexpr float kFlightTimeout = 1;  // seconds
// The material's _Value runs from 0 (whole) to this (gone).
constexpr float kDissolvedValue = 2;
constexpr float kDissolveSeconds = 1.5f;

}  // namespace

DroppedItemController::DroppedItemController() : _materialId(kw::PropertyToID("_Value")) {}

// May return null, when nothing is tagged "Player" or that object has no PickUpRange, so callers
// must check.
PickUpRange* DroppedItemController::Player() {
  if (!_player)
    if (kw::SceneObject* player = world().FindWithTag("Player"))
      _player = player->GetComponent<PickUpRange>();
  return _player.get();
}

void DroppedItemController::Awake() {
  Player();
  _spriteRenderer = gameObject().GetComponent<kw::SpriteRenderer>();
  _objectPoolObject = gameObject().GetComponent<GameObjectPoolObject>();
  _rigidbody2D = gameObject().GetComponent<kw::Body>();
  _collider2D = gameObject().GetComponent<kw::CircleCollider>();
  // A record set before creation wins over the template's id. Id 0 is a valid one; only negative
  // ids mean none.
  if (!tableItem && tableItemId >= 0) {
    tableItem = PackageTableItemsData::FindTableItem(world().resources(), tableItemId);
    // (A table that cannot be read at all is reported once, not again for every item.)
    if (!tableItem && PackageTableItemsData::TryLoad(world().resources()))
      kw::Log::Error("DroppedItemController on \"" + transform().PathFromRoot() +
                     "\": the item table has no id " + std::to_string(tableItemId));
  }
}

// Undoes what the last use left behind. The sprite is taken from tableItem here, so the record has
// to be set before the object is enabled.
void DroppedItemController::OnEnable() {
  _dissolve.Kill();  // a dissolve begun before must not send the fresh item back
  _isMovingToPlayer = false;
  _isInPickUpRange = false;
  if (_spriteRenderer && tableItem) {
    _spriteRenderer->SetSprite(tableItem->imgPath);
    _spriteRenderer->material().SetFloat(_materialId, 0);
  }
  if (isShotOnEnable && _rigidbody2D) {
    const glm::vec3 push = world().random().InsideUnitSphere();
    // The push varies in strength as well as direction, and its z is dropped: (0.6, 0, 0.8) gives
    // a force of (18, 0).
    _rigidbody2D->AddForce(kShotForce * glm::vec2(push.x, push.y), kw::ForceMode::Force);
  }
  // PickUp switched it off; without this a reused item would never meet the player's trigger
  // again.
  if (_collider2D) _collider2D->SetEnabled(true);
}

void DroppedItemController::OnDisable() {
  // A dissolve must not send the object back again once it is in the pool (or out again).
  _dissolve.Kill();
  LeaveRange();
}

// Stay rather than enter, so an item that becomes pickable while the player already stands on it
// is still reported. The flag limits this to one report, and is set only once a range is found, so
// a failed lookup is tried again.
void DroppedItemController::OnTriggerStay(kw::Collider& other) {
  if (!isCanPickUp || _isInPickUpRange || !other.gameObject().CompareTag("Player")) return;
  PickUpRange* player = Player();
  if (!player) return;
  _isInPickUpRange = true;
  player->ItemIntoRange(this);
}

void DroppedItemController::OnTriggerExit(kw::Collider& other) {
  if (other.gameObject().CompareTag("Player")) LeaveRange();
}

void DroppedItemController::LeaveRange() {
  if (!_isInPickUpRange) return;
  _isInPickUpRange = false;
  if (PickUpRange* player = Player()) player->ItemLeaveRange(this);
}

void DroppedItemController::PickUp() {
  if (!tableItem) return;
  PackageLocalItemsData& store = PackageLocalItemsData::instance();
  // With 8 entries, a stacking item already held still passes, while a new kind is refused. A
  // refusal changes nothing on the item, so it can be tried again.
  const bool stacksOnHeld = tableItem->isCumulative && store.FindLocalItem(tableItem->id);
  if (store.count() >= kPackageCellCount && !stacksOnHeld) {
    PlaySound(world(), "Audio/PackageFull");
    return;
  }

  PlaySound(world(), "Audio/PickUp");
  OnPickUp();
  store.AddLocalItem(tableItem->id, 1);
  _isMovingToPlayer = true;
  // OnEnable does not set this back; whoever takes the object out of the pool for a new item must.
  isCanPickUp = false;
  LeaveRange();
  if (_collider2D) _collider2D->SetEnabled(false);
  // Picked up while dissolving: it flies to the player whole.
  _dissolve.Kill();
  if (_spriteRenderer) _spriteRenderer->material().SetFloat(_materialId, 0);
  StartRoutine(ReturnAfterFlight());
}

kw::Routine DroppedItemController::ReturnAfterFlight() {
  co_await kw::WaitSeconds{kFlightTimeout};
  PickUpInternal();
}

void DroppedItemController::FixedUpdate() {
  if (!_isMovingToPlayer) return;
  PickUpRange* player = Player();
  if (!player) return;  // nowhere to fly; the timeout still takes it back
  const glm::vec3 p = player->transform().position();
  const glm::vec3 q = transform().position();
  const glm::vec3 d = p - q;
  // With the player 3 right and 4 up at the same z, the length is 5, the direction (0.6, 0.8) and
  // the velocity (12, 16) at moveSpeed 1. At zero length the direction stays zero instead of
  // dividing by zero.
  const float length = glm::length(d);
  const glm::vec3 direction = length > 0.00001f ? d / length : glm::vec3(0);
  if (_rigidbody2D) _rigidbody2D->SetVelocity(glm::vec2(direction) * moveSpeed * kFlightSpeed);
  // Measured in the plane, so a difference in z cannot keep the item from arriving.
  if (glm::length(glm::vec2(d)) < kArrivalDistance) PickUpInternal();
}

void DroppedItemController::PickUpInternal() {
  if (!gameObject().activeSelf()) return;  // already back in its pool
  LeaveRange();
  if (_objectPoolObject)
    _objectPoolObject->ReturnObject();
  else
    gameObject().SetActive(false);
}

void DroppedItemController::DestroyItem() {
  // Already back in its pool (or on its way to the player): it must not go back again.
  if (!gameObject().activeInHierarchy() || _isMovingToPlayer) return;
  if (!_spriteRenderer) {
    PickUpInternal();
    return;
  }
  // A repeated call replaces the running tween, so just one works on _Value, with the full time
  // ahead of it again.
  _dissolve.Kill();
  // The lambdas hold a handle and test it at each call, because the renderer may go while the
  // tween runs.
  kw::Handle<kw::SpriteRenderer> renderer = _spriteRenderer;
  const int id = _materialId;
  auto get = [renderer, id] { return renderer ? renderer->material().GetFloat(id) : 0.0f; };
  auto set = [renderer, id](float v) {
    if (renderer) renderer->material().SetFloat(id, v);
  };
  _dissolve = world()
                  .tweens()
                  .To(kw::Handle<kw::Object>(this), get, set, kDissolvedValue, kDissolveSeconds)
                  .OnComplete([this] { PickUpInternal(); });
}
