/*
 * Feeds raw key, mouse and gamepad events to the desktop input layer and checks what the game and
 * its interface see of them. The fixture puts one button on a canvas, logs its pointer events and
 * counts its clicks. Events are handed over between frames; frame() then runs the input layer
 * before the game, so they show in that same frame. The tests cover who owns a key or the pointer
 * when several claims meet: hotkey or game, pad or keyboard, button or camera.
 */
#include "engine/GameFixture.h"
#include "engine/desktop/DesktopInput.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiSystem.h"

namespace {

class DesktopInputTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Node* canvas = scene_->createNode("Canvas");
    canvas->addComponent<Canvas>();
    go_ = scene_->createNode("Go", canvas);
    go_->setLocalPosition({300, 200, 0});
    go_->addComponent<RectTransform>()->size = {120, 80};
    go_->addComponent<Image>();
    log_ = go_->addComponent<PointerLog>();
    go_->addComponent<Button>()->addListener([this] { ++clicks_; });
    start();
    bindings_.hotkeys = {{"Go", Key::N}};
    // X is bound to two pad buttons and Y to one, so a test can release one holder of X and see
    // that the other keeps it down.
    bindings_.padButtons = {{PadButton::A, {Key::X, Key::Y}, {}},
                            {PadButton::RightTrigger, {Key::X}, {}}};
    bindings_.padAxes = {{"Horizontal", PadAxis::LeftX, false}};
    input_ = std::make_unique<DesktopInput>(*game_, bindings_);
  }
  void TearDown() override {
    // The input layer was built on *game_, so it goes before the base fixture tears the game down.
    input_.reset();
    GameFixture::TearDown();
  }
  // The input layer must go first: the game's frame reads the state it prepares.
  void frame() {
    input_->beginFrame(1.0f / 60);
    game_->frame(1.0f / 60);
  }
  const InputState& in() { return game_->input(); }

  Bindings bindings_;
  std::unique_ptr<DesktopInput> input_;
  Node* go_ = nullptr;
  PointerLog* log_ = nullptr;
  int clicks_ = 0;
};

