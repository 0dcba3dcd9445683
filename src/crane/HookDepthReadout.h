#pragma once
// Shows how far the hook hangs below the boom tip, in metres ("12.3 m"); never negative.
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class HookDepthReadout : public Behaviour {
 public:
  Ref<Node> hook;
  Ref<Node> boomTip;
  Ref<Text> text;
  int decimals = 1;  // digits after the point, 0..kMaxDecimals

  static constexpr int kMaxDecimals = 4;

  // After the crane and the rope have moved for the frame.
  void onAfterFrame() override;

  static void describe(TypeInfo<HookDepthReadout>& t);

 private:
  // The shown value in units of the last digit, with the digit count it was shown with.
  bool shown_ = false;
  long long shownUnits_ = 0;
  int shownDecimals_ = 0;
  bool reported_ = false;  // a wiring fault is logged once, not every frame
};
