// Crane truck data the controller cannot work with is refused when the scene loads.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/GameFixture.h"

// Takes the working crane scene, inserts a telescope list with too few sections, writes it to a
// temporary file and loads that. The load must fail, and its first error must name the file, line,
// field and required minimum.
class CraneSceneCheckTest : public GameFixture {};

TEST_F(CraneSceneCheckTest, TelescopeOfThreeSectionsIsALoadErrorAtItsLine) {
  std::ifstream in(CRANESIM_SOURCE_DIR "/assets/scenes/crane-test.yaml");
  std::ostringstream text;
  text << in.rdbuf();
  std::string scene = text.str();
  const std::string set = "component: CraneController, ";
  const size_t at = scene.find(set);
  ASSERT_NE(at, std::string::npos);
  scene.insert(at + set.size(),
               "arrowFor: [Turntable/Boom/Arrow1, Turntable/Boom/Arrow1/Arrow2, "
               "Turntable/Boom/Arrow1/Arrow2/Arrow3], ");
  // The insertion adds no newline, so counting those before the component gives its line, starting
  // from 1.
  const int line = 1 + static_cast<int>(std::count(scene.begin(), scene.begin() + at, '\n'));
  const std::string file = (dir_ / "three-sections.yaml").string();
  std::filesystem::create_directories(dir_);
  std::ofstream(file) << scene;

  LoadErrors errors;
  EXPECT_FALSE(game_->loadSceneNow(file, errors));
  ASSERT_FALSE(errors.empty());
  // rfind with position 0 matches only at the start, making this a prefix test.
  EXPECT_EQ(errors[0].text().rfind(file + ":" + std::to_string(line) + ":", 0), 0u)
      << errors[0].text();
  EXPECT_NE(errors[0].message.find("arrowFor"), std::string::npos) << errors[0].text();
  EXPECT_NE(errors[0].message.find("at least 4"), std::string::npos) << errors[0].text();
}
