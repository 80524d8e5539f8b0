// The game's interface on every screen a player holds, from a 4:3 tablet to a 21:9 phone and a
// window resized by hand: the real scenes laid out headless for the screen, every element
// inside the safe area, none covering another, touch targets at their physical size and every
// text of the game inside its box in the game's font.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/Prefs.h"
#include "engine/dialogue/Flowchart.h"
#include "engine/scene/World.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Language.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameSceneController.h"
#include "game/Game/StartMenuController.h"
#include "game/Player/PackageManager.h"
#include "game/UI/LifeLine/LifeLineController.h"
#include "game/UI/Package/PackageBarLayout.h"
#include "game/UI/UIManager.h"

namespace {

using kw::ScreenRect;
using kw::Vec2;

// The smallest touch target a thumb hits without care (about 7 mm), and the joystick, in
// screen points; docs/ARCHITECTURE.md gives the reasoning.
constexpr float kMinTouchPoints = 44;
constexpr float kMinJoystickPoints = 150;
// The smallest text a phone held at arm's length reads without strain, in screen points.
constexpr float kMinTextPoints = 12;
constexpr float kTolerance = 0.5f;  // pixels

struct Screen {
  const char* name;
  Vec2 size;  // pixels
  kw::SafeAreaInsets insets{};
  float pixelsPerPoint = 1;
};

const Screen kScreens[] = {
    {"4:3 tablet", {1280, 960}},
    {"4:3, insets", {1440, 1080}, {.left = 40, .right = 40, .top = 30, .bottom = 30}},
    {"3:2", {1620, 1080}},
    {"3:2 high-DPI, insets", {2160, 1440}, {.left = 0, .right = 0, .top = 48, .bottom = 40}, 2},
    {"16:9", {1920, 1080}},
    {"16:9, insets", {1920, 1080}, {.left = 60, .right = 60, .top = 20, .bottom = 40}},
    {"20:9", {2400, 1080}},
    {"20:9, notch left", {2400, 1080}, {.left = 110, .right = 30, .top = 0, .bottom = 36}},
    {"21:9", {2520, 1080}},
    {"21:9, notches", {2520, 1080}, {.left = 120, .right = 120, .top = 10, .bottom = 40}},
    {"20:9 phone of 800 x 360 points", {2400, 1080}, {.left = 0, .right = 0, .top = 0, .bottom = 48}, 3},
    {"16:9 phone of 640 x 360 points", {1920, 1080}, {}, 3},
    {"21:9 phone of 960 x 411 points, notch", {2520, 1080}, {.left = 90, .right = 0, .top = 0, .bottom = 30}, 2.625f},
    {"window resized by hand, narrow", {1000, 900}},
    {"window resized by hand, wide and low", {1900, 620}},
};

std::string Describe(const ScreenRect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) +
         ", " + std::to_string(r.max.y) + ")";
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > kTolerance &&
         std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > kTolerance;
}

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.min.x >= outer.min.x - kTolerance && inner.min.y >= outer.min.y - kTolerance &&
         inner.max.x <= outer.max.x + kTolerance && inner.max.y <= outer.max.y + kTolerance;
}

// Every language the game speaks: Chinese and the tables of the assets.
const std::vector<std::string>& Languages() {
  static const std::vector<std::string> languages = [] {
    kw::LoadLanguageTables({KW_ASSETS_DIR});
    return kw::AvailableLanguages();
  }();
  return languages;
}

// A scene of the game in a headless world laid out for one screen from its creation on, as
// the app does.
class LaidOutWorld {
 public:
  LaidOutWorld(const Screen& screen, int sceneIndex) : screen_(screen) {
    Languages();  // the tables are there when the scene is made
    kw::AddEngineSystems(world);
    kw::UiSystem& ui = kw::UiSystem::Of(world);
    ui.SetScreenSize(screen.size);
    ui.SetSafeArea(screen.insets);
    ui.SetPixelsPerPoint(screen.pixelsPerPoint);
    loaded = world.LoadScene(sceneIndex);
    for (int i = 0; i < 60; ++i) world.Frame(0.02f);  // the life line has glided to its place
  }

