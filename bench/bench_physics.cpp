// Cost of one physics step through our layer, against the same bodies in a bare Bullet world:
// a four-wheel vehicle driving a circle, a hook on a six-axis rope joint with a welded cargo
// (which carries a trigger), 20 loose boxes and 5 trigger zones on a ground plane. Each scene is
// rebuilt every 250 steps (5 s: boxes fall, settle and sleep), outside the timing.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/loop/Game.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneImpl.h"
#include "platform/physics.h"

namespace {
constexpr float kStep = Time::kPhysicsStep;
constexpr int kStepsPerScene = 250;
constexpr int kBoxes = 20;

Vec3 boxPosition(int i) {
  return {-6 + (i % 5) * 0.8f + (i / 5) * 0.1f, 0.5f + (i / 5) * 0.6f, (i / 5) * 0.8f};
}
// Zones 0 to 3 stand 1.2 apart, at x = -4.5, -3.3, -2.1 and -0.9. They are 1.5 wide, so neighbours
// overlap. Zone 4 lies apart from the boxes.
Vec3 zonePosition(int i) {
  return i < 4 ? Vec3{-4.5f + i * 1.2f, 0.5f, 1.2f} : Vec3{10, 0.5f, -10};
}

// ---- through our layer ---------------------------------------------------------------------

class OurScene {
 public:
  OurScene()
      : dir_(std::filesystem::temp_directory_path() / "cranesim-bench-physics"),
        game_(Game::Options{"assets", dir_.string(), 0, false}) {}
  ~OurScene() { std::filesystem::remove_all(dir_); }

  // Fills a new scene and hands its ownership to the game at the end. The raw pointers are
  // replaced on each call, so nothing may keep them, or a node of the scene, across a rebuild.
  void build() {
    auto s = std::make_unique<Scene>("bench");
    scene_ = s.get();
    setCurrentScene(scene_);
    scene_->createNode("Ground")->addComponent<PlaneCollider>();
    buildVehicle();
    buildCrane();
    for (int i = 0; i < kBoxes; ++i) addBox("Box", boxPosition(i), {0.5f, 0.5f, 0.5f}, 10);
    for (int i = 0; i < 5; ++i) {
      Node* z = scene_->createNode("Zone");
      z->setPosition(zonePosition(i));
      auto* b = z->addComponent<BoxCollider>();
      b->size = {1.5f, 1, 2};
      b->isTrigger = true;
    }
    game_.adoptScene(std::move(s));
    world_ = &PhysicsWorld::of(*scene_);
  }

  // Drives the physics directly instead of through a game frame, so each call is exactly one step
  // of kStep, with the scene's physics hooks run first.
  void step() {
    scene_->impl().runPhysicsHooks();
    world_->physicsStep(kStep);
  }

 private:
  // Takes full edge lengths, whereas Bullet's box shapes in the other scene take half of them.
  RigidBody* addBox(const char* name, Vec3 p, Vec3 size, float mass) {
    Node* n = scene_->createNode(name);
    n->setPosition(p);
    auto* rb = n->addComponent<RigidBody>();
    rb->mass = mass;
    n->addComponent<BoxCollider>()->size = size;
    return rb;
  }

  void buildVehicle() {
    RigidBody* car = addBox("Car", {0, 0.6f, -10}, {1.8f, 0.6f, 4}, 1000);
    // Raising the collider by 0.3 puts its centre at height 0.9, where the bare scene places its
    // chassis, while the wheels stay mounted at the node's height of 0.6.
    car->getComponent<BoxCollider>()->center = {0, 0.3f, 0};
    const Vec3 mounts[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      Node* n = scene_->createNode("Wheel", &car->node());
      n->setLocalPosition(mounts[i]);
      auto* w = n->addComponent<Wheel>();
      w->radius = 0.35f;
      // The front pair steers and the rear pair drives, so the car circles without any input
      // during the steps.
      if (i < 2) w->steerAngle = 15;
      if (i >= 2) w->motorTorque = 200;
    }
  }

