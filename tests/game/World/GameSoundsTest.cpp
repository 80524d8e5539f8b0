/*
 * Checks that the sounds the game names exist as generated clips, and that play in the game scene
 * sets them off. The first half gathers "Audio/..." names from the asset JSON and the game's C++
 * code, and turns each name into one parameterised test on its WAV file. The second half runs the
 * combat scene and asks the AudioSystem which clips are playing right after an action. Those scene
 * checks depend on waiting first, because a clip left over from an earlier action would pass for
 * the new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavReader.h"
#include "engine/dialogue/DialogueBox.h"
#include "game/Combat/CombatSceneTest.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = KW_ASSETS_DIR;
const fs::path kGame = fs::path(KW_ASSETS_DIR) / ".." / "game";
const fs::path kGeneratedAudio = fs::path(KW_GENERATED_DIR) / "Audio";

// Walks a JSON value depth first. Iterating an object yields its values, so keys are not looked
// at, and numbers, booleans and null fall through both branches. A string counts only when it
// starts with "Audio/", so a sentence that mentions such a path further in is not taken.
void CollectSounds(const nlohmann::json& value, std::set<std::string>& into) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.starts_with("Audio/")) into.insert(text);
  } else if (value.is_structured()) {
    for (const auto& item : value) CollectSounds(item, into);
  }
}

// Every sound the game names: string values "Audio/..." anywhere in its scenes, templates and
// tables, and "Audio/..." literals in its code.
std::set<std::string> NamedSounds() {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions off, text that does not parse gives a discarded value, which is neither
    // string nor structured, so CollectSounds adds nothing for that file and the scan goes on.
    CollectSounds(nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false), found);
  }
  // The closing quote must follow the name directly and at least one character must come after the
  // slash. So "Audio/PickUp" in quotes matches, while a bare "Audio/" prefix or a name with a dot
  // in it does not. Group 1 leaves the quotes out.
  const std::regex literal(R"re("(Audio/[A-Za-z0-9_/]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(kGame)) {
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration. The text needs a named string because the regex iterator below points into it.
    const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m) found.insert((*m)[1]);
  }
  return found;
}

// Going through the set gives a sorted list without duplicates, which the suite needs: a sound
// named in both a template and the code must yield one test, since test names have to be unique.
std::vector<std::string> NamedSoundList() {
  const std::set<std::string> sounds = NamedSounds();
  return {sounds.begin(), sounds.end()};
}

TEST(GameSounds, TheSearchSeesTheTemplatesAndTheCode) {
  const std::set<std::string> sounds = NamedSounds();
  EXPECT_TRUE(sounds.contains("Audio/NightLoop")) << "named by the camera rig's template";
  EXPECT_TRUE(sounds.contains("Audio/HitStone")) << "named by the stone's template";
  EXPECT_TRUE(sounds.contains("Audio/PickUp")) << "named by the dropped item's code";
}

class NamedSoundTest : public testing::TestWithParam<std::string> {};

TEST_P(NamedSoundTest, IsAGeneratedClipThatDecodes) {
  // Cuts the "Audio/" prefix and adds the extension: "Audio/HitStone" becomes HitStone.wav in the
  // generated Audio folder. The ASSERT below stops here if it is absent, so the reader is not
  // given a missing file.
  const fs::path file = kGeneratedAudio / (GetParam().substr(std::string("Audio/").size()) + ".wav");
  ASSERT_TRUE(fs::is_regular_file(file)) << GetParam() << " is named but not generated";
  const kw::PcmSound sound = kw::ReadWavFile(file);
  EXPECT_EQ(sound.channels, 1);
  EXPECT_GT(sound.seconds(), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Named, NamedSoundTest, testing::ValuesIn(NamedSoundList()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so "Audio/HitStone" becomes "Audio_HitStone". Two sounds that
                           // differ only by a slash against an underscore would collide here.
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '/', '_');
                           return name;
                         });

// The game scene, silent: the voices are bookkept as if heard, so the checks can hear them.
class GameSoundSceneTest : public gametest::CombatSceneTest {
 protected:
  void SetUp() override {
    // Muting comes before the base set-up so that whatever starts playing during it is already
    // silent.
    kw::AudioSystem::Of(world).SetMuted(true);
    CombatSceneTest::SetUp();
  }
  std::vector<std::string> Playing() { return kw::AudioSystem::Of(world).playingClips(); }
  bool Heard(const std::string& clip) {
    const std::vector<std::string> playing = Playing();
    return std::find(playing.begin(), playing.end(), clip) != playing.end();
  }
};

TEST_F(GameSoundSceneTest, TheNightAndTheFlameLoopOnAndOn) {
  EXPECT_TRUE(Heard("Audio/NightLoop"));
  EXPECT_TRUE(Heard("Audio/FlameLoop"));
  const kw::AudioSource* night = Object("CameraRig").GetComponent<kw::AudioSource>();
  ASSERT_NE(night, nullptr);
  EXPECT_TRUE(night->loop());
  StepSeconds(12);  // several turns of both loops
  EXPECT_TRUE(night->isPlaying());
  EXPECT_TRUE(Heard("Audio/NightLoop"));
  EXPECT_TRUE(Heard("Audio/FlameLoop"));
}

TEST_F(GameSoundSceneTest, EveryActionOfThePlayerIsHeard) {
  struct Case {
    const char* action;
    std::function<void()> act;
    const char* heard;
  };
  // The cases share one scene and build on each other, so their order matters: the settings must
  // be open before they can be closed. Opening appears twice because one tap on that button makes
  // two sounds, and each case checks a single clip.
  const std::vector<Case> cases = {
      {"a step",
       [&] { input().FeedKey(kw::Key::D, true), StepSeconds(0.5f), input().FeedKey(kw::Key::D, false); },
       "Audio/Step"},
      {"the next cell", [&] { Press(kw::Key::E); }, "Audio/Select"},
      {"the settings opening (a tap)", [&] { Tap("HUD/SettingButton"); }, "Audio/Tap"},
      {"the settings closing", [&] { Tap("HUD/SettingCanvas/Panel/CloseButton"); }, "Audio/PanelClose"},
      {"the settings opening", [&] { Tap("HUD/SettingButton"); }, "Audio/PanelOpen"},
      {"the settings closed again", [&] { Tap("HUD/SettingCanvas/Panel/CloseButton"); }, "Audio/PanelClose"},
      {"a pick-up",
       [&] {
         Lay(3, kw::Vec2(player->transform().position()));
         Step(3);
         Tap("HUD/PickUpButton");
       },
       "Audio/PickUp"},
      {"burning the branch",
       [&] {
         player->ChangeCurrentActiveItem(1);
         Press(kw::Key::F);
       },
       "Audio/Burn"},
      {"discarding a stone",
       [&] {
         player->ChangeCurrentActiveItem(0);
         Press(kw::Key::X);
       },
       "Audio/Discard"},
      {"a throw", [&] { HoldAttack(0.6f); }, "Audio/Throw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    StepSeconds(2);  // what the one before made has died away
    // Shows that the clip is not a leftover. Without this, the check after the action could pass
    // although the action made no sound.
    ASSERT_FALSE(Heard(c.heard));
    c.act();
    EXPECT_TRUE(Heard(c.heard));
  }
}

TEST_F(GameSoundSceneTest, AFullPackageRefusesWithASound) {
  // Fills the package up to its limit of eight; the pick-up that follows must leave the count
  // there and play the refusal instead of the pick-up clip.
  for (int id : {2, 2, 2, 2, 2, 2, 2}) store.AddLocalItem(id, 1);
  ASSERT_EQ(Count(), 8u);
  Lay(3, kw::Vec2(player->transform().position()));
  Step(3);
  Tap("HUD/PickUpButton");
  EXPECT_EQ(Count(), 8u);
  EXPECT_TRUE(Heard("Audio/PackageFull"));
  EXPECT_FALSE(Heard("Audio/PickUp"));
}

TEST_F(GameSoundSceneTest, AStoneStrikesWithItsOwnSoundAndTheTargetAnswers) {
  StepSeconds(1.5f);  // the targets' first invincible second is over
  PutNearPlayer(*enemies[0], {1.5f, 0});
  HoldAttack(0.6f);
  // Steps frame by frame and stops on the first one in which the stone's clip plays, so the
  // target's own sound is looked for at the same moment, before it could die away. The cap of 30
  // frames ends the wait if the stone misses.
  for (int i = 0; i < 30 && !Heard("Audio/HitStone"); ++i) Step();
  EXPECT_TRUE(Heard("Audio/HitStone"));
  EXPECT_TRUE(Heard("Audio/TreeKnock")) << "the target's own hurt sound";
}

// The box plays its own sound for a line going on or a choice taken; the canvas's tap is not
// heard over it.
TEST_F(GameSoundSceneTest, ATapOnTheDialogueIsHeardOnce) {
  auto* box = world.FindObjectOfType<kw::DialogueBox>();
  ASSERT_NE(box, nullptr);
  // Each case first puts the box into the state its tap needs; Choice0 is there to be tapped only
  // once the choices are shown.
  const struct {
    const char* what;
    std::function<void()> show;
    const char* tapped;
  } cases[] = {
      {"a line", [&] { box->ShowLine("火星", "……"); }, "HUD/Dialogue/Panel"},
      {"a choice",
       [&] {
         box->ShowChoices({"点亮灯塔", "走出黑暗"});
       },
       "HUD/Dialogue/Panel/Choices/Choice0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.show();
    StepSeconds(2);  // shown in full, and what came before has died away
    ASSERT_FALSE(Heard("Audio/DialogueAdvance"));
    Tap(c.tapped);
    EXPECT_TRUE(Heard("Audio/DialogueAdvance"));
    EXPECT_FALSE(Heard("Audio/Tap"));
  }
}

}  // namespace
