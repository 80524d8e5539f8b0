#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using kw::Vec2;

struct Screen {
  const char* name;
  Vec2 size;
  kw::SafeAreaInsets insets;
};

const Screen kScreens[] = {
    {"16:9", {1920, 1080}, {}},
    {"16:9 large, insets", {3840, 2160}, {.left = 60, .right = 60, .top = 20, .bottom = 40}},
    {"20:9, notch left", {2400, 1080}, {.left = 110, .right = 30, .top = 0, .bottom = 36}},
    {"21:9, notches", {2520, 1080}, {.left = 120, .right = 120, .top = 10, .bottom = 40}},
};

// Anchored at a corner or an edge middle, with the pivot on the same point: the element sits
// in that corner of the safe area.
const Vec2 kAnchors[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5f, 0}, {0, 0.5f}, {1, 0.5f}, {0.5f, 1}};

TEST(CanvasLayoutTest, AnchoredElementsStayOnScreenAndClearOfTheInsetsAtEveryAspect) {
  for (const Screen& screen : kScreens) {
    kwtest::UiWorld w;
    w.ui.SetScreenSize(screen.size);
    w.ui.SetSafeArea(screen.insets);
    kw::SceneObject& root = w.world.CreateObject("HUD");
    root.AddComponent<kw::Canvas>();
    const float scale = screen.size.y / 1080;  // matches the height
    const kw::ScreenRect safe{{screen.insets.left, screen.insets.top},
                              {screen.size.x - screen.insets.right, screen.size.y - screen.insets.bottom}};
    for (const Vec2 anchor : kAnchors) {
      SCOPED_TRACE(std::string(screen.name) + ", anchor " + std::to_string(anchor.x) + "," + std::to_string(anchor.y));
      kw::SceneObject& element = w.world.CreateObject("E", &root.transform());
      auto& rect = element.AddComponent<kw::UiRect>();
      rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
      rect.sizeDelta = {200, 120};
      const auto r = kw::ScreenRectOf(w.world, element);
      ASSERT_TRUE(r);
      EXPECT_NEAR(r->max.x - r->min.x, 200 * scale, 1e-3f);
      EXPECT_NEAR(r->max.y - r->min.y, 120 * scale, 1e-3f);
      EXPECT_GE(r->min.x, safe.min.x - 1e-3f);
      EXPECT_GE(r->min.y, safe.min.y - 1e-3f);
      EXPECT_LE(r->max.x, safe.max.x + 1e-3f);
      EXPECT_LE(r->max.y, safe.max.y + 1e-3f);
      // The anchor point of the element lies on the same point of the safe area (y down).
      const Vec2 expected(safe.min.x + anchor.x * (safe.max.x - safe.min.x),
                          safe.max.y - anchor.y * (safe.max.y - safe.min.y));
      const Vec2 actual(r->min.x + anchor.x * (r->max.x - r->min.x), r->max.y - anchor.y * (r->max.y - r->min.y));
      EXPECT_NEAR(actual.x, expected.x, 1e-3f);
      EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }
  }
}

TEST(CanvasLayoutTest, ScaleMatchesHeightWidthOrABlend) {
  kw::Canvas canvas;
  EXPECT_FLOAT_EQ(canvas.ScaleFactor({2400, 1080}), 1);
  EXPECT_FLOAT_EQ(canvas.ScaleFactor({3840, 2160}), 2);
  canvas.matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(canvas.ScaleFactor({2400, 1080}), 1.25f);
  canvas.matchWidthOrHeight = 0.5f;  // twice as wide, half as high: the blend stays at 1
  EXPECT_FLOAT_EQ(canvas.ScaleFactor({3840, 540}), 1);
}

