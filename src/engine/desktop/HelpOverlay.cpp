#include "engine/desktop/HelpOverlay.h"

#include <algorithm>
#include <cctype>

#include "engine/desktop/UiRenderer.h"
#include "engine/input/KeyButton.h"
#include "engine/scene/PropertyAccess.h"
#include "engine/scene/SceneImpl.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct KeyField {
  std::string name;
  Key key;
};

// A component's key fields as lines, one per control in the fields' order: a chord member
// `X..._A` / `X..._B` reads "<X_AB>+<its key>" ("Ctrl+1"), so a head with members needs no line
// of its own; so do `KeyFOR...` / `KeyBAK...` with their `KeyAB...` (the machines' chords). Every
// other key stands alone. Words come from the labels, by "Type.field" before the field's name.
std::vector<HelpOverlay::Line> keyLines(const std::string& typeName,
                                        const std::vector<KeyField>& fields,
                                        const KeyLabels& labels) {
  auto name = [&](Key k) { return std::string(labels.key(k)); };
  // The head of each member (the longest `X_AB` whose stem it starts with), or -1.
  std::vector<int> headOf(fields.size(), -1);
  std::vector<bool> isHead(fields.size(), false);
  for (size_t j = 0; j < fields.size(); ++j) {
    const std::string& n = fields[j].name;
    if (n.rfind("KeyFOR", 0) == 0 || n.rfind("KeyBAK", 0) == 0) {
      const std::string head = "KeyAB" + n.substr(6);
      for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == head) headOf[j] = static_cast<int>(i);
      if (headOf[j] >= 0) isHead[size_t(headOf[j])] = true;
      continue;
    }
    if (endsWith(n, "_AB") || !(endsWith(n, "_A") || endsWith(n, "_B"))) continue;
    size_t best = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
      const std::string& h = fields[i].name;
      if (!endsWith(h, "_AB") || h.size() - 3 <= best || n.rfind(h.substr(0, h.size() - 3), 0))
        continue;
      best = h.size() - 3;
      headOf[j] = static_cast<int>(i);
    }
    if (headOf[j] >= 0) isHead[size_t(headOf[j])] = true;
  }
  std::vector<HelpOverlay::Line> out;
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& n = fields[i].name;
    const std::string& typed = labels.action(typeName + "." + n);
    const std::string& text = typed.empty() ? labels.action(n) : typed;
    if (isHead[i] || fields[i].key == Key::None) continue;
    if (headOf[i] < 0) {
      out.push_back({text.empty() ? HelpOverlay::words(n) : text, name(fields[i].key)});
      continue;
    }
    const Key head = fields[size_t(headOf[i])].key;
    if (head == Key::None) continue;
    const bool machine = n.rfind("Key", 0) == 0;
    out.push_back(
        {text.empty() ? HelpOverlay::words(machine ? n : n.substr(0, n.size() - 2)) : text,
         name(head) + "+" + name(fields[i].key)});
  }
  return out;
}

// "rightBumper" -> "right bumper", "a" -> "A", as the pad's own labels read.
std::string padWords(const std::string& n) {
  std::string w = HelpOverlay::words(n);
  if (w.size() == 1) w[0] = char(std::toupper(static_cast<unsigned char>(w[0])));
  return w;
}

// A stick axis as which way is + and which is -, in the keys' order ("left stick up / down").
std::string padAxisWords(const PadAxisBinding& p) {
  const bool x = p.source == PadAxis::LeftX || p.source == PadAxis::RightX;
  const char* stick = p.source == PadAxis::LeftX || p.source == PadAxis::LeftY     ? "left stick "
                      : p.source == PadAxis::RightX || p.source == PadAxis::RightY ? "right stick "
                                                                                   : nullptr;
  if (!stick) return p.source == PadAxis::LeftTrigger ? "left trigger" : "right trigger";
  // Stick x grows to the right, y downward.
  std::string plus = x ? "right" : "down", minus = x ? "left" : "up";
  if (p.inverted) std::swap(plus, minus);
  return std::string(stick) + plus + " / " + minus;
}
}  // namespace

const std::vector<HelpOverlay::FixedKey>& HelpOverlay::fixedKeys() {
  static const std::vector<FixedKey> keys = {
      {Key::F1, "this help"},
      {Key::F3, "developer overlay"},
      {Key::F11, "full screen"},
      {Key::MouseLeft, "press on-screen buttons (a touch)"},
      {Key::MouseRight, "drag to turn the view (the left button too, off the buttons)"},
  };
  return keys;
}

