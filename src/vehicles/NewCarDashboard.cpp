/*
 * Copies the car's state to text, needle, lamp and sounds once a frame and writes nothing back to
 * the car. The frame is skipped until the car reports ready, since the rigid body is dereferenced
 * without a test. Gear and speed text are rewritten only when the shown value changes, while the
 * needle and pitch are set every frame.
 */
#include "vehicles/NewCarDashboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Mathf.h"
#include "core/Time.h"
#include "vehicles/UISpeedTractor.h"

namespace {
// Slower than this backwards (m/s) still reads as a forward gear.
constexpr float kBackingSpeed = 0.3f;
}  // namespace

void NewCarDashboard::onStart() {
  if (engine && !engine->isPlaying()) engine->play();
}

void NewCarDashboard::onFrame() {
  NewCarController* c = car.get();
  if (!c || !c->ready()) return;
  const RigidBody& body = *c->m_Rigidbody;
  const bool kph = c->m_SpeedType == SpeedType::KPH;
  const float mps = body.velocity.length();
  const float shown = mps * (kph ? NewCarController::kKphPerMps : NewCarController::kMphPerMps);

  const bool backing = Vec3::dot(body.velocity, c->node().forward()) < -kBackingSpeed;
  // m_GearNum counts from 0, so index 0 reads "1" and 4 reads "5". Backing gives -1, which differs
  // from the initial -2, so the first ready frame writes the text in either case.
  const int gear = backing ? -1 : c->m_GearNum;
  if (gearText && gear != shownGear_) {
    char g[4] = {'R', 0, 0, 0};
    if (gear >= 0) g[0] = static_cast<char>('1' + gear);
    gearText->text = g;
    shownGear_ = gear;
  }
  // Compared after rounding, so the text changes once per whole unit: 27.8 m/s times 3.6 is 100.08
  // and shows as 100 km/h.
  const int whole = static_cast<int>(std::lround(shown));
  if (speedText && whole != shownSpeed_) {
    char s[16];
    std::snprintf(s, sizeof s, "%d %s", whole, kph ? "km/h" : "mph");
    speedText->text = s;
    shownSpeed_ = whole;
  }
  UISpeedTractor::ShowSpeed(shown, 0, c->MaxSpeed());

  if (Material* lamp = brakeLamp.get())
    lamp->emissionColor = c->BrakeInput() > 0 ? brakeLampOn : brakeLampOff;
  if (engine) engine->pitch = minPitch + (maxPitch - minPitch) * mathf::clamp01(c->Revs());
  if (skid) {
    // A cut refills the timer and other frames drain it, so brief gaps between cuts do not chop
    // the sound.
    if (c->tractionCut() && mps > 0.5f)
      skidTimer = skidHold;
    else
      skidTimer = std::max(0.0f, skidTimer - Time::deltaTime());
    if (skidTimer > 0 && !skid->isPlaying()) skid->play();
    if (skidTimer <= 0 && skid->isPlaying()) skid->stop();
  }
}

void NewCarDashboard::describe(TypeInfo<NewCarDashboard>& t) {
  using D = NewCarDashboard;
  t.field("car", &D::car);
  t.field("gearText", &D::gearText).optional();
  t.field("speedText", &D::speedText).optional();
  t.field("engine", &D::engine).optional();
  t.field("skid", &D::skid).optional();
  t.field("minPitch", &D::minPitch);
  t.field("maxPitch", &D::maxPitch);
  t.field("skidHold", &D::skidHold).unit("s");
  t.field("skidTimer", &D::skidTimer).unit("s");
  t.field("brakeLamp", &D::brakeLamp).optional();
  t.field("brakeLampOn", &D::brakeLampOn);
  t.field("brakeLampOff", &D::brakeLampOff);
}

REGISTER_COMPONENT(NewCarDashboard)
