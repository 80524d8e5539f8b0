/*
 * Lets the player feed the spark until nothing is owed and then opens the way to the ending.
 * Entering and leaving the trigger shows and hides a HUD button whose click runs Summit, which
 * takes the cost, counts the feeding and starts the cool-down. Summit is gated by _isCD, which CD
 * clears after its wait, and by _closed, which stays set once Close has run.
 */
#include "game/Game/SparkController.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/Entity/LightTower/LightTowerController.h"
#include "game/ObserverManager.h"
#include "game/Player/PlayerHealthController.h"
#include "game/UI/UIManager.h"
#include "game/Utilities/GameSound.h"

namespace {

constexpr int kSparkButton = 5;

// 3 as "3", 2.5 as "2.5".
std::string Shortest(float value) {
  char buffer[32];
  // Without a format, to_chars writes the shortest text that reads back as the same float. It adds
  // no terminator, so the string is built from the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void SparkController::Awake() {
  _health = world().FindObjectOfType<PlayerHealthController>();
  _towerController = world().FindObjectOfType<LightTowerController>();
  kw::Transform& self = transform();
  if (self.childCount() > 0 && self.GetChild(0)->childCount() > 0)
    _text = self.GetChild(0)->GetChild(0)->gameObject().GetComponent<kw::TextLabel>();
}

void SparkController::Start() {
  UIManager* hud = UIManager::instance();
  // Without a HUD the button handle stays empty and ShowButton does nothing.
  if (!hud) return;
  button = hud->interactiveButtonTransform()[kSparkButton];
  if (button)
    if (auto* click = button->GetComponent<kw::Button>())
      click->onClick.AddListener(*this, [this] { Summit(); });
}

void SparkController::Summit() {
  if (_isCD || _closed) return;
  // The exact comparison works because remain is clamped to 0 below. From 10, the tenth feeding
  // brings it to 0 without firing, and the next press fires here without cost or cool-down.
  if (remain == 0) {
    ObserverManager::instance().EnterTrigger("ExecuteBlock");
    return;
  }
  StartRoutine(CD());
  PlaySound(world(), "Audio/FeedSpark");
  // The player counts as its own attacker, and the zero direction means no push.
  if (PlayerHealthController* player = _health.get()) player->Hurt(player, kw::Vec2(0), kCost);
  remain -= 1;
  // Only a fractional remain gets below 0: 0.5 becomes -0.5, fires at once and is clamped, so the
  // label reads "10/10".
  if (remain < 0) ObserverManager::instance().EnterTrigger("ExecuteBlock");
  remain = std::max(0.0f, remain);
  if (kw::TextLabel* label = _text.get())
    label->text = Shortest(kFeedings - remain) + "/" + Shortest(kFeedings);
}

kw::Routine SparkController::CD() {
  _isCD = true;
  co_await kw::WaitSeconds{kCoolDownSeconds};
  _isCD = false;
}

void SparkController::OnTriggerEnter(kw::Collider& other) {
  if (other.gameObject().CompareTag("Player")) ShowButton(true);
}

void SparkController::OnTriggerExit(kw::Collider& other) {
  if (other.gameObject().CompareTag("Player")) ShowButton(false);
}

void SparkController::OnCollisionEnter(const kw::Collision& collision) {
  kw::SceneObject& other = collision.gameObject();
  if (!other.CompareTag("Player")) return;
  if (LightTowerController* tower = _towerController.get()) {
    PlaySound(world(), "Audio/TowerEnter");
    other.transform().SetPosition(tower->transform().position());
    SnapMainCamera(world(), tower->transform().position());
  }
  // The agent is enabled after the move, so it starts from the tower's position.
  if (PlayerHealthController* player = other.GetComponent<PlayerHealthController>())
    if (player->navMeshAgent) player->navMeshAgent->SetEnabled(true);
}

void SparkController::Close() {
  _closed = true;
  ShowButton(false);
}

void SparkController::ShowButton(bool shown) {
  // Walking into the trigger after Close asks for true and still leaves the button hidden.
  if (kw::SceneObject* b = button.get()) b->SetActive(shown && !_closed);
}
