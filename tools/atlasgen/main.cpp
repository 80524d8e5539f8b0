// kw_atlasgen <resource root> [<assets folder>]
// Packs every sprite image below <resource root>/Sprites (the generated art) into atlas pages,
// <resource root>/Atlas/Sprites_<n>.rgba (raw RGBA rows, top row first), and writes the index
// <resource root>/Atlas/Sprites.json: per sprite its page, where it sits and its sidecar, and
// "firstPages", the number of pages the sprites shown first fill.
//
// The sprites the game shows first are packed first, so the pages a scene needs for its first
// frame are few (the renderer uploads the others after it): every sprite the assets (their JSON, Tiled maps and tilesets) name
// outside animation clips, and the first frame of every clip; later frames of clips (and
// sprites nothing names) come after.
//
// Each image is cut down to the box of its visible pixels grown by one pixel (the fragments
// that could still show something under bilinear filtering), and framed by a one-pixel ring
// copied from the image as clamp-to-edge sampling would read it, so a sprite drawn from the
// atlas looks exactly as it did from its own texture.
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPageSize = 2048;
constexpr int kMaxPages = 64;  // layers of one texture array; GLES 3.0 promises 256
constexpr int kRing = 1;

std::string SpritePathOf(const nlohmann::json& frame) {
  if (frame.is_string()) return frame.get<std::string>();
  if (frame.is_object() && frame.contains("sprite") && frame["sprite"].is_string()) return frame["sprite"];
  return "";
}

// The sprite paths the assets' JSON names: `shownFirst` gets every path named outside an
// animation controller and, of a controller, the first frame of the clip of its first state
// (the one an animator enters first); `later` gets the other frames of its clips.
void CollectNamedSprites(const nlohmann::json& value, std::set<std::string>& shownFirst,
                         std::set<std::string>& later) {
  if (value.is_object() && value.contains("clips") && value["clips"].is_object() &&
      value.contains("states") && value["states"].is_array()) {
    const nlohmann::json& states = value["states"];
    const std::string entered = !states.empty() && states[0].is_object() && states[0].contains("clip") &&
                                        states[0]["clip"].is_string()
                                    ? states[0]["clip"].get<std::string>()
                                    : "";
    for (const auto& [name, clip] : value["clips"].items()) {
      if (!clip.is_object()) continue;
      if (clip.contains("sheet")) (name == entered ? shownFirst : later).insert(SpritePathOf(clip["sheet"]));
      if (!clip.contains("frames") || !clip["frames"].is_array()) continue;
      for (std::size_t i = 0; i < clip["frames"].size(); ++i)
        (name == entered && i == 0 ? shownFirst : later).insert(SpritePathOf(clip["frames"][i]));
    }
  } else if (value.is_object() || value.is_array()) {
    for (const nlohmann::json& item : value) CollectNamedSprites(item, shownFirst, later);
  } else if (value.is_string() && value.get<std::string>().starts_with("Sprites/")) {
    shownFirst.insert(value.get<std::string>());
  }
}

struct Image {
  std::string path;  // resource path without ".png"
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  nlohmann::json sidecar = nlohmann::json::object();
  int trimX = 0, trimY = 0, trimW = 0, trimH = 0;
  int page = 0, x = 0, y = 0;  // top-left of the trimmed box in its page
};

