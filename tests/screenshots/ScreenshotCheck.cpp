// Opens the game's real window on a small scene, lets it write a screenshot, and checks what
// must be visible in it. Run under a display (xvfb-run).
//   kw_screenshot_check <kindlewood> <scene assets folder> <work folder>
//     a lit sprite, a sprite in the dark, dissolved sprites
//   kw_screenshot_check --gallery <kindlewood> <generated resource root> <work folder>
//     every generated sprite laid out in a grid (work folder/ArtGallery.png); each cell shows something
//   kw_screenshot_check --atlas-pages <kindlewood> <generated resource root> <work folder>
//     a first frame that draws a sprite of every atlas page, those the game loads first and the
//     later ones: each looks as it does drawn from its own file
//   kw_screenshot_check --hud <kindlewood> <generated resource root> <work folder>
//     a test HUD at 20:9 (work folder/Hud.png): joystick, buttons, a cell and a Chinese label
//   kw_screenshot_check --game <kindlewood> <assets folder> <work folder>
//   kw_screenshot_check --start-menu <kindlewood> <assets folder> <work folder>
//     the game scene at 20:9 (work folder/Game.png): the player lit by its flame, the HUD, the
//     debug overlay only when asked for
//   kw_screenshot_check --light <kindlewood> <assets folder> <work folder>
//   kw_screenshot_check --map <kindlewood> <assets folder> <work folder>
//     the flame's light at 300 s and at 60 s of burning time against the unlit ground

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The scene's camera: centre (0, 0), half height 5 units, on a 1280x720 framebuffer.
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kPixelsPerUnit = kHeight / 10.0f;
int PixelX(float x) { return static_cast<int>(kWidth / 2 + x * kPixelsPerUnit); }
int PixelY(float y) { return static_cast<int>(kHeight / 2 - y * kPixelsPerUnit); }

int failures = 0;
bool Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok:  " : "FAIL:", what.c_str());
  if (!ok) ++failures;
  return ok;
}

int Brightest(const unsigned char* p) { return std::max({p[0], p[1], p[2]}); }

// Share of pixels in the square of half-size `half` units around (x, y) brighter than `level`.
float BrightShare(const Image& image, float x, float y, float half, int level) {
  int bright = 0, all = 0;
  for (int py = PixelY(y + half) + 2; py < PixelY(y - half) - 2; ++py)
    for (int px = PixelX(x - half) + 2; px < PixelX(x + half) - 2; ++px, ++all)
      if (Brightest(image.at(px, py)) > level) ++bright;
  return all ? static_cast<float>(bright) / static_cast<float>(all) : 0.0f;
}

bool WriteSprite(const fs::path& folder) {
  fs::create_directories(folder / "Sprites/Test");
  std::vector<unsigned char> white(64 * 64 * 4, 255);
  if (!stbi_write_png((folder / "Sprites/Test/Square.png").c_str(), 64, 64, 4, white.data(), 64 * 4))
    return false;
  std::ofstream((folder / "Sprites/Test/Square.json"))
      << R"({"pivot": [0.5, 0.5], "pixelsPerUnit": 64})" << '\n';
  return true;
}

int RunGame(const fs::path& game, const fs::path& assets, const fs::path& work, const fs::path& shot,
            const std::string& extra = "") {
  const std::string command = "KINDLEWOOD_ASSETS='" + assets.string() + "' XDG_CONFIG_HOME='" +
                              work.string() + "' '" + game.string() + "' --scene 0 --screenshot '" +
                              shot.string() + "' --at 0.5" + extra;
  std::printf("running: %s\n", command.c_str());
  return std::system(command.c_str());
}

bool Load(const fs::path& file, Image& image) {
  int channels = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
  if (!pixels) return false;
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(pixels);
  return true;
}

// One cell per sprite, 16 by 9 cells of 1.25 units (80 pixels), each sprite scaled to fit and
// drawn unlit so the night does not hide it.
// The scene's camera: ten units high, over a plain background.
nlohmann::json CameraObject(std::vector<double> background) {
  return {{"name", "Main Camera"},
          {"tag", "MainCamera"},
          {"components", {{{"type", "Camera"}, {"orthographicSize", 5}, {"backgroundColor", background}}}}};
}

