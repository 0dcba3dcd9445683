// The game in a real window on its own virtual X server, played with real mouse input (xdotool):
// what a play cannot show, since its presses reach the interface by path. Where to click is read
// from the same scenes laid out headless at the window's size; what the clicks did is read back
// from the game's log and from screenshots.
#include <gtest/gtest.h>
#include <signal.h>
#include <stb_image.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunProgram.h"
#include "engine/loop/Game.h"
#include "engine/scene/SceneImpl.h"
#include "engine/ui/UiSystem.h"
#include "platform/ui.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWidth = 1280, kHeight = 720;

std::string slurp(const fs::path& p) {
  std::stringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

bool have(const char* tool) { return !findProgram(tool).empty(); }

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

struct Point {
  int x, y;  // window pixels, origin top-left
};
struct Box {
  Point min, max;
};

// A scene laid out headless at the window's size: where its elements are on screen. One at a
// time: a game owns the process-wide services while it lives.
class Layout {
 public:
  Layout(const std::string& scene, const fs::path& data)
      : game_(Game::Options{CRANESIM_SOURCE_DIR "/assets", data.string(), 0, false}) {
    LoadErrors errors;
    loaded_ = game_.loadSceneNow(scene, errors);
    if (!loaded_) return;
    ui().setScreenSize({float(kWidth), float(kHeight)});
    game_.frame(1.0f / 60);  // elements built on the first frame exist
  }
  bool loaded() const { return loaded_; }
  Point centre(const std::string& path) {
    Vec2 c;
    Node* n = game_.scene()->find(path);
    EXPECT_TRUE(n && ui().screenCenterOf(*n, c)) << path << " is not on screen";
    return window(c);
  }
  Box box(const std::string& path) {
    Node* n = game_.scene()->find(path);
    auto* rt = n ? n->getComponent<RectTransform>() : nullptr;
    EXPECT_NE(rt, nullptr) << path;
    if (!rt) return {};
    Vec2 corners[4];
    rt->worldCorners(corners);
    Point a = window(ui().canvasToScreen(*n, corners[0]));
    Point b = window(ui().canvasToScreen(*n, corners[2]));
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
  }
  bool onInterface(Point p) { return ui().hitTest({float(p.x), float(kHeight - p.y)}) != nullptr; }

 private:
  static Point window(Vec2 screen) { return {int(screen.x), int(kHeight - screen.y)}; }
  UiSystem& ui() { return game_.scene()->impl().system<UiSystem>(); }
  Game game_;
  bool loaded_ = false;
};

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  // Share of the pixels in `b` (the whole picture when empty) that differ clearly from `o`.
  double changedFrom(const Shot& o, Box b = {}) const {
    if (b.max.x == 0) b = {{0, 0}, {w, h}};
    long changed = 0, all = 0;
    for (int y = std::max(0, b.min.y); y < std::min(h, b.max.y); ++y)
      for (int x = std::max(0, b.min.x); x < std::min(w, b.max.x); ++x) {
        size_t i = (size_t(y) * w + x) * 3;
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(rgb[i + c]) - int(o.rgb[i + c])));
        changed += d > 40;
        ++all;
      }
    return all ? double(changed) / double(all) : 0;
  }
};

class RealMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
    dir_ = fs::temp_directory_path() /
           ("cranesim-mouse-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The server picks a free display and names it on descriptor 3.
    xvfb_ = startProgram(
        findProgram("Xvfb"),
        {"-displayfd", "3", "-screen", "0",
         std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp"},
        "/dev/null", {}, path("display"));
    ASSERT_GT(xvfb_, 0) << "Xvfb did not start";
    ASSERT_TRUE(
        waitUntil([&] { return slurp(dir_ / "display").find('\n') != std::string::npos; }, 10s))
        << "Xvfb gave no display";
    std::string d = slurp(dir_ / "display");
    display_ = ":" + d.substr(0, d.find('\n'));
  }
  void TearDown() override {
    for (pid_t p : {game_, xvfb_})
      if (p > 0) ::kill(p, SIGTERM);
    if (!dir_.empty()) {
      if (HasFailure()) std::cerr << "the game said:\n" << slurp(dir_ / "log.txt");
      fs::remove_all(dir_);
    }
  }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  RunOptions onDisplay() const {
    RunOptions o;
    o.env = {"DISPLAY=" + display_};
    return o;
  }
  // xdotool on the test's display; what it printed.
  ProgramRun xdo(const std::vector<std::string>& args) const {
    return runProgram(findProgram("xdotool"), args, onDisplay());
  }

  void startGame(const std::string& scene) {
    game_ = startProgram(
        CRANESIM_BINARY,
        {"--scene", scene, "--window", std::to_string(kWidth) + "x" + std::to_string(kHeight),
         "--data-dir", path("data")},
        path("log.txt"), onDisplay());
    ASSERT_GT(game_, 0) << "the game did not start";
    ASSERT_TRUE(loaded(scene, 1)) << "the game never showed " << scene;
    const std::string found =
        runProgram(findProgram("timeout"),
                   {"20", findProgram("xdotool"), "search", "--sync", "--name", "^cranesim$"},
                   onDisplay())
            .output;
    window_ = found.substr(0, found.find('\n'));
    ASSERT_FALSE(window_.empty()) << "no window";
    std::this_thread::sleep_for(1500ms);  // the first frames ran; what falls has landed
  }
  // The game's log said it loaded `scene` at least `times` times.
  bool loaded(const std::string& scene, int times, std::chrono::milliseconds limit = 40s) {
    const std::string line = "scene loaded: " + scene + "\n";
    return waitUntil(
        [&] {
          std::string log = slurp(dir_ / "log.txt");
          int n = 0;
          for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
          return n >= times;
        },
        limit);
  }
  void moveTo(Point p) const {
    xdo({"mousemove", "--window", window_, std::to_string(p.x), std::to_string(p.y)});
  }
  void click(Point p) const {
    moveTo(p);
    std::this_thread::sleep_for(100ms);
    xdo({"click", "1"});
  }
  void drag(int button, Point from, Point to) const {
    moveTo(from);
    std::this_thread::sleep_for(100ms);
    xdo({"mousedown", std::to_string(button)});
    // A hand rests a moment on the press; a busy machine's frame may come only then.
    std::this_thread::sleep_for(200ms);
    for (int i = 1; i <= 8; ++i) {
      std::this_thread::sleep_for(40ms);
      moveTo({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
    }
    std::this_thread::sleep_for(100ms);
    xdo({"mouseup", std::to_string(button)});
  }
  // Where the pointer is, in window pixels.
  Point pointer() const {
    auto value = [](const std::string& text, const char* key) {
      size_t at = text.find(std::string("\n") + key + "=");
      return at == std::string::npos ? -100000
                                     : std::atoi(text.c_str() + at + 2 + std::strlen(key));
    };
    const std::string where = "\n" + xdo({"getmouselocation", "--shell"}).output;
    const std::string geo = "\n" + xdo({"getwindowgeometry", "--shell", window_}).output;
    return {value(where, "X") - value(geo, "X"), value(where, "Y") - value(geo, "Y")};
  }
  Shot shot() const {
    Shot s;
    const std::string png = path("shot.png");
    if (runProgram(findProgram("import"), {"-window", "root", png}, onDisplay()).status != 0)
      return s;
    int n = 0;
    unsigned char* px = stbi_load(png.c_str(), &s.w, &s.h, &n, 3);
    if (!px) return s;
    s.rgb.assign(px, px + size_t(s.w) * s.h * 3);
    stbi_image_free(px);
    return s;
  }
  // Waits for the picture to change against `before` in `b` by more than `share`.
  bool changes(const Shot& before, double share, Box b = {}) const {
    return waitUntil([&] { return shot().changedFrom(before, b) > share; }, 8s);
  }
  fs::path layoutData() const { return dir_ / "layout"; }

  fs::path dir_;
  std::string display_, window_;
  pid_t xvfb_ = 0, game_ = 0;
};

// In a crane level the orbit camera holds the pointer; a click on a control still works, and the
// view turns by a drag only.
TEST_F(RealMouseTest, InACraneLevelClicksReachTheControlsAndDragsTurnTheView) {
  const Point open{kWidth / 2, kHeight / 3};
  Point engine{};
  Box panel{};
  {
    Layout level("1", layoutData());
    ASSERT_TRUE(level.loaded());
    engine = level.centre("Controls/Power/Engine");
    panel = level.box("Controls/CranePanel/Background");
    ASSERT_FALSE(level.onInterface(open)) << "the drags start off the controls";
  }
  startGame("1");

  const Shot still = shot();
  ASSERT_FALSE(still.rgb.empty()) << "no screenshot";
  std::this_thread::sleep_for(500ms);
  EXPECT_LT(shot().changedFrom(still), 0.01) << "the view moves by itself";
  moveTo(engine);
  moveTo(open);
  std::this_thread::sleep_for(500ms);
  EXPECT_LT(shot().changedFrom(still), 0.01) << "moving the pointer turned the view";

  for (int button : {3, 1}) {
    SCOPED_TRACE(button == 3 ? "right drag" : "left drag off the controls");
    const Shot before = shot();
    drag(button, open, {open.x + 160, open.y + 40});
    EXPECT_TRUE(changes(before, 0.1)) << "the view did not turn";
    // The game puts it back on its next frame, which a busy two-core machine may take a while to
    // come to.
    Point back = pointer();
    for (int i = 0; i < 30 && (back.x != open.x || back.y != open.y); ++i) {
      std::this_thread::sleep_for(50ms);
      back = pointer();
    }
    EXPECT_EQ(back.x, open.x) << "the pointer is put back where the drag began";
    EXPECT_EQ(back.y, open.y);
  }

  // The engine starts and the crane panel comes up.
  std::this_thread::sleep_for(300ms);
  const Shot off = shot();
  click(engine);
  EXPECT_TRUE(changes(off, 0.5, panel)) << "the Engine click did nothing";
}

// Leaving a level by its Menu button, the menu and the level select answer the mouse.
TEST_F(RealMouseTest, AfterLeavingALevelByMenuTheMenusAnswerClicks) {
  Point menu{}, play{}, freePlay{}, first{};
  {
    Layout level("1", layoutData());
    ASSERT_TRUE(level.loaded());
    menu = level.centre("Hud/Menu");
  }
  {
    Layout main("Giris", layoutData());
    ASSERT_TRUE(main.loaded());
    play = main.centre("Canvas/Main/Play");
    freePlay = main.centre("Canvas/PlayPanel/FreeMode");
  }
  {
    Layout select("Level Selects", layoutData());
    ASSERT_TRUE(select.loaded());
    first = select.centre("Canvas/Levels/1");
  }
  startGame("1");

  click(menu);
  ASSERT_TRUE(loaded("Giris", 1, 10s)) << "the Menu button did nothing";
  std::this_thread::sleep_for(500ms);
  click(play);
  std::this_thread::sleep_for(700ms);  // the mode panel comes up
  click(freePlay);
  ASSERT_TRUE(loaded("Level Selects", 1, 10s)) << "the main menu's buttons did nothing";
  std::this_thread::sleep_for(500ms);
  click(first);
  EXPECT_TRUE(loaded("1", 2, 20s)) << "the level tile did nothing";
}

}  // namespace
