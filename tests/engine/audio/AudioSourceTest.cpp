/*
 * Plays short generated clips through AudioSource components and steps the world by hand to see
 * when each sound starts and ends. A test gets an inactive object from Source, sets it up,
 * activates it, then runs Frames and asks the source or the AudioSystem what is still playing. The
 * fixture's world is muted, yet its voices still run out with the frame time, so the results
 * depend on the clip lengths and not on the machine's sound card. The last test leaves the mute
 * off and checks what is logged and printed instead.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace kw {
namespace {

// A muted world whose resources hold "Audio/Tone" (0.5 s) and "Audio/Blip" (0.1 s).
class AudioSourceTest : public testing::Test {
 protected:
  // The component types are registered before the world that uses the registry is built, and the
  // mute is set before a test can play anything.
  AudioSourceTest() {
    RegisterAudioComponents(registry_);
    test::WriteBytes(folder_.path() / "Audio/Tone.wav", test::WavBytes(test::Tone(0.5f)));
    test::WriteBytes(folder_.path() / "Audio/Blip.wav", test::WavBytes(test::Tone(0.1f)));
    world_ = std::make_unique<World>(WorldConfig{.registry = &registry_, .resourceRoots = {folder_.path()}});
    AudioSystem::Of(*world_).SetMuted(true);
  }

  // An inactive object with a source, so a test decides when it is enabled.
  AudioSource& Source(const std::string& clip, bool playOnAwake) {
    // The object is made inactive before the component is added. Otherwise the source would
    // already be enabled when playOnAwake and the clip are set, and the tests could not choose the
    // moment it starts.
    SceneObject& object = world_->CreateObject("Campfire");
    object.SetActive(false);
    AudioSource& source = object.AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetPlayOnAwake(playOnAwake);
    return source;
  }

  // Each frame advances 0.05 s, so the 0.1 s blip lasts about two frames and the 0.5 s tone about
  // ten.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_->Frame(0.05f);
  }

  AudioSystem& audio() { return AudioSystem::Of(*world_); }

  // Members are destroyed in reverse order, so world_ comes last: it goes first, while the
  // registry it points to and the folder it reads from still exist.
  test::TempFolder folder_;
  ComponentRegistry registry_;
  std::unique_ptr<World> world_;
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndOnlyThen) {
  AudioSource& awake = Source("Audio/Tone", true);
  AudioSource& quiet = Source("Audio/Tone", false);
  // The flag alone starts nothing while the object is inactive.
  EXPECT_FALSE(awake.isPlaying());
  awake.gameObject().SetActive(true);
  quiet.gameObject().SetActive(true);
  EXPECT_TRUE(awake.isPlaying());
  EXPECT_FALSE(quiet.isPlaying());
  quiet.Play();
  EXPECT_TRUE(quiet.isPlaying());
}

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthUnlessItLoops) {
  AudioSource& once = Source("Audio/Tone", false);
  AudioSource& looped = Source("Audio/Tone", false);
  looped.SetLoop(true);
  once.gameObject().SetActive(true);
  looped.gameObject().SetActive(true);
  once.Play();
  looped.Play();
  Frames(9);  // 0.45 s of the 0.5 s clip
  EXPECT_TRUE(once.isPlaying());
  // Frames 10 and 11 bring the total to 0.55 s, past the end of the clip. Checking at 0.45 s and
  // 0.55 s keeps clear of the exact end, where float rounding could decide the result.
  Frames(2);
  EXPECT_FALSE(once.isPlaying());
  // Two more seconds, four times the clip's length, so the looped source has wrapped around
  // several times.
  Frames(40);
  EXPECT_TRUE(looped.isPlaying());
  // The finished voice is no longer counted; the one left belongs to the looped source.
  EXPECT_EQ(audio().playingCount(), 1u);
}

TEST_F(AudioSourceTest, HigherPitchEndsSooner) {
  AudioSource& fast = Source("Audio/Tone", false);
  fast.SetPitch(2);
  fast.gameObject().SetActive(true);
  fast.Play();
  // At normal pitch these six frames would leave 0.2 s to play, so the clip can only have ended
  // because of its pitch.
  Frames(6);  // 0.3 s at double speed plays the whole 0.5 s
  EXPECT_FALSE(fast.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsTheClipAndTheOneShots) {
  AudioSource& source = Source("Audio/Tone", true);
  source.gameObject().SetActive(true);
  source.PlayOneShot("Audio/Blip");
  source.PlayOneShot("Audio/Blip", 0.5f);
  EXPECT_EQ(source.playingOneShots(), 2u);
  // One voice for the clip that playOnAwake started and one for each one-shot. Two one-shots of
  // the same clip overlap; the second does not replace the first.
  EXPECT_EQ(audio().playingCount(), 3u);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.playingOneShots(), 0u);
  EXPECT_EQ(audio().playingCount(), 0u);
}

TEST_F(AudioSourceTest, OneShotPlaysOutWithoutTouchingTheClip) {
  AudioSource& source = Source("Audio/Tone", true);
  source.SetLoop(true);
  source.gameObject().SetActive(true);
  source.PlayOneShot("Audio/Blip");
  // isPlaying answers for the source's own clip, while one-shots are counted apart in
  // playingOneShots.
  EXPECT_TRUE(source.isPlaying());
  Frames(3);  // past the 0.1 s blip
  EXPECT_EQ(source.playingOneShots(), 0u);
  EXPECT_TRUE(source.isPlaying());
}

// Covers the two ways a source can stop being active and enabled: its component is switched off,
// or its whole object is. Both must release the voice, looped or not.
TEST_F(AudioSourceTest, DisablingOrDeactivatingStopsTheSound) {
  AudioSource& disabled = Source("Audio/Tone", true);
  AudioSource& deactivated = Source("Audio/Tone", true);
  disabled.gameObject().SetActive(true);
  deactivated.gameObject().SetActive(true);
  disabled.SetLoop(true);
  disabled.SetEnabled(false);
  deactivated.gameObject().SetActive(false);
  EXPECT_FALSE(disabled.isPlaying());
  EXPECT_FALSE(deactivated.isPlaying());
  EXPECT_EQ(audio().playingCount(), 0u);
  disabled.Play();  // not active and enabled: nothing starts
  EXPECT_FALSE(disabled.isPlaying());
  disabled.SetEnabled(true);  // playOnAwake again
  EXPECT_TRUE(disabled.isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
  AudioSource& source = Source("Audio/Tone", true);
  source.SetLoop(true);
  source.gameObject().SetActive(true);
  source.PlayOneShot("Audio/Blip");
  world_->Destroy(source.gameObject());
  // A frame is run after Destroy so the removal can be carried out. Only the system's count is
  // asked afterwards, because the source reference may no longer name a live component.
  Frames(1);
  EXPECT_EQ(audio().playingCount(), 0u);
}

TEST_F(AudioSourceTest, MissingOrBrokenClipIsLoggedOnceAndNothingPlays) {
  // Only the four-byte tag is written, so the file is found but ends inside its header.
  test::WriteBytes(folder_.path() / "Audio/Broken.wav", {'R', 'I', 'F', 'F'});
  LogCapture log;
  AudioSource& missing = Source("Audio/Nothing", true);
  AudioSource& broken = Source("Audio/Broken", true);
  missing.gameObject().SetActive(true);
  broken.gameObject().SetActive(true);
  // Each clip has already been tried once through playOnAwake. Asking again must not log again,
  // which is why two errors are expected below and not four.
  missing.Play();
  broken.Play();
  EXPECT_FALSE(missing.isPlaying());
  EXPECT_FALSE(broken.isPlaying());
  ASSERT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Audio/Nothing.wav\" under the resource roots"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "object \"Campfire\", AudioSource clip"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, (folder_.path() / "Audio/Broken.wav").string() + ": truncated"));
}

TEST_F(AudioSourceTest, SourceIsMadeFromEditorFields) {
  const ComponentType* type = registry_.Find("AudioSource");
  ASSERT_NE(type, nullptr);
  // These are the names under which scene data sets a source up; renaming one would leave existing
  // data without its field.
  for (const char* field : {"clip", "volume", "pitch", "pan", "loop", "playOnAwake"})
    EXPECT_NE(type->FindField(field), nullptr) << field;
}

TEST_F(AudioSourceTest, ClipsAreCachedByResourcePath) {
  auto first = audio().LoadClip("Audio/Tone");
  ASSERT_NE(first, nullptr);
  // The pointers are compared, not the contents: the second request must return the very same clip
  // instead of decoding the file again.
  EXPECT_EQ(audio().LoadClip("Audio/Tone"), first);
  EXPECT_EQ(first->path(), "Audio/Tone");
  EXPECT_FLOAT_EQ(first->length(), 0.5f);
}

// With no forced mute the world looks for a real device. Whatever this machine has, nothing
// is written to stderr and nothing worse than one info line is logged.
TEST(AudioDeviceTest, LookingForADeviceIsQuiet) {
  test::TempFolder folder;
  test::WriteBytes(folder.path() / "Audio/Tone.wav", test::WavBytes(test::Tone(0.1f)));
  ComponentRegistry registry;
  RegisterAudioComponents(registry);
  World world({.registry = &registry, .resourceRoots = {folder.path()}});
  LogCapture log;
  // The captures begin after the world is built, so they cover adding, playing and destroying the
  // source.
  testing::internal::CaptureStderr();
  {
    AudioSource& source = world.CreateObject("Radio").AddComponent<AudioSource>();
    // Volume 0 keeps the test silent on a machine that does have a device.
    source.SetVolume(0);
    source.SetClip("Audio/Tone");
    source.Play();
    // Holds with or without a device, since a voice counts as playing even if nobody can hear it.
    EXPECT_TRUE(source.isPlaying());
    world.Destroy(source.gameObject());
    world.Frame(0.02f);
  }
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(stderrText, "");
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
  EXPECT_LE(log.Count(LogLevel::Info), 1u);
}

}  // namespace
}  // namespace kw
