// Rigging cargo to the hook with real physics: reach, weld, sling, unrig.
#include "CraneRig.h"
#include "crane/Props.h"

class PropsTest : public CraneRig {
 protected:
  // A 1 m crate on the ground under the stowed hook (offset sideways by x), with a reach volume
  // over its top that the hook enters after 0.3 m of rope.
  Props* crate(const char* name, float x) {
    Node* n = scene_->createNode(name);
    n->setTag("Cargo");
    // A centre at 0.5 rests the 1 m box on the ground at height 0. The reach below is centred 0.75
    // higher and is 0.5 tall, so it spans 1.0 to 1.5, starting at the crate's top face.
    n->setLocalPosition({x, 0.5f, 5});
    auto* body = n->addComponent<RigidBody>();
    body->mass = 100;
    n->addComponent<BoxCollider>();
    Node* reach = child(n, "Reach", {0, 0.75f, 0});
    auto* trigger = reach->addComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {1.2f, 0.5f, 1.2f};
    auto* p = n->addComponent<Props>();
    p->keyControllerScript = keys_;
    p->imageHook = uiElement<Image>((std::string(name) + "Hint").c_str(), {600, 300, 0});
    p->butonac = child(canvas_, (std::string(name) + "Rig").c_str(), {600, 200, 0});
    p->hookCraneR = hookBody_;
    // The sling's LineRenderer is looked for on this node by sling(). The upper end below is a
    // child of the hook instead, so it travels with the hook.
    p->pointHook = child(n, "Sling", {});
    p->pointHookCargo = child(hook_, (std::string(name) + "SlingTop").c_str(), {0, -0.3f, 0});
    const Vec3 corners[4] = {
        {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}};
    // Pointers to the four Ref fields, so that the loop can fill them in the order of the corners,
    // which runs round the top face.
    Ref<Node>* points[4] = {&p->pointCargo1, &p->pointCargo2, &p->pointCargo3, &p->pointCargo4};
    for (int i = 0; i < 4; ++i)
      *points[i] = child(n, ("Corner" + std::to_string(i)).c_str(), corners[i]);
    p->matLineRen = std::make_shared<Material>();
    return p;
  }
  // Reads the field by name through the type registry. The const_cast is there because get() takes
  // a mutable object; nothing is changed. std::get throws if the field stops being a bool.
  bool onKey(const Props& p) const {
    return std::get<bool>(
        TypeRegistry::get().of<Props>()->findField("onKey")->get(const_cast<Props&>(p)));
  }
  // Counts live joints only: a destroyed component can still be in the list, and counting it would
  // show a weld after unrigging.
  int welds(const Props& p) const {
    int n = 0;
    for (auto& c : p.node().components())
      n += !c->destroyed() && dynamic_cast<FixedJoint*>(c.get());
    return n;
  }
  LineRenderer* sling(const Props& p) const { return p.pointHook->getComponent<LineRenderer>(); }
  // Runs the winch for the given time at 60 frames a second, rounded to the nearest frame: 0.4 s
  // gives 24. The 30 frames after the stop let the hook settle before anything is checked.
  void ropeOut(float seconds) {
    crane_->halatindirac();
    frames(static_cast<int>(seconds * 60 + 0.5f));
    crane_->halatindiracdur();
    frames(30);
  }
  // The reverse of ropeOut, with a full second to settle, since a load may be hanging on the hook.
  void ropeIn(float seconds) {
    crane_->halatkaldirac();
    frames(static_cast<int>(seconds * 60 + 0.5f));
    crane_->halatkaldiracdur();
    frames(60);
  }
};

