// kw_atlasgen <resource root> [<assets folder>]
// Packs every sprite image below <resource root>/Sprites (the generated art) into atlas pages,
// <resource root>/Atlas/Sprites_<n>.rgba (raw RGBA rows, top row first), and writes the index
// <resource root>/Atlas/Sprites.json: per sprite its page, where it sits and its sidecar, and
// "firstPages", the number of pages the sprites shown first fill.
//
// The sprites a run shows first are packed first, so the pages its first frame needs are few
// (the renderer uploads the others after it). First of all come the sprites of the start views:
// what the scenes a run starts in (the first two of the build list: the start menu and the
// game it starts) show around their camera at their start: what the scene and the files it
// names show (templates, the first frame of each animation controller's entry clip), what
// its Tiled maps place near the camera (tiles, and objects with what their classes make),
// and what the files nothing names show (the item table the game reads, say). "firstPages"
// counts their pages. Then every other sprite the assets (their JSON, Tiled maps and tilesets)
// name outside animation clips, and the first frame of every clip; later frames of clips
// (and sprites nothing names) come last.
//
// Each image is cut down to the box of its visible pixels grown by one pixel (the fragments
// that could still show something under bilinear filtering), and framed by a one-pixel ring
// copied from the image as clamp-to-edge sampling would read it, so a sprite drawn from the
// atlas looks exactly as it did from its own texture.
#include <stb_image.h>

#include <algorithm>
#include <cmath>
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

// The asset files by resource path without extension ("Prefabs/Player"), parsed.
struct AssetFile {
  std::string extension;
  nlohmann::json json;
};
using AssetFiles = std::map<std::string, AssetFile>;

// A member of a JSON object, or null (never a copy: walks keep pointers into the files).
const nlohmann::json& Member(const nlohmann::json& object, const char* key) {
  static const nlohmann::json none;
  if (!object.is_object()) return none;
  const auto it = object.find(key);
  return it == object.end() ? none : *it;
}

// Where a start view looks: a box around the camera, in world units.
struct View {
  double x = 0, y = 0, halfWidth = 0, halfHeight = 0;
  bool Holds(double px, double py) const {
    return std::abs(px - x) <= halfWidth && std::abs(py - y) <= halfHeight;
  }
};

// A camera's view at its start, as wide as the widest screen shows it, grown by a quarter
// of its height on every side for what reaches into it from beside.
constexpr double kWidestAspect = 2.4;  // 21:9 phones held sideways
View StartViewOf(const nlohmann::json& scene) {
  View view{0, 0, 0, 0};
  double size = 5;
  const auto number = [](const nlohmann::json& object, const char* key, double fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
  };
  if (scene.is_object() && scene.contains("objects") && scene["objects"].is_array())
    for (const nlohmann::json& object : scene["objects"]) {
      if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) continue;
      for (const nlohmann::json& component : object["components"])
        if (component.is_object() && component.value("type", nlohmann::json()) == "Camera") {
          size = number(component, "orthographicSize", size);
          if (object.contains("position") && object["position"].is_array() &&
              object["position"].size() >= 2 && object["position"][0].is_number() &&
              object["position"][1].is_number())
            view.x = object["position"][0], view.y = object["position"][1];
          view.halfWidth = size * (kWidestAspect + 0.5), view.halfHeight = size * 1.5;
          return view;
        }
    }
  view.halfWidth = size * (kWidestAspect + 0.5), view.halfHeight = size * 1.5;
  return view;
}

// The sprites of the start views (see the top of this file).
class StartViews {
 public:
  explicit StartViews(const AssetFiles& assets) : assets_(assets) {
    std::set<std::string> named;
    for (const auto& [key, file] : assets_) CollectNames(file.json, key, named);
    std::vector<std::string> scenes;
    if (const auto settings = assets_.find("Settings/Project"); settings != assets_.end()) {
      const nlohmann::json& list = Member(settings->second.json, "buildScenes");
      for (std::size_t i = 0; i < std::min<std::size_t>(list.size(), 2); ++i)
        if (list[i].is_string()) scenes.push_back(list[i]);
    }
    for (const std::string& scene : scenes)
      if (const auto it = assets_.find(scene); it != assets_.end()) {
        visited_.insert(scene);
        Walk(it->second.json, StartViewOf(it->second.json));
      }
    for (const auto& [key, file] : assets_)
      if (!named.contains(key) && key != "Settings/Project" && !visited_.contains(key)) {
        visited_.insert(key);
        Walk(file.json, View{});
      }
  }
  const std::set<std::string>& sprites() const { return sprites_; }

