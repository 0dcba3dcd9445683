/*
 * Checks chordHeld against a table of held-key sets: it must be true only while the enable key and
 * the direction key asked about are both down. The two directions are asked about separately, so
 * holding both gives true twice and choosing between them is left to the caller.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/KeyChord.h"

namespace {

enum class Key { Shift, Up, Down, Other };

TEST(KeyChord, NeedsBothTheEnableAndTheDirectionKey) {
  struct Case {
    const char* name;
    std::set<Key> held;
    bool up, down;
  };
  const Case cases[] = {
      {"nothing", {}, false, false},
      {"enable only", {Key::Shift}, false, false},
      {"up only", {Key::Up}, false, false},  // direction key alone does nothing
      {"down only", {Key::Down}, false, false},
      {"directions and another key", {Key::Up, Key::Down, Key::Other}, false, false},
      {"enable + up", {Key::Shift, Key::Up}, true, false},
      {"enable + down", {Key::Shift, Key::Down}, false, true},
      {"enable + both", {Key::Shift, Key::Up, Key::Down}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The key test is passed in as a callable, so a plain set can stand for the keyboard.
    auto held = [&](Key k) { return c.held.count(k) > 0; };
    EXPECT_EQ(chordHeld(held, Key::Shift, Key::Up), c.up);
    EXPECT_EQ(chordHeld(held, Key::Shift, Key::Down), c.down);
  }
}

}  // namespace
