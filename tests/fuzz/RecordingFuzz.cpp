// Input recordings: any file loads or gives one error naming the file and line, never a
// throw; a recording that loads is written back by the recorder and loads again the same.

#include <string>

#include "engine/automation/Recording.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = kwfuzz::Scratch() / "in.jsonl";
  kwfuzz::WriteFile(file, std::span(data, size));
  const kw::RecordingLoadResult loaded = kw::LoadRecording(file);
  if (!loaded.ok()) {
    KW_FUZZ_CHECK(loaded.error.rfind(file.string() + ":", 0) == 0);
    return 0;
  }
  const kw::Recording& recording = *loaded.recording;
  KW_FUZZ_CHECK(kw::IsSaneFrameTime(recording.frameTime) && recording.scene >= 0);

  const auto copy = kwfuzz::Scratch() / "copy.jsonl";
  kw::RecordingWriter writer;
  std::string error;
  KW_FUZZ_CHECK(writer.Open(copy, recording.seed, recording.scene, recording.frameTime, &error));
  for (const kw::InputEvent& event : recording.events) writer.Write(event);
  const std::uint64_t last =
      recording.lastFrame.value_or(recording.events.empty() ? 0 : recording.events.back().frame);
  KW_FUZZ_CHECK(!writer.End(last).has_value());

  const kw::RecordingLoadResult again = kw::LoadRecording(copy);
  KW_FUZZ_CHECK(again.ok());
  KW_FUZZ_CHECK(again.recording->seed == recording.seed && again.recording->scene == recording.scene &&
                again.recording->frameTime == recording.frameTime);
  KW_FUZZ_CHECK(again.recording->events == recording.events);
  KW_FUZZ_CHECK(again.recording->lastFrame == last);
  return 0;
}
