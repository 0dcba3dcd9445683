/*
 * Turns the loader's arm and plate from hold latches and key chords, keeping the angles in stored
 * triples rather than reading them back from the nodes. In a frame the latched steps run first,
 * then the limits are ordered, the chords run, and the triples are written to the parts. The
 * pistons are aimed afterwards, in onAfterFrame, so that they face where the joints ended up.
 * Accepted steps raise the working pitch; releasing a direction key rests it.
 */
#include "machines/FrontArrow.h"

#include "core/Log.h"
#include "core/Time.h"
#include "machines/ChordRow.h"
#include "machines/JointSteps.h"

void FrontArrow::onStart() {
  // The arm and plate start from zero whatever the scene put there; Det keeps its own attitude.
  if (Det) DetRot = Det->localEuler();
  // Replaces whatever audioF held with this node's own source; when there is none, the joints
  // still move and only the pitch changes are skipped.
  audioF = node().getComponent<AudioSource>();
  if (!audioF)
    Log::warning(node().path() + ": FrontArrow has no audio source: the loader works silent");
}

void FrontArrow::onFrame() {
  // Latches and chords add up: a held button and its matching chord can take two steps in one
  // frame.
  if (pressing) indir();
  if (presiki) kaldir();
  if (kova) kovaindir();
  if (kovaa) kovakaldir();

  // Limits given as 40 and -10 would make the gate refuse every angle; swapped to -10 and 40 they
  // work, and the fields keep the new order.
  joints::orderLimits(minArmAngle, maxArmAngle);
  joints::orderLimits(minPlateAngle, maxPlateAngle);

  // One direction per chord and frame; a refused increase lets the decrease run instead.
  const Input& in = Input::get();
  auto chord = [&in](Key ab, Key dir) { return in.held(ab) && in.held(dir); };
  // With both direction keys held, armRot.x at 29.5, a maximum of 30 and a step of 1, the increase
  // to 30.5 is refused and the decrease gives 28.5.
  if (!(chord(KeyAB1, KeyFOR1) && kovaindir())) {
    if (chord(KeyAB1, KeyBAK1)) kovakaldir();
  }
  if (!(chord(KeyAB2, KeyFOR2) && indir())) {
    if (chord(KeyAB2, KeyBAK2)) kaldir();
  }
  // Placed after the steps, so releasing one key rests the pitch for this frame even while the
  // other chord moves; its next accepted step raises it again.
  if (audioF &&
      (in.wentUp(KeyFOR1) || in.wentUp(KeyBAK1) || in.wentUp(KeyFOR2) || in.wentUp(KeyBAK2)))
    audioF->pitch = joints::kRestPitch;

  // Written every frame, moved or not, so a rotation set on these parts from elsewhere is
  // overwritten.
  if (arm) arm->setLocalEuler(armRot);
  if (plate) plate->setLocalEuler(plateRot);
  if (Det) Det->setLocalEuler(DetRot);
}

void FrontArrow::onAfterFrame() {
  joints::pistonPair(Pis1T.get(), Pis2T.get());
  joints::pistonPair(Pis1J.get(), Pis2J.get());
  joints::pistonPair(Pis1H.get(), Pis2H.get());
  joints::pistonPair(Pis1K.get(), Pis2K.get());
  joints::pistonPair(Pis1C.get(), Pis2C.get());
}

void FrontArrow::working() {
  if (audioF) audioF->pitch = joints::kWorkingPitch;
}

// A refused step returns before the counter-turn, so the three angles change together or not at
// all: with d = 2, armRot.x going from 10 to 12 takes plateRot.x from 5 to 3.
bool FrontArrow::armStep(float d) {
  if (!joints::gatedStep(armRot.x, d, minArmAngle, maxArmAngle)) return false;
  // No limit on the counter-turn: the plate may leave its own limits this way.
  plateRot.x -= d;
  DetRot.x -= d;
  working();
  return true;
}

