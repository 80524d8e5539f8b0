/*
 * Turns the JSON of an animation controller into its data structure, and throws a DataError naming
 * the file and the spot for a wrong type, an unknown key or a name that leads nowhere. Parts are
 * read so that each can look up those before it: parameters and clips, then states, then
 * transitions. Names of parameters, clips and target states become indices here, which playback
 * uses without checking them again. A Place is passed down through the readers to know where an
 * error lies.
 */
#include "engine/anim/AnimatorController.h"

#include <array>
#include <initializer_list>
#include <limits>

#include "engine/data/DataError.h"
#include "engine/data/FieldReader.h"
#include "engine/data/JsonNumber.h"

namespace kw {

namespace {

using nlohmann::json;

// Where in a controller file a value is, for errors: "states[1].transitions[0]".
class Place {
 public:
  // Keeps a pointer to the file name, so that string must outlive every Place made from it. The
  // parser passes its own argument, which lasts for the whole parse.
  Place(const std::string& file, std::string path) : file_(&file), path_(std::move(path)) {}
  // Key and Index return a longer copy and leave this one as it was, so it can serve for the next
  // sibling: from the root, Key("states"), Index(1) and Key("clip") give "states[1].clip".
  Place Key(std::string_view key) const { return Place(*file_, Join(std::string(key))); }
  Place Index(std::size_t i) const { return Place(*file_, path_ + "[" + std::to_string(i) + "]"); }

  // Being noreturn, it lets a reader end in Fail without a return value after it.
  [[noreturn]] void Fail(std::string_view field, std::string_view problem) const {
    throw DataError(*file_, path_, std::string(field), std::string(problem));
  }
  void Expect(bool ok, std::string_view field, std::string_view what, const json& found) const {
    if (!ok) Fail(field, "expected " + std::string(what) + ", found " + DescribeJson(found));
  }
  const json& Object(const json& value, std::string_view what) const {
    if (!value.is_object())
      Fail("", "expected " + std::string(what) + " (an object), found " + DescribeJson(value));
    return value;
  }
  // Without this check, a misspelt optional key such as "lop" would be taken as absent and its
  // default used silently.
  void OnlyKeys(const json& object, std::initializer_list<std::string_view> known) const {
    for (const auto& [key, value] : object.items()) {
      bool ok = false;
      for (std::string_view k : known) ok = ok || key == k;
      if (!ok) Fail(key, "unknown field");
    }
  }

