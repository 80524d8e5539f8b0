// Writing a screenshot of the game at 1280x720 (one of the docs' pictures, laid out as the
// driver reads it back: bottom row first, BGRA): the part of a screenshot run after the frame.
#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/render/Screenshot.h"

namespace {

namespace fs = std::filesystem;

kw::Picture ReadBack(const fs::path& file) {
  kw::Picture picture{.rows = kw::RowOrder::BottomFirst, .channels = kw::ChannelOrder::Bgra};
  int channels = 0;
  stbi_uc* rgba = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
  if (!rgba) return {};
  const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
  picture.pixels.resize(row * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (std::size_t i = 0; i < row; i += 4) {
      const stbi_uc* in = &rgba[row * y + i];
      std::uint8_t* out = &picture.pixels[row * (picture.height - 1 - y) + i];
      out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
    }
  stbi_image_free(rgba);
  return picture;
}

void BM_WriteScreenshot(benchmark::State& state) {
  const fs::path source = fs::path(KW_ASSETS_DIR) / ".." / "docs" / "screenshots" / "life-line-1280x720.png";
  const kw::Picture picture = ReadBack(source);
  if (picture.pixels.empty()) {
    state.SkipWithError(("cannot read " + source.string()).c_str());
    return;
  }
  const fs::path file = fs::temp_directory_path() / ("kw-bench-shot-" + std::to_string(::getpid()) + ".png");
  for (auto _ : state)
    if (!kw::WritePng(file, picture)) state.SkipWithError("the screenshot was not written");
  std::error_code error;
  state.counters["kilobytes"] = static_cast<double>(fs::file_size(file, error)) / 1024;
  fs::remove(file, error);
}
BENCHMARK(BM_WriteScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
