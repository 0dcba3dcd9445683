// The crane panel: read-outs, colours, clamps, the zero state and its toggles.
#include "CraneRig.h"

namespace {
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGreen{0, 1, 2.0f / 255.0f, 1};
}  // namespace

class InfoPanelCraneTest : public CraneRig {
 protected:
  void SetUp() override {
    CraneRig::SetUp();
    start();
    frames(1);
  }
};

TEST_F(InfoPanelCraneTest, DialShowsWholeDegreesTowardZeroAndIsGreenOnlyNearUpright) {
  struct Case {
    float rotZ;
    const char* text;
    bool green;
  };
  const Case cases[] = {
      {0.9f, "0", true},    {-0.9f, "0", true},   {-1.0f, "-1", true}, {1.2f, "1", false},
      {45.7f, "45", false}, {-360, "-360", true}, {359, "359", true},  {358, "358", false},
      {721, "721", true},   {-1.5f, "-1", false},
  };
  for (const Case& c : cases) {
    panel_->rotZ = c.rotZ;
    panel_->IndicatorCraneRot();
    EXPECT_EQ(panel_->textRotation->text, c.text) << c.rotZ;
    EXPECT_EQ(panel_->panelCraneRot->color, c.green ? kGreen : kWhite) << c.rotZ;
    EXPECT_NEAR(panel_->panelCraneRot->node().euler().z, Quat::euler(0, 0, c.rotZ).toEuler().z,
                1e-3f);
  }
}

TEST_F(InfoPanelCraneTest, ZeroStateReadsTheTextsNotTheNumbers) {
  frames(1);
  EXPECT_TRUE(panel_->OnOffHoohIndicator_Bool);
  panel_->meterArrowPos1 = 7;  // not shown yet
  frames(1);
  EXPECT_TRUE(panel_->OnOffHoohIndicator_Bool);
  panel_->rotZ = -360;  // green, but the read-out is not "0"
  panel_->IndicatorCraneRot();
  frames(1);
  EXPECT_FALSE(panel_->OnOffHoohIndicator_Bool);
  panel_->textRotation->text = "0";
  panel_->textPosition2->text = "00";
  frames(1);
  EXPECT_FALSE(panel_->OnOffHoohIndicator_Bool);
}

TEST_F(InfoPanelCraneTest, TelescopeMarkerIsPlacedBeforeTheClamp) {
  const float dt = 0.1f;
  crane_->koluzatac();  // toward the lower bound, where the marker starts
  frames(3, dt);
  const float below = InfoPanelCrane::kArrowPos1Min - panel_->speesArrowPos1 * dt;
  EXPECT_NEAR(panel_->panelArrowPos1->node().position().x, below, 1e-4f);
  EXPECT_FLOAT_EQ(panel_->panelArrowPos1->node().position().y, 39.8f);
  EXPECT_FLOAT_EQ(panel_->arrowPos1, InfoPanelCrane::kArrowPos1Min);
}

TEST_F(InfoPanelCraneTest, BoomMarkerIsPlacedTwicePerStepOnItsTrack) {
  const float dt = 0.1f;
  panel_->arrowPos2 = InfoPanelCrane::kArrowPos2Max - 0.2f;
  crane_->koluindir();  // marker up by 0.5 a frame: past the upper bound
  frames(1, dt);
  // Placed at the old value, moved, clamped after the second placement.
  EXPECT_NEAR(panel_->panelArrowPos2->node().position().y, InfoPanelCrane::kArrowPos2Max + 0.3f,
              1e-4f);
  EXPECT_FLOAT_EQ(panel_->panelArrowPos2->node().position().x, 270.78f);
  EXPECT_FLOAT_EQ(panel_->arrowPos2, InfoPanelCrane::kArrowPos2Max);
}

TEST_F(InfoPanelCraneTest, CountersChangeAfterTheReadOutAndAreClampedBeforeTheNext) {
  struct Frame {
    bool kisalt;       // the kolsistemkisalt step, else kolsistemuzat
    const char* text;  // after the frame
    int meter;         // between frames
    bool green;
  };
  // Telescope counter: the kisalt step counts up, the uzat step down to -1 and back to 0.
  const Frame steps[] = {
      {true, "0", 1, true},   {true, "1", 2, false},  {false, "2", 1, false},
      {false, "1", 0, false}, {false, "0", -1, true}, {false, "0", -1, true},
  };
  for (const Frame& f : steps) {
    f.kisalt ? crane_->kolkisaltac() : crane_->koluzatac();
    frames(1, 0.05f);
    crane_->kolkisaltdur();
    crane_->koluzaltdur();
    EXPECT_EQ(panel_->textPosition1->text, f.text);
    EXPECT_EQ(panel_->meterArrowPos1, f.meter);
    EXPECT_EQ(panel_->panelArrowPos1->color, f.green ? kGreen : kWhite);
  }
  // Boom counter at its top: shown as 1720, left at 1721, clamped again by the next step.
  panel_->meterArrowPos2 = 1720;
  crane_->koluindir();
  frames(2, 0.05f);
  EXPECT_EQ(panel_->textPosition2->text, "1720");
  EXPECT_EQ(panel_->meterArrowPos2, 1721);
}

TEST_F(InfoPanelCraneTest, TogglesFlipWithoutLookingAtTheState) {
  InfoPanelCrane& p = *panel_;
  Component* shown[] = {p.panelCraneIm.get(),   p.panelCraneRot.get(), p.panelArrowPos1.get(),
                        p.panelArrowPos2.get(), p.textRotation.get(),  p.textPosition1.get(),
                        p.textPosition2.get(),  p.textStartCrane.get()};
  for (bool expected : {true, false, true}) {
    p.PanelCrane();
    for (Component* c : shown) EXPECT_EQ(c->enabled(), expected);
  }
  p.IconPanelCrane();
  p.IconPanelCrane();
  EXPECT_FALSE(p.panelCraneImage->enabled());
  EXPECT_FALSE(p.panelCraneBot->enabled());
  for (const char* letter : {"D", "P", "D"}) {
    p.StartCraneText();
    EXPECT_EQ(p.textStartCrane->text, letter);
  }
}
