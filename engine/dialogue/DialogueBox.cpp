/*
 * Runs the dialogue box as a state machine: ShowLine leads to Revealing or Shown, ShowChoices to
 * Choosing, and the player's input moves on to Answered. The caller polls lineFinished() or
 * chosen() to learn of it. Input arrives as button clicks wired in Awake and as actions polled in
 * Update; both end in Advance or Choose, which check the state themselves. They share shownFrame_,
 * the frame in which the content last changed, and ignore input until a later one.
 */
#include "engine/dialogue/DialogueBox.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/RichTextReveal.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiText.h"

namespace kw {

namespace {

// A text on the button itself wins; otherwise only its first child is looked at. The result may be
// null, so callers test it.
UiText* LabelOf(Button& button) {
  if (UiText* own = button.gameObject().GetComponent<UiText>()) return own;
  Transform& t = button.transform();
  return t.childCount() > 0 ? t.GetChild(0)->gameObject().GetComponent<UiText>() : nullptr;
}

// Indexed by choice position; the bound of 4 in Update must stay in step with this array.
constexpr std::string_view kChoiceActions[] = {"Choice1", "Choice2", "Choice3", "Choice4"};

}  // namespace

void DialogueBox::Reflect(TypeBuilder<DialogueBox>& t) {
  t.Field("panel", &DialogueBox::panel)
      .Field("speakerText", &DialogueBox::speakerText)
      .Field("storyText", &DialogueBox::storyText)
      .Field("choices", &DialogueBox::choices)
      .Field("charactersPerSecond", &DialogueBox::charactersPerSecond)
      .Field("choiceColor", &DialogueBox::choiceColor)
      .Field("selectedChoiceColor", &DialogueBox::selectedChoiceColor)
      .Field("advanceSound", &DialogueBox::advanceSound);
}

void DialogueBox::Awake() {
  if (panel)
    if (Button* catcher = panel->GetComponent<Button>())
      catcher->onClick.AddListener(*this, [this] { Advance(); });
  // The listener keeps the position in `choices`, so an empty handle leaves a gap and does not
  // shift the indices after it.
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (Button* button = choices[i].get())
      button->onClick.AddListener(*this, [this, i] { Choose(static_cast<int>(i)); });
}

bool DialogueBox::isOpen() const { return state_ != State::Hidden; }

// Strictly greater: what appeared in frame 100 takes input from frame 101 on.
bool DialogueBox::AcceptsInput() const { return world().time().frameCount > shownFrame_; }

void DialogueBox::ShowLine(const std::string& speaker, const std::string& text) {
  if (panel) panel->SetActive(true);
  for (const Handle<Button>& choice : choices)
    if (choice) choice->gameObject().SetActive(false);
  if (speakerText) speakerText->SetText(speaker);
  line_ = text;
  // The earlier reveal writes to the same storyText, so it has to be stopped before the new line
  // starts.
  reveal_.Kill();
  state_ = State::Revealing;
  chosen_ = kNoChoice;
  shownFrame_ = world().time().frameCount;
  // 60 visible characters at 30 per second take 2 seconds. A rate of zero or less gives 0, which
  // shows the line at once.
  const float seconds = charactersPerSecond > 0 ? CountVisibleChars(text) / charactersPerSecond : 0;
  if (!storyText || seconds <= 0) {
    if (storyText) storyText->SetText(text);
    state_ = State::Shown;
    return;
  }
  storyText->SetText("");
  // The callbacks run in later frames, when the label or the box may be gone, so they hold handles
  // and test them instead of keeping raw pointers.
  Handle<UiText> label = storyText;
  reveal_ = world()
                .tweens()
                .RevealText(
                    storyText,
                    [label, text](const std::string& shown) {
                      if (label) label->SetText(text, CountVisibleChars(shown));
                    },
                    text, seconds)
                .SetEase(Ease::Linear)
                .OnComplete([self = Handle<DialogueBox>(this)] {
                  if (self && self->state_ == State::Revealing) self->state_ = State::Shown;
                });
}

void DialogueBox::ShowChoices(const std::vector<std::string>& labels) {
  if (panel) panel->SetActive(true);
  // Finishes a line still being revealed. This comes before state_ is set, as the completion
  // callback may set Shown, which Choosing then replaces.
  reveal_.Complete();
  // Labels beyond the available buttons are dropped: four labels on three buttons give three
  // choices. Choose and Select keep to this count.
  choiceCount_ = static_cast<int>(std::min(labels.size(), choices.size()));
  for (std::size_t i = 0; i < choices.size(); ++i) {
    Button* button = choices[i].get();
    if (!button) continue;
    const bool used = static_cast<int>(i) < choiceCount_;
    button->gameObject().SetActive(used);
    if (UiText* label = LabelOf(*button); label && used) label->SetText(labels[i]);
  }
  state_ = State::Choosing;
  chosen_ = kNoChoice;
  shownFrame_ = world().time().frameCount;
  Select(0);
}

void DialogueBox::Hide() {
  reveal_.Kill();
  state_ = State::Hidden;
  for (const Handle<Button>& choice : choices)
    if (choice) choice->gameObject().SetActive(false);
  if (panel) panel->SetActive(false);
}

void DialogueBox::Advance() {
  if (!AcceptsInput()) return;
  if (state_ == State::Revealing || state_ == State::Shown) PlayAdvanceSound();
  if (state_ == State::Revealing) {
    reveal_.Complete();
    // Sets the full line directly as well, so the result does not hang on the last step of the
    // tween.
    if (storyText) storyText->SetText(line_);
    state_ = State::Shown;
    shownFrame_ = world().time().frameCount;  // the same tap does not also go on
  } else if (state_ == State::Shown) {
    state_ = State::Answered;
  }
}

void DialogueBox::Choose(int index) {
  // Once a choice is taken the state is Answered, so a second click or key in the same frame is
  // refused and the first answer stands.
  if (state_ != State::Choosing || !AcceptsInput() || index < 0 || index >= choiceCount_) return;
  chosen_ = index;
  state_ = State::Answered;
  PlayAdvanceSound();
}

void DialogueBox::PlayAdvanceSound() {
  if (!advanceSound.empty()) AudioSystem::Of(world()).PlayClip(advanceSound, {}, "the dialogue box");
}

void DialogueBox::Select(int index) {
  if (choiceCount_ <= 0) return;
  // Wraps at both ends, also for negative values, where % gives a negative remainder: with three
  // choices, -1 becomes (-1 + 3) % 3 = 2, and 3 becomes 0.
  selected_ = (index % choiceCount_ + choiceCount_) % choiceCount_;
  for (int i = 0; i < choiceCount_; ++i)
    if (Button* button = choices[i].get())
      if (UiText* label = LabelOf(*button)) label->color = i == selected_ ? selectedChoiceColor : choiceColor;
}

void DialogueBox::Update() {
  if (state_ == State::Hidden || !AcceptsInput()) return;
  const InputState& input = InputSystem::Of(world());
  const bool confirm = input.GetActionDown("DialogueNext");
  if (state_ == State::Choosing) {
    // A number key answers at once and returns, so a confirm in the same frame is not looked at.
    for (int i = 0; i < choiceCount_ && i < 4; ++i)
      if (input.GetActionDown(kChoiceActions[i])) return Choose(i);
    // The selection moves before the confirm is tested, so an arrow and a confirm in one frame
    // take the newly selected choice.
    if (input.GetActionDown("ChoicePrevious")) Select(selected_ - 1);
    if (input.GetActionDown("ChoiceNext")) Select(selected_ + 1);
    if (confirm) Choose(selected_);
    return;
  }
  if (confirm) Advance();
}

bool IsDialogueOpen(const World& world) {
  bool open = false;
  world.ForEachObjectOfType<DialogueBox>([&](const DialogueBox& box) { open = open || box.isOpen(); });
  return open;
}

}  // namespace kw
