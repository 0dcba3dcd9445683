/*
 * Swings two doors and two windows between their start rotation and a turned one, each on its own
 * key. onStart takes the start rotations, toggle() only picks a new target on a key press, and
 * swing() moves the part towards it over the following frames. Targets are set before the parts
 * move, so a press takes effect in the same frame.
 */
#include "machines/Cabin.h"

#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Time.h"

namespace {
constexpr float kDoorVolume = 0.7f;
constexpr float kSwingScale = 10;  // smooth 0.3 closes 3 x frame time of the gap per frame

// A part left out gets the identity rotation, so the key handling needs no special case for it.
Quat startOf(const Ref<Node>& part) { return part ? part->localRotation() : Quat::identity(); }
}  // namespace

void Cabin::onStart() {
  // Start and target begin equal, so the part stays still until its key is pressed.
  tRotationLeft_Door = startLeftDoor_ = startOf(Door_Left);
  tRotationRight_Door = startRightDoor_ = startOf(Door_Right);
  tRotationLeft_Window = startLeftWindow_ = startOf(Window_Left);
  tRotationRight_Window = startRightWindow_ = startOf(Window_Right);
  // Looked up on this node, replacing any value the field had before.
  sound_Door = node().getComponent<AudioSource>();
  if (!sound_Door)
    Log::warning(node().path() + ": Cabin has no audio source: the doors are silent");
}

void Cabin::toggle(Key key, float angle, Quat start, Quat& target, bool& inStart) {
  if (!Input::get().wentDown(key)) return;
  // Always built from the start rotation, not the current one, so repeated presses add no drift.
  // Multiplying on the right turns the part about its own up axis.
  target = inStart ? start * Quat::angleAxis(angle, Vec3::up()) : start;
  inStart = !inStart;
  if (sound_Door) sound_Door->playOneShot(doorS, kDoorVolume);
}

void Cabin::swing(const Ref<Node>& part, Quat target, float fraction) {
  // Blends from where the part is now, so it slows down near the target and a press in mid-swing
  // turns it back without a jump.
  if (Node* p = part.get()) p->setLocalRotation(Quat::nlerp(p->localRotation(), target, fraction));
}

void Cabin::onFrame() {
  toggle(keyLeftDoor, angelFB_LeftDoor, startLeftDoor_, tRotationLeft_Door, a);
  toggle(keyRightDoor, angelFB_RightDoor, startRightDoor_, tRotationRight_Door, b);
  toggle(keyLeftWindow, angelFB_LeftWindow, startLeftWindow_, tRotationLeft_Window, c);
  toggle(keyRightWindow, angelFB_RightWindow, startRightWindow_, tRotationRight_Window, d);

  // With smooth 0.3 a frame of 0.02 s closes 0.06 of the gap. A frame of 0.5 s would give 1.5; the
  // clamp makes it 1, which lands on the target instead of passing it.
  const float f = mathf::clamp01(smooth * kSwingScale * Time::deltaTime());
  swing(Door_Right, tRotationRight_Door, f);
  swing(Door_Left, tRotationLeft_Door, f);
  swing(Window_Right, tRotationRight_Window, f);
  swing(Window_Left, tRotationLeft_Window, f);
}

void Cabin::describe(TypeInfo<Cabin>& t) {
  using C = Cabin;
  // Registers a rotation with a getter only, unlike the plain fields.
  auto target = [&t](const char* name, Quat C::*member) {
    t.property(name, [member](C& cabin) { return Value{cabin.*member}; });
  };
  t.field("Door_Left", &C::Door_Left);
  t.field("keyLeftDoor", &C::keyLeftDoor);
  t.field("angelFB_LeftDoor", &C::angelFB_LeftDoor).unit("deg");
  t.field("smooth", &C::smooth);
  target("tRotationLeft_Door", &C::tRotationLeft_Door);
  t.field("a", &C::a);
  t.field("Door_Right", &C::Door_Right);
  t.field("keyRightDoor", &C::keyRightDoor);
  t.field("angelFB_RightDoor", &C::angelFB_RightDoor).unit("deg");
  target("tRotationRight_Door", &C::tRotationRight_Door);
  t.field("b", &C::b);
  t.field("Window_Left", &C::Window_Left);
  t.field("keyLeftWindow", &C::keyLeftWindow);
  t.field("angelFB_LeftWindow", &C::angelFB_LeftWindow).unit("deg");
  target("tRotationLeft_Window", &C::tRotationLeft_Window);
  t.field("c", &C::c);
  t.field("Window_Right", &C::Window_Right);
  t.field("keyRightWindow", &C::keyRightWindow);
  t.field("angelFB_RightWindow", &C::angelFB_RightWindow).unit("deg");
  target("tRotationRight_Window", &C::tRotationRight_Window);
  t.field("d", &C::d);
  t.field("sound_Door", &C::sound_Door).optional();
  t.field("doorS", &C::doorS);
}

REGISTER_COMPONENT(Cabin)
