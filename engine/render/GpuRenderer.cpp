/*
 * Draws lists of textured quads with OpenGL ES 3.0, lit through a smaller light map, and reads the
 * finished frame back. A frame goes through BeginFrame, which sizes the light map, then
 * DrawLightMap, then Draw for the passes that use that light. Upload turns a list into GPU
 * vertices and batches, loading atlas pages through UsePage as quads need them. Pages live in two
 * texture arrays: one fixed by the first plan, one for pages needed later. Textures stay bound to
 * fixed units between calls, so code that binds one must first activate the right unit.
 */
#include "engine/render/internal/GpuRenderer.h"

#include <GLES3/gl3.h>
#include <stb_image.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/internal/PageLoader.h"
#include "engine/render/internal/Shaders.h"
#include "engine/text/GlyphAtlas.h"

namespace kw {

namespace {

// Texture units: the atlas pages (one texture array), an image of its own, the glyphs, the light map.
constexpr int kPagesUnit = 0, kOwnUnit = 1, kGlyphUnit = 2, kLightUnit = 3, kLaterPagesUnit = 4;
// The kind number of text quads, after the material kinds.
constexpr float kTextKind = 6;

// `parts` are joined into one source.
GLuint Compile(GLenum stage, std::initializer_list<const char*> parts, bool& ok) {
  // A failure clears `ok` and success leaves it alone, so one flag gathers the result of several
  // builds. The failed shader is still returned; linking with it then fails too.
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.begin(), nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error(std::string("a shader did not compile: ") + log);
    ok = false;
  }
  return shader;
}

// Works on the texture bound to `target` on the active unit. The textures here have a single
// level, so the minifying filter must be set: GL's default expects mipmaps.
void SetFilter(GLenum target, GLint filter) {
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Leaves the new texture bound on the active unit, so callers choose the unit first. Null pixels
// reserve storage without filling it, as the light map does.
GLuint MakeTexture(int width, int height, GLenum format, const void* pixels, GLint filter) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Glyph rows are one byte a pixel without padding: at GL's default alignment of 4, a row 5
  // pixels wide would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, width, height, 0, format,
               GL_UNSIGNED_BYTE, pixels);
  SetFilter(GL_TEXTURE_2D, filter);
  return id;
}

}  // namespace

