// ONOFFTruckCrane, the power switchboard: engines one at a time, drive and crane mode, cameras,
// headlights, the blink, the engine-start routine and the second-trailer toggles. Built on the
// crane rig (its crane, hook and panel), with the tractor truck, the cameras, lamps and icons.
#include "../crane/CraneRig.h"
#include "TestCar.h"
#include "core/Log.h"
#include "vehicles/CamCabine.h"
#include "vehicles/CameraOrbitCar.h"
#include "vehicles/Trailer.h"

class ONOFFTruckCraneTest : public CraneRig {
 protected:
  static constexpr float kDt = 0.0625f;  // exact in binary: phase ends land on a frame

  void SetUp() override {
    CraneRig::SetUp();
    ONOFFTruckCrane& o = *onoff_;
    o.keyControllerScript = keys_;
    o.startEngine = testClip("start");
    o.stopEngine = testClip("stop");
    o.turnIndicatorSound = testClip("indicator");

    Node* orbitNode = scene_->createNode("OrbitCamera");
    orbitCam_ = orbitNode->addComponent<Camera>();
    camAudio_ = orbitNode->addComponent<AudioSource>();
    camAudio_->loop = true;
    orbit_ = orbitNode->addComponent<CameraOrbitCar>();
    orbit_->keyControllerScript = keys_;
    Node* cabNode = scene_->createNode("CabCamera");
    cabCam_ = cabNode->addComponent<Camera>();
    cabCam_->setEnabled(false);
    cabNode->addComponent<CamCabine>()->keyControllerScript = keys_;
    o.cameraCranTruck = orbitCam_;
    o.camCabine = cabCam_;
    o.cameraOrbitCarScript = orbit_;

    tractor_ = buildTestCar(*scene_, "Tractor", {10, 0.05f, 0});
    truckModel_ = addTruckModel(tractor_, keys_);
    truckModel_->setEnabled(false);
    car_->setEnabled(false);
    o.carControllerTruck = truckModel_;
    o.sound_Truck = tractor_.engine;
    o.carControllerCrane = car_;
    o.sound_Crane = engine_;
    engine_->clip = testClip("engine");
    o.craneControllerScript = crane_;
    o.craneController = crane_;
    o.InfoPanelCraneScript = panel_;
    car_->minPitch = 1;  // the carrier's idle pitch in drive mode
    // The panel starts hidden; the carrier's start shows it.
    InfoPanelCrane& p = *panel_;
    for (Component* c : std::initializer_list<Component*>{
             p.panelCraneIm.get(), p.panelCraneRot.get(), p.panelArrowPos1.get(),
             p.panelArrowPos2.get(), p.textRotation.get(), p.textPosition1.get(),
             p.textPosition2.get(), p.textStartCrane.get(), p.panelCraneImage.get(),
             p.panelCraneBot.get()})
      c->setEnabled(false);

    o.materialTruck = materialTruck_;
    o.materialCrane = materialCrane_;
    for (int i = 0; i < 2; ++i) {
      o.headlights_Truck.push_back(lamp("TruckHeadlight"));
      o.turnIndicatorTruck.push_back(lamp("TruckIndicator"));
      o.headlights_Crane.push_back(lamp("CraneHeadlight"));
      o.turnIndicatorCrane.push_back(lamp("CraneIndicator"));
    }
    o.headlights_Truck.push_back(lamp("TruckLampThree"));  // only elements 0 and 1 switch
    headlightsIcon_ = uiElement<Image>("HeadlightsIcon", {1200, 600, 0});
    indicatorIcon_ = uiElement<Image>("IndicatorIcon", {1140, 600, 0});
    o.headlightsImage = headlightsIcon_;
    o.turnIndicatorImage = indicatorIcon_;

    com1_ = scene_->createNode("Com1", tractor_.node)->addComponent<BoxCollider>();
    com1_->setEnabled(false);
    o.com1 = &com1_->node();
    o.dop1 = scene_->createNode("Dop1");
    o.dop2 = scene_->createNode("Dop2");
    o.trailer2 = scene_->createNode("Body2");
    o.trailer2->setActive(false);
    trailer_ = scene_->createNode("Trailer")->addComponent<Trailer>();
    trailer_->setEnabled(false);  // only its coupling flag is read here
    o.trailerTruck = trailer_;
    o.trailer2Image = uiElement<Image>("Trailer2Image", {1080, 600, 0});
    o.iconFrame = uiElement<Image>("IconFrame", {1080, 600, 0});
    o.trailer2Image->setEnabled(false);
    o.iconFrame->setEnabled(false);
  }

