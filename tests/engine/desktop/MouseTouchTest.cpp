/*
 * Feeds lists of mouse actions to a MouseTouch, with a button pad as the interface, and compares
 * the pointer hooks heard, the clicks counted and whether the view was being dragged after each
 * action. A left press that starts on the pad stays with the pad until it is lifted, while one
 * that starts off it, or a right press, drags the view. A separate test covers the conversion from
 * window to framebuffer coordinates.
 */
#include <string>
#include <vector>

#include "engine/desktop/MouseTouch.h"
#include "engine/ui/UiFixture.h"

namespace {

struct Action {
  enum Kind { Down, Up, RightDown, RightUp, Move, LoseFocus } kind;
  Vec2 at{};
};

// viewDragged needs one character per action, so a case that gains an action must gain a character
// too.
struct MouseCase {
  const char* name;
  std::vector<Action> actions;
  std::vector<std::string> heard;  // pointer hooks on the pad, in order
  int clicks;
  const char* viewDragged;  // after each action: 'D' while the view is dragged, '-' when not
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MouseTouchTest : public UiFixture, public ::testing::WithParamInterface<MouseCase> {
 protected:
  MouseTouchTest() {
    pad_ = element("Pad", {640, 360}, {200, 100});
    log_ = pad_->addComponent<PointerLog>();
    pad_->addComponent<Button>()->onClick.push_back(call("hit"));
  }
  Node* pad_;
  PointerLog* log_;
};

// kOnEdge is 80 and 30 away from kOn, less than half the pad's 200 by 100 size; kOff is 460 and
// 290 away, more than its full size.
constexpr Vec2 kOn{640, 360}, kOnEdge{720, 390}, kOff{1100, 650};

TEST_P(MouseTouchTest, PressesOnTheInterfaceAndDragsOfTheView) {
  UiPointerSink sink(ui_);
  MouseTouch mouse;
  std::string dragged;
  for (const Action& a : GetParam().actions) {
    switch (a.kind) {
      case Action::Down:
      case Action::Up:
        mouse.button(MouseTouch::Left, a.kind == Action::Down, a.at, sink);
        break;
      case Action::RightDown:
      case Action::RightUp:
        mouse.button(MouseTouch::Right, a.kind == Action::RightDown, a.at, sink);
        break;
      case Action::Move:
        mouse.moved(a.at, sink);
        break;
      case Action::LoseFocus:
        mouse.release(sink);
        break;
    }
    dragged += mouse.dragging() ? 'D' : '-';
    // A frame follows each action, so a press and its release never share one.
    frame();
  }
  EXPECT_EQ(log_->events, GetParam().heard);
  EXPECT_EQ(target_->hits, GetParam().clicks);
  EXPECT_EQ(dragged, GetParam().viewDragged);
  // Checked for every case, so each list of actions has to end with nothing pressed.
  EXPECT_FALSE(mouse.held());
  EXPECT_FALSE(ui_->isPointerDown(MouseTouch::kPointer));
}

// In the focus case the release lifts the press at kOff, which gives the one "up" and no click;
// the later Up at kOn finds nothing held and adds no event. In the case with both buttons, "-DD--"
// shows the view dragged from RightDown until RightUp, while the left press lives on and still
// clicks. The last argument names each test after its case, so names must be unique and valid in a
// test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseTouchTest,
    ::testing::Values(
        MouseCase{"ClickOnIt", {{Action::Down, kOn}, {Action::Up, kOn}}, {"down", "up"}, 1, "--"},
        MouseCase{"DraggedAcrossItStillClicksAndLeavesTheViewAlone",
                  {{Action::Down, kOn}, {Action::Move, kOnEdge}, {Action::Up, kOnEdge}},
                  {"down", "beginDrag", "drag", "up"},
                  1,
                  "---"},
        MouseCase{"ReleasedFarAwayComesUpOnItWithoutAClick",
                  {{Action::Down, kOn}, {Action::Move, kOff}, {Action::Up, kOff}},
                  {"down", "beginDrag", "drag", "up"},
                  0,
                  "---"},
        MouseCase{"PressedOffTheInterfaceDragsTheViewNotIt",
                  {{Action::Down, kOff}, {Action::Move, kOn}, {Action::Up, kOn}},
                  {},
                  0,
                  "DD-"},
        MouseCase{"RightButtonOnItDragsTheViewAndPressesNothing",
                  {{Action::RightDown, kOn}, {Action::Move, kOff}, {Action::RightUp, kOff}},
                  {},
                  0,
                  "DD-"},
        MouseCase{"RightDragWhileHoldingItKeepsThePress",
                  {{Action::Down, kOn},
                   {Action::RightDown, kOn},
                   {Action::Move, kOnEdge},
                   {Action::RightUp, kOnEdge},
                   {Action::Up, kOnEdge}},
                  {"down", "beginDrag", "drag", "up"},
                  1,
                  "-DD--"},
        MouseCase{
            "FocusLostLiftsThePressWhereThePointerWas",
            {{Action::Down, kOn}, {Action::Move, kOff}, {Action::LoseFocus}, {Action::Up, kOn}},
            {"down", "beginDrag", "drag", "up"},
            0,
            "----"},
        MouseCase{"FocusLostEndsADragOfTheView",
                  {{Action::RightDown, kOff},
                   {Action::LoseFocus},
                   {Action::Down, kOn},
                   {Action::Up, kOn}},
                  {"down", "up"},
                  1,
                  "D---"},
        MouseCase{"SecondDownWithoutUpIsIgnored",
                  {{Action::Down, kOn}, {Action::Down, kOn}, {Action::Up, kOn}},
                  {"down", "up"},
                  1,
                  "---"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(MouseTouchScreenTest, WindowPointsBecomeFramebufferPixelsFromTheBottom) {
  // A window of 640x360 units on a 1280x720 framebuffer (a scaled display).
  Vec2 p = MouseTouch::toScreen(10, 20, {640, 360}, {1280, 720});
  // The scale is 2 on both axes: x is 10 * 2 = 20, and y is flipped first, (360 - 20) * 2 = 680.
  EXPECT_FLOAT_EQ(p.x, 20);
  EXPECT_FLOAT_EQ(p.y, 680);
  Vec2 same = MouseTouch::toScreen(0, 720, {1280, 720}, {1280, 720});
  EXPECT_FLOAT_EQ(same.x, 0);
  EXPECT_FLOAT_EQ(same.y, 0);
}

}  // namespace
