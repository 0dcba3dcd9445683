#pragma once
// The test car (TestCar.h) as a geared car: NewCarController with 4 (or more) wheels, its
// SteeringWheel turning a 200-pixel picture at the canvas centre (screen 1280x720, so the centre
// is at (640, 360) px), the keyboard control, and the two pedals.
#include "VehicleRig.h"
#include "engine/ui/UiSystem.h"
#include "platform/ui.h"
#include "vehicles/AccelBtn.h"
#include "vehicles/Brake_btn.h"
#include "vehicles/NewCarController.h"
#include "vehicles/NewCarUserControl.h"
#include "vehicles/SteeringWheel.h"

class NewCarRig : public VehicleRig {
 protected:
  static constexpr Vec2 kCentre{640, 360};

  void SetUp() override {
    VehicleRig::SetUp();
    car_ = buildTestCar(*scene_, "Car", {0, 0.05f, 0});
  }
  Node* element(const char* name, Vec2 pos, Vec2 size) {
    Node* n = scene_->createNode(name, canvas_);
    n->setLocalPosition({pos.x, pos.y, 0});
    n->addComponent<RectTransform>()->size = size;
    n->addComponent<Image>();
    return n;
  }
  // The controller on the car, wired to its four wheels, then the interface: the pedals come
  // after the car, so their Move in a physics step follows the keyboard control's.
  NewCarController* addCar(bool userControl = true) {
    wheel_ = car_.node->addComponent<SteeringWheel>();
    car = car_.node->addComponent<NewCarController>();
    for (int i = 0; i < 4; ++i) {
      car->m_WheelColliders[i] = car_.wheels[i];
      car->m_WheelMeshes[i] = car_.visible[i];
    }
    car->m_CentreOfMassOffset = {0, 0.2f, 0.1f};
    car->m_FullTorqueOverAllWheels = 2000;
    car->m_TractionControl = 0.5f;
    car->m_ReverseTorque = 500;
    car->m_BrakeTorque = 3000;
    if (userControl) car_.node->addComponent<NewCarUserControl>();
    canvas_ = scene_->createNode("Canvas");
    canvas_->addComponent<Canvas>();
    picture_ = element("Wheel", {640, 360}, {200, 200});
    wheel_->UI_Element = picture_;
    accel_ = element("Gas", {1100, 150}, {120, 160})->addComponent<AccelBtn>();
    brake_ = element("Brake", {940, 150}, {120, 160})->addComponent<Brake_btn>();
    return car;
  }
  UiSystem& ui() { return game_->scene()->impl().system<UiSystem>(); }
  Vec2 centreOf(const Node* n) {
    Vec2 c;
    EXPECT_TRUE(ui().screenCenterOf(*n, c));
    return c;
  }
  // A speed in m/s whose CurrentSpeed is exactly `mph`, so band edges are tested on the edge.
  static float mpsForMph(float mph) {
    float v = mph / NewCarController::kMphPerMps;
    for (int i = 0; i < 8 && v * NewCarController::kMphPerMps != mph; ++i)
      v = std::nextafter(v, v * NewCarController::kMphPerMps < mph ? 1e9f : 0.0f);
    return v;
  }

  TestCar car_;
  Node* canvas_ = nullptr;
  Node* picture_ = nullptr;
  AccelBtn* accel_ = nullptr;
  Brake_btn* brake_ = nullptr;
  SteeringWheel* wheel_ = nullptr;
  NewCarController* car = nullptr;
};
