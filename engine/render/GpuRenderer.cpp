#include "engine/render/internal/GpuRenderer.h"

#include <GLES3/gl3.h>

#include <stb_image.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/internal/Shaders.h"
#include "engine/render/Sprite.h"
#include "engine/text/GlyphAtlas.h"

namespace kw {

namespace {

GLuint Compile(GLenum stage, const std::string& source, bool& ok) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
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

GLuint MakeTexture(int width, int height, GLenum format, const void* pixels, GLint filter) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

const char* FeaturesOf(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::Dissolve: return "#define DISSOLVE\n";
    case MaterialKind::HitFlash: return "#define FLASH\n";
    case MaterialKind::Scroll: return "#define SCROLL\n";
    default: return "";
  }
}

}  // namespace

GpuRenderer::GpuRenderer(SpriteLibrary& sprites, GlyphAtlas* atlas) : sprites_(&sprites), atlas_(atlas) {
  for (const auto& [name, kind] : MaterialKindNames()) programs_[kind] = Build(FeaturesOf(kind), shaders::kSpriteFragment);
  text_ = Build("#define TEXT\n", shaders::kSpriteFragment);
  light_ = Build("", shaders::kLightFragment);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, position));
  attribute(1, 2, offsetof(Vertex, uv));
  attribute(2, 4, offsetof(Vertex, color));
  attribute(3, 4, offsetof(Vertex, params));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  textures_[kWhiteTexture] = MakeTexture(1, 1, GL_RGBA, white, GL_NEAREST);
}

GpuRenderer::~GpuRenderer() {
  for (auto& [kind, p] : programs_) glDeleteProgram(p.id);
  glDeleteProgram(text_.id);
  glDeleteProgram(light_.id);
  for (auto& [image, id] : textures_) glDeleteTextures(1, &id);
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
  if (lightTexture_) glDeleteTextures(1, &lightTexture_);
  if (lightFbo_) glDeleteFramebuffers(1, &lightFbo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

GpuRenderer::Program GpuRenderer::Build(const std::string& defines, const char* fragment) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, shaders::kSpriteVertex, ok_);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, "#version 300 es\n" + defines + fragment, ok_);
  Program p;
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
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
  p.texture = glGetUniformLocation(p.id, "uTexture");
  p.lightMap = glGetUniformLocation(p.id, "uLightMap");
  p.viewportSize = glGetUniformLocation(p.id, "uViewportSize");
  return p;
}

const GpuRenderer::Program& GpuRenderer::ProgramFor(const DrawRun& run) const {
  if (run.texture == kGlyphAtlasTexture) return text_;
  return programs_.at(run.material);
}

unsigned GpuRenderer::Texture(int texture) {
  if (texture == kGlyphAtlasTexture) {
    if (!atlas_) return textures_[kWhiteTexture];
    if (!atlasTexture_ || atlasVersion_ != atlas_->version()) {
      if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
      atlasTexture_ = MakeTexture(atlas_->width(), atlas_->height(), GL_RED, atlas_->pixels().data(), GL_LINEAR);
      atlasVersion_ = atlas_->version();
    }
    return atlasTexture_;
  }
  if (auto it = textures_.find(texture); it != textures_.end()) return it->second;
  const std::string file = sprites_->imageFile(texture).string();
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  GLuint id;
  if (pixels) {
    id = MakeTexture(w, h, GL_RGBA, pixels, GL_LINEAR);
    stbi_image_free(pixels);
  } else {
    Log::Error(file + ": not a readable image (" + stbi_failure_reason() + ")");
    id = textures_[kWhiteTexture];
  }
  textures_[texture] = id;
  return id;
}

void GpuRenderer::ResizeLightMap() {
  const int w = std::max(1, width_ / kLightMapDivisor), h = std::max(1, height_ / kLightMapDivisor);
  if (lightFbo_ && w == lightWidth_ && h == lightHeight_) return;
  if (lightTexture_) glDeleteTextures(1, &lightTexture_);
  if (!lightFbo_) glGenFramebuffers(1, &lightFbo_);
  lightTexture_ = MakeTexture(w, h, GL_RGBA, nullptr, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, lightFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lightTexture_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("the light map framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  lightWidth_ = w;
  lightHeight_ = h;
}

void GpuRenderer::BeginFrame(int width, int height, Color background) {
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
}

void GpuRenderer::Upload(const DrawList& list) {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex)),
               list.vertices().data(), GL_STREAM_DRAW);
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
  glClearColor(ambient.x * 0.5f, ambient.y * 0.5f, ambient.z * 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (lights.quadCount() > 0) {
    Upload(lights);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(light_.id);
    glUniformMatrix4fv(light_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(lights.quadCount() * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
}

void GpuRenderer::Draw(const DrawList& list, const glm::mat4& viewProjection) {
  if (list.quadCount() == 0) return;
  Upload(list);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, lightTexture_);
  for (const DrawRun& run : list.runs()) {
    const Program& p = ProgramFor(run);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(p.texture, 0);
    glUniform1i(p.lightMap, 1);
    glUniform2f(p.viewportSize, static_cast<float>(width_), static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(run.texture));
    const bool scroll = run.material == MaterialKind::Scroll;
    if (scroll) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.firstQuad * 6 * sizeof(std::uint32_t)));
    if (scroll) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    ++drawCalls_;
  }
  glBindVertexArray(0);
}

std::vector<std::uint8_t> GpuRenderer::ReadPixels() const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
  return pixels;
}

}  // namespace kw