 private:
  void CollectNames(const nlohmann::json& value, const std::string& self,
                    std::set<std::string>& named) const {
    if (value.is_string()) {
      const std::string& s = value.get_ref<const std::string&>();
      if (s != self && assets_.contains(s)) named.insert(s);
    } else if (value.is_structured()) {
      for (const nlohmann::json& item : value) CollectNames(item, self, named);
    }
  }

  const AssetFile* Named(const nlohmann::json& value) const {
    if (!value.is_string()) return nullptr;
    const auto it = assets_.find(value.get<std::string>());
    return it == assets_.end() ? nullptr : &it->second;
  }
  static bool IsClassTable(const AssetFile& file) {
    return file.json.is_object() && file.json.contains("classes") && file.json["classes"].is_object();
  }

  // What a shown piece of JSON shows: its sprites and those of the files it names; a map it
  // names shows what it places in `view`, made by the class table named beside it.
  void Walk(const nlohmann::json& value, const View& view) {
    if (value.is_string()) {
      const std::string& s = value.get_ref<const std::string&>();
      if (s.starts_with("Sprites/")) sprites_.insert(s);
      const AssetFile* file = Named(value);
      if (!file || file->extension == ".tmj" || IsClassTable(*file) || !visited_.insert(s).second) return;
      Walk(file->json, view);
      return;
    }
    if (value.is_object() && value.contains("clips") && value.contains("states")) {
      std::set<std::string> first, later;
      CollectNamedSprites(value, first, later);
      sprites_.insert(first.begin(), first.end());
      return;
    }
    if (value.is_object()) {
      const nlohmann::json* classes = nullptr;
      for (const auto& [key, item] : value.items())
        if (const AssetFile* file = Named(item); file && IsClassTable(*file))
          classes = &file->json["classes"];
      for (const auto& [key, item] : value.items())
        if (const AssetFile* file = Named(item); file && file->extension == ".tmj")
          WalkMap(file->json, item.get<std::string>(), classes, view);
    }
    if (value.is_structured())
      for (const nlohmann::json& item : value) Walk(item, view);
  }

  void WalkClass(const nlohmann::json* classes, const nlohmann::json& object, const View& view) {
    if (!classes || !object.is_object()) return;
    for (const char* key : {"type", "class"})
      if (const auto it = object.find(key); it != object.end() && it->is_string())
        if (const auto found = classes->find(it->get<std::string>()); found != classes->end())
          Walk(*found, view);
  }

