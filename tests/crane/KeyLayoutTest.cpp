// The default key layout: every binding bound once, chords intact, reserved keys left free; and
// the scene's key record takes it for the bindings the scene leaves unset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "crane/KeyController.h"
#include "engine/GameFixture.h"
#include "engine/input/Bindings.h"

namespace {
// CRANESIM_SOURCE_DIR is a string literal from the build, joined to the path at compile time, so
// the tests read the layout in the source tree from whatever folder they are run.
const std::string kLayout = CRANESIM_SOURCE_DIR "/assets/bindings/default.yaml";

// Returns the layout as binding name to key. The check is an EXPECT because ASSERT_ macros need a
// void function, so after a failed load the caller still gets whatever was read and must not count
// on a name being there.
std::map<std::string, Key> loadLayout() {
  Bindings b;
  LoadErrors errors;
  EXPECT_TRUE(loadBindings(kLayout, b, errors)) << (errors.empty() ? "" : errors[0].text());
  std::map<std::string, Key> out;
  for (const NamedKey& k : b.keys) out[k.name] = k.key;
  return out;
}
}  // namespace

TEST(KeyLayoutTest, EveryBindingHasItsOwnKeyAndTheReservedKeysStayFree) {
  const std::map<std::string, Key> layout = loadLayout();
  std::set<std::string> names;
  for (const auto& b : KeyController::bindings()) names.insert(b.name);
  // This direction catches a misspelt or outdated name in the layout file; the loop over names
  // below catches the opposite, a binding the file leaves out.
  for (const auto& [name, key] : layout) EXPECT_TRUE(names.count(name)) << "unknown " << name;

  std::set<Key> reserved = {Key::R,      Key::Escape,   Key::Q,         Key::E,
                            Key::PageUp, Key::PageDown, Key::LeftShift, Key::RightShift};
  // F1 to F12 are reached by adding 0 to 11 to F1, which holds only while the enum keeps them in
  // one unbroken run.
  for (int f = 0; f < 12; ++f) reserved.insert(static_cast<Key>(static_cast<int>(Key::F1) + f));
  std::map<Key, std::string> owner;
  for (const std::string& name : names) {
    auto it = layout.find(name);
    // Has to be an ASSERT, since the next line dereferences the iterator.
    ASSERT_NE(it, layout.end()) << name << " unbound";
    Key k = it->second;
    EXPECT_NE(k, Key::None) << name;
    EXPECT_FALSE(reserved.count(k)) << name << " on reserved " << keyName(k);
    // emplace leaves an existing entry alone, so on a clash fresh is false and prev still points
    // at the binding that took the key first, which the message then names.
    auto [prev, fresh] = owner.emplace(k, name);
    EXPECT_TRUE(fresh) << name << " shares " << keyName(k) << " with " << prev->second;
  }
}

TEST(KeyLayoutTest, EveryChordHasAnEnableKeyAndTwoOtherDirectionKeys) {
  const std::map<std::string, Key> layout = loadLayout();
  // Each row is the enable key followed by its two direction keys. A new chord has to be added
  // here by hand, as nothing ties this table to KeyController::bindings().
  const char* chords[][3] = {
      {"arrow_AB", "arrowForward_A", "arrowBack_B"},
      {"hook_AB", "hookUp_A", "hookDown_B"},
      {"supportsFL_AB", "supportsFL_A", "supportsFL_B"},
      {"supportsFR_AB", "supportsFR_A", "supportsFR_B"},
      {"supportsBL_AB", "supportsBL_A", "supportsBL_B"},
      {"supportsBR_AB", "supportsBR_A", "supportsBR_B"},
      {"supportsLiftFL_AB", "supportsLiftFL_A", "supportsLiftFL_B"},
      {"supportsLiftFR_AB", "supportsLiftFR_A", "supportsLiftFR_B"},
      {"supportsLiftBL_AB", "supportsLiftBL_A", "supportsLiftBL_B"},
      {"supportsLiftBR_AB", "supportsLiftBR_A", "supportsLiftBR_B"},
  };
  for (auto& c : chords) {
    std::set<Key> keys;
    for (const char* name : c) {
      // Stops before at(), which would throw on a missing name.
      ASSERT_TRUE(layout.count(name)) << name;
      keys.insert(layout.at(name));
    }
    // The set drops repeats: with both direction keys on J it would hold 2 keys, not 3.
    EXPECT_EQ(keys.size(), 3u) << c[0];
    EXPECT_FALSE(keys.count(Key::None)) << c[0];
  }
}

TEST(KeyLayoutTest, UnknownKeysAndRepeatedBindingsAreErrorsWithTheirPlace) {
  auto file = std::filesystem::temp_directory_path() / "cranesim-bad-layout.yaml";
  std::ofstream(file) << "keys:\n  arrowUp: K\n  arrowDown: Kay\n  arrowUp: I\n";
  Bindings b;
  LoadErrors errors;
  EXPECT_FALSE(loadBindings(file.string(), b, errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].line, 3);
  EXPECT_EQ(errors[1].line, 4);
  std::filesystem::remove(file);
}

class KeyControllerLayoutTest : public GameFixture {};

TEST_F(KeyControllerLayoutTest, UnsetBindingsTakeTheLayoutAndSceneKeysWin) {
  auto* keys = scene_->createNode("Keys")->addComponent<KeyController>();
  // Set before start(), so it stands for a key the scene chose itself; the other bindings are left
  // as constructed.
  keys->arrowUp = Key::Z;
  start();
  const std::map<std::string, Key> layout = loadLayout();
  EXPECT_EQ(keys->arrowUp, Key::Z);
  EXPECT_EQ(keys->arrowDown, layout.at("arrowDown"));
  EXPECT_EQ(keys->supportsLiftBR_AB, layout.at("supportsLiftBR_AB"));
}

TEST_F(KeyControllerLayoutTest, NoneWrittenInTheSceneMeansNoKey) {
  const std::string file = (dir_ / "keys.yaml").string();
  // An ofstream does not create folders, so the data folder must exist before the scene is written
  // into it.
  std::filesystem::create_directories(dir_);
  std::ofstream(file) << "nodes:\n  - name: Keys\n    components:\n"
                         "      - {type: KeyController, arrowUp: Z, arrowDown: None}\n";
  LoadErrors errors;
  ASSERT_TRUE(game_->loadSceneNow(file, errors)) << errors[0].text();
  // Looked up through the game because scene_ still points at the fixture's own scene, which this
  // test never starts.
  auto* keys = game_->scene()->find("Keys")->getComponent<KeyController>();
  const std::map<std::string, Key> layout = loadLayout();
  // Pointers to members let one loop read different bindings of the same component.
  struct Case {
    Key KeyController::*binding;
    Key expected;
  } cases[] = {
      {&KeyController::arrowUp, Key::Z},                       // written: the scene's key
      {&KeyController::arrowDown, Key::None},                  // written None: no key
      {&KeyController::hookUp_A, layout.at("hookUp_A")},       // unset: the layout's
      {&KeyController::joinTrailer, layout.at("joinTrailer")}  // unset: the layout's
  };
  for (const Case& c : cases) EXPECT_EQ(keys->*c.binding, c.expected) << keyName(c.expected);
}
