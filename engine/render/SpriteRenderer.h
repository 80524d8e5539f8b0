#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace kw {

// Draws one sprite frame at its object's transform (the whole world matrix, so a rotation of
// 180 degrees about y mirrors it). Drawn in order of sorting layer, order in layer, then depth:
// a smaller world z is nearer and drawn in front.
class SpriteRenderer : public Component {
 public:
  static void Reflect(TypeBuilder<SpriteRenderer>& t);

  // Resource path of the sprite, e.g. "Sprites/Items/Stick"; "" draws nothing.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string_view path) {  // keeps its buffer: no allocation per change
    if (path == sprite_) return;
    sprite_.assign(path);
    ++drawnAs_.spriteVersion;
  }
  int frame() const { return frame_; }
  void SetFrame(int frame) { frame_ = frame; }

  // Multiplied with the texture; above 1 is over-bright ((3, 3, 3, 1) glows white).
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float alpha() const { return color_.w; }
  void SetAlpha(float alpha) { color_.w = alpha; }

  const std::string& sortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(std::string name) {
    sortingLayer_ = std::move(name);
    ++drawnAs_.layerVersion;
  }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // This renderer's own material: its kind and its parameters ("_Value", "_isSlash", "_Float").
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void SetMaterialKind(MaterialKind kind) {
    materialKind_ = kind;
    material_.SetKind(kind);
  }

  void Awake() override;

  // What the drawing found for the sprite's path and sorting layer's name, kept by the renderer
  // while they stay the same (so a frame finds them by number, not by name).
  struct DrawnAs {
    std::uint32_t spriteVersion = 1, layerVersion = 1;  // counted up by each change
    std::uint32_t spriteFound = 0, layerFound = 0;      // the versions the finds below are for
    std::uint64_t finder = 0;                           // who found them (its serial number)
    const void* sprite = nullptr;
    int layer = 0;
  };
  DrawnAs& drawnAs() const { return drawnAs_; }

 private:
  std::string sprite_;
  int frame_ = 0;
  Color color_{1};
  std::string sortingLayer_ = "Default";
  int sortingOrder_ = 0;
  MaterialKind materialKind_ = MaterialKind::Sprite;
  Material material_;
  mutable DrawnAs drawnAs_;
};

}  // namespace kw
