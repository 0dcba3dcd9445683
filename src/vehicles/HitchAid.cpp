/*
 * Measures the offset between the two coupling points each frame, splits it along the hitch's own
 * axes, and writes it to the text while the trailer is uncoupled and near. show keeps the panel in
 * step with shown_ and acts only on a change.
 */
#include "vehicles/HitchAid.h"

#include <cmath>
#include <cstdio>

#include "vehicles/Trailer.h"

namespace {
constexpr float kMeet = 0.1f;  // m: the trailer's own coupling distance
}

// shown_ begins as true, so this call gets past the early return in show and really hides the
// panel.
void HitchAid::onStart() { show(false); }

void HitchAid::show(bool on) {
  if (on == shown_) return;
  shown_ = on;
  if (panel) panel->setActive(on);
}

void HitchAid::onFrame() {
  const Trailer* t = trailer.get();
  // With a part missing, the panel and the last figures stay as they are.
  if (!t || !t->pointTruck || !t->pointTrailer || !text) return;
  const Node& hitch = *t->pointTruck;
  const Vec3 d = t->pointTrailer->position() - hitch.position();
  distance = d.length();
  // A kingpin 3 m back and 1 m to the right gives behind 3, side 1 and distance 3.16.
  behind = -Vec3::dot(d, hitch.forward());
  side = Vec3::dot(d, hitch.right());
  const bool uncoupled = t->key_joinTrailer_Bool;
  show(uncoupled && distance < showWithin);
  if (!shown_) return;
  // Formatted into a fixed buffer: the read-out changes every frame while backing up.
  if (distance < kMeet) {
    std::snprintf(buffer_, sizeof buffer_, "Hitch: %.2f m - couple now", double(distance));
    text->color = meetColor;
  } else {
    // Past the kingpin the way to it is forward again.
    std::snprintf(buffer_, sizeof buffer_, "Hitch: %.2f m %s, %.2f m %s", double(std::fabs(behind)),
                  behind >= 0 ? "back" : "ahead", double(std::fabs(side)),
                  side >= 0 ? "right" : "left");
    text->color = farColor;
  }
  if (text->text != buffer_) text->text = buffer_;
}

void HitchAid::describe(TypeInfo<HitchAid>& t) {
  t.field("trailer", &HitchAid::trailer);
  t.field("panel", &HitchAid::panel).optional();
  t.field("text", &HitchAid::text);
  t.field("showWithin", &HitchAid::showWithin).unit("m");
  t.field("farColor", &HitchAid::farColor);
  t.field("meetColor", &HitchAid::meetColor);
  t.field("distance", &HitchAid::distance);
  t.field("behind", &HitchAid::behind);
  t.field("side", &HitchAid::side);
}

REGISTER_COMPONENT(HitchAid)
