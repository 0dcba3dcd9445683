/*
 * Moves each part in small per-frame steps that come from two sources: the hold latches set by
 * buttons, then the key chords. A motion method such as Arrow1up makes one step and returns, so
 * motion lasts only while something calls it again each frame. Turning joints work from stored
 * angles that onStart reads, while slides head for a configured end position and keep no state
 * here. The piston pairs are updated in onAfterFrame, once the parts have moved. Button handlers
 * only change latches, and the next onFrame acts on them.
 */
#include "machines/RearArron.h"

#include "core/Log.h"
#include "core/Time.h"
#include "machines/ChordRow.h"
#include "machines/JointSteps.h"

// Has to run before the first turn, because the turning joints step from the stored angles that
// readStart fills here. The slides have no stored angles, so they do not appear.
void RearArron::onStart() {
  // The lookup replaces whatever reference audioF held before the start.
  audioF = node().getComponent<AudioSource>();
  // A missing source is reported but does not stop the arm: onFrame passes the null pointer on and
  // tests it before its own use.
  if (!audioF)
    Log::warning(node().path() + ": RearArron has no audio source: the arm works silent");
  // The cast is needed because every joint has its own selector enum, while the shared helpers
  // take the axis as a plain int.
  joints::readStart(Arrow1, myRotation_Arrow1, int(myRotAxis_Arrow1), minValue_Arrow1,
                    maxValue_Arrow1);
  joints::readStart(Arrow2, myRotation_Arrow2, int(myRotAxis_Arrow2), minValue_Arrow2,
                    maxValue_Arrow2);
  joints::readStart(Arrow3, myRotation_Arrow3, int(myRotAxis_Arrow3), minValue_Arrow3,
                    maxValue_Arrow3);
  joints::readStart(Arrow4, myRotation_Arrow4, int(myRotAxis_Arrow4), minValue_Arrow4,
                    maxValue_Arrow4);
}

// Latches and chords add up instead of excluding each other. With Arrow1 at 30 deg/s and a 0.02 s
// frame, a latch and a chord for the same direction ask for 0.6 degrees each, 1.2 in total.
// Opposite requests both run too, one after the other.
void RearArron::onFrame() {
  // Latches first, in their fixed order; then the chords, each direction on its own.
  if (solindir) RearliftdowenL();
  // For the legs the lowering step comes before the raising one; the pairs from kepceac onward run
  // their up step first.
  if (solkaldir) RearliftupL();
  if (sagindir) RearliftdowenR();
  if (sagkaldir) RearliftupR();
  // These two latches work Arrow1, and the next two slide arrow0 between its two end positions.
  if (kepceac) Arrow1up();
  if (kepcekapat) Arrow1dowen();
  if (kepcesol) Arrow0up();
  if (kepcesag) Arrow0dowen();
  // Arrow2 has two pairs of latches, this one and bombac with bombkapat below. If bombirileri and
  // bombac are both set, Arrow2up runs twice in the frame and the joint is asked for double its
  // configured rate.
  if (bombirileri) Arrow2up();
  if (bombirgeri) Arrow2dowen();
  if (bomikiileri) Arrow3up();
  if (bomikigeri) Arrow3dowen();
  if (bombac) Arrow2up();
  if (bombkapat) Arrow2dowen();
  // The last latch pair works Arrow4. No latch leads to arrow5, whose chord row is at the end of
  // this method.
  if (arkakovaac) Arrow4up();
  if (arkakovakapat) Arrow4dowen();

  const Input& in = Input::get();
  // Taken once per frame and shared by all the rows; it is null when the object has no audio
  // source.
  AudioSource* sound = audioF.get();
  // The left leg's forward chord also restarts the working sound, every frame it is held.
  joints::chordRow(
      in, {KeyAB_L, KeyFOR_L, KeyBAK_L}, sound,
      [&] {
        // The leg moves before the sound is tested, so a silent machine still lifts.
        RearliftupL();
        if (sound) {
          // The pitch is set before play so that the restarted sound begins at the working pitch.
          sound->pitch = joints::kWorkingPitch;
          sound->play();
        }
      },
      [&] { RearliftdowenL(); });
  // From here on the callbacks only move their part, and the sound is left to chordRow.
  joints::chordRow(
      in, {KeyAB_R, KeyFOR_R, KeyBAK_R}, sound, [&] { RearliftupR(); }, [&] { RearliftdowenR(); });
  joints::chordRow(
      in, {KeyAB_Arrow, KeyFOR_Arrow, KeyBAK_Arrow}, sound, [&] { Arrow0up(); },
      [&] { Arrow0dowen(); });
  joints::chordRow(
      in, {KeyAB_Arrow1, KeyFOR_Arrow1, KeyBAK_Arrow1}, sound, [&] { Arrow1up(); },
      [&] { Arrow1dowen(); });
  joints::chordRow(
      in, {KeyAB_Arrow2, KeyFOR_Arrow2, KeyBAK_Arrow2}, sound, [&] { Arrow2up(); },
      [&] { Arrow2dowen(); });
  joints::chordRow(
      in, {KeyAB_Arrow3, KeyFOR_Arrow3, KeyBAK_Arrow3}, sound, [&] { Arrow3up(); },
      [&] { Arrow3dowen(); });
  joints::chordRow(
      in, {KeyAB_Arrow4, KeyFOR_Arrow4, KeyBAK_Arrow4}, sound, [&] { Arrow4up(); },
      [&] { Arrow4dowen(); });
  // This row is the only caller of the arrow5 motions in onFrame.
  joints::chordRow(
      in, {KeyAB_Arrow5, KeyFOR_Arrow5, KeyBAK_Arrow5}, sound, [&] { Arrow5up(); },
      [&] { Arrow5dowen(); });
}