// Expand matches the height on screens wider than the reference and the width on narrower
// ones, measured on the safe area, so the reference resolution always fits inside it; the
// physical floor keeps small screens from shrinking the canvas below its touch sizes.
TEST(CanvasLayoutTest, ExpandFitsTheReferenceInTheSafeAreaAndTheFloorKeepsPhysicalSizes) {
  kw::Canvas canvas;
  canvas.screenMatchMode = kw::ScreenMatchMode::Expand;
  struct Case {
    Vec2 screen;
    kw::SafeAreaInsets insets;
    float pixelsPerPoint;
    float minPointsPerUnit;
    float scale;
  };
  const Case cases[] = {
      {{1280, 960}, {}, 1, 0, 1280.0f / 1920},  // 4:3: matches the width
      {{2520, 1080}, {}, 1, 0, 1},              // 21:9: matches the height
      {{1920, 1080}, {.left = 96, .right = 96}, 1, 0, 0.9f},
      {{2400, 1080}, {.top = 0, .bottom = 108}, 1, 0, 0.9f},
      {{1280, 960}, {}, 1, 0.8f, 0.8f},     // the floor binds
      {{2400, 1080}, {}, 3, 0.49f, 1.47f},  // an 800 x 360 point phone
      {{2400, 1080}, {}, 1, 0.49f, 1},      // the floor is below the fit
  };
  for (const Case& c : cases) {
    canvas.minPointsPerUnit = c.minPointsPerUnit;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(c.screen, c.insets, c.pixelsPerPoint), c.scale)
        << c.screen.x << "x" << c.screen.y << " at " << c.pixelsPerPoint << " pixels per point";
  }

  // Laid out: the canvas's safe area holds at least the reference resolution.
  kwtest::UiWorld w;
  w.ui.SetScreenSize({1280, 960});
  w.ui.SetSafeArea({.left = 40, .right = 40, .top = 0, .bottom = 0});
  kw::SceneObject& root = w.world.CreateObject("HUD");
  root.AddComponent<kw::Canvas>().screenMatchMode = kw::ScreenMatchMode::Expand;
  kw::SceneObject& bar = w.world.CreateObject("Bar", &root.transform());
  auto& rect = bar.AddComponent<kw::UiRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 0};
  rect.pivot = {0.5f, 0};
  rect.sizeDelta = {0, 10};
  EXPECT_NEAR(kw::PlaceElement(w.world, bar)->max.x * 2, 1920, 1e-2f)
      << "the safe area is the reference's width";
  w.ui.SetPixelsPerPoint(2);  // a high-density screen of the same pixels: half the points
  root.GetComponent<kw::Canvas>()->minPointsPerUnit = 0.5f;
  EXPECT_NEAR(kw::PlaceElement(w.world, bar)->max.x * 2, 1200, 1e-2f)
      << "one point per unit holds 1200 units";
}

TEST(CanvasLayoutTest, NamedElementOfATemplateHasItsScreenRect) {
  kwtest::UiWorld w;  // headless: the canvas's reference resolution, 1920 x 1080
  ASSERT_TRUE(w.world.Instantiate("Prefabs/TestHud"));
  const auto attack = kw::ScreenRectOf(w.world, w.Object("HUD/AttackButton"));
  ASSERT_TRUE(attack);
  EXPECT_FLOAT_EQ(attack->min.x, 1920 - 80 - 200);
  EXPECT_FLOAT_EQ(attack->max.x, 1920 - 80);
  EXPECT_FLOAT_EQ(attack->min.y, 1080 - 80 - 200);
  EXPECT_FLOAT_EQ(attack->max.y, 1080 - 80);
  // A stretched child fills its parent.
  const auto fill = kw::ScreenRectOf(w.world, w.Object("HUD/AttackButton/Fill"));
  ASSERT_TRUE(fill);
  EXPECT_FLOAT_EQ(fill->min.x, attack->min.x);
  EXPECT_FLOAT_EQ(fill->max.y, attack->max.y);

  w.ui.SetScreenSize({2400, 1080});  // the right edge moves out by 480
  EXPECT_FLOAT_EQ(kw::ScreenRectOf(w.world, w.Object("HUD/AttackButton"))->max.x, 2400 - 80);

  kw::SceneObject& pickUp = w.Object("HUD/PickUpButton");
  pickUp.SetActive(false);
  EXPECT_FALSE(kw::ScreenRectOf(w.world, pickUp)) << "hidden elements have no place";
  kw::SceneObject& loose = w.world.CreateObject("Loose");
  EXPECT_FALSE(kw::ScreenRectOf(w.world, loose)) << "outside every canvas";
}