int Gallery(const fs::path& game, const fs::path& generated, const fs::path& work) {
  constexpr int kColumns = 19, kRows = 11;
  constexpr float kCell = 10.0f / kRows;
  const fs::path assets = work / "assets", shot = work / "ArtGallery.png";
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(assets / "Settings");
  fs::create_directories(assets / "Scenes");
  fs::copy(generated / "Sprites", assets / "Sprites", fs::copy_options::recursive);
  std::vector<std::string> sprites;
  for (const auto& entry : fs::recursive_directory_iterator(assets / "Sprites"))
    if (entry.path().extension() == ".png") {
      std::string path = entry.path().lexically_relative(assets).generic_string();
      sprites.push_back(path.substr(0, path.size() - 4));
    }
  std::sort(sprites.begin(), sprites.end());
  Check(!sprites.empty() && sprites.size() <= kColumns * kRows,
        std::to_string(sprites.size()) + " sprites fit the grid");
  if (sprites.empty() || sprites.size() > kColumns * kRows) return 1;

  nlohmann::json objects = nlohmann::json::array();
  objects.push_back(CameraObject({0.1, 0.1, 0.16, 1}));
  std::vector<std::pair<int, int>> cells;
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const fs::path png = assets / (sprites[i] + ".png");
    int w = 0, h = 0, channels = 0;
    stbi_info(png.c_str(), &w, &h, &channels);
    float ppu = 100;
    float pivot[2] = {0.5f, 0.5f};
    if (std::ifstream in(assets / (sprites[i] + ".json")); in) {
      const nlohmann::json meta = nlohmann::json::parse(in);
      ppu = meta.value("pixelsPerUnit", 100.0f);
      if (meta.contains("pivot")) pivot[0] = meta["pivot"][0], pivot[1] = meta["pivot"][1];
    }
    const float sw = static_cast<float>(w) / ppu, sh = static_cast<float>(h) / ppu;
    const float scale = 0.85f * kCell / std::max(sw, sh);
    const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    const float cx = (static_cast<float>(column) + 0.5f) * kCell - kColumns * kCell / 2;
    const float cy = 5 - (static_cast<float>(row) + 0.5f) * kCell;
    cells.emplace_back(PixelX(cx), PixelY(cy));
    objects.push_back(
        {{"name", sprites[i]},
         {"position", {cx - (0.5f - pivot[0]) * sw * scale, cy - (0.5f - pivot[1]) * sh * scale, 0}},
         {"scale", {scale, scale, 1}},
         {"components", {{{"type", "SpriteRenderer"}, {"sprite", sprites[i]}, {"material", "Unlit"}}}}});
  }
  std::ofstream(assets / "Scenes/ArtGallery.json") << nlohmann::json{{"objects", objects}}.dump(1) << '\n';
  std::ofstream(assets / "Settings/Project.json")
      << R"({"tags": ["MainCamera"], "buildScenes": ["Scenes/ArtGallery"]})";

  Check(RunGame(game, assets, work, shot) == 0, "the game exits 0 after writing the gallery");
  Image image;
  Check(Load(shot, image) && image.width == kWidth && image.height == kHeight,
        "the gallery " + shot.string() + " is 1280x720");
  if (image.width != kWidth || image.height != kHeight) return 1;
  const int half = static_cast<int>(kCell * kPixelsPerUnit / 2);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    int drawn = 0;
    for (int y = std::max(cells[i].second - half, 0); y < std::min(cells[i].second + half, kHeight); ++y)
      for (int x = std::max(cells[i].first - half, 0); x < std::min(cells[i].first + half, kWidth); ++x) {
        const unsigned char* p = image.at(x, y);
        drawn += std::abs(p[0] - 26) + std::abs(p[1] - 26) + std::abs(p[2] - 41) > 24;
      }
    if (drawn < 4) Check(false, sprites[i] + " shows in its cell");
  }
  Check(failures == 0, "every sprite shows in its cell");
  return failures == 0 ? 0 : 1;
}

