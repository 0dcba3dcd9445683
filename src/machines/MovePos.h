#pragma once
// One sliding part on one chord (both directions may run in one frame) and two hold buttons.
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class MovePos : public Behaviour {
 public:
  static constexpr float kMaxSpeed = 10;  // units/s, the edited range's top

  Ref<Node> target;
  float speed = 0;  // units/s
  Key KeyFOR = Key::None, KeyAB = Key::None, KeyBAK = Key::None;
  Vec3 forwardPos, rearPos;           // local end positions
  bool uzat = false, kisalt = false;  // hold latches

  void onFrame() override;

  void birincikoluzaltbuton() { uzat = true; }
  void birincikoluzaltbutondur() { uzat = false; }
  void birincikolkisaltbuton() { kisalt = true; }
  void birincikolkisaltbutondur() { kisalt = false; }
  void birincikoluzalt();
  void birincikolkisalt();

  static void describe(TypeInfo<MovePos>& t) { describeAs(t); }
  // moveposyeni registers the same fields under its own name.
  template <class T>
  static void describeAs(TypeInfo<T>& t);
};

template <class T>
void MovePos::describeAs(TypeInfo<T>& t) {
  t.field("target", &MovePos::target);
  t.field("speed", &MovePos::speed).unit("units/s").range(0, kMaxSpeed);
  t.field("KeyFOR", &MovePos::KeyFOR);
  t.field("KeyAB", &MovePos::KeyAB);
  t.field("KeyBAK", &MovePos::KeyBAK);
  t.field("forwardPos", &MovePos::forwardPos).unit("local");
  t.field("rearPos", &MovePos::rearPos).unit("local");
  t.field("uzat", &MovePos::uzat);
  t.field("kisalt", &MovePos::kisalt);
  t.method("birincikoluzaltbuton", &MovePos::birincikoluzaltbuton);
  t.method("birincikoluzaltbutondur", &MovePos::birincikoluzaltbutondur);
  t.method("birincikolkisaltbuton", &MovePos::birincikolkisaltbuton);
  t.method("birincikolkisaltbutondur", &MovePos::birincikolkisaltbutondur);
  t.method("birincikoluzalt", &MovePos::birincikoluzalt);
  t.method("birincikolkisalt", &MovePos::birincikolkisalt);
}