// Runs after the motion in onFrame, so the piston ends are matched to where the parts are now and
// not to where they were a frame ago.
void RearArron::onAfterFrame() {
  joints::pistonPair(Piston1F.get(), Piston2F.get());
  joints::pistonPair(Piston1G.get(), Piston2G.get());
  joints::pistonPair(Piston1B.get(), Piston2B.get());
  joints::pistonPair(Piston1C.get(), Piston2C.get());
  joints::pistonPair(Piston1D.get(), Piston2D.get());
  // The Det pairs go through the same helper as the pistons and differ only in name.
  joints::pistonPair(Det1D.get(), Det2D.get());
  joints::pistonPair(Det1C.get(), Det2C.get());
}

// Shared by both directions of all four joints: sign gives the direction and rate stays as
// configured. At 30 deg/s with sign -1 and a 0.02 s frame the step is -0.6 degrees. The stored
// angles and the warned flag are passed by reference because both must last from frame to frame.
void RearArron::turn(Ref<Node>& part, Vec3& stored, int axis, float rate, float sign, float lo,
                     float hi, bool& warned, const char* axisField) {
  Node* p = part.get();
  // Leaving before the axis check means an unset part gives no axis warning either.
  if (!p) return;
  // The warning does not end the call: the step below is still made with the same axis value, so
  // turnStep has to cope with a bad one.
  joints::warnBadAxis(axis, warned, node(), axisField);
  joints::turnStep(*p, stored, axis, sign * rate * Time::deltaTime(), lo, hi);
}

// Direction comes from the choice of end position, so the rate needs no sign. At 0.5 units/s and a
// 0.02 s frame the step is 0.01 units. An unset part is skipped.
void RearArron::slide(Ref<Node>& part, Vec3 end, float rate) {
  if (Node* p = part.get()) joints::slideStep(*p, end, rate * Time::deltaTime());
}

// Both legs share the one speed but have their own end positions. Up means toward forwardPos and
// down toward rearPos, so the positions set in the scene decide which way the leg really travels.
void RearArron::RearliftupL() { slide(targetA_L, forwardPos_L, speed); }
void RearArron::RearliftdowenL() { slide(targetA_L, rearPos_L, speed); }
void RearArron::RearliftupR() { slide(targetB_R, forwardPos_R, speed); }
void RearArron::RearliftdowenR() { slide(targetB_R, rearPos_R, speed); }
// The carriage has no minimum or maximum of its own; its two end positions mark out the travel.
void RearArron::Arrow0up() { slide(arrow0, forwardPos_Arrow, speedRear_Arron); }
void RearArron::Arrow0dowen() { slide(arrow0, rearPos_Arrow, speedRear_Arron); }
void RearArron::Arrow5up() { slide(arrow5, forwardPos_Arrow5, speedRear_Arron5); }
void RearArron::Arrow5dowen() { slide(arrow5, rearPos_Arrow5, speedRear_Arron5); }