// Once the counter-turn has carried the plate outside its limits, a step is refused unless it
// lands back inside them.
bool FrontArrow::plateStep(float d) {
  if (!joints::gatedStep(plateRot.x, d, minPlateAngle, maxPlateAngle)) return false;
  working();
  return true;
}

bool FrontArrow::indir() { return plateStep(plateSpeed * Time::deltaTime()); }
bool FrontArrow::kaldir() { return plateStep(-plateSpeed * Time::deltaTime()); }
bool FrontArrow::kovaindir() { return armStep(armSpeed * Time::deltaTime()); }
bool FrontArrow::kovakaldir() { return armStep(-armSpeed * Time::deltaTime()); }

void FrontArrow::indirbuton() { pressing = true; }
void FrontArrow::indirbutondur() { pressing = false; }
void FrontArrow::kaldirbuton() { presiki = true; }
void FrontArrow::kaldirbutondur() { presiki = false; }
// kova drives kovaindir, the increasing arm step, and kovaa the decreasing one; each latch holds
// until its matching method clears it.
void FrontArrow::butononkovakaldir() { kova = true; }
void FrontArrow::butononkovakaldirdur() { kova = false; }
void FrontArrow::butononkovaindir() { kovaa = true; }
void FrontArrow::butononkovaindirdur() { kovaa = false; }

void FrontArrow::describe(TypeInfo<FrontArrow>& t) {
  using C = FrontArrow;
  t.field("KeyFOR1", &C::KeyFOR1);
  t.field("KeyAB1", &C::KeyAB1);
  t.field("KeyBAK1", &C::KeyBAK1);
  t.field("KeyFOR2", &C::KeyFOR2);
  t.field("KeyAB2", &C::KeyAB2);
  t.field("KeyBAK2", &C::KeyBAK2);
  t.field("Det", &C::Det);
  t.field("arm", &C::arm);
  t.field("plate", &C::plate);
  t.field("armRot", &C::armRot).unit("deg");
  t.field("plateRot", &C::plateRot).unit("deg");
  t.field("DetRot", &C::DetRot).unit("deg");
  t.field("armSpeed", &C::armSpeed).unit("deg/s");
  t.field("plateSpeed", &C::plateSpeed).unit("deg/s");
  t.field("minArmAngle", &C::minArmAngle).unit("deg");
  t.field("maxArmAngle", &C::maxArmAngle).unit("deg");
  t.field("minPlateAngle", &C::minPlateAngle).unit("deg");
  t.field("maxPlateAngle", &C::maxPlateAngle).unit("deg");
  t.field("Pis1T", &C::Pis1T).optional();
  t.field("Pis2T", &C::Pis2T).optional();
  t.field("Pis1J", &C::Pis1J).optional();
  t.field("Pis2J", &C::Pis2J).optional();
  t.field("Pis1K", &C::Pis1K).optional();
  t.field("Pis2K", &C::Pis2K).optional();
  t.field("Pis1H", &C::Pis1H).optional();
  t.field("Pis2H", &C::Pis2H).optional();
  t.field("Pis1C", &C::Pis1C).optional();
  t.field("Pis2C", &C::Pis2C).optional();
  t.field("audioF", &C::audioF).optional();
  t.field("pressing", &C::pressing);
  t.field("presiki", &C::presiki);
  t.field("kova", &C::kova);
  t.field("kovaa", &C::kovaa);
  t.method("indirbuton", &C::indirbuton);
  t.method("indirbutondur", &C::indirbutondur);
  t.method("kaldirbuton", &C::kaldirbuton);
  t.method("kaldirbutondur", &C::kaldirbutondur);
  t.method("butononkovakaldir", &C::butononkovakaldir);
  t.method("butononkovakaldirdur", &C::butononkovakaldirdur);
  t.method("butononkovaindir", &C::butononkovaindir);
  t.method("butononkovaindirdur", &C::butononkovaindirdur);
}

REGISTER_COMPONENT(FrontArrow)
