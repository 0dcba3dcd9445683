#pragma once
// What the three simple drive models share: the body, front (steered) and rear (driven, braked)
// wheels with their visible wheels, the engine sound, and the drive step, wheel visuals and
// engine-sound easing that run on them. Each model adds its own keys, horn and extras.
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "vehicles/SceneWiring.h"
#include "vehicles/WheelData.h"

// Its field names are the scene files' contract, odd spellings included: keep them.
class WheeledDriveModel : public Behaviour {
 public:
  Ref<RigidBody> rg;
  std::vector<Ref<Wheel>> WColForward;  // steered
  std::vector<Ref<Wheel>> WColBack;     // driven and braked
  std::vector<Ref<Node>> wheelsF;       // visible, index for index with WColForward
  std::vector<Ref<Node>> wheelsB;
  float wheelOffset = 0.1f;       // m a visible wheel hangs below its rest while off the ground
  float wheelRadius = 0.13f;      // m, seats a visible wheel on the contact
  float maxSteer = 30;            // degrees at full steering input
  float maxAccel = 25;            // N·m at full drive input
  float maxBrake = 50;            // N·m on the rear wheels while the handbrake is held
  float braking_on_the_go = 980;  // N·m on the rear wheels while the drive input is zero
  Ref<Node> COM;                  // its local position becomes the body's centre of mass
  std::vector<WheelData> wheels;  // front wheels first, made on the first frame
  float startPitch = 1;
  float minPitch = 0;  // engine pitch at zero drive input
  float maxPitch = 0;  // engine pitch with any drive input
  Ref<AudioSource> audioSourceCar;
  float starSCar = 0;  // drive input of the last physics step

  // Motor off and the rear wheels on the stronger of the two brakes, so a vehicle that stops
  // being driven (engine off, crane mode) rolls to rest and stays there.
  void brakeToRest();

 protected:
  // Registers the shared fields, in declaration order, after whatever the model put first.
  template <class T>
  static void describeDrive(TypeInfo<T>& t);

  // The shared references are set and the wheel arrays pair up; logs what is missing.
  bool checkDriveWiring(std::string_view type, std::vector<WiringItem> extra = {}) const;
  void firstFrame();
  void easeEngineSound();
  void driveStep(float accel, float steer, Key handBrake);
  void wheelVisuals();
  float bodySpeed() const { return rg->velocity.length(); }

  bool ready_ = false;  // wired: set on the first frame
};

template <class T>
void WheeledDriveModel::describeDrive(TypeInfo<T>& t) {
  using M = WheeledDriveModel;
  t.field("rg", &M::rg);
  t.field("WColForward", &M::WColForward);
  t.field("WColBack", &M::WColBack);
  t.field("wheelsF", &M::wheelsF);
  t.field("wheelsB", &M::wheelsB);
  t.field("wheelOffset", &M::wheelOffset).unit("m");
  t.field("wheelRadius", &M::wheelRadius).unit("m");
  t.field("maxSteer", &M::maxSteer).unit("deg");
  t.field("maxAccel", &M::maxAccel).unit("N*m");
  t.field("maxBrake", &M::maxBrake).unit("N*m");
  t.field("braking_on_the_go", &M::braking_on_the_go).unit("N*m");
  t.field("COM", &M::COM);
  t.field("startPitch", &M::startPitch);
  t.field("minPitch", &M::minPitch);
  t.field("maxPitch", &M::maxPitch);
  t.field("audioSourceCar", &M::audioSourceCar);
  t.field("starSCar", &M::starSCar);
}
