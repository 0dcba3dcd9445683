/*
 * Builds a crane as a node tree under the truck, wires its nodes and components into the
 * controller's fields, and leaves the frame loop to the tests. A test can change bounds or poses
 * after SetUp, then calls start(), presses keys or controller methods, and advances time with
 * frames(). The pointers kept here let it read the results straight from nodes, bodies and the
 * panel. Round rates and lengths make the expected values easy to work out by hand.
 */
#pragma once
// A small crane built in code on the headless runtime, with round numbers: the boom pivot at
// (0, 3, 0) with four independent sections of travel 1..4 along z, a kinematic boom-tip body at
// z = 5, the hook stowed one metre below it, the four outriggers, the five cables and the panel.
// Keys come from the default layout; tests read them from keys_.
#include <string>

#include "crane/CraneController.h"
#include "crane/HookCrane.h"
#include "crane/InfoPanelCrane.h"
#include "crane/KeyController.h"
#include "engine/GameFixture.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "vehicles/CarControllerCrane.h"
#include "vehicles/ONOFFTruckCrane.h"

class CraneRig : public GameFixture {
 protected:
  // A frame of 0.125 s turns the crane 7.5 degrees, so 48 of them make one full turn.
  static constexpr float kSlewRate = 60;  // deg/s
  // A step of 0.1 s moves the boom 1 degree, for example from 30 to 31.
  static constexpr float kLuffRate = 10;  // deg/s
  static constexpr float kRopeRate = 1;   // m/s

