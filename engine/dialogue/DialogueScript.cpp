/*
 * Converts dialogue blocks between JSON and DialogueBlocks and checks them while reading. Reading
 * takes three steps: all blocks are parsed, then the block names in jumps and menus are looked up,
 * and last the jumps are followed to find cycles that never pause. The order matters, because a
 * command may name a block that comes later and the cycle search follows names already known to
 * exist. Errors go through a FieldReader that carries the exact place in the script.
 */
#include "engine/dialogue/DialogueScript.h"

#include <set>
#include <string>
#include <vector>

namespace kw {

namespace {

using nlohmann::json;

// The upper limit equals the number of choice actions the dialogue box polls, and the error text
// in ReadCommand spells both limits out in words; change them together.
constexpr std::size_t kMinChoices = 2;
constexpr std::size_t kMaxChoices = 4;

// Makes a reader for a nested place by extending the field name: field "blocks" with ".intro[2]"
// reports as "blocks.intro[2]".
FieldReader At(const FieldReader& reader, const std::string& where) {
  return FieldReader(reader.file(), reader.objectPath(), reader.field() + where, nullptr, reader.owner());
}

std::string ReadString(const json& j, const FieldReader& at) {
  // Expected is relied on not to return, here and in the other readers: the get below needs a
  // string.
  if (!j.is_string()) at.Expected("a string", j);
  return j.get<std::string>();
}

DialogueChoice ReadChoice(const json& j, const FieldReader& at) {
  if (!j.is_object()) at.Expected("a choice {\"text\", \"block\"}", j);
  DialogueChoice choice;
  // Flags instead of a test for empty strings, so an empty "text" is accepted while a missing one
  // is not. An empty "block" gets through here but fails the later name lookup, as no block has an
  // empty name.
  bool hasText = false, hasBlock = false;
  for (const auto& [key, v] : j.items()) {
    if (key == "text") {
      choice.text = ReadString(v, At(at, ".text"));
      hasText = true;
    } else if (key == "block") {
      choice.block = ReadString(v, At(at, ".block"));
      hasBlock = true;
    } else {
      at.Fail("unknown key \"" + key + "\" (a choice has text and block)");
    }
  }
  if (!hasText || !hasBlock) at.Fail("a choice needs \"text\" and \"block\"");
  return choice;
}

DialogueCommand ReadCommand(const json& j, FieldReader at) {
  if (!j.is_object()) at.Expected("a command object (say, menu, call, wait or jump)", j);
  static const std::set<std::string> kKinds = {"say", "menu", "call", "wait", "jump"};
  // The kind is settled in a pass of its own, because whether "speaker" and "text" are allowed
  // depends on it: the first goes only with say, the second only with call.
  std::string kind;
  for (const auto& [key, v] : j.items())
    if (kKinds.contains(key)) {
      // Keys come in sorted order, so {"say": ..., "call": ...} is reported as "found both call
      // and say".
      if (!kind.empty())
        at.Fail("a command is one of say, menu, call, wait, jump; found both " + kind + " and " + key);
      kind = key;
    }
  if (kind.empty()) at.Fail("a command needs one of say, menu, call, wait, jump");
  DialogueCommand command;
  for (const auto& [key, v] : j.items()) {
    FieldReader field = At(at, "." + key);
    if (key == "say") {
      command.kind = DialogueCommand::Kind::Say;
      command.text = ReadString(v, field);
    } else if (key == "speaker" && kind == "say") {
      command.speaker = ReadString(v, field);
    } else if (key == "menu") {
      command.kind = DialogueCommand::Kind::Menu;
      if (!v.is_array()) field.Expected("an array of choices", v);
      if (v.size() < kMinChoices || v.size() > kMaxChoices)
        field.Fail("a menu has two to four choices, found " + std::to_string(v.size()));
      for (std::size_t i = 0; i < v.size(); ++i)
        command.choices.push_back(ReadChoice(v[i], At(at, ".menu[" + std::to_string(i) + "]")));
    } else if (key == "call") {
      command.kind = DialogueCommand::Kind::Call;
      FieldCodec<OperationCall>::Read(command.call, v, field);
    } else if (key == "text" && kind == "call") {
      command.text = ReadString(v, field);
    } else if (key == "wait") {
      command.kind = DialogueCommand::Kind::Wait;
      // is_number is tested first, so get<double> is not tried on a string. Zero is accepted,
      // though it does not count as a pause in Pauses.
      if (!v.is_number() || v.get<double>() < 0) field.Expected("a number of seconds, 0 or more", v);
      command.seconds = v.get<float>();
    } else if (key == "jump") {
      command.kind = DialogueCommand::Kind::Jump;
      command.block = ReadString(v, field);
    } else {
      // Also catches a known key in the wrong command, such as "speaker" beside "wait".
      at.Fail("unknown key \"" + key + "\" in a " + kind + " command");
    }
  }
  return command;
}

}  // namespace

// The pointer leads into `list` and holds only until the list is changed.
const DialogueBlock* DialogueBlocks::Find(std::string_view name) const {
  for (const DialogueBlock& b : list)
    if (b.name == name) return &b;
  return nullptr;
}

void FieldCodec<DialogueBlocks>::Read(DialogueBlocks& value, const json& j, FieldReader& reader) {
  if (!j.is_object()) reader.Expected("an object of blocks {\"name\": [commands]}", j);
  value.list.clear();
  // A json object holds each key once, which makes the names unique; if the text repeats a name,
  // the parser keeps the last value. Blocks come in key order, not in the order of the file.
  for (const auto& [name, commands] : j.items()) {
    const std::string where = "." + name;
    FieldReader block = At(reader, where);
    if (name.empty()) reader.Fail("a block needs a name");
    if (!commands.is_array()) block.Expected("an array of commands", commands);
    DialogueBlock read{name, {}};
    for (std::size_t i = 0; i < commands.size(); ++i)
      read.commands.push_back(ReadCommand(commands[i], At(reader, where + "[" + std::to_string(i) + "]")));
    value.list.push_back(std::move(read));
  }
  // Runs only after all blocks are read, so jumps forward are found. `choices` is empty for
  // commands other than menus, which makes the inner loop pass over them.
  for (const DialogueBlock& b : value.list)
    for (std::size_t i = 0; i < b.commands.size(); ++i) {
      const DialogueCommand& c = b.commands[i];
      const std::string where = "." + b.name + "[" + std::to_string(i) + "]";
      if (c.kind == DialogueCommand::Kind::Jump && !value.Find(c.block))
        At(reader, where + ".jump").Fail("no block \"" + c.block + "\"");
      for (std::size_t k = 0; k < c.choices.size(); ++k)
        if (!value.Find(c.choices[k].block))
          At(reader, where + ".menu[" + std::to_string(k) + "].block")
              .Fail("no block \"" + c.choices[k].block + "\"");
    }
  RefuseCyclesWithoutALine(value, reader);
}

namespace {

// Whether running a block up to where it hands over waits for the player or the clock: a line,
// a menu, a wait of some time.
bool Pauses(const DialogueBlock& block) {
  for (const DialogueCommand& c : block.commands) {
    // Commands after a jump are not reached: call, jump, say does not pause, although the block
    // contains a line.
    if (c.kind == DialogueCommand::Kind::Jump) return false;
    if (c.kind == DialogueCommand::Kind::Say || c.kind == DialogueCommand::Kind::Menu ||
        (c.kind == DialogueCommand::Kind::Wait && c.seconds > 0))
      return true;
  }
  return false;
}

// The block a block jumps to without pausing first, or nullptr.
const DialogueBlock* JumpWithoutPause(const DialogueBlocks& blocks, const DialogueBlock& block) {
  // Null covers two cases, a block that pauses and one that ends without a jump; either way a
  // chain of jumps stops there.
  if (Pauses(block)) return nullptr;
  for (const DialogueCommand& c : block.commands)
    if (c.kind == DialogueCommand::Kind::Jump) return blocks.Find(c.block);
  return nullptr;
}

}  // namespace

void RefuseCyclesWithoutALine(const DialogueBlocks& blocks, const FieldReader& reader) {
  // Each block hands over to at most one block without pausing, so following those hand-overs
  // from any block either stops or comes back round within as many steps as there are blocks.
  for (const DialogueBlock& start : blocks.list) {
    // With A jumping to B and B to A, the path grows from A to B and back to A in two steps, and
    // the message shows "A -> B -> A".
    std::vector<std::string> path{start.name};
    const DialogueBlock* at = JumpWithoutPause(blocks, start);
    // The limit is needed for a start that leads into a cycle without being part of it: from C to
    // A, B, A and so on, C never comes back. The cycle is found when the start is A or B.
    for (std::size_t steps = 0; at && steps < blocks.list.size(); ++steps) {
      path.push_back(at->name);
      if (at == &start) {
        std::string cycle;
        for (const std::string& name : path) cycle += (cycle.empty() ? "" : " -> ") + name;
        At(reader, "." + start.name)
            .Fail("the jumps " + cycle + " go round without a line, a menu or a wait: the dialogue would never end");
      }
      at = JumpWithoutPause(blocks, *at);
    }
  }
}

json FieldCodec<DialogueBlocks>::Write(const DialogueBlocks& value) {
  json out = json::object();
  for (const DialogueBlock& b : value.list) {
    json commands = json::array();
    for (const DialogueCommand& c : b.commands) {
      json command = json::object();
      switch (c.kind) {
        case DialogueCommand::Kind::Say:
          command["say"] = c.text;
          // An absent speaker reads back as an empty one, so leaving it out loses nothing. The
          // same goes for the text of a call.
          if (!c.speaker.empty()) command["speaker"] = c.speaker;
          break;
        case DialogueCommand::Kind::Menu:
          command["menu"] = json::array();
          // Pairs that begin with a string make nlohmann::json build an object from the braces,
          // not an array of arrays.
          for (const DialogueChoice& choice : c.choices)
            command["menu"].push_back({{"text", choice.text}, {"block", choice.block}});
          break;
        case DialogueCommand::Kind::Call:
          command["call"] = c.call.name;
          if (!c.text.empty()) command["text"] = c.text;
          break;
        case DialogueCommand::Kind::Wait:
          command["wait"] = c.seconds;
          break;
        case DialogueCommand::Kind::Jump:
          command["jump"] = c.block;
          break;
      }
      commands.push_back(std::move(command));
    }
    out[b.name] = std::move(commands);
  }
  return out;
}

}  // namespace kw
