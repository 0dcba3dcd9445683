#pragma once
// A scene's Bullet world. Every physics step: apply what changed in the components, follow
// kinematic bodies and scripted moves, solve the wheels, step Bullet once by exactly the step
// (no sub-steps), write dynamic bodies back to their nodes, then deliver the trigger events.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Time.h"
#include "engine/physics/DrawnPoses.h"
#include "engine/physics/MassProperties.h"
#include "engine/physics/TriggerTracker.h"
#include "engine/physics/WheelSolver.h"
#include "engine/scene/SceneSystem.h"
#include "platform/physics.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;

namespace physics_detail {
struct BodyState;
struct ColliderState;
struct WheelState;
struct JointState;
}  // namespace physics_detail

class PhysicsWorld : public SceneSystem, public DrawnPoses {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // The scene's world, made on first use.
  static PhysicsWorld& of(Scene& scene);
  static PhysicsWorld* find(Scene& scene);

  void physicsStep(float dt) override;
  // Applies added, removed and edited components without stepping (queries between steps).
  void refresh();
  // Reads the fields only when components were added, removed or switched since the last step
  // (the rebuild needs them); other edits wait for the next step.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& out, bool hitTriggers);

  // Drawing between steps (DrawnPoses).
  void setStepFraction(float fraction) override {
    fraction_ = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
  }
  void drawnPose(const Node& n, Vec3& position, Quat& rotation) const override;
  Vec3 drawnPoint(const Node& n, Vec3 world) const override;

  btDiscreteDynamicsWorld& bullet() { return *world_; }
  size_t triggerPairCount() const { return triggers_.pairCount(); }
  uint64_t triggerShapeTests() const { return triggers_.shapeTests(); }
  // How often the components' fields were read: once a step, never by a query.
  uint64_t fieldPolls() const { return fieldPolls_; }
  // Wall time in the steps and in their wheel solves since the world was made (the bench table).
  double stepSeconds() const { return stepSeconds_; }
  double wheelSeconds() const { return wheelSeconds_; }
  uint64_t stepCount() const { return stepCount_; }
  // Tyre iterations per body's wheel solve so far: they stop once the impulses settle.
  double tyreIterationsPerSolve() const {
    return wheelSolver_.solves() ? static_cast<double>(wheelSolver_.iterations()) /
                                       static_cast<double>(wheelSolver_.solves())
                                 : 0;
  }

  // Component hooks.
  void add(RigidBody& c);
  void remove(RigidBody& c);
  void add(Collider& c);
  void remove(Collider& c);
  void add(Wheel& c);
  void remove(Wheel& c);
  void add(Joint& c);
  void remove(Joint& c);
  void add(ConstantForce& c);
  void remove(ConstantForce& c);
  // A component's enabled / active state changed, or a body's automatic centre of mass is back.
  void changed() { structureDirty_ = true; }
  void resetCenterOfMass(RigidBody& c);
  void sleep(RigidBody& c);
  void wakeUp(RigidBody& c);

 private:
  struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    // The part is kinematic and nested under the dynamic carrier's node.
    static bool carries(const physics_detail::BodyState& carrier,
                        const physics_detail::BodyState& part);
  };
  struct ChildPose {
    Vec3 position;
    Quat rotation;
  };
  struct ForceEntry {
    ConstantForce* comp;
    RigidBody* body;
  };

  void pollFields();
  void rebuildStructure();
  void assignColliders();
  void assignWheels();
  void rebuildBody(physics_detail::BodyState& b);
  void buildSingle(physics_detail::ColliderState& c);
  void removeSingle(physics_detail::ColliderState& c);
  void removeBody(physics_detail::BodyState& b);
  void buildJoint(physics_detail::JointState& j);
  void removeJoint(physics_detail::JointState& j);
  void applyJointLimits(physics_detail::JointState& j, bool force);
  // The connected body or an anchor changed since the joint was made.
  static bool reattached(const physics_detail::JointState& j);
  void leaveWorld(physics_detail::ColliderState& c);
  void ensureShape(physics_detail::ColliderState& c);
  void wakeTouching(const btCollisionObject* o);
  void syncIn();
  void syncOut();
  // The body whose drawing carries `n` along, or null when it is drawn where it stands.
  const physics_detail::BodyState* drawnWith(const Node& n) const;
  static RigidBody* bodyOf(const Node& n);

  Scene* scene_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  OverlapFilter filter_;
  std::vector<std::unique_ptr<physics_detail::BodyState>> bodies_;
  std::vector<std::unique_ptr<physics_detail::ColliderState>> colliders_;
  std::vector<std::unique_ptr<physics_detail::WheelState>> wheels_;
  std::vector<std::unique_ptr<physics_detail::JointState>> joints_;
  std::vector<ForceEntry> forces_;
  std::vector<ChildPose> poses_;     // scratch of rebuildBody
  std::vector<MassPart> massParts_;  // scratch of rebuildBody
  // Shapes of removed or rebuilt colliders, kept until the compounds using them are rebuilt.
  std::vector<std::unique_ptr<btCollisionShape>> graveyard_;
  physics_detail::TriggerTracker triggers_;
  physics_detail::WheelSolver wheelSolver_;
  uint32_t nextSerial_ = 1;
  bool structureDirty_ = true;
  float step_ = Time::kPhysicsStep;
  float fraction_ = 0;
  uint64_t fieldPolls_ = 0;
  double stepSeconds_ = 0, wheelSeconds_ = 0;
  uint64_t stepCount_ = 0;
  bool anyMoved_ = false;  // a body's last step moved it: drawing has work to do
};