  // The base SetUp comes first because scene_ is used right after it. Keys, truck parts and panel
  // are created before the controller, whose fields are filled from them. start() is left to the
  // test, so it can still alter limits or the starting pose.
  void SetUp() override {
    GameFixture::SetUp();
    Node* ground = scene_->createNode("Ground");
    ground->addComponent<PlaneCollider>();

    keys_ = scene_->createNode("Keys")->addComponent<KeyController>();
    truck_ = scene_->createNode("Truck");
    onoff_ = truck_->addComponent<ONOFFTruckCrane>();
    engine_ = truck_->addComponent<AudioSource>();
    car_ = truck_->addComponent<CarControllerCrane>();
    car_->audioSourceCar = engine_;
    buildPanel();

    crane_ = truck_->addComponent<CraneController>();
    CraneController& c = *crane_;
    c.keyControllerScript = keys_;
    c.oNOFFTruckCraneScripr = onoff_;
    c.InfoPanelCraneScript = panel_;
    c.carControllerCraneScript = car_;
    turntable_ = child(truck_, "Turntable", {0, 2, 0});
    c.rotationCrane = turntable_;
    c.speedRotationCrane = kSlewRate;
    boom_ = child(turntable_, "Boom", {0, 1, 0});
    c.arrow0 = boom_;
    c.minValueArrow0 = 0;
    c.maxValueArrow0 = 60;
    c.speedArrow0 = kLuffRate;
    // The sections are siblings under the boom, not nested in each other, so the local z of each
    // is its own travel and is not carried along by another section. All start at 0; at 1 m/s,
    // after 1.5 s section 0 has stopped at 1 while the others stand at 1.5.
    for (int i = 0; i < 4; ++i) {
      sections_[i] = child(boom_, ("Section" + std::to_string(i)).c_str(), {});
      c.arrowFor.push_back(sections_[i]);
    }
    c.forArrow_0 = {0, 0, 1};
    c.forArrow_1 = {0, 0, 2};
    c.forArrow_2 = {0, 0, 3};
    c.forArrow_3 = {0, 0, 4};
    c.speedArrowFor = 1;

    Node* tip = child(boom_, "Tip", {0, 0, 5});
    tipBody_ = tip->addComponent<RigidBody>();
    tipBody_->isKinematic = true;
    tip->addComponent<SphereCollider>()->radius = 0.1f;
    c.arrowToHook = tipBody_;
    // Rest and Hook share the same offset from the tip, so the hook starts exactly in its stowed
    // pose, at world height 2 + 1 - 1 = 2.
    rest_ = child(tip, "Rest", {0, -1, 0});
    c.onHookPoint = rest_;
    c.dopCable = child(tip, "DopCable", {0, -0.5f, 0});
    hook_ = child(tip, "Hook", {0, -1, 0});
    hook_->setTag("Hook");
    hookBody_ = hook_->addComponent<RigidBody>();
    hookBody_->mass = 50;
    // Kinematic while stowed: gravity does not pull the hook off its rest before a release.
    hookBody_->isKinematic = true;
    hook_->addComponent<BoxCollider>()->size = {0.4f, 0.6f, 0.4f};
    hookScript_ = hook_->addComponent<HookCrane>();
    hookScript_->craneControllerScript = crane_;
    c.hook = hook_;
    c.hookCraneScript = hookScript_;
    // The rope starts at length 0 and grows by kRopeRate, so one second of paying out gives 1.
    c.limitHook = 0;
    c.speedHoock = kRopeRate;

    // The members are references to the controller's own fields, so assigning through a Leg fills
    // the controller directly. side is the sign of x, and end is the z position.
    struct Leg {
      Ref<Node>& rack;
      Vec3 &up, &down;
      Ref<Node>& beam;
      Vec3 &out, &in;
      float side, end;
    };
    // The order here fixes the indices of beams_ and jacks_, so entry i of both belongs to the
    // same corner.
    Leg legs[4] = {
        {c.rackFL, c.uPRackFL, c.downRackFL, c.supportFL, c.forSupportFL, c.backSupportFL, -1, 2},
        {c.rackFR, c.uPRackFR, c.downRackFR, c.supportFR, c.forSupportFR, c.backSupportFR, 1, 2},
        {c.rackBL, c.uPRackBL, c.downRackBL, c.supportBL, c.forSupportBL, c.backSupportBL, -1, -2},
        {c.rackBR, c.uPRackBR, c.downRackBR, c.supportBR, c.forSupportBR, c.backSupportBR, 1, -2}};
    for (int i = 0; i < 4; ++i) {
      Leg& l = legs[i];
      // A beam starts at its inner end, x = 1 or -1, and has 1 m to travel to x = 2 or -2.
      l.beam = child(truck_, ("Beam" + std::to_string(i)).c_str(), {l.side, 1, l.end});
      l.out = {2 * l.side, 1, l.end};
      l.in = {l.side, 1, l.end};
      // A jack hangs on the truck rather than on its beam, so moving the beam does not shift it.
      // It starts at the pose stored in down, y = 1, and the one stored in up is y = 0; at speed
      // 1, three steps of 0.1 s towards the latter leave it at 0.7.
      l.rack = child(truck_, ("Jack" + std::to_string(i)).c_str(), {2 * l.side, 1, l.end});
      l.up = {2 * l.side, 0, l.end};
      l.down = {2 * l.side, 1, l.end};
      beams_[i] = l.beam.get();
      jacks_[i] = l.rack.get();
    }
    c.speedRack = 1;
    c.speedSupport = 1;

    c.cableArrow1 = line("CableArrow");
    c.cableHook1 = line("CableHook1");
    c.cableHook2 = line("CableHook2");
    c.cableHook3 = line("CableHook3");
    c.cableHook4 = line("CableHook4");
    c.pointCable_1A = child(turntable_, "Winch", {0, 0.5f, -1});
    c.pointCable_2A = child(tip, "CableTop", {0, 0.2f, 0});
    // Entries go in pairs: the even one is placed on the tip, the odd one after it on the hook.
    Ref<Node>* hookPoints[8] = {&c.pointHook1A, &c.pointHook2A, &c.pointHook1B, &c.pointHook2B,
                                &c.pointHook1C, &c.pointHook2C, &c.pointHook1D, &c.pointHook2D};
    for (int i = 0; i < 4; ++i) {
      // The four pairs form a square of side 0.2 m: x alternates with i, and z changes sign after
      // the first two. With the hook stowed, each upper point is 0.5 m above its partner, since
      // -0.2 - (-1 + 0.3) = 0.5.
      float x = i % 2 ? 0.1f : -0.1f, z = i < 2 ? -0.1f : 0.1f;
      *hookPoints[2 * i] = child(tip, ("Sheave" + std::to_string(i)).c_str(), {x, -0.2f, z});
      *hookPoints[2 * i + 1] = child(hook_, ("Block" + std::to_string(i)).c_str(), {x, 0.3f, z});
    }
  }

