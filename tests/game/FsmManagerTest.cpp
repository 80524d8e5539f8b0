/*
 * Drives an FsmManager with states that write their calls into a shared list, then compares that
 * list with the exact sequence expected. The manager sits on a scene object, so its steps run
 * through world.Frame, while adding and changing states act at once. Tests register states with
 * Add, drop the setup entries with Take, and then look at what one action or frame produced. The
 * name after "@" shows which state was current when an enter or exit hook ran.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"

namespace {

using Calls = std::vector<std::string>;

// Records every call as "<name>:<operation>"; enter and exit also note the machine's
// currentState at that moment ("Chase:Enter@Idle").
class RecordingState : public FsmState {
 public:
  RecordingState(BlackBoard* board, Calls* calls, std::string name, std::string changeOnCheck = "")
      : FsmState(board), calls_(calls), name_(std::move(name)), changeOnCheck_(std::move(changeOnCheck)) {}

  void OnInit() override { Record("Init"); }
  void OnEnter() override { Record("Enter@" + fsmManager->currentState()); }
  void OnUpdate() override { Record("Update"); }
  void OnFixedUpdate() override { Record("Fixed"); }
  void OnCheck() override {
    Record("Check");
    // Changing from inside the check lets a test see which state receives the update of the same
    // frame; with an empty name the state never asks for a change.
    if (!changeOnCheck_.empty()) fsmManager->ChangeState(changeOnCheck_);
  }
  void OnExit() override { Record("Exit@" + fsmManager->currentState()); }

 private:
  void Record(const std::string& what) { calls_->push_back(name_ + ":" + what); }
  Calls* calls_;
  std::string name_;
  std::string changeOnCheck_;
};

class FsmManagerTest : public testing::Test {
 protected:
  // The label lets two states share a registered name and still be told apart in the calls; left
  // empty, it falls back to stateName.
  void Add(const std::string& stateName, const std::string& changeOnCheck = "", std::string label = "") {
    fsm.AddState(stateName, std::make_unique<RecordingState>(
                                &board, &calls, label.empty() ? stateName : label, changeOnCheck));
  }
  // The calls since the last look, and forget them.
  Calls Take() { return std::exchange(calls, {}); }

  // Members are built from top to bottom: the world takes the registry's address, and the entity
  // and fsm references need the world.
  kw::ComponentRegistry registry;
  kw::World world{{&registry, {}, 0}};
  kw::SceneObject& entity = world.CreateObject("Bush");
  FsmManager& fsm = entity.AddComponent<FsmManager>();
  BlackBoard board;
  Calls calls;
};

TEST_F(FsmManagerTest, AddingBindsAndInitialisesTheState) {
  auto state = std::make_unique<RecordingState>(&board, &calls, "Idle");
  // Taken before the move, so the state can still be inspected once the manager owns it.
  FsmState& added = *state;
  EXPECT_EQ(added.blackBoard, &board);
  EXPECT_EQ(added.fsmManager, nullptr);
  fsm.AddState("Idle", std::move(state));
  EXPECT_EQ(added.fsmManager, &fsm);
  EXPECT_EQ(added.currentGameObject, &entity);
  EXPECT_EQ(Take(), (Calls{"Idle:Init"}));
  EXPECT_EQ(fsm.currentState(), "");
}

TEST_F(FsmManagerTest, ChangesEnterAndExitOnlyForARegisteredOtherName) {
  Add("Idle");
  Add("Chase");
  Take();
  struct Case {
    std::string target;
    Calls expected;
    std::string currentAfter;
  };
  // The rows run in order on one machine, so each starts from the state the row before left. The
  // last row shows that the old name is still current during both the exit and the enter.
  const Case cases[] = {
      {"Idle", {"Idle:Enter@"}, "Idle"},  // first change: nothing to exit
      {"Idle", {}, "Idle"},               // already current
      {"Attack", {}, "Idle"},             // never added
      {"idle", {}, "Idle"},               // names are exact
      {"Chase", {"Idle:Exit@Idle", "Chase:Enter@Idle"}, "Chase"},
  };
  for (const Case& c : cases) {
    fsm.ChangeState(c.target);
    EXPECT_EQ(Take(), c.expected) << "change to " << c.target;
    EXPECT_EQ(fsm.currentState(), c.currentAfter) << "change to " << c.target;
  }
}

TEST_F(FsmManagerTest, CheckThatChangesStateRunsTheNewUpdateInTheSameFrame) {
  Add("Idle", "Chase");
  Add("Chase");
  fsm.ChangeState("Idle");
  // Drops both Init entries and Idle's enter, so the list below holds the frame alone.
  Take();
  world.Frame(0.02f);
  // Chase gets no fixed step or check in this frame, because both had already run on Idle when the
  // change came.
  EXPECT_EQ(Take(),
            (Calls{"Idle:Fixed", "Idle:Check", "Idle:Exit@Idle", "Chase:Enter@Idle", "Chase:Update"}));
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Calls{"Chase:Fixed", "Chase:Check", "Chase:Update"}));
}

TEST_F(FsmManagerTest, DuplicateNameLogsAndKeepsTheFirstButInitialisesTheNewcomer) {
  kw::LogCapture log;
  Add("Idle", "", "First");
  auto newcomer = std::make_unique<RecordingState>(&board, &calls, "Second");
  FsmState& refused = *newcomer;
  fsm.AddState("Idle", std::move(newcomer));

  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].level, kw::LogLevel::Error);
  EXPECT_EQ(log.records()[0].message, "stateName : Idle 添加失败");
  // The refused state was bound and initialised all the same, but the calls at the end come from
  // First alone.
  EXPECT_EQ(refused.fsmManager, &fsm);
  EXPECT_EQ(refused.currentGameObject, &entity);
  EXPECT_EQ(Take(), (Calls{"First:Init", "Second:Init"}));

  fsm.ChangeState("Idle");
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Calls{"First:Enter@", "First:Fixed", "First:Check", "First:Update"}));
}

TEST_F(FsmManagerTest, StepsRunOnlyWithACurrentStateAndWhileActive) {
  Add("Idle");
  Take();
  world.Frame(0.02f);
  EXPECT_EQ(Take(), Calls{});  // no current state yet

  fsm.ChangeState("Idle");
  Take();
  entity.SetActive(false);
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_EQ(Take(), Calls{});

  entity.SetActive(true);  // the state stays and continues
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Calls{"Idle:Fixed", "Idle:Check", "Idle:Update"}));
  EXPECT_EQ(fsm.currentState(), "Idle");
}

}  // namespace
