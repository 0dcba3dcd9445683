/*
 * Draws one frame in layers on one target: the 3D scene, then, within a single begin and end of
 * the interface renderer, the scene's interface, the help and the figures.
 */
#include "engine/desktop/DesktopView.h"

#include <cstdio>

#include "engine/desktop/HelpOverlay.h"

bool DesktopView::init(const std::string& fontPath, std::string& error, std::string& note) {
  return scene_.init(error) && ui_.init(fontPath, error, note);
}

void DesktopView::draw(Scene* scene, GLuint target, int width, int height, const Overlays& o) {
  scene_.draw(scene, target, width, height);
  ui_.begin(target, width, height);
  if (scene) ui_.drawScene(*scene, o.badges ? *o.badges : noBadges_);
  if (o.help) o.help->draw(ui_, width, height);
  if (o.stats) {
    char line[160];
    const FrameStats& s = *o.stats;
    std::snprintf(line, sizeof line,
                  "frame %.2f ms  update %.2f  physics %.2f  drawing %.2f  draw calls %d",
                  s.frameMs, s.updateMs, s.physicsMs, s.renderMs, s.drawCalls);
    float px = 15, w = ui_.textWidth(line, px);
    ui_.rect({6, float(height) - 30}, {w + 20, float(height) - 6}, Color{0, 0, 0, 0.6f}, 6);
    ui_.text({13, float(height) - 23}, px, Color::white(), line);
  }
  ui_.end();
}
