/*
 * Shows the actions of the layout in rows and rebinds them from the keyboard. onCreate builds the
 * rows once and they are kept for good; paging just hides and places them, and refreshKeys
 * rewrites their key texts after a change. The frame handler has two modes, told apart by
 * waiting_: at -1 the keys move the focus, otherwise the next key pressed is offered to the
 * waiting row. Clicks and Return both enter the second mode through Choose. The page follows the
 * focus, so page turns go through focusOn as well.
 */
#include "engine/input/ControlsScreen.h"

#include <algorithm>

#include "engine/loop/Game.h"
#include "platform/app.h"
#include "platform/registry.h"

namespace {
// Keys a row never takes from the keyboard: they run this screen.
bool runsTheScreen(Key k) {
  return k == Key::Escape || k == Key::MouseLeft || k == Key::MouseRight || k == Key::MouseMiddle;
}
}  // namespace

std::string ControlsScreen::words(const Row& r) const {
  const std::string& said = game_->labels().action(r.action);
  if (!said.empty()) return said;
  return r.hotkey ? "the " + r.action + " button" : r.action;
}

int ControlsScreen::pages() const {
  const int perPage = 2 * std::max(1, rowsPerColumn);
  // Rounds up: with 22 rows a page, 23 rows give (23 + 21) / 22 = 2 pages. No rows give 0, raised
  // to 1 so that the clamp in showPage has a valid range.
  return std::max(1, (static_cast<int>(rows_.size()) + perPage - 1) / perPage);
}

void ControlsScreen::onCreate() {
  game_ = dynamic_cast<Game*>(&App::get());
  if (!game_) return;  // no game behind the app (a bare test runtime): nothing to list
  Node* list = scene().createNode("Rows", &node());
  const Bindings& b = game_->controls().bindings();
  auto add = [&](const std::string& action, bool hotkey) {
    Node* n = scene().createNode(hotkey ? "hotkey " + action : action, list);
    n->addComponent<RectTransform>()->size = rowSize;
    Image* back = n->addComponent<Image>();
    back->color = rowColor;
    back->cornerRadius = 8;
    Button* button = n->addComponent<Button>();
    const int index = static_cast<int>(rows_.size());
    // The listener holds a Ref and an index, not plain pointers: it checks that the screen still
    // exists, and rows_ may move its elements as it grows.
    Ref<ControlsScreen> self(this);
    button->addListener([self, index] {
      if (ControlsScreen* s = self.get()) s->Choose(index);
    });
    auto text = [&](const char* name, float x, float w, TextAlignment align) {
      Node* t = scene().createNode(name, n);
      t->setLocalPosition({x, 0, 0});
      t->addComponent<RectTransform>()->size = {w, rowSize.y};
      Text* txt = t->addComponent<Text>();
      txt->fontSize = rowSize.y * 0.45f;
      txt->alignment = align;
      // The texts lie over the row's button and must not take the pointer from it.
      txt->raycastTarget = false;
      return txt;
    };
    Row r{action, hotkey, n, nullptr, back};
    text("Action", -rowSize.x * 0.14f, rowSize.x * 0.66f, TextAlignment::Left)->text = words(r);
    r.key = text("Key", rowSize.x * 0.34f, rowSize.x * 0.28f, TextAlignment::Right);
    rows_.push_back(r);
  };
  for (const NamedKey& k : b.keys) add(k.name, false);
  for (const HotkeyBinding& h : b.hotkeys) add(h.element, true);
  // Needs the rows and their key texts in place. The focus comes last, as it colours the rows.
  refreshKeys();
  showPage(0);
  focusOn(0);
}

// Looks keys up by action name in the layout in force. Callers must have checked game_ first.
void ControlsScreen::refreshKeys() {
  const Bindings& b = game_->controls().bindings();
  for (Row& r : rows_) {
    Key k = Key::None;
    if (r.hotkey) {
      for (const HotkeyBinding& h : b.hotkeys)
        if (h.element == r.action) k = h.key;
    } else {
      for (const NamedKey& n : b.keys)
        if (n.name == r.action) k = n.key;
    }
    r.key->text = k == Key::None ? "-" : std::string(game_->labels().key(k));
  }
}

void ControlsScreen::showPage(int page) {
  page_ = std::clamp(page, 0, pages() - 1);
  const int perColumn = std::max(1, rowsPerColumn);
  // Half the distance between the column centres: (540 + 40) / 2 = 290, so they sit at -290 and
  // 290.
  const float colX = (rowSize.x + columnGap) * 0.5f;
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Position within the page, negative for rows of earlier pages. With 11 rows a column, row 25
    // on page 1 is at 25 - 22 = 3: first column, fourth from the top.
    const int at = static_cast<int>(i) - page_ * 2 * perColumn;
    const bool shown = at >= 0 && at < 2 * perColumn;
    rows_[i].node->setActive(shown);
    if (!shown) continue;
    const int col = at / perColumn, row = at % perColumn;
    // Centres the column on y = 0 with 6 units between rows: 11 rows of height 44 run from 5 * 50
    // = 250 down to -250.
    rows_[i].node->setLocalPosition(
        {col == 0 ? -colX : colX,
         (static_cast<float>(perColumn - 1) / 2 - static_cast<float>(row)) * (rowSize.y + 6), 0});
  }
  if (pageText)
    pageText->text = "Page " + std::to_string(page_ + 1) + " of " + std::to_string(pages());
}

