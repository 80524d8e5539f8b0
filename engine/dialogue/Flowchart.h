#pragma once

#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/dialogue/DialogueScript.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace kw {

template <class T>
class TypeBuilder;
class DialogueBox;
class World;

// A dialogue flowchart: named blocks of commands (see DialogueCommand), run one at a time
// through a DialogueBox (`dialogueBox`, or the first one in the scene). A block runs from
// code (ExecuteBlock) or from data (the registered operation "Flowchart.ExecuteBlock", e.g.
// a ButtonCall). When the block ends without handing over to another (a choice, a jump), the
// box closes. The run is a timed routine of the flowchart's object: deactivating it ends the
// dialogue.
class Flowchart : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Flowchart>& t);

  DialogueBlocks blocks;
  Handle<DialogueBox> dialogueBox;

  // Starts the named block. False, with a logged error, for a name no block has; false, with
  // a warning, while another block runs (it is not cut short nor queued: a dialogue is
  // finished before the next one begins).
  bool ExecuteBlock(std::string_view name);
  // Ends the running block and closes the box.
  void StopBlock();

  bool isRunning() const;
  bool HasBlock(std::string_view name) const { return blocks.Find(name) != nullptr; }
  // The first active flowchart of the world that has the block; nullptr when none has.
  static Flowchart* WithBlock(const World& world, std::string_view name);
  // The block running now (after a choice or a jump, the one it handed over to); "" when idle.
  const std::string& runningBlock() const { return runningBlock_; }

  void OnDisable() override;

 private:
  Routine Run(const DialogueBlock* block);
  DialogueBox* Box();

  RoutineId routine_{};
  std::string runningBlock_;
};

}  // namespace kw
