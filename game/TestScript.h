#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Behaviour.h"

// Sends its object's navigation agent to its position + `destnation` on creation: a way to
// try the navigation mesh in a scene.
class TestScript : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<TestScript>& t) { t.Field("destnation", &TestScript::destnation); }

  void Awake() override;

  kw::Vec3 destnation{0};

 private:
  kw::Handle<kw::NavAgent> _navMeshAgent;
};