TEST(CanvasLayoutTest, TransformScaleAndPositionMoveTheElement) {
  kwtest::UiWorld w;
  ASSERT_TRUE(w.world.Instantiate("Prefabs/TestHud"));
  kw::SceneObject& attack = w.Object("HUD/AttackButton");
  const kw::ScreenRect before = *kw::ScreenRectOf(w.world, attack);

  // The transform's local position is the pivot's place from the canvas's centre.
  EXPECT_FLOAT_EQ(attack.transform().localPosition().x, 960 - 80);
  EXPECT_FLOAT_EQ(attack.transform().localPosition().y, -540 + 80);

  attack.transform().SetLocalScale({1.5f, 1.5f, 1});  // about the pivot, its bottom-right corner
  kw::ScreenRect scaled = *kw::ScreenRectOf(w.world, attack);
  EXPECT_FLOAT_EQ(scaled.max.x, before.max.x);
  EXPECT_FLOAT_EQ(scaled.max.y, before.max.y);
  EXPECT_FLOAT_EQ(scaled.min.x, before.max.x - 300);
  attack.transform().SetLocalScale({1, 1, 1});

  // Moving the transform (as a tween does) moves the element, and the layout keeps it there.
  attack.transform().SetLocalPosition(attack.transform().localPosition() + kw::Vec3(-100, 50, 0));
  const kw::ScreenRect moved = *kw::ScreenRectOf(w.world, attack);
  EXPECT_FLOAT_EQ(moved.min.x, before.min.x - 100);
  EXPECT_FLOAT_EQ(moved.min.y, before.min.y - 50);
  EXPECT_FLOAT_EQ(attack.GetComponent<kw::UiRect>()->anchoredPosition.x, -180);
  w.ui.SetScreenSize({2400, 1080});
  EXPECT_FLOAT_EQ(kw::ScreenRectOf(w.world, attack)->min.x, before.min.x - 100 + 480) << "still anchored to the right";
}

// A top-left element whose code keeps moving it from where it stood on creation (the way the
// HUD's life line burns along), and another the code leaves alone.
class Drifter : public kw::Behaviour {
 public:
  void Awake() override { origin = Vec2(transform().localPosition()); }
  void Update() override {
    drift += 1;
    transform().SetLocalPosition(kw::Vec3(origin + Vec2(drift, 0), 0));
  }
  void OnLayoutMoved(Vec2 shift) override { origin += shift; }
  Vec2 origin{0};
  float drift = 0;
};

// Resizing the screen moves anchored elements with their anchors, also those that code moved
// since the last layout, and the positions their behaviours keep move along.
TEST(CanvasLayoutTest, AResizeMovesAnchoredElementsAndWhatKeepsTheirPlaces) {
  kwtest::UiWorld w;
  w.ui.SetScreenSize({1920, 1080});
  kw::SceneObject& root = w.world.CreateObject("HUD");
  root.AddComponent<kw::Canvas>();
  const auto element = [&](const char* name) -> kw::SceneObject& {
    kw::SceneObject& e = w.world.CreateObject(name, &root.transform());
    auto& rect = e.AddComponent<kw::UiRect>();
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.pivot = {1, 0.5f};
    rect.anchoredPosition = {700, -84};
    kw::PlaceElement(w.world, e);  // as a loaded element is, before the next component's creation
    return e;
  };
  kw::SceneObject& still = element("Still");
  kw::SceneObject& nudged = element("Nudged");
  kw::SceneObject& moving = element("Moving");
  Drifter& drifter = moving.AddComponent<Drifter>();
  EXPECT_EQ(drifter.origin, Vec2(-960 + 700, 540 - 84));
  w.Frame();
  w.Frame();

  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    nudged.transform().Translate(kw::Vec3(10, 0, 0));  // moved by code, not laid out since
    w.ui.SetScreenSize(screen.size);
    w.ui.SetSafeArea(screen.insets);
    w.Frame();
    const float scale = screen.size.y / 1080;
    const Vec2 topLeft(-screen.size.x / 2 + screen.insets.left, screen.size.y / 2 - screen.insets.top);
    EXPECT_EQ(still.GetComponent<kw::UiRect>()->anchoredPosition, Vec2(700, -84));
    const float nudges = static_cast<float>(&screen - kScreens + 1);
    kw::PlaceElement(w.world, nudged);
    EXPECT_NEAR(nudged.GetComponent<kw::UiRect>()->anchoredPosition.x, 700 + 10 * nudges, 1e-3f);
    EXPECT_NEAR(still.transform().localPosition().x, topLeft.x / scale + 700, 1e-3f);
    EXPECT_NEAR(drifter.origin.x, topLeft.x / scale + 700, 1e-3f);
    EXPECT_NEAR(drifter.origin.y, topLeft.y / scale - 84, 1e-3f);
    // The drifter stands where the layout puts its drift, on screen too.
    const auto r = kw::ScreenRectOf(w.world, moving);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->max.x, screen.insets.left + (700 + drifter.drift) * scale, 1e-2f);
  }
}

// Runs a change from its Update, in the middle of a frame, once.
class Change : public kw::Behaviour {
 public:
  void Update() override {
    if (change) std::exchange(change, nullptr)();
  }
  std::function<void()> change;
};

