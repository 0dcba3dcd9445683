/*
 * Holds the steps a drive model is built from. checkDriveWiring has to pass before firstFrame,
 * which follows the references unchecked, and firstFrame has to run before wheelVisuals, which
 * walks the list it builds. driveStep turns input into wheel torques and stores the drive input in
 * starSCar, from which easeEngineSound picks its pitch.
 */
#include "vehicles/WheeledDriveModel.h"

#include <algorithm>
#include <cmath>

#include "core/Time.h"

bool WheeledDriveModel::checkDriveWiring(std::string_view type,
                                         std::vector<WiringItem> extra) const {
  // A visible wheel list may be longer than its physics list but not shorter, because firstFrame
  // indexes both alike.
  extra.insert(extra.begin(), {{"rg", bool(rg)},
                               {"WColForward", allSet(WColForward)},
                               {"WColBack", allSet(WColBack)},
                               {"wheelsF (as many as WColForward)",
                                allSet(wheelsF) && wheelsF.size() >= WColForward.size()},
                               {"wheelsB (as many as WColBack)",
                                allSet(wheelsB) && wheelsB.size() >= WColBack.size()},
                               {"COM", bool(COM)},
                               {"audioSourceCar", bool(audioSourceCar)}});
  return checkWiring(*this, type, extra);
}

void WheeledDriveModel::firstFrame() {
  audioSourceCar->pitch = startPitch;
  rg->centerOfMass = COM->localPosition();
  // Emptied so that a second call does not double the wheels.
  wheels.clear();
  wheels.reserve(WColForward.size() + WColBack.size());
  for (size_t i = 0; i < WColForward.size(); ++i)
    wheels.push_back({wheelsF[i], WColForward[i], wheelsF[i]->localPosition(), 0});
  for (size_t j = 0; j < WColBack.size(); ++j)
    wheels.push_back({wheelsB[j], WColBack[j], wheelsB[j]->localPosition(), 0});
}

void WheeledDriveModel::easeEngineSound() {
  AudioSource& s = *audioSourceCar;
  const float dt = Time::deltaTime();
  // Reverse counts as drive too. At 0.02 s the pitch closes 0.016 of the gap to maxPitch, or 0.03
  // of that to minPitch; the cap keeps a long frame from overshooting.
  if (starSCar != 0)
    s.pitch += (maxPitch - s.pitch) * std::min(1.0f, dt * 0.8f);
  else
    s.pitch += (minPitch - s.pitch) * std::min(1.0f, dt * 1.5f);
}

void WheeledDriveModel::driveStep(float accel, float steer, Key handBrake) {
  for (auto& w : WColForward) w->steerAngle = maxSteer * steer;
  if (accel == 0) {
    // Coasting brakes hard; the motor keeps the last torque it was given.
    for (auto& w : WColBack) w->brakeTorque = braking_on_the_go;
  } else {
    for (auto& w : WColBack) {
      w->brakeTorque = 0;
      w->motorTorque = maxAccel * accel;
    }
  }
  const Input& in = Input::get();
  // Comes after the drive input, so its brake torque is the one that stands.
  if (in.held(handBrake)) {
    for (auto& w : WColBack) w->brakeTorque = maxBrake;
  } else if (in.wentUp(handBrake)) {
    for (auto& w : WColBack) {
      w->brakeTorque = 0;
      w->motorTorque = maxAccel * accel;
    }
  }
  starSCar = accel;
}

void WheeledDriveModel::brakeToRest() {
  const float brake = std::max(braking_on_the_go, maxBrake);
  for (auto& w : WColBack) {
    if (!w) continue;  // unwired: the model reported it on its first frame
    // driveStep leaves the last torque on while coasting, so it has to be cleared here.
    w->motorTorque = 0;
    w->brakeTorque = brake;
  }
  starSCar = 0;
}

void WheeledDriveModel::wheelVisuals() {
  const Vec3 up = node().up();
  const float dt = Time::fixedDeltaTime();
  for (WheelData& w : wheels) {
    Node& t = *w.wheelTransform;
    const Wheel& col = *w.col;
    const Vec3 lp = t.localPosition();
    WheelHit hit;
    // On the ground the wheel moves until it sits wheelRadius above the contact: 0.20 above with a
    // radius of 0.13 lowers it by 0.07.
    const float y = col.getGroundHit(hit)
                        ? lp.y - (Vec3::dot(t.position() - hit.point, up) - wheelRadius)
                        : w.wheelStartPos.y - wheelOffset;
    t.setLocalPosition({lp.x, y, lp.z});
    const float spin = w.rotation + dt * col.rpm() * 360 / 60;
    // Wraps both ways: 367 becomes 7, and -5 in reverse becomes 355.
    w.rotation = spin - 360 * std::floor(spin / 360);
    t.setLocalEuler({w.rotation, col.steerAngle, 90});
  }
}
