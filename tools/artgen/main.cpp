// kw_artgen <resource root> [--catalogue <file.md>]
// Draws every sprite of the game below <resource root>/Sprites (PNG + pivot sidecar) and a
// contact sheet, Sprites/_ContactSheet.png.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <stb_image_write.h>

#include "Art.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kw_artgen <resource root> [--catalogue <file.md>]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::filesystem::path root = argv[1];
  // The groups draw side by side and are merged in a fixed order, so the output never changes.
  using Group = void (*)(kw::art::SpriteSet&);
  const Group groups[] = {kw::art::DrawPlayer, kw::art::DrawWorld,      kw::art::DrawItems,
                          kw::art::DrawUi,     kw::art::DrawGround,     kw::art::DrawBush,
                          kw::art::DrawHugeTerror, kw::art::DrawTrees, kw::art::DrawLivingWood,
                          kw::art::DrawLightTowerWorld, kw::art::DrawMap};
  std::vector<kw::art::SpriteSet> drawn(std::size(groups));
  {
    std::vector<std::jthread> workers;
    for (size_t i = 0; i < std::size(groups); ++i)
      workers.emplace_back([&, i] {
        const auto t0 = std::chrono::steady_clock::now();
        groups[i](drawn[i]);
        if (std::getenv("KW_ARTGEN_TIMES"))
          std::printf("group %zu: %.2f s\n", i, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      });
  }
  kw::art::SpriteSet set;
  for (kw::art::SpriteSet& part : drawn) set.Append(std::move(part));
  stbi_write_png_compression_level = 4;  // stb's deflate is slow at its default level
  std::jthread sheet([&] {
    if (!set.ContactSheet(2048).WritePng((root / "Sprites" / "_ContactSheet.png").string())) {
      std::fprintf(stderr, "kw_artgen: cannot write the contact sheet\n");
      std::exit(1);
    }
  });
  if (!set.Write(root)) return 1;
  sheet.join();
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--catalogue") std::ofstream(argv[i + 1]) << set.CatalogueMarkdown();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("kw_artgen: %zu sprites in %.2f s\n", set.sprites().size(), seconds);
  return 0;
}