  // An object by its path from a scene root (or from the HUD), active or not.
  kw::SceneObject* Find(const std::string& path) {
    for (const std::string& full : {path, "HUD/" + path}) {
      const auto slash = full.find('/');
      kw::SceneObject* root = world.Find(full.substr(0, slash));
      if (!root || slash == std::string::npos) {
        if (root) return root;
        continue;
      }
      if (kw::Transform* t = root->transform().Find(full.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }
  // An element, shown; the test fails when it does not exist.
  kw::SceneObject& Shown(const std::string& path) {
    kw::SceneObject* o = Find(path);
    if (!o) throw std::runtime_error("no element " + path);
    o->SetActive(true);
    return *o;
  }

  ScreenRect safeArea() const {
    return {{screen_.insets.left, screen_.insets.top},
            {screen_.size.x - screen_.insets.right, screen_.size.y - screen_.insets.bottom}};
  }

  // The element's rectangle together with everything drawn below it.
  ScreenRect Bounds(kw::SceneObject& element) {
    std::optional<ScreenRect> all;
    Visit(element, [&](kw::SceneObject& o, const ScreenRect& r) {
      const bool drawn = o.GetComponent<kw::Image>() || o.GetComponent<kw::UiText>() || &o == &element;
      if (!drawn) return;
      if (!all) all = r;
      all->min = glm::min(all->min, r.min);
      all->max = glm::max(all->max, r.max);
    });
    return all.value_or(ScreenRect{});
  }

  void Visit(kw::SceneObject& o, const std::function<void(kw::SceneObject&, const ScreenRect&)>& visit) {
    if (!o.activeInHierarchy()) return;
    if (const auto r = kw::ScreenRectOf(world, o)) visit(o, *r);
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
      Visit(o.transform().GetChild(i)->gameObject(), visit);
  }

  // Screen pixels per canvas unit of the element's canvas.
  float Scale(kw::SceneObject& element) {
    const auto place = kw::PlaceElement(world, element);
    return place ? glm::length(kw::Vec3(place->toScreen[0])) : 0;
  }

  kw::Prefs prefs{std::filesystem::path(::testing::TempDir()) / "kindlewood-layout-test-never-saved.json"};
  kw::World world{{.registry = &gametest::Registry(),
                   .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR},
                   .seed = 3,
                   .prefs = &prefs}};
  bool loaded = false;

 private:
  Screen screen_;
};

// Lays out elements that are shown together: each inside `frame`, no two overlapping.
void ExpectApart(LaidOutWorld& w, const std::vector<std::string>& names, const ScreenRect& frame,
                 const std::vector<std::pair<std::string, std::string>>& neverTogether = {}) {
  std::vector<ScreenRect> bounds;
  for (const std::string& name : names) {
    bounds.push_back(w.Bounds(w.Shown(name)));
    EXPECT_TRUE(Inside(bounds.back(), frame))
        << name << " at " << Describe(bounds.back()) << " leaves " << Describe(frame);
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      const bool exclusive = std::find(neverTogether.begin(), neverTogether.end(),
                                       std::pair(names[i], names[j])) != neverTogether.end();
      if (!exclusive) {
        EXPECT_FALSE(Overlap(bounds[i], bounds[j]))
            << names[i] << " " << Describe(bounds[i]) << " covers " << names[j] << " " << Describe(bounds[j]);
      }
    }
}

// Every button and the joystick under `root` at least their physical minimum.
void ExpectThumbSized(LaidOutWorld& w, kw::SceneObject& root, float pixelsPerPoint) {
  w.Visit(root, [&](kw::SceneObject& o, const ScreenRect& r) {
    const float points = std::min(r.max.x - r.min.x, r.max.y - r.min.y) / pixelsPerPoint;
    if (o.GetComponent<kw::Joystick>()) {
      EXPECT_GE(points, kMinJoystickPoints) << o.name();
    } else if (o.GetComponent<kw::Button>()) {
      EXPECT_GE(points, kMinTouchPoints) << o.name();
    }
  });
}

// Every text under `root` at least kMinTextPoints high.
void ExpectLegible(LaidOutWorld& w, kw::SceneObject& root, float pixelsPerPoint) {
  w.Visit(root, [&](kw::SceneObject& o, const ScreenRect&) {
    if (const kw::UiText* text = o.GetComponent<kw::UiText>()) {
      EXPECT_GE(text->fontSize * w.Scale(o) / pixelsPerPoint, kMinTextPoints - 0.05f)
          << o.name() << " \"" << text->text() << "\"";
    }
  });
}

// The text (as written, in Chinese), laid out in the game's font at its size on this screen in
// every language, inside the label's box.
void ExpectTextFits(LaidOutWorld& w, kw::SceneObject& label, const std::string& text) {
  static kw::GlyphAtlas atlas;
  const kw::Font* font = kw::Font::Default();
  ASSERT_NE(font, nullptr) << "the game's font is missing";
  const kw::UiText* ui = label.GetComponent<kw::UiText>();
  ASSERT_NE(ui, nullptr) << label.name();
  const auto box = kw::ScreenRectOf(w.world, label);
  ASSERT_TRUE(box) << label.name();
  const Vec2 size = box->max - box->min;
  kw::TextStyle style;
  style.fontSize = ui->fontSize * w.Scale(label);
  style.richText = ui->richText;
  style.wrapWidth = ui->wrap ? size.x : 0;
  ASSERT_GE(Languages().size(), 2u) << "the English table is missing";
  for (const std::string& language : Languages()) {
    kw::SetLanguage(language);
    const std::string shown = kw::Tr(text);
    kw::SetLanguage(kw::kSourceLanguage);
    const kw::TextLayout laid = kw::LayoutText(*font, atlas, shown, style);
    EXPECT_LE(laid.size.x, size.x + 1) << language << ": \"" << shown << "\" is wider than " << label.name();
    EXPECT_LE(laid.size.y, size.y + 1) << language << ": \"" << shown << "\" (" << laid.lineCount
                                       << " lines) is taller than " << label.name();
  }
}

void ExpectOwnTextsFit(LaidOutWorld& w, kw::SceneObject& root) {
  w.Visit(root, [&](kw::SceneObject& o, const ScreenRect&) {
    if (const kw::UiText* text = o.GetComponent<kw::UiText>(); text && !text->text().empty())
      ExpectTextFits(w, o, text->text());
  });
}

class HudLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(HudLayout, TheGameSceneHudKeepsItsElementsApartOnScreenAndThumbSized) {
  const Screen& screen = GetParam();
  LaidOutWorld w(screen, 1);
  ASSERT_TRUE(w.loaded);
  kw::SceneObject& hud = *w.Find("HUD");
  // Every element that can be on screen at once (the use and attack buttons take turns).
  ExpectApart(w,
              {"Joystick", "LifeLine", "Package", "DiscardButton", "PickUpButton", "AttackButton",
               "UseItemButton", "ChangeTargetButton", "InteractiveButton/LightTowerButton", "SettingButton"},
              w.safeArea(), {{"AttackButton", "UseItemButton"}});
  ExpectThumbSized(w, hud, screen.pixelsPerPoint);
  ExpectLegible(w, hud, screen.pixelsPerPoint);
  ExpectOwnTextsFit(w, w.Shown("DiscardButton"));

  // The life line burnt down leaves its flame on the screen.
  w.Shown("LifeLine").GetComponent<LifeLineController>()->SubValue(1000);
  const auto fire = kw::ScreenRectOf(w.world, w.Shown("LifeLine/fire"));
  ASSERT_TRUE(fire);
  EXPECT_GE(fire->center().x, w.safeArea().min.x) << "the flame of a burnt-out line is off the screen";
}

TEST_P(HudLayout, TheSettingsAndExitPanelsFitTheSafeArea) {
  const Screen& screen = GetParam();
  LaidOutWorld w(screen, 1);
  ASSERT_TRUE(w.loaded);
  UIManager* hud = UIManager::instance();
  ASSERT_NE(hud, nullptr);
  hud->ShowSettingCanvas();
  ExpectApart(w, {"SettingCanvas/Panel"}, w.safeArea());
  const ScreenRect panel = w.Bounds(w.Shown("SettingCanvas/Panel"));
  ExpectApart(
      w,
      {"SettingCanvas/Panel/Title", "SettingCanvas/Panel/VolumeLabel", "SettingCanvas/Panel/VolumeSlider",
       "SettingCanvas/Panel/LanguageLabel", "SettingCanvas/Panel/LanguageButton", "SettingCanvas/Panel/CloseButton",
       "SettingCanvas/Panel/ExitButton"},
      panel);
  ExpectThumbSized(w, w.Shown("SettingCanvas"), screen.pixelsPerPoint);
  ExpectOwnTextsFit(w, w.Shown("SettingCanvas/Panel"));

  hud->ShowExitMenu();
  for (int i = 0; i < 20; ++i) w.world.Frame(0.02f);  // unfolded
  kw::SceneObject& exitPanel = w.Shown("SettingCanvas/ExitMenu/ExitPanel");
  ExpectApart(w, {"SettingCanvas/ExitMenu/ExitPanel"}, w.safeArea());
  const ScreenRect exitRect = w.Bounds(exitPanel);
  ExpectApart(w,
              {"SettingCanvas/ExitMenu/ExitPanel/Text", "SettingCanvas/ExitMenu/ExitPanel/ConfirmButton",
               "SettingCanvas/ExitMenu/ExitPanel/CancelButton"},
              exitRect);
  ExpectOwnTextsFit(w, exitPanel);
  ExpectThumbSized(w, exitPanel, screen.pixelsPerPoint);
}

TEST_P(HudLayout, TheDialogueBoxAndItsChoicesFitWithEveryLineOfTheGame) {
  const Screen& screen = GetParam();
  LaidOutWorld w(screen, 1);
  ASSERT_TRUE(w.loaded);
  w.Shown("Dialogue/Panel");
  std::vector<std::string> shown = {"Dialogue/Panel/Box"};
  for (int i = 0; i < 4; ++i) shown.push_back("Dialogue/Panel/Choices/Choice" + std::to_string(i));
  ExpectApart(w, shown, w.safeArea());
  const ScreenRect box = w.Bounds(w.Shown("Dialogue/Panel/Box"));
  ExpectApart(w, {"Dialogue/Panel/Box/Speaker", "Dialogue/Panel/Box/Text"}, box);
  ExpectThumbSized(w, w.Shown("Dialogue/Panel/Choices"), screen.pixelsPerPoint);

  // Every line, speaker and choice the game's flowcharts hold, in the box that shows it.
  int said = 0;
  for (const kw::Flowchart* flowchart : w.world.FindObjectsOfType<kw::Flowchart>())
    for (const kw::DialogueBlock& block : flowchart->blocks.list)
      for (const kw::DialogueCommand& command : block.commands) {
        SCOPED_TRACE("block " + block.name);
        if (command.kind == kw::DialogueCommand::Kind::Say) {
          ++said;
          ExpectTextFits(w, w.Shown("Dialogue/Panel/Box/Text"), command.text);
          if (!command.speaker.empty())
            ExpectTextFits(w, w.Shown("Dialogue/Panel/Box/Speaker"), command.speaker);
        } else if (command.kind == kw::DialogueCommand::Kind::Menu) {
          for (const kw::DialogueChoice& choice : command.choices)
            ExpectTextFits(w, w.Shown("Dialogue/Panel/Choices/Choice0/Label"), choice.text);
        }
      }
  EXPECT_GT(said, 0) << "the game scene has its dialogues";
}

TEST_P(HudLayout, TheStartMenuItsExitConfirmationAndTheCaptionsFit) {
  const Screen& screen = GetParam();
  LaidOutWorld w(screen, 0);
  ASSERT_TRUE(w.loaded);
  ExpectApart(w,
              {"StartMenu/Title", "StartMenu/Subtitle", "StartMenu/Flame", "StartMenu/StartButton",
               "StartMenu/ExitButton", "StartMenu/Volume", "StartMenu/LanguageButton"},
              w.safeArea());
  kw::SceneObject& menu = *w.Find("StartMenu");
  ExpectThumbSized(w, menu, screen.pixelsPerPoint);
  ExpectLegible(w, menu, screen.pixelsPerPoint);
  ExpectOwnTextsFit(w, menu);

  w.world.FindObjectOfType<StartMenuController>()->ShowExitMenu();
  for (int i = 0; i < 20; ++i) w.world.Frame(0.02f);
  const ScreenRect exitRect = w.Bounds(w.Shown("StartMenu/ExitMenu/ExitPanel"));
  EXPECT_TRUE(Inside(exitRect, w.safeArea())) << Describe(exitRect);
  ExpectApart(w,
              {"StartMenu/ExitMenu/ExitPanel/Text", "StartMenu/ExitMenu/ExitPanel/ConfirmButton",
               "StartMenu/ExitMenu/ExitPanel/CancelButton", "StartMenu/ExitMenu/ExitPanel/OrButton"},
              exitRect);
  ExpectOwnTextsFit(w, w.Shown("StartMenu/ExitMenu/ExitPanel"));
  ExpectThumbSized(w, w.Shown("StartMenu/ExitMenu/ExitPanel"), screen.pixelsPerPoint);

  // The captions: the opening, and the two endings, in the caption's label.
  w.Shown("GameSceneController/BlackBackGround");
  kw::SceneObject& caption = w.Shown("GameSceneController/BlackBackGround/TextA");
  const auto captionRect = kw::ScreenRectOf(w.world, caption);
  ASSERT_TRUE(captionRect);
  EXPECT_TRUE(Inside(*captionRect, w.safeArea())) << Describe(*captionRect);
  for (const char* text :
       {GameSceneController::kOpening, GameManager::kEndingAMessage, GameManager::kEndingBMessage})
    ExpectTextFits(w, caption, text);
}

// WCAG's relative luminance of an sRGB colour, and the contrast of two.
float Luminance(kw::Color c) {
  const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * linear(c.x) + 0.7152f * linear(c.y) + 0.0722f * linear(c.z);
}
float Contrast(kw::Color a, kw::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The start button's label pulses, and even at its faintest it reads (4.5:1, WCAG's floor
// for text) over the start menu's background.
TEST(StartMenuLegibility, TheStartLabelPulsesAndStaysLegibleAtItsFaintest) {
  LaidOutWorld w({"16:9 phone of 640 x 360 points", {1920, 1080}, {}, 3}, 0);
  ASSERT_TRUE(w.loaded);
  const kw::Color background = w.Shown("StartMenu/Background").GetComponent<kw::Image>()->color();
  const auto* button = w.Shown("StartMenu/StartButton").GetComponent<StartButtonController>();
  ASSERT_NE(button, nullptr);
  const auto over = [&](kw::Color c) { return kw::Color(glm::mix(kw::Vec3(background), kw::Vec3(c), c.w), 1); };
  EXPECT_GE(Contrast(over(button->faintColor), background), 4.5f);
  EXPECT_GE(Contrast(over(button->brightColor), background), 4.5f);
  EXPECT_GT(button->brightColor.w - button->faintColor.w, 0.2f) << "the label no longer pulses";
}

// A window resized by hand while playing: the HUD is laid out again for each new shape, the
// life line keeps to its anchors and nothing covers anything.
TEST(HudResizeTest, AWindowResizedWhilePlayingKeepsTheHudApart) {
  LaidOutWorld w({"21:9", {2520, 1080}}, 1);
  ASSERT_TRUE(w.loaded);
  for (const Screen& screen : {Screen{"4:3", {1280, 960}}, Screen{"narrow", {1000, 900}}, Screen{"small", {800, 360}},
                               Screen{"wide and low", {1900, 620}}, Screen{"16:9", {1920, 1080}}}) {
    SCOPED_TRACE(screen.name);
    w.world.GetSystem<kw::UiSystem>()->SetScreenSize(screen.size);
    for (int i = 0; i < 3; ++i) w.world.Frame(0.02f);
    const ScreenRect whole{{0, 0}, screen.size};
    ExpectApart(w,
                {"Joystick", "LifeLine", "Package", "DiscardButton", "PickUpButton", "AttackButton", "ChangeTargetButton",
                 "InteractiveButton/LightTowerButton", "SettingButton"},
                whole);
    ExpectThumbSized(w, *w.Find("HUD"), 1);
  }
}

// On a phone the canvas keeps its touch sizes and holds less than its reference width: the
// package bar wraps into two rows of four beside the joystick, and goes back into one row
// when the screen grows (a window made larger by hand); the highlight stays on its cell.
TEST(PackageBarLayoutTest, TheBarWrapsOnANarrowCanvasAndTheHighlightKeepsToItsCell) {
  LaidOutWorld w({"20:9 phone", {2400, 1080}, {}, 3}, 1);
  ASSERT_TRUE(w.loaded);
  kw::SceneObject& bar = w.Shown("Package");
  const auto slot = [&](int i) {
    return kw::ScreenRectOf(w.world, w.Shown("Package/Cell/Slot (" + std::to_string(i) + ")"))->center();
  };
  const auto highlight = [&] { return kw::ScreenRectOf(w.world, w.Shown("Package/HighLight"))->center(); };
  ASSERT_TRUE(bar.GetComponent<PackageBarLayout>()->wrapped());
  EXPECT_NEAR(slot(4).x, slot(0).x, 0.5f) << "cell 4 opens the second row";
  EXPECT_GT(slot(4).y, slot(0).y + 100) << "below the first";
  EXPECT_NEAR(slot(3).y, slot(0).y, 0.5f);
  EXPECT_NEAR(glm::length(highlight() - slot(0)), 0, 0.5f);

  // Selecting a cell of the second row glides the highlight onto it.
  w.world.FindObjectOfType<PackageManager>()->ChangeCurrentActiveItem(6);
  for (int i = 0; i < 30; ++i) w.world.Frame(0.02f);
  EXPECT_NEAR(glm::length(highlight() - slot(6)), 0, 0.5f);

  // A larger screen: one row again, the highlight on cell 6 still.
  w.world.GetSystem<kw::UiSystem>()->SetPixelsPerPoint(1);
  w.world.Frame(0.02f);
  EXPECT_FALSE(bar.GetComponent<PackageBarLayout>()->wrapped());
  w.world.Frame(0.02f);
  for (int i = 1; i < 8; ++i) EXPECT_NEAR(slot(i).y, slot(0).y, 0.5f) << i;
  EXPECT_GT(slot(7).x, slot(0).x + 700);
  EXPECT_NEAR(glm::length(highlight() - slot(6)), 0, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, HudLayout, ::testing::ValuesIn(kScreens), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
