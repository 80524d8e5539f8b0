/*
 * Gives the agent a goal relative to where the object stands at Awake, using only x and y.
 */
#include "game/TestScript.h"

#include "engine/scene/SceneObject.h"

void TestScript::Awake() {
  _navMeshAgent = gameObject().GetComponent<kw::NavAgent>();
  kw::NavAgent* agent = _navMeshAgent.get();
  if (!agent) return;
  const kw::Vec3 goal = transform().position() + destnation;
  agent->SetDestination(kw::Vec2(goal.x, goal.y));
  agent->SetUpdateRotation(false);
}
