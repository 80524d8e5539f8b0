/*
 * Turns a JSON object into project settings and answers lookups of layers, tags, sorting layers
 * and layer collisions. FromJson starts from the constructor's defaults and lets each section
 * present replace its own list, so an absent section keeps its defaults. A second pass then
 * applies the two collision sections, since they refer to layers by the names the first pass
 * stored. The collision mask holds one 32-bit row per layer and stays symmetric: every change
 * clears the matching bit in both rows.
 */
#include "engine/data/ProjectSettings.h"

#include <algorithm>

#include "engine/data/DataError.h"

namespace kw {

namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

bool InRange(int layer) { return layer >= 0 && layer < ProjectSettings::kLayerCount; }

// Integers only, so 4.0 is refused. An unsigned value too big for int64 turns negative in the
// conversion and fails the range check as well.
std::optional<int> LayerNumber(const nlohmann::json& json) {
  if (!json.is_number_integer()) return std::nullopt;
  const std::int64_t n = json.get<std::int64_t>();
  if (n < 0 || n >= ProjectSettings::kLayerCount) return std::nullopt;
  return static_cast<int>(n);
}

}  // namespace

ProjectSettings::ProjectSettings()
    : tags_{"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"},
      sortingLayers_{"Background", "Default", "Foreground", "UI"} {
  layerNames_[0] = "Default";
  layerNames_[1] = "TransparentFX";
  layerNames_[2] = "Ignore Raycast";
  layerNames_[4] = "Water";
  layerNames_[5] = "UI";
  // Bit b of row a says whether a and b touch. Parsing only clears bits, so every pair has to
  // start out set.
  collisionMask_.fill(kAllLayers);
}

