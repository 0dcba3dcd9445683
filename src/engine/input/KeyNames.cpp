#include <array>
#include <string>

#include "platform/input.h"

namespace {
struct Names {
  std::array<std::string, static_cast<size_t>(Key::Count)> byKey;
  Names() {
    auto set = [&](Key k, std::string n) { byKey[static_cast<size_t>(k)] = std::move(n); };
    set(Key::None, "None");
    for (int i = 0; i < 26; ++i)
      set(static_cast<Key>(static_cast<int>(Key::A) + i), std::string(1, char('A' + i)));
    for (int i = 0; i < 10; ++i) {
      set(static_cast<Key>(static_cast<int>(Key::Alpha0) + i), std::string(1, char('0' + i)));
      set(static_cast<Key>(static_cast<int>(Key::Keypad0) + i), "Keypad" + std::to_string(i));
    }
    for (int i = 0; i < 12; ++i)
      set(static_cast<Key>(static_cast<int>(Key::F1) + i), "F" + std::to_string(i + 1));
    const std::pair<Key, const char*> rest[] = {{Key::Up, "Up"},
                                                {Key::Down, "Down"},
                                                {Key::Left, "Left"},
                                                {Key::Right, "Right"},
                                                {Key::Space, "Space"},
                                                {Key::Return, "Return"},
                                                {Key::Escape, "Escape"},
                                                {Key::Tab, "Tab"},
                                                {Key::Backspace, "Backspace"},
                                                {Key::LeftShift, "LeftShift"},
                                                {Key::RightShift, "RightShift"},
                                                {Key::LeftControl, "LeftControl"},
                                                {Key::RightControl, "RightControl"},
                                                {Key::LeftAlt, "LeftAlt"},
                                                {Key::RightAlt, "RightAlt"},
                                                {Key::PageUp, "PageUp"},
                                                {Key::PageDown, "PageDown"},
                                                {Key::Home, "Home"},
                                                {Key::End, "End"},
                                                {Key::Insert, "Insert"},
                                                {Key::Delete, "Delete"},
                                                {Key::Minus, "Minus"},
                                                {Key::Equals, "Equals"},
                                                {Key::LeftBracket, "LeftBracket"},
                                                {Key::RightBracket, "RightBracket"},
                                                {Key::Semicolon, "Semicolon"},
                                                {Key::Quote, "Quote"},
                                                {Key::Comma, "Comma"},
                                                {Key::Period, "Period"},
                                                {Key::Slash, "Slash"},
                                                {Key::Backslash, "Backslash"},
                                                {Key::MouseLeft, "MouseLeft"},
                                                {Key::MouseRight, "MouseRight"},
                                                {Key::MouseMiddle, "MouseMiddle"}};
    for (auto& [k, n] : rest) set(k, n);
  }
};
const Names& names() {
  static Names n;
  return n;
}
}  // namespace

std::string_view keyName(Key k) {
  auto i = static_cast<size_t>(k);
  return i < names().byKey.size() ? std::string_view(names().byKey[i]) : std::string_view("None");
}

bool keyFromName(std::string_view name, Key& out) {
  const auto& n = names().byKey;
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) {
      out = static_cast<Key>(i);
      return true;
    }
  return false;
}
