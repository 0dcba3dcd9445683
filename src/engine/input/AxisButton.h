#pragma once
// An on-screen button that holds a named axis ("Vertical", "Horizontal") at a value while a
// pointer holds it, as a stick held over would: every drive model that reads the axes drives
// from it, so a touch or mouse player can drive the machines that have no pedals of their own.
// Two buttons on one axis: the one pressed last wins, and letting it go hands the axis back.
#include <string>

#include "platform/registry.h"
#include "platform/scene.h"

class AxisButton : public Behaviour {
 public:
  std::string axis = "Vertical";
  float value = 1;  // -1 ... 1
  bool held() const { return held_; }

  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onDestroy() override;

  static void describe(TypeInfo<AxisButton>& t);

 private:
  void release();
  bool held_ = false;
  unsigned order_ = 0;  // when it was pressed, to find the last one still held
};
