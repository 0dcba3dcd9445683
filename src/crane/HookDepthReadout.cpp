/*
 * Turns the height of the boom tip above the hook into text, once per frame. The difference is
 * held in range and rounded to a whole count of last-digit units, and the text is rewritten only
 * when that count or the number of decimals changes.
 */
#include "crane/HookDepthReadout.h"

#include <charconv>
#include <cmath>

#include "core/Log.h"
#include "core/Mathf.h"

namespace {
// Far beyond any rope; keeps the scaled value well inside 64 bits.
constexpr double kMaxDepth = 1e9;
// Indexed by the digit count, so it needs kMaxDecimals + 1 entries.
constexpr long long kPow10[] = {1, 10, 100, 1000, 10000};
}  // namespace

void HookDepthReadout::onAfterFrame() {
  Node* h = hook.get();
  Node* tip = boomTip.get();
  Text* t = text.get();
  if (!h || !tip || !t) {
    if (!reported_) {
      reported_ = true;
      Log::error("HookDepthReadout on '" + node().path() + "': needs hook, boomTip and text");
    }
    return;
  }

  const int digits = mathf::clamp(decimals, 0, kMaxDecimals);
  double depth = static_cast<double>(tip->position().y) - static_cast<double>(h->position().y);
  if (!(depth > 0)) depth = 0;  // also NaN
  if (depth > kMaxDepth) depth = kMaxDepth;
  // Rounded once, here: the change test and the digits shown come from the same number.
  const long long units = std::llround(depth * static_cast<double>(kPow10[digits]));
  // Without shown_, a first depth of 0 at zero decimals would match the initial fields and never
  // be written.
  if (shown_ && units == shownUnits_ && digits == shownDecimals_) return;

  char buf[40];
  char* end = buf + sizeof buf;
  const long long scale = kPow10[digits];
  char* p = std::to_chars(buf, end, units / scale).ptr;
  if (digits > 0) {
    *p++ = '.';
    // Filled from the right so that leading zeros survive: 12.05 at two decimals is 1205 units, so
    // frac is 5 and comes out as 05.
    long long frac = units % scale;
    for (int i = digits - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + frac % 10);
      frac /= 10;
    }
    p += digits;
  }
  *p++ = ' ';
  *p++ = 'm';
  t->text.assign(buf, p);
  shown_ = true;
  shownUnits_ = units;
  shownDecimals_ = digits;
}

void HookDepthReadout::describe(TypeInfo<HookDepthReadout>& t) {
  t.field("hook", &HookDepthReadout::hook);
  t.field("boomTip", &HookDepthReadout::boomTip);
  t.field("text", &HookDepthReadout::text);
  t.field("decimals", &HookDepthReadout::decimals).range(0, HookDepthReadout::kMaxDecimals);
}

REGISTER_COMPONENT(HookDepthReadout)