  Light* lamp(const char* name) {
    Light* l = scene_->createNode(name)->addComponent<Light>();
    l->setEnabled(false);
    return l;
  }
  static bool on(const std::vector<Ref<Light>>& lamps) {
    for (auto& l : lamps)
      if (!l->enabled()) return false;
    return true;
  }
  static bool off(const std::vector<Ref<Light>>& lamps) {
    for (auto& l : lamps)
      if (l->enabled()) return false;
    return true;
  }
  static int alpha(const Image& i) { return static_cast<int>(i.color.a * 255 + 0.5f); }
  void key(Key k) { tap(k); }
  // The hook hangs free by key, whatever the mode; the mode is put back.
  void releaseHook() {
    const bool was = crane_->onOffCrane_Bool;
    releaseByKey();
    crane_->onOffCrane_Bool = was;
    frames(1);
  }

  ONOFFTruckCrane& o() { return *onoff_; }
  std::shared_ptr<Material> materialTruck_ = std::make_shared<Material>();
  std::shared_ptr<Material> materialCrane_ = std::make_shared<Material>();
  Camera* orbitCam_ = nullptr;
  Camera* cabCam_ = nullptr;
  AudioSource* camAudio_ = nullptr;
  CameraOrbitCar* orbit_ = nullptr;
  TestCar tractor_;
  CarControllerTruck* truckModel_ = nullptr;
  Image* headlightsIcon_ = nullptr;
  Image* indicatorIcon_ = nullptr;
  BoxCollider* com1_ = nullptr;
  Trailer* trailer_ = nullptr;
};

enum class State { BothOff, Truck, CarrierDrive, CarrierCrane };
enum class Act { StartTruck, StartCrane, ModeKey, Vincaktif, Vinckapali };

