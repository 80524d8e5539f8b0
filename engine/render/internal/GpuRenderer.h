#pragma once

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screenshot.h"

namespace kw {

class GlyphAtlas;
class PageLoader;
class SpriteLibrary;

// Draws DrawLists with OpenGL ES 3.0 into the current context's default framebuffer: a
// light map first (at a fraction of the screen's resolution), then the quads, the lit ones
// multiplied by the light map. Needs a current context for its whole life.
//
// Plain sprites (most of the pixels) are drawn by a short program: one atlas sample and, when
// lit, the light map; text has a program of its own, and the rare materials (dissolve, scroll,
// an image outside the atlas) one that does every kind's work (the kind travels with each
// vertex). The atlas pages (layers of texture arrays), the glyph atlas and the light map are
// bound side by side, so a pass is a draw call per change of program or page array; a sprite
// with an image of its own needs a call of its own. An atlas
// page is uploaded when a quad first uses it; PreloadPage uploads the next one not needed yet, so the first
// frame waits only for its own pages. Those pages share one texture array sized to them; the
// others get a second array when one of them is first needed. Where it can, the renderer
// loads the atlas's first pages (those of the start views' sprites, see tools/atlasgen) on a
// thread of their own from its start on, and the first frame takes them as its array.
class GpuRenderer {
 public:
  GpuRenderer(SpriteLibrary& sprites, GlyphAtlas* atlas);
  ~GpuRenderer();
  GpuRenderer(const GpuRenderer&) = delete;
  GpuRenderer& operator=(const GpuRenderer&) = delete;

  // False (after a logged error) when a shader did not build.
  bool ok() const { return ok_; }

  void BeginFrame(int width, int height, Color background);
  // Clears the light map to `ambient` and adds the light quads (see AddLightQuads).
  void DrawLightMap(const DrawList& lights, const glm::mat4& viewProjection, Color ambient);
  void Draw(const DrawList& list, const glm::mat4& viewProjection);
  // The default framebuffer, bottom row first (as GL reads it).
  Picture ReadPixels() const;

  // Uploads the atlas pages the lists use. The first call (before the first frame's draws) also
  // makes the array of the pages it sees (or takes the first pages loaded aside); pages no list
  // of it used come later into a second array.
  void PreparePages(std::initializer_list<const DrawList*> lists);
  // Uploads one atlas page no quad has used yet, if any is left.
  void PreloadPage();

  int drawCalls() const { return drawCalls_; }
  // Draws every quad with the program that does every material's work, as the renderer once
  // did: for measuring the short programs against it.
  void SetOneProgram(bool one) { oneProgram_ = one; }
  static constexpr int kLightMapDivisor = 4;

  // The vertex as the GPU reads it: the quad's vertex, where its image sits in the atlas,
  // the page and the material kind.
  struct GpuVertex {
    Vec2 position{0};
    Vec2 uv{0};
    Color color{1};
    glm::vec4 params{0};
    glm::vec4 region{0};
    glm::vec4 clip{0};
    Vec2 pageAndKind{0};
  };

 private:
  struct Program {
    unsigned id = 0;
    int viewProjection = -1, viewportSize = -1, pixelToLightMap = -1, pages = -1;
    int pagesUnitSet = 0;  // the texture unit its uPages reads now
  };
  // The programs of the quads: the plain sprite lit and unlit, text, and the one that does every
  // material kind's work (dissolve, scroll, an image of its own; everything when oneProgram_).
  enum ProgramIndex { kPlainLit, kPlainUnlit, kText, kEveryKind, kProgramCount };
  // Quads drawn by one call: one program, the same page array (plain sprites) or image of their
  // own (wrapped along x for scrolling).
  struct Batch {
    int program = kEveryKind;
    int pagesUnit = 0;
    unsigned texture = 0;
    bool wrap = false;
    std::size_t firstQuad = 0, quadCount = 0;
    bool SameBinding(const Batch& o) const {
      return program == o.program && pagesUnit == o.pagesUnit && texture == o.texture && wrap == o.wrap;
    }
  };
  Program Build(std::initializer_list<const char*> fragment);
  unsigned OwnTexture(int image);
  void UploadGlyphs();
  // The page's slot (its layer in the first array, or the first array's size plus its layer in
  // the second), uploaded now if it was not.
  int UsePage(int page);
  unsigned MakePageArray(int unit, int layers);
  // Takes the pages loaded aside as the first array; false when there are none.
  bool AdoptLoadedPages();
  void Upload(const DrawList& list, bool samplesPages);
  void ResizeLightMap();

  SpriteLibrary* sprites_;
  GlyphAtlas* atlas_;
  bool ok_ = true;
  std::array<Program, kProgramCount> programs_;
  Program light_;
  bool oneProgram_ = false;
  std::vector<Batch> batches_;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::size_t indexQuads_ = 0;
  std::vector<GpuVertex> vertices_;
  std::map<int, unsigned> ownTextures_;
  unsigned whiteTexture_ = 0;
  std::array<unsigned, 2> pagesTextures_{};
  unsigned noPages_ = 0;
  std::vector<int> pageSlot_;  // by page; -1 until the page has a slot
  std::vector<bool> pageLoaded_;
  bool pagesPlanned_ = false;
  int firstSlots_ = 0, laterSlots_ = 0;
  int firstSlotsUniform_ = -1;
  std::unique_ptr<PageLoader> loader_;
  unsigned glyphTexture_ = 0;
  std::uint64_t glyphVersion_ = 0;
  int glyphWidth_ = 0, glyphHeight_ = 0;
  unsigned lightFbo_ = 0, lightTexture_ = 0;
  int width_ = 0, height_ = 0, lightWidth_ = 0, lightHeight_ = 0;
  int drawCalls_ = 0;
};

}  // namespace kw
