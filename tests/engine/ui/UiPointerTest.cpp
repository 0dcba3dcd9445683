// Pointer dispatch: presses, releases, drags and several fingers at once.
#include "../CountingAllocator.h"
#include "UiFixture.h"

// Sends pointer events to ui_ by pointer id, runs frame(), and checks what buttons, triggers,
// toggles and sliders then do. Handlers wired as data reach target_ through the method names
// registered here, and its counters are the state many of the tests read. A press ties a pointer
// to the element under it; later moves and the release go to that element, wherever the pointer
// is, unless the element has been switched off or destroyed meanwhile.
void UiTestTarget::describe(TypeInfo<UiTestTarget>& t) {
  t.method("hit", &UiTestTarget::hit);
  t.method("setFlag", &UiTestTarget::setFlag);
  t.method("setLevel", &UiTestTarget::setLevel);
}
REGISTER_COMPONENT(UiTestTarget)

class UiPointerTest : public UiFixture {};

TEST_F(UiPointerTest, ButtonClicksOnlyWhenReleasedOverItWhileUsable) {
  struct Case {
    const char* name;
    bool interactable, enabled, releaseElsewhere;
    int hits;
  };
  const Case cases[] = {
      {"released over it", true, true, false, 1},
      {"released elsewhere", true, true, true, 0},
      {"not interactable", false, true, false, 0},
      {"disabled", true, false, false, 0},
  };
  // Buttons of earlier cases stay on the canvas, so each gets a place of its own: centres at 150,
  // 400, 650 and 900, each 100 wide, with 150 between neighbours.
  float x = 150;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target_->hits = 0;
    Node* n = element(c.name, {x, 360}, {100, 60});
    x += 250;
    auto* b = n->addComponent<Button>();
    b->onClick.push_back(call("hit"));
    b->interactable = c.interactable;
    b->setEnabled(c.enabled);
    ui_->pointerDown(0, center(n));
    frame();
    EXPECT_EQ(target_->hits, 0);  // not on the way down
    // (1270, 710) is clear of the whole row, whose last button ends at x 950.
    ui_->pointerUp(0, c.releaseElsewhere ? Vec2{1270, 710} : center(n));
    frame();
    EXPECT_EQ(target_->hits, c.hits);
  }
}

TEST_F(UiPointerTest, PointerUpReachesThePressedElementWhereverItIsReleased) {
  Node* a = element("A", {200, 360}, {100, 100});
  Node* b = element("B", {800, 360}, {100, 100});
  auto* logA = a->addComponent<PointerLog>();
  auto* logB = b->addComponent<PointerLog>();
  a->addComponent<Button>()->onClick.push_back(call("hit"));
  Vec2 from = center(a), to = center(b);

  ui_->pointerDown(0, from);
  ui_->pointerMove(0, from + Vec2{1, 0});  // any distance starts a drag
  // Both moves come before one frame(), yet each gives its own drag in the log: they are not
  // merged.
  ui_->pointerMove(0, to);
  frame();
  // The delta counts from the previous move, not from the press: 800 - 201 leaves 599 in x.
  EXPECT_EQ(logA->last.delta, (to - from - Vec2{1, 0}));
  ui_->pointerUp(0, to);
  frame();

  EXPECT_EQ(logA->events, (std::vector<std::string>{"down", "beginDrag", "drag", "drag", "up"}));
  EXPECT_TRUE(logB->events.empty());
  EXPECT_EQ(logA->last.position, to);
  EXPECT_EQ(logA->last.delta, Vec2{});  // the up came where the last move left it
  EXPECT_EQ(target_->hits, 0);          // released off the button: no click
}

TEST_F(UiPointerTest, TwoPointersHoldTwoTriggersIndependently) {
  struct Count {
    int down = 0, up = 0, drags = 0;
  } gas, brake;
  auto wire = [&](const char* name, Vec2 pos, Count& n) {
    auto* t = element(name, pos, {120, 200})->addComponent<EventTrigger>();
    t->addListener(EventTrigger::EventType::PointerDown, [&n](const PointerEvent&) { ++n.down; });
    t->addListener(EventTrigger::EventType::PointerUp, [&n](const PointerEvent&) { ++n.up; });
    t->addListener(EventTrigger::EventType::Drag, [&n](const PointerEvent&) { ++n.drags; });
    return t;
  };
  wire("Gas", {1100, 200}, gas)->pointerDown.push_back(call("hit"));
  wire("Brake", {900, 200}, brake);
  Vec2 g = center(canvas_->find("Gas")), b = center(canvas_->find("Brake"));

  ui_->pointerDown(0, g);
  ui_->pointerDown(1, b);
  frame();
  EXPECT_EQ(gas.down, 1);
  EXPECT_EQ(brake.down, 1);
  EXPECT_EQ(target_->hits, 1);  // the method wired in data runs beside the code listener

  ui_->pointerUp(0, g);
  frame();
  EXPECT_EQ(gas.up, 1);
  EXPECT_EQ(brake.up, 0);
  EXPECT_FALSE(ui_->isPointerDown(0));
  EXPECT_TRUE(ui_->isPointerDown(1));

  ui_->pointerMove(1, b + Vec2{0, 30});
  frame();
  EXPECT_EQ(brake.drags, 1);
  EXPECT_EQ(gas.drags, 0);
}

