/*
 * Puts the crane's slew angle and two counters on the panel, and derives from the written texts
 * whether all three read zero. Callers change the public values and then call the Indicator
 * methods, which place an image and rewrite its text. InMeter belongs before the two position
 * methods, since they print the counters as they find them.
 */
#include "crane/InfoPanelCrane.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/Mathf.h"

namespace {
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGreen{0, 1, 2.0f / 255.0f, 1};

// Decimal text of a 32-bit integer, written in place (short texts need no allocation).
void writeNumber(Text& text, int value) {
  // Holds the longest value, -2147483648, at 11 characters; to_chars adds no terminator, so r.ptr
  // marks the end.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  text.text.assign(buf, r.ptr);
}

// Truncated toward zero, held in the 32-bit range.
int truncate(float v) {
  // Negated so that NaN, which fails every ordered comparison, also enters this branch and becomes
  // 0.
  if (!(v > static_cast<float>(std::numeric_limits<int>::min())))
    return std::isnan(v) ? 0 : std::numeric_limits<int>::min();
  // As a float the int maximum rounds up to 2147483648, which the cast below could not represent;
  // >= keeps that value out.
  if (v >= static_cast<float>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}
}  // namespace

void InfoPanelCrane::onFrame() { OnOffHoohIndicator(); }

void InfoPanelCrane::OnOffHoohIndicator() {
  // The texts as last written, not the numbers behind them.
  OnOffHoohIndicator_Bool =
      textRotation->text == "0" && textPosition1->text == "0" && textPosition2->text == "0";
}

void InfoPanelCrane::IndicatorCraneRot() {
  Node& dial = panelCraneRot->node();
  dial.setRotation(Quat::euler(0, 0, rotZ));
  // A quaternion component, about the sine of half the angle, not degrees: 0.01 is reached near
  // 1.15 degrees. At rotZ 360 the dial is green again although the text reads 360.
  float z = dial.rotation().z;
  panelCraneRot->color = (z >= 0.01f || z <= -0.01f) ? kWhite : kGreen;
  // Anything strictly between -1 and 1 degrees is written as 0, which OnOffHoohIndicator accepts
  // as zero.
  writeNumber(*textRotation, truncate(rotZ));
}

void InfoPanelCrane::IndicatorCranePos1() {
  // Placed before the clamp: a marker held at a bound sits one step beyond it.
  panelArrowPos1->node().setPosition({arrowPos1, kArrowPos1Y, 0});
  arrowPos1 = mathf::clamp(arrowPos1, kArrowPos1Min, kArrowPos1Max);
  writeNumber(*textPosition1, meterArrowPos1);
}

void InfoPanelCrane::IndicatorCranePos2() {
  panelArrowPos2->node().setPosition({kArrowPos2X, arrowPos2, 0});
  arrowPos2 = mathf::clamp(arrowPos2, kArrowPos2Min, kArrowPos2Max);
  writeNumber(*textPosition2, meterArrowPos2);
}

// Bounds the counters before choosing colours: a step to -3 becomes 0 and green, a step of the
// first counter to 1675 becomes 1670 and white.
void InfoPanelCrane::InMeter() {
  meterArrowPos1 = mathf::clamp(meterArrowPos1, 0, kMeter1Max);
  meterArrowPos2 = mathf::clamp(meterArrowPos2, 0, kMeter2Max);
  panelArrowPos1->color = meterArrowPos1 != 0 ? kWhite : kGreen;
  panelArrowPos2->color = meterArrowPos2 != 0 ? kWhite : kGreen;
}

// The flag is read once so that the whole group switches together, then flipped for the next call.
// Hidden texts keep their contents, and the zero check goes on reading them.
void InfoPanelCrane::PanelCrane() {
  bool show = panelCrane_Script;
  panelCraneIm->setEnabled(show);
  panelCraneRot->setEnabled(show);
  panelArrowPos1->setEnabled(show);
  panelArrowPos2->setEnabled(show);
  textRotation->setEnabled(show);
  textPosition1->setEnabled(show);
  textPosition2->setEnabled(show);
  textStartCrane->setEnabled(show);
  panelCrane_Script = !show;
}

void InfoPanelCrane::IconPanelCrane() {
  bool show = IconPanelPrane_Bool;
  panelCraneImage->setEnabled(show);
  panelCraneBot->setEnabled(show);
  IconPanelPrane_Bool = !show;
}

void InfoPanelCrane::StartCraneText() {
  // "D" on the first call, then "P", ... (one letter by count: GCC 12 misreports a literal).
  textStartCrane->text.assign(1, startCraneText_Bool ? 'D' : 'P');
  startCraneText_Bool = !startCraneText_Bool;
}

void InfoPanelCrane::describe(TypeInfo<InfoPanelCrane>& t) {
  using P = InfoPanelCrane;
  t.field("panelCraneIm", &P::panelCraneIm);
  t.field("panelCraneRot", &P::panelCraneRot);
  t.field("panelArrowPos1", &P::panelArrowPos1);
  t.field("panelArrowPos2", &P::panelArrowPos2);
  t.field("panelCraneImage", &P::panelCraneImage);
  t.field("panelCraneBot", &P::panelCraneBot);
  t.field("rotZ", &P::rotZ).unit("deg");
  t.field("speesRotation", &P::speesRotation).unit("deg/s");
  t.field("textRotation", &P::textRotation);
  t.field("textPosition1", &P::textPosition1);
  t.field("meterArrowPos1", &P::meterArrowPos1);
  t.field("arrowPos1", &P::arrowPos1).unit("units");
  t.field("speesArrowPos1", &P::speesArrowPos1).unit("units/s");
  t.field("textPosition2", &P::textPosition2);
  t.field("meterArrowPos2", &P::meterArrowPos2);
  t.field("arrowPos2", &P::arrowPos2).unit("units");
  t.field("speesArrowPos2", &P::speesArrowPos2).unit("units/s");
  t.field("OnOffHoohIndicator_Bool", &P::OnOffHoohIndicator_Bool);
  t.field("panelCrane_Script", &P::panelCrane_Script);
  t.field("IconPanelPrane_Bool", &P::IconPanelPrane_Bool);
  t.field("textStartCrane", &P::textStartCrane);
  t.field("startCraneText_Bool", &P::startCraneText_Bool);
  t.method("IndicatorCraneRot", &P::IndicatorCraneRot);
  t.method("IndicatorCranePos1", &P::IndicatorCranePos1);
  t.method("IndicatorCranePos2", &P::IndicatorCranePos2);
  t.method("InMeter", &P::InMeter);
  t.method("OnOffHoohIndicator", &P::OnOffHoohIndicator);
  t.method("PanelCrane", &P::PanelCrane);
  t.method("IconPanelCrane", &P::IconPanelCrane);
  t.method("StartCraneText", &P::StartCraneText);
}

REGISTER_COMPONENT(InfoPanelCrane)
