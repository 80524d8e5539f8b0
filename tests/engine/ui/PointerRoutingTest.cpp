/*
 * Feeds pointer downs, moves and ups into a world holding the TestHud prefab and checks which
 * element hears them and how buttons and the joystick react. A test queues input with Down, Move
 * or Up, runs Frame to have it routed, then reads the shared log, where PointerLog components
 * write entries such as "AttackButton.Down#3": object name, event, pointer id. Take empties that
 * log, so an expectation sees just what happened since the previous Take. Tests use a new pointer
 * id for a new press, as earlier pointers may still be down.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using kw::Vec2;
using Log = std::vector<std::string>;

class PointerRoutingTest : public ::testing::Test {
 protected:
  PointerRoutingTest() {
    hud = w.world.Instantiate("Prefabs/TestHud");
    // The logs sit on the elements themselves and not on their child images, so an entry also
    // shows that a hit on a child was passed up.
    for (const char* name : {"HUD/AttackButton", "HUD/PickUpButton", "HUD/Joystick"})
      w.Object(name).AddComponent<kwtest::PointerLog>().log = &log;
  }

  // Dereferences the lookup without a check, so the path must name an object that has a Button.
  kw::Button& ButtonAt(const std::string& path) { return *w.Object(path).GetComponent<kw::Button>(); }
  // Swaps the contents out and leaves the log object in place, because the PointerLog components
  // keep its address.
  Log Take() { return std::exchange(log, {}); }

  kwtest::UiWorld w;
  kw::SceneObject* hud = nullptr;
  Log log;
};

TEST_F(PointerRoutingTest, DownUpAndClickReachTheElementAndTheWorldDoesNotSeeThePointer) {
  ASSERT_TRUE(hud);
  int clicks = 0, pressed = 0, released = 0;
  kw::Button& attack = ButtonAt("HUD/AttackButton");
  attack.onClick.AddListener([&] { ++clicks; });
  attack.onPressed.AddListener([&] { ++pressed; });
  attack.onReleased.AddListener([&] { ++released; });
  const Vec2 centre = w.CentreOf("HUD/AttackButton");

  w.Down(3, centre);
  w.Frame();
  EXPECT_EQ(Take(), Log{"AttackButton.Down#3"}) << "the hit child image passes the pointer to its button";
  EXPECT_TRUE(w.input.IsPointerCaptured(3));
  EXPECT_TRUE(attack.isPressed());
  EXPECT_EQ(pressed, 1);

  w.Frame();  // held: nothing new
  EXPECT_EQ(Take(), Log{});
  // 20 to the right of the centre is still on the button, so the release counts as a click; the up
  // is logged before the click.
  w.Up(3, centre + Vec2(20, 0));
  w.Frame();
  EXPECT_EQ(Take(), (Log{"AttackButton.Up#3", "AttackButton.Click#3"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(attack.isPressed());

  // A pointer that goes down on nothing stays the world's.
  w.Down(4, {960, 540});
  w.Frame();
  EXPECT_FALSE(w.input.IsPointerCaptured(4));
  EXPECT_EQ(Take(), Log{});
}

// A click needs the release to land on the element that took the down. The up itself still goes to
// that element, so a button dragged off is told that the press has ended.
TEST_F(PointerRoutingTest, ReleasedAwayFromTheElementItWentDownOnIsNoClick) {
  int clicks = 0;
  ButtonAt("HUD/AttackButton").onClick.AddListener([&] { ++clicks; });
  w.Down(1, w.CentreOf("HUD/AttackButton"));
  w.Frame();
  w.Move(1, w.CentreOf("HUD/PickUpButton"));
  w.Frame();
  w.Up(1, w.CentreOf("HUD/PickUpButton"));
  w.Frame();
  EXPECT_EQ(Take(), (Log{"AttackButton.Down#1", "AttackButton.Up#1"})) << "the up goes where the down went";
  EXPECT_EQ(clicks, 0);

  // Down, move and up are all queued before a frame runs: the short press must still be reported
  // in order, and its end position must still rule out a click.
  w.Down(2, w.CentreOf("HUD/PickUpButton"));
  w.Move(2, {960, 540});
  w.Up(2, {960, 540});
  w.Frame();
  w.Frame();
  EXPECT_EQ(Take(), (Log{"PickUpButton.Down#2", "PickUpButton.Up#2"}));
}

TEST_F(PointerRoutingTest, TopMostElementWins) {
  // A later sibling covering the attack button takes its pointers.
  kw::SceneObject& cover = w.world.CreateObject("Cover", &hud->transform());
  auto& rect = cover.AddComponent<kw::UiRect>();
  // Anchors at opposite corners with a zero sizeDelta stretch the cover over its whole parent.
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  cover.AddComponent<kw::Image>();
  cover.AddComponent<kwtest::PointerLog>().log = &log;
  const Vec2 attack = w.CentreOf("HUD/AttackButton");
  EXPECT_EQ(w.ui.RaycastTargetAt(w.world, attack), &cover);

  // Canvases go by sorting order, whatever their hierarchy order.
  kw::SceneObject& popup = w.world.CreateObject("Popup");
  auto& popupCanvas = popup.AddComponent<kw::Canvas>();
  // Below the HUD, although Popup was created later, so the cover still wins the next press.
  popupCanvas.sortingOrder = -1;
  kw::SceneObject& panel = w.world.CreateObject("Panel", &popup.transform());
  panel.AddComponent<kw::UiRect>().sizeDelta = {4000, 4000};
  panel.AddComponent<kw::Image>();
  panel.AddComponent<kwtest::PointerLog>().log = &log;
  w.Down(1, attack);
  w.Frame();
  EXPECT_EQ(Take(), Log{"Cover.Down#1"});
  popupCanvas.sortingOrder = 5;
  w.Down(2, attack);
  w.Frame();
  EXPECT_EQ(Take(), Log{"Panel.Down#2"});

  // Hidden, or not a raycast target: the pointer falls through to what is below.
  popup.SetActive(false);
  // Both layers have to give way: the popup by being inactive, the cover by its image no longer
  // being a target. The cover's PointerLog stays attached yet hears nothing.
  cover.GetComponent<kw::Image>()->SetRaycastTarget(false);
  w.Down(3, attack);
  w.Frame();
  EXPECT_EQ(Take(), Log{"AttackButton.Down#3"});
}

TEST_F(PointerRoutingTest, ACanvasBelowTheHudWithItsOwnSortingStaysAboveAnOverlayThatCoversTheRest) {
  // An overlay canvas above the HUD takes every pointer...
  kw::SceneObject& overlay = w.world.CreateObject("Overlay");
  overlay.AddComponent<kw::Canvas>().sortingOrder = 1;
  kw::SceneObject& black = w.world.CreateObject("Black", &overlay.transform());
  black.AddComponent<kw::UiRect>().sizeDelta = {4000, 4000};
  black.AddComponent<kw::Image>();
  black.AddComponent<kwtest::PointerLog>().log = &log;
  // Taken before the button gets its own canvas, so that the later comparison can show that the
  // canvas did not move it.
  const Vec2 attack = w.CentreOf("HUD/AttackButton"), pickUp = w.CentreOf("HUD/PickUpButton");
  EXPECT_EQ(w.ui.RaycastTargetAt(w.world, attack), &black);
  // ...but a HUD element that is a canvas of its own, sorted above it, keeps its place and its pointers.
  auto& own = w.Object("HUD/AttackButton").AddComponent<kw::Canvas>();
  own.sortingOrder = 2;
  EXPECT_EQ(w.ui.RaycastTargetAt(w.world, attack), &black) << "an ordinary element until it overrides the sorting";
  own.overrideSorting = true;
  // Two presses in one frame are routed separately: the attack button at order 2 beats the
  // overlay's 1, while the pick-up button still lies under it.
  w.Down(1, attack);
  w.Down(2, pickUp);
  w.Frame();
  EXPECT_EQ(Take(), (Log{"AttackButton.Down#1", "Black.Down#2"}));
  EXPECT_EQ(w.CentreOf("HUD/AttackButton"), attack) << "laid out where it was";
  own.sortingOrder = 0;  // below the overlay again, above the rest of the HUD
  w.Down(3, attack);
  w.Frame();
  EXPECT_EQ(Take(), Log{"Black.Down#3"});
  overlay.SetActive(false);
  w.Down(4, attack);
  w.Frame();
  EXPECT_EQ(Take(), Log{"AttackButton.Down#4"});
}

TEST_F(PointerRoutingTest, JoystickHeldByOneFingerWhileAnotherPressesAndReleasesTheAttackButton) {
  kw::Joystick& stick = *w.Object("HUD/Joystick").GetComponent<kw::Joystick>();
  kw::Button& attack = ButtonAt("HUD/AttackButton");
  int clicks = 0;
  attack.onClick.AddListener([&] { ++clicks; });
  const Vec2 centre = w.CentreOf("HUD/Joystick");

  w.Down(0, centre);
  w.Frame();
  // The stick already holds pointer 0 from the frame before, so this move deflects it; 150 to the
  // right is enough for the full value of 1.
  w.Move(0, centre + Vec2(150, 0));  // full right
  w.Down(1, w.CentreOf("HUD/AttackButton"));
  w.Frame();
  EXPECT_FLOAT_EQ(stick.Horizontal(), 1);
  EXPECT_TRUE(attack.isPressed());
  EXPECT_TRUE(w.input.IsPointerCaptured(0));
  EXPECT_TRUE(w.input.IsPointerCaptured(1));

  // The second finger's moves do not move the stick; a third finger on the stick does not take it.
  w.Move(1, w.CentreOf("HUD/AttackButton") + Vec2(5, 5));
  // 140 above the centre would give a vertical value if the stick followed this finger, so
  // Vertical staying 0 proves that it was ignored.
  w.Down(2, centre + Vec2(0, -140));
  w.Frame();
  EXPECT_FLOAT_EQ(stick.Horizontal(), 1);
  EXPECT_FLOAT_EQ(stick.Vertical(), 0);
  EXPECT_EQ(stick.pointerId(), 0);

  w.Up(1, w.CentreOf("HUD/AttackButton"));
  // Pointer 2 is still routed to the joystick, which is why the log below has its up and click;
  // the stick lets go only for the pointer that holds it.
  w.Up(2, centre);
  w.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(attack.isPressed());
  EXPECT_FLOAT_EQ(stick.Horizontal(), 1) << "the stick keeps its finger and value";
  EXPECT_TRUE(stick.isHeld());

  w.Up(0, centre + Vec2(150, 0));
  w.Frame();
  EXPECT_FALSE(stick.isHeld());
  EXPECT_EQ(stick.value(), Vec2(0));
  // The log was not taken earlier in this test, so this is the full sequence, with each pointer's
  // up and click kept apart by id.
  EXPECT_EQ(Take(), (Log{"Joystick.Down#0", "AttackButton.Down#1", "Joystick.Down#2", "AttackButton.Up#1",
                         "AttackButton.Click#1", "Joystick.Up#2", "Joystick.Click#2", "Joystick.Up#0",
                         "Joystick.Click#0"}));
}

TEST_F(PointerRoutingTest, ButtonThatIsNotInteractableGivesNoClickAndDrawsGreyed) {
  kw::Button& pickUp = ButtonAt("HUD/PickUpButton");
  int calls = 0;
  pickUp.onClick.AddListener([&] { ++calls; });
  pickUp.onPressed.AddListener([&] { ++calls; });
  pickUp.onReleased.AddListener([&] { ++calls; });
  pickUp.SetInteractable(false);
  // The tint changes with the setter itself; no frame has run yet.
  EXPECT_EQ(pickUp.tint(), pickUp.disabledColor);

  const Vec2 at = w.CentreOf("HUD/PickUpButton");
  w.Down(1, at);
  w.Frame();
  w.Up(1, at);
  w.Frame();
  // One counter serves all three hooks, so 0 rules out press, release and click together.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(w.input.FindPointer(1) && w.input.IsPointerCaptured(1)) << "still an interface element";

  // Made interactable again between down and up of a press: no release hook for a press it missed.
  w.Down(2, at);
  w.Frame();
  // The click depends on the state at release, while onReleased needs a press that the button
  // registered. The count therefore goes from 0 to 1, not 2.
  pickUp.SetInteractable(true);
  w.Up(2, at);
  w.Frame();
  EXPECT_EQ(calls, 1) << "the click only";
}

// Covers two ways for a listener to go: its owner is destroyed, or it is removed by id. The keeper
// has a living owner and shows that the event still reaches the others.
TEST_F(PointerRoutingTest, ListenerOfADestroyedOwnerIsNeverCalled) {
  kw::Button& attack = ButtonAt("HUD/AttackButton");
  kw::SceneObject& owner = w.world.CreateObject("Owner");
  kw::SceneObject& keeper = w.world.CreateObject("Keeper");
  std::vector<std::string> calls;
  attack.onClick.AddListener(owner, [&] { calls.push_back("owner"); });
  attack.onClick.AddListener(keeper, [&] { calls.push_back("keeper"); });
  const kw::ListenerId removed = attack.onClick.AddListener([&] { calls.push_back("removed"); });
  attack.onClick.RemoveListener(removed);
  w.world.Destroy(owner);  // gone at once for its handles, freed at the end of the frame

  const Vec2 at = w.CentreOf("HUD/AttackButton");
  w.Down(1, at);
  w.Up(1, at);
  w.Frame();
  w.Frame();
  EXPECT_EQ(calls, std::vector<std::string>{"keeper"});
  // The destroyed owner's listener is dropped from the count as well, not merely passed over when
  // the click is raised.
  EXPECT_EQ(attack.onClick.listenerCount(), 1u);
}

TEST_F(PointerRoutingTest, ElementHiddenWhilePressedHearsNoUpOrClick) {
  kw::Button& attack = ButtonAt("HUD/AttackButton");
  const Vec2 at = w.CentreOf("HUD/AttackButton");
  w.Down(1, at);
  w.Frame();
  attack.gameObject().SetActive(false);
  // Hiding the object ends the press at once, before another frame runs.
  EXPECT_FALSE(attack.isPressed());
  w.Up(1, at);
  w.Frame();
  // The later up over the same spot adds nothing: the hidden element gets neither the up nor a
  // click for the press it had begun.
  EXPECT_EQ(Take(), Log{"AttackButton.Down#1"});
}

}  // namespace