// The up and down versions of a joint must agree in everything but the sign. Both use the same
// warnedAxis_ slot, so the joint has one warning flag whichever way it is first turned. The slot
// is the joint's number less one.
void RearArron::Arrow1up() {
  turn(Arrow1, myRotation_Arrow1, int(myRotAxis_Arrow1), speedRear_Arrow1, 1, minValue_Arrow1,
       maxValue_Arrow1, warnedAxis_[0], "myRotAxis_Arrow1");
}
void RearArron::Arrow1dowen() {
  turn(Arrow1, myRotation_Arrow1, int(myRotAxis_Arrow1), speedRear_Arrow1, -1, minValue_Arrow1,
       maxValue_Arrow1, warnedAxis_[0], "myRotAxis_Arrow1");
}
// Reached from two latches and one chord row, so it can run up to three times in one frame.
void RearArron::Arrow2up() {
  turn(Arrow2, myRotation_Arrow2, int(myRotAxis_Arrow2), speedRear_Arrow2, 1, minValue_Arrow2,
       maxValue_Arrow2, warnedAxis_[1], "myRotAxis_Arrow2");
}
void RearArron::Arrow2dowen() {
  turn(Arrow2, myRotation_Arrow2, int(myRotAxis_Arrow2), speedRear_Arrow2, -1, minValue_Arrow2,
       maxValue_Arrow2, warnedAxis_[1], "myRotAxis_Arrow2");
}
void RearArron::Arrow3up() {
  turn(Arrow3, myRotation_Arrow3, int(myRotAxis_Arrow3), speedRear_Arrow3, 1, minValue_Arrow3,
       maxValue_Arrow3, warnedAxis_[2], "myRotAxis_Arrow3");
}
void RearArron::Arrow3dowen() {
  turn(Arrow3, myRotation_Arrow3, int(myRotAxis_Arrow3), speedRear_Arrow3, -1, minValue_Arrow3,
       maxValue_Arrow3, warnedAxis_[2], "myRotAxis_Arrow3");
}
// Uses the last of the four warnedAxis_ slots; a further turning joint would need a larger array.
void RearArron::Arrow4up() {
  turn(Arrow4, myRotation_Arrow4, int(myRotAxis_Arrow4), speedRear_Arrow4, 1, minValue_Arrow4,
       maxValue_Arrow4, warnedAxis_[3], "myRotAxis_Arrow4");
}
void RearArron::Arrow4dowen() {
  turn(Arrow4, myRotation_Arrow4, int(myRotAxis_Arrow4), speedRear_Arrow4, -1, minValue_Arrow4,
       maxValue_Arrow4, warnedAxis_[3], "myRotAxis_Arrow4");
}