// The end-of-frame layout passes over a canvas that nothing changed on; every kind of change
// is still laid out by the end of the frame it was made in.
TEST(CanvasLayoutTest, AChangeMadeDuringAFrameIsLaidOutByItsEnd) {
  struct Case {
    const char* name;
    std::function<void(kw::World&, kw::Canvas&)> change;
    const char* element;
    Vec2 local;  // the element's local position once laid out
    std::optional<Vec2> anchoredPosition{};
  };
  const auto rect = [](kw::World& world, const char* path) {
    return world.Find(path)->GetComponent<kw::UiRect>();
  };
  const Case cases[] = {
      {"anchored position",
       [&](kw::World& world, kw::Canvas&) {
         rect(world, "HUD/Panel/Corner")->anchoredPosition = {-10, 0};
       },
       "HUD/Panel/Corner",
       {190, 100}},
      {"parent resized",
       [&](kw::World& world, kw::Canvas&) {
         rect(world, "HUD/Panel")->sizeDelta = {600, 200};
       },
       "HUD/Panel/Corner",
       {300, 100}},
      {"anchors moved",
       [&](kw::World& world, kw::Canvas&) {
         rect(world, "HUD/Panel/Corner")->anchorMin = rect(world, "HUD/Panel/Corner")->anchorMax = {0, 1};
       },
       "HUD/Panel/Corner",
       {-200, 100}},
      {"pivot moved",
       [&](kw::World& world, kw::Canvas&) {
         rect(world, "HUD/Panel")->pivot = {0, 0};
       },
       "HUD/Panel/Corner",
       {400, 200}},
      {"moved by code",
       [](kw::World& world, kw::Canvas&) {
         world.Find("HUD/Panel/Corner")->transform().SetLocalPosition({150, 80, 0});
       },
       "HUD/Panel/Corner",
       {150, 80},
       Vec2(-50, -20)},
      {"plain parent moved",
       [](kw::World& world, kw::Canvas&) {
         world.Find("HUD/Panel/Plain")->transform().SetLocalPosition({30, 0, 0});
       },
       "HUD/Panel/Plain/Inner",
       {-230, -100}},
      {"moved under another parent",
       [](kw::World& world, kw::Canvas&) {
         world.Find("HUD/Panel/Corner")->transform().SetParent(&world.Find("HUD")->transform(), false);
       },
       "HUD/Corner",
       {960, 540}},
      {"canvas rescaled",
       [](kw::World&, kw::Canvas& canvas) {
         canvas.referenceResolution = {960, 540};
       },
       "HUD/TopRight",
       {480, 270}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kwtest::UiWorld w;
    w.ui.SetScreenSize({1920, 1080});
    kw::SceneObject& hud = w.world.CreateObject("HUD");
    auto& canvas = hud.AddComponent<kw::Canvas>();
    const auto element = [&](const char* name, kw::SceneObject& parent, Vec2 anchor, Vec2 pivot,
                             Vec2 size) -> auto& {
      kw::SceneObject& e = w.world.CreateObject(name, &parent.transform());
      auto& r = e.AddComponent<kw::UiRect>();
      r.anchorMin = r.anchorMax = anchor;
      r.pivot = pivot;
      r.sizeDelta = size;
      return e;
    };
    kw::SceneObject& panel = element("Panel", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
    element("Corner", panel, {1, 1}, {1, 1}, {50, 50});
    element("Inner", w.world.CreateObject("Plain", &panel.transform()), {0, 0}, {0, 0}, {20, 20});
    element("TopRight", hud, {1, 1}, {1, 1}, {100, 100});
    auto& change = w.world.CreateObject("Changer").AddComponent<Change>();
    w.Frame();
    w.Frame();
    ASSERT_EQ(Vec2(w.Object("HUD/Panel/Corner").transform().localPosition()), Vec2(200, 100));
    ASSERT_EQ(Vec2(w.Object("HUD/Panel/Plain/Inner").transform().localPosition()), Vec2(-200, -100));

    change.change = [&] { c.change(w.world, canvas); };
    w.Frame();
    kw::SceneObject& changed = w.Object(c.element);
    EXPECT_EQ(Vec2(changed.transform().localPosition()), c.local);
    if (c.anchoredPosition) {
      EXPECT_EQ(changed.GetComponent<kw::UiRect>()->anchoredPosition, *c.anchoredPosition);
    }
  }
}

}  // namespace
