#pragma once
// The sample scene's behaviour: turns an object about y while a key chord is held (enable key and
// a direction key) or while an on-screen hold button is down, shows the angle in a text, switches
// a lamp from a toggle, and logs "sample ready" one game second after it starts.
#include "platform/Routine.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class SampleTurner : public Behaviour {
 public:
  Ref<Node> turned;
  Ref<Text> angleText;
  Ref<Node> lamp;
  Key enableKey = Key::LeftShift;
  Key leftKey = Key::Q;
  Key rightKey = Key::E;
  float speed = 90;  // degrees per second
  // Latches of the hold buttons: set on press, cleared on release.
  bool turnLeftHeld = false;
  bool turnRightHeld = false;

  void turnLeft() { turnLeftHeld = true; }
  void turnLeftStop() { turnLeftHeld = false; }
  void turnRight() { turnRightHeld = true; }
  void turnRightStop() { turnRightHeld = false; }
  void setLamp(bool on);

  void onStart() override;
  void onFrame() override;
  static void describe(TypeInfo<SampleTurner>& t);

 private:
  Routine announceReady();
  void showAngle();
  int shownAngle_ = -1;
};