// Both legs on one button; the keyboard moves them one at a time.
void RearArron::arkakaldirbuton() { sagkaldir = solkaldir = true; }
// Only the raising latches are cleared. Lowering has its own pair, so releasing one button leaves
// the other button's motion running.
void RearArron::arkakaldirbutondur() { sagkaldir = solkaldir = false; }
// Setting these does not clear the raising latches. While both buttons are held, each leg gets a
// lowering and a raising step every frame.
void RearArron::arkaindirbuton() { solindir = sagindir = true; }
void RearArron::arkaindirdurbuton() { solindir = sagindir = false; }
// Sets the latch for Arrow1up. Nothing else in this class clears it except the matching dur
// handler, so a release that never arrives leaves the joint being driven; the same holds for the
// handlers below.
void RearArron::kepcebirac() { kepceac = true; }
void RearArron::kepcebiracdur() { kepceac = false; }
void RearArron::kepcekapats() { kepcekapat = true; }
void RearArron::kepcekapatdur() { kepcekapat = false; }
// Slides arrow0 toward forwardPos_Arrow, and the kepcesag handlers further down send it toward
// rearPos_Arrow.
void RearArron::arkakepcesabirsol() { kepcesol = true; }
void RearArron::arkakepcesabirsoldur() { kepcesol = false; }
void RearArron::arkakepcesabitsag() { kepcesag = true; }
void RearArron::arkakepcesabitsagdur() { kepcesag = false; }
// Drives Arrow2up, as bomkokac does, but through a separate latch, so releasing one of the two
// buttons does not stop the other.
void RearArron::bombirileriac() { bombirileri = true; }
void RearArron::bombirileriacdur() { bombirileri = false; }
void RearArron::bombirgeriac() { bombirgeri = true; }
void RearArron::bombirgeriacdur() { bombirgeri = false; }
// The bomiki latches drive Arrow3, up for ileri and down for geri.
void RearArron::bomikiileriac() { bomikiileri = true; }
void RearArron::bomikiileriacdur() { bomikiileri = false; }
void RearArron::bomikigeriac() { bomikigeri = true; }
void RearArron::bomikigeriacdur() { bomikigeri = false; }
void RearArron::bomkokac() { bombac = true; }
// Releases what bomkokac set; the two names do not match in spelling, so pair them by the latch
// they write.
void RearArron::bombacdur() { bombac = false; }
void RearArron::bomkokkapat() { bombkapat = true; }
void RearArron::bombkokkapatdur() { bombkapat = false; }
// Drives Arrow4up through arkakovaac, with arkabomkapat as its counterpart for Arrow4dowen.
void RearArron::arkabomacs() { arkakovaac = true; }
void RearArron::arkabomacdur() { arkakovaac = false; }
void RearArron::arkabomkapat() { arkakovakapat = true; }
void RearArron::arkabomkapatdur() { arkakovakapat = false; }

