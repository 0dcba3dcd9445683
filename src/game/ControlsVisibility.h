#pragma once
// For keyboard players: a button (and its hotkey) hides the level's on-screen controls and shows
// them again; the choice is kept in the settings ("hideControls") for the next level. A level
// that lists no controls hides the button instead.
#include <vector>

#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class ControlsVisibility : public Behaviour {
 public:
  static constexpr const char* kSettingKey = "hideControls";

  std::vector<Ref<Node>> targets;  // the groups of on-screen controls
  Ref<Node> button;                // the toggle's own button, hidden when there are no targets
  Ref<Text> label;                 // says what the next press does

  void onStart() override;
  void Toggle();
  bool hidden() const { return hidden_; }

  static void describe(TypeInfo<ControlsVisibility>& t);

 private:
  void apply();
  bool hidden_ = false;
};