  void buildCrane() {
    RigidBody* tip = addBox("Tip", {0, 8, 5}, {0.2f, 0.2f, 0.2f}, 1);
    tip->isKinematic = true;
    RigidBody* hook = addBox("Hook", {0, 7, 5}, {0.4f, 0.4f, 0.4f}, 50);
    hook->drag = 2;
    auto* rope = hook->node().addComponent<SixAxisJoint>();
    // Sideways movement and twist are locked, which leaves the hook its vertical travel within the
    // limit of 2 set below.
    rope->xMotion = rope->zMotion = JointMotion::Locked;
    rope->yMotion = JointMotion::Limited;
    rope->angularYMotion = JointMotion::Locked;
    rope->setLinearLimit({2, 0, 0});
    rope->connectedBody = tip;
    RigidBody* cargo = addBox("Cargo", {0, 6.2f, 5}, {1, 1, 1}, 200);
    cargo->node().addComponent<FixedJoint>()->connectedBody = hook;
    // A second, larger box on the cargo's own node, so it moves with the cargo and needs no update
    // in step().
    auto* reach = cargo->node().addComponent<BoxCollider>();
    reach->size = {1.6f, 1.6f, 1.6f};
    reach->isTrigger = true;
  }

  std::filesystem::path dir_;
  Game game_;
  Scene* scene_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

// ---- bare Bullet ---------------------------------------------------------------------------

class BareScene {
 public:
  // Also tears down the previous scene. The world goes first because its destructor still visits
  // the collision objects, the broadphase and the dispatcher, all of which must be alive at that
  // point. On the first call there is nothing to release.
  void build() {
    world_.reset();
    objects_.clear();
    shapes_.clear();
    constraints_.clear();
    vehicle_.reset();
    raycaster_.reset();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
    auto* plane = shape(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0));
    addStatic(plane, btVector3(0, 0, 0), false);
    buildVehicle();
    buildCrane();
    // Half extents: 0.25 gives the same 0.5 cube as the other scene. One shape serves all the
    // boxes.
    auto* box = shape(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
    for (int i = 0; i < kBoxes; ++i) {
      Vec3 p = boxPosition(i);
      addBody(box, 10, btVector3(p.x, p.y, p.z));
    }
    auto* zone = shape(std::make_unique<btBoxShape>(btVector3(0.75f, 0.5f, 1)));
    for (int i = 0; i < 5; ++i) {
      Vec3 p = zonePosition(i);
      addStatic(zone, btVector3(p.x, p.y, p.z), true);
    }
  }

  void step() {
    reach_->setWorldTransform(cargo_->getWorldTransform());  // the cargo's trigger follows it
    // With zero substeps allowed, Bullet advances once by exactly kStep instead of collecting time
    // for fixed substeps, so one call is one step here too.
    world_->stepSimulation(kStep, 0);
  }

  // Members are destroyed in reverse order of declaration, so the objects and constraints would go
  // before the world that still points to them. They are therefore taken out of it here.
  // Constraints leave first, since removing one updates the bodies it joins.
  ~BareScene() {
    if (!world_) return;
    for (auto& c : constraints_) world_->removeConstraint(c.get());
    if (vehicle_) world_->removeAction(vehicle_.get());
    for (auto& o : objects_) world_->removeCollisionObject(o.get());
  }

 private:
  // Keeps ownership of the shape, because Bullet bodies only point to theirs. The returned pointer
  // survives growth of the vector but not the next build().
  btCollisionShape* shape(std::unique_ptr<btCollisionShape> s) {
    shapes_.push_back(std::move(s));
    return shapes_.back().get();
  }
  btRigidBody* addBody(btCollisionShape* s, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    // Mass 0 means an immovable body to Bullet, and its inertia stays zero.
    if (mass > 0) s->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    // There is no motion state, so the pose is set directly, and before the body is added, so that
    // it enters the broadphase at the right place.
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    body->setSleepingThresholds(0.05f, 0.05f);  // as our layer sets them
    btRigidBody* raw = body.get();
    objects_.push_back(std::move(body));
    world_->addRigidBody(raw);
    return raw;
  }
  btCollisionObject* addStatic(btCollisionShape* s, const btVector3& at, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    // Without contact response the object still takes part in overlap detection but pushes
    // nothing.
    if (trigger)
      o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    btCollisionObject* raw = o.get();
    objects_.push_back(std::move(o));
    world_->addCollisionObject(raw);
    return raw;
  }

