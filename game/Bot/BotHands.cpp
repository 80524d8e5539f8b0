/*
 * Turns the bot's taps, key presses and walking into input events of one device (a finger, a
 * keyboard or a pad), fed through the automation. Tap and Press send only the down half and
 * remember it; Release sends the matching up, and a new press is refused while busy(). Release
 * also stores the world, which keyboard steering needs to look up its walk keys. Walking is kept
 * apart from presses, so Release leaves held walk keys and the stick as they are.
 */
#include "game/Bot/BotHands.h"

#include "engine/automation/Automation.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"

std::optional<BotDevice> BotDeviceFromName(std::string_view name) {
  if (name == "touch") return BotDevice::Touch;
  if (name == "keyboard") return BotDevice::Keyboard;
  if (name == "pad") return BotDevice::Pad;
  return std::nullopt;
}

// The finger goes up where it went down, even if the element has moved since. With nothing held,
// only the world is stored.
void BotHands::Release(kw::World& world) {
  world_ = &world;
  if (finger_) automation_->FeedPointer(kFinger, *finger_, kw::PointerPhase::Up);
  if (control_) Feed(*control_, false);
  finger_.reset();
  control_.reset();
}

void BotHands::Feed(const kw::Control& control, bool down) {
  if (const kw::Key* key = std::get_if<kw::Key>(&control))
    automation_->FeedKey(*key, down);
  else
    automation_->FeedPadButton(std::get<kw::PadButton>(control), down);
}

void BotHands::Push(const kw::Control& control) {
  control_ = control;
  Feed(control, true);
}

// The first key (or pad button) the controls give the action.
std::optional<kw::Control> BotHands::ControlOf(kw::World& world, std::string_view action) const {
  const kw::ActionControls* controls = kw::InputSystem::Of(world).controls().Find(action);
  if (!controls) return std::nullopt;
  // The empty checks guard front(). A touch device falls through to nullopt, as it has no control
  // to press.
  if (device_ == BotDevice::Keyboard && !controls->keys.empty()) return kw::Control(controls->keys.front());
  if (device_ == BotDevice::Pad && !controls->buttons.empty()) return kw::Control(controls->buttons.front());
  return std::nullopt;
}

// A choice of the dialogue box: its number key, or on the pad the next choice until it is the
// selected one, then the pad's "go on".
std::optional<kw::Control> BotHands::ChoiceControl(kw::World& world, const kw::SceneObject& element) const {
  const kw::DialogueBox* box = world.FindObjectOfType<kw::DialogueBox>();
  if (!box) return std::nullopt;
  for (std::size_t i = 0; i < box->choices.size(); ++i) {
    if (!box->choices[i] || &box->choices[i]->gameObject() != &element) continue;
    // Action names count from 1, so index 0 asks for "Choice1".
    if (device_ == BotDevice::Keyboard) return ControlOf(world, "Choice" + std::to_string(i + 1));
    // One call gives one step: a pad may need several taps on the same element before its choice
    // is taken.
    return ControlOf(world, box->selectedChoice() == static_cast<int>(i) ? "DialogueNext" : "ChoiceNext");
  }
  if (box->panel && box->panel.get() == &element) return ControlOf(world, "DialogueNext");
  return std::nullopt;
}

// True means that an input went down, not that the element has reacted to it.
bool BotHands::Tap(kw::World& world, const kw::SceneObject& element) {
  if (busy()) return false;
  const std::optional<kw::ScreenRect> rect = kw::ScreenRectOf(world, element);
  if (!rect) return false;
  if (device_ == BotDevice::Touch) {
    finger_ = rect->center();
    automation_->FeedPointer(kFinger, *finger_, kw::PointerPhase::Down);
    return true;
  }
  std::optional<kw::Control> control = ChoiceControl(world, element);
  if (const kw::Button* button = element.GetComponent<kw::Button>(); !control && button && !button->action.empty())
    control = ControlOf(world, button->action);
  if (!control) return false;
  Push(*control);
  return true;
}

void BotHands::Press(kw::World& world, kw::Key key) {
  if (busy()) return;
  if (device_ != BotDevice::Pad) return Push(key);
  // A pad has no such key, so the first action bound to the key that also has a pad button stands
  // in; if there is none, nothing is pressed.
  const std::vector<std::string> actions = kw::InputSystem::Of(world).controls().ActionsOf(key);
  for (const std::string& action : actions)
    if (auto button = ControlOf(world, action)) return Push(*button);
}

void BotHands::Steer(kw::Vec2 direction) {
  // Only changes are fed; a direction stays held until another one is given, zero to stop.
  if (direction == steering_) return;
  steering_ = direction;
  if (device_ == BotDevice::Touch) {
    automation_->HoldJoystick(direction);
    return;
  }
  if (device_ == BotDevice::Pad) {
    automation_->FeedPadStick(direction);
    return;
  }
  // Eight ways: a component counts past sin(22.5°) of the direction's length.
  const float length = glm::length(direction);
  // For (1, 0.3) past is about 0.40, so only right is held; for (1, 0.5) it is about 0.43, so
  // right and up are. A zero direction passes no strict comparison, which lets all keys go.
  const float past = 0.3827f * length;
  const std::array<bool, 4> wanted = {direction.x < -past, direction.x > past, direction.y < -past,
                                      direction.y > past};
  constexpr std::array<std::string_view, 4> kWalks = {"MoveLeft", "MoveRight", "MoveDown", "MoveUp"};
  for (std::size_t i = 0; i < kWalks.size(); ++i) {
    if (wanted[i] == walking_[i]) continue;
    // Looked up once and kept, so the up goes to the same key as the down.
    if (!walkKeys_[i] && world_) walkKeys_[i] = ControlOf(*world_, kWalks[i]);
    // walking_ stays unchanged here, so a later change of direction tries the lookup again.
    if (!walkKeys_[i]) continue;
    walking_[i] = wanted[i];
    Feed(*walkKeys_[i], wanted[i]);
  }
}
