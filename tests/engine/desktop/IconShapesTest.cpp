// Every icon a scene or prefab names is one the interface can draw: an unknown name draws nothing,
// and a button with only an icon is then a blank tile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/desktop/IconShapes.h"

TEST(IconShapesTest, EveryIconTheScenesNameIsDrawn) {
  const std::set<std::string> known(icons::names().begin(), icons::names().end());
  const std::regex iconField(R"(\bicon:\s*"?([A-Za-z0-9_-]+))");
  int named = 0;
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(CRANESIM_SOURCE_DIR "/assets/scenes")) {
    if (e.path().extension() != ".yaml") continue;
    std::ifstream in(e.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (line.find('#') != std::string::npos) line.resize(line.find('#'));
      for (std::sregex_iterator m(line.begin(), line.end(), iconField), end; m != end; ++m) {
        ++named;
        const std::string name = (*m)[1];
        EXPECT_TRUE(known.count(name)) << e.path().string() << ":" << n << ": icon '" << name
                                       << "' is not one the interface draws";
        std::vector<Vec2> tris;
        if (known.count(name)) {
          EXPECT_TRUE(icons::triangles(name, tris) && !tris.empty()) << name;
        }
      }
    }
  }
  EXPECT_GT(named, 0) << "no scene names an icon: the pattern no longer matches the files";
}
