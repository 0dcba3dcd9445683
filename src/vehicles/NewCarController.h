#pragma once
// The geared car: automatic five-speed gearbox with revs, front / rear / four-wheel drive,
// traction control, a steering helper that turns the velocity with the heading, downforce and a
// top-speed cap. Its one input is Move; the steer always comes from the SteeringWheel on the same
// node, whatever steering value a caller passes.
#include <string>
#include <vector>

#include "core/Instance.h"
#include "core/Vec3.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

class SteeringWheel;

enum class CarDriveType { FrontWheelDrive = 0, RearWheelDrive = 1, FourWheelDrive = 2 };
enum class SpeedType { MPH = 0, KPH = 1 };

// The class name and its field names are the scene files' contract: keep their spelling.
class NewCarController : public Behaviour, public SingleInstance<NewCarController> {
 public:
  static constexpr int NoOfGears = 5;
  static constexpr float kMphPerMps = 2.2369363f;
  static constexpr float kKphPerMps = 3.6f;

  NewCarController() : SingleInstance(this) {}

  int colWheels = 4;
  bool FrontSteerWheels = true;
  CarDriveType m_CarDriveType = CarDriveType::FourWheelDrive;
  std::vector<Ref<Wheel>> m_WheelColliders = std::vector<Ref<Wheel>>(4);
  std::vector<Ref<Node>> m_WheelMeshes = std::vector<Ref<Node>>(4);
  Vec3 m_CentreOfMassOffset;
  float m_MaximumSteerAngle = 30;          // deg at full steering-wheel deflection
  float m_SteerHelper = 0.5f;              // 0..1
  float m_TractionControl = 0.5f;          // 0..1
  float m_FullTorqueOverAllWheels = 2000;  // N·m
  float m_ReverseTorque = 500;             // N·m per wheel
  float m_MaxHandbrakeTorque = 0;          // N·m, set on creation
  float m_Downforce = 100;                 // N per m/s
  SpeedType m_SpeedType = SpeedType::MPH;
  float m_Topspeed = 200;  // in the unit of m_SpeedType
  float m_RevRangeBoundary = 1;
  float m_SlipLimit = 0.3f;
  float m_BrakeTorque = 3000;  // N·m per wheel
  float m_SteerAngle = 0;      // deg
  int m_GearNum = 0;
  float m_GearFactor = 0;
  float m_OldRotation = 0;  // deg
  float m_CurrentTorque = 0;
  Ref<RigidBody> m_Rigidbody;

  float CurrentSteerAngle() const { return m_SteerAngle; }
  float CurrentSpeed() const;  // mph, whatever m_SpeedType says
  float MaxSpeed() const { return m_Topspeed; }
  float Revs() const { return revs_; }
  float AccelInput() const { return accelInput_; }
  float BrakeInput() const { return brakeInput_; }
  // Traction control lowered m_CurrentTorque in the latest Move (the skid sound plays on it).
  bool tractionCut() const { return tractionCut_; }
  bool ready() const { return ready_; }

  void onCreate() override;
  void Move(float steering, float accel, float footbrake, float handbrake);
  // Plays and tools: "steering accel footbrake handbrake" as four numbers.
  void MoveText(std::string args);

  static void describe(TypeInfo<NewCarController>& t);

 private:
  bool checkSetUp() const;
  void placeVisibleWheels();
  void SteerHelper();
  void ApplyDrive(float accel, float footbrake);
  void CapSpeed();
  void CalculateRevs();
  void GearChanging();
  void AddDownForce();
  void TractionControl();
  void AdjustTorque(float forwardSlip);
  float speedFraction() const;

  SteeringWheel* steeringWheel_ = nullptr;
  float revs_ = 0;
  float accelInput_ = 0;
  float brakeInput_ = 0;
  bool tractionCut_ = false;
  bool ready_ = false;
};
