#pragma once
// The semi-trailer: coupling to the truck by key when the coupling points meet (truck engine
// running), the hitch joint, the landing legs, a tiny rolling torque while coupled, the visible
// wheels seated by ray casts, and the coupling hint.
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class KeyController;
class ONOFFTruckCrane;

class Trailer : public Behaviour {
 public:
  Ref<KeyController> keyControllerScript;
  Ref<ONOFFTruckCrane> oNOFFTruckCraneScript;  // its startTruck_Bool (truck engine off) is read
  std::vector<Ref<Node>> wTransform;           // visible wheels, index for index with wCol
  std::vector<Ref<Wheel>> wCol;
  Ref<Node> centerOfMass;       // its local position, scaled, becomes the body's centre of mass
  float motorTrailer = 0;       // N·m on each grounded wheel: 0.01 coupled, 0 uncoupled
  std::vector<float> rotValue;  // spin of each visible wheel, degrees, unwrapped
  Ref<Image> iconPoint;         // hint: the points meet and the trailer is uncoupled
  Ref<Node> pointTruck;
  Ref<Node> pointTrailer;            // may be absent: the distance then keeps its last value
  float dist = 0;                    // last measured distance between the coupling points
  bool onKey = false;                // the points meet this frame and the trailer is uncoupled
  bool key_joinTrailer_Bool = true;  // uncoupled
  Ref<RigidBody> truck;              // the body the hitch joins
  Ref<SixAxisJoint> trailerJoint;    // the hitch, set up in the scene
  Ref<Node> standTrailer;            // landing legs
  Vec3 standTrailer_UP;              // their local position while coupled
  Vec3 standTrailer_DOWN;            // and while uncoupled
  Ref<AudioSource> soundTrailer;
  std::shared_ptr<AudioClip> soundTrailer_Clip;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;

  void JointTrailerTruckON();   // couple
  void JointTrailerTruckOFF();  // uncouple

  static void describe(TypeInfo<Trailer>& t);

 private:
  void wheelVisuals();
  bool wired_ = false;
};