// The largest sprite of every page of the generated atlas, side by side in the first frame the
// game draws (its screenshot): drawn from the atlas, then from copies of their files in the
// test's assets (each a texture of its own). A page beyond the first pages must be uploaded
// before the frame samples it, so no sprite may come out blank or unlike its own file.
int AtlasPages(const fs::path& game, const fs::path& generated, const fs::path& work) {
  std::ifstream in(generated / "Atlas/Sprites.json");
  const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
  if (!Check(index.is_object() && index.contains("sprites"), "the atlas index is readable")) return 1;
  const int pages = index.value("pages", 0), firstPages = index.value("firstPages", 0);
  Check(firstPages < pages, "the atlas has pages beyond the first ones (" + std::to_string(firstPages) +
                                " of " + std::to_string(pages) + ")");
  std::vector<std::string> chosen(static_cast<std::size_t>(pages));
  std::vector<int> area(static_cast<std::size_t>(pages), 0);
  for (const auto& [path, entry] : index["sprites"].items()) {
    const auto page = static_cast<std::size_t>(entry.value("page", 0));
    const int a = entry["trim"][2].get<int>() * entry["trim"][3].get<int>();
    if (page < chosen.size() && (a > area[page] || (a == area[page] && path < chosen[page])))
      chosen[page] = path, area[page] = a;
  }
  constexpr float kCell = 2.4f;
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back(CameraObject({0.1, 0.1, 0.16, 1}));
  std::vector<float> centres;
  for (std::size_t page = 0; page < chosen.size(); ++page) {
    const nlohmann::json& entry = index["sprites"][chosen[page]];
    const nlohmann::json& sidecar = entry["sidecar"];
    const float ppu = sidecar.value("pixelsPerUnit", 100.0f);
    const float pivot[2] = {sidecar.contains("pivot") ? sidecar["pivot"][0].get<float>() : 0.5f,
                            sidecar.contains("pivot") ? sidecar["pivot"][1].get<float>() : 0.5f};
    const float sw = entry["size"][0].get<float>() / ppu, sh = entry["size"][1].get<float>() / ppu;
    const float scale = 0.85f * kCell / std::max(sw, sh);
    const float cx = (static_cast<float>(page) - static_cast<float>(pages - 1) / 2) * kCell;
    centres.push_back(cx);
    objects.push_back(
        {{"name", chosen[page]},
         {"position", {cx - (0.5f - pivot[0]) * sw * scale, -(0.5f - pivot[1]) * sh * scale, 0}},
         {"scale", {scale, scale, 1}},
         {"components", {{{"type", "SpriteRenderer"}, {"sprite", chosen[page]}, {"material", "Unlit"}}}}});
  }
  Image drawn[2];
  for (int own = 0; own < 2; ++own) {
    const fs::path run = work / (own ? "own" : "atlas"), assets = run / "assets", shot = run / "Pages.png";
    std::error_code error;
    fs::remove_all(run, error);
    fs::create_directories(assets / "Settings");
    fs::create_directories(assets / "Scenes");
    if (own)
      for (const std::string& sprite : chosen)
        for (const char* extension : {".png", ".json"})
          if (fs::exists(generated / (sprite + extension))) {
            fs::create_directories((assets / sprite).parent_path());
            fs::copy_file(generated / (sprite + extension), assets / (sprite + extension));
          }
    std::ofstream(assets / "Scenes/Pages.json") << nlohmann::json{{"objects", objects}}.dump(1) << '\n';
    std::ofstream(assets / "Settings/Project.json")
        << R"({"tags": ["MainCamera"], "buildScenes": ["Scenes/Pages"]})";
    Check(RunGame(game, assets, run, shot, " --at 0") == 0, "the game exits 0 after its first frame");
    if (!Check(Load(shot, drawn[own]) && drawn[own].width == kWidth && drawn[own].height == kHeight,
               shot.string() + " is 1280x720"))
      return 1;
  }
  const int half = static_cast<int>(kCell * kPixelsPerUnit / 2);
  for (std::size_t page = 0; page < chosen.size(); ++page) {
    int shown = 0, all = 0;
    double difference = 0;
    for (int y = PixelY(0) - half; y < PixelY(0) + half; ++y)
      for (int x = PixelX(centres[page]) - half; x < PixelX(centres[page]) + half; ++x, ++all) {
        const unsigned char *a = drawn[0].at(x, y), *b = drawn[1].at(x, y);
        shown += std::abs(a[0] - 26) + std::abs(a[1] - 26) + std::abs(a[2] - 41) > 24;
        for (int c = 0; c < 3; ++c) difference += std::abs(a[c] - b[c]);
      }
    const std::string what = chosen[page] + " (page " + std::to_string(page) + ")";
    Check(shown > all / 50, what + " shows in its cell from the atlas");
    Check(difference / (3.0 * all) < 0.5, what + " from the atlas looks as it does from its own file (" +
                                              std::to_string(difference / (3.0 * all)) + " levels apart)");
  }
  return failures == 0 ? 0 : 1;
}

// Share of pixels brighter than `level` in the pixel rectangle [x0, x1) x [y0, y1).
float ShareBrighter(const Image& image, int x0, int y0, int x1, int y1, int level) {
  int bright = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) bright += Brightest(image.at(x, y)) > level;
  return all ? static_cast<float>(bright) / static_cast<float>(all) : 0.0f;
}

nlohmann::json Element(const std::string& name, nlohmann::json rect, nlohmann::json more,
                       nlohmann::json children = nlohmann::json::array()) {
  nlohmann::json components = nlohmann::json::array({rect});
  for (auto& c : more) components.push_back(c);
  return {{"name", name}, {"components", components}, {"children", children}};
}

nlohmann::json Rect(std::vector<float> anchor, std::vector<float> position, std::vector<float> size) {
  return {{"type", "UiRect"}, {"anchorMin", anchor},          {"anchorMax", anchor},
          {"pivot", anchor},  {"anchoredPosition", position}, {"sizeDelta", size}};
}

nlohmann::json Picture(const std::string& sprite) { return {{"type", "Image"}, {"sprite", sprite}}; }

