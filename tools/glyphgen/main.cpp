// kw_glyphgen <output stem> <folder>...
// Bakes the glyph atlas: the distance field of every character the game's texts can show
// (printable ASCII, the replacement character, and every character of the .json, .cpp and .h
// files below the folders), drawn from the game's font (Font::Default) as the game would draw
// them, into <stem>.r8 and <stem>.json (GlyphAtlas::Save). The game loads it at start and
// draws any glyph it lacks at run time.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Utf8.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kw_glyphgen <output stem> <folder>...\n");
    return 2;
  }
  const kw::Font* font = kw::Font::Default();
  if (!font) return 1;
  std::set<char32_t> characters{U'\uFFFD'};
  for (char32_t c = 0x20; c < 0x7F; ++c) characters.insert(c);
  for (int i = 2; i < argc; ++i)
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(argv[i])) {
      const fs::path& file = entry.path();
      if (!entry.is_regular_file() || (file.extension() != ".json" && file.extension() != ".cpp" && file.extension() != ".h"))
        continue;
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      for (char32_t c : kw::DecodeUtf8(text.str()))
        if (c >= 0x20 && c != 0x7F && c != U'\uFEFF') characters.insert(c);
    }
  kw::GlyphAtlas atlas(1024, 4096);
  int drawn = 0;
  for (char32_t c : characters) {
    const int glyph = font->GlyphIndex(c);
    if (glyph != 0 && atlas.Find(*font, glyph, kw::GlyphAtlas::kRasterSize).width > 0) ++drawn;
  }
  const fs::path stem = argv[1];
  fs::create_directories(stem.parent_path());
  if (!atlas.Save(stem, *font)) return 1;
  std::printf("kw_glyphgen: %d glyphs of %zu characters from %s, %d px at %.0f px\n", drawn, characters.size(),
              font->name().c_str(), atlas.width(), kw::GlyphAtlas::kRasterSize);
  return 0;
}