ProjectSettings ProjectSettings::FromJson(const nlohmann::json& json, const std::string& file) {
  ProjectSettings s;
  // Throws on every call; the code after a failed check relies on this, for example when it
  // dereferences an optional.
  const auto fail = [&](const std::string& field, const std::string& problem) {
    throw DataError(file, "", field, problem);
  };
  if (!json.is_object()) fail("", "expected an object, found " + std::string(json.type_name()));

  for (const auto& [key, value] : json.items()) {
    if (key == "layers") {
      if (!value.is_object()) fail(key, "expected an object of layer names and numbers");
      // A layers section drops all the default names, so "UI" is known afterwards only if the
      // section lists it.
      s.layerNames_.fill("");
      for (const auto& [name, number] : value.items()) {
        const std::string field = "layers." + name;
        // An empty string marks a free slot below, so it can't serve as a name.
        if (name.empty()) fail(field, "a layer needs a name");
        const std::optional<int> layer = LayerNumber(number);
        if (!layer)
          fail(field, "expected a layer number from 0 to " + std::to_string(kLayerCount - 1) + ", found " +
                          number.dump());
        std::string& slot = s.layerNames_[static_cast<std::size_t>(*layer)];
        // With {"Ground": 8, "Wall": 8}, Ground takes slot 8 and Wall is then reported.
        if (!slot.empty()) fail(field, "layer " + number.dump() + " is already named \"" + slot + "\"");
        slot = name;
      }
    } else if (key == "tags") {
      if (!value.is_array()) fail(key, "expected an array of tag names");
      s.tags_ = {"Untagged"};  // every object without a tag has this one
      for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string field = "tags[" + std::to_string(i) + "]";
        if (!value[i].is_string() || value[i].get<std::string>().empty()) fail(field, "expected a tag name");
        const std::string tag = value[i].get<std::string>();
        // Already seeded above, so listing it is allowed instead of counting as a duplicate.
        if (tag == "Untagged") continue;
        if (s.IsTag(tag)) fail(field, "tag \"" + tag + "\" is listed twice");
        s.tags_.push_back(tag);
      }
    } else if (key == "buildScenes") {
      if (!value.is_array()) fail(key, "expected an array of scene paths");
      s.buildScenes_.clear();
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_string() || value[i].get<std::string>().empty())
          fail("buildScenes[" + std::to_string(i) + "]", "expected a scene path");
        s.buildScenes_.push_back(value[i].get<std::string>());
      }
    } else if (key == "sortingLayers") {
      if (!value.is_array() || value.empty()) fail(key, "expected a non-empty array of sorting layer names");
      // Cleared before the loop so that the duplicate check sees only names from the file, not the
      // defaults.
      s.sortingLayers_.clear();
      for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string field = "sortingLayers[" + std::to_string(i) + "]";
        if (!value[i].is_string() || value[i].get<std::string>().empty()) fail(field, "expected a sorting layer name");
        const std::string name = value[i].get<std::string>();
        if (s.SortingLayerIndex(name)) fail(field, "sorting layer \"" + name + "\" is listed twice");
        s.sortingLayers_.push_back(name);
      }
    } else if (key != "ignoreCollisions" && key != "meetsOnly") {
      fail(key, "unknown setting (expected layers, tags, buildScenes, sortingLayers, ignoreCollisions or meetsOnly)");
    }
  }

  // Read last: the pairs name layers declared above.
  if (auto it = json.find("ignoreCollisions"); it != json.end()) {
    if (!it->is_array()) fail("ignoreCollisions", "expected an array of layer pairs");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const std::string field = "ignoreCollisions[" + std::to_string(i) + "]";
      const nlohmann::json& pair = (*it)[i];
      if (!pair.is_array() || pair.size() != 2) fail(field, "expected a pair of layers [\"A\", \"B\"]");
      int layers[2];
      for (std::size_t k = 0; k < 2; ++k) {
        const nlohmann::json& l = pair[k];
        std::optional<int> layer;
        if (l.is_string()) layer = s.LayerFromName(l.get<std::string>());
        // A number may also name a layer that has no name.
        if (l.is_number_integer()) layer = LayerNumber(l);
        if (!layer) fail(field, "unknown layer " + l.dump());
        layers[k] = *layer;
      }
      // With the default names, ["Default", "UI"] clears bit 5 in row 0 and bit 0 in row 5. A pair
      // naming one layer twice stops that layer from touching itself.
      s.collisionMask_[static_cast<std::size_t>(layers[0])] &= ~(1u << layers[1]);
      s.collisionMask_[static_cast<std::size_t>(layers[1])] &= ~(1u << layers[0]);
    }
  }
  // A layer that meets only the layers listed, every other pair with it ignored (a sensor that
  // hears one kind of thing, left out of Box2D's overlap tests with everything else).
  if (auto it = json.find("meetsOnly"); it != json.end()) {
    if (!it->is_object()) fail("meetsOnly", "expected an object of layer names and the layers each meets");
    // Unlike ignoreCollisions, this section takes names only; a layer number is refused.
    const auto layerOf = [&](const nlohmann::json& l, const std::string& field) {
      std::optional<int> layer;
      if (l.is_string()) layer = s.LayerFromName(l.get<std::string>());
      if (!layer) fail(field, "unknown layer " + l.dump());
      return *layer;
    };
    for (const auto& [name, met] : it->items()) {
      const std::string field = "meetsOnly." + name;
      const int layer = layerOf(nlohmann::json(name), field);
      if (!met.is_array()) fail(field, "expected an array of layer names");
      std::uint32_t meets = 0;
      for (std::size_t i = 0; i < met.size(); ++i)
        meets |= 1u << layerOf(met[i], field + "[" + std::to_string(i) + "]");
      // Runs over all 32 layers, unnamed ones and the layer itself included, so a layer that
      // doesn't list itself stops meeting itself. {"UI": ["Default"]} gives meets = 1, leaving row
      // 5 with bit 0 at most. Bits are only cleared: listing a layer doesn't restore a pair
      // ignored above or excluded by the other layer's own entry.
      for (int other = 0; other < kLayerCount; ++other) {
        if ((meets >> other) & 1u) continue;
        s.collisionMask_[static_cast<std::size_t>(layer)] &= ~(1u << other);
        s.collisionMask_[static_cast<std::size_t>(other)] &= ~(1u << layer);
      }
    }
  }
  return s;
}

std::optional<int> ProjectSettings::LayerFromName(std::string_view name) const {
  // Without this check an empty name would match the first unnamed slot, layer 3 by default.
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < kLayerCount; ++i)
    if (layerNames_[static_cast<std::size_t>(i)] == name) return i;
  return std::nullopt;
}

const std::string& ProjectSettings::LayerName(int layer) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  return InRange(layer) ? layerNames_[static_cast<std::size_t>(layer)] : kNone;
}

bool ProjectSettings::IsTag(std::string_view tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

std::optional<int> ProjectSettings::SortingLayerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < sortingLayers_.size(); ++i)
    if (sortingLayers_[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
  // Layers out of range count as touching; the check also keeps the shift below 32. One row is
  // enough to read because the mask is symmetric.
  if (!InRange(a) || !InRange(b)) return true;
  return (collisionMask_[static_cast<std::size_t>(a)] >> b) & 1u;
}

}  // namespace kw