// Needs a current GL context. A shader failure is logged and clears ok_, but construction goes on.
GpuRenderer::GpuRenderer(SpriteLibrary& sprites, GlyphAtlas* atlas) : sprites_(&sprites), atlas_(atlas) {
  // The first frame's atlas pages take the longest to make ready (their array alone is tens of
  // megabytes to allocate): the loader starts before anything else.
  const SpriteAtlas* spriteAtlas = sprites_->atlas();
  // With no atlas or no first pages there is no loader, and PreparePages plans from the draw lists
  // instead.
  if (spriteAtlas && spriteAtlas->firstPages > 0) {
    std::vector<std::filesystem::path> files;
    for (int page = 0; page < spriteAtlas->firstPages; ++page) files.push_back(spriteAtlas->PageFile(page));
    loader_ = PageLoader::Start(std::move(files), spriteAtlas->pageSize);
  }
  programs_[kEveryKind] = Build({shaders::kSpriteFragment});
  programs_[kPlainLit] = Build({"#version 300 es\n#define LIT 1\n", shaders::kPlainFragment});
  programs_[kPlainUnlit] = Build({"#version 300 es\n", shaders::kPlainFragment});
  programs_[kText] = Build({shaders::kTextFragment});
  light_ = Build({shaders::kLightFragment});
  // Sampler units are kept in the program, so setting them once is enough; only the plain
  // programs' uPages changes later, in Draw. A uniform a program lacks has location -1, which GL
  // ignores, so one loop serves all the programs.
  for (Program& p : programs_) {
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "uPages"), kPagesUnit);
    glUniform1i(glGetUniformLocation(p.id, "uTexture"), kOwnUnit);
    glUniform1i(glGetUniformLocation(p.id, "uGlyphs"), kGlyphUnit);
    glUniform1i(glGetUniformLocation(p.id, "uLightMap"), kLightUnit);
    glUniform1i(glGetUniformLocation(p.id, "uLaterPages"), kLaterPagesUnit);
    p.pages = glGetUniformLocation(p.id, "uPages");
  }
  firstSlotsUniform_ = glGetUniformLocation(programs_[kEveryKind].id, "uFirstSlots");
  glUseProgram(0);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array object remembers this index buffer, so Upload can refill it after binding
  // vao_ alone. The GL_ARRAY_BUFFER binding is not remembered that way, and Upload binds it again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offset));
  };
  // The numbers must match the attribute locations in the vertex shader, since nothing here binds
  // them by name.
  attribute(0, 2, offsetof(GpuVertex, position));
  attribute(1, 2, offsetof(GpuVertex, uv));
  attribute(2, 4, offsetof(GpuVertex, color));
  attribute(3, 4, offsetof(GpuVertex, params));
  attribute(4, 4, offsetof(GpuVertex, region));
  attribute(5, 4, offsetof(GpuVertex, clip));
  attribute(6, 2, offsetof(GpuVertex, pageAndKind));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture_ = MakeTexture(1, 1, GL_RGBA, white, GL_NEAREST);
  glyphTexture_ = MakeTexture(1, 1, GL_RED, white, GL_NEAREST);
  // The atlas pages' arrays are made when the first frame shows which pages it needs (see
  // PreparePages).
  pageSlot_.assign(static_cast<std::size_t>(spriteAtlas ? spriteAtlas->pageCount : 0), -1);
  // Kept apart from the slot because PreparePages hands out slots before the pixels are uploaded.
  pageLoaded_.assign(pageSlot_.size(), false);
  // Till then (and without an atlas) both page units hold one empty layer, so every sampler has a texture.
  for (const int unit : {kPagesUnit, kLaterPagesUnit}) {
    glActiveTexture(GL_TEXTURE0 + unit);
    // The first turn makes the placeholder and the second only binds it to the other unit.
    if (!noPages_) {
      glGenTextures(1, &noPages_);
      glBindTexture(GL_TEXTURE_2D_ARRAY, noPages_);
      glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
      SetFilter(GL_TEXTURE_2D_ARRAY, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, noPages_);
  }
  glActiveTexture(GL_TEXTURE0 + kOwnUnit);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glActiveTexture(GL_TEXTURE0 + kGlyphUnit);
  glBindTexture(GL_TEXTURE_2D, glyphTexture_);
}

// The GL context must still be current here, as the names are deleted in it.
GpuRenderer::~GpuRenderer() {
  loader_.reset();
  for (const Program& p : programs_) glDeleteProgram(p.id);
  glDeleteProgram(light_.id);
  // Images without a readable file share whiteTexture_, which is deleted once, below.
  for (auto& [image, id] : ownTextures_)
    if (id != whiteTexture_) glDeleteTextures(1, &id);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteTextures(1, &glyphTexture_);
  for (unsigned id : pagesTextures_)
    if (id) glDeleteTextures(1, &id);
  glDeleteTextures(1, &noPages_);
  if (lightTexture_) glDeleteTextures(1, &lightTexture_);
  if (lightFbo_) glDeleteFramebuffers(1, &lightFbo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

GpuRenderer::Program GpuRenderer::Build(std::initializer_list<const char*> fragment) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, {shaders::kSpriteVertex}, ok_);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, ok_);
  Program p;
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  // An attached shader is only marked for deletion and goes when its program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[2048] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    Log::Error(std::string("a shader program did not link: ") + log);
    ok_ = false;
  }
  p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
  p.viewportSize = glGetUniformLocation(p.id, "uViewportSize");
  p.pixelToLightMap = glGetUniformLocation(p.id, "uPixelToLightMap");
  return p;
}

