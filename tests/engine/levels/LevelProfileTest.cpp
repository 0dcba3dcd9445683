// The level progress profile on disk and the level list file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Log.h"
#include "engine/levels/LevelList.h"
#include "engine/levels/LevelProfile.h"

namespace fs = std::filesystem;

// Gives each test a folder of its own and an empty log, since some tests count the log's lines.
// path_ is only a name: the file is not there until a profile writes it or a test puts it there.
class LevelProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    dir_ = fs::temp_directory_path() /
           ("cranesim-levels-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "levels.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Reads the bytes as they are, so a file set aside can be compared exactly with what was
  // written. A file that cannot be opened reads as empty text.
  std::string read(const std::string& p) const {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(LevelProfileTest, EveryChangeIsOnDiskBeforeItReturns) {
  LevelProfile p(path_);
  // Making a profile writes nothing; the first change creates the file.
  EXPECT_FALSE(fs::exists(path_));
  // The setters answer whether the change was saved, not whether it was accepted: the failed write
  // further down returns false and still keeps the value.
  EXPECT_TRUE(p.setBoolProperty("1", "star_2", true));
  EXPECT_TRUE(p.setCompleted("1"));
  // Names with the characters the format escapes come back whole.
  EXPECT_TRUE(p.setBoolProperty("a=b\\c\nd", "x=y", true));
  EXPECT_TRUE(p.setBoolProperty("2", "star_1", false));
  // Read by another profile while the first still runs: nothing waits for an orderly exit.
  LevelProfile again(path_);
  EXPECT_TRUE(again.isCompleted("1"));
  EXPECT_TRUE(again.boolProperty("1", "star_2"));
  // A star never set and one set to false read the same.
  EXPECT_FALSE(again.boolProperty("1", "star_1"));
  EXPECT_TRUE(again.boolProperty("a=b\\c\nd", "x=y"));
  EXPECT_FALSE(again.boolProperty("2", "star_1"));
  EXPECT_FALSE(again.isCompleted("2"));
  // No temporary file is left beside the profile once the writes are done.
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(LevelProfileTest, ADamagedFileIsSetAsideAndTheProfileStartsEmpty) {
  // In order: an empty file, a last line without its line end, an unknown kind of line, a value
  // that is not understood, another version in the heading, and a property without a value.
  for (const char* damaged : {"", "cranesim-levels 1\nc 1", "cranesim-levels 1\nq 1\n",
                              "cranesim-levels 1\np 1=star_1=yes\n", "cranesim-levels 2\n",
                              "cranesim-levels 1\np 1=star_1\n"}) {
    SCOPED_TRACE(damaged);
    // Removed so that the comparison below sees this round's file and not the last one's.
    fs::remove(path_ + ".damaged");
    std::ofstream(path_, std::ios::binary) << damaged;
    Log::clear();
    LevelProfile p(path_);
    EXPECT_FALSE(p.isCompleted("1"));
    // The text is kept byte for byte, and the next check shows that it was moved, not copied.
    EXPECT_EQ(read(path_ + ".damaged"), damaged);
    EXPECT_FALSE(fs::exists(path_));
    // One line for the whole event, which is why the log is cleared just before the profile is
    // made.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("damaged"), std::string::npos);
  }
}

TEST_F(LevelProfileTest, AFailedWriteIsLoggedAndKeptForTheNextOne) {
  // The folder "gone" does not exist yet, so the write has nowhere to go.
  const std::string inMissingDir = (dir_ / "gone" / "levels.txt").string();
  {
    LevelProfile p(inMissingDir);
    EXPECT_FALSE(p.setCompleted("1"));
    EXPECT_TRUE(p.isCompleted("1"));
    ASSERT_FALSE(Log::lines().empty());
    EXPECT_NE(Log::lines().back().find("not saved"), std::string::npos);
    // Made while p is still alive, so that its destructor can save what the first attempt could
    // not.
    fs::create_directories(dir_ / "gone");
  }  // retried at the end
  EXPECT_TRUE(LevelProfile(inMissingDir).isCompleted("1"));
}

TEST(LevelListTest, ReadsTheLevelsInOrder) {
  std::vector<LevelInfo> levels;
  LoadErrors errors;
  ASSERT_TRUE(
      parseLevelList("levels:\n"
                     "  - {name: Level Select, scene: Level Selects}\n"
                     "  - {name: \"1\", scene: one}\n"
                     "  - {name: \"2\", scene: two, unlocked_by: \"1\", listed: false}\n"
                     "  - {name: \"3\", scene: three, title: Beam, task: Lay it down, stars: 3}\n",
                     "levels.yaml", levels, errors));
  // Checked first, because the lines below index up to levels[3].
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_EQ(levels[3].title, "Beam");
  EXPECT_EQ(levels[3].task, "Lay it down");
  EXPECT_EQ(levels[3].stars, 3);
  // Level "1" gives just a name and a scene, so it shows the defaults: no stars, no title, listed,
  // and open from the start.
  EXPECT_EQ(levels[1].stars, 0);
  EXPECT_TRUE(levels[1].title.empty());
  EXPECT_TRUE(levels[1].listed);
  EXPECT_FALSE(levels[2].listed);
  EXPECT_EQ(levels[0].name, "Level Select");
  EXPECT_EQ(levels[0].scene, "Level Selects");
  EXPECT_EQ(levels[2].unlockedBy, "1");
  EXPECT_TRUE(levels[1].unlockedBy.empty());
}

TEST(LevelListTest, ReportsEachProblemWhereItIs) {
  const struct {
    // The text to find right after "levels.yaml", mostly the line. The last case has ":" and an
    // empty message, which any text contains, so it asks for an error but leaves the place and
    // wording to the YAML parser.
    const char* text;
    const char* where;
    const char* says;
  } cases[] = {
      {"levels:\n  - {name: a, scene: s}\n  - {name: a, scene: t}\n", ":3:", "second level"},
      {"levels:\n  - {name: a}\n", ":2:", "needs `scene:`"},
      {"levels:\n  - {name: a, scene: s, star: 3}\n", ":2:", "unknown level key 'star'"},
      {"levels:\n  - {name: a, scene: s, stars: 6}\n", ":2:", "stars: 0 to 5, not 6"},
      {"levels:\n  - {name: a, scene: s, stars: -1}\n", ":2:", "stars: 0 to 5, not -1"},
      {"levels:\n  - {name: a, scene: s, stars: many}\n", ":2:", "stars"},
      {"levels:\n  - {name: a, scene: s, unlocked_by: b}\n", ":2:", "no level named \"b\""},
      {"levels:\n  - {name: a, scene: s, unlocked_by: a}\n", ":2:", "cannot unlock itself"},
      {"levels:\n  - {name: \"\", scene: s}\n", ":2:", "non-empty text"},
      {"levels:\n  - {name: a, scene: s, listed: maybe}\n",
       ":2:", "listed: expected true or false"},
      {"levels: {a: b}\n", ":1:", "takes a list"},
      {"level:\n  - {name: a, scene: s}\n", ":1:", "unknown key 'level'"},
      {"levels: [\n", ":", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A list that already holds an entry. The size check at the end shows that a refused file
    // neither empties it nor adds the levels read before the mistake, such as the first "a" of the
    // first case.
    std::vector<LevelInfo> levels = {{"kept", "kept", "", true, "", "", 0}};
    LoadErrors errors;
    EXPECT_FALSE(parseLevelList(c.text, "levels.yaml", levels, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].text().find(std::string("levels.yaml") + c.where), std::string::npos)
        << errors[0].text();
    EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << errors[0].message;
    EXPECT_EQ(levels.size(), 1u) << "untouched on failure";
  }
}
