#pragma once
// A cab's two doors and two windows: each key press toggles its part between the start pose and
// one turned about the part's own up axis; the part swings there smoothly and the door sound
// plays once per toggle.
#include <memory>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class Cabin : public Behaviour {
 public:
  Ref<Node> Door_Left;
  Key keyLeftDoor = Key::None;
  float angelFB_LeftDoor = 0;  // deg
  float smooth = 0.3f;         // swing smoothing, all four parts
  Quat tRotationLeft_Door;     // runtime target
  bool a = true;               // left door in its start pose

  Ref<Node> Door_Right;
  Key keyRightDoor = Key::None;
  float angelFB_RightDoor = 0;
  Quat tRotationRight_Door;
  bool b = true;

  Ref<Node> Window_Left;
  Key keyLeftWindow = Key::None;
  float angelFB_LeftWindow = 0;
  Quat tRotationLeft_Window;
  bool c = true;

  Ref<Node> Window_Right;
  Key keyRightWindow = Key::None;
  float angelFB_RightWindow = 0;
  Quat tRotationRight_Window;
  bool d = true;

  Ref<AudioSource> sound_Door;  // runtime: from this object at start
  std::shared_ptr<AudioClip> doorS;

  void onStart() override;
  void onFrame() override;

  static void describe(TypeInfo<Cabin>& t);

 private:
  // The start poses: a toggle's target is worked out from them, so two toggles land back on
  // the start exactly, whatever the part's pose when the key went down.
  Quat startLeftDoor_, startRightDoor_, startLeftWindow_, startRightWindow_;
  void toggle(Key key, float angle, Quat start, Quat& target, bool& inStart);
  void swing(const Ref<Node>& part, Quat target, float fraction);
};
