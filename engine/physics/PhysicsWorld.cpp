/*
 * Mirrors the game's bodies and colliders into a b2World and keeps the two in agreement around
 * each step. A collider's fixtures hang on a carrier: the b2Body of the nearest simulated Body at
 * or above it, or a static b2Body of its own. Transforms report moves into lists; FixedStep turns
 * these into sorted queues, applies them to Box2D, steps, and writes results back, using stamps to
 * tell its own writes from those of other code. Contact changes go through the ContactBook, which
 * is muted while fixtures are taken out here. Adding, removing or retyping must happen outside the
 * Box2D step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/ContactBook.h"
#include "engine/physics/internal/Placement.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace kw {

using placement::ChainStamp;
using placement::StampBelow;
using placement::ToB2;
using placement::ToVec2;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Stays a tenth below Box2D's own limit, so a steered move that passes the check in SyncBody is
// not cut short by the solver. With the stock limit of 2 units this is 1.8.
constexpr float kMaxMovePerStep = 0.9f * b2_maxTranslation;

b2BodyType ToB2Type(BodyType type) {
  switch (type) {
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
  }
  return b2_staticBody;
}

// The search starts at the object itself, so a body on the collider's own object wins over one
// further up. Bodies that are not simulated are passed over, not treated as an end.
Body* NearestSimulatedBody(SceneObject& object) {
  for (SceneObject* o = &object; o; o = o->parentObject())
    if (Body* b = o->GetComponent<Body>(); b && b->simulated()) return b;
  return nullptr;
}

// A collider's piece placed in the frame of the body that carries it.
struct PlacedPiece {
  ColliderPiece::Kind kind;
  b2Vec2 center;
  float radius;
  b2Vec2 halfExtents;
  float angle;
};

// Box2D bodies have no scale, so the collider's scale is baked into the piece here and must be
// baked again whenever it changes. The centre goes to world space and then back into the frame:
// with the frame at (10, 0) turned 90 degrees, a world centre of (10, 2) becomes (2, 0).
PlacedPiece Place(const ColliderPiece& piece, const Transform& collider, Vec2 framePosition,
                  float frameAngle) {
  const Vec3 world = collider.TransformPoint(Vec3(piece.center, 0));
  const Vec2 local = placement::Rotate(Vec2(world) - framePosition, -frameAngle);
  // Absolute values keep a mirrored object from giving negative sizes. A circle cannot become an
  // ellipse, so it takes the larger axis: radius 0.5 under scale (2, 3) becomes 1.5.
  const Vec3 scale = glm::abs(collider.lossyScale());
  return {piece.kind, ToB2(local), piece.radius * std::max(scale.x, scale.y),
          b2Vec2(piece.halfExtents.x * scale.x, piece.halfExtents.y * scale.y),
          placement::AngleOf(collider) - frameAngle};
}

void Shape(const PlacedPiece& p, b2CircleShape& circle) {
  circle.m_p = p.center;
  circle.m_radius = p.radius;
}

void Shape(const PlacedPiece& p, b2PolygonShape& box) {
  // The floor on the half extents keeps an area in the polygon when a size or scale is zero; Box2D
  // cannot work out the mass of a polygon without one.
  box.SetAsBox(std::max(p.halfExtents.x, 0.001f), std::max(p.halfExtents.y, 0.001f), p.center, p.angle);
}

}  // namespace

// Layers 3 and 5 give 8 + 32 = 40. The layer index must lie in 0 to 31 for the shift to be valid.
// With no known name the mask is 0, which matches nothing in Accepts.
std::uint32_t LayerMask(const ProjectSettings& settings, std::initializer_list<std::string_view> layers) {
  std::uint32_t mask = 0;
  for (std::string_view name : layers)
    if (auto layer = settings.LayerFromName(name)) mask |= 1u << *layer;
  return mask;
}

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      contacts_(std::make_unique<ContactBook>(world, world.settings())),
      b2_(std::make_unique<b2World>(b2Vec2(0, 0))) {
  // Bodies at rest sleep: Box2D leaves them out of its steps. Stays of trigger pairs are told
  // from our own book of pairs, which sleeping does not touch.
  b2_->SetAllowSleeping(true);
  b2_->SetContactListener(contacts_.get());
  b2_->SetContactFilter(contacts_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // The b2World goes away together with this object, so each pointer into it that bodies and
  // colliders hold is cleared below.
  contacts_->SetMuted(true);
  for (Body* b : bodies_) {
    b->body_ = nullptr;
    b->transform().Unwatch();
  }
  for (Collider* c : colliders_) {
    c->transform().Unwatch();
    c->fixtures_.clear();
    c->carrier_ = nullptr;
    c->physics_ = nullptr;
  }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (auto* physics = world.GetSystem<PhysicsWorld>()) return *physics;
  return world.AddSystem<PhysicsWorld>(world);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::AddBody(Body& body) {
  // Box2D cannot create or destroy bodies and fixtures while it is stepping, which is what
  // IsLocked reports.
  KW_ASSERT(!b2_->IsLocked(), "a body or collider changed from inside a physics callback");
  const Transform& t = body.transform();
  b2BodyDef def;
  def.type = ToB2Type(body.type_);
  def.position = ToB2(Vec2(t.position()));
  def.angle = placement::AngleOf(t);
  def.linearDamping = body.linearDamping_;
  def.angularDamping = body.angularDamping_;
  def.gravityScale = body.gravityScale_;
  def.fixedRotation = body.fixedRotation_;
  def.bullet = body.bullet_;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
  body.body_ = b2_->CreateBody(&def);
  // The stamp and position taken here count as already written, so the first SyncBody does not
  // mistake the starting placement for a move.
  body.writtenStamp_ = ChainStamp(t);
  body.writtenPosition_ = ToVec2(def.position);
  // A move target left from an earlier stay in the simulation must not steer the new b2Body.
  body.hasMove_ = false;
  body.slot_ = bodies_.size();
  bodies_.push_back(&body);
  body.transform().Watch(*this);
  // Comes after body_ is set, because Attach takes it as the carrier for the colliders found here.
  AdoptColliders(body, body.gameObject());
  body.ApplyMass();
}

// Colliders below the body that now belong to it (up to objects with a body of their own).
void PhysicsWorld::AdoptColliders(Body& body, SceneObject& object) {
  if (&object != &body.gameObject())
    if (Body* own = object.GetComponent<Body>(); own && own->simulated()) return;
  // Walks by index and reads the size on each turn: Reattach can run exit handlers, and a
  // component added there could invalidate an iterator.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    auto* c = dynamic_cast<Collider*>(object.components()[i].get());
    if (c && c->physics_ == this && c->inSimulation() && c->body_ != &body) Reattach(*c);
  }
  Transform& t = object.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) AdoptColliders(body, t.GetChild(i)->gameObject());
}

void PhysicsWorld::RemoveBody(Body& body) {
  KW_ASSERT(!b2_->IsLocked(), "a body or collider changed from inside a physics callback");
  if (!body.body_) return;
  // A copy, since each Detach erases its collider from body.colliders_; the list is needed again
  // at the end to attach them elsewhere.
  const std::vector<Collider*> colliders = body.colliders_;
  for (Collider* c : colliders) Detach(*c);
  contacts_->SetMuted(true);
  b2_->DestroyBody(body.body_);
  contacts_->SetMuted(false);
  body.body_ = nullptr;
  // The last body fills the gap, so removal needs no shifting: taking A out of A, B, C leaves C,
  // B, with C's slot now 0. If the body is itself the last, the same lines just drop it.
  Body* last = bodies_.back();
  bodies_[body.slot_] = last;
  last->slot_ = body.slot_;
  bodies_.pop_back();
  if (body.queued_) {
    // The queue holds raw pointers, so the body must leave it here or the next step would sync one
    // without a b2Body.
    std::erase(bodyQueue_, &body);
    body.queued_ = false;
  }
  // Only after body_ is null: HasPhysics would otherwise still count this body and keep the watch.
  StopWatching(body.transform());
  // Colliders still switched on move to the next body above, or stand on their own.
  for (Collider* c : colliders)
    if (c->isActiveAndEnabled() && c->physics_ == this && !c->inSimulation()) Attach(*c);
}

void PhysicsWorld::ChangeBodyType(Body& body, BodyType type) {
  KW_ASSERT(!b2_->IsLocked(), "a body or collider changed from inside a physics callback");
  body.type_ = type;
  // Box2D drops the body's contacts and finds them again over the next steps.
  contacts_->Hold(body.colliders_);
  // SetType destroys the body's contacts, and each would be reported as an end. Muting keeps those
  // reports from ending pairs that were just put on hold.
  contacts_->SetMuted(true);
  body.body_->SetType(ToB2Type(type));
  body.body_->SetTransform(body.body_->GetPosition(), body.body_->GetAngle());  // pairs again now
  contacts_->SetMuted(false);
  body.ApplyMass();
  // Runs after the type change because WakeAround chooses by the new type: a static body wakes its
  // neighbours, another one wakes itself.
  for (Collider* c : body.colliders_) WakeAround(*c);
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::AddCollider(Collider& collider) {
  collider.slot_ = colliders_.size();
  colliders_.push_back(&collider);
  Attach(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  Detach(collider);
  Collider* last = colliders_.back();
  colliders_[collider.slot_] = last;
  last->slot_ = collider.slot_;
  colliders_.pop_back();
  // Must follow the removal from the list, because HasPhysics counts listed colliders.
  StopWatching(collider.transform());
}

// A removed collider keeps its old slot number, and another may have moved into that slot. So the
// number alone proves nothing: it must be in range and the entry there must be this collider.
bool PhysicsWorld::Listed(const Collider& c) const {
  return c.physics_ == this && c.slot_ < colliders_.size() && colliders_[c.slot_] == &c;
}

bool PhysicsWorld::HasPhysics(const SceneObject& object) const {
  for (const auto& component : object.components()) {
    if (component->Is<Collider>() && Listed(static_cast<const Collider&>(*component))) return true;
    if (component->Is<Body>() && static_cast<const Body&>(*component).body_) return true;
  }
  return false;
}

// The last body or collider of the object has left: its moves are nobody's business now.
void PhysicsWorld::StopWatching(Transform& t) {
  if (HasPhysics(t.gameObject())) return;
  t.Unwatch();
  // Both lists hold raw pointers that the next step would follow, so an unwatched transform must
  // not stay in them.
  std::erase(moved_, &t);
  std::erase(relayered_, &t);
}

void PhysicsWorld::Attach(Collider& c) {
  KW_ASSERT(!b2_->IsLocked(), "a body or collider changed from inside a physics callback");
  Transform& t = c.transform();
  // The layer, the parent and the placement stamp recorded in this method are the baseline that
  // SyncCollider compares against to decide whether anything changed.
  c.layer_ = c.gameObject().layer();
  c.parentAtAttach_ = t.parent();
  if (Body* body = NearestSimulatedBody(c.gameObject())) {
    c.body_ = body;
    c.carrier_ = body->body_;
    c.ownCarrier_ = false;
    body->colliders_.push_back(&c);
    // Taken with the body's transform as the bound, and SyncCollider must compute it the same way;
    // a collider with its own carrier uses ChainStamp in both places instead.
    c.placementStamp_ = StampBelow(t, body->transform());
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(Vec2(t.position()));
    def.angle = placement::AngleOf(t);
    // Zero marks a carrier that belongs to no Body.
    def.userData.pointer = 0;
    c.body_ = nullptr;
    c.carrier_ = b2_->CreateBody(&def);
    c.ownCarrier_ = true;
    c.placementStamp_ = ChainStamp(t);
  }
  t.Watch(*this);
  CreateFixtures(c);
  // Box2D recomputes a body's mass from its fixtures as they are added or removed, so ApplyMass
  // has to run after such changes, here as in Detach.
  if (c.body_) c.body_->ApplyMass();
  WakeAround(c);
  ContactBook::Prepare(c);
}

// Box2D updates contacts only where a body is awake: a collider we place, reshape or refilter
// wakes its own body, or, standing on a static one, every body it may touch.
void PhysicsWorld::WakeAround(const Collider& c) {
  if (!c.carrier_) return;
  if (c.carrier_->GetType() != b2_staticBody) {
    c.carrier_->SetAwake(true);
    return;
  }
  // The query goes by bounding boxes, so it may wake a body that is near but does not touch.
  // Returning true keeps the search going to the last overlap.
  struct Waker : b2QueryCallback {
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
      return true;
    }
  } waker;
  for (b2Fixture* f : c.fixtures_)
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) b2_->QueryAABB(&waker, f->GetAABB(i));
}

void PhysicsWorld::WakeAroundStatic(const Body& body) {
  // Other types need no search for neighbours: SyncBody wakes the moved body itself.
  if (body.type_ != BodyType::Static) return;
  for (const Collider* c : body.colliders_) WakeAround(*c);
}

void PhysicsWorld::CreateFixtures(Collider& c) {
  // pieces_ is a scratch list shared with RefreshOutline, kept as a member so its memory is
  // reused. It must be cleared first because Describe fills it.
  pieces_.clear();
  c.Describe(pieces_);
  // Fixture coordinates are relative to the carrier, so the frame must be the transform the
  // carrier was placed from: the body's, or the collider's own when it stands alone.
  const Transform& frame = c.body_ ? c.body_->transform() : c.transform();
  const Vec2 framePosition(frame.position());
  const float frameAngle = placement::AngleOf(frame);
  for (const ColliderPiece& piece : pieces_) {
    b2CircleShape circle;
    b2PolygonShape box;
    const PlacedPiece placed = Place(piece, c.transform(), framePosition, frameAngle);
    if (placed.kind == ColliderPiece::Kind::Circle)
      Shape(placed, circle);
    else
      Shape(placed, box);
    b2FixtureDef def;
    def.shape = placed.kind == ColliderPiece::Kind::Circle ? static_cast<const b2Shape*>(&circle) : &box;
    def.density = 1;
    // Box2D combines friction as the root of the product and restitution as the larger value. With
    // zero on each fixture, contacts neither drag nor bounce.
    def.friction = 0;
    def.restitution = 0;
    def.isSensor = c.isTrigger_;
    // The way back from a fixture to its collider; Accepts and Raycast cast this value back to a
    // Collider pointer.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    // CreateFixture clones the shape, so handing it a local one is fine. The fixtures keep the
    // order of the pieces, which RefreshOutline relies on to match them by index.
    c.fixtures_.push_back(c.carrier_->CreateFixture(&def));
  }
}

void PhysicsWorld::Detach(Collider& c) {
  KW_ASSERT(!b2_->IsLocked(), "a body or collider changed from inside a physics callback");
  // A collider that is already detached has no carrier, so a second call does nothing and owes no
  // exits.
  if (!c.carrier_) return;
  // Ends the pairs and collects who must be told while the collider is still whole. The ends Box2D
  // reports for the same fixtures are then muted, so none is counted twice.
  const auto exits = contacts_->Forget(c);
  contacts_->SetMuted(true);
  if (c.ownCarrier_) {
    // Destroying a private carrier takes its fixtures along. A body's carrier is shared with other
    // colliders, so there only this collider's fixtures go.
    b2_->DestroyBody(c.carrier_);
  } else {
    for (b2Fixture* f : c.fixtures_) c.carrier_->DestroyFixture(f);
    std::erase(c.body_->colliders_, &c);
    c.body_->ApplyMass();
  }
  contacts_->SetMuted(false);
  c.fixtures_.clear();
  c.carrier_ = nullptr;
  c.body_ = nullptr;
  c.ownCarrier_ = false;
  // Last: the handlers may switch colliders on and off again.
  contacts_->DeliverExits(exits);
}

void PhysicsWorld::RefreshOutline(Collider& c) {
  pieces_.clear();
  c.Describe(pieces_);
  // In-place reshaping works only if count and kinds match one by one. Going from two boxes to a
  // box and a circle fails at the second piece and rebuilds the fixtures, which ends the pairs.
  bool same = pieces_.size() == c.fixtures_.size();
  for (std::size_t i = 0; same && i < pieces_.size(); ++i)
    same =
        (c.fixtures_[i]->GetType() == b2Shape::e_circle) == (pieces_[i].kind == ColliderPiece::Kind::Circle);
  if (!same) {
    Reattach(c);
    return;
  }
  // Same pieces, new geometry: reshape in place so that touching pairs stay touching.
  const Transform& frame = c.body_ ? c.body_->transform() : c.transform();
  const Vec2 framePosition(frame.position());
  const float frameAngle = placement::AngleOf(frame);
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    // This writes straight into the shape the fixture owns, and Box2D does not notice. Bounds,
    // mass and sleep therefore have to be brought up to date by hand after the loop.
    b2Shape* shape = c.fixtures_[i]->GetShape();
    const PlacedPiece placed = Place(pieces_[i], c.transform(), framePosition, frameAngle);
    if (placed.kind == ColliderPiece::Kind::Circle)
      Shape(placed, *static_cast<b2CircleShape*>(shape));
    else
      Shape(placed, *static_cast<b2PolygonShape*>(shape));
  }
  // Setting the transform again refreshes the fixtures' bounds in the broad phase.
  c.carrier_->SetTransform(c.carrier_->GetPosition(), c.carrier_->GetAngle());
  if (c.body_) c.body_->ApplyMass();
  WakeAround(c);
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Queue(Collider& c) {
  // The flag keeps an object from entering the queue twice, however many reports it gets;
  // SyncFromTransforms clears it when the entry is handled.
  if (c.queued_) return;
  c.queued_ = true;
  colliderQueue_.push_back(&c);
}

void PhysicsWorld::Queue(Body& b) {
  if (b.queued_) return;
  b.queued_ = true;
  bodyQueue_.push_back(&b);
}

// What the moved transforms bring to this step. Watched again first: whatever moves them
// from here on is heard for the next step. Colliders on their body's own object move with it.
void PhysicsWorld::QueueMoved(bool withColliders) {
  // Swapped out so that moves reported during the loop land in moved_ and not in the list being
  // walked.
  looking_.swap(moved_);
  for (Transform* t : looking_) {
    if (withColliders) t->Watch(*this);
    for (const auto& component : t->gameObject().components()) {
      if (component->Is<Body>()) {
        if (auto& b = static_cast<Body&>(*component); b.body_ && b.physics_ == this) Queue(b);
      } else if (withColliders && component->Is<Collider>()) {
        if (auto& c = static_cast<Collider&>(*component);
            Listed(c) && c.carrier_ && (c.ownCarrier_ || &c.gameObject() != &c.body_->gameObject()))
          Queue(c);
      }
    }
  }
  // A look without the colliders leaves the transforms for the next step.
  if (withColliders)
    looking_.clear();
  else
    moved_.swap(looking_);
}

void PhysicsWorld::SyncCollider(Collider& c) {
  // The layer is checked apart from placement, since a layer change leaves the stamps as they were
  // and would be lost at the early returns below.
  if (const int layer = c.gameObject().layer(); layer != c.layer_) {
    c.layer_ = layer;
    for (b2Fixture* f : c.fixtures_) f->Refilter();
    // Pairs the filter kept apart are looked for again at once, not a step later.
    c.carrier_->SetTransform(c.carrier_->GetPosition(), c.carrier_->GetAngle());
    WakeAround(c);
  }
  const Transform& t = c.transform();
  if (c.ownCarrier_) {
    const std::uint64_t stamp = ChainStamp(t);
    if (stamp == c.placementStamp_) return;
    if (NearestSimulatedBody(c.gameObject())) {
      Reattach(c);  // moved under a body
      return;
    }
    c.placementStamp_ = stamp;
    // The carrier moves first; RefreshOutline then recomputes the pieces in the new frame, which
    // also picks up a changed scale.
    c.carrier_->SetTransform(ToB2(Vec2(t.position())), placement::AngleOf(t));
    RefreshOutline(c);
  } else if (&c.gameObject() != &c.body_->gameObject()) {
    const std::uint64_t stamp = StampBelow(t, c.body_->transform());
    // The parent is compared too, so a collider hung under another object is looked at even if its
    // stamp matches.
    if (stamp == c.placementStamp_ && t.parent() == c.parentAtAttach_) return;
    if (NearestSimulatedBody(c.gameObject()) != c.body_) {
      Reattach(c);
      return;
    }
    c.placementStamp_ = stamp;
    c.parentAtAttach_ = t.parent();
    RefreshOutline(c);
  }
}

void PhysicsWorld::SyncBody(Body& b, float dt) {
  const Transform& t = b.transform();
  const std::uint64_t stamp = ChainStamp(t);
  // writtenStamp_ was taken after this class's last write to the transform. A step's own
  // write-back is reported as a move as well, but its stamp matches and nothing happens here.
  if (stamp != b.writtenStamp_) {
    // Code moved the object: the body jumps there.
    const Vec2 p(t.position());
    WakeAroundStatic(b);
    // A body with fixed rotation keeps its Box2D angle, whatever the transform says.
    b.body_->SetTransform(ToB2(p), b.fixedRotation_ ? b.body_->GetAngle() : placement::AngleOf(t));
    b.body_->SetAwake(true);
    WakeAroundStatic(b);
    b.writtenStamp_ = stamp;
    b.writtenPosition_ = p;
  }
  if (b.hasMove_) {
    // Measured after a possible jump above, so the way starts from where the body now stands.
    const Vec2 way = b.moveTarget_ - ToVec2(b.body_->GetPosition());
    if (glm::length(way) > kMaxMovePerStep) {
      // Box2D caps how far a body travels in one step; a longer move is a jump.
      b.hasMove_ = false;
      b.SetPosition(b.moveTarget_);
      return;
    }
    // Saved so that SyncToTransforms can put it back; the steering speed must not outlive this one
    // step.
    b.velocityBeforeMove_ = ToVec2(b.body_->GetLinearVelocity());
    // The speed that covers the way in exactly one step, if damping and contacts do not interfere:
    // 0.5 units at a dt of 0.02 gives 25 units per second.
    b.body_->SetLinearVelocity(ToB2(way / dt));
    steered_.push_back(&b);
  }
}

// In the order of the lists, as a walk over all of them would go: Box2D's results depend on
// the order in which bodies are placed.
void PhysicsWorld::SyncFromTransforms(float dt) {
  for (Transform* t : relayered_)
    for (const auto& component : t->gameObject().components())
      if (component->Is<Collider>())
        if (auto& c = static_cast<Collider&>(*component);
            Listed(c) && c.carrier_ && c.gameObject().layer() != c.layer_)
          Queue(c);
  relayered_.clear();
  QueueMoved(true);
  // Reports arrive in whatever order objects moved; sorting by slot restores the order of
  // colliders_.
  std::sort(colliderQueue_.begin(), colliderQueue_.end(),
            [](const Collider* a, const Collider* b) { return a->slot_ < b->slot_; });
  // Handlers told of exits on the way may switch colliders off: those are left alone.
  for (std::size_t i = 0; i < colliderQueue_.size(); ++i) {
    Collider& c = *colliderQueue_[i];
    c.queued_ = false;
    if (Listed(c) && c.carrier_) SyncCollider(c);
  }
  colliderQueue_.clear();

  QueueMoved(false);  // bodies those handlers moved
  // The swap gives the loop a list of its own: a body queued while it runs goes to bodyQueue_ and
  // waits for the next step.
  stepping_.swap(bodyQueue_);
  std::sort(stepping_.begin(), stepping_.end(),
            [](const Body* a, const Body* b) { return a->slot_ < b->slot_; });
  for (Body* b : stepping_) {
    b->queued_ = false;
    SyncBody(*b, dt);
  }
  stepping_.clear();
}

void PhysicsWorld::SyncToTransforms() {
  for (Body* b : steered_) {
    if (!b->hasMove_) continue;
    b->hasMove_ = false;
    // Replaces whatever velocity the step left, so a steered body keeps no push from contacts
    // during that step.
    b->body_->SetLinearVelocity(ToB2(b->velocityBeforeMove_));
  }
  steered_.clear();
  for (Body* b : bodies_) {
    if (b->type_ == BodyType::Static) continue;
    const Vec2 p = ToVec2(b->body_->GetPosition());
    const bool turns = !b->fixedRotation_;
    // A body that stayed exactly in place and cannot turn leaves its transform untouched, so no
    // move is reported. One that can turn is written on each step.
    if (p == b->writtenPosition_ && !turns) continue;
    Transform& t = b->transform();
    // Physics is flat: z, and below the x and y angles, are kept from the transform. Box2D's
    // radians become degrees, so 1.5708 is written as about 90.
    t.SetPosition(Vec3(p, t.position().z));
    if (turns) {
      const Vec3 e = t.eulerAngles();
      t.SetEulerAngles(Vec3(e.x, e.y, b->body_->GetAngle() * kRadiansToDegrees));
    }
    b->writtenPosition_ = p;
    // Taken after both writes. A stamp from before the rotation would look like a move by other
    // code, and the next step would teleport the body.
    b->writtenStamp_ = ChainStamp(t);
  }
}

void PhysicsWorld::FixedStep(World& world) {
  // Must be above zero, because SyncBody divides by it.
  const float dt = world.time().fixedDeltaTime;
  SyncFromTransforms(dt);
  b2_->Step(dt, kVelocityIterations, kPositionIterations);
  SyncToTransforms();
}

// By now Box2D is unlocked and the transforms hold the step's results, so handlers see current
// positions and may add or remove bodies and colliders.
void PhysicsWorld::AfterFixedStep(World&) { contacts_->Deliver(); }

// ---------------------------------------------------------------- queries

namespace {

bool Accepts(b2Fixture* f, std::uint32_t layerMask, TriggerQuery triggers) {
  const auto* c = reinterpret_cast<const Collider*>(f->GetUserData().pointer);
  if (!c || !c->isActiveAndEnabled()) return false;
  if (f->IsSensor() && triggers == TriggerQuery::Ignore) return false;
  const int layer = c->gameObject().layer();
  // The range check comes before the shift, which is undefined for a negative count or for 32 and
  // more; such layers match no mask.
  return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

class ClosestRay : public b2RayCastCallback {
 public:
  ClosestRay(std::uint32_t mask, TriggerQuery triggers) : mask_(mask), triggers_(triggers) {}
  // Box2D reports fixtures in no fixed order. Returning the fraction clips the ray there, so later
  // reports can only be as near or nearer: after a hit at 0.6 one at 0.3 replaces it, and the last
  // one stored is the closest.
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (!Accepts(f, mask_, triggers_)) return -1;  // look through it
    fixture = f;
    hitPoint = point;
    hitNormal = normal;
    hitFraction = fraction;
    return fraction;
  }
  b2Fixture* fixture = nullptr;
  b2Vec2 hitPoint{0, 0};
  b2Vec2 hitNormal{0, 0};
  float hitFraction = 0;

 private:
  std::uint32_t mask_;
  TriggerQuery triggers_;
};

class PointQuery : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 point, std::uint32_t mask, TriggerQuery triggers)
      : point_(point), mask_(mask), triggers_(triggers) {}
  // The query matches bounding boxes only, so TestPoint decides. True means keep looking, false
  // stops at the first match; if several colliders hold the point, which one is found is not
  // defined.
  bool ReportFixture(b2Fixture* f) override {
    if (!Accepts(f, mask_, triggers_) || !f->TestPoint(point_)) return true;
    fixture = f;
    return false;
  }
  b2Fixture* fixture = nullptr;

 private:
  b2Vec2 point_;
  std::uint32_t mask_;
  TriggerQuery triggers_;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float length,
                                                std::uint32_t layerMask, TriggerQuery triggers) const {
  const float dirLength = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative lengths. A
  // direction too short to normalise gives no hit.
  if (!(length > 0) || !(dirLength > 1e-6f)) return std::nullopt;
  const Vec2 dir = direction / dirLength;
  const auto colliderOf = [](b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); };

  // Box2D's ray cast does not report a shape that the ray starts inside, so the origin is tested
  // first. The tiny box only gives the query some extent; the exact test uses the point.
  PointQuery inside(ToB2(origin), layerMask, triggers);
  b2AABB box;
  box.lowerBound = ToB2(origin - Vec2(1e-4f));
  box.upperBound = ToB2(origin + Vec2(1e-4f));
  b2_->QueryAABB(&inside, box);
  // There is no surface point to report, so the normal points back along the ray.
  if (inside.fixture) return RaycastHit{colliderOf(inside.fixture), origin, -dir, 0};

  ClosestRay ray(layerMask, triggers);
  b2_->RayCast(&ray, ToB2(origin), ToB2(origin + dir * length));
  if (!ray.fixture) return std::nullopt;
  // The fraction is a share of the whole segment: 0.25 on a length of 8 is a distance of 2.
  return RaycastHit{colliderOf(ray.fixture), ToVec2(ray.hitPoint), ToVec2(ray.hitNormal),
                    ray.hitFraction * length};
}

// Shapes are read from Box2D, so a transform moved since the last step still shows at its old
// place. The callback must not add or remove colliders, as the lists are being walked.
void PhysicsWorld::ForEachShape(const std::function<void(const DebugShape&)>& visit) const {
  for (const Collider* c : colliders_) {
    if (!c->carrier_) continue;
    const b2Body& carrier = *c->carrier_;
    for (b2Fixture* f : c->fixtures_) {
      DebugShape shape;
      shape.isTrigger = f->IsSensor();
      // A collider on a carrier of its own has no Body to ask and counts as static, like that
      // carrier.
      shape.bodyType = c->body_ ? c->body_->bodyType() : BodyType::Static;
      shape.collider = c;
      if (f->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
        shape.kind = DebugShape::Kind::Circle;
        shape.center = ToVec2(carrier.GetWorldPoint(circle->m_p));
        shape.radius = circle->m_radius;
      } else {
        const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
        shape.kind = DebugShape::Kind::Polygon;
        shape.cornerCount = polygon->m_count;
        for (int i = 0; i < polygon->m_count; ++i)
          shape.corners[static_cast<std::size_t>(i)] = ToVec2(carrier.GetWorldPoint(polygon->m_vertices[i]));
        shape.center = ToVec2(carrier.GetWorldPoint(polygon->m_centroid));
      }
      visit(shape);
    }
  }
}

}  // namespace kw
