/*
 * Builds trees of scene objects from the JSON of a template or a scene. Node handles each JSON
 * object and hands it to Plain or Instance, which recurse through children and nested templates.
 * References met on the way are collected, because their targets may not exist yet. When a file's
 * tree is complete its relative references are resolved; those starting with "/" wait until the
 * outermost build is done. Bad input throws DataError naming file, object and field.
 */
#include "engine/data/ObjectBuilder.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/FieldReader.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

using nlohmann::json;

// Deep enough for any sensible nesting, shallow enough to stop a template that contains
// itself through others long before the stack is in danger.
constexpr std::size_t kMaxTemplateDepth = 16;

// Gives "Arm" for an empty parent and "Arm/Hand" for parent "Arm", so paths never gain a leading
// slash from an empty parent.
std::string Join(std::string_view parent, std::string_view name) {
  std::string out(parent);
  if (!out.empty()) out += '/';
  return out += name;
}

bool IsRootPath(std::string_view path) { return path.empty() || path == "."; }

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
// returned.
std::string LastSegment(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string Indexed(std::string_view key, std::size_t i) {
  return std::string(key) + "[" + std::to_string(i) + "]";
}

// One file being built: a template, or a scene (which has no single root object).
struct FileScope {
  std::string file;
  // Stays null while the file's nodes are being built, and for a scene throughout; ResolveFile
  // uses it to choose how relative paths are looked up.
  SceneObject* root = nullptr;
  // Holds what this file itself wrote, including its overrides of an instanced template's fields.
  // The fields set in that template's own file go to that file's scope.
  std::vector<PendingReference> references;
};

// One build: a template with everything it instances, or a scene.
class TreeBuilder {
 public:
  explicit TreeBuilder(World& world)
      : world_(world),
        registry_(world.registry()),
        settings_(world.settings()),
        resources_(world.resources()) {}

  // "/" references are resolved last, after the template and all its nested templates have been
  // built and their relative references settled.
  std::unique_ptr<SceneObject> Template(const kw::Template& tmpl) {
    auto root = TemplateFile(tmpl, tmpl.name());
    ResolveAbsolute();
    return root;
  }

  std::vector<std::unique_ptr<SceneObject>> Scene(const json& scene, const std::string& file) {
    if (!scene.is_object())
      throw DataError(file, "", "", "a scene file is {\"objects\": [...]}, found " + DescribeJson(scene));
    // An unknown key is an error, but a missing "objects" is not: {} builds an empty scene.
    for (const auto& [key, value] : scene.items())
      if (key != "objects") throw DataError(file, "", key, "unknown key (a scene file has only \"objects\")");
    std::vector<std::unique_ptr<SceneObject>> roots;
    // Set before any node is built and pointing at the local list, so "/" paths, also those from
    // nested templates, are searched among this scene's roots. It is of use only until this method
    // returns.
    sceneRoots_ = &roots;
    FileScope scope{file};
    if (auto it = scene.find("objects"); it != scene.end()) {
      if (!it->is_array())
        throw DataError(file, "", "objects", "expected an array of objects, found " + DescribeJson(*it));
      for (std::size_t i = 0; i < it->size(); ++i)
        roots.push_back(Node((*it)[i], scope, "", false, Indexed("objects", i), ""));
    }
    ResolveFile(scope);
    ResolveAbsolute();
    return roots;
  }

 private:
  std::unique_ptr<SceneObject> TemplateFile(const kw::Template& tmpl, const std::string& rootName) {
    // Pushed before the nodes are built so that Instance can see which templates are open, and
    // popped afterwards so that siblings may use the same template again. A throw skips the pop,
    // which does no harm because the builder is dropped with it.
    chain_.push_back(tmpl.path());
    FileScope scope{tmpl.file()};
    auto root = Node(tmpl.root(), scope, "", true, "", rootName);
    scope.root = root.get();
    // Relative references are settled here, before an enclosing file applies its overrides. They
    // therefore point into this template's own tree.
    ResolveFile(scope);
    chain_.pop_back();
    return root;
  }

  // `slot` tells where the node sits ("children[2]") for errors about a node without a name.
  std::unique_ptr<SceneObject> Node(const json& node, FileScope& scope, const std::string& parentPath,
                                    bool isFileRoot, const std::string& slot,
                                    const std::string& defaultName) {
    if (!node.is_object())
      throw DataError(scope.file, parentPath, slot, "expected an object, found " + DescribeJson(node));
    const auto templateIt = node.find("template");
    const bool isInstance = templateIt != node.end();
    std::string name;
    // The name comes from the first source that has one: the node's "name", the default passed in,
    // then the last part of the template path, so "enemies/Bat" gives "Bat". A plain child without
    // a name is an error.
    if (auto it = node.find("name"); it != node.end()) {
      if (!it->is_string())
        throw DataError(scope.file, parentPath, Join(slot, "name"),
                        "expected a string, found " + DescribeJson(*it));
      name = it->get<std::string>();
    } else if (!defaultName.empty()) {
      name = defaultName;
    } else if (isInstance && templateIt->is_string()) {
      name = LastSegment(templateIt->get<std::string>());
    } else {
      throw DataError(scope.file, parentPath, slot, "an object needs a \"name\"");
    }
    // Error paths start below the file's root, whose own path is "". A child "Arm" of the root is
    // "Arm" and its child "Hand" is "Arm/Hand"; the root's name does not appear.
    const std::string path = isFileRoot ? "" : Join(parentPath, name);
    return isInstance ? Instance(node, scope, path, name) : Plain(node, scope, path, name);
  }

  std::unique_ptr<SceneObject> Plain(const json& node, FileScope& scope, const std::string& path,
                                     const std::string& name) {
    auto object = std::make_unique<SceneObject>(world_, name);
    for (const auto& [key, value] : node.items()) {
      // ObjectKey applies the shared keys and returns false for the rest, which leaves components,
      // children and mistakes to the branches below.
      if (key == "name" || ObjectKey(*object, key, value, scope, path)) continue;
      if (key == "components") {
        AddComponents(*object, value, scope, path, key);
      } else if (key == "children") {
        AddChildren(*object, value, scope, path);
      } else {
        throw DataError(
            scope.file, path, key,
            "unknown key (an object has name, tag, layer, active, position, rotation, scale, components, "
            "children, or is a template instance with \"template\")");
      }
    }
    return object;
  }

  // Builds the named template as a file of its own, then layers this node's changes on the result.
  // Errors in the changes name the outer file and the instance's path; errors inside the template
  // name the template's file.
  std::unique_ptr<SceneObject> Instance(const json& node, FileScope& scope, const std::string& path,
                                        const std::string& name) {
    const FieldReader at(scope.file, path, "template");
    const json& templateJson = node.at("template");
    if (!templateJson.is_string()) at.Expected("a template path", templateJson);
    const std::string templatePath = templateJson.get<std::string>();
    // The chain holds the templates still being built. With A -> B open, an instance of A in B
    // fails with "A -> B -> A", while two instances of A side by side are fine.
    if (std::find(chain_.begin(), chain_.end(), templatePath) != chain_.end()) {
      std::string loop;
      for (const std::string& t : chain_) loop += t + " -> ";
      at.Fail("template \"" + templatePath + "\" contains itself (" + loop + templatePath + ")");
    }
    // The chain already counts the enclosing templates, so sixteen may be open at once and a
    // seventeenth is refused. A scene adds nothing to the count.
    if (chain_.size() >= kMaxTemplateDepth)
      at.Fail("templates nested more than " + std::to_string(kMaxTemplateDepth) + " deep");
    // Looked up first so that a missing template is reported at the node that asks for it.
    if (!resources_.FindFile(templatePath, ".json")) at.Fail("no template \"" + templatePath + "\"");
    const auto tmpl = resources_.RequireTemplate(templatePath);  // a broken file names itself

    auto root = TemplateFile(*tmpl, tmpl->name());
    // The instance's name replaces the one the template gave its root. References inside the
    // template are relative to the root and do not mention its name, so they are unaffected.
    root->SetName(name);
    for (const auto& [key, value] : node.items()) {
      // These keys are skipped here because they are applied elsewhere, and the last three need
      // the fixed order below rather than the order of the JSON keys.
      if (key == "template" || key == "name" || key == "overrides" || key == "addComponents" ||
          key == "children")
        continue;
      if (!ObjectKey(*root, key, value, scope, path))
        throw DataError(scope.file, path, key,
                        "unknown key (a template instance has template, name, tag, layer, active, position, "
                        "rotation, scale, overrides, addComponents and children)");
    }
    // Overrides run before components and children are added, so their paths and type names,
    // including "Name#1" indexes, see the template's content and not this node's additions.
    if (auto it = node.find("overrides"); it != node.end()) Overrides(*root, *it, scope, path, templatePath);
    if (auto it = node.find("addComponents"); it != node.end())
      AddComponents(*root, *it, scope, path, "addComponents");
    if (auto it = node.find("children"); it != node.end()) AddChildren(*root, *it, scope, path);
    return root;
  }

  // The keys plain objects, instances and overrides share. False when `key` is not one.
  bool ObjectKey(SceneObject& object, const std::string& key, const json& value, FileScope& scope,
                 const std::string& path) {
    // This reader has no reference list; none of the shared keys can hold a reference.
    FieldReader reader(scope.file, path, key);
    if (key == "active") {
      bool active = true;
      FieldCodec<bool>::Read(active, value, reader);
      object.SetActive(active);
    } else if (key == "tag") {
      std::string tag;
      FieldCodec<std::string>::Read(tag, value, reader);
      if (!settings_.IsTag(tag)) reader.Fail("unknown tag \"" + tag + "\" (not in the project settings)");
      object.SetTag(std::move(tag));
    } else if (key == "layer") {
      object.SetLayer(Layer(value, reader));
    } else if (key == "position" || key == "rotation" || key == "scale") {
      // The codec fills in z = 0 for a two-number value, so a flat position or rotation also
      // resets z rather than keeping the template's.
      Vec3 v(0);
      FieldCodec<Vec3>::Read(v, value, reader);
      Transform& t = object.transform();
      if (key == "position") {
        t.SetLocalPosition(v);
      } else if (key == "rotation") {
        t.SetLocalEulerAngles(v);
      } else {
        // The codec turns [2, 3] into (2, 3, 0); the fix-up makes it (2, 3, 1). Read has already
        // made sure that value is an array of two or three numbers.
        if (value.size() == 2) v.z = 1;  // a flat [x, y] scale keeps depth
        t.SetLocalScale(v);
      }
    } else {
      return false;
    }
    return true;
  }

  int Layer(const json& value, const FieldReader& reader) const {
    if (value.is_string()) {
      const std::string name = value.get<std::string>();
      if (auto layer = settings_.LayerFromName(name)) return *layer;
      reader.Fail("unknown layer \"" + name + "\" (not in the project settings)");
    }
    if (!value.is_number_integer()) reader.Expected("a layer name or number", value);
    // Unsigned JSON numbers pass the check above too. One of 2^63 or more turns negative in this
    // conversion and is caught by the n < 0 test.
    const std::int64_t n = value.get<std::int64_t>();
    if (n < 0 || n >= ProjectSettings::kLayerCount)
      reader.Fail("layer " + value.dump() + " is out of range (0 to " +
                  std::to_string(ProjectSettings::kLayerCount - 1) + ")");
    return static_cast<int>(n);
  }

  void AddChildren(SceneObject& parent, const json& children, FileScope& scope, const std::string& path) {
    if (!children.is_array())
      throw DataError(scope.file, path, "children",
                      "expected an array of objects, found " + DescribeJson(children));
    // Each child is finished, with its own subtree, before the parent takes ownership. The
    // parent's path is passed down so that the child's errors show where it hangs.
    for (std::size_t i = 0; i < children.size(); ++i)
      parent.transform().AddChild(Node(children[i], scope, path, false, Indexed("children", i), ""));
  }

  void AddComponents(SceneObject& object, const json& list, FileScope& scope, const std::string& path,
                     const std::string& key) {
    if (!list.is_array())
      throw DataError(scope.file, path, key, "expected an array of components, found " + DescribeJson(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& entry = list[i];
      const std::string slot = Indexed(key, i);
      if (!entry.is_object())
        throw DataError(scope.file, path, slot,
                        "expected {\"type\": \"TypeName\", ...}, found " + DescribeJson(entry));
      const auto type = entry.find("type");
      if (type == entry.end() || !type->is_string())
        throw DataError(scope.file, path, slot + ".type", "a component needs a \"type\" name");
      const std::string typeName = type->get<std::string>();
      auto component = registry_.Create(typeName);
      if (!component)
        throw DataError(scope.file, path, slot + ".type", "unknown component type \"" + typeName + "\"");
      // Attached before its values are read, because the reader hands the component to the codecs
      // as the owner, whose object should then be reachable. The object owns it from here on, and
      // c stays a plain reference.
      Component& c = object.AddComponent(std::move(component));
      ComponentValues(c, entry, scope, path, true);
    }
  }

  // Editor values replace only the defaults they name.
  void ComponentValues(Component& c, const json& values, FileScope& scope, const std::string& path,
                       bool hasType) {
    // The type is dereferenced unchecked, so the component must have a registered one. On the
    // override path FindComponentNamed has already skipped components without a type.
    const ComponentType& type = *c.type();
    for (const auto& [key, value] : values.items()) {
      // In a component list "type" chooses the class and is not a value. In an override the class
      // is the key outside, so "type" here is looked up like any other field.
      if (hasType && key == "type") continue;
      const std::string field = type.name + "." + key;
      FieldReader reader(scope.file, path, field, &scope.references, &c);
      // Handled ahead of the field lookup, so a registered field with this name would not be
      // reached from data.
      if (key == "enabled") {
        bool enabled = true;
        FieldCodec<bool>::Read(enabled, value, reader);
        c.SetEnabled(enabled);
        continue;
      }
      const FieldInfo* info = type.FindField(key);
      if (!info) reader.Fail(type.name + " has no field \"" + key + "\"" + KnownFields(type));
      // A value read again (an override) replaces references still waiting from the first read.
      const auto stale = [&](const PendingReference& r) { return r.owner == &c && r.field == field; };
      std::erase_if(scope.references, stale);
      // Both lists need the sweep: a "/" reference from a nested template has already moved to
      // absolute_ when an outer override reads the field again. Left in place, the old entry would
      // later overwrite the new value, or write through a pointer to a vector element that the
      // second read has replaced. Elements of one array share owner and field, so they go
      // together.
      std::erase_if(absolute_, stale);
      info->read(c, value, reader);
    }
  }

  static std::string KnownFields(const ComponentType& type) {
    if (type.fields.empty()) return " (it has no fields)";
    std::string out = " (its fields:";
    for (const FieldInfo& f : type.fields) out += " " + f.name;
    return out + ")";
  }

  // Each key is an object path below the instance's root, with "" or "." for the root itself, and
  // each entry changes that one object. The objects must already exist, since overrides create
  // nothing.
  void Overrides(SceneObject& root, const json& overrides, FileScope& scope, const std::string& instancePath,
                 const std::string& templatePath) {
    if (!overrides.is_object())
      throw DataError(scope.file, instancePath, "overrides",
                      "expected an object of object paths and overrides, found " + DescribeJson(overrides));
    for (const auto& [key, entry] : overrides.items()) {
      SceneObject* target = &root;
      if (!IsRootPath(key)) {
        Transform* t = root.transform().Find(key);
        if (!t)
          throw DataError(scope.file, instancePath, "overrides",
                          "template \"" + templatePath + "\" has no object \"" + key + "\"");
        target = &t->gameObject();
      }
      // For errors, the key is added to the instance's path: "Handle" under "Room/Door" is
      // reported as "Room/Door/Handle".
      const std::string path = IsRootPath(key) ? instancePath : Join(instancePath, key);
      if (!entry.is_object())
        throw DataError(scope.file, path, "overrides",
                        "expected an object of overridden values, found " + DescribeJson(entry));
      for (const auto& [name, value] : entry.items()) {
        if (ObjectKey(*target, name, value, scope, path)) continue;
        // "name" ends up here as well, so an override cannot rename an object in the template.
        if (name != "components")
          throw DataError(
              scope.file, path, name,
              "unknown key in an override (expected active, tag, layer, position, rotation, scale or "
              "components)");
        OverrideComponents(*target, value, scope, path);
      }
    }
  }

  void OverrideComponents(SceneObject& object, const json& components, FileScope& scope,
                          const std::string& path) {
    if (!components.is_object())
      throw DataError(scope.file, path, "components",
                      "expected {\"TypeName\": {\"field\": value}}, found " + DescribeJson(components));
    for (const auto& [typeKey, values] : components.items()) {
      // The key may carry an index, so "Name#1" reaches the second component of that type on the
      // object.
      Component* c = FindComponentNamed(object, typeKey);
      if (!c)
        throw DataError(scope.file, path, "components." + typeKey,
                        "the object has no component \"" + typeKey + "\"");
      if (!values.is_object())
        throw DataError(scope.file, path, "components." + typeKey,
                        "expected an object of field values, found " + DescribeJson(values));
      ComponentValues(*c, values, scope, path, false);
    }
  }

  // --- references ---

  void ResolveFile(FileScope& scope) {
    // "/" references are moved out to wait; the others are resolved at once, from the template's
    // root or, in a scene, by the name of a root object.
    for (PendingReference& ref : scope.references) {
      if (ref.path.starts_with('/')) {
        absolute_.push_back(std::move(ref));  // waits for the whole build
      } else if (scope.root) {
        Resolve(ref, Relative(*scope.root, ref.path), "(paths start at the template's root object)");
      } else {
        Resolve(ref, FromSceneRoot(ref.path), "(paths start at the scene's root objects)");
      }
    }
    // Drops the entries, some of which have been moved from, so that nothing can be resolved
    // twice.
    scope.references.clear();
  }

  void ResolveAbsolute() {
    // Works on a local copy of the list and leaves the member empty.
    std::vector<PendingReference> refs = std::move(absolute_);
    absolute_.clear();
    for (PendingReference& ref : refs) Resolve(ref, FromSceneRoot(ref.path), "in the scene");
  }

  static void Resolve(const PendingReference& ref, SceneObject* target, const char* where) {
    if (!target)
      throw DataError(ref.file, ref.objectPath, ref.field,
                      ref.where + "no object \"" + ref.path + "\" " + where);
    // The target exists, but assign may still refuse it, for instance when it lacks the component
    // type the field wants. Its text is then put into the error.
    if (std::string problem = ref.assign(*target); !problem.empty())
      throw DataError(ref.file, ref.objectPath, ref.field, ref.where + "\"" + ref.path + "\": " + problem);
  }

  static SceneObject* Relative(SceneObject& root, const std::string& path) {
    if (IsRootPath(path)) return &root;
    Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }

  // The scene being built, or the world's scenes when a template is instantiated on its own.
  SceneObject* FromSceneRoot(std::string_view path) const {
    while (path.starts_with('/')) path.remove_prefix(1);
    // After the slashes are stripped, "/", "" and "." name no object, and the caller reports them
    // as not found.
    if (IsRootPath(path)) return nullptr;  // a scene has no single root object
    const std::size_t slash = path.find('/');
    // "/A/B/C" splits into the root name "A" and the rest "B/C", which is searched below that
    // root.
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    std::vector<SceneObject*> roots;
    // While a scene is built, only its own roots are searched, not objects already in the world. A
    // template built on its own searches the world's live objects that have no parent.
    if (sceneRoots_) {
      for (const auto& r : *sceneRoots_) roots.push_back(r.get());
    } else {
      world_.ForEachObject([&](SceneObject& o) {
        if (!o.parentObject() && !o.destroyed()) roots.push_back(&o);
      });
    }
    for (SceneObject* root : roots) {
      // Root names may repeat. If the rest of the path is not found below one match, the search
      // goes on to the next, so the first root that contains the whole path wins.
      if (root->name() != first) continue;
      if (rest.empty()) return root;
      if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
    }
    return nullptr;
  }

  World& world_;
  const ComponentRegistry& registry_;
  const ProjectSettings& settings_;
  Resources& resources_;
  // Holds template paths as written in the data; its length is the nesting depth checked in
  // Instance.
  std::vector<std::string> chain_;  // templates being built, outermost first
  // Not owned. Null means a template is being built on its own, which makes FromSceneRoot search
  // the world instead.
  const std::vector<std::unique_ptr<SceneObject>>* sceneRoots_ = nullptr;
  // "/" references from every file of the build, kept until the outermost tree is complete.
  std::vector<PendingReference> absolute_;
};

}  // namespace

ObjectBuilder::ObjectBuilder(World& world) : world_(world) {}

std::unique_ptr<SceneObject> ObjectBuilder::BuildTemplate(const Template& tmpl) {
  // A new builder for each call starts with an empty chain and no waiting references, so a build
  // that threw leaves nothing behind for the next one.
  return TreeBuilder(world_).Template(tmpl);
}

std::vector<std::unique_ptr<SceneObject>> ObjectBuilder::BuildScene(const nlohmann::json& scene,
                                                                    const std::string& file) {
  return TreeBuilder(world_).Scene(scene, file);
}

}  // namespace kw
