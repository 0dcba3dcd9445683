#pragma once
// The hydraulic whine over the engine loop: it swells while any watched part of the crane moves
// and dies away once everything is still.
#include <vector>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "platform/audio.h"
#include "platform/registry.h"
#include "platform/scene.h"

class MotionSound : public Behaviour {
 public:
  std::vector<Ref<Node>> watched;  // a change of local position or rotation is a motion
  Ref<AudioSource> source;
  float volume = 0.6f;     // 0..1 while a motion runs
  float fadeTime = 0.15f;  // s from silent to `volume` and back

  void onStart() override;
  // After the crane has moved for the frame.
  void onAfterFrame() override;

  static void describe(TypeInfo<MotionSound>& t);

 private:
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  void snapshot();
  bool anyMoved();

  std::vector<Pose> last_;  // one per watched node, sized at start
  bool reported_ = false;   // a wiring fault is logged once, not every frame
};