  void buildVehicle() {
    auto* chassis = shape(std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2)));
    btRigidBody* car = addBody(chassis, 1000, btVector3(0, 0.9f, -10));
    car->setActivationState(DISABLE_DEACTIVATION);
    raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(world_.get());
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, car, raycaster_.get());
    // The axis indices mean right is x, up is y and forward is z.
    vehicle_->setCoordinateSystem(0, 1, 2);
    world_->addAction(vehicle_.get());
    // Relative to the chassis centre at 0.9, so the mounts are at height 0.6, as in the other
    // scene.
    const btVector3 mounts[4] = {
        {-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& w = vehicle_->addWheel(mounts[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f,
                                          0.35f, tuning, i < 2);
      w.m_suspensionStiffness = 35;
      w.m_wheelsDampingRelaxation = 4.5f;
      w.m_wheelsDampingCompression = 4.5f;
    }
    // 0.26 radians is about the 15 degrees of the other scene, and a torque of 200 on a radius of
    // 0.35 is a force of about 570. Bullet keeps both values until they are changed, so setting
    // them once is enough.
    for (int i = 0; i < 2; ++i) vehicle_->setSteeringValue(0.26f, i);
    for (int i = 2; i < 4; ++i) vehicle_->applyEngineForce(570, i);
  }

  void buildCrane() {
    auto* small = shape(std::make_unique<btBoxShape>(btVector3(0.1f, 0.1f, 0.1f)));
    btRigidBody* tip = addBody(small, 0, btVector3(0, 8, 5));
    tip->setCollisionFlags(tip->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    tip->setActivationState(DISABLE_DEACTIVATION);
    auto* hookShape = shape(std::make_unique<btBoxShape>(btVector3(0.2f, 0.2f, 0.2f)));
    btRigidBody* hook = addBody(hookShape, 50, btVector3(0, 7, 5));
    // Bullet keeps 1 - 0.86 = 0.14 of the linear speed each second. That is close to e to the
    // power -2, the counterpart of the drag of 2 on the other hook.
    hook->setDamping(0.86f, 0.05f);
    hook->setActivationState(DISABLE_DEACTIVATION);
    // The frame on the tip is 1 below it, at height 7, where the hook starts. The joint therefore
    // begins at zero offset, and the limits of 2 either way let the hook range from 5 to 9.
    auto rope = std::make_unique<btGeneric6DofSpring2Constraint>(
        *hook, *tip, btTransform::getIdentity(),
        btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)), RO_XYZ);
    rope->setLinearLowerLimit(btVector3(0, -2, 0));
    rope->setLinearUpperLimit(btVector3(0, 2, 0));
    // A lower limit above the upper one frees an axis in Bullet, so x and z swing freely while y,
    // with both at 0, is locked.
    rope->setAngularLowerLimit(btVector3(1, 0, 1));
    rope->setAngularUpperLimit(btVector3(-1, 0, -1));
    world_->addConstraint(rope.get(), true);
    constraints_.push_back(std::move(rope));
    auto* cargoShape = shape(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    cargo_ = addBody(cargoShape, 200, btVector3(0, 6.2f, 5));
    cargo_->setActivationState(DISABLE_DEACTIVATION);
    // The hook's frame is 0.8 down, at 6.2, which is the cargo's starting height, so the weld
    // begins without an error to correct.
    auto weld = std::make_unique<btFixedConstraint>(
        *cargo_, *hook, btTransform::getIdentity(),
        btTransform(btQuaternion::getIdentity(), btVector3(0, -0.8f, 0)));
    world_->addConstraint(weld.get(), true);
    constraints_.push_back(std::move(weld));
    auto* reachShape = shape(std::make_unique<btBoxShape>(btVector3(0.8f, 0.8f, 0.8f)));
    reach_ = addStatic(reachShape, btVector3(0, 6.2f, 5), true);
  }

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  // Both point into objects_ and are set anew by each build(); step() relies on them.
  btRigidBody* cargo_ = nullptr;
  btCollisionObject* reach_ = nullptr;
};

// Works with either scene type, which only has to offer build() and step().
template <class S>
void runSteps(benchmark::State& state, S& scene) {
  int steps = 0;
  scene.build();
  for (auto _ : state) {
    // The check comes before the step, so the rebuild falls on iteration 251. The count restarts
    // at 1 because the step just below is already the first of the new scene.
    if (steps++ == kStepsPerScene) {
      state.PauseTiming();
      scene.build();
      steps = 1;
      state.ResumeTiming();
    }
    scene.step();
  }
  // The inverted rate is time per step: 1,000 steps in 0.05 s show as 50 microseconds.
  state.counters["step"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StepThroughOurLayer(benchmark::State& state) {
  OurScene scene;
  runSteps(state, scene);
}
BENCHMARK(BM_StepThroughOurLayer)->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_StepBareBullet(benchmark::State& state) {
  BareScene scene;
  runSteps(state, scene);
}
BENCHMARK(BM_StepBareBullet)->Unit(benchmark::kMicrosecond)->MinTime(2);
}  // namespace

BENCHMARK_MAIN();
