/*
 * Runs agents that carry a physics body through a small world that holds both navigation and
 * physics, and checks that the two systems agree on where the object is. The fixture sets up
 * physics in its constructor, and a helper makes each agent with its body. The tests then step the
 * world and compare body, transform and contact log with the expected walk.
 */
#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/nav/NavTestWorld.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace kw::test {
namespace {

// Physics steps first, navigation after it, as in the game.
class NavWithBody : public ::testing::Test {
 protected:
  // The member nav is built before this constructor body runs, so its world exists here, and no
  // agent has been made yet.
  NavWithBody() { PhysicsWorld::Of(nav.world()); }

  NavAgent& AgentWithBody(BodyType type) {
    NavAgent& agent = nav.Agent({0, 0});
    agent.gameObject().AddComponent<Body>().SetBodyType(type);
    agent.SetEnabled(false);  // picks up the body when enabled again
    agent.SetEnabled(true);
    return agent;
  }

  // The walkable strip leaves two units beyond both the start (0, 0) and the goal (10, 0).
  NavTestWorld nav{{{{-2, -4}, {12, 4}}}};
};

TEST_F(NavWithBody, EveryBodyTypeIsCarriedToTheDestination) {
  for (BodyType type : {BodyType::Dynamic, BodyType::Kinematic, BodyType::Static}) {
    NavAgent& agent = AgentWithBody(type);
    agent.SetDestination({10, 0});
    const Body& body = *agent.gameObject().GetComponent<Body>();
    EXPECT_TRUE(nav.StepUntil([&] { return glm::distance(body.position(), Vec2(10, 0)) < 0.15f; }, 300))
        << "body type " << static_cast<int>(type) << " ended at " << body.position().x;
    EXPECT_LT(glm::distance(At(agent), body.position()), 1e-3f);
    // The next pass puts a new agent on the same spot, so the old one is destroyed and a frame
    // stepped first.
    nav.world().Destroy(agent.gameObject());
    nav.Step();
  }
}

// A static body that the engine moves (its navigation agent, or code setting its transform)
// carries a trigger area through a player who stands still and has fallen asleep: both sides
// hear one enter and one exit.
TEST_F(NavWithBody, AStaticBodysTriggerWalkingThroughASleepingBodyEntersAndLeavesOnce) {
  for (const bool byAgent : {true, false}) {
    SCOPED_TRACE(byAgent ? "moved by its navigation agent" : "moved by its transform");
    std::vector<std::string> log;
    SceneObject& player = nav.world().CreateObject("Player");
    player.transform().SetPosition(Vec3(5, 0, 0));
    Body& resting = player.AddComponent<Body>();
    player.AddComponent<CircleCollider>().SetRadius(0.3f);
    player.AddComponent<kwtest::ContactLog>(log);
    NavAgent& agent = AgentWithBody(BodyType::Static);
    SceneObject& walker = agent.gameObject();
    CircleCollider& area = walker.AddComponent<CircleCollider>();
    area.SetRadius(0.6f);
    area.SetTrigger(true);
    walker.AddComponent<kwtest::ContactLog>(log);
    // The circles touch only within 0.3 + 0.6 = 0.9 units and start 5 apart, so the log stays
    // empty while the player falls asleep.
    nav.Step(60);
    ASSERT_TRUE(resting.IsSleeping());
    ASSERT_TRUE(log.empty());
    if (byAgent) {
      agent.SetDestination({10, 0});
    } else {
      agent.SetEnabled(false);
    }
    // At 0.05 a frame the transform case needs about 198 frames to reach 9.9, within the 300
    // allowed.
    for (int frame = 0; frame < 300 && walker.transform().position().x < 9.9f; ++frame) {
      if (!byAgent) walker.transform().SetPosition(walker.transform().position() + Vec3(0.05f, 0, 0));
      nav.Step();
    }
    ASSERT_GT(walker.transform().position().x, 9.9f);
    // The number of stays depends on how many frames the overlap lasts, so only enters and exits
    // are compared.
    std::erase_if(log, [](const std::string& line) { return line.find(".Stay(") != std::string::npos; });
    EXPECT_EQ(log, (std::vector<std::string>{"Player.Enter(Agent)", "Agent.Enter(Player)", "Player.Exit(Agent)",
                                             "Agent.Exit(Player)"}));
    nav.world().Destroy(walker);
    nav.world().Destroy(player);
    nav.Step();
  }
}

TEST_F(NavWithBody, KnockBackMovesAStoppedAgentAndTheCrowdFollows) {
  NavAgent& agent = AgentWithBody(BodyType::Dynamic);
  Body& body = *agent.gameObject().GetComponent<Body>();
  agent.SetDestination({10, 0});
  nav.Step(20);
  agent.Stop();
  // With the walking velocity cleared, the rise in y measured below comes from the impulse.
  body.SetVelocity(Vec2(0));
  const Vec2 before = body.position();
  body.AddForce({0, 5}, ForceMode::Impulse);
  nav.Step(10);
  EXPECT_GT(body.position().y - before.y, 0.5f) << "the knock-back is not cancelled";
  agent.Resume();
  // No new destination is set: after Resume the agent must still reach the one given before Stop.
  EXPECT_TRUE(nav.StepUntil([&] { return glm::distance(body.position(), Vec2(10, 0)) < 0.15f; }, 300));
}

}  // namespace
}  // namespace kw::test
