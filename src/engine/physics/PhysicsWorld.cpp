/*
 * Runs a scene's bodies, colliders, wheels, joints and constant forces through Bullet. Adding a
 * component records it and marks the structure dirty; refresh() compares component fields with the
 * copies last applied, and rebuildStructure() brings Bullet's objects in line. physicsStep() then
 * copies poses and pushes in, solves wheels, steps Bullet, writes poses and velocities back and
 * hands out trigger events last. Bodies, colliders, wheels and joints have heap records because
 * components, Bullet and other records point at them, so removal has to clear those pointers.
 * Replaced shapes wait in `graveyard_` until a rebuild ends. Drawing blends the poses saved around
 * the last step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/Log.h"
#include "core/Mathf.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/CollisionGroups.h"
#include "engine/physics/JointState.h"
#include "engine/physics/NodePose.h"
#include "engine/physics/RayCallback.h"
#include "engine/physics/SensorDispatcher.h"
#include "engine/physics/ShapeBuilder.h"
#include "engine/physics/WheelState.h"
#include "engine/scene/SceneImpl.h"

using namespace physics_detail;
namespace cg = collision_groups;

namespace {
constexpr float kGravity = -9.81f;
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s
// Longer rays, infinite ones included, are cut to this so that the end point stays finite.
constexpr float kMaxRay = 1e5f;         // m
// Bullet reads zero mass as immovable, so a dynamic body's mass is raised to at least this.
constexpr float kMinMass = 1e-4f;       // kg
// The middle angle of an XYZ rotation degenerates at 90 degrees, so its limit stops one short.
constexpr float kMaxAngularY = 89;      // degrees: the six-axis constraint's middle axis
// Bullet measures a six-axis joint's linear axes in the own body's turning frame, but its solver
// rows leave out how turning that frame swings the far end across an axis: with the far end L
// away, each error correction turns the body about L times too much, and on a long rope a light
// hook overshoots more every step. Past this lever an axis's correction rate falls with it, so
// its error is corrected at the same turning rate at any length.
constexpr float kErrorLever = 4;  // m

// Bullet scales velocity by (1 - damping)^dt; a drag of d per second divides it by 1 + d·dt.
float bulletDamping(float perSecond, float h) {
  // Written as a negated test so that NaN counts as no drag, like zero and negative values.
  if (!(perSecond > 0)) return 0;
  // For a drag of 1 and h = 0.02, perStep is 1 / 1.02 = 0.980 and the result about 0.63; Bullet's
  // (1 - 0.63)^0.02 then gives 0.980 back.
  float perStep = 1.0f / (1.0f + perSecond * h);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / h), 0.0f, 1.0f);
}

// Puts a body somewhere without the move counting as velocity (kinematic bodies included).
void teleport(btRigidBody& b, const btTransform& t) {
  b.setWorldTransform(t);
  // Bullet takes a kinematic body's velocity from the gap between this transform and the current
  // one, so both are set to leave no gap.
  b.setInterpolationWorldTransform(t);
  b.setInterpolationLinearVelocity(b.getLinearVelocity());
  b.setInterpolationAngularVelocity(b.getAngularVelocity());
  // The world-space inertia depends on the rotation just set.
  b.updateInertiaTensor();
}

// A Bullet body's origin is its centre of mass, a node's is wherever the node stands, so `com` is
// turned into world axes and added. syncOut() undoes this when it writes the node.
btTransform comTransform(Vec3 nodePos, Quat nodeRot, Vec3 com) {
  return toBt(nodePos + nodeRot * com, nodeRot);
}

// Bullet multiplies the two sides' friction; the square root makes that their geometric mean.
float bulletFriction(float f) { return std::sqrt(std::max(f, 0.0f)); }

// Erasing frees the record, so callers first clear the component's `state_` and take the record's
// objects out of the world.
template <class T, class C>
void eraseOwned(std::vector<std::unique_ptr<T>>& v, const C* comp) {
  v.erase(std::remove_if(v.begin(), v.end(), [comp](auto& s) { return s->comp == comp; }), v.end());
}

// Both parts are needed: the vector is what pulls during a step, and the flag keeps Bullet from
// giving the body world gravity when it is added to the world.
void setGravityFlag(btRigidBody& b, bool on, const btVector3& g) {
  if (on) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(g);
  } else {
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
}
}  // namespace

// ---- setup ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<SensorDispatcher>(config_.get(), triggers_)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->setGravity(btVector3(0, kGravity, 0));
  // Bullet keeps this raw pointer, so `filter_` has to stay in place for as long as the pair cache
  // asks it.
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  // Fixed solver settings: the same run gives the same motion.
  btContactSolverInfo& info = world_->getSolverInfo();
  info.m_numIterations = 10;
  info.m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
}

PhysicsWorld::~PhysicsWorld() {
  // Constraints refer to their bodies, so they leave the world before them. Each component's
  // `state_` is cleared because its record is freed below.
  for (auto& j : joints_) {
    removeJoint(*j);
    j->comp->state_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->comp->state_ = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->object) world_->removeCollisionObject(c->object.get());
    c->comp->state_ = nullptr;
  }
  for (auto& w : wheels_) w->comp->state_ = nullptr;
  // The same order again for memory: constraints before their bodies, and bodies before the
  // colliders whose shapes their compounds point at.
  joints_.clear();
  bodies_.clear();
  colliders_.clear();
  wheels_.clear();
}

PhysicsWorld& PhysicsWorld::of(Scene& scene) { return scene.impl().system<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::find(Scene& scene) { return scene.impl().findSystem<PhysicsWorld>(); }

DrawnPoses* DrawnPoses::find(Scene& scene) { return PhysicsWorld::find(scene); }

bool PhysicsWorld::OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                          btBroadphaseProxy* b) const {
  // Both sides must accept the pair. A static solid (group 2, mask 17) and a kinematic body (group
  // 4, mask 25) refuse each other, while a dynamic body (group 1) is in both masks.
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  // A body never senses its own triggers, and a kinematic part riding on a dynamic body (a
  // crane's boom on its truck) never touches its carrier: it moves with it and could only shove
  // it.
  auto* ra = static_cast<const ObjectRef*>(
      static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
  auto* rb = static_cast<const ObjectRef*>(
      static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
  // A static solid, or a trigger that moves with no body, has a null `body`; the groups alone have
  // decided its pairs.
  if (!ra || !rb || !ra->body || !rb->body) return true;
  if (ra->body == rb->body) return false;
  // Solids only: a part still senses its carrier through a trigger.
  if (ra->single || rb->single) return true;
  return !carries(*ra->body, *rb->body) && !carries(*rb->body, *ra->body);
}

// True when `part` is kinematic and sits anywhere below the dynamic `carrier` in the node tree.
// The relation has a direction, so the caller asks it both ways round.
bool PhysicsWorld::OverlapFilter::carries(const BodyState& carrier, const BodyState& part) {
  if (carrier.kinematic || !part.kinematic) return false;
  const Node* c = &carrier.comp->node();
  for (const Node* p = part.comp->node().parent(); p; p = p->parent())
    if (p == c) return true;
  return false;
}

// Gives the nearest body at or above the node even when that body is switched off. Callers test
// that themselves, so a disabled body still hides one further up.
RigidBody* PhysicsWorld::bodyOf(const Node& n) {
  for (const Node* p = &n; p; p = p->parent())
    if (auto* rb = p->getComponent<RigidBody>()) return rb;
  return nullptr;
}

// ---- component hooks -----------------------------------------------------------------------

void PhysicsWorld::add(RigidBody& c) {
  auto s = std::make_unique<BodyState>();
  s->comp = &c;
  // rebuildBody() gives Bullet the address of `ref` as user pointer. Its `single` stays null,
  // which marks the object as a body's compound.
  s->ref.body = s.get();
  c.state_ = s.get();
  bodies_.push_back(std::move(s));
  // Nothing enters Bullet yet. The next refresh() builds the body when its colliders have been
  // sorted out.
  structureDirty_ = true;
}

void PhysicsWorld::remove(RigidBody& c) {
  BodyState* b = c.state_;
  if (!b) return;
  // Constraints hold references to the Bullet body, so they go before it does. The joint records
  // stay and are marked to build again, should a body turn up for them later.
  for (auto& j : joints_) {
    if (j->own != b && j->connected != b) continue;
    removeJoint(*j);
    j->needsBuild = true;
    if (j->connected == b) {
      j->connected = nullptr;
      j->reanchor = true;
    }
    if (j->own == b) j->own = nullptr;
  }
  // Colliders drop to no role but keep their records, so the next assignColliders() can place them
  // again, under a body further up or as static solids.
  for (auto& cs : colliders_)
    if (cs->owner == b) leaveWorld(*cs);
  // The body's own wheel list is freed with it, so only the pointers back need clearing.
  for (auto& w : wheels_)
    if (w->owner == b) w->owner = nullptr;
  for (auto& f : forces_)
    if (f.body == &c) f.body = nullptr;
  removeBody(*b);
  c.state_ = nullptr;
  eraseOwned(bodies_, &c);
  structureDirty_ = true;
}

void PhysicsWorld::add(Collider& c) {
  auto s = std::make_unique<ColliderState>();
  s->comp = &c;
  s->serial = nextSerial_++;
  s->ref.single = s.get();
  c.state_ = s.get();
  colliders_.push_back(std::move(s));
  structureDirty_ = true;
}

void PhysicsWorld::remove(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  leaveWorld(*s);
  // A body's compound may still point at the shape until that body is rebuilt.
  if (s->shape) graveyard_.push_back(std::move(s->shape));
  c.state_ = nullptr;
  eraseOwned(colliders_, &c);
  structureDirty_ = true;
}

void PhysicsWorld::leaveWorld(ColliderState& c) {
  if (c.role == ColliderState::Role::Child && c.owner) {
    c.owner->needsRebuild = true;
    // The slot is set to null rather than erased: the old compound stays in use until the rebuild,
    // and its child indices must go on matching this list.
    for (auto& child : c.owner->children)
      if (child == &c) child = nullptr;
  }
  removeSingle(c);
  triggers_.forget(&c);
  c.role = ColliderState::Role::None;
  c.owner = nullptr;
  c.ref.body = nullptr;
}

void PhysicsWorld::add(Wheel& c) {
  auto s = std::make_unique<WheelState>();
  s->comp = &c;
  s->serial = nextSerial_++;
  c.state_ = s.get();
  wheels_.push_back(std::move(s));
  structureDirty_ = true;
}

void PhysicsWorld::remove(Wheel& c) {
  WheelState* s = c.state_;
  if (!s) return;
  // Taken out of the body's list at once, before the record that the list points at is freed.
  if (s->owner) {
    auto& list = s->owner->wheels;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
  }
  c.state_ = nullptr;
  eraseOwned(wheels_, &c);
  structureDirty_ = true;
}

void PhysicsWorld::add(Joint& c) {
  auto s = std::make_unique<JointState>();
  s->comp = &c;
  s->sixAxis = dynamic_cast<SixAxisJoint*>(&c);
  c.state_ = s.get();
  joints_.push_back(std::move(s));
  structureDirty_ = true;
}

void PhysicsWorld::remove(Joint& c) {
  JointState* s = c.state_;
  if (!s) return;
  removeJoint(*s);
  c.state_ = nullptr;
  eraseOwned(joints_, &c);
  structureDirty_ = true;
}

void PhysicsWorld::add(ConstantForce& c) {
  // The body is left null here; rebuildStructure() looks it up.
  forces_.push_back({&c, nullptr});
  structureDirty_ = true;
}

void PhysicsWorld::remove(ConstantForce& c) {
  // No Bullet object is made for a force, so it can be erased on the spot without marking the
  // structure dirty.
  forces_.erase(std::remove_if(forces_.begin(), forces_.end(),
                               [&c](const ForceEntry& f) { return f.comp == &c; }),
                forces_.end());
}

void PhysicsWorld::resetCenterOfMass(RigidBody& c) {
  if (BodyState* b = c.state_) {
    // With autoCom set, rebuildBody() works the centre out from the colliders and overwrites the
    // field. pollFields() clears it when the field is edited.
    b->autoCom = true;
    b->needsRebuild = true;
    structureDirty_ = true;
  }
}

void PhysicsWorld::sleep(RigidBody& c) {
  BodyState* b = c.state_;
  if (!b || !b->inWorld || b->kinematic) return;
  // Remembered so that rebuildStructure() and syncIn() do not put an always-awake body straight
  // back to DISABLE_DEACTIVATION.
  b->sleepRequested = true;
  // The plain setActivationState() would not take a body out of DISABLE_DEACTIVATION, hence the
  // forced one.
  b->body->forceActivationState(ISLAND_SLEEPING);
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  // The component and its mirror get the same zero. If they differed, syncIn() would take it for
  // an edit and wake the body.
  c.velocity = c.angularVelocity = b->velocity = b->angularVelocity = Vec3{};
}

void PhysicsWorld::wakeUp(RigidBody& c) {
  BodyState* b = c.state_;
  if (!b || !b->inWorld) return;
  b->sleepRequested = false;
  b->body->forceActivationState(b->alwaysAwake() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  // Restarts Bullet's countdown to sleep, so a body that has been still for long does not doze off
  // again at once.
  b->body->setDeactivationTime(0);
}

// ---- structure -----------------------------------------------------------------------------

void PhysicsWorld::refresh() {
  // Polling goes first, as the edits it finds may set the flag tested next.
  pollFields();
  if (structureDirty_) rebuildStructure();
}

void PhysicsWorld::pollFields() {
  ++fieldPolls_;
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    const RigidBody& rb = *b.comp;
    // rebuildBody() leaves these two equal, so a difference means an edit from outside. Clearing
    // autoCom stops the rebuild from replacing the edited value.
    if (rb.centerOfMass != b.com) {
      b.autoCom = false;  // written by code or scene data
      b.needsRebuild = true;
    }
    if (rb.isKinematic != b.kinematic) b.needsRebuild = true;
    if (rb.mass != b.mass) {
      // A mass edit alone is applied to the live body. Otherwise the rebuild computes mass and
      // inertia anew, and scaling here would be wasted.
      if (b.inWorld && !b.kinematic && !b.needsRebuild) {
        // The same shapes: inertia scales with the mass.
        const float m = std::max(rb.mass, kMinMass);
        // Going from 2 kg to 5 kg gives a ratio of 2.5 for each moment. Both masses get the same
        // floor, so an old mass of 0 does not divide by zero.
        const float ratio = m / std::max(b.mass, kMinMass);
        b.body->setMassProps(m, b.body->getLocalInertia() * ratio);
        b.body->updateInertiaTensor();
        b.body->activate(true);
        b.mass = rb.mass;
      } else {
        b.needsRebuild = true;
      }
    }
    // Also picks up bodies marked elsewhere, such as by leaveWorld() when a collider goes.
    if (b.needsRebuild) structureDirty_ = true;
    if (!b.inWorld) continue;
    // Drag and gravity are changed on the live body, with no rebuild. They wait while it is out of
    // the world, since rebuildBody() copies them anyway.
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
      b.drag = rb.drag;
      b.angularDrag = rb.angularDrag;
      b.body->setDamping(bulletDamping(b.drag, step_), bulletDamping(b.angularDrag, step_));
    }
    if (rb.useGravity != b.gravity) {
      b.gravity = rb.useGravity;
      setGravityFlag(*b.body, b.gravity, world_->getGravity());
      b.body->activate(true);
    }
  }
  // Only notices that some shape was edited; assignColliders() compares again to find which one
  // and whose body it affects.
  for (auto& c : colliders_)
    if (!(shapeParams(*c->comp) == c->applied)) structureDirty_ = true;
  for (auto& jp : joints_) {
    JointState& j = *jp;
    const bool moved = reattached(j);
    // reattached() is true for a joint that was never built. Without the second test, a joint
    // still waiting for its body would ask for a rebuild on each poll.
    if (moved && j.connectedApplied) structureDirty_ = true;
    // Limits and bounce can change on a live constraint. A joint to be attached anew gets them
    // from buildJoint() instead.
    if (j.constraint && !moved) applyJointLimits(j, false);
  }
}

bool PhysicsWorld::reattached(const JointState& j) {
  // Compares what the joint asks for with what its constraint was made from. The connected anchor
  // counts only when set by hand, because in automatic mode buildJoint() writes that field itself.
  if (!j.connectedApplied || j.comp->connectedBody.get() != j.appliedConnected.get()) return true;
  const SixAxisJoint* six = j.sixAxis;
  return six &&
         (six->anchor != j.appliedAnchor || six->autoConfigureConnectedAnchor != j.appliedAuto ||
          (!six->autoConfigureConnectedAnchor && six->connectedAnchor != j.appliedConnectedAnchor));
}

void PhysicsWorld::rebuildStructure() {
  structureDirty_ = false;
  // Colliders are sorted before the joints are looked at, because this is where bodies learn that
  // they need a rebuild.
  assignColliders();
  assignWheels();

  // Joints whose bodies are about to change lose their constraint first.
  for (auto& jp : joints_) {
    JointState& j = *jp;
    const Joint& c = *j.comp;
    BodyState* own = nullptr;
    // The joint's own body has to be on the very same node; unlike colliders and wheels, joints do
    // not search the parents.
    if (c.isActiveAndEnabled())
      if (RigidBody* rb = c.node().getComponent<RigidBody>(); rb && rb->isActiveAndEnabled())
        own = rb->state_;
    RigidBody* target = c.connectedBody.get();
    BodyState* connected = target && target->isActiveAndEnabled() ? target->state_ : nullptr;
    if (reattached(j)) j.reanchor = true;
    // A rebuilt body counts too: its centre of mass may have shifted, and the constraint's frames
    // are measured from there.
    bool rebuild = j.needsBuild || j.reanchor || own != j.own || connected != j.connected ||
                   (own && own->needsRebuild) || (connected && connected->needsRebuild);
    if (!rebuild) continue;
    removeJoint(j);
    j.own = own;
    j.connected = connected;
    j.needsBuild = true;
  }

  // Joints are built last, as buildJoint() needs both bodies in the world with their new centres
  // of mass.
  for (auto& b : bodies_)
    if (b->needsRebuild) rebuildBody(*b);
  for (auto& c : colliders_)
    if (c->role == ColliderState::Role::Single && c->needsBuild) buildSingle(*c);
  for (auto& j : joints_)
    if (j->needsBuild) buildJoint(*j);

  // Counted afresh from the live constraints, one for each end. A null `connected` is the world,
  // which keeps no count.
  for (auto& b : bodies_) b->joints = 0;
  for (auto& j : joints_) {
    if (!j->constraint) continue;
    ++j->own->joints;
    if (j->connected) ++j->connected->joints;
  }
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    // A body put to sleep by hand is left alone until something wakes it.
    if (!b.inWorld || b.sleepRequested) continue;
    int state = b.body->getActivationState();
    if (b.alwaysAwake() && state != DISABLE_DEACTIVATION) {
      b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (!b.alwaysAwake() && state == DISABLE_DEACTIVATION) {
      b.body->forceActivationState(ACTIVE_TAG);
      b.body->setDeactivationTime(0);
    }
  }
  // Looked up on the force's own node, not its parents; null when there is no body, and syncIn()
  // then skips the entry.
  for (auto& f : forces_) f.body = f.comp->node().getComponent<RigidBody>();
  // Old shapes can go now: whatever used them in the world has been rebuilt or taken out above.
  graveyard_.clear();
}

void PhysicsWorld::assignColliders() {
  using Role = ColliderState::Role;
  for (auto& cp : colliders_) {
    ColliderState& cs = *cp;
    Collider& c = *cs.comp;
    Role want = Role::None;
    BodyState* owner = nullptr;
    if (c.isActiveAndEnabled()) {
      RigidBody* rb = bodyOf(c.node());
      BodyState* b = rb && rb->isActiveAndEnabled() ? rb->state_ : nullptr;
      // The collider leaves the world here. Treating it as having no body would turn it into a
      // static solid.
      if (rb && !b) {
        want = Role::None;  // its body is switched off
      } else if (c.isTrigger) {
        // A trigger stays an object of its own even on a body, so it adds neither mass nor
        // contacts to the compound. `owner` tells which body it moves with.
        want = Role::Single;
        owner = b;
      } else if (c.shape() == ColliderShape::Plane && b) {
        // The role stays None, so the plane takes no part, and the flag limits the message to once
        // per collider.
        if (!cs.warnedPlane)
          Log::error("PlaneCollider on " + c.node().path() +
                     " is under a rigid body: planes are static only");
        cs.warnedPlane = true;
      } else if (b) {
        want = Role::Child;
        owner = b;
      } else {
        want = Role::Single;
      }
    }
    ShapeParams p = shapeParams(c);
    bool edited = !(p == cs.applied);
    if (want == cs.role && owner == cs.owner && !edited && !cs.shapeDirty) continue;
    // Done before role and owner are overwritten: the old body must drop this child, just as the
    // new one must take it in below. A collider moved from one body to another thus rebuilds both.
    if (cs.role == Role::Child && cs.owner) cs.owner->needsRebuild = true;
    removeSingle(cs);
    // A collider that stays in the world and is merely rebuilt is not forgotten by the trigger
    // tracker.
    if (want == Role::None && cs.role != Role::None) triggers_.forget(&cs);
    if (edited) cs.shapeDirty = true;
    cs.applied = p;
    cs.role = want;
    cs.owner = owner;
    cs.ref.body = owner;
    if (want == Role::Child) owner->needsRebuild = true;
    cs.needsBuild = want == Role::Single;
  }
}

void PhysicsWorld::assignWheels() {
  for (auto& wp : wheels_) {
    WheelState& w = *wp;
    BodyState* owner = nullptr;
    if (w.comp->isActiveAndEnabled())
      if (RigidBody* rb = bodyOf(w.comp->node()); rb && rb->isActiveAndEnabled())
        owner = rb->state_;
    // Unchanged owners end here, so a wheel keeps its grounded state through rebuilds that do not
    // concern it.
    if (owner == w.owner) continue;
    if (w.owner) {
      auto& list = w.owner->wheels;
      list.erase(std::remove(list.begin(), list.end(), &w), list.end());
    }
    w.owner = owner;
    w.grounded = false;
    if (!owner) continue;
    auto& list = owner->wheels;
    // Keeps the list in order of serial whatever order wheels are switched on in: 5 goes between 3
    // and 8. With no larger serial, `at` is the end.
    auto at = std::find_if(list.begin(), list.end(),
                           [&w](const WheelState* o) { return o->serial > w.serial; });
    list.insert(at, &w);
  }
}

void PhysicsWorld::ensureShape(ColliderState& c) {
  if (c.shape && !c.shapeDirty) return;
  // Bullet objects may still point at the old shape, so it is parked until rebuildStructure()
  // ends.
  if (c.shape) graveyard_.push_back(std::move(c.shape));
  // The node's scale is built into the shape, since the transforms given to Bullet hold only
  // position and rotation. buildShape() also fills in the volume, which mass sharing needs.
  c.shape = buildShape(*c.comp, c.comp->node().lossyScale(), c.volume);
  c.shapeDirty = false;
}

void PhysicsWorld::removeBody(BodyState& b) {
  if (!b.inWorld) return;
  // Has to come before the removal, while the contacts that tell who is touching still exist.
  wakeTouching(b.body.get());
  world_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::rebuildBody(BodyState& b) {
  RigidBody& rb = *b.comp;
  Node& n = rb.node();
  b.needsRebuild = false;
  const bool wasIn = b.inWorld;
  btVector3 keptV(0, 0, 0), keptW(0, 0, 0);
  // Saved from Bullet before removal, so that a change of colliders or mass does not stop a moving
  // body.
  if (wasIn) {
    keptV = b.body->getLinearVelocity();
    keptW = b.body->getAngularVelocity();
  }
  removeBody(b);
  // Copied before the early return, so that pollFields() does not find the same difference again
  // on a body that is switched off.
  b.kinematic = rb.isKinematic;
  b.mass = rb.mass;
  if (!rb.isActiveAndEnabled()) return;

  b.children.clear();
  for (auto& c : colliders_)
    if (c->role == ColliderState::Role::Child && c->owner == &b) {
      ensureShape(*c);
      // The index equals the child's place in the compound filled below, which is how a ray hit
      // finds its collider.
      c->childIndex = static_cast<int>(b.children.size());
      b.children.push_back(c.get());
    }

  // Child poses in the body node's frame (unscaled), then the centre of mass among them.
  const Vec3 pos = n.position();
  const Quat rot = n.rotation();
  const Quat inv = rot.inverse();
  float totalVolume = 0;
  Vec3 weighted;
  poses_.clear();
  for (const ColliderState* c : b.children) {
    const Node& cn = c->comp->node();
    // transformPoint() applies the node's scale and only the rotation is taken back out, so the
    // offsets are in true metres along the body's axes.
    Vec3 p = inv * (cn.transformPoint(c->comp->center) - pos);
    poses_.push_back({p, (inv * cn.rotation()).normalized()});
    totalVolume += c->volume;
    weighted += p * c->volume;
  }
  // A single collider gives its own centre even without volume; several are weighted by volume, so
  // volumes 1 at x = 0 and 3 at x = 4 balance at x = 3. Without volume the plain average is used,
  // and without colliders the node's origin.
  if (b.autoCom) {
    Vec3 com;
    if (poses_.size() == 1) {
      com = poses_[0].position;
    } else if (totalVolume > 0) {
      com = weighted / totalVolume;
    } else if (!poses_.empty()) {
      for (auto& p : poses_) com += p.position;
      com = com / static_cast<float>(poses_.size());
    }
    rb.centerOfMass = com;
  }
  // Recorded as seen, so that the next poll does not mistake a computed centre for an edit.
  b.com = rb.centerOfMass;

  // One collider sitting unturned on the centre of mass can be the body's shape as it is, without
  // a compound around it. The dot product is taken absolute because q and -q are the same
  // rotation.
  const bool direct = b.children.size() == 1 && (poses_[0].position - b.com).sqrLength() < 1e-12f &&
                      std::fabs(Quat::dot(poses_[0].rotation, Quat::identity())) > 1 - 1e-7f;
  // More than 8 children get a bounding-box tree, so that Bullet need not test each child in turn.
  auto compound = direct ? nullptr
                         : std::make_unique<btCompoundShape>(b.children.size() > 8,
                                                             static_cast<int>(b.children.size()));
  const float mass = std::max(rb.mass, kMinMass);
  massParts_.clear();
  for (size_t i = 0; i < b.children.size(); ++i) {
    const ColliderState& c = *b.children[i];
    // Compound children are placed relative to the centre of mass, because that is the Bullet
    // body's origin.
    const Vec3 d = poses_[i].position - b.com;
    if (compound) compound->addChildShape(toBt(d, poses_[i].rotation), c.shape.get());
    const float m = mass * massShare(c.volume, totalVolume, b.children.size());
    btVector3 local;
    c.shape->calculateLocalInertia(m, local);
    massParts_.push_back({poses_[i].position, poses_[i].rotation, m, fromBt(local)});
  }
  btVector3 inertia = toBt(compoundInertia(massParts_, b.com));
  // A body without colliders would have zero inertia, which Bullet treats as unable to turn; this
  // stand-by value lets torques act on it.
  if (b.children.empty()) inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);

  const float bodyMass = b.kinematic ? 0 : mass;
  if (b.kinematic) inertia.setZero();  // else the solver lets a kinematic body turn
  btCollisionShape* shape = compound ? compound.get() : b.children.front()->shape.get();
  // The Bullet body is made once and kept through later rebuilds; after that, only its shape and
  // properties are replaced.
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(bodyMass, nullptr, shape, inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.ref);
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  } else {
    b.body->setCollisionShape(shape);
    b.body->setMassProps(bodyMass, inertia);
  }
  // The previous compound is freed here, once the body has been pointed at the new shape.
  b.compound = std::move(compound);
  // Kinematic without Bullet's static flag, which zero mass sets: only then may it fall asleep
  // when it stops (and let what rests on it sleep too).
  int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
  flags = b.kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT)
                      : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  b.body->setCollisionFlags(flags);
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.body->setDamping(bulletDamping(b.drag, step_), bulletDamping(b.angularDrag, step_));
  // Bullet keeps one friction per object: the first collider's.
  const float friction = b.children.empty() ? 0.6f : b.children.front()->comp->friction;
  b.body->setFriction(bulletFriction(friction));
  b.body->setRestitution(0);

  teleport(*b.body, comTransform(pos, rot, b.com));
  btVector3 v = toBt(rb.velocity), w = toBt(rb.angularVelocity);
  if (wasIn) v = keptV, w = keptW;  // a rebuilt body keeps moving (kinematic: as it moved)
  // Bullet works out a kinematic body's velocity from its moves, so it starts at rest whatever the
  // component says.
  if (b.kinematic) v = w = btVector3(0, 0, 0);
  b.body->setLinearVelocity(v);
  b.body->setAngularVelocity(w);
  // Component and mirror must match, or syncIn() would see an edit.
  rb.velocity = b.velocity = fromBt(v);
  rb.angularVelocity = b.angularVelocity = fromBt(w);

  b.gravity = rb.useGravity;
  // Done before the body is added, because adding hands out world gravity unless the flag says
  // otherwise.
  setGravityFlag(*b.body, b.gravity, world_->getGravity());
  world_->addRigidBody(b.body.get(), b.kinematic ? cg::kKinematic : cg::kDynamic,
                       b.kinematic ? cg::kKinematicMask : cg::kDynamicMask);
  if (!b.gravity) b.body->setGravity(btVector3(0, 0, 0));
  b.body->forceActivationState(b.alwaysAwake() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  b.body->setDeactivationTime(0);
  b.sleepRequested = false;
  b.inWorld = true;
  b.justBuilt = true;
  // Makes syncOut() write the node at least once after a build.
  b.wasActive = true;
  // The current pose counts as seen, so the next syncIn() reacts only to moves made after this.
  b.kinPos = pos;
  b.kinRot = rot;
  b.seenVersion = n.transformVersion();
}

void PhysicsWorld::removeSingle(ColliderState& c) {
  if (!c.object) return;
  // Bodies asleep against the object are woken while its pairs can still be looked up.
  wakeTouching(c.object.get());
  world_->removeCollisionObject(c.object.get());
  c.object.reset();
}

void PhysicsWorld::buildSingle(ColliderState& c) {
  c.needsBuild = false;
  removeSingle(c);
  ensureShape(c);
  const Node& n = c.comp->node();
  c.lastPos = n.transformPoint(c.comp->center);
  c.lastRot = n.rotation();
  c.justBuilt = true;
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  c.object->setWorldTransform(toBt(c.lastPos, c.lastRot));
  const bool trigger = c.comp->isTrigger;
  // A trigger keeps its overlaps but pushes nothing.
  c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  c.object->setFriction(bulletFriction(c.comp->friction));
  c.object->setUserPointer(&c.ref);
  // The owner picks the group: a trigger on a body (16) can meet static solids, one without (8)
  // cannot. Static solids have mask 17, which leaves group 8 out as well.
  int group = trigger ? (c.owner ? cg::kBodyTrigger : cg::kStaticTrigger) : cg::kStatic;
  int mask = trigger ? (c.owner ? cg::kBodyTriggerMask : cg::kStaticTriggerMask) : cg::kStaticMask;
  world_->addCollisionObject(c.object.get(), group, mask);
}

// Wakes the dynamic bodies near or touching `o`. Callers use it just before removing an object,
// since a sleeping body would otherwise hang in the air where its support used to be.
void PhysicsWorld::wakeTouching(const btCollisionObject* o) {
  if (TriggerTracker::isTrigger(o)) {
    // A trigger's pairs have no manifold: its broadphase pairs tell who is near.
    btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
      auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
      btCollisionObject* other = o0 == o ? o1 : o1 == o ? o0 : nullptr;
      if (other && !other->isStaticOrKinematicObject()) other->activate();
    }
    return;
  }
  // This walks all manifolds in the world, so its cost grows with the number of contacts and not
  // with the size of `o`.
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == o   ? m->getBody1()
                                     : m->getBody1() == o ? m->getBody0()
                                                          : nullptr;
    if (other && !other->isStaticOrKinematicObject())
      const_cast<btCollisionObject*>(other)->activate();
  }
}

// ---- joints --------------------------------------------------------------------------------

void PhysicsWorld::removeJoint(JointState& j) {
  if (!j.constraint) return;
  // The constraint leaves the world before it is freed, and both ends are woken: a body asleep on
  // a rope must start to fall when the rope is gone.
  world_->removeConstraint(j.constraint.get());
  j.constraint->getRigidBodyA().activate(true);
  j.constraint->getRigidBodyB().activate(true);
  j.constraint.reset();
}

void PhysicsWorld::buildJoint(JointState& j) {
  // This return and the next leave needsBuild set, so a later structure pass tries again when the
  // body is there.
  if (!j.own || !j.own->inWorld) return;
  RigidBody* target = j.comp->connectedBody.get();
  // Without this, a null `connected` would tie the joint to the world in place of the missing
  // body.
  if (target && !j.connected) return;  // connected to a body that is switched off
  if (j.connected == j.own) {
    Log::error("joint on " + j.comp->node().path() + " is connected to its own body");
    j.needsBuild = false;
    return;
  }
  SixAxisJoint* six = j.sixAxis;
  BodyState& a = *j.own;
  const Node& an = a.comp->node();
  const Vec3 aPos = an.position();
  const Quat aRot = an.rotation();
  const Vec3 anchor = six ? six->anchor : Vec3{};
  const Vec3 anchorWorld = an.transformPoint(anchor);
  const Node* bn = j.connected ? &j.connected->comp->node() : nullptr;
  const Quat bRot = bn ? bn->rotation() : Quat::identity();
  if (j.reanchor) {
    // Joined where the bodies stand now: nothing jumps.
    if (!six || six->autoConfigureConnectedAnchor) {
      j.appliedConnectedAnchor = bn ? bn->inverseTransformPoint(anchorWorld) : anchorWorld;
      if (six) six->connectedAnchor = j.appliedConnectedAnchor;
    }
    // Chosen so that bRot * relativeRotation equals aRot. The two joint frames then line up at the
    // moment of joining, and the angles are measured from that pose as zero.
    j.relativeRotation = (bRot.inverse() * aRot).normalized();
    j.reanchor = false;
  }
  if (six && !six->autoConfigureConnectedAnchor) j.appliedConnectedAnchor = six->connectedAnchor;

  // The anchor goes through the world to pick up the node's scale, comes back into the body's
  // axes, and is then measured from the centre of mass.
  const btTransform frameA(btQuaternion::getIdentity(),
                           toBt(aRot.inverse() * (anchorWorld - aPos) - a.com));
  btTransform frameB;
  if (bn) {
    const Vec3 p = bn->transformPoint(j.appliedConnectedAnchor);
    frameB = btTransform(toBt(j.relativeRotation),
                         toBt(bRot.inverse() * (p - bn->position()) - j.connected->com));
  } else {
    frameB = btTransform(toBt(j.relativeRotation), toBt(j.appliedConnectedAnchor));
  }
  // With no connected body, the far end is Bullet's shared fixed body, whose frame is the world's;
  // frameB is therefore in world coordinates.
  btRigidBody& bodyB = j.connected ? *j.connected->body : btTypedConstraint::getFixedBody();
  j.constraint =
      std::make_unique<btGeneric6DofSpring2Constraint>(*a.body, bodyB, frameA, frameB, RO_XYZ);
  applyJointLimits(j, true);
  // The second argument switches off collisions between the two joined bodies.
  world_->addConstraint(j.constraint.get(), true);
  a.body->activate(true);
  bodyB.activate(true);
  // From here on these copies are what reattached() compares with, so they must hold exactly what
  // the constraint was built from.
  j.appliedConnected = Ref<RigidBody>(target);
  j.connectedApplied = true;
  j.appliedAnchor = anchor;
  j.appliedAuto = six ? six->autoConfigureConnectedAnchor : true;
  j.needsBuild = false;
}

void PhysicsWorld::applyJointLimits(JointState& j, bool force) {
  // Zero for both bounds means locked, so locked axes, and all six axes of a fixed joint, need no
  // further work.
  std::array<float, 6> lo{}, hi{};
  float bounce = 0;
  if (const SixAxisJoint* six = j.sixAxis) {
    const float l = std::max(six->linearLimitDistance, 0.0f);  // a negative limit counts as 0
    const JointMotion linear[3] = {six->xMotion, six->yMotion, six->zMotion};
    for (int i = 0; i < 3; ++i) {
      if (linear[i] == JointMotion::Limited) lo[i] = -l, hi[i] = l;
      if (linear[i] == JointMotion::Free) lo[i] = 1, hi[i] = -1;  // lower above upper: free
    }
    const JointMotion angular[3] = {six->angularXMotion, six->angularYMotion, six->angularZMotion};
    float lowX = six->lowAngularXLimit, highX = six->highAngularXLimit;
    // Limits given the wrong way round must be swapped, because lower above upper would free the
    // axis.
    if (lowX > highX) std::swap(lowX, highX);
    const float y = std::min(std::fabs(six->angularYLimit), kMaxAngularY);
    const float z = std::fabs(six->angularZLimit);
    const float limits[3][2] = {{lowX, highX}, {-y, y}, {-z, z}};
    for (int i = 0; i < 3; ++i) {
      if (angular[i] == JointMotion::Limited)
        lo[3 + i] = limits[i][0] * mathf::kDeg2Rad, hi[3 + i] = limits[i][1] * mathf::kDeg2Rad;
      if (angular[i] == JointMotion::Free) lo[3 + i] = 1, hi[3 + i] = -1;
    }
    bounce = mathf::clamp01(six->linearLimitBounciness);
  }
  // pollFields() calls this for each live joint, so unchanged limits have to end here; going on
  // would wake both bodies every time. A new constraint passes `force`, as its stored limits
  // belong to the one before.
  if (!force && lo == j.lower && hi == j.upper && bounce == j.bounce) return;
  j.lower = lo;
  j.upper = hi;
  j.bounce = bounce;
  for (int i = 0; i < 6; ++i) j.constraint->setLimit(i, lo[i], hi[i]);
  for (int i = 0; i < 3; ++i) j.constraint->setBounce(i, bounce);
  // An axis's lever: how far the far end may lie across it, along the other limited axes.
  const float erp = world_->getSolverInfo().m_erp;
  for (int i = 0; i < 3; ++i) {
    float lever2 = 0;
    // Free axes have an upper bound of -1 and locked ones 0, so neither adds to the lever.
    for (int k = 0; k < 3; ++k)
      if (k != i && hi[k] > 0) lever2 += hi[k] * hi[k];
    const float lever = std::sqrt(lever2);
    // With only y limited, to 8 m, the x and z axes have lever 8 and get half the usual rate. The
    // y axis has lever 0; the division gives infinity and min() keeps the full rate.
    j.constraint->setParam(BT_CONSTRAINT_STOP_ERP, erp * std::min(1.0f, kErrorLever / lever), i);
  }
  j.constraint->getRigidBodyA().activate(true);
  j.constraint->getRigidBodyB().activate(true);
}

// ---- the step ------------------------------------------------------------------------------

void PhysicsWorld::physicsStep(float dt) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // Set before refresh(), which turns drag into damping for this step length.
  step_ = dt;
  refresh();
  for (auto& b : bodies_) {
    const NodePose pose = nodePose(b->comp->node());
    b->drawPrevPos = pose.point;  // syncIn reads these as the node's pose
    b->drawPrevRot = pose.rotation;
  }
  // Poses and pushes go in before the wheels are solved, so wheel forces are based on where the
  // bodies are now.
  syncIn();
  const Clock::time_point wheels = Clock::now();
  for (auto& b : bodies_)
    if (b->inWorld && !b->wheels.empty()) wheelSolver_.solve(*b, *world_, world_->getGravity(), dt);
  wheelSeconds_ += std::chrono::duration<double>(Clock::now() - wheels).count();
  triggers_.beginStep();
  // With 0 substeps Bullet takes a single step of exactly `dt`, without its own clock or
  // interpolation; spacing the steps evenly is up to the caller.
  world_->stepSimulation(dt, 0);
  syncOut();
  anyMoved_ = false;
  for (auto& b : bodies_) {
    const Node& n = b->comp->node();
    const NodePose pose = nodePose(n);
    b->drawCurPos = pose.point;
    b->drawCurRot = pose.rotation;
    // Saved after all bodies have been written back, so a later difference means that the node was
    // moved since the step.
    b->drawnVersion = n.transformVersion();
    b->stepped = b->inWorld;
    anyMoved_ = anyMoved_ || (b->stepped &&
                              (b->drawCurPos != b->drawPrevPos || b->drawCurRot != b->drawPrevRot));
  }
  triggers_.collect();
  // Behaviours' trigger hooks are theirs, not the world's.
  stepSeconds_ += std::chrono::duration<double>(Clock::now() - start).count();
  ++stepCount_;
  // Comes last, so hooks see the poses and velocities of this step and run outside the loops over
  // the world's lists.
  triggers_.dispatch();
}

void PhysicsWorld::syncIn() {
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    RigidBody& rb = *b.comp;
    Node& n = rb.node();
    btRigidBody& body = *b.body;
    const bool move = rb.hasMovePosition_ || rb.hasMoveRotation_;
    if (b.kinematic) {
      // Follows its node (parents' moves included) or its move target.
      const Vec3 p = rb.hasMovePosition_ ? rb.movePosition_ : b.drawPrevPos;
      const Quat q = rb.hasMoveRotation_ ? rb.moveRotation_ : b.drawPrevRot;
      // A move target is not on the node yet; syncOut() puts it there after the step.
      b.writeBackMove = move;
      b.movePos = p;
      b.moveRot = q;
      // A new body is placed without speed. A normal move would count as velocity from its old
      // place and fling whatever it touches.
      if (b.justBuilt) {
        teleport(body, comTransform(p, q, b.com));
      } else if (p != b.kinPos || q != b.kinRot) {
        // Bullet derives the velocity from the move; awake, it wakes what it touches.
        body.setWorldTransform(comTransform(p, q, b.com));
        body.activate(true);
      }
      b.kinPos = p;
      b.kinRot = q;
    } else {
      // syncOut() stores the version after its own write, so a different one means that something
      // else moved the node. Such a move is a jump and leaves the velocity as it is.
      if (move || n.transformVersion() != b.seenVersion) {
        const Vec3 p = rb.hasMovePosition_ ? rb.movePosition_ : n.position();
        const Quat q = rb.hasMoveRotation_ ? rb.moveRotation_ : n.rotation();
        teleport(body, comTransform(p, q, b.com));
        body.activate(true);
        b.sleepRequested = false;
        b.seenVersion = n.transformVersion();
      }
      // Compared with the value last read from Bullet, so only an edit by code is written in and
      // an untouched velocity keeps Bullet's own.
      if (rb.velocity != b.velocity) {
        body.setLinearVelocity(toBt(rb.velocity));
        b.velocity = rb.velocity;
        body.activate(true);
        b.sleepRequested = false;
      }
      if (rb.angularVelocity != b.angularVelocity) {
        body.setAngularVelocity(toBt(rb.angularVelocity));
        b.angularVelocity = rb.angularVelocity;
        body.activate(true);
        b.sleepRequested = false;
      }
      // Pushes come after the velocity edits and so add to them. An impulse of 10 N·s on 2 kg adds
      // 5 m/s, while a velocity change of 5 adds 5 m/s at any mass.
      if (rb.hasPending_) {
        body.applyCentralForce(toBt(rb.pendingForce_));
        body.applyTorque(toBt(rb.pendingTorque_));
        body.applyCentralImpulse(toBt(rb.pendingImpulse_));
        body.applyTorqueImpulse(toBt(rb.pendingAngularImpulse_));
        body.setLinearVelocity(body.getLinearVelocity() + toBt(rb.pendingVelocityChange_));
        body.setAngularVelocity(body.getAngularVelocity() + toBt(rb.pendingAngularVelocityChange_));
        body.activate(true);
        b.sleepRequested = false;
      }
      // Once a push or an edit has ended a requested sleep, activate() leaves the body merely
      // active; this restores its always-awake state.
      if (b.alwaysAwake() && !b.sleepRequested && body.getActivationState() != DISABLE_DEACTIVATION)
        body.forceActivationState(DISABLE_DEACTIVATION);
    }
    // Cleared for kinematic bodies as well, so forces given to them do not pile up and burst out
    // when they turn dynamic. Bodies out of the world were skipped above and keep theirs.
    rb.pendingForce_ = rb.pendingTorque_ = rb.pendingImpulse_ = Vec3{};
    rb.pendingAngularImpulse_ = rb.pendingVelocityChange_ = Vec3{};
    rb.pendingAngularVelocityChange_ = Vec3{};
    rb.hasPending_ = rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    b.justBuilt = false;
  }

  // Static colliders and triggers follow their nodes.
  for (auto& cp : colliders_) {
    ColliderState& c = *cp;
    if (!c.object) continue;
    const NodePose pose = nodePose(c.comp->node(), &c.comp->center);
    const Vec3 p = pose.point;
    const Quat q = pose.rotation;
    // Worked out before the early exit below, so `moved` is also reset to false for an object that
    // stood still.
    c.moved = c.justBuilt || p != c.lastPos || q != c.lastRot;
    c.justBuilt = false;
    if (p == c.lastPos && q == c.lastRot) continue;
    c.lastPos = p;
    c.lastRot = q;
    c.object->setWorldTransform(toBt(p, q));
    // Gives the broadphase the new bounds, so that pairs and rays find the object in its new
    // place.
    world_->updateSingleAabb(c.object.get());
  }

  // Bullet clears its forces after a step, so they are given again for each one. activate() also
  // resets the sleep timer of the body being pushed.
  for (const ForceEntry& f : forces_) {
    if (!f.body || !f.comp->isActiveAndEnabled()) continue;
    BodyState* b = f.body->state_;
    if (!b || !b->inWorld || b->kinematic) continue;
    b->body->applyCentralForce(toBt(f.comp->force));
    b->body->applyTorque(toBt(f.comp->torque));
    b->body->activate();
  }
}

void PhysicsWorld::syncOut() {
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    RigidBody& rb = *b.comp;
    Node& n = rb.node();
    const btRigidBody& body = *b.body;
    if (b.kinematic) {
      if (b.writeBackMove) {
        n.setPosition(b.movePos);
        n.setRotation(b.moveRot);
        b.writeBackMove = false;
        // Read back from the node instead of copied from the target: going through the parents can
        // round the numbers, and the next syncIn() would take that for a move.
        b.kinPos = n.position();
        b.kinRot = n.rotation();
      }
    } else {
      const bool active = body.isActive();
      // A body that has just fallen asleep is written one last time. After that its node and
      // version stay untouched until it wakes.
      if (active || b.wasActive) {
        const btTransform& t = body.getCenterOfMassTransform();
        const Quat q = fromBt(t.getRotation());
        // The reverse of comTransform(): with the centre of mass 1 m above the node and no turn,
        // an origin at y = 3 puts the node at y = 2.
        n.setPosition(fromBt(t.getOrigin()) - q * b.com);
        n.setRotation(q);
        b.seenVersion = n.transformVersion();
      }
      b.wasActive = active;
    }
    // Both copies are set together, so a difference in the next syncIn() can only come from an
    // edit in between.
    rb.velocity = b.velocity = fromBt(body.getLinearVelocity());
    rb.angularVelocity = b.angularVelocity = fromBt(body.getAngularVelocity());
  }
}

// ---- drawing between steps -----------------------------------------------------------------

const physics_detail::BodyState* PhysicsWorld::drawnWith(const Node& n) const {
  // When no body moved in the last step, or the clock has reached it, stepped and drawn poses
  // agree and the walk up the tree is saved.
  if (!anyMoved_ || fraction_ >= 1) return nullptr;
  for (const Node* p = &n; p; p = p->parent()) {
    const RigidBody* rb = p->getComponent<RigidBody>();
    if (!rb) continue;
    const physics_detail::BodyState* b = rb->state_;
    // Moved by a script since the step, or new: drawn where it stands.
    if (!b || !b->stepped || !b->inWorld || p->transformVersion() != b->drawnVersion)
      return nullptr;
    // The nearest body decides, even if it stood still while one above it moved.
    return b->drawCurPos == b->drawPrevPos && b->drawCurRot == b->drawPrevRot ? nullptr : b;
  }
  return nullptr;
}

void PhysicsWorld::drawnPose(const Node& n, Vec3& position, Quat& rotation) const {
  const physics_detail::BodyState* b = drawnWith(n);
  // The parameters go in as the stepped pose and stay as they are when there is nothing to blend.
  if (!b) return;
  // The body's drawn pose times the node's stepped pose relative to the body.
  const Vec3 p = b->drawPrevPos + (b->drawCurPos - b->drawPrevPos) * fraction_;
  const Quat turn = Quat::nlerp(b->drawPrevRot, b->drawCurRot, fraction_) * b->drawCurRot.inverse();
  // If the body went from x = 0 to x = 1 without turning and the fraction is 0.25, p is 0.25 and a
  // node stepped to x = 3 is drawn at 0.25 + (3 - 1) = 2.25.
  position = p + turn * (position - b->drawCurPos);
  rotation = turn * rotation;
}

Vec3 PhysicsWorld::drawnPoint(const Node& n, Vec3 world) const {
  Quat unused;
  // `world` is this method's own copy, so drawnPose() can change it in place; the rotation is
  // thrown away.
  drawnPose(n, world, unused);
  return world;
}

// ---- queries -------------------------------------------------------------------------------

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& out,
                           bool hitTriggers) {
  // A rebuild reads the fields first: it must not undo an edit it has not seen.
  if (structureDirty_) refresh();
  const Vec3 d = direction.normalized();
  const float length = std::min(maxDistance, kMaxRay);
  // Turns away a direction that normalizes to zero and a length that is zero, negative or NaN.
  // `out` is untouched on each return of false.
  if (d.sqrLength() == 0 || !(length > 0)) return false;
  const btVector3 from = toBt(origin), to = toBt(origin + d * length);
  RayCallback ray(from, to, nullptr, hitTriggers);
  rayTestWorld(*world_, from, to, ray);
  if (!ray.hasHit()) return false;
  out.point = fromBt(ray.m_hitPointWorld);
  out.normal = fromBt(ray.m_hitNormalWorld.normalized());
  // The fraction is measured along the shortened ray: 0.25 of 40 m is 10 m.
  out.distance = ray.m_closestHitFraction * length;
  // A hit still counts when no collider record can be found for it, so callers must allow for null
  // here.
  out.collider = nullptr;
  if (const ColliderState* c = colliderOf(
          static_cast<const ObjectRef*>(ray.m_collisionObject->getUserPointer()), ray.childIndex))
    out.collider = c->comp;
  return true;
}
