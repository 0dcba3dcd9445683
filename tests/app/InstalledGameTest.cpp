// The game as `cmake --install` (and so the Debian package) lays it out: started from any folder
// it reads its assets from beside its install prefix, `--assets DIR` overrides that, and the
// player's data goes to the XDG data folder, never the working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "RunProgram.h"

namespace fs = std::filesystem;

namespace {

class InstalledGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("cranesim-install-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "elsewhere");
    const std::string build = fs::path(CRANESIM_BINARY).parent_path().string();
    install_ = runProgram(findProgram("cmake"),
                          {"--install", build, "--prefix", (root_ / "usr").string()});
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  ProgramRun game(const std::vector<std::string>& args) {
    RunOptions o;
    o.dir = (root_ / "elsewhere").string();
    o.env = {"XDG_DATA_HOME=" + (root_ / "xdg").string(), "DISPLAY=", "WAYLAND_DISPLAY="};
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram((root_ / "usr/games/cranesim").string(), all, o);
  }

  static inline fs::path root_;
  static inline ProgramRun install_;
};

TEST_F(InstalledGame, FindsItsAssetsFromItsPrefixAndKeepsDataInTheXdgFolder) {
  ASSERT_EQ(install_.status, 0) << install_.output;
  ASSERT_TRUE(fs::exists(root_ / "usr/share/games/cranesim/assets/build.yaml"));
  ASSERT_TRUE(fs::exists(root_ / "usr/share/applications/cranesim.desktop"));
  ProgramRun r = game({"--scene", "1", "--frames", "30"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(root_ / "xdg/cranesim/cranesim.log")) << r.output;
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere")) << "the game wrote into its working folder";
}

TEST_F(InstalledGame, AssetsOptionOverridesThePrefix) {
  ASSERT_EQ(install_.status, 0) << install_.output;
  ProgramRun missing = game({"--assets", (root_ / "nowhere").string(), "--scene", "1"});
  EXPECT_EQ(missing.status, 2) << missing.output;
  EXPECT_NE(missing.output.find("no build.yaml there"), std::string::npos) << missing.output;
  // The checkout's own assets, named from another folder, play level 1 to its end.
  ProgramRun source = game({"--assets", std::string(CRANESIM_SOURCE_DIR) + "/assets", "--play",
                            std::string(CRANESIM_SOURCE_DIR) + "/assets/plays/level-1.yaml"});
  EXPECT_EQ(source.status, 0) << source.output;
}

}  // namespace
