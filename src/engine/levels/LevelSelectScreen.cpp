/*
 * Builds a grid of level tiles once, in onCreate, and lets the arrow keys move a frame over it.
 * onCreate takes the list and the progress from the Levels service and records the tiles in
 * tiles_, in list order. From then on onFrame works on that record: step picks the target, focusOn
 * moves the frame, and Return clicks the tile's button, so keyboard and pointer reach the same
 * listener. Progress is read only while building, so a later change does not show.
 */
#include "engine/levels/LevelSelectScreen.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/levels.h"
#include "platform/registry.h"

namespace {
constexpr float kFocusBorder = 8;  // canvas units of frame round the chosen tile
}  // namespace

int LevelSelectScreen::recordedStars(const std::string& level) {
  const Levels& levels = Levels::get();
  // Counting stops at the first unset property, so star_1 and star_3 without star_2 count as 1.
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
  // tiles_ gets one entry per element here, in the same order; the search for the starting tile
  // relies on that shared index.
  std::vector<const LevelInfo*> shown;
  for (const LevelInfo& l : levels.levels())
    if (l.listed && l.name != current) shown.push_back(&l);
  if (shown.empty()) return;

  const int cols = std::max(1, columns);
  // Rounds up: 7 levels in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(shown.size()) + cols - 1) / cols;
  const Vec2 pitch = cellSize + spacing;
  // Made first, so that it is drawn under the tiles: only its border shows.
  focus_ = scene().createNode("Focus", &node());
  focus_->addComponent<RectTransform>()->size = cellSize + Vec2{2 * kFocusBorder, 2 * kFocusBorder};
  auto* frame = focus_->addComponent<Image>();
  frame->cornerRadius = 12 + kFocusBorder;
  frame->color = focusColor;
  frame->raycastTarget = false;
  focus_->setActive(false);
  tiles_.clear();
  for (size_t i = 0; i < shown.size(); ++i) {
    const LevelInfo& level = *shown[i];
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    // With 7 tiles in 3 columns the last row holds min(3, 7 - 6) = 1, so its tile sits at x 0; a
    // full row sits at -270, 0 and 270 by default.
    const int inRow = std::min(cols, static_cast<int>(shown.size()) - row * cols);

    std::string nodeName = level.name;
    // Node paths use '/' between levels, so a name holding one could not be reached by path.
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
    // Captures a copy of the name and asks for the service at click time, so no pointer into the
    // level list is kept.
    button->addListener([name = level.name] { Levels::get().loadLevel(name); });
    tiles_.push_back({b, button, col, row, unlocked});

    const Color textColor = unlocked ? Color::white() : lockedTextColor;
    const float h = cellSize.y;
    label(*b, "Name", level.title.empty() ? level.name : level.title, h * 0.26f, h * 0.2f,
          textColor);
    label(*b, "Task", level.task, h * 0.04f, h * 0.105f, textColor);
    // Earned stars filled, the rest hollow; a level that gives none shows none.
    std::string stars;
    const int earned = std::min(recordedStars(level.name), level.stars);
    for (int s = 0; s < level.stars; ++s) stars += s < earned ? "\u2605" : "\u2606";
    label(*b, "Stars", stars, -h * 0.17f, h * 0.22f, unlocked ? starColor : textColor);
    label(*b, "Status",
          !unlocked   ? "Locked"
          : completed ? "Completed"
                      : "",
          -h * 0.36f, h * 0.12f, textColor);
  }

  // The first open level not yet completed wins, else the first open one. With all of them locked
  // this stays -1 and the keyboard does nothing.
  int first = -1;
  for (size_t i = 0; i < tiles_.size() && first < 0; ++i)
    if (tiles_[i].open && !levels.isCompleted(shown[i]->name)) first = static_cast<int>(i);
  for (size_t i = 0; i < tiles_.size() && first < 0; ++i)
    if (tiles_[i].open) first = static_cast<int>(i);
  if (first >= 0) focusOn(first);
}

// Scores each open tile ahead at 100 per step along the way plus 1 per step aside: going right
// from column 0, row 0, a tile at column 1, row 2 costs 102 and beats column 2, row 0 at 200. On
// equal costs the earlier tile stays. While best equals from, none has been found.
int LevelSelectScreen::step(int from, int dc, int dr) const {
  const Tile& at = tiles_[static_cast<size_t>(from)];
  int best = from;
  int bestCost = 0;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const Tile& t = tiles_[i];
    if (!t.open || static_cast<int>(i) == from) continue;
    const int along = dc != 0 ? (t.col - at.col) * dc : (t.row - at.row) * dr;
    const int across = dc != 0 ? std::abs(t.row - at.row) : std::abs(t.col - at.col);
    if (along <= 0) continue;
    // Nearest along the way first, then the least off to the side.
    const int cost = along * 100 + across;
    if (best == from || cost < bestCost) best = static_cast<int>(i), bestCost = cost;
  }
  // Left and right run on into the next or previous row, as reading order does.
  if (best == from && dc != 0)
    for (int i = from + dc; i >= 0 && i < static_cast<int>(tiles_.size()); i += dc)
      if (tiles_[static_cast<size_t>(i)].open) return i;
  return best;
}

void LevelSelectScreen::focusOn(int tile) {
  focused_ = tile;
  focus_->setLocalPosition(tiles_[static_cast<size_t>(tile)].node->localPosition());
  focus_->setActive(true);
}

void LevelSelectScreen::onFrame() {
  if (focused_ < 0) return;
  const Input& in = Input::get();
  int next = focused_;
  // Each key starts from the result of the one before, so Right and Down in one frame add up.
  if (in.wentDown(Key::Left)) next = step(next, -1, 0);
  if (in.wentDown(Key::Right)) next = step(next, 1, 0);
  if (in.wentDown(Key::Up)) next = step(next, 0, -1);
  if (in.wentDown(Key::Down)) next = step(next, 0, 1);
  if (next != focused_) focusOn(next);
  // focused_ is already updated here, so an arrow and Return in the same frame play the new tile.
  if (in.wentDown(Key::Return)) tiles_[static_cast<size_t>(focused_)].button->click();
}

void LevelSelectScreen::describe(TypeInfo<LevelSelectScreen>& t) {
  t.field("columns", &LevelSelectScreen::columns).range(1, 12);
  t.field("cellSize", &LevelSelectScreen::cellSize).unit("units");
  t.field("spacing", &LevelSelectScreen::spacing).unit("units");
  t.field("openColor", &LevelSelectScreen::openColor);
  t.field("completedColor", &LevelSelectScreen::completedColor);
  t.field("lockedColor", &LevelSelectScreen::lockedColor);
  t.field("lockedTextColor", &LevelSelectScreen::lockedTextColor);
  t.field("focusColor", &LevelSelectScreen::focusColor);
  t.field("starColor", &LevelSelectScreen::starColor);
}

REGISTER_COMPONENT(LevelSelectScreen)
