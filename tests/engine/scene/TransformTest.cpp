/*
 * Builds small hierarchies in a World and checks the placements, links and active states that
 * transforms report. The first tests compare against values worked out by hand, with a tolerance.
 * The parameterised suite at the end needs no such values: it builds two equal chains, reads one
 * before a change and the other only after it, and expects identical answers. A placement that was
 * kept too long would show up there as a difference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace {

// Compares each axis by itself. The tolerance takes up the rounding of sines and cosines in single
// precision.
void ExpectNear(kw::Vec3 actual, kw::Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
 protected:
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
};

TEST_F(TransformTest, WorldPlacementComposesParentTranslationRotationAndScale) {
  kw::Transform& parent = world.CreateObject("P").transform();
  kw::Transform& child = world.CreateObject("C", &parent).transform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 0, 90});
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({1, 0, 0});
  // The local (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees about Z to (0, 2, 0) and then
  // moved by the parent's (10, 0, 0), which gives (10, 2, 0).
  ExpectNear(child.position(), {10, 2, 0});
  child.SetPosition({10, 0, 0});
  // The world position just set is the parent's own origin, so the local offset has to come out as
  // zero.
  ExpectNear(child.localPosition(), {0, 0, 0});
  // The child has no rotation of its own, so its world angles are the parent's.
  ExpectNear(child.eulerAngles(), {0, 0, 90});
}

TEST_F(TransformTest, MirroringBy180AboutYFlipsX) {
  kw::Transform& t = world.CreateObject("Sprite").transform();
  t.SetLocalEulerAngles({0, 180, 0});
  ExpectNear(t.TransformPoint({1, 0, 0}), {-1, 0, 0});
  // The triple (180, 0, 180) describes the same rotation, so this also pins down which form is
  // reported.
  ExpectNear(t.localEulerAngles(), {0, 180, 0});
}

TEST_F(TransformTest, EulerAnglesSurviveARoundTripThroughQuaternions) {
  for (kw::Vec3 e : {kw::Vec3{0, 0, 25}, kw::Vec3{10, 20, 30}, kw::Vec3{0, 180, 7}, kw::Vec3{300, 45, 350}}) {
    // Compares a rotated point and not the angles, because different Euler triples can stand for
    // one rotation. The point has three different coordinates, so swapped axes would show.
    ExpectNear(
        kw::QuatFromEulerDegrees(kw::EulerDegreesFromQuat(kw::QuatFromEulerDegrees(e))) * kw::Vec3(1, 2, 3),
        kw::QuatFromEulerDegrees(e) * kw::Vec3(1, 2, 3));
  }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementUnlessAskedOtherwise) {
  kw::Transform& a = world.CreateObject("A").transform();
  kw::Transform& b = world.CreateObject("B").transform();
  kw::Transform& item = world.CreateObject("Item").transform();
  a.SetLocalPosition({5, 5, 0});
  b.SetLocalPosition({-3, 1, 0});
  b.SetLocalEulerAngles({0, 0, 45});
  item.SetLocalPosition({1, 2, 0});

  item.SetParent(&b);
  // The item was a root at (1, 2, 0). Its local position is recomputed under b so that the world
  // position stays.
  ExpectNear(item.position(), {1, 2, 0});
  EXPECT_EQ(item.parent(), &b);
  EXPECT_EQ(b.childCount(), 1u);

  // Relative to b the item lies at (4, 1, 0); undoing b's 45 degrees gives about (3.54, -2.12, 0).
  const kw::Vec3 local = item.localPosition();
  // With false the local values stay and the world position follows the new parent. As a is
  // neither turned nor scaled, plain addition gives the result, about (8.54, 2.88, 0).
  item.SetParent(&a, false);
  ExpectNear(item.localPosition(), local);
  ExpectNear(item.position(), a.position() + local);
  EXPECT_EQ(b.childCount(), 0u);

  item.SetParent(nullptr);
  EXPECT_EQ(item.parent(), nullptr);
  // An object that loses its parent joins the end of the scene's root list, behind a and b.
  EXPECT_EQ(world.activeScene()->roots().back().get(), &item.gameObject());
}

TEST_F(TransformTest, ChildrenAreFoundByIndexNameAndPathInOrder) {
  kw::Transform& hud = world.CreateObject("HUD").transform();
  kw::Transform& package = world.CreateObject("Package", &hud).transform();
  for (const char* name : {"Cell", "Cell (1)", "Cell (2)"}) world.CreateObject(name, &package);
  EXPECT_EQ(package.GetChild(1)->gameObject().name(), "Cell (1)");
#ifdef NDEBUG
  EXPECT_EQ(package.GetChild(3), nullptr);  // out of range: a programmer error, see AssertTest
#endif
  EXPECT_EQ(hud.Find("Package/Cell (2)"), package.GetChild(2));
  EXPECT_EQ(hud.Find("Package/Nope"), nullptr);
  EXPECT_EQ(hud.Find("Cell"), nullptr);  // only direct children by name
  EXPECT_EQ(package.GetChild(2)->PathFromRoot(), "HUD/Package/Cell (2)");
  package.GetChild(2)->SetSiblingIndex(0);
  // Moving the last child to index 0 pushes the others back by one: "Cell (2)", "Cell", "Cell
  // (1)".
  EXPECT_EQ(package.GetChild(0)->gameObject().name(), "Cell (2)");
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivatesInHierarchy) {
  kw::SceneObject& hidden = world.CreateObject("Hidden");
  hidden.SetActive(false);
  kw::SceneObject& item = world.CreateObject("Item");
  item.transform().SetParent(&hidden.transform());
  EXPECT_FALSE(item.activeInHierarchy());
  item.transform().SetParent(nullptr);
  // The item's own active flag was never touched, so leaving the hidden parent is enough to make
  // it active again.
  EXPECT_TRUE(item.activeInHierarchy());
}

TEST_F(TransformTest, AParentCannotBecomeItsOwnDescendant) {
  kw::Transform& a = world.CreateObject("A").transform();
  kw::Transform& b = world.CreateObject("B", &a).transform();
  // Since b already hangs under a, this would close a loop. The request is refused and both links
  // stay as they were.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

// World placements are kept between calls: every change above a transform that was asked
// before must show in its next answers, exactly as a chain built afresh gives them.
struct Chain {
  kw::Transform* grand;
  kw::Transform* parent;
  kw::Transform* leaf;
  kw::Transform* other;
};

// One test parameter. The change is run on two separate chains, so it must reach its transforms
// only through the Chain it is given.
struct AncestorChange {
  const char* name;
  std::function<void(const Chain&)> change;
};

class KeptPlacementTest : public TransformTest, public ::testing::WithParamInterface<AncestorChange> {
 protected:
  // Can be called more than once in one world: the names then repeat, but the chains are told
  // apart by pointer. Rotation, uneven scale and offsets sit on different levels, so a wrong order
  // of composition or a skipped level alters the leaf.
  Chain Build() {
    Chain c;
    c.grand = &world.CreateObject("Grand").transform();
    c.parent = &world.CreateObject("Parent", c.grand).transform();
    c.leaf = &world.CreateObject("Leaf", c.parent).transform();
    c.other = &world.CreateObject("Other").transform();
    c.grand->SetLocalPosition({3, -2, 0});
    c.grand->SetLocalEulerAngles({0, 0, 30});
    c.parent->SetLocalPosition({1, 4, 0.5f});
    c.parent->SetLocalScale({2, 0.5f, 1});
    c.leaf->SetLocalPosition({0.25f, -1, 0});
    c.leaf->SetLocalEulerAngles({0, 180, 10});
    c.other->SetLocalPosition({-7, 1, 0});
    c.other->SetLocalEulerAngles({0, 0, -60});
    return c;
  }
};

TEST_P(KeptPlacementTest, FollowsEveryChangeAbove) {
  const Chain kept = Build();
  // Must not be asked for a world placement before the change, or it would no longer serve as the
  // freshly computed reference.
  const Chain fresh = Build();
  // Asked once, so that the whole chain above is kept.
  const kw::Vec3 before = kept.leaf->position();
  (void)kept.leaf->rotation();
  (void)kept.leaf->lossyScale();

  GetParam().change(kept);
  GetParam().change(fresh);
  // Guards against a change that leaves the leaf where it was, for which the comparisons below
  // would prove nothing.
  EXPECT_NE(kept.leaf->position(), before);
  // Exact equality is intended here: both chains go through the same arithmetic on the same
  // inputs, so even the rounding must agree.
  EXPECT_EQ(kept.leaf->position(), fresh.leaf->position());
  EXPECT_EQ(kept.leaf->rotation(), fresh.leaf->rotation());
  EXPECT_EQ(kept.leaf->lossyScale(), fresh.leaf->lossyScale());
  EXPECT_EQ(kept.leaf->localToWorldMatrix(), fresh.leaf->localToWorldMatrix());
  EXPECT_EQ(kept.leaf->TransformPoint({1, 2, 3}), fresh.leaf->TransformPoint({1, 2, 3}));
}

// The two reparenting cases pass false to keep the local placement. If the world placement were
// kept instead, the leaf would not move and the check for a changed position would fail. The last
// argument turns the name of each case into the test's suffix, which has to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeptPlacementTest,
    ::testing::Values(AncestorChange{"GrandMoves",
                                     [](const Chain& c) {
                                       c.grand->SetLocalPosition({-1, 5, 0});
                                     }},
                      AncestorChange{"GrandTurns",
                                     [](const Chain& c) {
                                       c.grand->SetLocalEulerAngles({0, 0, 75});
                                     }},
                      AncestorChange{"GrandGrows",
                                     [](const Chain& c) {
                                       c.grand->SetLocalScale({3, 3, 1});
                                     }},
                      AncestorChange{"GrandTurnsByQuaternion",
                                     [](const Chain& c) {
                                       // Goes through the quaternion setter, a different way in
                                       // than the Euler angles above, which must refresh the kept
                                       // placements as well.
                                       c.grand->SetRotation(kw::QuatFromEulerDegrees({0, 180, 0}));
                                     }},
                      AncestorChange{"ParentMovesOverKeepingItsLocalPlace",
                                     [](const Chain& c) { c.parent->SetParent(c.other, false); }},
                      AncestorChange{"GrandGoesUnderAnother",
                                     [](const Chain& c) { c.grand->SetParent(c.other, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
