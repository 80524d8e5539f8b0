/*
 * Checks agents whose objects also carry a physics body: the agent has to bring the body to its
 * goal, and a push on the body has to carry over to the agent.
 */
#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/nav/NavTestWorld.h"

namespace kw::test {
namespace {

// Physics steps first, navigation after it, as in the game.
class NavWithBody : public ::testing::Test {
 protected:
  NavWithBody() { PhysicsWorld::Of(nav.world()); }

  NavAgent& AgentWithBody(BodyType type) {
    NavAgent& agent = nav.Agent({0, 0});
    agent.gameObject().AddComponent<Body>().SetBodyType(type);
    agent.SetEnabled(false);  // picks up the body when enabled again
    agent.SetEnabled(true);
    return agent;
  }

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
    // One world serves the three body types, so the old agent must be gone before the next starts
    // at the same spot.
    nav.world().Destroy(agent.gameObject());
    nav.Step();
  }
}

TEST_F(NavWithBody, KnockBackMovesAStoppedAgentAndTheCrowdFollows) {
  NavAgent& agent = AgentWithBody(BodyType::Dynamic);
  Body& body = *agent.gameObject().GetComponent<Body>();
  agent.SetDestination({10, 0});
  nav.Step(20);
  agent.Stop();
  // Clears the walking speed, so that the sideways gain measured below comes from the impulse.
  body.SetVelocity(Vec2(0));
  const Vec2 before = body.position();
  body.AddForce({0, 5}, ForceMode::Impulse);
  nav.Step(10);
  // Ten frames are 0.2 s, so this asks for more than 2.5 units a second on average.
  EXPECT_GT(body.position().y - before.y, 0.5f) << "the knock-back is not cancelled";
  agent.Resume();
  EXPECT_TRUE(nav.StepUntil([&] { return glm::distance(body.position(), Vec2(10, 0)) < 0.15f; }, 300));
}

}  // namespace
}  // namespace kw::test
