#include <cmath>
#include <set>

#include "engine/CountingAllocator.h"
#include "engine/desktop/OffscreenFixture.h"
#include "engine/desktop/RenderQuality.h"
#include "engine/render/RenderList.h"
#include "platform/render.h"

namespace {

// The crane truck's yellow paint, lit or in shade: red and green well over blue (grass has far
// more blue, the sky more still).
bool paint(const Pixels& p, Vec2 at) {
  int r = p.at(int(at.x), int(at.y), 0), g = p.at(int(at.x), int(at.y), 1),
      b = p.at(int(at.x), int(at.y), 2);
  return r > 100 && b < 60 && r > b + 80 && g > b + 50;
}

// The middle of the top of the boom's base section (0.9 m square, 8.4 m long), in the sun.
Vec3 boomCentre(Node& boomBase) { return boomBase.transformPoint({0, 0.44f, 4.2f}); }

class OffscreenRenderTest : public OffscreenFixture {};

// Calls a frame makes besides its batches: sky, ropes and the interface.
constexpr int kOverheadCalls = 12;

TEST_F(OffscreenRenderTest, CraneTestSceneShowsSkyGroundAndTheCraneWhereItStands) {
  ASSERT_TRUE(load("crane-test.yaml"));
  frames(3);
  const Pixels& p = draw();

  std::set<uint32_t> colours;
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7)
      colours.insert(uint32_t(p.at(x, y, 0)) << 16 | uint32_t(p.at(x, y, 1)) << 8 | p.at(x, y, 2));
  EXPECT_GT(colours.size(), 200u) << "the picture is close to uniform";

  // Sky at the top: blue over red, and a gradient, not one flat colour down to the ground's edge.
  Vec2 top{640, kHeight - 3.0f}, lowSky{640, kHeight - 70.0f};
  EXPECT_GT(mean(top, 2, 2), mean(top, 2, 0) + 30);
  EXPECT_GT(std::fabs(mean(top, 2) - mean(lowSky, 2)), 5);

  // The ground in front of the truck is grass green.
  EXPECT_GT(mean({640, 100}, 3, 1), mean({640, 100}, 3, 0) + 30);

  Vec2 boom = project(boomCentre(node("CraneTruck/Turntable/Boom/BoomBase")));
  ASSERT_GT(boom.x, 0);
  ASSERT_LT(boom.x, kWidth);
  EXPECT_TRUE(paint(p, boom)) << "no crane paint at the boom's projected centre " << boom.x << ","
                              << boom.y;

  // Slewed a quarter turn, the boom leaves that place and shows at its new one.
  node("CraneTruck/Turntable").rotate(Vec3::up(), 90, Space::World);
  frames(1);
  draw();
  Vec2 slewed = project(boomCentre(node("CraneTruck/Turntable/Boom/BoomBase")));
  EXPECT_TRUE(paint(pixels_, slewed)) << slewed.x << "," << slewed.y;
  EXPECT_FALSE(paint(pixels_, boom));
}

TEST_F(OffscreenRenderTest, ALitLampIsBrighterThanAnUnlitOne) {
  ASSERT_TRUE(load("crane-test.yaml"));
  // A lamp on a post beside the truck: a point light and a small globe whose material emits.
  Node* lamp = game_->scene()->createNode("TestLamp");
  lamp->setPosition({4, 1.2f, 6});
  auto* light = lamp->addComponent<Light>();
  light->type = LightType::Point;
  light->color = {1, 0.85f, 0.5f, 1};
  light->intensity = 2;
  light->range = 5;
  auto* globe = lamp->addComponent<MeshRenderer>();
  globe->shape = MeshShape::Sphere;
  globe->size = {0.5f, 0.5f, 0.5f};
  Material& m = globe->material();
  m.color = {0.35f, 0.3f, 0.25f, 1};
  m.emissionColor = {1, 0.85f, 0.4f, 1};
  frames(1);

  auto brightness = [&](bool on) {
    light->setEnabled(on);
    if (on)
      globe->material().enableKeyword("_EMISSION");
    else
      globe->material().disableKeyword("_EMISSION");
    frames(1);
    draw();
    Vec2 globeAt = project(lamp->position());
    Vec2 groundAt = project(lamp->position() - Vec3{0, 1.15f, 0});
    return std::pair{mean(globeAt, 2), mean(groundAt, 6)};
  };
  auto [globeOff, groundOff] = brightness(false);
  auto [globeOn, groundOn] = brightness(true);
  EXPECT_GT(globeOn, globeOff + 60) << "the emission shows on the globe";
  EXPECT_GT(groundOn, groundOff + 25) << "the light reaches the ground below it";
}

