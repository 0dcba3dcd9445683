#pragma once
// Hotkeys of on-screen buttons: each names an element by its path or its name, and its key
// presses the element like a finger would (down on the key, up when the key comes up, at the
// element's centre, on a pointer of its own), so a keyboard player reaches every button.
#include <string>
#include <vector>

#include "engine/desktop/UiRenderer.h"
#include "engine/input/Bindings.h"
#include "engine/input/KeyLabels.h"
#include "platform/Ref.h"

class Scene;

class HotkeyButtons {
 public:
  static constexpr int kFirstPointer = 1000;

  // Badges name the keys as `labels` does; it outlives this.
  HotkeyButtons(std::vector<HotkeyBinding> bindings, const KeyLabels& labels);
  // Finds the named elements in the scene (active ones first).
  void refresh(Scene* scene);
  // The index of the hotkey of `k`, or -1.
  int indexOf(Key k) const;
  // The element a hotkey presses now, or null.
  Node* element(int index) const;
  // Labels for the interface renderer: the key on every element that has one.
  const std::vector<UiRenderer::Badge>& badges() const { return badges_; }
  const std::vector<HotkeyBinding>& bindings() const { return bindings_; }

 private:
  std::vector<HotkeyBinding> bindings_;
  const KeyLabels* labels_;
  std::vector<Ref<Node>> targets_;
  std::vector<UiRenderer::Badge> badges_;
};
