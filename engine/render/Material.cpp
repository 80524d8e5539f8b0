/*
 * Stores material parameters as a short list of number, type and value, and converts them to and
 * from JSON. PropertyToID gives each name a number from one table shared by the whole program. The
 * typed setters pack their value into a four-part vector through Set, and the getters find and
 * unpack it.
 */
#include "engine/render/Material.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace kw {

namespace {

// Lookups in both directions walk this one table, so a kind and its name cannot disagree.
constexpr std::array<std::pair<const char*, MaterialKind>, 6> kKinds{{
    {"Sprite", MaterialKind::Sprite},
    {"Dissolve", MaterialKind::Dissolve},
    {"HitFlash", MaterialKind::HitFlash},
    {"Scroll", MaterialKind::Scroll},
    {"Unlit", MaterialKind::Unlit},
    {"UI", MaterialKind::UI},
}};

// Runs during start-up; the table exists by then because Names() creates it on first use.
const int kColorId = PropertyToID("_Color");

}  // namespace

std::optional<MaterialKind> MaterialKindFromName(std::string_view name) {
  for (const auto& [n, kind] : kKinds)
    if (name == n) return kind;
  return std::nullopt;
}

const char* MaterialKindName(MaterialKind kind) {
  for (const auto& [n, k] : kKinds)
    if (k == kind) return n;
  return "Sprite";
}

std::vector<std::pair<std::string, MaterialKind>> MaterialKindNames() {
  std::vector<std::pair<std::string, MaterialKind>> out;
  for (const auto& [n, kind] : kKinds) out.emplace_back(n, kind);
  return out;
}

bool IsLit(MaterialKind kind) { return kind != MaterialKind::Unlit && kind != MaterialKind::UI; }

namespace {

struct PropertyNames {
  std::map<std::string, int, std::less<>> ids;
  std::vector<std::string> names;
};

PropertyNames& Names() {
  static PropertyNames names;
  return names;
}

}  // namespace

int PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
  // The number is the name's index in the list. It depends on the order of first use, so it may
  // differ between runs, and saved data holds names instead.
  const int id = static_cast<int>(n.names.size());
  n.ids.emplace(std::string(name), id);
  n.names.emplace_back(name);
  return id;
}

// The reference points into a growing list and may dangle once a new name is registered, so use it
// at once. Unknown numbers give an empty name.
const std::string& PropertyName(int id) {
  static const std::string kNone;
  const PropertyNames& n = Names();
  return id >= 0 && static_cast<std::size_t>(id) < n.names.size() ? n.names[static_cast<std::size_t>(id)] : kNone;
}

Material::Property* Material::Find(int id) {
  for (Property& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

const Material::Property* Material::Find(int id) const {
  for (const Property& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

// Replaces value and type in place, so a number occurs once and propertyIds keeps the order of
// first setting.
void Material::Set(int id, PropertyType type, glm::vec4 value) {
  if (Property* p = Find(id))
    *p = {id, type, value};
  else
    properties_.push_back({id, type, value});
}

void Material::SetFloat(int id, float value) { Set(id, PropertyType::Float, {value, 0, 0, 0}); }
// Kept as a float, which is exact for whole numbers up to 16777216.
void Material::SetInt(int id, int value) { Set(id, PropertyType::Int, {static_cast<float>(value), 0, 0, 0}); }
void Material::SetColor(int id, Color value) { Set(id, PropertyType::Color, value); }

PropertyType Material::propertyType(int id) const {
  const Property* p = Find(id);
  return p ? p->type : PropertyType::Float;
}

float Material::GetFloat(int id) const {
  const Property* p = Find(id);
  return p ? p->value.x : 0.0f;
}

int Material::GetInt(int id) const {
  const Property* p = Find(id);
  // Rounds to nearest, so a float parameter of 2.6 reads as 3.
  return p ? static_cast<int>(std::lround(p->value.x)) : 0;
}

Color Material::GetColor(int id) const {
  if (const Property* p = Find(id)) return p->value;
  // An unset main colour reads as white, any other as transparent black.
  return id == kColorId ? Color(1) : Color(0);
}

bool Material::HasProperty(int id) const { return Find(id) != nullptr; }

std::vector<int> Material::propertyIds() const {
  std::vector<int> out;
  for (const Property& p : properties_) out.push_back(p.id);
  return out;
}

Color Material::color() const { return GetColor(kColorId); }
void Material::SetColor(Color value) { SetColor(kColorId, value); }

}  // namespace kw

namespace kw {

void FieldCodec<Material>::Read(Material& value, const nlohmann::json& json, FieldReader& reader) {
  if (!json.is_object()) reader.Expected("an object of material parameters", json);
  // Parameters that the JSON does not mention keep the values they had.
  for (const auto& [name, v] : json.items()) {
    FieldReader field(reader.file(), reader.objectPath(), reader.field() + "." + name);
    // Tested first because is_number is true for integers as well: 2 becomes an Int, 2.0 a Float.
    if (v.is_number_integer()) {
      int i = 0;
      FieldCodec<int>::Read(i, v, field);
      value.SetInt(name, i);
    } else if (v.is_number()) {
      float f = 0;
      FieldCodec<float>::Read(f, v, field);
      value.SetFloat(name, f);
    } else if (v.is_array()) {
      Color c;
      FieldCodec<Color>::Read(c, v, field);
      value.SetColor(name, c);
    } else {
      field.Expected("a number or a colour [r, g, b, a]", v);
    }
  }
}

nlohmann::json FieldCodec<Material>::Write(const Material& value) {
  nlohmann::json out = nlohmann::json::object();
  for (int id : value.propertyIds()) {
    const std::string& name = PropertyName(id);
    // The stored type picks the form, so a float of 2 is written as 2.0 and reads back as a float.
    switch (value.propertyType(id)) {
      case PropertyType::Int: out[name] = value.GetInt(id); break;
      case PropertyType::Float: out[name] = value.GetFloat(id); break;
      case PropertyType::Color: out[name] = FieldCodec<Color>::Write(value.GetColor(id)); break;
    }
  }
  return out;
}

}  // namespace kw
