/*
 * Plays named dialogue blocks through a dialogue box, one run at a time, as a coroutine.
 * ExecuteBlock checks that a block may run and starts Run, which carries out its commands, waits
 * frame by frame for the player's answer and goes on to the block a menu or jump names. routine_
 * and runningBlock_ describe the active run and are cleared together wherever it ends. Run keeps
 * pointers into `blocks` across its waits, so the list must not change meanwhile.
 */
#include "engine/dialogue/Flowchart.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace kw {

void Flowchart::Reflect(TypeBuilder<Flowchart>& t) {
  t.Field("blocks", &Flowchart::blocks)
      .Field("dialogueBox", &Flowchart::dialogueBox)
      .Operation("ExecuteBlock", &Flowchart::ExecuteBlock)
      .Operation("StopBlock", &Flowchart::StopBlock);
}

Flowchart* Flowchart::WithBlock(const World& world, std::string_view name) {
  for (Flowchart* flowchart : world.FindObjectsOfType<Flowchart>())
    if (flowchart->isActiveAndEnabled() && flowchart->HasBlock(name)) return flowchart;
  return nullptr;
}

bool Flowchart::isRunning() const { return routine_ != 0 && world().routines().IsRunning(routine_); }

DialogueBox* Flowchart::Box() {
  // The box found is kept in the handle; the world is searched again only when the handle is
  // empty.
  if (!dialogueBox) dialogueBox = world().FindObjectOfType<DialogueBox>();
  return dialogueBox.get();
}

bool Flowchart::ExecuteBlock(std::string_view name) {
  const DialogueBlock* block = blocks.Find(name);
  const std::string where = "flowchart \"" + gameObject().name() + "\": ";
  if (!block) {
    Log::Error(where + "no block \"" + std::string(name) + "\"");
    return false;
  }
  // A second block is refused, not queued; the caller learns it from the false result.
  if (isRunning()) {
    Log::Warning(where + "block \"" + std::string(name) + "\" not run, \"" + runningBlock_ + "\" is running");
    return false;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning(where + "block \"" + std::string(name) + "\" not run, the flowchart is switched off");
    return false;
  }
  // Set before the start, because Run clears it at its end: a name still there after StartRoutine
  // means the run is waiting and its id is worth keeping.
  runningBlock_ = block->name;
  routine_ = 0;
  const RoutineId id = StartRoutine(Run(block));
  if (!runningBlock_.empty()) routine_ = id;  // a block without waits has already ended
  return true;
}

void Flowchart::StopBlock() {
  if (routine_ != 0) StopRoutine(routine_);
  routine_ = 0;
  runningBlock_.clear();
  if (DialogueBox* box = Box()) box->Hide();
}

void Flowchart::OnDisable() {
  runningBlock_.clear();
  routine_ = 0;
  // Takes the handle as it is, not Box(), so switching off does not search the world for a box.
  if (DialogueBox* box = dialogueBox.get()) box->Hide();
}

Routine Flowchart::Run(const DialogueBlock* block) {
  const std::string where = "flowchart \"" + gameObject().name() + "\": ";
  // Blocks entered since the run last waited: more than there are blocks means it goes round
  // without ever waiting (lines that show nothing, say), and it is ended rather than hang.
  std::size_t withoutWaiting = 0;
  while (block) {
    runningBlock_ = block->name;
    // With two blocks, the third entry in a row without a wait ends the run.
    if (++withoutWaiting > blocks.list.size()) {
      Log::Warning(where + "block \"" + block->name +
                   "\" goes round without waiting for anything; the dialogue is ended");
      break;
    }
    // A break in the command loop ends the block; what happens then depends on `next`. If it is
    // still null, the whole run ends.
    const DialogueBlock* next = nullptr;
    for (const DialogueCommand& command : block->commands) {
      DialogueBox* box = Box();
      if (command.kind == DialogueCommand::Kind::Say) {
        if (!box) {
          Log::Warning(where + "block \"" + block->name + "\" has a line to show and there is no dialogue box; the block is ended");
          break;
        }
        box->ShowLine(command.speaker, command.text);
        // Tests the handle, not `box`: the box may be destroyed during a wait, and the raw pointer
        // is not used after one. If it is gone, the loop ends and the next command looks for a box
        // again.
        while (dialogueBox && !dialogueBox->lineFinished()) {
          withoutWaiting = 0;
          co_await WaitFrame{};
        }
      } else if (command.kind == DialogueCommand::Kind::Menu) {
        std::vector<std::string> labels;
        for (const DialogueChoice& choice : command.choices) labels.push_back(choice.text);
        if (!box) break;
        box->ShowChoices(labels);
        while (dialogueBox && dialogueBox->chosen() == DialogueBox::kNoChoice) {
          withoutWaiting = 0;
          co_await WaitFrame{};
        }
        // The index fits `choices`, as the box offers no more choices than it was given labels and
        // Choose refuses others.
        if (dialogueBox) next = blocks.Find(command.choices[dialogueBox->chosen()].block);
        break;
      } else if (command.kind == DialogueCommand::Kind::Call) {
        command.call.InvokeIn(world(), command.text);
      } else if (command.kind == DialogueCommand::Kind::Wait) {
        // A wait of zero does not reset the count, matching Pauses in the check made when the
        // script is read.
        if (command.seconds > 0) withoutWaiting = 0;
        co_await WaitSeconds{command.seconds};
      } else if (command.kind == DialogueCommand::Kind::Jump) {
        next = blocks.Find(command.block);
        break;
      }
    }
    block = next;
  }
  runningBlock_.clear();
  routine_ = 0;
  if (DialogueBox* box = dialogueBox.get()) box->Hide();
}

}  // namespace kw
