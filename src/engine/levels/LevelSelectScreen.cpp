#include "engine/levels/LevelSelectScreen.h"

#include <algorithm>

#include "platform/levels.h"
#include "platform/registry.h"

int LevelSelectScreen::recordedStars(const std::string& level) {
  const Levels& levels = Levels::get();
  int n = 0;
  while (levels.boolProperty(level, "star_" + std::to_string(n + 1))) ++n;
  return n;
}

Text* LevelSelectScreen::label(Node& button, const char* name, const std::string& text, float y,
                               float size, Color color) {
  Node* n = scene().createNode(name, &button);
  n->setLocalPosition({0, y, 0});
  n->addComponent<RectTransform>()->size = {cellSize.x, size * 1.4f};
  auto* t = n->addComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->raycastTarget = false;  // the button underneath takes the press
  return t;
}

void LevelSelectScreen::onCreate() {
  Levels& levels = Levels::get();
  const std::string current = levels.currentLevelName();
  std::vector<const LevelInfo*> shown;
  for (const LevelInfo& l : levels.levels())
    if (l.listed && l.name != current) shown.push_back(&l);
  if (shown.empty()) return;

  const int cols = std::max(1, columns);
  const int rows = (static_cast<int>(shown.size()) + cols - 1) / cols;
  const Vec2 pitch = cellSize + spacing;
  for (size_t i = 0; i < shown.size(); ++i) {
    const LevelInfo& level = *shown[i];
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    const int inRow = std::min(cols, static_cast<int>(shown.size()) - row * cols);

    std::string nodeName = level.name;
    std::replace(nodeName.begin(), nodeName.end(), '/', '-');
    Node* b = scene().createNode(nodeName, &node());
    // Rows fill from the top; a short last row stays centred.
    b->setLocalPosition({(static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * pitch.x,
                         (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * pitch.y,
                         0});
    b->addComponent<RectTransform>()->size = cellSize;

    const bool unlocked = levels.isUnlocked(level.name);
    const bool completed = levels.isCompleted(level.name);
    auto* image = b->addComponent<Image>();
    image->cornerRadius = 12;
    image->color = !unlocked ? lockedColor : completed ? completedColor : openColor;
    auto* button = b->addComponent<Button>();
    button->interactable = unlocked;
    button->addListener([name = level.name] { Levels::get().loadLevel(name); });

    const Color textColor = unlocked ? Color::white() : lockedTextColor;
    const float h = cellSize.y;
    label(*b, "Name", level.name, h * 0.22f, h * 0.22f, textColor);
    label(*b, "Stars", "Stars: " + std::to_string(recordedStars(level.name)), -h * 0.05f, h * 0.14f,
          textColor);
    label(*b, "Status",
          !unlocked   ? "Locked"
          : completed ? "Completed"
                      : "",
          -h * 0.3f, h * 0.14f, textColor);
  }
}

void LevelSelectScreen::describe(TypeInfo<LevelSelectScreen>& t) {
  t.field("columns", &LevelSelectScreen::columns).range(1, 12);
  t.field("cellSize", &LevelSelectScreen::cellSize).unit("units");
  t.field("spacing", &LevelSelectScreen::spacing).unit("units");
  t.field("openColor", &LevelSelectScreen::openColor);
  t.field("completedColor", &LevelSelectScreen::completedColor);
  t.field("lockedColor", &LevelSelectScreen::lockedColor);
  t.field("lockedTextColor", &LevelSelectScreen::lockedTextColor);
}

REGISTER_COMPONENT(LevelSelectScreen)
