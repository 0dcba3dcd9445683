#include "game/kargosistem.h"

#include <string_view>

#include "core/Log.h"
#include "game/StoredSettings.h"
#include "platform/settings.h"

namespace {
// What a delivery of each tag does, in the order the tags are tested.
struct TagRule {
  std::string_view tag;
  bool destroyAtOnce;
  bool destroyAtQuota;
  bool showsGorev;  // else finish
};
constexpr TagRule kRules[] = {
    {"gorevtamam", true, false, false},  {"kargo2", true, false, false},
    {"kargoyoket", false, false, false}, {"gorevli", false, true, true},
    {"kargo", false, false, false},
};
}  // namespace

void kargosistem::onStart() {
  Settings::get().deleteKey(stored::kCounter);
  sayi = 0;
}

void kargosistem::onFrame() { sayi = stored::deliveries(); }

void kargosistem::onTriggerEnter(Collider& other) {
  Node& body = other.node();
  for (const TagRule& rule : kRules) {
    if (!body.compareTag(rule.tag)) continue;
    sayi = stored::countDelivery();
    if (rule.destroyAtOnce) scene().destroy(&body);
    if (sayi >= kargosayisi) {
      if (rule.destroyAtQuota) scene().destroy(&body);
      Log::info("Level Tamamlandı");
      (rule.showsGorev ? gorev : finish)->setActive(true);
    }
    // Only one rule can match a tag; a destroyed body has no more to say.
    return;
  }
}

void kargosistem::describe(TypeInfo<kargosistem>& t) {
  t.field("kargosayisi", &kargosistem::kargosayisi);
  t.field("sayi", &kargosistem::sayi);
  t.field("finish", &kargosistem::finish);
  t.field("gorev", &kargosistem::gorev);
}

REGISTER_COMPONENT(kargosistem)
