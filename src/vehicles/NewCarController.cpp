/*
 * Runs a car's drive model one Move at a time. onCreate validates the setup and fills the starting
 * state; if that fails, ready_ stays false and Move returns at once. Move then places the visible
 * wheels, steers, applies torque and brakes, caps the speed, and updates revs, gear, downforce and
 * traction. m_CurrentTorque and m_GearNum carry over between calls, so what the end of one Move
 * sets shapes the next.
 */
#include "vehicles/NewCarController.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Time.h"
#include "vehicles/SteeringWheel.h"

namespace {
// The body's forward axis and its velocity closer than this: the car is moving forward.
constexpr float kForwardConeDeg = 50;
// Above this (mph) going forward, the brake input brakes instead of reversing.
constexpr float kBrakeNotReverseMph = 5;
// A yaw change this large since the last helper step is a wrap past 0/360, not a turn.
constexpr float kHelperWrapDeg = 10;

float unclampedLerp(float a, float b, float t) { return (1 - t) * a + t * b; }
// Rises fast and then flattens: 0 gives 0, 0.2 gives 0.36, 1 gives 1.
float curveFactor(float n) { return 1 - (1 - n) * (1 - n); }

float angleBetween(Vec3 a, Vec3 b) {
  const float d = std::sqrt(Vec3::dot(a, a) * Vec3::dot(b, b));
  // A standing car has no velocity direction, and dividing by its zero length would give NaN.
  if (d < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos returns NaN.
  return std::acos(mathf::clamp(Vec3::dot(a, b) / d, -1.0f, 1.0f)) * mathf::kRad2Deg;
}
}  // namespace

// Stops at the first problem; the comma operator logs it and returns false in one statement.
bool NewCarController::checkSetUp() const {
  const std::string who = node().path() + ": NewCarController ";
  if (!getComponent<RigidBody>()) return Log::error(who + "needs a RigidBody on its node"), false;
  if (!steeringWheel_) return Log::error(who + "needs a SteeringWheel on its node"), false;
  const size_t n = static_cast<size_t>(colWheels);
  // Four is the minimum because steering, grip checks and handbrake index wheels 0 to 3 directly.
  // Testing colWheels below 4 first also settles negative values, which turn huge in the cast.
  if (colWheels < 4 || n > m_WheelColliders.size() || n > m_WheelMeshes.size())
    return Log::error(who + "colWheels " + std::to_string(colWheels) +
                      " must be at least 4 and at most the wheels and visible wheels listed"),
           false;
  for (size_t i = 0; i < n; ++i) {
    const Wheel* w = m_WheelColliders[i].get();
    if (!w || !m_WheelMeshes[i])
      return Log::error(who + "wheel " + std::to_string(i) + " is not set"), false;
    // Written as a negation so that a NaN radius fails too.
    if (!(w->radius > 0))
      return Log::error(who + "m_WheelColliders[" + std::to_string(i) + "] at " + w->node().path() +
                        " has no radius"),
             false;
  }
  // The centre of mass and the downforce both go through wheel 0's body.
  if (!m_WheelColliders[0]->attachedRigidbody())
    return Log::error(who + "wheel 0 has no body"), false;
  if (!(m_Topspeed > 0)) return Log::error(who + "m_Topspeed must be above 0"), false;
  return true;
}

void NewCarController::onCreate() {
  // Must come before checkSetUp, which tests this pointer.
  steeringWheel_ = getComponent<SteeringWheel>();
  ready_ = checkSetUp();
  if (!ready_) return;
  m_WheelColliders[0]->attachedRigidbody()->centerOfMass = m_CentreOfMassOffset;
  m_MaxHandbrakeTorque = std::numeric_limits<float>::max();
  m_Rigidbody = getComponent<RigidBody>();
  // A full torque of 2000 with m_TractionControl 0.5 starts at 1000; AdjustTorque raises it from
  // there while the wheels grip.
  m_CurrentTorque = m_FullTorqueOverAllWheels - m_TractionControl * m_FullTorqueOverAllWheels;
}

float NewCarController::CurrentSpeed() const {
  // Reads 0 until onCreate has found the body.
  return m_Rigidbody ? m_Rigidbody->velocity.length() * kMphPerMps : 0;
}

float NewCarController::speedFraction() const { return std::fabs(CurrentSpeed() / MaxSpeed()); }

void NewCarController::Move(float steering, float accel, float footbrake, float handbrake) {
  (void)steering;  // the steer comes from the steering wheel only
  if (!ready_) return;
  placeVisibleWheels();

  accel = mathf::clamp(accel, 0.0f, 1.0f);
  accelInput_ = accel;
  // Callers pass the brake as -1 to 0, and from here on it is 0 to 1; a positive argument counts
  // as no brake.
  footbrake = -1 * mathf::clamp(footbrake, -1.0f, 0.0f);
  brakeInput_ = footbrake;
  handbrake = mathf::clamp(handbrake, 0.0f, 1.0f);

  float turned = steeringWheel_->GetClampedValue();
  if (!std::isfinite(turned)) turned = 0;  // a wheel with no range set from a play
  m_SteerAngle = turned * m_MaximumSteerAngle;
  // The steered pair is wheels 0 and 1, or wheels 2 and 3 when FrontSteerWheels is off.
  const int first = FrontSteerWheels ? 0 : 2;
  m_WheelColliders[first]->steerAngle = m_SteerAngle;
  m_WheelColliders[first + 1]->steerAngle = m_SteerAngle;

  SteerHelper();
  ApplyDrive(accel, footbrake);
  CapSpeed();

  // Comes after ApplyDrive, which may write brakeTorque on the same wheels and would overwrite the
  // handbrake.
  if (handbrake > 0) {
    // handbrake is at most 1, so the product with the largest float cannot overflow.
    const float hb = handbrake * m_MaxHandbrakeTorque;
    m_WheelColliders[2]->brakeTorque = hb;
    m_WheelColliders[3]->brakeTorque = hb;
  }

  // Runs before GearChanging, so a shift shows in the revs from the next Move on.
  CalculateRevs();
  GearChanging();
  AddDownForce();
  TractionControl();
}

void NewCarController::placeVisibleWheels() {
  // checkSetUp has proved that both lists hold at least colWheels entries.
  for (int i = 0; i < colWheels; ++i) {
    Vec3 p;
    Quat q;
    m_WheelColliders[i]->getWorldPose(p, q);
    m_WheelMeshes[i]->setPositionAndRotation(p, q);
  }
}

// Turns the velocity along with part of the body's yaw change, so the car slides less in a bend.
void NewCarController::SteerHelper() {
  for (int i = 0; i < 4; ++i) {
    WheelHit hit;
    m_WheelColliders[i]->getGroundHit(hit);
    if (hit.normal == Vec3::zero()) return;  // a wheel in the air: leave the velocity be
  }
  const float heading = node().euler().y;
  // Going from 359 to 1 degree reads as a change of 358, so that step is skipped and only the
  // stored heading is renewed.
  if (std::fabs(m_OldRotation - heading) < kHelperWrapDeg) {
    // A turn from 90 to 92 degrees with m_SteerHelper 0.5 swings the velocity by 1 degree.
    const float turn = (heading - m_OldRotation) * m_SteerHelper;
    m_Rigidbody->velocity = Quat::angleAxis(turn, Vec3::up()) * m_Rigidbody->velocity;
  }
  m_OldRotation = heading;
}

void NewCarController::ApplyDrive(float accel, float footbrake) {
  switch (m_CarDriveType) {
    case CarDriveType::FourWheelDrive: {
      // With m_CurrentTorque 2000 and half throttle each wheel gets 250 here, against 500 for each
      // driven wheel in the two-wheel cases.
      const float t = accel * (m_CurrentTorque / 4);
      for (int i = 0; i < colWheels; ++i) m_WheelColliders[i]->motorTorque = t;
      break;
    }
    case CarDriveType::FrontWheelDrive: {
      const float t = accel * (m_CurrentTorque / 2);
      m_WheelColliders[0]->motorTorque = m_WheelColliders[1]->motorTorque = t;
      break;
    }
    case CarDriveType::RearWheelDrive: {
      const float t = accel * (m_CurrentTorque / 2);
      m_WheelColliders[2]->motorTorque = m_WheelColliders[3]->motorTorque = t;
      break;
    }
  }
  // Both tests are needed: a car rolling backwards at 20 mph is fast enough, but its velocity lies
  // 180 degrees off, so the brake input still means reverse.
  const bool forward = CurrentSpeed() > kBrakeNotReverseMph &&
                       angleBetween(node().forward(), m_Rigidbody->velocity) < kForwardConeDeg;
  for (int i = 0; i < colWheels; ++i) {
    Wheel& w = *m_WheelColliders[i];
    if (forward) {
      // Written even when footbrake is 0, which releases the brakes while rolling forward.
      w.brakeTorque = m_BrakeTorque * footbrake;
    } else if (footbrake > 0) {
      w.brakeTorque = 0;
      // Replaces the throttle torque set above, and does so on undriven wheels as well.
      w.motorTorque = -m_ReverseTorque * footbrake;
    }
  }
}

void NewCarController::CapSpeed() {
  // Only the length of the velocity is cut, never its direction: with a limit of 100 KPH, 30 m/s
  // (108 km/h) becomes about 27.8 m/s.
  const Vec3 v = m_Rigidbody->velocity;
  const float mps = v.length();
  switch (m_SpeedType) {
    case SpeedType::MPH:
      if (mps * kMphPerMps > m_Topspeed)
        m_Rigidbody->velocity = v.normalized() * (m_Topspeed / kMphPerMps);
      break;
    case SpeedType::KPH:
      if (mps * kKphPerMps > m_Topspeed)
        m_Rigidbody->velocity = v.normalized() * (m_Topspeed / kKphPerMps);
      break;
  }
}

void NewCarController::CalculateRevs() {
  constexpr float w = 1.0f / NoOfGears;
  // If NoOfGears were 5, gear 1 would span 0.2 to 0.4 of top speed, and a fraction of 0.3 would
  // give a target of 0.5.
  const float target = mathf::inverseLerp(w * m_GearNum, w * (m_GearNum + 1), speedFraction());
  // Easing keeps the revs from jumping on a shift; a 0.02 s step closes 10% of the gap.
  m_GearFactor = mathf::lerp(m_GearFactor, target, Time::deltaTime() * 5);
  const float n = m_GearNum / static_cast<float>(NoOfGears);
  // Each gear has its own rev band. In gear 0 it runs from 0 to m_RevRangeBoundary; with a
  // boundary of 0.5 and n at 0.2 it runs from 0.18 to 0.6.
  const float low = unclampedLerp(0, m_RevRangeBoundary, curveFactor(n));
  const float high = unclampedLerp(m_RevRangeBoundary, 1, n);
  revs_ = unclampedLerp(low, high, m_GearFactor);
}

void NewCarController::GearChanging() {
  constexpr float w = 1.0f / NoOfGears;
  const float f = speedFraction();
  // The two tests exclude each other for the same g, so one call shifts by at most one gear.
  const int g = m_GearNum;
  if (g > 0 && f < w * g) m_GearNum = g - 1;
  if (f > w * (g + 1) && m_GearNum < NoOfGears - 1) ++m_GearNum;
}

void NewCarController::AddDownForce() {
  RigidBody* b = m_WheelColliders[0]->attachedRigidbody();
  // Pushes along the car's own down axis and grows with speed: m_Downforce 100 at 20 m/s gives
  // 2000 N.
  b->addForce(-node().up() * (m_Downforce * b->velocity.length()));
}

void NewCarController::TractionControl() {
  // Cleared first, so the flag speaks for this Move alone.
  tractionCut_ = false;
  int from = 0, to = 4;
  if (m_CarDriveType == CarDriveType::FrontWheelDrive) to = 2;
  if (m_CarDriveType == CarDriveType::RearWheelDrive) from = 2;
  for (int i = from; i < to; ++i) {
    WheelHit hit;
    m_WheelColliders[i]->getGroundHit(hit);
    // Each driven wheel adjusts the shared torque in turn, so two slipping wheels cut it twice in
    // one Move.
    AdjustTorque(hit.forwardSlip);
  }
}

void NewCarController::AdjustTorque(float forwardSlip) {
  // Once the torque is below 0 even a slipping wheel takes the other branch, so cuts end at most
  // one step past 0.
  if (forwardSlip >= m_SlipLimit && m_CurrentTorque >= 0) {
    m_CurrentTorque -= 10 * m_TractionControl;
    // With m_TractionControl at 0 nothing was subtracted, so no cut is reported.
    if (m_TractionControl > 0) tractionCut_ = true;
  } else {
    m_CurrentTorque += 10 * m_TractionControl;
    if (m_CurrentTorque > m_FullTorqueOverAllWheels) m_CurrentTorque = m_FullTorqueOverAllWheels;
  }
}

void NewCarController::MoveText(std::string args) {
  float a[4] = {0, 0, 0, 0};
  // sscanf returns how many numbers it read: "0 1 0" gives 3, which is logged and moves nothing.
  if (std::sscanf(args.c_str(), "%f %f %f %f", &a[0], &a[1], &a[2], &a[3]) != 4) {
    Log::error(node().path() + ": NewCarController Move takes four numbers, got \"" + args + "\"");
    return;
  }
  Move(a[0], a[1], a[2], a[3]);
}

void NewCarController::describe(TypeInfo<NewCarController>& t) {
  using C = NewCarController;
  t.field("colWheels", &C::colWheels).range(4, 64);
  t.field("FrontSteerWheels", &C::FrontSteerWheels);
  t.field("m_CarDriveType", &C::m_CarDriveType)
      .enumNames({"FrontWheelDrive", "RearWheelDrive", "FourWheelDrive"});
  t.field("m_WheelColliders", &C::m_WheelColliders).minCount(4);
  t.field("m_WheelMeshes", &C::m_WheelMeshes).minCount(4);
  t.field("m_CentreOfMassOffset", &C::m_CentreOfMassOffset).unit("m");
  t.field("m_MaximumSteerAngle", &C::m_MaximumSteerAngle).unit("deg").range(0, 90);
  t.field("m_SteerHelper", &C::m_SteerHelper).range(0, 1);
  t.field("m_TractionControl", &C::m_TractionControl).range(0, 1);
  t.field("m_FullTorqueOverAllWheels", &C::m_FullTorqueOverAllWheels).unit("N*m");
  t.field("m_ReverseTorque", &C::m_ReverseTorque).unit("N*m");
  t.field("m_MaxHandbrakeTorque", &C::m_MaxHandbrakeTorque).unit("N*m");
  t.field("m_Downforce", &C::m_Downforce).unit("N/(m/s)");
  t.field("m_SpeedType", &C::m_SpeedType).enumNames({"MPH", "KPH"});
  // The gearbox divides by it: a top speed of 0 or less would make NaN revs.
  t.field("m_Topspeed", &C::m_Topspeed).range(0.1f, 1000);
  t.field("m_RevRangeBoundary", &C::m_RevRangeBoundary);
  t.field("m_SlipLimit", &C::m_SlipLimit);
  t.field("m_BrakeTorque", &C::m_BrakeTorque).unit("N*m");
  t.field("m_SteerAngle", &C::m_SteerAngle).unit("deg");
  // The same bounds that GearChanging keeps.
  t.field("m_GearNum", &C::m_GearNum).range(0, NoOfGears - 1);
  t.field("m_GearFactor", &C::m_GearFactor);
  t.field("m_OldRotation", &C::m_OldRotation).unit("deg");
  t.field("m_CurrentTorque", &C::m_CurrentTorque).unit("N*m");
  // Optional because onCreate fills it from the node.
  t.field("m_Rigidbody", &C::m_Rigidbody).optional();
  // Reads as true only on the component that Instance points to.
  t.property("Instance", [](C& c) { return Value{Instance == &c}; });
  t.property("CurrentSteerAngle", [](C& c) { return Value{double(c.CurrentSteerAngle())}; });
  t.property("CurrentSpeed", [](C& c) { return Value{double(c.CurrentSpeed())}; });
  t.property("MaxSpeed", [](C& c) { return Value{double(c.MaxSpeed())}; });
  t.property("Revs", [](C& c) { return Value{double(c.Revs())}; });
  t.property("AccelInput", [](C& c) { return Value{double(c.AccelInput())}; });
  t.property("BrakeInput", [](C& c) { return Value{double(c.BrakeInput())}; });
  t.property("tractionCut", [](C& c) { return Value{c.tractionCut()}; });
  // Scripts call it as Move but reach MoveText, with the four numbers in one string.
  t.method("Move", &C::MoveText);
}

REGISTER_COMPONENT(NewCarController)
