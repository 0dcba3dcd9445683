// Work machines as scene files give them: axis selectors by name or by number, and the bad
// values a scene can hold refused at their line before the game starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/Log.h"
#include "engine/loading/SceneLoader.h"
#include "machines/RearArron.h"
#include "machines/Ticks.h"

namespace fs = std::filesystem;

namespace {

// A rear arm on its parts; line 4 holds the Ticks selector, line 6 the arm's first joint.
std::string scene(const std::string& ticksAxis, const std::string& arrow1 = "Arrow1") {
  return "nodes:\n"
         "  - name: M\n"
         "    components:\n"
         "      - {type: Ticks, myRotAxis: " +
         ticksAxis +
         ", target_Ticks: M/T, soundR: M}\n"
         "      - type: RearArron\n"
         "        Arrow1: M/" +
         arrow1 +
         "\n"
         "        myRotAxis_Arrow2: YAxis\n"
         "        myRotAxis_Arrow3: 2\n"
         "        targetA_L: M/T\n"
         "        targetB_R: M/T\n"
         "        arrow0: M/T\n"
         "        Arrow2: M/T\n"
         "        Arrow3: M/T\n"
         "        Arrow4: M/T\n"
         "        arrow5: M/T\n"
         "    children:\n"
         "      - {name: T}\n"
         "      - {name: Arrow1}\n";
}

class MachineSceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("cranesim-machines-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::unique_ptr<Scene> load(const std::string& text, LoadErrors& errors) {
    // Kept in a member because the tests compare it with the file named in the error.
    file_ = (dir_ / "scene.yaml").string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the loader opens it.
    std::ofstream(file_, std::ios::binary) << text;
    return SceneLoader(dir_.string()).load(file_, "scene", errors);
  }
  fs::path dir_;
  std::string file_;
};

// Covers both forms in one scene: the numbers 1 and 2 give YAxis and ZAxis, and Arrow2 is given by
// name. The three selectors have three different enum types, so each has to be readable on its
// own.
TEST_F(MachineSceneFileTest, AxisSelectorsReadByNameOrByNumber) {
  LoadErrors errors;
  auto s = load(scene("1"), errors);
  ASSERT_TRUE(s) << (errors.empty() ? "" : errors[0].text());
  Node* m = s->find("M");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getComponent<Ticks>()->myRotAxis, joints::RotAxis::YAxis);
  RearArron* r = m->getComponent<RearArron>();
  EXPECT_EQ(r->myRotAxis_Arrow2, RotAxis_Arrow2::YAxis);
  EXPECT_EQ(r->myRotAxis_Arrow3, RotAxis_Arrow3::ZAxis);
}

// Names are matched by case, so "Yaxis" is refused although YAxis exists.
TEST_F(MachineSceneFileTest, BadValuesAreOneErrorAtTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"selector past 2", scene("3"), 4, "'myRotAxis' of Ticks: 3 is outside 0..2"},
      {"negative selector", scene("-1"), 4, "-1 is outside 0..2"},
      {"misspelt selector", scene("Yaxis"), 4,
       "unknown value 'Yaxis' (one of XAxis, YAxis, ZAxis)"},
      {"joint with no part", scene("XAxis", "Missing"), 6, "Arrow1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadErrors errors;
    EXPECT_FALSE(load(c.text, errors));
    // Exactly one error: a bad value must not cause further messages. The assertion also guards
    // the errors[0] reads below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, file_);
    EXPECT_EQ(errors[0].line, c.line) << errors[0].text();
    EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << errors[0].text();
  }
}

}  // namespace
