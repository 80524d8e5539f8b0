/*
 * Keeps score of a play by comparing each observation with the one before: a rise, a fall or a
 * disappearance between two calls is what gets counted. It therefore has to be called steadily, as
 * changes that cancel out between calls go unnoticed. The summary adds the places whose cells the
 * stranger's map still holds as unknown.
 */
#include "game/Bot/StrangerTally.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/Bot/StrangerMap.h"
#include "game/Game/SparkController.h"
#include "game/Package/PackageLocalItem.h"
#include "game/Package/PackageLocalItemsData.h"

namespace {

// The places of the forest map as docs/MAP.md names them, each by a point in its middle.
struct Place {
  const char* name;
  float x, y;
};
// Each point must lie within the map's 100 units, since a cell beyond the grid reads as known and
// would count as found.
constexpr Place kForestPlaces[] = {
    {"start clearing", 0, 0},      {"traveler's rest", 24, -2},  {"tower loop", 34, 2},
    {"fruit grove", 2, 27},        {"nest glade", -18, 30},      {"terror's hollow", -46, 27},
    {"dead wood", -38, 0},         {"bush thicket", -40, -28},   {"lake", 4, -29},
    {"north-east glade", 34, 30},  {"spark's room", 55, -34},
};
constexpr int kForestScene = 1;

// Rounds to whole seconds, 12.6 to "13"; snprintf cuts an overlong number instead of overrunning
// the buffer.
std::string Whole(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(seconds));
  return text;
}

}  // namespace

void StrangerTally::Observe(kw::World& world, const StrangerMap&) {
  const kw::Scene* scene = world.activeScene();
  if (!scene) return;
  forest_ = scene->buildIndex() == kForestScene;
  const PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  float carried = 0;
  if (store.packageLocalItemList)
    for (const auto& entry : *store.packageLocalItemList) carried += entry->remain * static_cast<float>(entry->num);
  const SparkController* spark = world.FindObjectOfType<SparkController>();
  // With no spark in the scene the last count stands, so its absence alone does not look like a
  // feeding.
  const float sparkRemain = spark ? spark->remain : sparkRemain_;
  const bool playerThere = world.FindWithTag("Player") != nullptr;
  // The first observation only sets the baseline; otherwise the starting package would count as
  // picked up.
  if (seen_) {
    // Only the net change shows: gaining 30 while 10 goes between two calls counts as 20 picked up
    // and nothing burnt.
    if (carried > carried_) pickedUp_ += carried - carried_;
    if (carried < carried_) burnt_ += carried_ - carried;
    // Counted on the change from there to gone, so a long absence is one death.
    if (playerThere_ && !playerThere) ++deaths_;
    // A strike: the flame drops at once, and not by a feeding of the spark.
    if (playerThere && playerThere_ && burning_ - store.burningTime > 1.5f && sparkRemain == sparkRemain_)
      ++strikes_;
  }
  seen_ = true;
  playerThere_ = playerThere;
  carried_ = carried;
  burning_ = store.burningTime;
  sparkRemain_ = sparkRemain;
}

std::vector<std::string> StrangerTally::placesNeverFound(const StrangerMap& map) const {
  std::vector<std::string> missing;
  if (!forest_) return missing;
  for (const Place& place : kForestPlaces)
    if (!map.Known(map.CellOf({place.x, place.y}))) missing.emplace_back(place.name);
  return missing;
}

std::string StrangerTally::Summary(const StrangerMap& map) const {
  std::string text = "deaths " + std::to_string(deaths_) + ", fuel picked up " + Whole(pickedUp_) + " s, burnt " +
                     Whole(burnt_) + " s, strikes " + std::to_string(strikes_) + ", never found: ";
  const std::vector<std::string> missing = placesNeverFound(map);
  // A dash also stands here outside the forest scene, where no places are checked.
  if (missing.empty()) return text + "-";
  for (std::size_t i = 0; i < missing.size(); ++i) text += (i ? ", " : "") + missing[i];
  return text;
}
