#pragma once
// The F1 help: the controls of what is on screen, read from the data: every key field of the
// scene's components (the key bindings, chords shown as "hold X, then Y"), the named axes of the
// bindings file, the hotkeys of the buttons on screen, the gamepad layout and the desktop's own
// keys. Each says what it does in the words of the labels table and names keys as it does.
#include <string>
#include <vector>

#include "engine/desktop/UiRenderer.h"
#include "engine/input/Bindings.h"
#include "engine/input/KeyLabels.h"

class Scene;

class HelpOverlay {
 public:
  struct Line {
    std::string action, keys;
  };
  struct Section {
    std::string title;
    std::vector<Line> lines;
  };

  // The desktop's own keys, shown under "Window".
  struct FixedKey {
    Key key;
    const char* action;
  };
  static const std::vector<FixedKey>& fixedKeys();

  // `badges`: the hotkeys of the buttons in this scene.
  void build(Scene* scene, const Bindings& bindings, const std::vector<UiRenderer::Badge>& badges,
             const KeyLabels& labels);
  const std::vector<Section>& sections() const { return sections_; }
  void draw(UiRenderer& ui, int width, int height) const;

  // "rotationCraneLeft" -> "rotation crane left": a field the labels table does not know.
  static std::string words(const std::string& name);

 private:
  std::vector<Section> sections_;
};