// A HUD on a 20:9 screen (2400x1080), the widest phones in landscape: the corners stay on
// screen and the label's Chinese text is drawn.
int Hud(const fs::path& game, const fs::path& generated, const fs::path& work) {
  constexpr int kHudWidth = 2400, kHudHeight = 1080;
  const fs::path assets = work / "assets", shot = work / "Hud.png";
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(assets / "Settings");
  fs::create_directories(assets / "Scenes");
  fs::copy(generated / "Sprites", assets / "Sprites", fs::copy_options::recursive);

  nlohmann::json hud = Element(
      "HUD", {{"type", "Canvas"}, {"referenceResolution", {1920, 1080}}, {"matchWidthOrHeight", 1}}, {},
      nlohmann::json::array(
          // A list of one picture is spelt as an array: {x} of a json x is a copy for Clang.
          {Element(
               "Joystick", Rect({0, 0}, {60, 60}, {300, 300}),
               nlohmann::json::array({Picture("Sprites/UI/JoystickBase")}),
               nlohmann::json::array({Element("Knob", Rect({0.5f, 0.5f}, {0, 0}, {130, 130}),
                                              nlohmann::json::array({Picture("Sprites/UI/JoystickKnob")}))})),
           Element("AttackButton", Rect({1, 0}, {-80, 80}, {220, 220}),
                   {Picture("Sprites/UI/ButtonAttack"), {{"type", "Button"}}}),
           Element("PickUpButton", Rect({1, 0}, {-340, 90}, {160, 160}),
                   {Picture("Sprites/UI/ButtonPickUp"), {{"type", "Button"}}}),
           Element("Cell", Rect({0.5f, 0}, {0, 40}, {140, 140}),
                   nlohmann::json::array({Picture("Sprites/UI/Cell")})),
           Element("Title", Rect({0.5f, 1}, {0, -60}, {1000, 120}),
                   {{{"type", "UiText"},
                     {"text", "萤火之森：点燃<color=#ffcc00>最后的火种</color>"},
                     {"fontSize", 64},
                     {"horizontal", "Center"},
                     {"vertical", "Middle"}}})}));
  nlohmann::json objects = nlohmann::json::array({CameraObject({0.05, 0.06, 0.1, 1}), hud});
  std::ofstream(assets / "Scenes/Hud.json") << nlohmann::json{{"objects", objects}}.dump(1) << '\n';
  std::ofstream(assets / "Settings/Project.json")
      << R"({"tags": ["MainCamera"], "buildScenes": ["Scenes/Hud"]})";

  Check(RunGame(game, assets, work, shot, " --window 2400x1080") == 0,
        "the game exits 0 after writing the HUD");
  Image image;
  Check(Load(shot, image) && image.width == kHudWidth && image.height == kHudHeight,
        "the HUD " + shot.string() + " is 2400x1080");
  if (image.width != kHudWidth || image.height != kHudHeight) return 1;
  // 1080 pixels high against a reference of 1080: canvas units are pixels.
  // The joystick is dark blue with a warm rim and knob.
  Check(ShareBrighter(image, 60, 1080 - 360, 360, 1080 - 60, 90) > 0.05f,
        "the joystick is in the bottom-left corner");
  Check(ShareBrighter(image, 2400 - 300, 1080 - 300, 2400 - 80, 1080 - 80, 60) > 0.2f,
        "the attack button is in the bottom-right corner");
  Check(ShareBrighter(image, 2400 - 500, 1080 - 250, 2400 - 340, 1080 - 90, 60) > 0.1f,
        "the pick-up button is beside it");
  Check(ShareBrighter(image, 700, 60, 1700, 180, 150) > 0.02f, "the Chinese title is drawn at the top");
  Check(ShareBrighter(image, 0, 300, 2400, 700, 60) < 0.01f, "the middle of the screen stays dark");
  return failures == 0 ? 0 : 1;
}

// The game scene on a 20:9 screen two seconds in: the flame lights the ground around the
// player in the middle, the night is dark towards the edges, the HUD sits in its corners.
int Game(const fs::path& game, const fs::path& assets, const fs::path& work) {
  constexpr int kGameWidth = 2400, kGameHeight = 1080;
  const fs::path shot = work / "Game.png";
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(work);
  const std::string command = "KINDLEWOOD_ASSETS='" + assets.string() + "' XDG_CONFIG_HOME='" +
                              work.string() + "' '" + game.string() +
                              "' --scene 2 --window 2400x1080 --screenshot '" + shot.string() + "' --at 2";
  std::printf("running: %s\n", command.c_str());
  Check(std::system(command.c_str()) == 0, "the game exits 0 after writing the screenshot");
  Image image;
  Check(Load(shot, image) && image.width == kGameWidth && image.height == kGameHeight,
        "the game scene " + shot.string() + " is 2400x1080");
  if (image.width != kGameWidth || image.height != kGameHeight) return 1;
  Check(ShareBrighter(image, 1160, 400, 1240, 560, 150) > 0.05f, "the player's flame burns in the middle");
  const float nearLight = ShareBrighter(image, 900, 500, 1500, 800, 40);
  const float farCorner = ShareBrighter(image, 1900, 250, 2150, 450, 40);
  Check(nearLight > 2 * farCorner + 0.05f, "the ground is lit around the player (" +
                                               std::to_string(nearLight) + ") and dark far from it (" +
                                               std::to_string(farCorner) + ")");
  Check(ShareBrighter(image, 60, 1080 - 360, 360, 1080 - 60, 90) > 0.05f,
        "the joystick is in the bottom-left corner");
  Check(ShareBrighter(image, 2400 - 200, 20, 2400 - 20, 180, 90) > 0.05f, "the settings button is top right");

  // The enemy manager's count is a developer's label: hidden in play, shown with --debug-overlay.
  const auto countLabel = [](const Image& shot) { return ShareBrighter(shot, 798, 18, 830, 44, 200); };
  Check(countLabel(image) == 0.0f, "normal play shows no debug overlay (no enemy count at 800, 20)");
  const fs::path debugShot = work / "GameDebugOverlay.png";
  Check(std::system((command.substr(0, command.rfind(shot.string())) + debugShot.string() +
                     "' --at 2 --debug-overlay")
                        .c_str()) == 0,
        "the game exits 0 after writing the screenshot with the debug overlay");
  Image debug;
  Check(Load(debugShot, debug) && debug.width == kGameWidth && countLabel(debug) > 0.02f,
        "--debug-overlay shows the enemy count at 800, 20");
  return failures == 0 ? 0 : 1;
}