TEST_F(PropsTest, RigLiftAndUnrig) {
  Props* cargo = crate("Crate", 0);
  start();
  releaseByKey();
  // cargoCapture_Bool is true while the cargo is free, so a press out of reach must leave it true
  // and make no weld.
  tap(keys_->cargoCapture);
  EXPECT_TRUE(cargo->cargoCapture_Bool) << "the hook is out of reach";
  EXPECT_EQ(welds(*cargo), 0);

  // Pays out about 0.4 m, which takes the hook past the 0.3 m where the reach begins.
  ropeOut(0.4f);
  ASSERT_TRUE(onKey(*cargo));
  EXPECT_TRUE(cargo->imageHook->enabled());
  EXPECT_TRUE(cargo->butonac->activeSelf());

  // The key is held for exactly one frame, so the checks see the state straight after the weld,
  // before the sling is first drawn.
  hold(keys_->cargoCapture);
  frames(1);
  hold(keys_->cargoCapture, false);
  ASSERT_EQ(welds(*cargo), 1);
  EXPECT_EQ(cargo->node().getComponent<FixedJoint>()->connectedBody.get(), hookBody_);
  EXPECT_FALSE(cargo->cargoCapture_Bool);
  EXPECT_FALSE(cargo->imageHook->enabled());
  EXPECT_FALSE(cargo->butonac->activeSelf());
  EXPECT_EQ(sling(*cargo), nullptr) << "drawn from the next frame on";
  frames(1);
  EXPECT_NE(sling(*cargo), nullptr);

  // Taken after rigging but before hoisting, so the rise measured next comes from the rope alone.
  const float groundY = cargo->node().position().y;
  ropeIn(0.4f);
  EXPECT_NEAR(cargo->node().position().y, groundY + 0.4f, 0.05f) << "it rises with the hook";
  // The sling: eight points, hook point to each corner and back, as they are now.
  LineRenderer* line = sling(*cargo);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->positionCount(), 8);
  EXPECT_EQ(line->startWidth, 0.015f);
  EXPECT_EQ(line->material, cargo->matLineRen);
  // Even points are the hook end and odd points the corners, so one line strip goes out to each
  // corner and returns before the next.
  const Node* expected[8] = {cargo->pointHookCargo.get(), cargo->pointCargo1.get(),
                             cargo->pointHookCargo.get(), cargo->pointCargo2.get(),
                             cargo->pointHookCargo.get(), cargo->pointCargo3.get(),
                             cargo->pointHookCargo.get(), cargo->pointCargo4.get()};
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(Vec3::distance(line->points[i], expected[i]->position()), 0, 0.02f) << i;

  tap(keys_->cargoCapture);
  EXPECT_EQ(welds(*cargo), 0);
  EXPECT_EQ(sling(*cargo), nullptr) << "removed in the frame of unrigging";
  EXPECT_TRUE(cargo->cargoCapture_Bool);
  // A fall of 0.4 m takes about 0.3 s; the rest of the 1.5 s is for coming to rest.
  frames(90);
  EXPECT_NEAR(cargo->node().position().y, groundY, 0.05f) << "it falls back";
}

TEST_F(PropsTest, AfterUnriggingInReachTheHintsStayHiddenButTheKeyRigsAgain) {
  Props* cargo = crate("Crate", 0);
  start();
  releaseByKey();
  ropeOut(0.4f);
  tap(keys_->cargoCapture);
  // The first tap welds and this one releases. The hook stays in the reach throughout, so the
  // third tap below must work from onKey, not from the visible hints.
  tap(keys_->cargoCapture);
  frames(5);
  ASSERT_TRUE(onKey(*cargo));
  EXPECT_FALSE(cargo->imageHook->enabled());
  EXPECT_FALSE(cargo->butonac->activeSelf());
  tap(keys_->cargoCapture);
  EXPECT_EQ(welds(*cargo), 1);
}

TEST_F(PropsTest, TwoCargoInReachAreBothRiggedByOnePress) {
  // At 0.62 either side the crates stand 0.24 m apart, while their reaches, 0.6 m to each side,
  // come within 0.04 m of each other. A hook between them can therefore touch both.
  Props* left = crate("Left", -0.62f);
  Props* right = crate("Right", 0.62f);
  start();
  releaseByKey();
  ropeOut(0.4f);
  ASSERT_TRUE(onKey(*left));
  ASSERT_TRUE(onKey(*right));
  tap(keys_->cargoCapture);
  EXPECT_EQ(welds(*left), 1);
  EXPECT_EQ(welds(*right), 1);
}

TEST_F(PropsTest, RigAndUnrigButtonsNeverWeldTwice) {
  Props* cargo = crate("Crate", 0);
  start();
  cargo->bagla();
  // Called again before any frame has run, so the second call must already see the first one's
  // weld. The pair of kes() calls below checks the same for release.
  cargo->bagla();
  frames(2);
  EXPECT_EQ(welds(*cargo), 1);
  cargo->kes();
  cargo->kes();
  frames(2);
  EXPECT_EQ(welds(*cargo), 0);
  EXPECT_TRUE(cargo->cargoCapture_Bool);
  cargo->bagla();
  EXPECT_EQ(welds(*cargo), 1);
}

TEST_F(PropsTest, OnlyTheHookTagCounts) {
  Props* cargo = crate("Crate", 0);
  Node* stone = scene_->createNode("Stone");
  // 0.45 m off the crate's centre is still inside the reach, whose half depth is 0.6 m. From this
  // height the stone gets down to the crate in about 0.6 s, well within the 60 frames.
  stone->setLocalPosition({0, 3, 5.45f});
  stone->addComponent<RigidBody>();
  stone->addComponent<SphereCollider>()->radius = 0.2f;
  start();
  frames(60);  // it falls through the reach onto the crate
  EXPECT_FALSE(onKey(*cargo));
  EXPECT_TRUE(cargo->imageHook->enabled()) << "untouched since the scene set it";
}
