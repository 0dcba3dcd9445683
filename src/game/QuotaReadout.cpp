/*
 * Writes "count / quota" into a text. The quota comes from the one zone that is set, the count
 * from the settings entry the zones share, and the text is rebuilt only when either number differs
 * from the last one shown.
 */
#include "game/QuotaReadout.h"

#include <algorithm>
#include <charconv>

#include "core/Log.h"
#include "game/StoredSettings.h"
#include "platform/settings.h"

void QuotaReadout::onAfterFrame() {
  kargosistem* z = zone.get();
  kargosistem1* z1 = zone1.get();
  Text* t = text.get();
  // The two null tests are equal when both zones are set or neither is, so exactly one gets
  // through.
  if ((z == nullptr) == (z1 == nullptr) || t == nullptr) {
    if (!reported_) {
      reported_ = true;
      Log::error("QuotaReadout on '" + node().path() +
                 "': needs a text and exactly one of zone / zone1");
    }
    return;
  }

  const int quota = z ? z->kargosayisi : z1->kargosayisi;
  // The level's shared counter: deliveries in its other zones count toward this quota too.
  const int count = std::min(Settings::get().getInt(stored::kCounter, 0), quota);
  // shown_ forces the first write, since 0 of 0 would match the initial values. The count is
  // already capped: 5 delivered for a quota of 3 shows "3 / 3".
  if (shown_ && count == shownCount_ && quota == shownQuota_) return;

  // Each number gets room for any int ("-2147483648" is 11 characters).
  constexpr int kIntChars = 11;
  char buf[2 * kIntChars + 3];
  char* p = std::to_chars(buf, buf + kIntChars, count).ptr;
  *p++ = ' ';
  *p++ = '/';
  *p++ = ' ';
  p = std::to_chars(p, p + kIntChars, quota).ptr;
  t->text.assign(buf, p);
  shown_ = true;
  shownCount_ = count;
  shownQuota_ = quota;
}

void QuotaReadout::describe(TypeInfo<QuotaReadout>& t) {
  t.field("zone", &QuotaReadout::zone).optional();
  t.field("zone1", &QuotaReadout::zone1).optional();
  t.field("text", &QuotaReadout::text);
}

REGISTER_COMPONENT(QuotaReadout)