unsigned char Alpha(const Image& image, int x, int y) {
  return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

void Trim(Image& image) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (Alpha(image, x, y) > 0) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // nothing visible: keep one pixel
  x0 = std::max(x0 - 1, 0), y0 = std::max(y0 - 1, 0);
  x1 = std::min(x1 + 1, image.width - 1), y1 = std::min(y1 + 1, image.height - 1);
  image.trimX = x0, image.trimY = y0, image.trimW = x1 - x0 + 1, image.trimH = y1 - y0 + 1;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Shelves of boxes sorted tallest first; a page is opened when the last is full.
struct Packer {
  struct Shelf {
    int y, height, nextX;
  };
  std::vector<std::vector<Shelf>> pages;

  void Place(int w, int h, int& page, int& x, int& y) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
      for (Shelf& s : pages[p])
        if (h <= s.height && s.nextX + w <= kPageSize) {
          page = static_cast<int>(p), x = s.nextX, y = s.y;
          s.nextX += w;
          return;
        }
      const int top = pages[p].empty() ? 0 : pages[p].back().y + pages[p].back().height;
      if (top + h <= kPageSize) {
        pages[p].push_back({top, h, w});
        page = static_cast<int>(p), x = 0, y = top;
        return;
      }
    }
    pages.push_back({{0, h, w}});
    page = static_cast<int>(pages.size()) - 1, x = 0, y = 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: kw_atlasgen <resource root> [<assets folder>]\n");
    return 2;
  }
  const fs::path root = argv[1];
  std::set<std::string> shownFirst, laterFrames;
  if (argc == 3) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(argv[2])) {
      const fs::path extension = entry.path().extension();
      // Tiled maps and tilesets are JSON too.
      if (!entry.is_regular_file() || (extension != ".json" && extension != ".tmj" && extension != ".tsj")) continue;
      const nlohmann::json json = nlohmann::json::parse(ReadText(entry.path()), nullptr, false);
      if (!json.is_discarded()) CollectNamedSprites(json, shownFirst, laterFrames);
    }
  }
  // Without the assets everything counts as shown first.
  const auto later = [&](const std::string& path) {
    return argc == 3 && !path.empty() && !shownFirst.contains(path);
  };
  std::vector<Image> images;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "Sprites")) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || file.extension() != ".png" || file.stem().string().starts_with("_"))
      continue;
    Image image;
    image.path = fs::relative(file, root).replace_extension().generic_string();
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    if (!pixels) {
      std::fprintf(stderr, "kw_atlasgen: %s: not a readable image (%s)\n", file.c_str(),
                   stbi_failure_reason());
      return 1;
    }
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    if (image.width + 2 * kRing > kPageSize || image.height + 2 * kRing > kPageSize) {
      std::fprintf(stderr, "kw_atlasgen: %s is larger than an atlas page (%d px)\n", file.c_str(), kPageSize);
      return 1;
    }
    fs::path sidecar = file;
    sidecar.replace_extension(".json");
    if (fs::is_regular_file(sidecar)) {
      image.sidecar = nlohmann::json::parse(ReadText(sidecar), nullptr, false);
      if (!image.sidecar.is_object()) {
        std::fprintf(stderr, "kw_atlasgen: %s: not a JSON object\n", sidecar.c_str());
        return 1;
      }
    }
    Trim(image);
    images.push_back(std::move(image));
  }
  // A plain white block for lines, lights and untextured quads.
  Image white{.path = "", .width = 2, .height = 2, .rgba = std::vector<unsigned char>(16, 255)};
  white.trimW = white.trimH = 2;
  images.push_back(std::move(white));

  std::vector<Image*> order;
  for (Image& image : images) order.push_back(&image);
  std::sort(order.begin(), order.end(), [&](const Image* a, const Image* b) {
    if (later(a->path) != later(b->path)) return later(b->path);
    if (a->trimH != b->trimH) return a->trimH > b->trimH;
    if (a->trimW != b->trimW) return a->trimW > b->trimW;
    return a->path < b->path;
  });
  Packer packer;
  for (Image* image : order) {
    packer.Place(image->trimW + 2 * kRing, image->trimH + 2 * kRing, image->page, image->x, image->y);
    image->x += kRing, image->y += kRing;
  }

  if (packer.pages.size() > kMaxPages) {
    std::fprintf(stderr, "kw_atlasgen: the sprites need %zu pages of %d px; the renderer draws at most %d\n",
                 packer.pages.size(), kPageSize, kMaxPages);
    return 1;
  }
  std::vector<std::vector<unsigned char>> pages(
      packer.pages.size(), std::vector<unsigned char>(std::size_t{kPageSize} * kPageSize * 4, 0));
  int firstFramePages = 0;
  for (const Image& image : images)
    if (!later(image.path)) firstFramePages = std::max(firstFramePages, image.page + 1);
  nlohmann::json index = {{"pageSize", kPageSize},
                          {"pages", pages.size()},
                          {"firstPages", firstFramePages},
                          {"sprites", nlohmann::json::object()}};
  for (const Image& image : images) {
    std::vector<unsigned char>& page = pages[static_cast<std::size_t>(image.page)];
    for (int y = -kRing; y < image.trimH + kRing; ++y)
      for (int x = -kRing; x < image.trimW + kRing; ++x) {
        const int sx = std::clamp(image.trimX + x, 0, image.width - 1);
        const int sy = std::clamp(image.trimY + y, 0, image.height - 1);
        const unsigned char* from = &image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4];
        unsigned char* to = &page[(static_cast<std::size_t>(image.y + y) * kPageSize + image.x + x) * 4];
        std::copy(from, from + 4, to);
      }
    nlohmann::json entry = {{"page", image.page},
                            {"at", {image.x, image.y}},
                            {"trim", {image.trimX, image.trimY, image.trimW, image.trimH}},
                            {"size", {image.width, image.height}}};
    if (image.path.empty()) {
      index["white"] = entry;
    } else {
      entry["sidecar"] = image.sidecar;
      index["sprites"][image.path] = entry;
    }
  }

  const fs::path folder = root / "Atlas";
  fs::create_directories(folder);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const fs::path file = folder / ("Sprites_" + std::to_string(p) + ".rgba");
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(pages[p].data()), static_cast<std::streamsize>(pages[p].size()));
    if (!out) {
      std::fprintf(stderr, "kw_atlasgen: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  std::ofstream(folder / "Sprites.json") << index.dump(1) << '\n';
  std::size_t used = 0;
  for (const Image& image : images) used += static_cast<std::size_t>(image.trimW + 2) * (image.trimH + 2);
  std::printf("kw_atlasgen: %zu sprites on %zu pages of %d px (%.0f %% used; shown first on %d)\n",
              images.size() - 1, pages.size(), kPageSize,
              100.0 * used / (pages.size() * kPageSize * kPageSize), firstFramePages);
  return 0;
}