TEST_F(UiPointerTest, ToggleFlipsOnClickAndPassesItsNewValue) {
  Node* n = element("Sound", {640, 360}, {60, 60});
  Node* mark = element("Check", {0, 0}, {40, 40}, n);
  auto* t = n->addComponent<Toggle>();
  t->checkmark = mark;
  t->onValueChanged = {call("setFlag"), call("hit")};
  frame();
  EXPECT_FALSE(mark->activeSelf());  // shown exactly while on, from the first frame

  click(n);
  EXPECT_TRUE(t->isOn);
  EXPECT_TRUE(mark->activeSelf());
  click(n);
  EXPECT_EQ(target_->flags, (std::vector<bool>{true, false}));
  EXPECT_EQ(target_->hits, 2);  // a method without an argument is called too

  t->setIsOn(false);  // no change
  // This does change the state and shows the checkmark at once, without a frame(), but calls no
  // handler: flags keeps just the two entries from the clicks.
  t->setIsOnWithoutNotify(true);
  EXPECT_EQ(target_->flags.size(), 2u);
  EXPECT_TRUE(mark->activeSelf());
}

TEST_F(UiPointerTest, SliderTakesItsValueFromThePointerWithinItsRange) {
  ui_->setScreenSize({1920, 1080});  // 1.5 pixels per unit
  Node* n = element("Zoom", {640, 100}, {400, 20});
  Node* handle = element("Handle", {0, 0}, {20, 30}, n);
  auto* s = n->addComponent<Slider>();
  s->minValue = 10;
  s->maxValue = 20;
  s->handle = handle;
  s->onValueChanged.push_back(call("setLevel"));
  auto at = [&](float canvasX) { return ui_->canvasToScreen(*canvas_, {canvasX, 100}); };

  // The track is 400 wide around 640, so it runs from 440 to 840. A press at 540 is 100 / 400 =
  // 0.25 along, which gives 10 + 0.25 * 10 = 12.5.
  ui_->pointerDown(0, at(440 + 100));  // a quarter along
  frame();
  EXPECT_FLOAT_EQ(s->value, 12.5f);
  EXPECT_NEAR(handle->position().x, 540, 1e-3);

  // Unclamped this would be (2000 - 440) / 400 = 3.9 tracks along; the value stops at maxValue and
  // the handle at 840. The slider still follows because the press began on it.
  ui_->pointerMove(0, at(2000));  // far past the right end
  frame();
  EXPECT_FLOAT_EQ(s->value, 20);
  EXPECT_NEAR(handle->position().x, 840, 1e-3);
  EXPECT_EQ(target_->levels, (std::vector<float>{12.5f, 20}));

  s->wholeNumbers = true;
  ui_->pointerMove(0, at(440 + 400.0f / 3));  // 13.33 rounds to 13
  ui_->pointerUp(0, at(440 + 400.0f / 3));
  frame();
  EXPECT_FLOAT_EQ(s->value, 13);
}

TEST_F(UiPointerTest, ElementGoneWhilePressedHearsNothingMore) {
  Node* a = element("A", {300, 360}, {100, 100});
  Node* b = element("B", {900, 360}, {100, 100});
  auto* log = a->addComponent<PointerLog>();
  a->addComponent<Button>()->onClick.push_back(call("hit"));
  b->addComponent<EventTrigger>()->addListener(EventTrigger::EventType::PointerUp,
                                               [this](const PointerEvent&) { ++target_->hits; });

  ui_->pointerDown(0, center(a));
  ui_->pointerDown(1, center(b));
  frame();
  // Two ways to vanish under a held pointer: A is switched off, B is destroyed. The frame() that
  // follows must come before A returns, so that the loss is noticed.
  a->setActive(false);
  scene_.destroy(b);
  frame();
  a->setActive(true);  // back a frame later: the press stays lost
  // Were the press still held, this move would add beginDrag and drag to the log, and the release
  // would click the button.
  ui_->pointerMove(0, center(a) + Vec2{5, 0});
  ui_->pointerUp(0, center(a));
  // B no longer exists, so its old centre is written out instead of being asked of the node.
  ui_->pointerUp(1, {900, 360});
  frame();

  EXPECT_EQ(log->events, (std::vector<std::string>{"down"}));
  EXPECT_EQ(target_->hits, 0);
  EXPECT_FALSE(ui_->isPointerDown(0));
  EXPECT_FALSE(ui_->isPointerDown(1));
}

TEST_F(UiPointerTest, SteadyPressAndDragFramesDoNotAllocate) {
  auto* b = element("Button", {200, 200}, {100, 100})->addComponent<Button>();
  b->onClick.push_back(call("hit"));
  auto* tr = element("Pedal", {600, 200}, {100, 100})->addComponent<EventTrigger>();
  tr->drag.push_back(call("hit"));
  tr->addListener(EventTrigger::EventType::PointerUp,
                  [this](const PointerEvent&) { ++target_->hits; });
  element("Volume", {640, 500}, {400, 20})->addComponent<Slider>();
  auto* anim = canvas_->addComponent<Animator>();
  anim->parameterNames = {"Paused"};
  anim->panels = {Ref<Node>(element("PausePanel", {640, 650}, {100, 50}))};
  auto cycle = [&] {
    for (const char* name : {"Button", "Pedal", "Volume"}) {
      Vec2 c = center(canvas_->find(name));
      ui_->pointerDown(0, c);
      ui_->pointerDown(1, {5, 5});
      frame();
      ui_->pointerMove(0, c + Vec2{10, 0});
      ui_->pointerMove(0, c);
      frame();
      ui_->pointerUp(0, c);
      ui_->pointerUp(1, {5, 5});
      frame();
    }
  };
  cycle();  // warm up: pointer slots exist
  // Counting begins after the setup and one whole cycle, so storage that grows on first use is
  // left out.
  counting_allocator::Scope scope;
  for (int i = 0; i < 20; ++i) cycle();
  EXPECT_EQ(scope.allocations(), 0u);
  // Guards against a pass in which nothing was dispatched: Pedal alone gives two drags and one
  // release per cycle, so 21 cycles with the warm-up make 63 hits.
  EXPECT_GT(target_->hits, 40);
}