std::string HelpOverlay::words(const std::string& n) {
  std::string out;
  for (size_t i = 0; i < n.size(); ++i) {
    char c = n[i];
    if (c == '_') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    auto isUpper = [&](size_t k) { return std::isupper(static_cast<unsigned char>(n[k])) != 0; };
    auto isLower = [&](size_t k) { return std::islower(static_cast<unsigned char>(n[k])) != 0; };
    // A word starts at a capital after a small letter, or at the last capital of a run that a
    // small letter follows ("uPTruck" -> "u p truck").
    bool starts = isUpper(i) && i > 0 &&
                  (isLower(i - 1) || (isUpper(i - 1) && i + 1 < n.size() && isLower(i + 1)));
    if (starts && !out.empty() && out.back() != ' ') out += ' ';
    out += char(std::tolower(static_cast<unsigned char>(c)));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void HelpOverlay::build(Scene* scene, const Bindings& bindings,
                        const std::vector<UiRenderer::Badge>& badges, const KeyLabels& labels) {
  sections_.clear();
  auto said = [&](const std::string& n) {
    const std::string& text = labels.action(n);
    return text.empty() ? HelpOverlay::words(n) : text;
  };
  auto name = [&](Key k) { return std::string(labels.key(k)); };
  if (scene) {
    for (const auto& owned : scene->impl().nodes) {
      const Node& node = *owned;
      if (node.destroyed() || !node.activeInHierarchy()) continue;
      for (const auto& c : node.components()) {
        // A button that holds a key is the key's, not a control of its own.
        if (c->destroyed() || dynamic_cast<const KeyButton*>(c.get())) continue;
        const TypeDesc* t = PropertyAccess::typeOf(*c);
        if (!t) continue;
        std::vector<KeyField> fields;
        for (const FieldDesc& f : t->fields)
          if (f.kind == FieldKind::Key && f.address) {
            Key k = *static_cast<Key*>(f.address(*c));
            fields.push_back({f.name, k});
          }
        if (fields.empty()) continue;
        sections_.push_back({node.name(), keyLines(t->name, fields, labels)});
      }
    }
  }
  Section axes{"Axes", {}};
  for (const KeyAxis& a : bindings.axes) {
    std::string keys = name(a.positive) + " / " + name(a.negative);
    if (a.altPositive != Key::None || a.altNegative != Key::None)
      keys += ", " + name(a.altPositive) + " / " + name(a.altNegative);
    axes.lines.push_back({said(a.name), keys});
  }
  for (const PadAxisBinding& p : bindings.padAxes)
    axes.lines.push_back({said(p.axis), padAxisWords(p)});
  if (!axes.lines.empty()) sections_.push_back(std::move(axes));

  Section buttons{"On-screen buttons", {}};
  for (const UiRenderer::Badge& b : badges) {
    // The hotkey that put this badge up: named by the element's path or by its name.
    std::string what = b.element->name();
    for (const HotkeyBinding& h : bindings.hotkeys) {
      const size_t slash = h.element.rfind('/');
      if (h.element.substr(slash == std::string::npos ? 0 : slash + 1) == b.element->name()) {
        what = said(h.element);
        break;
      }
    }
    buttons.lines.push_back({what, b.text});
  }
  if (!buttons.lines.empty()) sections_.push_back(std::move(buttons));

  Section pad{"Gamepad", {}};
  for (const PadButtonBinding& b : bindings.padButtons) {
    // A chord on a button does what its last binding does; a bare key is named.
    std::string what;
    if (!b.names.empty() && !labels.action(b.names.back()).empty()) {
      what = labels.action(b.names.back());
    } else {
      for (size_t i = 0; i < b.keys.size(); ++i) what += (i ? " + " : "") + name(b.keys[i]);
    }
    pad.lines.push_back({what, padWords(padButtonName(b.button))});
  }
  if (!pad.lines.empty()) sections_.push_back(std::move(pad));

  Section window{"Window", {}};
  for (const FixedKey& f : fixedKeys()) window.lines.push_back({f.action, name(f.key)});
  window.lines.push_back({"zoom the view", "mouse wheel"});
  sections_.push_back(std::move(window));
}

void HelpOverlay::draw(UiRenderer& ui, int width, int height) const {
  const float px = std::clamp(float(height) / 48.0f, 11.0f, 18.0f), lineH = px * 1.3f;
  const float margin = px * 2, colW = std::min(float(width) * 0.32f, px * 26);
  ui.rect({margin * 0.5f, margin * 0.5f},
          {float(width) - margin * 0.5f, float(height) - margin * 0.5f},
          Color{0.05f, 0.06f, 0.08f, 0.86f}, px);
  float x = margin, y = float(height) - margin - px;
  ui.text({x, y}, px * 1.3f, Color{1, 0.85f, 0.3f, 1}, "Controls (F1 closes)");
  y -= lineH * 1.6f;
  const float top = y;
  auto nextLine = [&] {
    y -= lineH;
    if (y < margin) {
      y = top;
      x += colW + px;
    }
  };
  for (const Section& s : sections_) {
    if (y - lineH * 2 < margin) {
      y = top;
      x += colW + px;
    }
    ui.text({x, y}, px, Color{0.55f, 0.8f, 1, 1}, s.title);
    nextLine();
    for (const Line& l : s.lines) {
      ui.text({x + px * 0.5f, y}, px, Color{0.85f, 0.87f, 0.9f, 1}, l.action);
      float w = ui.textWidth(l.keys, px);
      // Keys that do not fit beside the action go on a line of their own.
      if (px * 0.5f + ui.textWidth(l.action, px) + px + w > colW) nextLine();
      ui.text({x + colW - w, y}, px, Color::white(), l.keys);
      nextLine();
    }
    y -= lineH * 0.4f;
  }
}