// Loads an image on its first use and answers from the map afterwards.
unsigned GpuRenderer::OwnTexture(int image) {
  if (auto it = ownTextures_.find(image); it != ownTextures_.end()) return it->second;
  GLuint id = whiteTexture_;
  const std::filesystem::path& file = sprites_->imageFile(image);
  if (!file.empty()) {
    int w = 0, h = 0, channels = 0;
    if (stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4)) {
      glActiveTexture(GL_TEXTURE0 + kOwnUnit);  // binding it elsewhere would take another unit's place
      id = MakeTexture(w, h, GL_RGBA, pixels, GL_LINEAR);
      stbi_image_free(pixels);
    } else {
      Log::Error(file.string() + ": not a readable image (" + stbi_failure_reason() + ")");
    }
  }
  // Failures are stored as the white texture too, so a bad file is read and logged once rather
  // than in every frame.
  ownTextures_[image] = id;
  return id;
}

// A texture array of `layers` atlas pages, its storage left for the uploads to fill.
unsigned GpuRenderer::MakePageArray(int unit, int layers) {
  const int size = sprites_->atlas()->pageSize;
  GLuint id = 0;
  glActiveTexture(GL_TEXTURE0 + unit);
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D_ARRAY, id);
  // The storage cannot be resized afterwards, so the layer count must be final. GL rejects zero
  // layers, hence the minimum of one.
  glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_RGBA8, size, size, std::max(layers, 1));
  SetFilter(GL_TEXTURE_2D_ARRAY, GL_LINEAR);
  return id;
}

// Plans the page arrays once; later calls return at once, as does a renderer without atlas pages.
void GpuRenderer::PreparePages(std::initializer_list<const DrawList*> lists) {
  if (pagesPlanned_ || pageSlot_.empty()) return;
  // Set before the UsePage calls below, since UsePage comes back here while nothing is planned.
  pagesPlanned_ = true;
  if (AdoptLoadedPages()) {
    // Other pages of the first frame come into the second array as its quads use them.
    glUseProgram(programs_[kEveryKind].id);
    glUniform1f(firstSlotsUniform_, static_cast<float>(firstSlots_));
    return;
  }
  // The first frame's pages take the first slots, in one array sized to them; every other
  // page waits for an array of its own until it is first needed.
  for (const DrawList* list : lists)
    for (const DrawRun& run : list->runs())
      if (const AtlasPlace* place =
              run.texture == kGlyphAtlasTexture ? nullptr : sprites_->atlasPlace(run.texture)) {
        // Slots follow first use: runs on pages 5, 2 and 5 give page 5 slot 0 and page 2 slot 1,
        // and firstSlots_ ends at 2.
        int& slot = pageSlot_[static_cast<std::size_t>(place->page)];
        if (slot < 0) slot = firstSlots_++;
      }
  if (firstSlots_ > 0) pagesTextures_[0] = MakePageArray(kPagesUnit, firstSlots_);
  // Only this program is given slots that span both arrays, so only it needs the boundary; the
  // plain programs get a layer within one array.
  glUseProgram(programs_[kEveryKind].id);
  glUniform1f(firstSlotsUniform_, static_cast<float>(firstSlots_));
  for (std::size_t page = 0; page < pageSlot_.size(); ++page)
    if (pageSlot_[page] >= 0) UsePage(static_cast<int>(page));
}

// Takes over the array the loader filled, and from then on the destructor deletes it. A zero
// texture gives false, and PreparePages falls back to loading pages itself.
bool GpuRenderer::AdoptLoadedPages() {
  if (!loader_) return false;
  const unsigned texture = loader_->Finish();
  const int pages = loader_->pageCount();
  loader_.reset();
  if (!texture) return false;
  glActiveTexture(GL_TEXTURE0 + kPagesUnit);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  SetFilter(GL_TEXTURE_2D_ARRAY, GL_LINEAR);
  pagesTextures_[0] = texture;
  // The files were listed in page order from 0, so page and layer numbers are the same.
  for (int page = 0; page < pages; ++page) {
    pageSlot_[static_cast<std::size_t>(page)] = page;
    pageLoaded_[static_cast<std::size_t>(page)] = true;
  }
  firstSlots_ = pages;
  return true;
}

