#pragma once
// One frame's drawing: the 3D view, the scene's interface over it, then the overlays. Shared by
// the window, the offscreen path and the tests.
#include <string>
#include <vector>

#include "engine/desktop/DevOverlay.h"
#include "engine/desktop/SceneRenderer.h"
#include "engine/desktop/UiRenderer.h"

class HelpOverlay;
class Scene;

class DesktopView {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Needs a current context. `note` tells of anything missing that the game can do without.
  bool init(const std::string& fontPath, std::string& error, std::string& note);
  void setQuality(const RenderQuality& q, bool now) { scene_.setQuality(q, now); }

  struct Overlays {
    const std::vector<UiRenderer::Badge>* badges = nullptr;
    const HelpOverlay* help = nullptr;  // shown when set
    const FrameStats* stats = nullptr;  // a plain text panel when set
  };
  void draw(Scene* scene, GLuint targetFbo, int width, int height, const Overlays& o);
  // Draw calls of the last frame, 3D and interface together.
  int drawCalls() const { return scene_.stats().drawCalls + ui_.drawCalls(); }
  const SceneRenderer& renderer() const { return scene_; }
  UiRenderer& ui() { return ui_; }

 private:
  SceneRenderer scene_;
  UiRenderer ui_;
  std::vector<UiRenderer::Badge> noBadges_;
};