 private:
  std::string Join(std::string key) const { return path_.empty() ? key : path_ + "." + key; }
  const std::string* file_;
  std::string path_;
};

// Points into the parsed document, so it is valid only as long as that is. A key present with a
// JSON null is not absent: it gives a pointer to the null, which then fails the reader's type
// check.
const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string RequireString(const Place& at, const json& object, const char* key) {
  const json* value = Member(object, key);
  if (!value) at.Fail(key, "missing");
  // The type is tested before get, here and in the other readers, because get on a wrong type
  // throws the JSON library's own error, which knows nothing of the file and place.
  at.Expect(value->is_string() && !value->get<std::string>().empty(), key, "a name", *value);
  return value->get<std::string>();
}

AnimatorParameterType ParameterType(const Place& at, const json& type) {
  static constexpr std::array<std::pair<std::string_view, AnimatorParameterType>, 4> kTypes = {{
      {"bool", AnimatorParameterType::Bool},
      {"int", AnimatorParameterType::Int},
      {"float", AnimatorParameterType::Float},
      {"trigger", AnimatorParameterType::Trigger},
  }};
  if (type.is_string())
    for (const auto& [name, t] : kTypes)
      if (type.get<std::string>() == name) return t;
  at.Fail("type", "expected \"bool\", \"int\", \"float\" or \"trigger\", found " + DescribeJson(type));
}

// Reads both parameter defaults and the values of conditions, so the two obey the same limits. A
// bool becomes 1 or 0, the form Animator stores and compares; field is the key an error names.
double ParameterValue(const Place& at, const char* field, AnimatorParameterType type, const json& value) {
  switch (type) {
    case AnimatorParameterType::Bool:
      at.Expect(value.is_boolean(), field, "true or false", value);
      return value.get<bool>() ? 1 : 0;
    case AnimatorParameterType::Int:
      // Parameters are read back as int and float: their values must fit those.
      at.Expect(value.is_number_integer() && WholeOf<int>(value), field, "a whole number in range", value);
      return *WholeOf<int>(value);
    case AnimatorParameterType::Float:
      at.Expect(FloatOf(value).has_value(), field, "a number in range", value);
      return *FloatOf(value);
    case AnimatorParameterType::Trigger:
      at.Fail(field, "a trigger has no value");
  }
  return 0;
}

// A parameter is given by its type alone, as in "speed": "float", or as an object with "type" and
// an optional "default". The JSON library walks an object in key order, so a parameter's index
// follows the sorted names, not the order in the file.
std::vector<AnimatorParameter> ReadParameters(const Place& at, const json& parameters) {
  at.Expect(parameters.is_object(), "parameters", "an object of name: type", parameters);
  std::vector<AnimatorParameter> out;
  for (const auto& [name, spec] : parameters.items()) {
    const Place here = at.Key("parameters").Key(name);
    AnimatorParameter p{.name = name};
    if (spec.is_object()) {
      here.OnlyKeys(spec, {"type", "default"});
      const json* type = Member(spec, "type");
      if (!type) here.Fail("type", "missing");
      p.type = ParameterType(here, *type);
      if (const json* value = Member(spec, "default"))
        p.defaultValue = ParameterValue(here, "default", p.type, *value);
    } else {
      p.type = ParameterType(here, spec);
    }
    out.push_back(std::move(p));
  }
  return out;
}

// "Sprites/Player/Flame_0", {"sprite": "Sprites/Player/Flame", "frame": 2}, or with a
// clip-wide "sheet" just the frame number.
AnimationFrame ReadFrame(const Place& at, const json& frame, const json* sheet) {
  // Checked as 64 bits before it is narrowed: 4294967296 cut down to an int could pass as frame 0.
  const auto index = [&](const json& value) {
    at.Expect(value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                  value.get<std::int64_t>() <= std::numeric_limits<int>::max(),
              "frame", "a frame number from 0", value);
    return value.get<int>();
  };
  // A string is a full sprite path with frame 0, even when the clip has a sheet.
  if (frame.is_string() && !frame.get<std::string>().empty()) return {frame.get<std::string>(), 0};
  // A bare number has a meaning only with a sheet; without one it falls through to the error at
  // the end. A fraction such as 1.5 is refused by index.
  if (frame.is_number() && sheet) return {sheet->get<std::string>(), index(frame)};
  if (frame.is_object()) {
    at.OnlyKeys(frame, {"sprite", "frame"});
    AnimationFrame f{RequireString(at, frame, "sprite"), 0};
    if (const json* i = Member(frame, "frame")) f.index = index(*i);
    return f;
  }
  at.Fail("", "expected a sprite path, {\"sprite\": path, \"frame\": n}" +
                  std::string(sheet ? " or a frame number" : "") + ", found " + DescribeJson(frame));
}

AnimationClip ReadClip(const Place& at, const std::string& name, const json& spec) {
  at.Object(spec, "a clip");
  at.OnlyKeys(spec, {"frames", "sheet", "frameRate", "loop", "events"});
  AnimationClip clip{.name = name};
  const json* frames = Member(spec, "frames");
  if (!frames) at.Fail("frames", "missing");
  at.Expect(frames->is_array() && !frames->empty(), "frames", "a list of frames", *frames);
  const json* sheet = Member(spec, "sheet");
  // Checked before the frames are read, because ReadFrame takes the sheet as a string without
  // testing it.
  if (sheet)
    at.Expect(sheet->is_string() && !sheet->get<std::string>().empty(), "sheet", "a sprite path", *sheet);
  for (std::size_t i = 0; i < frames->size(); ++i)
    clip.frames.push_back(ReadFrame(at.Key("frames").Index(i), (*frames)[i], sheet));
  if (const json* rate = Member(spec, "frameRate")) {
    // Playback multiplies time by this rate, so zero would hold the clip on its first frame for
    // good.
    const bool inRange = rate->is_number() && rate->get<double>() > 0 && rate->get<double>() <= kMaxFrameRate;
    at.Expect(inRange, "frameRate", "a number above 0, at most " + std::to_string(int(kMaxFrameRate)), *rate);
    clip.frameRate = rate->get<float>();
  }
  if (const json* loop = Member(spec, "loop")) {
    at.Expect(loop->is_boolean(), "loop", "true or false", *loop);
    clip.loop = loop->get<bool>();
  }
  // Read after the frames, since an event's frame is checked against their count: a clip of 4
  // frames accepts 0 to 3. Playback compares it with a frame number wrapped to that range, so a
  // larger one could never fire.
  if (const json* events = Member(spec, "events")) {
    at.Expect(events->is_array(), "events", "a list", *events);
    for (std::size_t i = 0; i < events->size(); ++i) {
      const Place here = at.Key("events").Index(i);
      const json& e = here.Object((*events)[i], "an event");
      here.OnlyKeys(e, {"frame", "call"});
      const json* frame = Member(e, "frame");
      if (!frame) here.Fail("frame", "missing");
      const bool inClip = frame->is_number_integer() && frame->get<std::int64_t>() >= 0 &&
                          frame->get<std::int64_t>() < static_cast<std::int64_t>(clip.frames.size());
      here.Expect(inClip, "frame", "a frame index from 0 to " + std::to_string(clip.frames.size() - 1),
                  *frame);
      clip.events.push_back({frame->get<int>(), RequireString(here, e, "call")});
    }
  }
  return clip;
}

// Needs the parameters in c already, because the parameter's type decides which tests and which
// values are allowed.
AnimatorCondition ReadCondition(const Place& at, const json& spec, const AnimatorController& c) {
  using Test = AnimatorCondition::Test;
  at.Object(spec, "a condition");
  at.OnlyKeys(spec, {"param", "equals", "notEquals", "greater", "less"});
  const std::string name = RequireString(at, spec, "param");
  AnimatorCondition condition{.parameter = c.FindParameter(name)};
  if (condition.parameter < 0) at.Fail("param", "no parameter named \"" + name + "\"");
  const AnimatorParameterType type = c.parameters[condition.parameter].type;

  static constexpr std::array<std::pair<const char*, Test>, 4> kTests = {{
      {"equals", Test::Equals},
      {"notEquals", Test::NotEquals},
      {"greater", Test::Greater},
      {"less", Test::Less},
  }};
  const char* testName = nullptr;
  // Finds the single test given. {"param": "speed", "greater": 1, "less": 5} fails at "less"; such
  // a range is written as two conditions, since a transition needs all of its conditions to hold.
  for (const auto& [key, test] : kTests) {
    if (!Member(spec, key)) continue;
    if (testName)
      at.Fail(key, std::string("a condition has one test; \"") + testName + "\" is already given");
    testName = key;
    condition.test = test;
  }
  // A trigger is either set or not, so its condition consists of the "param" alone and no value is
  // read.
  if (type == AnimatorParameterType::Trigger) {
    if (testName) at.Fail(testName, "a trigger condition takes no test");
    condition.test = Test::Trigger;
    return condition;
  }
  if (!testName) at.Fail("", "needs one of \"equals\", \"notEquals\", \"greater\" or \"less\"");
  const bool ordered = condition.test == Test::Greater || condition.test == Test::Less;
  if (type == AnimatorParameterType::Bool && ordered)
    at.Fail(testName, "a bool is tested with \"equals\" or \"notEquals\"");
  // testName is known to be present at this point. That matters because operator[] on a const JSON
  // object must not be given a missing key.
  condition.value = ParameterValue(at, testName, type, spec[testName]);
  return condition;
}

AnimatorTransition ReadTransition(const Place& at, const json& spec, const AnimatorController& c) {
  at.Object(spec, "a transition");
  at.OnlyKeys(spec, {"to", "when", "exitTime"});
  const std::string to = RequireString(at, spec, "to");
  // Looks among the states in c, so all of them must have been added before the first transition
  // is read.
  AnimatorTransition t{.to = c.FindState(to)};
  if (t.to < 0) at.Fail("to", "no state named \"" + to + "\"");
  if (const json* when = Member(spec, "when")) {
    at.Expect(when->is_array(), "when", "a list of conditions", *when);
    for (std::size_t i = 0; i < when->size(); ++i)
      t.conditions.push_back(ReadCondition(at.Key("when").Index(i), (*when)[i], c));
  }
  if (const json* exit = Member(spec, "exitTime")) {
    at.Expect(exit->is_number() && exit->get<double>() >= 0, "exitTime", "a number from 0", *exit);
    // Counted in passes of the clip, not seconds: 1.5 waits for one and a half passes.
    t.exitTime = exit->get<double>();
  }
  // A transition with neither would hold at every step and leave its state at once. An empty
  // "when" list counts as no conditions.
  if (t.conditions.empty() && !t.exitTime)
    at.Fail("", "a transition needs conditions (\"when\") or an \"exitTime\"");
  return t;
}

std::vector<AnimatorTransition> ReadTransitions(const Place& at, const json& object, const char* key,
                                                const AnimatorController& c) {
  std::vector<AnimatorTransition> out;
  const json* list = Member(object, key);
  // The key is optional: a state without it has no transitions of its own.
  if (!list) return out;
  at.Expect(list->is_array(), key, "a list of transitions", *list);
  for (std::size_t i = 0; i < list->size(); ++i)
    out.push_back(ReadTransition(at.Key(key).Index(i), (*list)[i], c));
  return out;
}

int FindClip(const AnimatorController& c, std::string_view name) {
  for (std::size_t i = 0; i < c.clips.size(); ++i)
    if (c.clips[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The index is also the position of the parameter's value in each Animator's values_, so the list
// must not be reordered after loading.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Sees only the states added so far, which is what lets the parser use it to spot a second state
// of the same name.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

AnimatorController ParseAnimatorController(const json& json, const std::string& file) {
  const Place root(file, "");
  root.Object(json, "an animation controller");
  root.OnlyKeys(json, {"parameters", "clips", "states", "anyState"});
  AnimatorController c;
  if (const auto* parameters = Member(json, "parameters")) c.parameters = ReadParameters(root, *parameters);

  const auto* clips = Member(json, "clips");
  if (!clips) root.Fail("clips", "missing");
  root.Expect(clips->is_object() && !clips->empty(), "clips", "an object of name: clip", *clips);
  // The parsed object holds each key once, so clips need no check for repeated names as states do.
  for (const auto& [name, spec] : clips->items())
    c.clips.push_back(ReadClip(root.Key("clips").Key(name), name, spec));

  // Every state first, so transitions may name states further down.
  const auto* states = Member(json, "states");
  if (!states) root.Fail("states", "missing");
  // At least one state is required, and the first has a special role: Animator enters index 0 when
  // it starts.
  root.Expect(states->is_array() && !states->empty(), "states", "a list of states", *states);
  for (std::size_t i = 0; i < states->size(); ++i) {
    const Place here = root.Key("states").Index(i);
    const auto& spec = here.Object((*states)[i], "a state");
    here.OnlyKeys(spec, {"name", "clip", "transitions"});
    AnimatorState state{.name = RequireString(here, spec, "name")};
    if (c.FindState(state.name) >= 0) here.Fail("name", "a second state named \"" + state.name + "\"");
    const std::string clip = RequireString(here, spec, "clip");
    // Resolved right away, which works because all clips were read above.
    state.clip = FindClip(c, clip);
    if (state.clip < 0) here.Fail("clip", "no clip named \"" + clip + "\"");
    c.states.push_back(std::move(state));
  }
  // The loop above added exactly one state per entry or threw, so index i means the same state in
  // both lists.
  for (std::size_t i = 0; i < states->size(); ++i)
    c.states[i].transitions = ReadTransitions(root.Key("states").Index(i), (*states)[i], "transitions", c);
  // Also read after the states, as these transitions name their targets in the same way.
  c.anyState = ReadTransitions(root, json, "anyState", c);
  return c;
}

}  // namespace kw
