#pragma once
// Power and lighting switchboard of the tractor truck and the truck crane: the two engines (one
// at a time), the crane truck's drive / crane mode, the orbit or cab camera, headlights and turn
// indicators with their icons, and the second trailer body's toggles.
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

class KeyController;
class CameraOrbitCar;
class CarControllerTruck;
class CarControllerCrane;
class CraneController;
class InfoPanelCrane;
class Trailer;

// The class name and its field names are the scene files' contract: keep their spelling.
class ONOFFTruckCrane : public Behaviour {
 public:
  Ref<KeyController> keyControllerScript;
  std::shared_ptr<AudioClip> startEngine;
  std::shared_ptr<AudioClip> stopEngine;
  bool startEngineIE_Bool = true;  // start sound pending: the start routine plays only while set
  Ref<Camera> cameraCranTruck;     // orbit camera; its node's audio source plays the one-shots
  Ref<Camera> camCabine;           // cab camera
  Ref<CameraOrbitCar> cameraOrbitCarScript;
  std::shared_ptr<Material> materialTruck;   // its emission follows the truck's headlights
  std::vector<Ref<Light>> headlights_Truck;  // elements 0 and 1 are switched
  std::vector<Ref<Light>> turnIndicatorTruck;
  Ref<CarControllerTruck> carControllerTruck;
  Ref<AudioSource> sound_Truck;            // engine loop
  bool startEngineIE_Sound_Truck = false;  // the truck engine runs
  bool startTruck_Bool = true;             // the truck engine is off
  bool onBlockTruck_Bool = true;           // true while the truck engine is off
  Ref<Node> com1;               // its box collider is on exactly while the truck engine runs
  Ref<Node> dop1, dop2;         // shown while the second trailer body is hidden
  Ref<Node> trailer2;           // the second trailer body
  bool OnTrailer2_Bool = true;  // the second body is hidden
  Ref<Trailer> trailerTruck;
  Ref<Image> trailer2Image, iconFrame;
  bool OnImageOnTraile2 = true;  // the two icon images are hidden
  std::shared_ptr<Material> materialCrane;
  std::vector<Ref<Light>> headlights_Crane;
  std::vector<Ref<Light>> turnIndicatorCrane;
  Ref<CarControllerCrane> carControllerCrane;
  Ref<AudioSource> sound_Crane;
  bool startEngineIE_Sound_Crane = false;  // the carrier engine runs
  bool startCrane_Bool = true;             // the carrier engine is off
  bool onBlockCrane_Bool = true;           // true while the carrier engine is off
  bool keyOnCrane_Bool = true;             // drive mode; false = crane mode
  Ref<CraneController> craneControllerScript;
  bool onCameraCabine_Bool = true;  // the orbit camera is active
  // True while the crane's hook is stowed; the crane writes it every frame.
  bool checkOoOffCraneTruck = true;
  Ref<Image> headlightsImage;
  Ref<Image> turnIndicatorImage;
  bool keyHeadlights_Bool = true;     // the next headlight key press switches them on
  bool keyTurnIndicator_Bool = true;  // the next indicator key press starts blinking
  std::shared_ptr<AudioClip> turnIndicatorSound;
  bool turnIndicatorIE_Bool = true;         // the next blink step lights the lamps
  bool turnIndicatorIE_Start_Bool = false;  // an engine runs: blinking may start
  Ref<CraneController> craneController;     // second receiver of the crane-mode flag
  Ref<InfoPanelCrane> InfoPanelCraneScript;

  void onCreate() override;
  void onFrame() override;

  void StartTruck();
  void StartCrane();
  void vincaktif();   // crane mode on
  void vinckapali();  // crane mode off
  void HeadlightsON();
  void HeadlightsOFF();
  void TurnIndicatorIEOn();  // one blink step
  void OnTrailer2();
  void OnImageOnTraile();
  void CheckONHook();

  // Start sound, half a second, then the loop of the engine that runs.
  Routine StartEngineIE();
  // One blink step every 0.35 s until stopped.
  Routine TurnIndicatorIE();

  static void describe(TypeInfo<ONOFFTruckCrane>& t);

 private:
  void craneMode(bool on);
  AudioSource& cameraAudio() const;
  bool wired_ = false;
};
