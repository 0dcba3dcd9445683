#pragma once
// The controls screen: on a node under a canvas, lists every key binding and button hotkey of
// the layout in force with what it does and its key, a page at a time. Choosing a row (a click,
// or the arrow keys and Return) waits for the next key: a free one is bound and saved at once, a
// key in use or one the game keeps for itself is refused with the reason. Escape cancels a wait;
// Reset brings the game's own keys back.
//
// Rows are children "Rows/<binding>" and "Rows/hotkey <button>", each with the texts "Action"
// and "Key"; the page turns with "Prev" and "Next" (or Page Up / Page Down); "Message" says what
// happened.
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Vec2.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"

class Game;

class ControlsScreen : public Behaviour {
 public:
  int rowsPerColumn = 11;
  Vec2 rowSize{540, 44};  // canvas units
  float columnGap = 40;   // canvas units
  Ref<Text> message;      // what the last choice did
  Ref<Text> pageText;     // "Page 1 of 3"
  Color rowColor{0.16f, 0.18f, 0.22f, 0.92f};
  Color chosenColor{0.95f, 0.75f, 0.1f, 1};

  void onCreate() override;
  void onFrame() override;

  void NextPage();
  void PrevPage();
  void ResetKeys();
  // Waits for the key of the row at this index (plays and buttons reach rows by index too).
  void Choose(int row);

  static void describe(TypeInfo<ControlsScreen>& t);

 private:
  struct Row {
    std::string action;  // a binding name or a button's name
    bool hotkey;
    Node* node;
    Text* key;
    Image* back;
  };

  void showPage(int page);
  void focusOn(int row);
  void refreshKeys();
  void say(const std::string& text);
  std::string words(const Row& r) const;
  int pages() const;

  Game* game_ = nullptr;
  std::vector<Row> rows_;
  int page_ = 0;
  int focused_ = 0;
  int waiting_ = -1;  // the row whose key is awaited
};
