// The trigger volumes' overlap tests against Bullet's own contact generation, over random poses
// of every pair of collider kinds.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/ShapeOverlap.h"

namespace {
using physics_detail::shapesOverlap;

// Bullet's pair test: the deepest contact point between the two objects, if any is reported.
struct Deepest : btCollisionWorld::ContactResultCallback {
  bool any = false;
  btScalar distance = BT_LARGE_FLOAT;
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    any = true;
    distance = std::min(distance, p.getDistance());
    return 0;
  }
};

struct Kind {
  const char* name;
  std::unique_ptr<btCollisionShape> shape;
};

std::vector<Kind> kinds() {
  std::vector<Kind> k;
  k.push_back({"sphere", std::make_unique<btSphereShape>(0.6f)});
  k.push_back({"capsule", std::make_unique<btCapsuleShape>(0.4f, 1.2f)});
  k.push_back({"capsuleX", std::make_unique<btCapsuleShapeX>(0.3f, 0.8f)});
  k.push_back({"box", std::make_unique<btBoxShape>(btVector3(0.5f, 0.3f, 1.1f))});
  k.push_back({"cylinder", std::make_unique<btCylinderShape>(btVector3(0.5f, 0.7f, 0.5f))});
  k.push_back({"cylinderZ", std::make_unique<btCylinderShapeZ>(btVector3(0.4f, 0.4f, 0.9f))});
  return k;
}

btTransform randomPose(std::mt19937& rng, float spread) {
  std::uniform_real_distribution<float> u(-1, 1);
  btQuaternion q(u(rng), u(rng), u(rng), u(rng) + 1.5f);
  q.normalize();
  return btTransform(q, btVector3(u(rng), u(rng), u(rng)) * spread);
}
}  // namespace

TEST(ShapeOverlapTest, AgreesWithBulletsContactsForEveryPairOfKinds) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::vector<Kind> all = kinds();
  all.push_back({"plane", std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.2f)});
  std::mt19937 rng(7);
  // Bullet rounds the edges of boxes and cylinders by their margin and its box pair is not exact
  // at edges: this close to touching, either answer will do.
  constexpr float kUnsure = 0.04f;  // m
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i; j < all.size(); ++j) {
      if (all[i].shape->getShapeType() == STATIC_PLANE_PROXYTYPE &&
          all[j].shape->getShapeType() == STATIC_PLANE_PROXYTYPE)
        continue;
      SCOPED_TRACE(std::string(all[i].name) + " / " + all[j].name);
      int overlaps = 0, apart = 0, wrong = 0;
      for (int n = 0; n < 400; ++n) {
        btCollisionObject a, b;
        a.setCollisionShape(all[i].shape.get());
        b.setCollisionShape(all[j].shape.get());
        a.setWorldTransform(randomPose(rng, 1.2f));
        b.setWorldTransform(randomPose(rng, 1.2f));
        Deepest bullet;
        world.contactPairTest(&a, &b, bullet);
        if (bullet.any && std::fabs(bullet.distance) < kUnsure) continue;
        const bool expected = bullet.any && bullet.distance < 0;
        const bool got = shapesOverlap(*a.getCollisionShape(), a.getWorldTransform(),
                                       *b.getCollisionShape(), b.getWorldTransform());
        (expected ? overlaps : apart)++;
        if (got != expected) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(overlaps, 20);  // the poses try both answers
      EXPECT_GT(apart, 20);
    }
}

TEST(ShapeOverlapTest, SmallBoxInsideAcrossTheFaceAndBesideAZone) {
  const btBoxShape zone(btVector3(1.5f, 1, 2)), box(btVector3(0.25f, 0.25f, 0.25f));
  const btTransform at(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(10, 1, -3));
  struct Case {
    const char* name;
    btVector3 local;  // the box's centre in the zone's frame
    bool overlaps;
  };
  const Case cases[] = {
      {"at the centre", {0, 0, 0}, true},      {"inside near a corner", {1.1f, 0.6f, 1.6f}, true},
      {"across the face", {1.6f, 0, 0}, true}, {"just beside", {1.76f, 0, 0}, false},
      {"above", {0, 1.3f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const btTransform pose(btQuaternion(btVector3(1, 0, 0), 0.3f), at * c.local);
    // Turned a little off the zone's axes, except where it must sit clear of the face.
    const btTransform box1 = c.overlaps ? pose : btTransform(at.getRotation(), at * c.local);
    EXPECT_EQ(shapesOverlap(zone, at, box, box1), c.overlaps);
    EXPECT_EQ(shapesOverlap(box, box1, zone, at), c.overlaps);
  }
}
