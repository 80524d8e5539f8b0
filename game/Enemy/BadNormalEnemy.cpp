/*
 * Keeps the health label in step with the hit points: Start writes the first value and OnHurt each
 * later one. Without a label the enemy works the same and shows nothing.
 */
#include "game/Enemy/BadNormalEnemy.h"

#include <charconv>
#include <string>

#include "engine/render/TextLabel.h"
#include "engine/scene/SceneObject.h"

namespace {

// Writes the fewest digits that read back as the same float, so 70.0f gives "70".
std::string Shortest(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void BadNormalEnemy::Start() {
  if (kw::Transform* label = transform().Find("Canvas/HealthPoint"))
    _text = label->gameObject().GetComponent<kw::TextLabel>();
  ShowHp(mHp);
}

bool BadNormalEnemy::OnHurt(GameEntity* /*attacker*/, kw::Vec2 /*direction*/, float damage) {
  // This method does not lower mHp, so the label gets the result worked out: 100 less 30 shows 70.
  ShowHp(mHp - damage);
  return false;
}

void BadNormalEnemy::ShowHp(float hp) {
  if (_text) _text->text = Shortest(hp) + "/" + Shortest(maxHp);
}