// Gives the page's slot, loading the page if needed. Slots below firstSlots_ are layers of the
// first array; the rest continue into the second. A page outside the atlas gives slot 0.
int GpuRenderer::UsePage(int page) {
  const auto index = static_cast<std::size_t>(page);
  if (index >= pageSlot_.size()) return 0;
  if (!pagesPlanned_) PreparePages({});
  int& slot = pageSlot_[index];
  if (pageLoaded_[index]) return slot;
  if (slot < 0) {
    // Sized for all the pages left over, so it never has to grow: with 10 pages and 3 in the first
    // array it gets 7 layers.
    if (!pagesTextures_[1])
      pagesTextures_[1] = MakePageArray(kLaterPagesUnit, static_cast<int>(pageSlot_.size()) - firstSlots_);
    slot = firstSlots_ + laterSlots_++;
  }
  // Marked before the upload, so a page that fails is logged once and not tried again.
  pageLoaded_[index] = true;
  const SpriteAtlas& atlas = *sprites_->atlas();
  const bool first = slot < firstSlots_;
  // The upload is told only the layer, so the unit holding the right array must be active.
  glActiveTexture(GL_TEXTURE0 + (first ? kPagesUnit : kLaterPagesUnit));
  const int layer = first ? slot : slot - firstSlots_;
  if (const std::string error = UploadAtlasPage(atlas.PageFile(page), atlas.pageSize, layer); !error.empty())
    Log::Error(error);
  return slot;
}

// Loads at most one page a call, the lowest-numbered one not yet loaded, which spreads the cost
// over several calls. Does nothing once all are loaded.
void GpuRenderer::PreloadPage() {
  for (std::size_t page = 0; page < pageLoaded_.size(); ++page)
    if (!pageLoaded_[page]) return static_cast<void>(UsePage(static_cast<int>(page)));
}

void GpuRenderer::UploadGlyphs() {
  if (!atlas_ || glyphVersion_ == atlas_->version()) return;
  glActiveTexture(GL_TEXTURE0 + kGlyphUnit);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A change of size needs a new texture; otherwise the whole atlas is written over the old one,
  // which is still bound to the glyph unit.
  if (glyphWidth_ != atlas_->width() || glyphHeight_ != atlas_->height()) {
    glDeleteTextures(1, &glyphTexture_);
    glyphTexture_ =
        MakeTexture(atlas_->width(), atlas_->height(), GL_RED, atlas_->pixels().data(), GL_LINEAR);
    glyphWidth_ = atlas_->width();
    glyphHeight_ = atlas_->height();
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glyphWidth_, glyphHeight_, GL_RED, GL_UNSIGNED_BYTE,
                    atlas_->pixels().data());
  }
  glyphVersion_ = atlas_->version();
}