TEST_F(ONOFFTruckCraneTest, PowerAndModeTable) {
  struct Expect {
    bool truckOff, carrierOff, driveMode, craneKeys;
  };
  struct Row {
    const char* what;
    State state;
    bool hookReleased;
    Act input;
    Expect after;
  };
  const Row rows[] = {
      {"off: truck starts", State::BothOff, false, Act::StartTruck, {false, true, true, false}},
      {"off: carrier starts in drive mode",
       State::BothOff,
       false,
       Act::StartCrane,
       {true, false, true, false}},
      {"off: mode key does nothing",
       State::BothOff,
       false,
       Act::ModeKey,
       {true, true, true, false}},
      {"off: vincaktif anyway", State::BothOff, false, Act::Vincaktif, {true, true, false, true}},
      {"truck: stops", State::Truck, false, Act::StartTruck, {true, true, true, false}},
      {"truck: carrier refused", State::Truck, false, Act::StartCrane, {false, true, true, false}},
      {"truck: mode key does nothing",
       State::Truck,
       false,
       Act::ModeKey,
       {false, true, true, false}},
      {"truck: vincaktif anyway", State::Truck, false, Act::Vincaktif, {false, true, false, true}},
      {"drive: truck refused",
       State::CarrierDrive,
       false,
       Act::StartTruck,
       {true, false, true, false}},
      {"drive: carrier stops",
       State::CarrierDrive,
       false,
       Act::StartCrane,
       {true, true, true, false}},
      {"drive: mode key, hook stowed: crane mode",
       State::CarrierDrive,
       false,
       Act::ModeKey,
       {true, false, false, true}},
      {"drive: mode key, hook released: nothing",
       State::CarrierDrive,
       true,
       Act::ModeKey,
       {true, false, true, false}},
      {"crane: truck refused",
       State::CarrierCrane,
       false,
       Act::StartTruck,
       {true, false, false, true}},
      {"crane: carrier stops, mode latched, crane keys off",
       State::CarrierCrane,
       false,
       Act::StartCrane,
       {true, true, false, false}},
      {"crane: mode key, hook stowed: drive mode",
       State::CarrierCrane,
       false,
       Act::ModeKey,
       {true, false, true, false}},
      {"crane: mode key, hook released: nothing",
       State::CarrierCrane,
       true,
       Act::ModeKey,
       {true, false, false, true}},
      {"crane: vinckapali anyway",
       State::CarrierCrane,
       true,
       Act::Vinckapali,
       {true, false, true, false}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    rebuild();
    start();
    frames(1);
    if (r.state == State::Truck) o().StartTruck();
    if (r.state == State::CarrierDrive || r.state == State::CarrierCrane) o().StartCrane();
    if (r.state == State::CarrierCrane) key(keys_->onOffCrane);
    if (r.hookReleased) releaseHook();
    ASSERT_EQ(o().checkOoOffCraneTruck, !r.hookReleased);
    switch (r.input) {
      case Act::StartTruck:
        o().StartTruck();
        break;
      case Act::StartCrane:
        o().StartCrane();
        break;
      case Act::ModeKey:
        key(keys_->onOffCrane);
        break;
      case Act::Vincaktif:
        o().vincaktif();
        break;
      case Act::Vinckapali:
        o().vinckapali();
        break;
    }
    frames(1);
    const Expect& e = r.after;
    EXPECT_EQ(o().startTruck_Bool, e.truckOff);
    EXPECT_EQ(o().onBlockTruck_Bool, e.truckOff);
    EXPECT_EQ(o().startEngineIE_Sound_Truck, !e.truckOff);
    EXPECT_EQ(truckModel_->enabled(), !e.truckOff);
    EXPECT_EQ(truckModel_->keyHorn_Bool, !e.truckOff);
    EXPECT_EQ(com1_->enabled(), !e.truckOff);
    EXPECT_EQ(o().startCrane_Bool, e.carrierOff);
    EXPECT_EQ(o().onBlockCrane_Bool, e.carrierOff);
    EXPECT_EQ(car_->enabled(), !e.carrierOff);
    EXPECT_EQ(car_->keyHorn_Bool, !e.carrierOff);
    EXPECT_EQ(o().turnIndicatorIE_Start_Bool, !(e.truckOff && e.carrierOff));
    EXPECT_EQ(o().keyOnCrane_Bool, e.driveMode);
    EXPECT_EQ(car_->blockCarController, e.driveMode);
    EXPECT_FLOAT_EQ(car_->minPitch, e.driveMode ? 1.0f : 0.75f);
    EXPECT_EQ(crane_->onOffCrane_Bool, e.craneKeys);
    // The crane panel shows while the carrier runs.
    EXPECT_EQ(panel_->panelCraneIm->enabled(), !e.carrierOff);
    EXPECT_EQ(panel_->panelCraneImage->enabled(), !e.carrierOff);
  }
}

TEST_F(ONOFFTruckCraneTest, CarrierRestartedInCraneMode) {
  start();
  frames(1);
  o().StartCrane();
  key(keys_->onOffCrane);
  ASSERT_FALSE(o().keyOnCrane_Bool);
  o().StartCrane();
  o().StartCrane();
  frames(1);
  // Hook stowed: it neither drives nor answers the crane keys; the key then enters drive mode,
  // and a second press crane mode.
  EXPECT_FALSE(car_->blockCarController);
  EXPECT_FALSE(crane_->onOffCrane_Bool);
  key(keys_->onOffCrane);
  EXPECT_TRUE(car_->blockCarController);
  EXPECT_FALSE(crane_->onOffCrane_Bool);
  key(keys_->onOffCrane);
  EXPECT_FALSE(car_->blockCarController);
  EXPECT_TRUE(crane_->onOffCrane_Bool);
  // Restarted with the hook hanging free, the crane answers at once.
  releaseHook();
  o().StartCrane();
  ASSERT_FALSE(crane_->onOffCrane_Bool);
  o().StartCrane();
  EXPECT_TRUE(crane_->onOffCrane_Bool);
  // Each mode switch toggles the panel's mode letter, vincaktif twice too.
  const std::string letter = panel_->textStartCrane->text;
  o().vincaktif();
  const std::string once = panel_->textStartCrane->text;
  o().vincaktif();
  EXPECT_NE(once, letter);
  EXPECT_EQ(panel_->textStartCrane->text, letter);
}

TEST_F(ONOFFTruckCraneTest, CameraChoice) {
  start();
  frames(1);
  // Both off: orbit ↔ cab.
  key(keys_->cameraCraneA_B);
  EXPECT_FALSE(orbitCam_->enabled());
  EXPECT_TRUE(cabCam_->enabled());
  key(keys_->cameraCraneA_B);
  EXPECT_TRUE(orbitCam_->enabled());
  EXPECT_FALSE(cabCam_->enabled());
  // Truck running: the cab camera is refused, but going back to the orbit camera works.
  key(keys_->cameraCraneA_B);
  o().StartTruck();
  EXPECT_TRUE(orbit_->cameraCraneTruck);
  key(keys_->cameraCraneA_B);
  EXPECT_TRUE(orbitCam_->enabled());
  key(keys_->cameraCraneA_B);
  EXPECT_TRUE(orbitCam_->enabled());
  EXPECT_FALSE(cabCam_->enabled());
  // Carrier running: both ways again; the orbit camera follows the crane truck.
  o().StartTruck();
  o().StartCrane();
  EXPECT_FALSE(orbit_->cameraCraneTruck);
  key(keys_->cameraCraneA_B);
  EXPECT_TRUE(cabCam_->enabled());
  EXPECT_FALSE(o().onCameraCabine_Bool);
}

TEST_F(ONOFFTruckCraneTest, HeadlightKey) {
  struct Row {
    const char* what;
    State state;
    bool truckLit, craneLit;
  };
  const Row rows[] = {{"no engine: lights nothing", State::BothOff, false, false},
                      {"truck", State::Truck, true, false},
                      {"carrier", State::CarrierDrive, false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    rebuild();
    start();
    frames(1);
    const int before = alpha(*headlightsIcon_);
    if (r.state == State::Truck) o().StartTruck();
    if (r.state == State::CarrierDrive) o().StartCrane();
    key(keys_->headlinghts);
    EXPECT_FALSE(o().keyHeadlights_Bool);
    EXPECT_EQ(
        on(std::vector<Ref<Light>>(o().headlights_Truck.begin(), o().headlights_Truck.begin() + 2)),
        r.truckLit);
    EXPECT_FALSE(o().headlights_Truck[2]->enabled());
    EXPECT_EQ(on(o().headlights_Crane), r.craneLit);
    EXPECT_EQ(materialTruck_->emissive(), r.truckLit);
    EXPECT_EQ(materialCrane_->emissive(), r.craneLit);
    EXPECT_EQ(alpha(*headlightsIcon_), r.truckLit || r.craneLit ? 255 : before);
    // An engine stop leaves them on.
    if (r.state == State::Truck) o().StartTruck();
    if (r.state == State::CarrierDrive) o().StartCrane();
    EXPECT_EQ(o().headlights_Truck[0]->enabled(), r.truckLit);
    EXPECT_EQ(o().headlights_Crane[0]->enabled(), r.craneLit);
    // The next press switches everything off.
    key(keys_->headlinghts);
    EXPECT_TRUE(o().keyHeadlights_Bool);
    EXPECT_TRUE(off(o().headlights_Truck));
    EXPECT_TRUE(off(o().headlights_Crane));
    EXPECT_FALSE(materialTruck_->emissive());
    EXPECT_FALSE(materialCrane_->emissive());
    EXPECT_EQ(alpha(*headlightsIcon_), 50);
    EXPECT_EQ(headlightsIcon_->color.r, 1);
  }
}

TEST_F(ONOFFTruckCraneTest, BlinkPhasesSurviveAnEngineStop) {
  start();
  frames(1);
  key(keys_->turning);  // no engine: cannot start
  EXPECT_TRUE(o().keyTurnIndicator_Bool);
  EXPECT_FALSE(onoff_->isRoutineRunning("TurnIndicatorIE"));
  o().StartTruck();
  hold(keys_->turning);
  frames(1, kDt);
  hold(keys_->turning, false);
  // The first step runs at once: lamps lit, icon faded, the ticking on the camera's source.
  EXPECT_TRUE(on(o().turnIndicatorTruck));
  EXPECT_TRUE(off(o().turnIndicatorCrane));
  EXPECT_EQ(alpha(*indicatorIcon_), 50);
  EXPECT_EQ(camAudio_->clip, o().turnIndicatorSound);
  EXPECT_TRUE(camAudio_->isPlaying());
  // 0.35 s lit (six frames of 1/16 s reach it, five do not), then 0.35 s dark.
  frames(5, kDt);
  EXPECT_TRUE(on(o().turnIndicatorTruck));
  frames(1, kDt);
  EXPECT_TRUE(off(o().turnIndicatorTruck));
  EXPECT_EQ(alpha(*indicatorIcon_), 255);
  frames(5, kDt);
  EXPECT_TRUE(off(o().turnIndicatorTruck));
  frames(1, kDt);
  EXPECT_TRUE(on(o().turnIndicatorTruck));
  // The engine stops: the lamps stay lit until the dark phase; then the blink goes on with the
  // icon, lighting no lamp.
  o().StartTruck();
  frames(5, kDt);
  EXPECT_TRUE(on(o().turnIndicatorTruck));
  frames(1, kDt);
  int toggles = 0, lastAlpha = alpha(*indicatorIcon_);
  for (int i = 0; i < 30; ++i) {
    frames(1, kDt);
    if (alpha(*indicatorIcon_) != lastAlpha) ++toggles;
    lastAlpha = alpha(*indicatorIcon_);
    EXPECT_TRUE(off(o().turnIndicatorTruck)) << i;
  }
  EXPECT_GE(toggles, 4);
  // The key stops it even with no engine: lamps off, icon faded, ticking off.
  key(keys_->turning);
  EXPECT_TRUE(o().keyTurnIndicator_Bool);
  EXPECT_EQ(alpha(*indicatorIcon_), 50);
  EXPECT_FALSE(camAudio_->isPlaying());
  const bool phase = o().turnIndicatorIE_Bool;
  frames(12, kDt);
  EXPECT_EQ(o().turnIndicatorIE_Bool, phase);  // stopped, its phase kept
}

TEST_F(ONOFFTruckCraneTest, EngineStartRoutine) {
  start();
  frames(1);
  o().StartTruck();
  ASSERT_EQ(camAudio_->oneShots().size(), 1u);
  EXPECT_EQ(camAudio_->oneShots()[0].clip, "start");
  frames(7, kDt);
  EXPECT_FALSE(tractor_.engine->isPlaying());
  frames(1, kDt);  // 0.5 s
  EXPECT_TRUE(tractor_.engine->isPlaying());
  EXPECT_FALSE(o().startEngineIE_Bool);
  o().StartTruck();
  EXPECT_FALSE(tractor_.engine->isPlaying());
  EXPECT_EQ(camAudio_->oneShots().back().clip, "stop");
  EXPECT_TRUE(o().startEngineIE_Bool);
}

TEST_F(ONOFFTruckCraneTest, AStopWithinHalfASecondLeavesTheNextStartWhole) {
  // Started and stopped again before its loop: the next start of either engine still plays its
  // start sound and, half a second later, its loop.
  for (bool sameEngine : {true, false}) {
    SCOPED_TRACE(sameEngine);
    rebuild();
    start();
    frames(1);
    o().StartTruck();
    frames(3, kDt);
    o().StartTruck();
    frames(10, kDt);
    EXPECT_FALSE(tractor_.engine->isPlaying());
    EXPECT_TRUE(o().startEngineIE_Bool);
    if (sameEngine)
      o().StartTruck();
    else
      o().StartCrane();
    AudioSource& loop = sameEngine ? *tractor_.engine : *engine_;
    frames(8, kDt);
    EXPECT_TRUE(loop.isPlaying());
    size_t starts = 0;
    for (auto& s : camAudio_->oneShots()) starts += s.clip == "start";
    EXPECT_EQ(starts, 2u);
  }
}

TEST_F(ONOFFTruckCraneTest, SecondTrailerBodyAndIcon) {
  start();
  frames(1);
  // Truck engine off: neither shows.
  o().OnTrailer2();
  o().OnImageOnTraile();
  EXPECT_FALSE(o().trailer2->activeSelf());
  EXPECT_FALSE(o().trailer2Image->enabled());
  // Truck running, trailer coupled: the body is refused, the icon shows.
  o().StartTruck();
  trailer_->key_joinTrailer_Bool = false;
  o().OnTrailer2();
  o().OnImageOnTraile();
  EXPECT_FALSE(o().trailer2->activeSelf());
  EXPECT_TRUE(o().trailer2Image->enabled());
  EXPECT_TRUE(o().iconFrame->enabled());
  // Uncoupled: the body goes on instead of the two boards.
  trailer_->key_joinTrailer_Bool = true;
  o().OnTrailer2();
  EXPECT_TRUE(o().trailer2->activeSelf());
  EXPECT_FALSE(o().dop1->activeSelf());
  EXPECT_FALSE(o().dop2->activeSelf());
  EXPECT_TRUE(Log::contains("acti"));
  // Hiding works in any state.
  o().StartTruck();
  o().OnTrailer2();
  o().OnImageOnTraile();
  EXPECT_FALSE(o().trailer2->activeSelf());
  EXPECT_TRUE(o().dop1->activeSelf());
  EXPECT_FALSE(o().trailer2Image->enabled());
  EXPECT_FALSE(o().iconFrame->enabled());
  EXPECT_TRUE(Log::contains("kapatti"));
}
