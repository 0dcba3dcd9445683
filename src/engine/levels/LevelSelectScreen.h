#pragma once
// The level-select screen: on a node under a canvas, builds a grid of level buttons, one per
// level of the list but the current one (the screen's own level). Each shows the level's name,
// the stars recorded in the profile ("star_1", "star_2", ... from 1 up while set) and whether it
// is completed; a locked level's button is greyed and does not click. A click loads the level.
//
// Buttons are children named after their level ('/' written as '-'), each with the texts
// "Name", "Stars" and "Status". The keyboard chooses too: the arrow keys move a frame ("Focus")
// over the open levels, starting on the first one not yet completed, and Return plays it.
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Vec2.h"
#include "platform/scene.h"
#include "platform/ui.h"

class LevelSelectScreen : public Behaviour {
 public:
  int columns = 3;
  Vec2 cellSize{240, 150};  // canvas units
  Vec2 spacing{30, 30};     // canvas units between cells
  Color openColor{0.2f, 0.45f, 0.75f, 1};
  Color completedColor{0.2f, 0.6f, 0.3f, 1};
  Color lockedColor{0.45f, 0.45f, 0.45f, 1};
  Color lockedTextColor{0.7f, 0.7f, 0.7f, 1};
  Color focusColor{1, 0.8f, 0.2f, 1};
  Color starColor{1, 0.85f, 0.2f, 1};

  void onCreate() override;
  void onFrame() override;

  // The stars a level shows: the count of set "star_1", "star_2", ... from 1 up.
  static int recordedStars(const std::string& level);

  static void describe(TypeInfo<LevelSelectScreen>& t);

 private:
  struct Tile {
    Node* node;
    Button* button;
    int col, row;
    bool open;
  };

  Text* label(Node& button, const char* name, const std::string& text, float y, float size,
              Color color);
  // The open tile nearest `from` in the direction (dc, dr), or `from` when there is none.
  int step(int from, int dc, int dr) const;
  void focusOn(int tile);

  std::vector<Tile> tiles_;
  Node* focus_ = nullptr;
  int focused_ = -1;
};
