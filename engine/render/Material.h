#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/FieldCodec.h"

namespace kw {

// The shading programs a sprite can be drawn with.
enum class MaterialKind {
  Sprite,    // lit by the 2D lights
  Dissolve,  // lit; "_Value" 0 whole ... 1 (and above) gone, with a glowing edge; "_isSlash" flashes
  HitFlash,  // lit; "_isSlash" 1 turns it white
  Scroll,    // lit; "_Float" scrolls the texture along x
  Unlit,     // not lit
  UI,        // not lit; the interface
};

// The kind named "Sprite", "Dissolve", ...; nothing for an unknown name.
std::optional<MaterialKind> MaterialKindFromName(std::string_view name);
const char* MaterialKindName(MaterialKind kind);
// Every kind with its name, for editor fields.
std::vector<std::pair<std::string, MaterialKind>> MaterialKindNames();
// Whether the 2D lights and the night darken what is drawn with this kind.
bool IsLit(MaterialKind kind);

// The number of a material parameter name ("_Value"), the same for the whole run.
int PropertyToID(std::string_view name);
// The name of a parameter number; "" for a number never handed out.
const std::string& PropertyName(int id);

enum class PropertyType { Float, Int, Color };

// One object's material: the program it is drawn with and its own parameters by name
// (float, integer, colour). A parameter that was never set reads as 0, except "_Color",
// which is white.
class Material {
 public:
  explicit Material(MaterialKind kind = MaterialKind::Sprite) : kind_(kind) {}

  MaterialKind kind() const { return kind_; }
  void SetKind(MaterialKind kind) { kind_ = kind; }

  void SetFloat(int id, float value);
  void SetInt(int id, int value);
  void SetColor(int id, Color value);
  float GetFloat(int id) const;
  int GetInt(int id) const;
  Color GetColor(int id) const;
  bool HasProperty(int id) const;
  // Parameter numbers in the order they were first set.
  std::vector<int> propertyIds() const;
  // How a parameter was last set (Float when never).
  PropertyType propertyType(int id) const;

  void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
  void SetInt(std::string_view name, int value) { SetInt(PropertyToID(name), value); }
  void SetColor(std::string_view name, Color value) { SetColor(PropertyToID(name), value); }
  float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  int GetInt(std::string_view name) const { return GetInt(PropertyToID(name)); }
  Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }

  // The main colour "_Color", multiplied with the renderer's colour.
  Color color() const;
  void SetColor(Color value);

 private:
  struct Property {
    int id;
    PropertyType type;
    glm::vec4 value;  // a float or an integer in x; a colour in all four
  };
  Property* Find(int id);
  const Property* Find(int id) const;
  void Set(int id, PropertyType type, glm::vec4 value);

  MaterialKind kind_;
  std::vector<Property> properties_;
};

// Editor values of a material's parameters: {"_Value": 0.5, "_isSlash": 1, "_Color": [3, 3, 3, 1]};
// a whole number sets an integer, another number a float, an array a colour. The kind is
// not part of it.
template <>
struct FieldCodec<Material> {
  static void Read(Material& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(const Material& value);
};

}  // namespace kw
