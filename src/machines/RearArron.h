#pragma once
// The backhoe loader's rear arm: two stabiliser legs, the sliding carriage, four turning joints,
// the second slide and the piston visuals, worked by keyboard chords and on-screen hold buttons
// side by side. Its object's audio source is the machine's working sound.
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

// Each turning joint has its own selector type; all share the one shape.
enum class RotAxis_Arrow1 : int { XAxis, YAxis, ZAxis };
enum class RotAxis_Arrow2 : int { XAxis, YAxis, ZAxis };
enum class RotAxis_Arrow3 : int { XAxis, YAxis, ZAxis };
enum class RotAxis_Arrow4 : int { XAxis, YAxis, ZAxis };

// The class name and its field and method names are the scene files' contract: keep their spelling.
class RearArron : public Behaviour {
 public:
  Ref<Node> targetA_L, targetB_R;  // stabiliser legs (slide)
  float speed = 0;                 // legs, units/s
  Key KeyFOR_L = Key::None, KeyAB_L = Key::None, KeyBAK_L = Key::None;
  Vec3 forwardPos_L, rearPos_L;
  Key KeyFOR_R = Key::None, KeyAB_R = Key::None, KeyBAK_R = Key::None;
  Vec3 forwardPos_R, rearPos_R;

  Ref<Node> arrow0;  // sliding carriage
  Key KeyFOR_Arrow = Key::None, KeyAB_Arrow = Key::None, KeyBAK_Arrow = Key::None;
  Vec3 forwardPos_Arrow, rearPos_Arrow;
  float speedRear_Arron = 0;  // units/s

  Ref<Node> Arrow1;
  Key KeyFOR_Arrow1 = Key::None, KeyAB_Arrow1 = Key::None, KeyBAK_Arrow1 = Key::None;
  float speedRear_Arrow1 = 0;  // deg/s
  float minValue_Arrow1 = 0, maxValue_Arrow1 = 0;
  Vec3 myRotation_Arrow1;  // runtime: stored local Euler angles
  RotAxis_Arrow1 myRotAxis_Arrow1 = RotAxis_Arrow1::XAxis;

  Ref<Node> Arrow2;
  Key KeyFOR_Arrow2 = Key::None, KeyAB_Arrow2 = Key::None, KeyBAK_Arrow2 = Key::None;
  float speedRear_Arrow2 = 0;
  float minValue_Arrow2 = 0, maxValue_Arrow2 = 0;
  Vec3 myRotation_Arrow2;
  RotAxis_Arrow2 myRotAxis_Arrow2 = RotAxis_Arrow2::XAxis;

  Ref<Node> Arrow3;
  Key KeyFOR_Arrow3 = Key::None, KeyAB_Arrow3 = Key::None, KeyBAK_Arrow3 = Key::None;
  float speedRear_Arrow3 = 0;
  float minValue_Arrow3 = 0, maxValue_Arrow3 = 0;
  Vec3 myRotation_Arrow3;
  RotAxis_Arrow3 myRotAxis_Arrow3 = RotAxis_Arrow3::XAxis;

  Ref<Node> Arrow4;
  Key KeyFOR_Arrow4 = Key::None, KeyAB_Arrow4 = Key::None, KeyBAK_Arrow4 = Key::None;
  float speedRear_Arrow4 = 0;
  float minValue_Arrow4 = 0, maxValue_Arrow4 = 0;
  Vec3 myRotation_Arrow4;
  RotAxis_Arrow4 myRotAxis_Arrow4 = RotAxis_Arrow4::XAxis;

  Ref<Node> arrow5;  // second slide, keyboard only
  Key KeyFOR_Arrow5 = Key::None, KeyAB_Arrow5 = Key::None, KeyBAK_Arrow5 = Key::None;
  Vec3 forwardPos_Arrow5, rearPos_Arrow5;
  float speedRear_Arron5 = 0;

  // Piston ends, optional; a pair with an end unset is skipped.
  Ref<Node> Piston1F, Piston2F, Piston1G, Piston2G, Piston1B, Piston2B, Piston1D, Piston2D,
      Piston1C, Piston2C, Det1D, Det2D, Det1C, Det2C;

  Ref<AudioSource> audioF;  // runtime: the working sound, from this object at start

  // Hold latches, runtime.
  bool solkaldir = false, solindir = false, sagkaldir = false, sagindir = false;
  bool kepceac = false, kepcekapat = false, kepcesol = false, kepcesag = false;
  bool bombirileri = false, bombirgeri = false, bomikiileri = false, bomikigeri = false;
  bool bombac = false, bombkapat = false, arkakovaac = false, arkakovakapat = false;

  void onStart() override;
  void onFrame() override;
  void onAfterFrame() override;

  // One frame's worth of each part's motion.
  void RearliftupL();
  void RearliftdowenL();
  void RearliftupR();
  void RearliftdowenR();
  void Arrow0up();
  void Arrow0dowen();
  void Arrow1up();
  void Arrow1dowen();
  void Arrow2up();
  void Arrow2dowen();
  void Arrow3up();
  void Arrow3dowen();
  void Arrow4up();
  void Arrow4dowen();
  void Arrow5up();
  void Arrow5dowen();

  // Hold buttons: press sets, release clears.
  void arkakaldirbuton();
  void arkakaldirbutondur();
  void arkaindirbuton();
  void arkaindirdurbuton();
  void kepcebirac();
  void kepcebiracdur();
  void kepcekapats();
  void kepcekapatdur();
  void arkakepcesabirsol();
  void arkakepcesabirsoldur();
  void arkakepcesabitsag();
  void arkakepcesabitsagdur();
  void bombirileriac();
  void bombirileriacdur();
  void bombirgeriac();
  void bombirgeriacdur();
  void bomikiileriac();
  void bomikiileriacdur();
  void bomikigeriac();
  void bomikigeriacdur();
  void bomkokac();
  void bombacdur();
  void bomkokkapat();
  void bombkokkapatdur();
  void arkabomacs();
  void arkabomacdur();
  void arkabomkapat();
  void arkabomkapatdur();

  static void describe(TypeInfo<RearArron>& t);

 private:
  void turn(Ref<Node>& part, Vec3& stored, int axis, float rate, float sign, float lo, float hi,
            bool& warned, const char* axisField);
  void slide(Ref<Node>& part, Vec3 end, float rate);
  bool warnedAxis_[4] = {};
};
