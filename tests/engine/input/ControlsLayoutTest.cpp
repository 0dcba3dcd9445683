// The player's keys over the shipped layout: chosen, refused, saved, read back, set aside when
// damaged, reset; and a scene's key giving way to the player's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Log.h"
#include "crane/KeyController.h"
#include "engine/GameFixture.h"
#include "engine/input/ControlsLayout.h"

namespace {
const std::string kShipped = CRANESIM_SOURCE_DIR "/assets/bindings/default.yaml";

// Looks through the action keys first and the hotkeys after, so one helper serves both onOffHook
// and Pause. An unknown name gives Key::None, the same as an action bound to no key.
Key keyOf(const ControlsLayout& c, const std::string& name) {
  for (const NamedKey& n : c.bindings().keys)
    if (n.name == name) return n.key;
  for (const HotkeyBinding& h : c.bindings().hotkeys)
    if (h.element == name) return h.key;
  return Key::None;
}

class ControlsLayoutTest : public GameFixture {
 protected:
  std::string file() const { return (dir_ / "keys.yaml").string(); }
  // Builds a new layout from the shipped file and whatever keys.yaml holds at that moment, so a
  // second call shows what really reached the disk. It expects success even over a damaged
  // player's file, because that is no failure of the load.
  ControlsLayout load() {
    ControlsLayout c;
    LoadErrors errors;
    EXPECT_TRUE(c.load(kShipped, file(), errors));
    return c;
  }
};

TEST_F(ControlsLayoutTest, AChosenKeyIsSavedAndReadBackAndResetRestoresTheShippedOne) {
  std::filesystem::create_directories(dir_);
  ControlsLayout c = load();
  const Key shippedHook = keyOf(c, "onOffHook");
  // An empty string means the key was accepted; a refusal returns its reason as text.
  EXPECT_EQ(c.rebind("onOffHook", Key::RightAlt), "");
  // The old key is free again: another action, a hotkey here, may take it.
  EXPECT_EQ(c.rebind("Pause", shippedHook), "");
  EXPECT_EQ(keyOf(c, "onOffHook"), Key::RightAlt);
  EXPECT_EQ(c.playerKey("onOffHook"), Key::RightAlt);

  // Nothing is shared with the first layout but the file, so both choices must have been saved by
  // rebind itself.
  ControlsLayout again = load();
  EXPECT_EQ(keyOf(again, "onOffHook"), Key::RightAlt);
  EXPECT_EQ(keyOf(again, "Pause"), shippedHook);

  std::string why;
  ASSERT_TRUE(again.reset(why)) << why;
  EXPECT_EQ(keyOf(again, "onOffHook"), shippedHook);
  // Reset removes the player's file instead of writing the shipped keys into it.
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(keyOf(load(), "onOffHook"), shippedHook);
}

TEST_F(ControlsLayoutTest, RefusesKeysThatActElsewhereAndChangesNothing) {
  std::filesystem::create_directories(dir_);
  ControlsLayout c = load();
  // Looked up instead of written down, so the table below still holds when the shipped layout
  // gives the crane another key.
  const Key crane = keyOf(c, "onOffCrane");
  struct Case {
    const char* action;
    Key key;
    const char* says;
  } cases[] = {
      {"onOffHook", crane, "is the key of 'onOffCrane' already"},
      {"onOffHook", keyOf(c, "Pause"), "is the hotkey of 'Pause' already"},
      {"Pause", crane, "is the key of 'onOffCrane' already"},
      {"onOffHook", Key::Escape, "acts elsewhere"},
      {"onOffHook", Key::F5, "acts elsewhere"},
      {"onOffHook", Key::R, "acts elsewhere"},
      {"onOffHook", Key::W, "drives the axis"},
      {"noSuchAction", Key::RightAlt, "has no action"},
  };
  const unsigned before = c.version();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.action);
    // The second rebind in the message runs only when the check has failed. A refused call changes
    // nothing, so repeating it does no harm.
    EXPECT_NE(c.rebind(k.action, k.key).find(k.says), std::string::npos)
        << c.rebind(k.action, k.key);
  }
  EXPECT_EQ(c.version(), before);
  EXPECT_FALSE(std::filesystem::exists(file())) << "nothing saved";
  // Its own key again is no conflict.
  EXPECT_EQ(c.rebind("onOffCrane", crane), "");
}

TEST_F(ControlsLayoutTest, ADamagedFileIsSetAsideAndTheShippedKeysStand) {
  std::filesystem::create_directories(dir_);
  const Key shipped = keyOf(load(), "onOffHook");
  const Key crane = keyOf(load(), "onOffCrane");
  // Six ways to be damaged: an unknown key, an unknown action, a key already taken, a key that
  // acts elsewhere, a list in place of a map, and a brace left open. The first four are
  // well-formed YAML and fail on their meaning.
  const std::string bad[] = {
      "keys: {onOffHook: NoSuchKey}\n",
      "keys: {noSuchAction: Quote}\n",
      "keys: {onOffHook: " + std::string(keyName(crane)) + "}\n",  // two actions, one key
      "keys: {onOffHook: Escape}\n",
      "keys: [onOffHook]\n",
      "keys: {onOffHook: Quote\n",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    // Emptied in each round, or the .damaged file of the round before would satisfy the last
    // check.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::ofstream(file()) << text;
    Log::clear();
    ControlsLayout c = load();
    EXPECT_EQ(keyOf(c, "onOffHook"), shipped);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(std::filesystem::exists(file() + ".damaged")) << "kept for a look, not lost";
  }
}

TEST_F(ControlsLayoutTest, ThePlayersKeyWinsOverASceneKeyButNotOverNone) {
  std::filesystem::create_directories(dir_ / "data");
  // The game's own layout, with the player's choice for two crane keys.
  // U, the hook's shipped key, is free once the hook has RightAlt.
  std::ofstream(dir_ / "bindings.yaml") << "keys: {onOffHook: RightAlt, cargoCapture: U}\n";
  // The layout file has just been written, so a new game is made to read it; the old one goes
  // first.
  game_.reset();
  game_ =
      std::make_unique<Game>(Game::Options{CRANESIM_SOURCE_DIR "/assets", dir_.string(), 0, false});
  auto s = std::make_unique<Scene>("test");
  // The plain pointer stays good after the move below, which hands over ownership and leaves the
  // scene where it is.
  scene_ = s.get();
  setCurrentScene(scene_);
  scene_->impl().beginLoad();
  pending_ = std::move(s);
  KeyController* keys = scene_->createNode("Keys")->addComponent<KeyController>();
  // Both fields are set before start(), as a scene file would have set them. Afterwards K has
  // given way to the player's RightAlt, while None stands although the player chose U.
  keys->onOffHook = Key::K;        // a scene's own key
  keys->cargoCapture = Key::None;  // a scene's "no key"
  start();
  EXPECT_EQ(keys->onOffHook, Key::RightAlt);
  EXPECT_EQ(keys->cargoCapture, Key::None);
}
}  // namespace
