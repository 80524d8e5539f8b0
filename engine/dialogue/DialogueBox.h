#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/TweenHandle.h"

namespace kw {

template <class T>
class TypeBuilder;
class Button;
class SceneObject;
class UiText;
class World;

// The dialogue box on the HUD: the speaker's name, the line revealed letter by letter (rich
// text), and up to four choice buttons. `panel` is the part shown while a dialogue is open;
// a Button on it takes taps anywhere on the screen (it should cover it), so the HUD's own
// buttons and the joystick under it get nothing while the box is open.
//
// A line: a tap, Space or Enter shows the rest of it at once, the next one goes on.
// Choices: a tap on one, its number key (1 to 4), or the arrows and then Space or Enter.
// Input in the frame a line or the choices appeared is left alone: the key or tap that
// brought them does not also answer them.
class DialogueBox : public Behaviour {
 public:
  static void Reflect(TypeBuilder<DialogueBox>& t);
  static constexpr int kNoChoice = -1;

  Handle<SceneObject> panel;
  Handle<UiText> speakerText;
  Handle<UiText> storyText;
  std::vector<Handle<Button>> choices;
  float charactersPerSecond = 30;
  Color choiceColor{1};
  Color selectedChoiceColor{1, 0.85f, 0.4f, 1};
  // Heard when a line goes on or a choice is taken (a resource path; empty: none).
  std::string advanceSound;

  void ShowLine(const std::string& speaker, const std::string& text);
  void ShowChoices(const std::vector<std::string>& labels);
  void Hide();

  bool isOpen() const;
  bool isRevealing() const { return state_ == State::Revealing; }
  // The line has been shown in full and then answered with a tap or a key.
  bool lineFinished() const { return state_ == State::Answered; }
  // The choice taken since ShowChoices, or kNoChoice.
  int chosen() const { return chosen_; }
  int selectedChoice() const { return selected_; }

  // A tap or Space/Enter on a line.
  void Advance();
  void Choose(int index);

  void Awake() override;
  void Update() override;

 private:
  enum class State { Hidden, Revealing, Shown, Answered, Choosing };

  void Select(int index);
  void PlayAdvanceSound();
  bool AcceptsInput() const;

  State state_ = State::Hidden;
  std::string line_;
  TweenHandle reveal_;
  int chosen_ = kNoChoice;
  int selected_ = 0;
  int choiceCount_ = 0;
  std::uint64_t shownFrame_ = 0;
};

// True while a dialogue box of the world is open: the player's movement and attack wait.
bool IsDialogueOpen(const World& world);

}  // namespace kw