// --- the flame's light in the game scene ---

float Luma(const unsigned char* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

// The game scene at 20:9 with the camera on the player at the origin: 108 pixels a unit.
struct GameView {
  static constexpr int kWidth = 2400, kHeight = 1080;
  static constexpr float kPixelsPerUnit = kHeight / 10.0f;
  static float X(float x) { return kWidth / 2 + x * kPixelsPerUnit; }
  static float Y(float y) { return kHeight / 2 - y * kPixelsPerUnit; }
  static float WorldX(int px) { return (px + 0.5f - kWidth / 2) / kPixelsPerUnit; }
  static float WorldY(int py) { return (kHeight / 2 - py - 0.5f) / kPixelsPerUnit; }
  // Where the HUD and the player's own sprite are: not ground.
  static bool Ground(int px, int py) {
    if (py < 140 || py > 870 || px < 420 || px > 2200) return false;
    const float x = WorldX(px), y = WorldY(py);
    return !(std::abs(x) < 0.35f && y > -0.15f && y < 1.35f);
  }
};

// How much of its unlit brightness the ground keeps at each distance from the light: the
// median lit / unlit ratio of the ground pixels in rings 0.1 units wide (NaN for a ring with
// too little ground in view).
std::vector<float> RingRatios(const Image& lit, const Image& unlit, float cx, float cy, float reach) {
  constexpr float kRing = 0.1f;
  std::vector<std::vector<float>> rings(static_cast<std::size_t>(reach / kRing));
  for (int py = 0; py < GameView::kHeight; ++py)
    for (int px = 0; px < GameView::kWidth; ++px) {
      if (!GameView::Ground(px, py)) continue;
      const float d = std::hypot(GameView::WorldX(px) - cx, GameView::WorldY(py) - cy);
      const std::size_t ring = static_cast<std::size_t>(d / kRing);
      const float base = Luma(unlit.at(px, py));
      if (ring >= rings.size() || base < 30) continue;
      rings[ring].push_back(Luma(lit.at(px, py)) / base);
    }
  std::vector<float> out;
  for (auto& values : rings) {
    if (values.size() < 50) {
      out.push_back(std::nanf(""));
      continue;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    out.push_back(values[values.size() / 2]);
  }
  return out;
}

// The smallest ring ratio from `from` to `to` units, rings without ground left out.
float Lowest(const std::vector<float>& rings, float from, float to) {
  float lowest = std::numeric_limits<float>::infinity();
  for (std::size_t i = static_cast<std::size_t>(from * 10); i < rings.size() && i < to * 10; ++i)
    if (!std::isnan(rings[i])) lowest = std::min(lowest, rings[i]);
  return lowest;
}

// Where the light has fallen to half of what it is at its first ring in view, in units.
float HalfLightRadius(const std::vector<float>& rings) {
  float peak = std::nanf("");
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (std::isnan(rings[i])) continue;
    if (std::isnan(peak)) peak = rings[i];
    if (rings[i] < peak / 2) return (static_cast<float>(i) + 0.5f) * 0.1f;
  }
  return static_cast<float>(rings.size()) * 0.1f;
}

// The mean contrast (brightness step over mean brightness) across the lines x = 2k + offset
// and y = 2k + offset (in units) inside the disc of `reach` around the light: strips of 4
// pixels on each side of the line, compared over pieces half a unit long.
float MeanStep(const Image& image, float cx, float cy, float reach, float offset) {
  float sum = 0;
  int count = 0;
  const auto strip = [&](int x0, int y0, int x1, int y1) {
    float total = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (GameView::Ground(x, y)) total += Luma(image.at(x, y)), ++n;
    return n > 0 ? total / static_cast<float>(n) : -1.0f;
  };
  for (int k = -6; k <= 6; ++k) {
    const float line = static_cast<float>(k) * 2 + offset;
    for (float along = -5; along < 5; along += 0.5f) {
      for (int vertical = 0; vertical < 2; ++vertical) {
        const float mx = vertical ? line : along + 0.25f, my = vertical ? along + 0.25f : line;
        if (std::hypot(mx - cx, my - cy) > reach) continue;
        float a, b;
        if (vertical) {
          const int x = static_cast<int>(GameView::X(line));
          const int y0 = static_cast<int>(GameView::Y(along + 0.5f)),
                    y1 = static_cast<int>(GameView::Y(along));
          a = strip(x - 6, y0, x - 2, y1), b = strip(x + 2, y0, x + 6, y1);
        } else {
          const int y = static_cast<int>(GameView::Y(line));
          const int x0 = static_cast<int>(GameView::X(along)),
                    x1 = static_cast<int>(GameView::X(along + 0.5f));
          a = strip(x0, y - 6, x1, y - 2), b = strip(x0, y + 2, x1, y + 6);
        }
        if (a <= 0 || b <= 0) continue;
        sum += std::abs(a - b) / ((a + b) / 2);
        ++count;
      }
    }
  }
  return count ? sum / static_cast<float>(count) : 0.0f;
}

// The flame's light as a player sees it: a warm round glow that shows the ground near the
// flame in its own colours, fades smoothly to the night at its radius with no steps at the
// ground tiles' borders, and shrinks as the burning time runs down (300 s at the start, 60 s
// after 240 s). The unlit ground comes from the same scene with the night at full light and
// the flame's light off.
int Light(const fs::path& game, const fs::path& assets, const fs::path& work) {
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(work);
  // The light is judged on the open ground alone: enemies, trees and the tower would walk
  // into the picture (or draw the camera to a target) in the minutes before a shot.
  const fs::path litAssets = work / "lit-assets", unlitAssets = work / "unlit-assets";
  fs::copy(assets, litAssets, fs::copy_options::recursive);
  fs::copy(assets, unlitAssets, fs::copy_options::recursive);
  nlohmann::json player = nlohmann::json::parse(std::ifstream(assets / "Prefabs/Player.json"));
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(assets / "Scenes/Clearing.json"));
  nlohmann::json openGround = nlohmann::json::array();
  for (const auto& object : scene["objects"]) {
    const std::string from = object.value("template", "");
    if (!from.starts_with("Prefabs/Enemy/") && !from.starts_with("Prefabs/World/") &&
        object.value("name", "") != "Forest")
      openGround.push_back(object);
  }
  scene["objects"] = openGround;
  std::ofstream(litAssets / "Scenes/Clearing.json") << scene.dump(1);
  float lightY = 0, maxRadius = 0;
  for (auto& child : player["children"])
    if (child.value("name", "") == "FlameLight") {
      lightY = child["position"][1];
      for (auto& component : child["components"]) {
        if (component["type"] == "Light2D") component["enabled"] = false;
        if (component["type"] == "FlameLight") maxRadius = component["maxRadius"];
      }
    }
  for (auto& object : scene["objects"])
    if (object.value("name", "") == "Main Camera") object["components"][0]["ambient"] = {1, 1, 1, 1};
  std::ofstream(unlitAssets / "Prefabs/Player.json") << player.dump(1);
  std::ofstream(unlitAssets / "Scenes/Clearing.json") << scene.dump(1);
  Check(maxRadius > 0, "the player's flame light has a FlameLight with a maxRadius");

  const auto shoot = [&](const fs::path& root, const fs::path& shot, const std::string& at) {
    const fs::path config = work / ("config-" + shot.stem().string());
    const std::string command =
        "KINDLEWOOD_ASSETS='" + root.string() + "' XDG_CONFIG_HOME='" + config.string() + "' '" +
        game.string() + "' --scene 2 --window 2400x1080 --screenshot '" + shot.string() + "' --at " + at;
    std::printf("running: %s\n", command.c_str());
    Image image;
    const bool ok = std::system(command.c_str()) == 0 && Load(shot, image) &&
                    image.width == GameView::kWidth && image.height == GameView::kHeight;
    Check(ok, shot.filename().string() + " is written at 2400x1080");
    return image;
  };
  const Image full = shoot(litAssets, work / "Light300.png", "2");
  const Image low = shoot(litAssets, work / "Light60.png", "240");
  const Image unlit = shoot(unlitAssets, work / "Unlit.png", "2");
  if (full.rgba.empty() || low.rgba.empty() || unlit.rgba.empty()) return 1;

  const float reach = maxRadius + 1;
  const std::vector<float> full300 = RingRatios(full, unlit, 0, lightY, reach);
  const std::vector<float> low60 = RingRatios(low, unlit, 0, lightY, reach);
  const auto describe = [](const std::vector<float>& rings) {
    std::string text;
    for (std::size_t i = 0; i < rings.size(); i += 5) text += " " + std::to_string(rings[i]).substr(0, 4);
    return text;
  };
  std::printf("lit / unlit ground every 0.5 units from the light, 300 s:%s\n", describe(full300).c_str());
  std::printf("lit / unlit ground every 0.5 units from the light,  60 s:%s\n", describe(low60).c_str());

  // Near the flame (beside the player, up to 0.8 units from the light) the ground keeps at
  // least half its unlit brightness.
  const float near300 = Lowest(full300, 0, 0.8f), near60 = Lowest(low60, 0, 0.8f);
  Check(near300 >= 0.5f, "near the flame at 300 s the ground is at least half as bright as its unlit art (" +
                             std::to_string(near300) + ")");
  Check(near60 >= 0.5f, "near the flame at 60 s the ground is at least half as bright as its unlit art (" +
                            std::to_string(near60) + ")");

  // And the light is clearly visible: the ground beside the player is well above the night.
  std::vector<float> nearGround;
  for (int py = static_cast<int>(GameView::Y(lightY + 1)); py < GameView::Y(lightY - 1); ++py)
    for (int px = static_cast<int>(GameView::X(-1)); px < GameView::X(1); ++px)
      if (GameView::Ground(px, py) && std::hypot(GameView::WorldX(px), GameView::WorldY(py) - lightY) < 1)
        nearGround.push_back(Luma(full.at(px, py)));
  std::nth_element(nearGround.begin(), nearGround.begin() + nearGround.size() / 2, nearGround.end());
  const float nearLuma = nearGround.empty() ? 0 : nearGround[nearGround.size() / 2];
  Check(nearLuma >= 64, "within a unit of the light the ground is clearly lit (median brightness " +
                            std::to_string(nearLuma) + " of 255)");

  // Outwards the light only falls, by small steps, down to the night at its radius.
  for (const auto* rings : {&full300, &low60}) {
    const char* when = rings == &full300 ? "300 s" : "60 s";
    float worstRise = 0, worstDrop = 0;
    for (std::size_t i = 0; i + 1 < rings->size(); ++i) {
      if (std::isnan((*rings)[i]) || std::isnan((*rings)[i + 1])) continue;
      worstRise = std::max(worstRise, (*rings)[i + 1] - (*rings)[i]);
      worstDrop = std::max(worstDrop, (*rings)[i] - (*rings)[i + 1]);
    }
    Check(worstRise < 0.04f, std::string("at ") + when +
                                 " the light never grows brighter outwards (worst rise " +
                                 std::to_string(worstRise) + " per 0.1 unit)");
    Check(worstDrop < 0.12f, std::string("at ") + when + " the light fades smoothly (worst drop " +
                                 std::to_string(worstDrop) + " per 0.1 unit)");
  }
  Check(full300.back() < 0.15f && low60.back() < 0.15f,
        "beyond the light's radius the ground is night-dark (" + std::to_string(full300.back()) + ", " +
            std::to_string(low60.back()) + " of its unlit brightness)");

  // Ground tiles are 2 units, centred on odd coordinates: borders lie on the even ones.
  const float borders = MeanStep(full, 0, lightY, maxRadius * 0.7f, 0);
  const float inside = MeanStep(full, 0, lightY, maxRadius * 0.7f, 1);
  Check(
      borders < 1.5f * inside + 0.01f,
      "in the light the tile borders are no stronger edges than the ground inside the tiles (mean contrast " +
          std::to_string(borders) + " at borders, " + std::to_string(inside) + " inside)");

  const float r300 = HalfLightRadius(full300), r60 = HalfLightRadius(low60);
  Check(r60 < 0.6f * r300, "at 60 s the lit disc is visibly smaller than at 300 s (half light at " +
                               std::to_string(r60) + " against " + std::to_string(r300) + " units)");

  // Warm: near the flame the light brings out red more than blue.
  float red = 0, blue = 0;
  for (int py = static_cast<int>(GameView::Y(lightY + 1)); py < GameView::Y(lightY - 1); ++py)
    for (int px = static_cast<int>(GameView::X(-1)); px < GameView::X(1); ++px)
      if (GameView::Ground(px, py) && Luma(unlit.at(px, py)) >= 30) {
        red += static_cast<float>(full.at(px, py)[0]) / std::max<float>(unlit.at(px, py)[0], 1);
        blue += static_cast<float>(full.at(px, py)[2]) / std::max<float>(unlit.at(px, py)[2], 1);
      }
  Check(red > 1.3f * blue, "the light is warm: it lifts red more than blue near the flame");
  return failures == 0 ? 0 : 1;
}