void ControlsScreen::focusOn(int row) {
  if (rows_.empty()) return;
  focused_ = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
  const int perPage = 2 * std::max(1, rowsPerColumn);
  if (focused_ / perPage != page_) showPage(focused_ / perPage);
  // Rows on hidden pages are coloured too, so they are right when their page comes up.
  for (size_t i = 0; i < rows_.size(); ++i)
    rows_[i].back->color =
        static_cast<int>(i) == focused_ ? Color{0.25f, 0.35f, 0.55f, 0.95f} : rowColor;
  // Painted last, so the waiting row keeps its colour even when it has the focus.
  if (waiting_ >= 0) rows_[static_cast<size_t>(waiting_)].back->color = chosenColor;
}

void ControlsScreen::say(const std::string& text) {
  if (message) message->text = text;
}

void ControlsScreen::Choose(int row) {
  if (!game_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  // Set before focusOn, which reads it to colour the row. Choosing another row during a wait moves
  // the wait there.
  waiting_ = row;
  focusOn(row);
  say("Press a key for: " + words(rows_[static_cast<size_t>(row)]) + "  (Esc: keep it)");
}

void ControlsScreen::onFrame() {
  if (!game_ || rows_.empty()) return;
  const Input& in = Input::get();
  // While a row waits, the navigation below is not reached, so the arrows and Return can be bound
  // like other keys.
  if (waiting_ >= 0) {
    Row& r = rows_[static_cast<size_t>(waiting_)];
    if (in.wentDown(Key::Escape)) {
      waiting_ = -1;
      say("Kept " + std::string(r.key->text) + " for: " + words(r));
      focusOn(focused_);
      return;
    }
    // If several keys go down in one frame, the first in the order of Key is tried and the rest
    // are dropped.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
      const Key k = static_cast<Key>(i);
      if (runsTheScreen(k) || !in.wentDown(k)) continue;
      const std::string name(game_->labels().key(k));
      if (std::string why = game_->rebind(r.action, k); !why.empty()) {
        // waiting_ is left set, so the player can try another key at once.
        say(name + " " + why + ": press another key");
        return;
      }
      waiting_ = -1;
      refreshKeys();
      say(words(r) + ": " + name + " (saved)");
      focusOn(focused_);
      return;
    }
    return;
  }
  int next = focused_;
  const int perColumn = std::max(1, rowsPerColumn);
  if (in.wentDown(Key::Down)) ++next;
  if (in.wentDown(Key::Up)) --next;
  // One column on is the same height in the next: from row 3 to 14, and from there to 25 on the
  // following page.
  if (in.wentDown(Key::Right)) next += perColumn;
  if (in.wentDown(Key::Left)) next -= perColumn;
  if (in.wentDown(Key::PageDown)) next += 2 * perColumn;
  if (in.wentDown(Key::PageUp)) next -= 2 * perColumn;
  if (next != focused_) focusOn(next);
  // This press cannot be taken as the new key: the waiting branch is behind us, and by the next
  // frame Return no longer counts as just gone down.
  if (in.wentDown(Key::Return)) Choose(focused_);
}

// Turns to the first row of the next page. On the last page focusOn clamps this to the last row.
void ControlsScreen::NextPage() { focusOn((page_ + 1) * 2 * std::max(1, rowsPerColumn)); }
void ControlsScreen::PrevPage() { focusOn((page_ - 1) * 2 * std::max(1, rowsPerColumn)); }

void ControlsScreen::ResetKeys() {
  if (!game_) return;
  std::string why;
  // A reset ends a wait even if it then fails.
  waiting_ = -1;
  if (!game_->resetControls(why)) {
    say("Could not go back to the game's keys: " + why);
    return;
  }
  refreshKeys();
  focusOn(focused_);
  say("The game's own keys are back");
}

void ControlsScreen::describe(TypeInfo<ControlsScreen>& t) {
  using C = ControlsScreen;
  t.field("rowsPerColumn", &C::rowsPerColumn).range(1, 30);
  t.field("rowSize", &C::rowSize).unit("units");
  t.field("columnGap", &C::columnGap).unit("units");
  t.field("message", &C::message).optional();
  t.field("pageText", &C::pageText).optional();
  t.field("rowColor", &C::rowColor);
  t.field("chosenColor", &C::chosenColor);
  t.field("waiting", &C::waiting_);
  t.field("page", &C::page_);
  t.method("NextPage", &C::NextPage);
  t.method("PrevPage", &C::PrevPage);
  t.method("ResetKeys", &C::ResetKeys);
  t.method("Choose", &C::Choose);
}

REGISTER_COMPONENT(ControlsScreen)
