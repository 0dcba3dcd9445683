// Where elements are on the screen, and which one a screen point hits.
#include <cmath>

#include "UiFixture.h"

class UiLayoutTest : public UiFixture {
 protected:
  std::string hitName(Vec2 screen) {
    Node* n = ui_->hitTest(screen);
    return n ? n->name() : "none";
  }
};

TEST_F(UiLayoutTest, OnlyActiveEnabledRaycastTargetsAreHitTopmostFirst) {
  element("Back", {640, 360}, {300, 300})->addComponent<Button>();
  Node* front = element("Front", {640, 360}, {100, 100});
  front->addComponent<Button>();
  Node* label = element("Label", {0, 0}, {80, 30}, front);
  auto* image = front->getComponent<Image>();
  const Vec2 mid{640, 360};

  EXPECT_EQ(hitName(mid), "Front");  // the label has no handler: its button takes the press
  label->getComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(hitName(mid), "Front");  // the front image is hit itself
  image->raycastTarget = false;
  EXPECT_EQ(hitName(mid), "Back");
  image->raycastTarget = true;
  image->setEnabled(false);
  EXPECT_EQ(hitName(mid), "Back");
  image->setEnabled(true);
  front->setActive(false);
  EXPECT_EQ(hitName(mid), "Back");
  front->setActive(true);
  EXPECT_EQ(hitName({900, 360}), "none");

  // A panel without a handler still blocks what is beneath it.
  Node* overlay = scene_.createNode("Overlay");
  auto* top = overlay->addComponent<Canvas>();
  element("Blocker", {640, 360}, {1280, 720}, overlay);
  top->sortOrder = -1;
  EXPECT_EQ(hitName(mid), "Front");  // lower order: beneath, though created later
  top->sortOrder = 1;
  EXPECT_EQ(hitName(mid), "Blocker");
  top->setEnabled(false);
  EXPECT_EQ(hitName(mid), "Front");
}

TEST_F(UiLayoutTest, ScreenAndCanvasPointsRoundTripOnAWiderScreen) {
  ui_->setScreenSize({2560, 1080});  // 1.5 pixels per unit, 1706.7 units wide
  for (Vec2 p : {Vec2{0, 0}, Vec2{1280, 540}, Vec2{2559, 1079}, Vec2{37.5f, 900}}) {
    Vec2 back = ui_->canvasToScreen(*canvas_, ui_->screenToCanvas(*canvas_, p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  Vec2 mid = ui_->screenToCanvas(*canvas_, {1280, 540});
  EXPECT_NEAR(mid.x, 640, 1e-3);  // the reference width stays centred
  EXPECT_NEAR(mid.y, 360, 1e-3);

  // Anchored at a side, an element keeps its distance to that edge; centred, it stays centred.
  struct Case {
    const char* name;
    float x, anchorX, screenX;
  };
  for (const Case& c :
       {Case{"Left", 100, 0, 150}, Case{"Right", 1180, 1, 2410}, Case{"Middle", 640, 0.5f, 1280}}) {
    Node* n = element(c.name, {c.x, 200}, {80, 80});
    n->addComponent<Button>();
    auto* rt = n->getComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {c.anchorX, 0.5f};
    Vec2 s = center(n);
    EXPECT_NEAR(s.x, c.screenX, 1e-2) << c.name;
    EXPECT_NEAR(s.y, 300, 1e-2) << c.name;
    EXPECT_EQ(hitName(s), c.name);
  }
}

TEST_F(UiLayoutTest, TurnedElementIsHitWhereItsCornersAre) {
  Node* wheel = element("Wheel", {640, 360}, {200, 20});
  wheel->setLocalEuler({0, 0, 90});
  Vec2 corners[4];
  wheel->getComponent<RectTransform>()->worldCorners(corners);
  float minY = 1e9f, maxY = -1e9f;
  for (Vec2 c : corners) {
    EXPECT_NEAR(std::fabs(c.x - 640), 10, 1e-3);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  EXPECT_NEAR(minY, 260, 1e-3);
  EXPECT_NEAR(maxY, 460, 1e-3);
  EXPECT_EQ(hitName({640, 440}), "Wheel");
  EXPECT_EQ(hitName({700, 360}), "none");
}
