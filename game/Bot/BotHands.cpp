/*
 * Turns taps, key presses and joystick directions into automation input; Release has to run before
 * a new tap or press, because both are refused while a finger or key is still down.
 */
#include "game/Bot/BotHands.h"

#include "engine/automation/Automation.h"
#include "engine/ui/UiQuery.h"

void BotHands::Release() {
  if (finger_) automation_->FeedPointer(kFinger, *finger_, kw::PointerPhase::Up);
  if (key_) automation_->FeedKey(*key_, false);
  finger_.reset();
  key_.reset();
}

bool BotHands::Tap(kw::World& world, const kw::SceneObject& element) {
  const std::optional<kw::ScreenRect> rect = kw::ScreenRectOf(world, element);
  // False also while something is held, and then nothing is fed.
  if (!rect || busy()) return false;
  finger_ = rect->center();
  automation_->FeedPointer(kFinger, *finger_, kw::PointerPhase::Down);
  return true;
}

void BotHands::Press(kw::Key key) {
  if (busy()) return;
  key_ = key;
  automation_->FeedKey(key, true);
}

void BotHands::Steer(kw::Vec2 direction) {
  if (direction == steering_) return;
  steering_ = direction;
  automation_->HoldJoystick(direction);
}
