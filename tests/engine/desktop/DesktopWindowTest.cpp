/*
 * Runs the built program as a separate process in a virtual X display and judges it from outside:
 * its exit status, its output, and the size and colours of the screenshot it leaves.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "RunProgram.h"

namespace {

// The program itself in a real window on a virtual X server: a few frames, then a screenshot.
TEST(DesktopWindowTest, OpensUnderXvfbDrawsAndWritesAScreenshot) {
  const std::string xvfbRun = findProgram("xvfb-run");
  // A machine without the tool skips the test and does not fail it.
  if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  auto dir =
      std::filesystem::temp_directory_path() / ("cranesim-window-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "shot.png").string();
  // "-a" picks a free display number and "-s" passes the screen setup to the server; the rest is
  // the program and its own arguments. The 960x540 window fits inside the 1280x720 screen.
  const ProgramRun run =
      runProgram(xvfbRun, {"-a", "-s", "-screen 0 1280x720x24", CRANESIM_BINARY, "--scene",
                           "sample", "--frames", "5", "--window", "960x540", "--screenshot", png,
                           "--data-dir", (dir / "data").string()});
  const std::string& said = run.output;
  ASSERT_EQ(run.status, 0) << said;
  EXPECT_NE(said.find("ran 5 frames"), std::string::npos) << said;

  int w = 0, h = 0, n = 0;
  // The last argument forces three channels whatever the file holds, so pixel i starts at byte i *
  // 3.
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << said;
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 540);
  std::set<int> colours;
  // Every 97th pixel gives about 5,300 samples. As 97 does not divide the width of 960, they fall
  // in different columns from row to row.
  for (int i = 0; i < w * h; i += 97)
    colours.insert(px[i * 3] << 16 | px[i * 3 + 1] << 8 | px[i * 3 + 2]);
  stbi_image_free(px);
  EXPECT_GT(colours.size(), 50u) << "the window showed nearly one colour";
  std::filesystem::remove_all(dir);
}

}  // namespace