void RearArron::describe(TypeInfo<RearArron>& t) {
  using C = RearArron;
  // The order has to follow the enum values 0, 1 and 2. All four selector enums list their axes
  // alike, so one list serves them all.
  const std::vector<std::string> axes{"XAxis", "YAxis", "ZAxis"};
  t.field("targetA_L", &C::targetA_L);
  t.field("targetB_R", &C::targetB_R);
  t.field("speed", &C::speed).unit("units/s");
  t.field("KeyFOR_L", &C::KeyFOR_L);
  t.field("KeyAB_L", &C::KeyAB_L);
  t.field("KeyBAK_L", &C::KeyBAK_L);
  t.field("forwardPos_L", &C::forwardPos_L);
  t.field("rearPos_L", &C::rearPos_L);
  t.field("KeyFOR_R", &C::KeyFOR_R);
  t.field("KeyAB_R", &C::KeyAB_R);
  t.field("KeyBAK_R", &C::KeyBAK_R);
  t.field("forwardPos_R", &C::forwardPos_R);
  t.field("rearPos_R", &C::rearPos_R);
  t.field("arrow0", &C::arrow0);
  t.field("KeyFOR_Arrow", &C::KeyFOR_Arrow);
  t.field("KeyAB_Arrow", &C::KeyAB_Arrow);
  t.field("KeyBAK_Arrow", &C::KeyBAK_Arrow);
  t.field("forwardPos_Arrow", &C::forwardPos_Arrow);
  t.field("rearPos_Arrow", &C::rearPos_Arrow);
  // Slides are measured in units/s and joints in deg/s. The near-identical names speedRear_Arron
  // and speedRear_Arrow1 fall on different sides of that line.
  t.field("speedRear_Arron", &C::speedRear_Arron).unit("units/s");
  t.field("Arrow1", &C::Arrow1);
  t.field("KeyFOR_Arrow1", &C::KeyFOR_Arrow1);
  t.field("KeyAB_Arrow1", &C::KeyAB_Arrow1);
  t.field("KeyBAK_Arrow1", &C::KeyBAK_Arrow1);
  t.field("speedRear_Arrow1", &C::speedRear_Arrow1).unit("deg/s");
  t.field("minValue_Arrow1", &C::minValue_Arrow1).unit("deg");
  t.field("maxValue_Arrow1", &C::maxValue_Arrow1).unit("deg");
  // Registered like a setting, but it is working state that onStart prepares and each turn
  // updates.
  t.field("myRotation_Arrow1", &C::myRotation_Arrow1).unit("deg");
  t.field("myRotAxis_Arrow1", &C::myRotAxis_Arrow1).enumNames(axes);
  t.field("Arrow2", &C::Arrow2);
  t.field("KeyFOR_Arrow2", &C::KeyFOR_Arrow2);
  t.field("KeyAB_Arrow2", &C::KeyAB_Arrow2);
  t.field("KeyBAK_Arrow2", &C::KeyBAK_Arrow2);
  t.field("speedRear_Arrow2", &C::speedRear_Arrow2).unit("deg/s");
  t.field("minValue_Arrow2", &C::minValue_Arrow2).unit("deg");
  t.field("maxValue_Arrow2", &C::maxValue_Arrow2).unit("deg");
  t.field("myRotation_Arrow2", &C::myRotation_Arrow2).unit("deg");
  t.field("myRotAxis_Arrow2", &C::myRotAxis_Arrow2).enumNames(axes);
  t.field("Arrow3", &C::Arrow3);
  t.field("KeyFOR_Arrow3", &C::KeyFOR_Arrow3);
  t.field("KeyAB_Arrow3", &C::KeyAB_Arrow3);
  t.field("KeyBAK_Arrow3", &C::KeyBAK_Arrow3);
  t.field("speedRear_Arrow3", &C::speedRear_Arrow3).unit("deg/s");
  t.field("minValue_Arrow3", &C::minValue_Arrow3).unit("deg");
  t.field("maxValue_Arrow3", &C::maxValue_Arrow3).unit("deg");
  t.field("myRotation_Arrow3", &C::myRotation_Arrow3).unit("deg");
  t.field("myRotAxis_Arrow3", &C::myRotAxis_Arrow3).enumNames(axes);
  t.field("Arrow4", &C::Arrow4);
  t.field("KeyFOR_Arrow4", &C::KeyFOR_Arrow4);
  t.field("KeyAB_Arrow4", &C::KeyAB_Arrow4);
  t.field("KeyBAK_Arrow4", &C::KeyBAK_Arrow4);
  t.field("speedRear_Arrow4", &C::speedRear_Arrow4).unit("deg/s");
  t.field("minValue_Arrow4", &C::minValue_Arrow4).unit("deg");
  t.field("maxValue_Arrow4", &C::maxValue_Arrow4).unit("deg");
  t.field("myRotation_Arrow4", &C::myRotation_Arrow4).unit("deg");
  t.field("myRotAxis_Arrow4", &C::myRotAxis_Arrow4).enumNames(axes);
  t.field("arrow5", &C::arrow5);
  t.field("KeyFOR_Arrow5", &C::KeyFOR_Arrow5);
  t.field("KeyAB_Arrow5", &C::KeyAB_Arrow5);
  t.field("KeyBAK_Arrow5", &C::KeyBAK_Arrow5);
  t.field("forwardPos_Arrow5", &C::forwardPos_Arrow5);
  t.field("rearPos_Arrow5", &C::rearPos_Arrow5);
  t.field("speedRear_Arron5", &C::speedRear_Arron5).unit("units/s");
  // Optional because a machine may lack some of these visuals.
  t.field("Piston1F", &C::Piston1F).optional();
  t.field("Piston2F", &C::Piston2F).optional();
  t.field("Piston1G", &C::Piston1G).optional();
  t.field("Piston2G", &C::Piston2G).optional();
  t.field("Piston1B", &C::Piston1B).optional();
  t.field("Piston2B", &C::Piston2B).optional();
  t.field("Piston1D", &C::Piston1D).optional();
  t.field("Piston2D", &C::Piston2D).optional();
  t.field("Piston1C", &C::Piston1C).optional();
  t.field("Piston2C", &C::Piston2C).optional();
  t.field("Det1D", &C::Det1D).optional();
  t.field("Det2D", &C::Det2D).optional();
  t.field("Det1C", &C::Det1C).optional();
  t.field("Det2C", &C::Det2C).optional();
  t.field("audioF", &C::audioF).optional();
  // The latches are fields as well, so one that starts out true drives its part from the first
  // frame until its release handler runs.
  t.field("solkaldir", &C::solkaldir);
  t.field("solindir", &C::solindir);
  t.field("sagkaldir", &C::sagkaldir);
  t.field("sagindir", &C::sagindir);
  t.field("kepceac", &C::kepceac);
  t.field("kepcekapat", &C::kepcekapat);
  t.field("kepcesol", &C::kepcesol);
  t.field("kepcesag", &C::kepcesag);
  t.field("bombirileri", &C::bombirileri);
  t.field("bombirgeri", &C::bombirgeri);
  t.field("bomikiileri", &C::bomikiileri);
  t.field("bomikigeri", &C::bomikigeri);
  t.field("bombac", &C::bombac);
  t.field("bombkapat", &C::bombkapat);
  t.field("arkakovaac", &C::arkakovaac);
  t.field("arkakovakapat", &C::arkakovakapat);

  // Each call is scaled by the frame time and adds to what onFrame does, so an outside caller
  // should call once per frame for the configured speed.
  t.method("RearliftupL", &C::RearliftupL);
  t.method("RearliftdowenL", &C::RearliftdowenL);
  t.method("RearliftupR", &C::RearliftupR);
  t.method("RearliftdowenR", &C::RearliftdowenR);
  t.method("Arrow0up", &C::Arrow0up);
  t.method("Arrow0dowen", &C::Arrow0dowen);
  t.method("Arrow1up", &C::Arrow1up);
  t.method("Arrow1dowen", &C::Arrow1dowen);
  t.method("Arrow2up", &C::Arrow2up);
  t.method("Arrow2dowen", &C::Arrow2dowen);
  t.method("Arrow3up", &C::Arrow3up);
  t.method("Arrow3dowen", &C::Arrow3dowen);
  t.method("Arrow4up", &C::Arrow4up);
  t.method("Arrow4dowen", &C::Arrow4dowen);
  t.method("Arrow5up", &C::Arrow5up);
  t.method("Arrow5dowen", &C::Arrow5dowen);
  // Press and release handlers are registered separately, and a button needs both of its pair
  // bound to work as a hold.
  t.method("arkakaldirbuton", &C::arkakaldirbuton);
  t.method("arkakaldirbutondur", &C::arkakaldirbutondur);
  t.method("arkaindirbuton", &C::arkaindirbuton);
  t.method("arkaindirdurbuton", &C::arkaindirdurbuton);
  t.method("kepcebirac", &C::kepcebirac);
  t.method("kepcebiracdur", &C::kepcebiracdur);
  t.method("kepcekapats", &C::kepcekapats);
  t.method("kepcekapatdur", &C::kepcekapatdur);
  t.method("arkakepcesabirsol", &C::arkakepcesabirsol);
  t.method("arkakepcesabirsoldur", &C::arkakepcesabirsoldur);
  t.method("arkakepcesabitsag", &C::arkakepcesabitsag);
  t.method("arkakepcesabitsagdur", &C::arkakepcesabitsagdur);
  t.method("bombirileriac", &C::bombirileriac);
  t.method("bombirileriacdur", &C::bombirileriacdur);
  t.method("bombirgeriac", &C::bombirgeriac);
  t.method("bombirgeriacdur", &C::bombirgeriacdur);
  t.method("bomikiileriac", &C::bomikiileriac);
  t.method("bomikiileriacdur", &C::bomikiileriacdur);
  t.method("bomikigeriac", &C::bomikigeriac);
  t.method("bomikigeriacdur", &C::bomikigeriacdur);
  t.method("bomkokac", &C::bomkokac);
  t.method("bombacdur", &C::bombacdur);
  t.method("bomkokkapat", &C::bomkokkapat);
  t.method("bombkokkapatdur", &C::bombkokkapatdur);
  t.method("arkabomacs", &C::arkabomacs);
  t.method("arkabomacdur", &C::arkabomacdur);
  t.method("arkabomkapat", &C::arkabomkapat);
  t.method("arkabomkapatdur", &C::arkabomkapatdur);
}

REGISTER_COMPONENT(RearArron)