// Remakes the light map only when its size changes. The framebuffer object is kept and gets the
// new texture, which stays bound to the light unit for Draw.
void GpuRenderer::ResizeLightMap() {
  const int w = std::max(1, width_ / kLightMapDivisor), h = std::max(1, height_ / kLightMapDivisor);
  if (lightFbo_ && w == lightWidth_ && h == lightHeight_) return;
  if (lightTexture_) glDeleteTextures(1, &lightTexture_);
  if (!lightFbo_) glGenFramebuffers(1, &lightFbo_);
  glActiveTexture(GL_TEXTURE0 + kLightUnit);
  lightTexture_ = MakeTexture(w, h, GL_RGBA, nullptr, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, lightFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lightTexture_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("the light map framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  lightWidth_ = w;
  lightHeight_ = h;
}

void GpuRenderer::BeginFrame(int width, int height, Color background) {
  // A window can report a size of 0; at least 1 keeps the divisions below finite.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  drawCalls_ = 0;
  ResizeLightMap();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(background.x, background.y, background.z, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Uniforms belong to a program, so each gets its own copy. The light map is addressed from 0 to
  // 1 whatever its resolution: pixel 960 of a 1920-pixel width maps to 0.5.
  for (const Program& p : programs_) {
    glUseProgram(p.id);
    glUniform2f(p.viewportSize, static_cast<float>(width_), static_cast<float>(height_));
    glUniform2f(p.pixelToLightMap, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  }
}

// The quads as the GPU reads them: each vertex learns where its image sits in the atlas (the
// light map's program samples nothing, so its quads need no page), and the quads are gathered
// into batches of one program and the same textures.
void GpuRenderer::Upload(const DrawList& list, bool samplesPages) {
  vertices_.resize(list.vertices().size());
  batches_.clear();
  const std::vector<Vertex>& from = list.vertices();
  for (const DrawRun& run : list.runs()) {
    GpuVertex shared;
    shared.pageAndKind = {-1, static_cast<float>(run.material)};
    Batch batch;
    const bool rareKind = run.material == MaterialKind::Dissolve || run.material == MaterialKind::Scroll;
    if (run.texture == kGlyphAtlasTexture) {
      shared.pageAndKind = {0, kTextKind};
      batch.program = oneProgram_ ? kEveryKind : kText;
    } else if (const AtlasPlace* place = samplesPages ? sprites_->atlasPlace(run.texture) : nullptr) {
      shared.region = place->region;
      shared.clip = place->clip;
      // UsePage can change the active unit and the current program, so pages are loaded here,
      // before Draw selects either.
      const int slot = UsePage(place->page);
      batch.program = oneProgram_ || rareKind ? kEveryKind : kPlainLit;
      if (batch.program == kEveryKind) {
        shared.pageAndKind.x = static_cast<float>(slot);
      } else {
        // The plain program samples one of the two arrays, the one holding the page.
        const bool later = slot >= firstSlots_;
        batch.pagesUnit = later ? kLaterPagesUnit : kPagesUnit;
        // With firstSlots_ at 3, slot 4 is layer 1 of the second array.
        shared.pageAndKind.x = static_cast<float>(later ? slot - firstSlots_ : slot);
      }
    } else {
      batch.program = kEveryKind;
      // For the light map no texture is chosen: DrawLightMap draws the whole list in one call and
      // does not read the batches.
      if (samplesPages) {
        batch.texture = OwnTexture(run.texture);
        batch.wrap = run.material == MaterialKind::Scroll;
      }
    }
    const std::size_t end = run.firstQuad + run.quadCount;
    for (std::size_t quad = run.firstQuad; quad < end; ++quad) {
      // A plain quad needs the light map only when it is lit.
      const bool lit = from[quad * 4].params.w > 0.5f;
      Batch quadBatch = batch;
      if (batch.program == kPlainLit && !lit) quadBatch.program = kPlainUnlit;
      // Batches may join neighbouring runs as well as split one. Five plain quads that are lit,
      // lit, unlit, lit, lit give three batches of 2, 1 and 2; drawing order is kept.
      if (!batches_.empty() && batches_.back().SameBinding(quadBatch) &&
          batches_.back().firstQuad + batches_.back().quadCount == quad) {
        ++batches_.back().quadCount;
      } else {
        quadBatch.firstQuad = quad;
        quadBatch.quadCount = 1;
        batches_.push_back(quadBatch);
      }
      for (std::size_t v = quad * 4; v < quad * 4 + 4; ++v) {
        GpuVertex& to = vertices_[v];
        // The shared values go in first, as this assignment overwrites the whole vertex.
        to = shared;
        to.position = from[v].position;
        to.uv = from[v].uv;
        to.color = from[v].color;
        to.params = from[v].params;
      }
    }
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Fresh storage each time lets the driver keep the old data for draws still under way.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GpuVertex)),
               vertices_.data(), GL_STREAM_DRAW);
  // The indices depend only on the number of quads, so the buffer is rewritten only to grow, at
  // least doubling: from 100, a list of 120 makes room for 200. Quad 1 gets 4, 5, 6, 4, 6, 7.
  if (list.quadCount() > indexQuads_) {
    indexQuads_ = std::max<std::size_t>(list.quadCount(), indexQuads_ * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(indexQuads_ * 6);
    for (std::uint32_t q = 0; q < indexQuads_; ++q)
      for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
  }
}

void GpuRenderer::DrawLightMap(const DrawList& lights, const glm::mat4& viewProjection, Color ambient) {
  glBindFramebuffer(GL_FRAMEBUFFER, lightFbo_);
  glViewport(0, 0, lightWidth_, lightHeight_);
  // An ambient of 1 is stored as 0.5, leaving the upper half of the 8-bit range for lights added
  // on top. Without any lights this clear is the whole map.
  glClearColor(ambient.x * 0.5f, ambient.y * 0.5f, ambient.z * 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (lights.quadCount() > 0) {
    Upload(lights, false);
    glEnable(GL_BLEND);
    // Plain addition, so overlapping lights sum and their order does not matter.
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(light_.id);
    glUniformMatrix4fv(light_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(lights.quadCount() * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
  // Draw sets neither framebuffer nor viewport, so both must be put back to the screen's.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
}

void GpuRenderer::Draw(const DrawList& list, const glm::mat4& viewProjection) {
  if (list.quadCount() == 0) return;
  UploadGlyphs();
  Upload(list, true);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque frame stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5
  // = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Each program's view is set the first time the pass uses it.
  std::array<bool, kProgramCount> viewSet{};
  int current = -1;
  // Comes after Upload, which may have left another unit active; the binds in the loop rely on it.
  glActiveTexture(GL_TEXTURE0 + kOwnUnit);
  for (const Batch& batch : batches_) {
    Program& p = programs_[static_cast<std::size_t>(batch.program)];
    if (batch.program != current) {
      glUseProgram(p.id);
      current = batch.program;
      if (!viewSet[static_cast<std::size_t>(current)]) {
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        viewSet[static_cast<std::size_t>(current)] = true;
      }
    }
    if (batch.program == kPlainLit || batch.program == kPlainUnlit) {
      // The program keeps this value from pass to pass, so it is set only when the array changes.
      if (p.pagesUnitSet != batch.pagesUnit) {
        glUniform1i(p.pages, batch.pagesUnit);
        p.pagesUnitSet = batch.pagesUnit;
      }
    }
    if (batch.texture) {
      glBindTexture(GL_TEXTURE_2D, batch.texture);
      // Wrapping is a property of the texture, not of the draw, so it is set back to clamping
      // afterwards for other materials using the same image.
      if (batch.wrap) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    }
    // The offset is in bytes: a batch starting at quad 10 starts at index 60, byte 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(batch.firstQuad * 6 * sizeof(std::uint32_t)));
    if (batch.wrap) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    ++drawCalls_;
  }
  glBindVertexArray(0);
}

Picture GpuRenderer::ReadPixels() const {
  // The frame is sent on its way first: a software driver draws it while the memory for it is
  // being found.
  glFlush();
  Picture picture{.width = width_, .height = height_, .rows = RowOrder::BottomFirst};
  picture.pixels.resize(static_cast<std::size_t>(width_) * height_ * 4);
  // Bound before the queries below, because the preferred read format depends on the framebuffer
  // being read.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The pixels are read in the order the driver keeps them in (Mesa's is BGRA: asked for RGBA,
  // it converts them, at ten times the time).
  GLint format = GL_RGBA, type = GL_UNSIGNED_BYTE;
  glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
  glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
  constexpr GLint kBgra = 0x80E1;  // GL_BGRA_EXT (EXT_read_format_bgra)
  // Any other preferred pair falls back to RGBA bytes, which ES accepts for this kind of
  // framebuffer.
  if (format == kBgra && type == GL_UNSIGNED_BYTE) picture.channels = ChannelOrder::Bgra;
  glReadPixels(0, 0, width_, height_, picture.channels == ChannelOrder::Bgra ? kBgra : GL_RGBA,
               GL_UNSIGNED_BYTE, picture.pixels.data());
  return picture;
}

}  // namespace kw
