#include <fstream>
#include <iterator>
#include <set>

#include "engine/GameFixture.h"
#include "engine/desktop/HelpOverlay.h"
#include "engine/desktop/HotkeyButtons.h"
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
  bindings.padButtons = {{PadButton::A, {Key::O, Key::P}, {"lift_AB", "liftUp_A"}}};
  HelpOverlay help;
  help.build(scene_, bindings, {}, game_->labels());

  // Fields the labels table does not know read as words.
  const auto* keys = section(help, "Keys");
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keysOf(*keys, "lift up"), "O+P");
  EXPECT_EQ(keysOf(*keys, "lift down"), "O+L");
  EXPECT_EQ(keysOf(*keys, "horn"), "H");
  EXPECT_EQ(keys->lines.size(), 3u) << "a chord's head has no line of its own";
  EXPECT_EQ(keysOf(*section(help, "Axes"), "drive forward / back"), "W / S, ↑ / ↓");
  EXPECT_EQ(keysOf(*section(help, "Gamepad"), "O + P"), "A");
  EXPECT_EQ(keysOf(*section(help, "Window"), "this help"), "F1");

  // Rebound in the data, the help follows.
  probe->horn = Key::J;
  help.build(scene_, bindings, {}, game_->labels());
  EXPECT_EQ(keysOf(*section(help, "Keys"), "horn"), "J");
}

// A level's help as a player opens it: every crane and truck control in words, the hoist rope the
// right way round, the buttons' hotkeys and the gamepad saying what they do.
TEST_F(HelpOverlayTest, ALevelsControlsSayWhatTheyDo) {
  const std::string file = CRANESIM_SOURCE_DIR "/assets/bindings/default.yaml";
  Bindings bindings;
  LoadErrors errors;
  ASSERT_TRUE(loadBindings(file, bindings, errors));
  ASSERT_TRUE(game_->loadSceneNow("1", errors)) << errors.front().text();
  HotkeyButtons hotkeys(bindings.hotkeys, game_->labels());
  hotkeys.refresh(game_->scene());
  ASSERT_FALSE(hotkeys.badges().empty());
  HelpOverlay help;
  help.build(game_->scene(), bindings, hotkeys.badges(), game_->labels());

  const HelpOverlay::Section* keys = nullptr;
  for (const auto& s : help.sections())
    if (s.title == "Keys") keys = &s;
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keysOf(*keys, "pay out the rope, the hook goes down"), ".+/");
  EXPECT_EQ(keysOf(*keys, "haul in the rope, the hook comes up"), ".+,");
  EXPECT_EQ(keysOf(*keys, "raise the boom"), "I");
  for (const char* title : {"Axes", "On-screen buttons", "Gamepad"})
    ASSERT_NE(section(help, title), nullptr) << title;
  EXPECT_EQ(keysOf(*section(help, "On-screen buttons"), "restart the level"), "N");
  EXPECT_EQ(keysOf(*section(help, "Gamepad"), "extend the boom"), "right bumper");
  // No line reads as a field's name: each is the table's text for a binding of the file.
  std::set<std::string> texts;
  for (const NamedKey& k : bindings.keys) texts.insert(game_->labels().action(k.name));
  for (const KeyAxis& a : bindings.axes) texts.insert(game_->labels().action(a.name));
  for (const HotkeyBinding& h : bindings.hotkeys) texts.insert(game_->labels().action(h.element));
  for (const auto* s :
       {keys, section(help, "Axes"), section(help, "On-screen buttons"), section(help, "Gamepad")})
    for (const auto& l : s->lines)
      EXPECT_TRUE(texts.count(l.action)) << s->title << ": " << l.action;
}

// The backhoe level's help: the machines' own chords (an enable key starting KeyAB with its
// KeyFOR and KeyBAK keys) read "1+2", in the words the labels give each component's
// field, and no line reads as a field's name.
TEST_F(HelpOverlayTest, TheBackhoesChordsSayWhatTheyDo) {
  LoadErrors errors;
  ASSERT_TRUE(game_->loadSceneNow("6", errors)) << errors.front().text();
  HelpOverlay help;
  help.build(game_->scene(), Bindings{}, {}, game_->labels());
  const auto* rear = section(help, "RearArm");
  ASSERT_NE(rear, nullptr);
  EXPECT_EQ(keysOf(*rear, "left stabiliser leg down"), "1+2");
  EXPECT_EQ(keysOf(*rear, "raise the boom"), "Num7+Num8");
  EXPECT_EQ(rear->lines.size(), 16u) << "a chord's enable key has no line of its own";
  const auto* cab = section(help, "Cab");
  ASSERT_NE(cab, nullptr);
  EXPECT_EQ(keysOf(*cab, "open / close the left cab door"), "G");
  for (const auto& s : help.sections())
    for (const auto& l : s.lines)
      EXPECT_EQ(l.action.rfind("key", 0), std::string::npos) << l.action;
}

TEST(HelpOverlayWordsTest, BindingNamesReadAsWords) {
  EXPECT_EQ(HelpOverlay::words("rotationCraneLeft"), "rotation crane left");
  EXPECT_EQ(HelpOverlay::words("uPTruckLift"), "u p truck lift");
  EXPECT_EQ(HelpOverlay::words("supportsLiftFL"), "supports lift fl");
  EXPECT_EQ(HelpOverlay::words("cameraCraneA_B"), "camera crane a b");
}

}  // namespace

// What the labels table calls a key is what the badges and the help show.
TEST_F(HelpOverlayTest, KeyNamesComeFromTheLabelsTable) {
  const std::string assets = CRANESIM_SOURCE_DIR "/assets/bindings/";
  std::ifstream in(assets + "labels.yaml");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  for (const char* key : {"\n  N:", "\n  Period:"}) {
    const size_t at = text.find(key), end = text.find('\n', at + 1);
    ASSERT_NE(at, std::string::npos) << key;
    text.replace(at, end - at, std::string(key) + " <" + std::string(key + 3, key + 4) + ">");
  }
  const std::string file = (dir_ / "labels.yaml").string();
  std::filesystem::create_directories(dir_);
  std::ofstream(file) << text;
  KeyLabels labels;
  LoadErrors errors;
  ASSERT_TRUE(labels.load(file, assets + "default.yaml", errors)) << errors.front().text();

  Bindings bindings;
  ASSERT_TRUE(loadBindings(assets + "default.yaml", bindings, errors));
  ASSERT_TRUE(game_->loadSceneNow("1", errors)) << errors.front().text();
  HotkeyButtons hotkeys(bindings.hotkeys, labels);
  hotkeys.refresh(game_->scene());
  std::set<std::string> badges;
  for (const auto& b : hotkeys.badges()) badges.insert(b.text);
  EXPECT_TRUE(badges.count("<N>")) << "the Restart button's badge";
  EXPECT_FALSE(badges.count("N"));

  HelpOverlay help;
  help.build(game_->scene(), bindings, hotkeys.badges(), labels);
  std::string keysOfHook;
  for (const auto& s : help.sections())
    if (s.title == "Keys") keysOfHook = keysOf(s, "pay out the rope, the hook goes down");
  EXPECT_EQ(keysOfHook, "<P>+/");
}
