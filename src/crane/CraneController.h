#pragma once
// The truck crane's superstructure: the per-frame driver (hold latches, cables, keyboard), slewing,
// luffing, telescoping, outriggers, hoist rope and hook, and the engine-pitch rise of every
// motion.
#include <vector>

#include "core/Vec3.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/scene.h"

class KeyController;
class ONOFFTruckCrane;
class InfoPanelCrane;
class CarControllerCrane;
class HookCrane;

// Its field names are the scene files' contract, odd spellings included: keep them.
class CraneController : public Behaviour {
 public:
  // Scene-set tuning and wiring, in declaration order (own state further down).
  Ref<KeyController> keyControllerScript;
  Ref<ONOFFTruckCrane> oNOFFTruckCraneScripr;
  Ref<InfoPanelCrane> InfoPanelCraneScript;
  Ref<CarControllerCrane> carControllerCraneScript;
  Ref<Node> rotationCrane;                       // slewing superstructure
  float speedRotationCrane = 0;                  // deg/s
  Ref<Node> arrow0;                              // boom pivot
  float minValueArrow0 = 0, maxValueArrow0 = 0;  // bounds of the boom's local x angle, deg
  float speedArrow0 = 0;                         // deg/s
  Ref<Node> pisA, pisB;                          // luffing cylinder halves, optional
  std::vector<Ref<Node>> arrowFor;               // telescopic sections; 0..3 are used
  Vec3 forArrow_0, backArrow_0, forArrow_1, backArrow_1, forArrow_2, backArrow_2, forArrow_3,
      backArrow_3;             // local end positions of each section
  float speedArrowFor = 0;     // units/s
  bool onHook_Bool = true;     // the hook sits on its rest
  Ref<RigidBody> arrowToHook;  // boom-tip body the hook hangs from
  Ref<Node> dopCable;          // cable piece shown while stowed
  Ref<Node> hook;              // hook block (rigid body, HookCrane)
  Ref<Node> onHookPoint;       // where the stowed hook sits
  float limitHook = 0;         // rope length: the rope joint's linear limit
  float speedHoock = 0;        // rope units/s
  Ref<HookCrane> hookCraneScript;
  Ref<Node> rackFL;  // outrigger jacks and their local end positions
  Vec3 uPRackFL, downRackFL;
  Ref<Node> rackFR;
  Vec3 uPRackFR, downRackFR;
  Ref<Node> rackBL;
  Vec3 uPRackBL, downRackBL;
  Ref<Node> rackBR;
  Vec3 uPRackBR, downRackBR;
  Ref<Node> supportFL;  // outrigger beams and their local end positions
  Vec3 forSupportFL, backSupportFL;
  Ref<Node> supportFR;
  Vec3 forSupportFR, backSupportFR;
  Ref<Node> supportBL;
  Vec3 forSupportBL, backSupportBL;
  Ref<Node> supportBR;
  Vec3 forSupportBR, backSupportBR;
  float speedRack = 0;           // jack units/s
  float speedSupport = 0;        // beam units/s
  bool onOffCrane_Bool = false;  // crane mode
  Ref<LineRenderer> cableArrow1;
  Ref<LineRenderer> cableHook1, cableHook2, cableHook3, cableHook4;
  Ref<Node> pointCable_1A, pointCable_2A;
  Ref<Node> pointHook1A, pointHook2A, pointHook1B, pointHook2B, pointHook1C, pointHook2C,
      pointHook1D, pointHook2D;

  void onStart() override;
  void onFrame() override;
  void onAfterFrame() override;

  // Hold buttons: press sets a latch, release clears it.
  void ayakgenisac() { ayakgenislet = true; }
  void ayakgenisacdur() { ayakgenislet = false; }
  void ayakdaraltkapat() { ayakdaralt = true; }
  void ayakdaraltkapatdur() { ayakdaralt = false; }
  void ayaklariactir() { ayaklarac = true; }
  void ayaklaractirdur() { ayaklarac = false; }
  void ayaklarikapattir() { ayaklarkapat = true; }
  void ayaklarkapattirdur() { ayaklarkapat = false; }
  void koluzatac() { koluzat = true; }
  void koluzaltdur() { koluzat = false; }
  void kolkisaltac() { kolkisalt = true; }
  void kolkisaltdur() { kolkisalt = false; }
  void koluindir() { kolindir = true; }
  void kolindirdur() { kolindir = false; }
  void kolukaldir() { kolkaldir = true; }
  void kolkaldirdur() { kolkaldir = false; }
  void kabinsagac() { kabinsag = true; }
  void kabinsagacdur() { kabinsag = false; }
  void kabinsolac() { kabinsol = true; }
  void kabinsolacdur() { kabinsol = false; }
  void halatindirac() { halatindir = true; }
  void halatindiracdur() { halatindir = false; }
  void halatkaldirac() { halatkaldir = true; }
  void halatkaldiracdur() { halatkaldir = false; }
  // Release / stow the hook at once, changing no flag.
  void hokac();
  void hokkapat();

  // Motion building blocks.
  void Arron0UP();
  void Arron0DOWN();
  void ArrowFor();
  void RackFL();
  void RackFR();
  void RackBL();
  void RackBR();
  void SupportFL();
  void SupportFR();
  void SupportBL();
  void SupportBR();
  void OnOffHook();
  void CheckIsKin();
  void ArrowCableLine();
  void HookCableLine1();
  void HookCableLine2();
  void HookCableLine3();
  void HookCableLine4();
  void SoundPitchCraneON();

  static void describe(TypeInfo<CraneController>& t);

 private:
  // Motion steps, run by a latch or the keyboard.
  void kabinsagcalistir();
  void kabinsolcalistir();
  void kolsistemkaldir();
  void kolsistemindir();
  void kolsistemuzat();
  void kolsistemkisalt();
  void halatsistemindir();
  void halatsistemkaldir();
  void ayaksistemac();
  void ayaksistemkapat();
  void ayaksistemgenislet();
  void ayaksistemdaralt();

  void readKeys();
  void releaseHook();
  void stowHook();

  // Own state (play scripts read it through read-only properties).
  Vec3 myRotationArrow0;         // the boom's commanded local Euler angles
  bool arrowFor_Bool = true;     // telescope direction: true toward forArrow_N
  bool stopHook = true;          // limitHook is not below 0
  bool startArrow_Bool = false;  // keyboard motions allowed (hook released by key)
  bool rackFL_Bool = true, rackFR_Bool = true, rackBL_Bool = true, rackBR_Bool = true;
  bool supportFL_Bool = true, supportFR_Bool = true, supportBL_Bool = true, supportBR_Bool = true;
  // Hold latches, set by a button's press method and cleared by its release method.
  bool kolindir = false, kolkaldir = false, kabinsag = false, kabinsol = false;
  bool halatindir = false, halatkaldir = false, koluzat = false, kolkisalt = false;
  bool ayaklarac = false, ayaklarkapat = false, ayakgenislet = false, ayakdaralt = false;
};
