#include "engine/GameFixture.h"
#include "engine/desktop/HelpOverlay.h"
#include "platform/registry.h"

// Key bindings the way a key-binding component keeps them: a chord head with its two keys, and
// a key of its own.
class HelpProbe : public Behaviour {
 public:
  Key lift_AB = Key::O, liftUp_A = Key::P, liftDown_B = Key::L;
  Key horn = Key::H;
  static void describe(TypeInfo<HelpProbe>& t) {
    t.field("lift_AB", &HelpProbe::lift_AB);
    t.field("liftUp_A", &HelpProbe::liftUp_A);
    t.field("liftDown_B", &HelpProbe::liftDown_B);
    t.field("horn", &HelpProbe::horn);
  }
};
REGISTER_COMPONENT(HelpProbe)

namespace {

class HelpOverlayTest : public GameFixture {
 protected:
  const HelpOverlay::Section* section(const HelpOverlay& h, const std::string& title) {
    for (const auto& s : h.sections())
      if (s.title == title) return &s;
    return nullptr;
  }
  std::string keysOf(const HelpOverlay::Section& s, const std::string& action) {
    for (const auto& l : s.lines)
      if (l.action == action) return l.keys;
    return "(none)";
  }
};

TEST_F(HelpOverlayTest, ListsTheSceneBindingsAsTheyAreNow) {
  auto* probe = scene_->createNode("Keys")->addComponent<HelpProbe>();
  start();
  Bindings bindings;
  bindings.axes = {{"Vertical", Key::W, Key::S, Key::Up, Key::Down, 3, 3, true}};
  DesktopBindings desktop;
  desktop.padButtons = {{PadButton::A, {Key::O, Key::P}, {"lift_AB", "liftUp_A"}}};
  HelpOverlay help;
  help.build(scene_, bindings, desktop, {});

  const auto* keys = section(help, "HelpProbe (Keys)");
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keysOf(*keys, "lift"), "hold O, then P up, L down");
  EXPECT_EQ(keysOf(*keys, "horn"), "H");
  EXPECT_EQ(keys->lines.size(), 2u) << "a chord's keys are one line";
  EXPECT_EQ(keysOf(*section(help, "Axes"), "Vertical + / -"), "W / S, Up / Down");
  EXPECT_EQ(keysOf(*section(help, "Gamepad"), "lift ab + lift up a"), "a");
  EXPECT_EQ(keysOf(*section(help, "Window"), "this help"), "F1");

  // Rebound in the data, the help follows.
  probe->horn = Key::J;
  help.build(scene_, bindings, desktop, {});
  EXPECT_EQ(keysOf(*section(help, "HelpProbe (Keys)"), "horn"), "J");
}

TEST(HelpOverlayWordsTest, BindingNamesReadAsWords) {
  EXPECT_EQ(HelpOverlay::words("rotationCraneLeft"), "rotation crane left");
  EXPECT_EQ(HelpOverlay::words("uPTruckLift"), "u p truck lift");
  EXPECT_EQ(HelpOverlay::words("supportsLiftFL"), "supports lift fl");
  EXPECT_EQ(HelpOverlay::words("cameraCraneA_B"), "camera crane a b");
}

}  // namespace