// --- the start menu and the opening caption ---

// The start menu at 16:9, 20:9 and 21:9: the title at the top, the start button in the middle,
// the volume below it and the exit button in the top-right corner, whatever the width; then
// the opening caption half revealed on black over the game scene.
int StartMenu(const fs::path& game, const fs::path& assets, const fs::path& work) {
  constexpr int kHeight = 1080;
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(work);
  const std::string prefix = "KINDLEWOOD_ASSETS='" + assets.string() + "' XDG_CONFIG_HOME='" + work.string() +
                             "' '" + game.string() + "'";
  for (const int width : {1920, 2400, 2520}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(kHeight);
    const fs::path shot = work / ("StartMenu" + size + ".png");
    const std::string command =
        prefix + " --scene 0 --window " + size + " --screenshot '" + shot.string() + "' --at 1.5";
    std::printf("running: %s\n", command.c_str());
    Check(std::system(command.c_str()) == 0, "the game exits 0 after writing the start menu at " + size);
    Image image;
    if (!Check(Load(shot, image) && image.width == width && image.height == kHeight,
               "the start menu is " + size))
      continue;
    const int mid = width / 2;
    Check(ShareBrighter(image, mid - 300, 130, mid + 300, 290, 180) > 0.05f,
          size + ": the title is at the top");
    Check(ShareBrighter(image, mid - 200, 665, mid + 200, 775, 150) > 0.1f,
          size + ": the start button is in the middle");
    Check(ShareBrighter(image, 180, 1000, 380, 1020, 150) > 0.3f,
          size + ": the volume slider lies in the bottom-left corner");
    Check(ShareBrighter(image, width - 150, 40, width - 40, 150, 120) > 0.05f,
          size + ": the exit button is top right");
    Check(ShareBrighter(image, 0, 0, 80, 80, 60) == 0.0f, size + ": the corners stay night-dark");
  }
  const fs::path script = work / "Opening.txt", opening = work / "Opening.png";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    if (!Check(f != nullptr, "the opening script can be written")) return 1;
    std::fprintf(f, "at 0.5 tap StartButton\nat 5.5 screenshot %s\nat 5.6 quit\n", opening.c_str());
    std::fclose(f);
  }
  const std::string command = prefix + " --scene 0 --window 2400x1080 --script '" + script.string() + "'";
  std::printf("running: %s\n", command.c_str());
  Check(std::system(command.c_str()) == 0, "the game exits 0 after writing the opening caption");
  Image image;
  if (!Check(Load(opening, image) && image.width == 2400 && image.height == kHeight,
             "the opening is 2400x1080"))
    return 1;
  Check(ShareBrighter(image, 700, 420, 1700, 660, 200) > 0.03f,
        "the opening's lines are revealed in the middle");
  Check(ShareBrighter(image, 700, 560, 1700, 660, 200) < ShareBrighter(image, 700, 420, 1700, 540, 200),
        "mid-reveal: the last line is shorter than the first ones");
  Check(ShareBrighter(image, 900, 150, 1500, 380, 30) == 0.0f, "the screen above the caption is black");
  return failures == 0 ? 0 : 1;
}

}  // namespace