TEST_F(OffscreenRenderTest, QualityLevelsDrawTheCraneInFewDrawCalls) {
  ASSERT_TRUE(load("crane-test.yaml"));
  frames(2);
  // The three ways a frame reaches its target: scaled down and blitted up (the lowest level),
  // straight (the default), multisampled and resolved (the highest).
  const int last = int(game_->build().qualityNames.size()) - 1;
  for (int level : {0, game_->build().defaultQuality, last}) {
    SCOPED_TRACE(game_->build().qualityNames[size_t(level)]);
    RenderQuality q = RenderQuality::forLevel(game_->build(), level);
    view_.setQuality(q, true);
    const Pixels& p = draw();
    EXPECT_TRUE(paint(p, project(boomCentre(node("CraneTruck/Turntable/Boom/BoomBase")))));
    // One call per shape or model primitive and pass (the main one, and the sun's shadow when
    // shadows are on), however many instances each has; a few more for the sky, ropes and the
    // interface.
    const RenderList& list = view_.renderer().list();
    int batches = 0;
    for (const auto& shape : list.shapes)
      batches +=
          !shape[kCasters].empty() || !shape[kNonCasters].empty() || !shape[kTransparent].empty();
    for (const ModelBatch& b : list.models)
      batches += !b.buckets[kCasters].empty() || !b.buckets[kNonCasters].empty() ||
                 !b.buckets[kTransparent].empty();
    EXPECT_LE(view_.drawCalls(), batches * (q.shadowMapSize > 0 ? 2 : 1) + kOverheadCalls);
  }
  // Thirty more wheels and crates cost no draw call: they ride as instances.
  const int before = view_.drawCalls();
  const Node& wheel = node("CraneTruck/Wheel1L");
  for (int i = 0; i < 30; ++i) {
    Node* n = game_->scene()->createNode("Extra");
    n->setPosition({float(i) * 1.5f - 20, 0.6f, -8});
    n->addComponent<ModelRenderer>()->model = wheel.getComponent<ModelRenderer>()->model;
    n->addComponent<MeshRenderer>()->shape = MeshShape::Box;
  }
  frames(1);
  draw();
  EXPECT_EQ(view_.drawCalls(), before);
}

TEST_F(OffscreenRenderTest, CostlyQualityChangesWaitForTheNextSceneUnlessAskedNow) {
  ASSERT_TRUE(load("crane-test.yaml"));
  RenderQuality high = RenderQuality::forLevel(game_->build(), 3);
  RenderQuality minimal = RenderQuality::forLevel(game_->build(), 0);
  ASSERT_NE(high.shadowMapSize, minimal.shadowMapSize);
  view_.setQuality(high, true);
  draw();
  view_.setQuality(minimal, false);
  draw();
  EXPECT_EQ(view_.renderer().quality().shadowMapSize, high.shadowMapSize);
  EXPECT_EQ(view_.renderer().quality().shadowDistance, minimal.shadowDistance) << "cheap: at once";
  ASSERT_TRUE(load("sample.yaml"));
  draw();
  EXPECT_EQ(view_.renderer().quality().shadowMapSize, minimal.shadowMapSize);
  EXPECT_EQ(view_.renderer().quality().renderScale, minimal.renderScale);
}

TEST_F(OffscreenRenderTest, InterfaceImagesShowInTheirColourOverTheScene) {
  ASSERT_TRUE(load("crane-test.yaml"));
  frames(2);
  draw();
  // The unrig button: a salmon rounded rectangle at its canvas place (the canvas is 1280x720
  // here), beside its icon.
  Vec2 unrig{1140 - 32, 130 + 25};
  EXPECT_NEAR(mean(unrig, 1, 0), 0.9 * 255, 6);
  EXPECT_NEAR(mean(unrig, 1, 1), 0.5 * 255, 6);
  EXPECT_NEAR(mean(unrig, 1, 2), 0.4 * 255, 6);
  // The dark panel's corner is rounded off: its very corner pixel shows the scene.
  EXPECT_GT(mean({6, 6}, 0, 1), mean({30, 30}, 0, 1) + 30);
}

TEST_F(OffscreenRenderTest, SteadyFramesAllocateNothingOfOurs) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer every block counts, Mesa's own too";
#endif
  ASSERT_TRUE(load("crane-test.yaml"));
  node("CraneTruck/Turntable").rotate(Vec3::up(), 30, Space::World);  // the ropes have length
  for (int i = 0; i < 3; ++i) {
    frames(1);
    draw();
  }
  counting_allocator::Scope scope;
  for (int i = 0; i < 5; ++i) {
    frames(1);
    view_.draw(game_->scene(), context_->framebuffer(), kWidth, kHeight, {});
  }
  EXPECT_EQ(scope.allocations(), 0u);
}

}  // namespace
