#pragma once
// The crane's indicator panel: slew dial, telescope and boom-angle markers with their counters,
// the crane-mode letter and the icon group. The crane's motion steps change its values and call
// its placement operations; it decides the zero state that stowing the hook by key needs.
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

// Its field names are the scene files' contract, odd spellings included: keep them.
class InfoPanelCrane : public Behaviour {
 public:
  Ref<Image> panelCraneIm;     // background
  Ref<Image> panelCraneRot;    // slew dial
  Ref<Image> panelArrowPos1;   // telescope marker
  Ref<Image> panelArrowPos2;   // boom-angle marker
  Ref<Image> panelCraneImage;  // icon group
  Ref<Image> panelCraneBot;
  float rotZ = 0;           // dial angle, degrees, unbounded
  float speesRotation = 0;  // dial degrees per second of slewing
  Ref<Text> textRotation;
  Ref<Text> textPosition1;
  int meterArrowPos1 = 0;    // telescope counter
  float arrowPos1 = 0;       // telescope marker x, canvas units
  float speesArrowPos1 = 0;  // units per second of telescoping
  Ref<Text> textPosition2;
  int meterArrowPos2 = 0;                // boom-angle counter
  float arrowPos2 = 0;                   // boom-angle marker y, canvas units
  float speesArrowPos2 = 0;              // units per second of luffing
  bool OnOffHoohIndicator_Bool = false;  // all three read-outs show "0"
  bool panelCrane_Script = true;         // next PanelCrane shows (true) or hides
  bool IconPanelPrane_Bool = true;       // next IconPanelCrane shows (true) or hides
  Ref<Text> textStartCrane;
  bool startCraneText_Bool = true;  // next StartCraneText writes "D" (true) or "P"

  // Marker tracks and bounds of this panel's layout, in canvas units.
  static constexpr float kArrowPos1Min = 113.6892f, kArrowPos1Max = 208.3227f;
  static constexpr float kArrowPos1Y = 39.8f;
  static constexpr float kArrowPos2Min = 23.9f, kArrowPos2Max = 87.3f;
  static constexpr float kArrowPos2X = 270.78f;
  static constexpr int kMeter1Max = 1670, kMeter2Max = 1720;

  void onFrame() override;

  void IndicatorCraneRot();
  void IndicatorCranePos1();
  void IndicatorCranePos2();
  void InMeter();
  void OnOffHoohIndicator();
  void PanelCrane();
  void IconPanelCrane();
  void StartCraneText();

  static void describe(TypeInfo<InfoPanelCrane>& t);
};
