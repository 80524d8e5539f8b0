/*
 * The burning time in PackageLocalItemsData is the life that counts here: BurnItem takes from it
 * every physics step, OnHurt takes each hit's damage from it, and both lower the HUD line by the
 * same amount. Once it is used up, BurnItem sets mHp to 0 and sends the player through Hurt. Start
 * fetches the HUD line once; without one, burning goes on but is not shown.
 */
#include "game/Player/PlayerHealthController.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/UI/LifeLine/LifeLineController.h"
#include "game/UI/UIManager.h"

namespace {

constexpr int kAvoidancePriority = 51;
constexpr float kSelfHitDamage = 1;
constexpr float kFlashSeconds = 0.15f;
const kw::Color kFlashColor(3, 3, 3, 1);

std::string HitPointsText(float hp) {
  std::ostringstream text;
  text << hp;
  return text.str();
}

std::string ColorText(kw::Color c) {
  char text[64];
  std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.x, c.y, c.z, c.w);
  return text;
}

LifeLineController* HudLifeLine() {
  UIManager* hud = UIManager::instance();
  return hud ? hud->lifeLineController() : nullptr;
}

}  // namespace

void PlayerHealthController::Start() {
  _lifeLine = HudLifeLine();
  if (_lifeLine && _lifeLine->fire) _fire = _lifeLine->fire->GetComponent<kw::Image>();
  ObserverManager::instance().AddEventListener("UseBurningItem", this,
                                               &PlayerHealthController::UseBurningItem);
  if (navMeshAgent) navMeshAgent->SetAvoidancePriority(kAvoidancePriority);
  // Has to come after the line is fetched, as it shows the time the player starts with.
  UseBurningItem();
}

// Passing burningSpeed makes the line aim at the time that will be left when its one-second glide
// ends.
void PlayerHealthController::UseBurningItem() {
  if (_lifeLine) _lifeLine->SetValue(PackageLocalItemsData::instance().burningTime, burningSpeed);
}

void PlayerHealthController::BurnItem() {
  float& burningTime = PackageLocalItemsData::instance().burningTime;
  if (burningTime > 0) {
    const float burnt = world().time().deltaTime * burningSpeed;
    burningTime -= burnt;
    if (_lifeLine) _lifeLine->SubValue(burnt);
    return;
  }
  // Burnt out: the self-hit is tried every step until it gets past the invincibility.
  mHp = 0;
  Hurt(this, kw::Vec2(0), kSelfHitDamage);
}

bool PlayerHealthController::OnHurt(GameEntity* /*attacker*/, kw::Vec2 /*direction*/, float damage) {
  // This can take the time below zero; the next BurnItem then takes its burnt-out path.
  PackageLocalItemsData::instance().burningTime -= damage;
  if (_lifeLine) _lifeLine->SubValue(damage);
  StartRoutine(FireSlash());
  kw::Log::Info(HitPointsText(mHp));
  return false;
}

void PlayerHealthController::OnDie() { ObserverManager::instance().EnterTrigger("PlayerDied"); }

kw::Routine PlayerHealthController::FireSlash() {
  kw::Handle<kw::Image> fire = _fire;
  if (!fire) co_return;
  const kw::Color kept = fire->material().color();
  kw::Log::Info(ColorText(kept));
  fire->material().SetColor(kFlashColor);
  co_await kw::WaitSeconds{kFlashSeconds};
  // The image may be destroyed during the wait, so the handle is tested again.
  if (fire) fire->material().SetColor(kept);
}
