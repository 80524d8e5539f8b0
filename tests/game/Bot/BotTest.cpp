#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "engine/EngineComponents.h"
#include "engine/automation/Automation.h"
#include "engine/core/Prefs.h"
#include "engine/scene/World.h"
#include "game/Bot/Bot.h"
#include "game/Entity/GameWorldTest.h"

namespace {

// The clearing (build index 2) with the bot at the controls, on a preference store never saved.
class BotTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  BotTest() {
    automation = &kw::Automation::Install(world, std::move(*kw::PlanAutomation({.scene = 2}).plan));
    kw::AddEngineSystems(world);
    bot = &world.AddSystem<Bot>(*automation, BotEnding::EndingA);
  }

  // Frames until the bot has finished, at most `seconds` of game time.
  void PlayFor(double seconds) {
    while (!bot->outcome() && world.time().time < seconds) world.Frame(kFrame);
  }

  kw::Prefs prefs{std::filesystem::path(::testing::TempDir()) / "kindlewood-bot-test-never-saved.json"};
  kw::World world{{.registry = &gametest::Registry(),
                   .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR},
                   .seed = 3,
                   .prefs = &prefs}};
  kw::Automation* automation = nullptr;
  Bot* bot = nullptr;
};

// Shut in the light tower's room without the spark, the bot burns the wood lying there, tries
// to walk out to the tower, and after 30 s without headway says where it is stuck.
TEST_F(BotTest, ShutInARoomItSaysWhereItIsStuck) {
  ASSERT_TRUE(world.LoadScene(2));
  world.Frame(kFrame);
  kw::SceneObject* spark = world.Find("TowerRoom/Spark");
  kw::SceneObject* player = world.FindWithTag("Player");
  ASSERT_NE(spark, nullptr);
  ASSERT_NE(player, nullptr);
  spark->SetActive(false);
  player->transform().SetPosition({40, -2.4f, 0});

  PlayFor(200);
  ASSERT_TRUE(bot->outcome());
  EXPECT_FALSE(bot->outcome()->reached);
  const std::string& message = bot->outcome()->message;
  EXPECT_TRUE(std::regex_search(
      message,
      std::regex(R"(^bot stuck for 30\.0 s at \(3[5-9]\.\d, -?\d\.\d\) walking to LightTower \(-?\d+\.\d, )"
                 R"(-?\d+\.\d\) in goal EnterTower at \d+\.\d s$)")))
      << message;
  EXPECT_TRUE(world.quitRequested());
}

// From the clearing straight to the first ending: the traveler, the tower, ten feedings.
TEST_F(BotTest, PlaysTheClearingToTheFirstEnding) {
  ASSERT_TRUE(world.LoadScene(2));
  PlayFor(600);
  ASSERT_TRUE(bot->outcome());
  // Started without the start menu, no caption comes: the bot says so after it has chosen.
  EXPECT_EQ(bot->outcome()->message.rfind("bot chose EndingA but no ending's caption came", 0), 0u)
      << bot->outcome()->message;
}

}  // namespace
