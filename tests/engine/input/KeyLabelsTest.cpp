// The labels table is held against the bindings file at start, in every mode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RunProgram.h"
#include "engine/input/KeyLabels.h"

namespace fs = std::filesystem;

namespace {
const std::string kAssets = CRANESIM_SOURCE_DIR "/assets";

// Gives each test a folder named by process and test, so runs side by side do not meet. SetUp also
// clears what a killed run with the same process number may have left.
class KeyLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("cranesim-labels-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. Writing the same name again replaces the file.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // A table naming every key, under the given actions.
  static std::string table(const std::string& actions, const std::string& skipKey = "") {
    std::string out = "actions:\n" + actions + "keys:\n";
    // Begins at 1, so the key with the value 0 gets no row, and ends before Count, which is the
    // number of keys.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
      std::string n(keyName(static_cast<Key>(i)));
      // Return gets a label unlike its own name, so a test can tell a label that was read from a
      // key name handed back. The key is quoted to be read as text whatever characters it has.
      if (n != skipKey) out += "  \"" + n + "\": " + (n == "Return" ? "Enter" : n) + "\n";
    }
    return out;
  }
  fs::path dir_;
};

const char* kBindings =
    "axes:\n"
    "  Vertical: {positive: W, negative: S}\n"
    "keys:\n"
    "  horn: H\n"
    "hotkeys:\n"
    "  Play: Return\n";

TEST_F(KeyLabelsTest, TheShippedTableExplainsEveryShippedBinding) {
  KeyLabels labels;
  LoadErrors errors;
  ASSERT_TRUE(
      labels.load(kAssets + "/bindings/labels.yaml", kAssets + "/bindings/default.yaml", errors))
      << (errors.empty() ? "" : errors.front().text());
  EXPECT_EQ(labels.action("hookUp_A"), "pay out the rope, the hook goes down");
}

TEST_F(KeyLabelsTest, RefusesATableAndABindingFileThatPartWays) {
  const std::string bindings = write("default.yaml", kBindings);
  const std::string all = "  Vertical: drive\n  horn: sound the horn\n  Play: play\n";
  struct Case {
    const char* what;
    std::string table;
    std::string where;  // FILE:LINE of the one error
    const char* says;
  } cases[] = {
      {"an action no binding knows", table(all + "  hron: typo\n"), "labels.yaml:5:", "hron"},
      {"a binding with no action", table("  Vertical: drive\n  Play: play\n"),
       "default.yaml:4:", "horn"},
      {"a hotkey with no action", table("  Vertical: drive\n  horn: horn\n"),
       "default.yaml:6:", "Play"},
      {"an action without words", table("  Vertical: drive\n  horn:\n  Play: play\n"),
       "labels.yaml:3:", "horn"},
      {"an unknown key", table(all) + "  Hmoe: Home\n", "labels.yaml:", "Hmoe"},
      {"a key without a name", table(all, "Slash"), "labels.yaml:", "Slash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyLabels labels;
    LoadErrors errors;
    EXPECT_FALSE(labels.load(write("labels.yaml", c.table), bindings, errors));
    // Stops here if the count is wrong, because the lines below read errors[0].
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front().text());
    EXPECT_NE(errors[0].text().find(c.where), std::string::npos) << errors[0].text();
    EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << errors[0].text();
  }

  // The unchanged table passes with the same bindings, so the refusals above come from what each
  // case changed.
  KeyLabels labels;
  LoadErrors errors;
  ASSERT_TRUE(labels.load(write("labels.yaml", table(all)), bindings, errors));
  EXPECT_EQ(labels.action("horn"), "sound the horn");
  EXPECT_EQ(labels.key(Key::Return), "Enter");
}

// Headless, too, the game refuses to start on it.
TEST_F(KeyLabelsTest, TheProgramRefusesToStartOnABrokenTable) {
  // A full copy, so the edit below never touches the shipped table. The program runs in dir_ and
  // finds this assets folder there.
  fs::copy(kAssets, dir_ / "assets", fs::copy_options::recursive);
  const fs::path file = dir_ / "assets/bindings/labels.yaml";
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Puts an action no binding knows right after the heading. Were the heading not found, replace
  // would throw and the test would fail here.
  text.replace(text.find("actions:\n"), 9, "actions:\n  jumpHigh: jump\n");
  std::ofstream(file) << text;
  const ProgramRun r = runCranesim(
      {"--headless", "--scene", "sample", "--frames", "1", "--data-dir", (dir_ / "data").string()},
      {.dir = dir_.string()});
  const std::string& out = r.output;
  // The game ends with status 2 before it has run the one frame asked for.
  EXPECT_EQ(r.status, 2) << out;
  EXPECT_NE(out.find("assets/bindings/labels.yaml:"), std::string::npos) << out;
  EXPECT_NE(out.find("jumpHigh"), std::string::npos) << out;
}

}  // namespace
