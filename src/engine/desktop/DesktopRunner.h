#pragma once
// The game on the desktop: a window (or, offscreen, a surfaceless framebuffer), the frame loop
// with real frame times, drawing, sound and the player's input; or a play script run visibly.
// Exit status as the play runner's: 0 done, 1 an expectation failed, 2 invalid input or a
// missing facility.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

struct DesktopOptions {
  std::string assetsDir = "assets";
  std::string dataDir;
  std::optional<uint32_t> seed;
  std::string scene;  // empty: the crane test scene, else the first of the build list
  std::string play;   // a play script to run visibly
  std::string trace;  // with play
  long frames = -1;   // stop after that many frames
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool offscreen = false;  // no window: Mesa's surfaceless EGL
  std::string screenshot;  // PNG of the last frame
  std::string record;      // the player's input as a play script
  bool sound = true;       // open a sound device (windowed runs)
  bool vsync = true;
  bool stats = false;  // print frame-time figures on standard output at the end
};

int runDesktop(const DesktopOptions& options, std::ostream& err);

// The scene a windowed run starts in when none is named.
std::string defaultDesktopScene(const std::string& assetsDir);