TEST_F(DesktopInputTest, HotkeyPressesItsButtonLikeAFingerAndIsShownOnIt) {
  // One frame has to pass before the badges are read.
  frame();
  ASSERT_EQ(input_->hotkeys().badges().size(), 1u);
  EXPECT_EQ(input_->hotkeys().badges()[0].element, go_);
  EXPECT_EQ(input_->hotkeys().badges()[0].text, "N");

  input_->key(Key::N, true);
  frame();
  // A second frame with the key still down must not press again: the log holds a single "down",
  // and the click comes only with the release.
  frame();
  EXPECT_EQ(log_->events, std::vector<std::string>{"down"});
  EXPECT_EQ(clicks_, 0);
  EXPECT_FALSE(in().held(Key::N)) << "a hotkey is the button's, not the game's";
  input_->key(Key::N, false);
  frame();
  EXPECT_EQ(log_->events, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(clicks_, 1);
}

// Where its button is not on screen, the hotkey's key reaches the game (Return chooses a level
// on the screen without a Play button); a press begun on the button stays the button's.
TEST_F(DesktopInputTest, HotkeyWithoutItsButtonOnScreenIsAPlainKey) {
  go_->setActive(false);
  frame();
  input_->key(Key::N, true);
  frame();
  EXPECT_TRUE(in().held(Key::N));
  input_->key(Key::N, false);
  frame();
  EXPECT_FALSE(in().held(Key::N));

  go_->setActive(true);
  // Lets the button come back on screen before the key goes down, so that the press belongs to the
  // button again.
  frame();
  input_->key(Key::N, true);
  frame();
  EXPECT_EQ(log_->events, std::vector<std::string>{"down"});
  go_->setActive(false);
  frame();
  input_->key(Key::N, false);
  frame();
  EXPECT_FALSE(in().held(Key::N)) << "the press was the button's to the end";
}

TEST_F(DesktopInputTest, GamepadButtonsHoldTheirKeysWhileAnyHolderIsDown) {
  GamepadState pad;
  pad.present = true;
  pad.axes[4] = pad.axes[5] = -1;  // triggers at rest
  pad.buttons[0] = true;           // a
  input_->gamepad(pad);
  frame();
  EXPECT_TRUE(in().held(Key::X));
  EXPECT_TRUE(in().held(Key::Y));

  input_->key(Key::X, true);  // the keyboard holds X too
  // The trigger goes down before A is let go, with no frame between. X then passes from holder to
  // holder without a gap, while Y, which only A held, is released.
  pad.axes[5] = 1;            // and the right trigger
  input_->gamepad(pad);
  pad.buttons[0] = false;
  input_->gamepad(pad);
  frame();
  EXPECT_TRUE(in().held(Key::X));
  EXPECT_FALSE(in().held(Key::Y));

  input_->key(Key::X, false);
  frame();
  EXPECT_TRUE(in().held(Key::X)) << "the trigger still holds it";
  pad.axes[5] = -1;
  input_->gamepad(pad);
  frame();
  EXPECT_FALSE(in().held(Key::X));
}

TEST_F(DesktopInputTest, StickOverridesItsAxisOutsideTheDeadZoneOnly) {
  GamepadState pad;
  pad.present = true;
  pad.axes[0] = 0.6f;
  input_->gamepad(pad);
  frame();
  EXPECT_FLOAT_EQ(in().axis("Horizontal"), 0.5f);  // (0.6 - 0.2) / 0.8
  // 0.1 lies inside the 0.2 dead zone, so the stick gives up the axis and the D key takes it over.
  pad.axes[0] = 0.1f;
  input_->gamepad(pad);
  input_->key(Key::D, true);
  frame();
  EXPECT_GT(in().axis("Horizontal"), 0) << "the keys drive the axis again";
  // Below the stick's earlier 0.5: after one frame the key has moved the axis only part of the
  // way, and the stick's value has not stayed behind.
  EXPECT_LT(in().axis("Horizontal"), 0.5f);
}

TEST_F(DesktopInputTest, LosingFocusReleasesKeysPadAndPointer) {
  GamepadState pad;
  pad.present = true;
  pad.buttons[0] = true;
  input_->gamepad(pad);
  input_->key(Key::W, true);
  Vec2 c;
  // The button's centre on screen, so the mouse press lands on it and its log shows whether the
  // press was ended.
  ASSERT_TRUE(scene_->impl().system<UiSystem>().screenCenterOf(*go_, c));
  input_->cursor(c);
  input_->mouseButton(0, true);
  frame();
  EXPECT_TRUE(in().held(Key::W));
  EXPECT_TRUE(in().held(Key::MouseLeft));
  // No release events follow for W, the pad or the mouse, so this call alone has to end every
  // hold, including the button's press, which gets its "up".
  input_->releaseAll();
  frame();
  EXPECT_FALSE(in().held(Key::W));
  EXPECT_FALSE(in().held(Key::X));
  EXPECT_FALSE(in().held(Key::MouseLeft));
  EXPECT_EQ(log_->events, (std::vector<std::string>{"down", "up"}));
}

// With the camera holding the pointer (the orbit camera's request), a click still reaches the
// button; only a drag of the view turns the camera, and the window captures the pointer for that
// drag alone.
TEST_F(DesktopInputTest, CameraHoldingThePointerStillLetsItClickAndTurnsOnlyOnADrag) {
  game_->input().setPointerLock(Input::PointerLock::Locked);
  game_->input().setPointerVisible(false);
  Vec2 on;
  ASSERT_TRUE(scene_->impl().system<UiSystem>().screenCenterOf(*go_, on));
  // An offset much larger than the 120 by 80 button, to land clear of it.
  const Vec2 off = on + Vec2{400, 200};
  const auto mouseX = [&] { return in().axis("Mouse X"); };
  // What the window should do with the real pointer, which can differ from the lock the game asked
  // for above.
  const auto freeAndShown = [&] {
    const DesktopInput::WindowPointer p = input_->windowPointer();
    return p.lock == Input::PointerLock::None && p.visible;
  };
  // The jump between the two points is large, so a zero axis shows that movement with no button
  // down is ignored.
  input_->cursor(off);
  input_->cursor(on);
  frame();
  EXPECT_EQ(mouseX(), 0) << "moving to a control leaves the view still";
  EXPECT_TRUE(freeAndShown());

  input_->mouseButton(0, true);
  // A move of 20 from the centre stays on the button, so the release below still counts as a
  // click.
  input_->cursor(on + Vec2{20, 0});
  frame();
  EXPECT_EQ(mouseX(), 0) << "holding a control is not a drag of the view";
  EXPECT_TRUE(freeAndShown());
  input_->mouseButton(0, false);
  frame();
  EXPECT_EQ(clicks_, 1);

  struct Drag {
    const char* what;
    int button;
    Vec2 from;
  };
  // The two ways to start a drag of the view: the left button away from controls, or the right
  // button even on top of one.
  for (const Drag& d :
       {Drag{"left, begun off the controls", 0, off}, Drag{"right, begun on a control", 1, on}}) {
    SCOPED_TRACE(d.what);
    input_->cursor(d.from);
    input_->mouseButton(d.button, true);
    // The capture starts with the press itself, before any frame has run, and below it ends with
    // the release in the same way.
    EXPECT_EQ(input_->windowPointer().lock, Input::PointerLock::Locked);
    EXPECT_FALSE(input_->windowPointer().visible);
    input_->cursor(d.from + Vec2{30, 0});
    frame();
    EXPECT_FLOAT_EQ(mouseX(), 30 * DesktopInput::kMouseSensitivity);
    input_->mouseButton(d.button, false);
    EXPECT_TRUE(freeAndShown());
    // Lets the release take effect before the next drag starts and before the clicks are counted.
    frame();
  }
  EXPECT_EQ(clicks_, 1) << "no drag of the view pressed the button";
}

}  // namespace
