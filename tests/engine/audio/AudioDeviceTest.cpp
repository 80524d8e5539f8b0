#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace kw {
namespace {

// OpenAL Soft's wave writer stands in for a sound card: what the device plays ends up in a
// file. It is chosen before anything in this process has asked OpenAL for a device (CTest
// runs each test in a process of its own).
TEST(AudioDeviceTest, AVoiceStartedWhileTheDeviceIsHeldBackIsHeardOnceItOpens) {
  test::TempFolder folder;
  test::WriteBytes(folder.path() / "Audio/Tone.wav", test::WavBytes(test::Tone(2.0f)));
  const std::filesystem::path heard = folder.path() / "heard.wav";
  std::ofstream(folder.path() / "alsoft.conf")
      << "[general]\ndrivers = wave\n[wave]\nfile = " << heard.string() << "\n";
  ::setenv("ALSOFT_CONF", (folder.path() / "alsoft.conf").c_str(), 1);
  {
    ComponentRegistry registry;
    World world({.registry = &registry, .resourceRoots = {folder.path()}});
    AudioSystem& audio = AudioSystem::Of(world);
    audio.HoldDeviceBack(true);
    const VoiceId voice = audio.PlayClip("Audio/Tone", {});
    world.Frame(0.02f);
    EXPECT_FALSE(audio.audible());
    audio.HoldDeviceBack(false);
    world.Frame(0.02f);
    ASSERT_TRUE(audio.audible());
    EXPECT_TRUE(audio.IsPlaying(voice));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the writer mixes in real time
  }
  std::ifstream in(heard, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::size_t data = bytes.find("data");
  ASSERT_NE(data, std::string::npos) << "no sound was written";
  EXPECT_TRUE(std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(data) + 8, bytes.end(), [](char b) {
    return b != 0;
  })) << "only silence was written";
}

}  // namespace
}  // namespace kw
