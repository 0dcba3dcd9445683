#pragma once
// A switch of the settings panel that keeps one settings entry of ours (1 on, 0 off), such as an
// assist: it shows the stored state when the panel's scene starts and stores every change at once.
#include <string>

#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class SettingSwitch : public Behaviour {
 public:
  Ref<Toggle> toggle;
  std::string key;

  void onStart() override;
  void Set(bool on);

  static void describe(TypeInfo<SettingSwitch>& t);
};
