/*
 * Checks how the camera rig focuses on one object at a time. A focus switches on the group camera
 * and the target sign and puts the object into the target group's focus slot; all three are undone
 * when the focus is stopped or its target is lost. The fixture creates the rig and a target. Tests
 * call the controller and then step the world wherever the result depends on per-frame work, such
 * as moving the sign.
 */
#include <gtest/gtest.h>

#include "engine/render/TargetGroup.h"
#include "engine/scene/SceneObject.h"
#include "game/Camera/CameraController.h"
#include "game/Camera/TargetSign.h"
#include "game/Entity/GameWorldTest.h"

namespace {

class CameraControllerTest : public gametest::GameWorldTest {
 protected:
  CameraControllerTest() {
    rig = world.Instantiate("Prefabs/Camera/CameraRig");
    controller = rig->GetComponent<CameraController>();
    // Member initialisers run before this body, so target exists here although it is declared
    // last.
    target.transform().SetPosition({2, 1, 0});
    Step();
  }

  // The name must be a child of the rig, because the result of Find is dereferenced directly.
  kw::SceneObject& Child(const char* name) { return rig->transform().Find(name)->gameObject(); }
  kw::SceneObject& Sign() { return Child("TargetSign"); }
  kw::SceneObject& GroupCamera() { return Child("Virtual Camera(Group)"); }
  kw::TargetGroup& Group() { return *Child("TargetGroup").GetComponent<kw::TargetGroup>(); }
  bool FocusSlotHolds(const kw::SceneObject* object) {
    // The size is checked first, so asking for nullptr succeeds only when the slot exists and is
    // empty.
    return Group().members.size() > CameraController::kFocusSlot &&
           Group().members[CameraController::kFocusSlot].target.get() == object;
  }
  void ExpectNoFocus() {
    EXPECT_FALSE(GroupCamera().activeSelf());
    EXPECT_FALSE(Sign().activeSelf());
    EXPECT_TRUE(FocusSlotHolds(nullptr));
  }

  kw::SceneObject* rig = nullptr;
  CameraController* controller = nullptr;
  kw::SceneObject& target = world.CreateObject("Target");
};

TEST_F(CameraControllerTest, StartsWithoutFocusAndStopWithoutFocusKeepsItSo) {
  ASSERT_EQ(CameraController::instance(), controller);
  ExpectNoFocus();
  controller->StopLookAtObject();
  Step();
  ExpectNoFocus();
}

TEST_F(CameraControllerTest, FocusFramesTheTargetAndTheSignFollowsBelowIt) {
  controller->LookAtObject(target.transform());
  EXPECT_TRUE(GroupCamera().activeSelf());
  EXPECT_TRUE(Sign().activeSelf());
  EXPECT_TRUE(FocusSlotHolds(&target));
  EXPECT_EQ(Sign().GetComponent<TargetSign>()->target.get(), &target);
  Step();
  // The sign sits 0.5 below its target: 1 - 0.5 = 0.5 here, and 4 - 0.5 = 3.5 after the move.
  EXPECT_EQ(Sign().transform().position(), kw::Vec3(2, 0.5f, 0));
  target.transform().SetPosition({-1, 4, 0});
  Step();
  EXPECT_EQ(Sign().transform().position(), kw::Vec3(-1, 3.5f, 0));

  // Another target simply takes its place.
  kw::SceneObject& other = world.CreateObject("Other");
  controller->LookAtObject(other.transform());
  Step();
  EXPECT_TRUE(FocusSlotHolds(&other));
  EXPECT_EQ(Sign().transform().position(), kw::Vec3(0, -0.5f, 0));

  controller->StopLookAtObject();
  // No step comes between, so the focus has to end within the call itself.
  ExpectNoFocus();
}

// The focus ends by itself once the target is switched off or gone.
class CameraTargetLostTest : public CameraControllerTest, public testing::WithParamInterface<bool> {};

TEST_P(CameraTargetLostTest, FocusEndsOnTheNextFrame) {
  controller->LookAtObject(target.transform());
  Step();
  // True destroys the target, false only deactivates it; one step must be enough to notice either.
  if (GetParam())
    world.Destroy(target);
  else
    target.SetActive(false);
  Step();
  ExpectNoFocus();
}

INSTANTIATE_TEST_SUITE_P(DeactivatedOrDestroyed, CameraTargetLostTest, testing::Bool());

TEST_F(CameraControllerTest, SecondControllerRemovesItself) {
  kw::SceneObject* second = world.Instantiate("Prefabs/Camera/CameraRig");
  Step();
  EXPECT_EQ(CameraController::instance(), controller);
  // Only the component goes; the second rig object is still there to be asked for it.
  EXPECT_EQ(second->GetComponent<CameraController>(), nullptr);
}

}  // namespace