  // A fresh game and crane, for tables whose cases each need their own.
  void rebuild() {
    TearDown();
    pending_.reset();
    // SetUp is virtual, so a derived fixture's override runs too. It reassigns the rig's pointers;
    // copies a test took before the rebuild must not be used afterwards.
    SetUp();
  }
  // Keys of the key record are read after start (the layout fills them in).
  void hold(Key k, bool down = true) { game_->input().setKey(k, down); }
  // Down for one frame, up for the next.
  void tap(Key k) {
    hold(k);
    frames(1);
    hold(k, false);
    frames(1);
  }
  void craneMode(bool on = true) { crane_->onOffCrane_Bool = on; }
  // Crane mode, then the hook key: the keyboard's motions are allowed from here on.
  void releaseByKey() {
    craneMode();
    tap(keys_->onOffHook);
  }
  // Reads a bool field by name through the type registry. An unknown name fails the test and
  // yields false instead of dereferencing null.
  bool flag(const char* name) const {
    const FieldDesc* f = TypeRegistry::get().of<CraneController>()->findField(name);
    EXPECT_NE(f, nullptr) << name;
    return f && std::get<bool>(f->get(*crane_));
  }
  // The angle wraps, so after a full turn it may read near 0 or near 360; compare it through
  // deltaAngle there.
  float slewAngle() const { return turntable_->localEuler().y; }

  // pos is relative to the parent, not a world position.
  Node* child(Node* parent, const char* name, Vec3 pos) {
    Node* n = scene_->createNode(name, parent);
    n->setLocalPosition(pos);
    return n;
  }
  LineRenderer* line(const char* name) {
    return scene_->createNode(name)->addComponent<LineRenderer>();
  }
  template <class T>
  T* uiElement(const char* name, Vec3 pos) {
    // canvas_ must exist by now, so a derived fixture can add elements only after this SetUp has
    // run.
    Node* n = child(canvas_, name, pos);
    n->addComponent<RectTransform>();
    return n->addComponent<T>();
  }
  void buildPanel() {
    canvas_ = scene_->createNode("Canvas");
    canvas_->addComponent<Canvas>();
    panel_ = canvas_->addComponent<InfoPanelCrane>();
    InfoPanelCrane& p = *panel_;
    p.panelCraneIm = uiElement<Image>("Background", {160, 80, 0});
    p.panelCraneRot = uiElement<Image>("Dial", {60, 100, 0});
    p.panelArrowPos1 = uiElement<Image>("TelescopeMarker", {113.6892f, 39.8f, 0});
    p.panelArrowPos2 = uiElement<Image>("BoomMarker", {270.78f, 23.9f, 0});
    p.panelCraneImage = uiElement<Image>("Icon", {40, 140, 0});
    p.panelCraneBot = uiElement<Image>("IconBot", {80, 140, 0});
    p.textRotation = uiElement<Text>("TextRotation", {60, 60, 0});
    p.textPosition1 = uiElement<Text>("TextPosition1", {160, 20, 0});
    p.textPosition2 = uiElement<Text>("TextPosition2", {240, 90, 0});
    p.textStartCrane = uiElement<Text>("TextStartCrane", {20, 140, 0});
    // The stowed pose reads "0" (assigned by count: GCC 12 misreports a literal here).
    for (Text* t : {p.textRotation.get(), p.textPosition1.get(), p.textPosition2.get()})
      t->text.assign(1, '0');
    // Both markers start at their minimum, matching a retracted telescope and a boom on its lower
    // bound.
    p.arrowPos1 = InfoPanelCrane::kArrowPos1Min;
    p.arrowPos2 = InfoPanelCrane::kArrowPos2Min;
    // Equal to the slew rate, so the dial turns degree for degree with the turntable: one full
    // turn reads -360.
    p.speesRotation = kSlewRate;
    p.speesArrowPos1 = 10;
    p.speesArrowPos2 = 5;
  }

  // Plain pointers into the current scene, filled by SetUp and stale once the game is torn down.
  KeyController* keys_ = nullptr;
  Node* truck_ = nullptr;
  ONOFFTruckCrane* onoff_ = nullptr;
  AudioSource* engine_ = nullptr;
  CarControllerCrane* car_ = nullptr;
  CraneController* crane_ = nullptr;
  Node* canvas_ = nullptr;
  InfoPanelCrane* panel_ = nullptr;
  Node* turntable_ = nullptr;
  Node* boom_ = nullptr;
  Node* sections_[4] = {};
  Node* beams_[4] = {};
  Node* jacks_[4] = {};
  RigidBody* tipBody_ = nullptr;
  Node* rest_ = nullptr;
  Node* hook_ = nullptr;
  RigidBody* hookBody_ = nullptr;
  HookCrane* hookScript_ = nullptr;
};
