/*
 * Reads key and gamepad bindings from YAML and checks both outcomes: the shipped default layout
 * loads, and each malformed text gives one error at the exact line and column. The bad texts go
 * through load(), which puts them in a temporary file because loadBindings() takes a path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/input/Bindings.h"

namespace {

bool load(const std::string& text, Bindings& out, LoadErrors& errors) {
  auto path = std::filesystem::temp_directory_path() /
              ("cranesim-bindings-" + std::to_string(::getpid()) + ".yaml");
  // The unnamed stream closes at the end of this statement, so the text is on disk before
  // loadBindings() opens the file. The process id in the name keeps test processes running side by
  // side apart.
  std::ofstream(path) << text;
  bool ok = loadBindings(path.string(), out, errors);
  std::filesystem::remove(path);
  return ok;
}

TEST(DesktopBindingsTest, DefaultLayoutReadsAndNamesBindingsOfItsKeys) {
  Bindings b;
  LoadErrors errors;
  ASSERT_TRUE(loadBindings(CRANESIM_SOURCE_DIR "/assets/bindings/default.yaml", b, errors))
      << errors.front().text();
  ASSERT_FALSE(b.padAxes.empty());
  ASSERT_FALSE(b.padButtons.empty());
  // A chord on one button: the rope's enable key with its pay-out key (. and /).
  bool found = false;
  for (const PadButtonBinding& pb : b.padButtons)
    found |= pb.keys == std::vector<Key>{Key::Period, Key::Slash};
  EXPECT_TRUE(found);
}

struct BadCase {
  const char* text;
  int line, column;
  const char* says;
};

// GoogleTest finds this by overload and uses it to print a failing parameter readably.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.line << ":" << c.column << ": \"" << c.says << "\"";
}

class DesktopBindingsErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(DesktopBindingsErrorTest, EachMistakeIsReportedWhereItIs) {
  Bindings b;
  LoadErrors errors;
  EXPECT_FALSE(load(GetParam().text, b, errors));
  // One mistake must give one error, with no follow-on reports; the checks below also index the
  // first entry.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, GetParam().line);
  EXPECT_EQ(errors[0].column, GetParam().column);
  EXPECT_NE(errors[0].message.find(GetParam().says), std::string::npos) << errors[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopBindingsErrorTest,
    ::testing::Values(BadCase{"keys: {hook: U}\ngamepad:\n  buttons: {a: hookk}\n", 3, 16, "hookk"},
                      BadCase{"gamepad:\n  buttons: {z: Space}\n", 2, 13, "unknown gamepad button"},
                      BadCase{"gamepad:\n  axes: {Horizontal: leftZ}\n", 2, 22, "gamepad axis"},
                      BadCase{"hotkeys: {Play: N, Pause: N}\n", 1, 27, "hotkey of 'Play'"},
                      BadCase{"gamepad: {deadzone: 1.5}\n", 1, 21, "deadzone"}));

}  // namespace
