// The game-flow plays through the cranesim program, and what a player earned surviving a kill.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"

namespace {
namespace fs = std::filesystem;

const char* const kPlayerPlays[] = {
    "assets/plays/demo.yaml",           "assets/plays/level-1.yaml",
    "assets/plays/level-2.yaml",        "assets/plays/level-3.yaml",
    "assets/plays/level-4.yaml",        "assets/plays/serbest-tour.yaml",
    "assets/plays/rebind-level-1.yaml", "assets/plays/showroom.yaml",
    "assets/plays/level-5.yaml",        "assets/plays/level-6.yaml",
    "assets/plays/level-4-mouse.yaml",  "assets/plays/level-5-mouse.yaml",
    "assets/plays/level-6-mouse.yaml"};
const char* const kBadPlays[] = {
    "assets/plays/level-1-drag.yaml",    "assets/plays/level-1-drop-retry.yaml",
    "assets/plays/level-2-dip.yaml",     "assets/plays/level-3-graze.yaml",
    "assets/plays/level-4-across.yaml",  "assets/plays/yard-edge.yaml",
    "assets/plays/serbest-edge.yaml",    "assets/plays/level-5-push.yaml",
    "assets/plays/level-6-bulldoze.yaml"};

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

fs::path freshDir(const std::string& name) {
  fs::path d =
      fs::temp_directory_path() / ("cranesim-plays-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Fails the test at each step a player could not make; says whether the play pins the transforms.
bool checkPlayerInputOnly(const char* play) {
  std::istringstream lines(readFile(play));
  bool pinned = false;
  int lineNo = 0;
  for (std::string line; std::getline(lines, line);) {
    ++lineNo;
    const size_t at = line.find_first_not_of(" -{");
    if (at == std::string::npos || line[at] == '#') continue;
    for (const char* step : {"call:", "set:", "move:"})
      EXPECT_NE(line.compare(at, std::strlen(step), step), 0)
          << play << ":" << lineNo << ": a player cannot do '" << step << "'";
    pinned = pinned || line.find("transforms_hash:") != std::string::npos;
  }
  return pinned;
}
}  // namespace

TEST(GamePlaysTest, EveryGameFlowPlayHolds) {
  for (const char* play :
       {"assets/plays/delivery-cycle.yaml", "assets/plays/counted-zones.yaml",
        "assets/plays/level-complete.yaml", "assets/plays/menu.yaml",
        "assets/plays/timed-out-to-menu.yaml", "assets/plays/level-select-keys.yaml",
        "assets/plays/pause.yaml", "assets/plays/level-5-timed.yaml",
        "assets/plays/level-4-hitch-aid.yaml", "assets/plays/controls-toggle.yaml"}) {
    ProgramRun r = runCranesim({"--headless", "--play", play});
    EXPECT_EQ(r.status, 0) << play << "\n" << r.output;
  }
}

// The plays a player could have made: keys, button hotkeys, the pointer on interface elements and
// mouse movement, never a `call`, `set` or `move` step. Each finishes its level (its stars recorded
// by the success panel's button) and pins the final transforms.
TEST(GamePlaysTest, EveryLevelCanBeFinishedWithPlayerInputAlone) {
  for (const char* play : kPlayerPlays) {
    EXPECT_TRUE(checkPlayerInputOnly(play)) << play << " pins no transforms_hash";
    ProgramRun r = runCranesim({"--headless", "--play", play});
    EXPECT_EQ(r.status, 0) << play << "\n" << r.output;
  }
}

// The jobs done badly, with player input alone: each play expects the level not won (dragged,
// dipped, grazed, parked across, driven off the yard), or won with fewer stars and kept when the
// player leaves by Retry, R or the menu instead of Next.
TEST(GamePlaysTest, AJobDoneBadlyDoesNotWinItsLevel) {
  for (const char* play : kBadPlays) {
    checkPlayerInputOnly(play);
    ProgramRun r = runCranesim({"--headless", "--play", play});
    EXPECT_EQ(r.status, 0) << play << "\n" << r.output;
  }
}

// The menu's choices hold at the next start in the same data folder.
TEST(GamePlaysTest, TheMenuChoicesAreKeptAtTheNextStart) {
  fs::path dir = freshDir("menu-again");
  for (const char* play : {"assets/plays/menu.yaml", "tests/game/fixtures/menu-again.yaml"}) {
    ProgramRun r = runCranesim({"--headless", "--play", play, "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 0) << play << "\n" << r.output;
  }
  fs::remove_all(dir);
}

// A stored preset that the build does not have (renamed, hand-edited, another type) starts the
// game at the build's default, said in the log: the menu then plays as on a first run.
TEST(GamePlaysTest, AStoredQualityThatNamesNoPresetStartsAtTheDefault) {
  for (const char* entry : {"s GraphicsQuality=Ultra", "i GraphicsQuality=4"}) {
    SCOPED_TRACE(entry);
    fs::path dir = freshDir("bad-quality");
    std::ofstream(dir / "settings.txt") << "cranesim-settings 1\n" << entry << "\n";
    ProgramRun r =
        runCranesim({"--headless", "--play", "assets/plays/menu.yaml", "--data-dir", dir.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\"GraphicsQuality\" holds"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("not a quality preset of the build; starting at \"High\""),
              std::string::npos)
        << r.output;
    fs::remove_all(dir);
  }
}

TEST(GamePlaysTest, ADeliveryIsOnDiskWhenTheGameIsKilledRightAfterIt) {
  fs::path dir = freshDir("kill-delivery");
  ProgramRun r = runCranesim({"--headless", "--play", "tests/game/fixtures/deliver-then-wait.yaml",
                              "--data-dir", dir.string()},
                             {.killAfter = "Kargo Bırakıldı1"});
  ASSERT_NE(r.output.find("Kargo Bırakıldı1"), std::string::npos) << r.output;
  EXPECT_NE(readFile(dir / "settings.txt").find("\ni sayi=1\n"), std::string::npos)
      << readFile(dir / "settings.txt");
  fs::remove_all(dir);
}

TEST(GamePlaysTest, EarnedStarsAreOnDiskWhenTheGameIsKilledAfterRecordingThem) {
  fs::path dir = freshDir("kill-stars");
  ProgramRun r = runCranesim({"--headless", "--play", "tests/game/fixtures/win-then-wait.yaml",
                              "--data-dir", dir.string()},
                             {.killAfter = "scene loaded: Level Selects"});
  ASSERT_NE(r.output.find("scene loaded: Level Selects"), std::string::npos) << r.output;
  const std::string profile = readFile(dir / "levels.txt");
  EXPECT_NE(profile.find("\nc test-goal\n"), std::string::npos) << profile;
  for (const char* star : {"star_1", "star_2", "star_3"})
    EXPECT_NE(profile.find("\np test-goal=" + std::string(star) + "=1\n"), std::string::npos)
        << profile;
  fs::remove_all(dir);
}