  // Tiled's JSON (orthogonal, fixed size): the world is (pixels / tile size - origin) * units per
  // tile, y up, as the game lays a map out.
  void WalkMap(const nlohmann::json& map, const std::string& key, const nlohmann::json* classes,
               const View& view) {
    // Once each: a class may name its map again.
    if (!map.is_object() || !walkedMaps_.insert(key).second) return;
    const auto number = [](const nlohmann::json& object, const char* name, double fallback) {
      const auto it = object.find(name);
      return it != object.end() && it->is_number() ? it->get<double>() : fallback;
    };
    const double width = number(map, "width", 0), height = number(map, "height", 0);
    const double tileWidth = number(map, "tilewidth", 1), tileHeight = number(map, "tileheight", 1);
    double originX = width / 2, originY = height / 2, unitsPerTile = 1;
    for (const nlohmann::json& property : Member(map, "properties")) {
      if (!property.is_object() || !property.contains("value") || !property["value"].is_number()) continue;
      const nlohmann::json& named = Member(property, "name");
      const std::string name = named.is_string() ? named.get<std::string>() : "";
      const double v = property["value"];
      if (name == "originX") originX = v;
      if (name == "originY") originY = v;
      if (name == "unitsPerTile") unitsPerTile = v;
    }
    if (tileWidth <= 0 || tileHeight <= 0) return;
    const auto seen = [&](double px, double py) {
      return view.Holds((px / tileWidth - originX) * unitsPerTile,
                        (originY - py / tileHeight) * unitsPerTile);
    };
    // Tiles by global id; a tileset file is named relative to the map.
    std::vector<std::pair<std::uint32_t, const nlohmann::json*>> tilesets;
    for (const nlohmann::json& set : Member(map, "tilesets")) {
      if (!set.is_object() || !set.contains("firstgid") || !set["firstgid"].is_number_unsigned()) continue;
      const nlohmann::json* tiles = &set;
      if (set.contains("source") && set["source"].is_string()) {
        const std::string source = (fs::path(key).parent_path() / set["source"].get<std::string>())
                                       .lexically_normal()
                                       .generic_string();
        const auto it = assets_.find(source);
        if (it == assets_.end()) continue;
        tiles = &it->second.json;
      }
      tilesets.emplace_back(set["firstgid"].get<std::uint32_t>(), tiles);
    }
    const auto tile = [&](std::uint64_t gid) {
      gid &= 0x0FFFFFFF;  // without the flip bits
      const nlohmann::json* found = nullptr;
      std::uint32_t first = 0;
      for (const auto& [firstGid, set] : tilesets)
        if (firstGid <= gid && firstGid >= first) first = firstGid, found = set;
      if (!found || !found->contains("tiles") || !(*found)["tiles"].is_array()) return;
      for (const nlohmann::json& t : (*found)["tiles"])
        if (const nlohmann::json& id = Member(t, "id");
            id.is_number_integer() && id.get<std::int64_t>() == static_cast<std::int64_t>(gid - first)) {
          Walk(Member(t, "properties"), view);
          WalkClass(classes, t, view);
        }
    };
    std::vector<const nlohmann::json*> layers;
    for (const nlohmann::json& layer : Member(map, "layers")) layers.push_back(&layer);
    while (!layers.empty()) {
      const nlohmann::json& layer = *layers.back();
      layers.pop_back();
      if (!layer.is_object()) continue;
      for (const nlohmann::json& inner : Member(layer, "layers")) layers.push_back(&inner);
      const nlohmann::json& data = Member(layer, "data");
      const std::size_t columns = width >= 1 && width <= 1e6 ? static_cast<std::size_t>(width) : 0;
      if (data.is_array() && columns > 0) {
        std::set<std::uint64_t> gids;
        for (std::size_t i = 0; i < data.size(); ++i) {
          const double column = static_cast<double>(i % columns);
          const double row = static_cast<double>(i / columns);
          if (data[i].is_number_unsigned() && data[i].get<std::uint64_t>() != 0 &&
              seen((column + 0.5) * tileWidth, (row + 0.5) * tileHeight))
            gids.insert(data[i].get<std::uint64_t>());
        }
        for (const std::uint64_t gid : gids) tile(gid);
      }
      for (const nlohmann::json& object : Member(layer, "objects")) {
        if (!object.is_object()) continue;
        const double x = number(object, "x", 0) + number(object, "width", 0) / 2;
        const double y = number(object, "y", 0) + number(object, "height", 0) / 2;
        if (!seen(x, y)) continue;
        Walk(Member(object, "properties"), view);
        if (object.contains("gid") && object["gid"].is_number_unsigned())
          tile(object["gid"].get<std::uint64_t>());
        WalkClass(classes, object, view);
      }
    }
  }

  const AssetFiles& assets_;
  std::set<std::string> visited_;
  std::set<std::string> walkedMaps_;
  std::set<std::string> sprites_;
};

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
  AssetFiles assets;
  if (argc == 3) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(argv[2])) {
      const fs::path extension = entry.path().extension();
      // Tiled maps and tilesets are JSON too.
      if (!entry.is_regular_file() || (extension != ".json" && extension != ".tmj" && extension != ".tsj"))
        continue;
      nlohmann::json json = nlohmann::json::parse(ReadText(entry.path()), nullptr, false);
      if (json.is_discarded()) continue;
      CollectNamedSprites(json, shownFirst, laterFrames);
      // Named without the extension, as a scene names them; a tileset as its map names it.
      fs::path key = fs::relative(entry.path(), argv[2]);
      if (extension != ".tsj") key.replace_extension();
      assets[key.generic_string()] = {extension.string(), std::move(json)};
    }
  }
  const StartViews startViews(assets);
  // Without the assets everything counts as shown at the start.
  const auto rank = [&](const std::string& path) {
    if (argc != 3 || path.empty() || startViews.sprites().contains(path)) return 0;
    return shownFirst.contains(path) ? 1 : 2;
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
    if (rank(a->path) != rank(b->path)) return rank(a->path) < rank(b->path);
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
    if (rank(image.path) == 0) firstFramePages = std::max(firstFramePages, image.page + 1);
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
  std::printf("kw_atlasgen: %zu sprites on %zu pages of %d px (%.0f %% used; the start views on %d)\n",
              images.size() - 1, pages.size(), kPageSize,
              100.0 * used / (pages.size() * kPageSize * kPageSize), firstFramePages);
  return 0;
}