// The whole level from above (--map-image): the picture has the window's size, the map fills
// every quarter of it (the night lifted), and the lake shows blue in its lower half.
int WholeMap(const fs::path& game, const fs::path& assets, const fs::path& work) {
  constexpr int kMapWidth = 1200, kMapHeight = 825;
  const fs::path shot = work / "Map.png";
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(work);
  const std::string command = "KINDLEWOOD_ASSETS='" + assets.string() + "' XDG_CONFIG_HOME='" +
                              work.string() + "' '" + game.string() +
                              "' --scene 1 --window 1200x825 --map-image '" + shot.string() + "' --at 1";
  std::printf("running: %s\n", command.c_str());
  Check(std::system(command.c_str()) == 0, "the game exits 0 after writing the map");
  Image image;
  if (!Check(Load(shot, image) && image.width == kMapWidth && image.height == kMapHeight,
             "the map " + shot.string() + " is 1200x825"))
    return 1;
  for (int q = 0; q < 4; ++q) {
    const int x0 = (q % 2) * kMapWidth / 2, y0 = (q / 2) * kMapHeight / 2;
    int seen = 0, all = 0;
    for (int y = y0; y < y0 + kMapHeight / 2; y += 2)
      for (int x = x0; x < x0 + kMapWidth / 2; x += 2, ++all)
        if (Brightest(image.at(x, y)) > 35) ++seen;
    Check(seen > all / 5, "quarter " + std::to_string(q) + " of the map shows ground (" +
                              std::to_string(100 * seen / all) + "% of it)");
  }
  int water = 0, lower = 0;
  for (int y = kMapHeight / 2; y < kMapHeight; y += 2)
    for (int x = 0; x < kMapWidth; x += 2, ++lower) {
      const unsigned char* p = image.at(x, y);
      if (p[2] > 60 && p[2] > p[0] + 25) ++water;
    }
  Check(water > lower / 100, "the lake shows blue in the lower half (" + std::to_string(water) + " pixels)");
  return failures == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--gallery") return Gallery(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--atlas-pages") return AtlasPages(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--hud") return Hud(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--game") return Game(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--start-menu") return StartMenu(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--light") return Light(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--map") return WholeMap(argv[2], argv[3], argv[4]);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <kindlewood> <scene assets folder> <work folder>\n", argv[0]);
    return 2;
  }
  const fs::path game = argv[1], sceneAssets = argv[2], work = argv[3];
  const fs::path assets = work / "assets", shot = work / "LitSprites.png";
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(work);
  fs::copy(sceneAssets, assets, fs::copy_options::recursive);
  if (!WriteSprite(assets)) {
    std::fprintf(stderr, "cannot write the test sprite into %s\n", assets.c_str());
    return 1;
  }

  Check(RunGame(game, assets, work, shot) == 0, "the game exits 0 after writing the screenshot");

  Image image;
  const bool loaded = Load(shot, image);
  Check(loaded, "the screenshot " + shot.string() + " is a readable PNG");
  if (!loaded) return 1;
  Check(image.width == kWidth && image.height == kHeight, "the screenshot is 1280x720");
  if (image.width != kWidth || image.height != kHeight) return 1;

  const unsigned char* lit = image.at(PixelX(-4), PixelY(0));
  Check(lit[0] > 200 && lit[0] > lit[2] + 60, "the lit orange sprite at (-4, 0) shows bright and orange");
  Check(BrightShare(image, -4, 0, 0.5f, 150) > 0.95f, "the whole lit sprite is bright");
  Check(Brightest(image.at(PixelX(-4), PixelY(1.2f))) < 60,
        "just outside the lit sprite the background stays dark");

  const unsigned char* dark = image.at(PixelX(4), PixelY(0));
  Check(Brightest(dark) < 40, "the white sprite at (4, 0), far from any light, is night-dark");
  Check(Brightest(dark) > 3, "the night-dark sprite is still faintly there (ambient light)");
  Check(Brightest(image.at(PixelX(7), PixelY(-4))) < 20, "empty night far from every light is dark");

  Check(BrightShare(image, 0, 3, 0.5f, 40) == 0.0f, "the lit sprite with _Value 1 at (0, 3) is gone");
  const float half = BrightShare(image, 0, -3, 0.5f, 40);
  Check(half > 0.15f && half < 0.85f, "the lit sprite with _Value 0.5 at (0, -3) is partly dissolved (" +
                                          std::to_string(static_cast<int>(half * 100)) + "% left)");
  return failures == 0 ? 0 : 1;
}
