#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/FieldCodec.h"
#include "engine/data/OperationCall.h"

namespace kw {

// One choice of a menu: its label and the block it runs.
struct DialogueChoice {
  std::string text;
  std::string block;
};

// One step of a block, written in data as one of
//   {"say": "text", "speaker": "name"}       a line revealed letter by letter, then a tap or a key
//   {"menu": [{"text": "...", "block": "..."}, ...]}   two to four choices, each running a block
//   {"call": "TypeName.Operation", "text": "..."}      a registered operation ("text" if it takes one)
//   {"wait": seconds}
//   {"jump": "block"}                         the rest of this block is left for that block
struct DialogueCommand {
  enum class Kind { Say, Menu, Call, Wait, Jump };
  Kind kind = Kind::Say;
  std::string speaker;
  std::string text;  // a line, or the text given to a call
  std::vector<DialogueChoice> choices;
  OperationCall call;
  float seconds = 0;
  std::string block;  // of a jump
};

struct DialogueBlock {
  std::string name;
  std::vector<DialogueCommand> commands;
};

// The named blocks of a flowchart. Read from data, names are unique and not empty, every
// block a menu or a jump names is one of them, and no jumps go round in a cycle of blocks
// none of which shows a line, a menu or waits before its jump (it would never end).
struct DialogueBlocks {
  std::vector<DialogueBlock> list;
  const DialogueBlock* Find(std::string_view name) const;
};

// Fails through `reader` (naming a block of the cycle) when jumps go round as above.
void RefuseCyclesWithoutALine(const DialogueBlocks& blocks, const FieldReader& reader);

template <>
struct FieldCodec<DialogueBlocks> {
  static void Read(DialogueBlocks& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(const DialogueBlocks& value);
};

}  // namespace kw
