/*
 * Counts deliveries in the stored counter that other zones also use, and shows the finish object
 * at the quota. A "Cargo" delivery closes the zone and at the quota also hides the controls; a
 * "kargo2" delivery does neither.
 */
#include "game/kargosistem1.h"

#include "core/Log.h"
#include "game/StoredSettings.h"
#include "platform/settings.h"

void kargosistem1::onStart() {
  // The stored counter can outlast a scene, so it is removed first and the read below gives 0.
  Settings::get().deleteKey(stored::kCounter);
  sayi = stored::deliveries();
}

void kargosistem1::onFrame() { sayi = stored::deliveries(); }

void kargosistem1::onTriggerEnter(Collider& other) {
  // Closed by its first "Cargo" delivery, whatever other volume the node may carry.
  if (closed_) return;
  if (other.compareTag("Cargo")) {
    sayi = stored::countDelivery();
    closed_ = true;
    for (auto& c : node().components())
      if (auto* box = dynamic_cast<BoxCollider*>(c.get());
          box && !box->destroyed() && box->isTrigger) {
        // Only the first live trigger box goes; closed_ turns away entries through other volumes.
        scene().destroy(box);
        break;
      }
    // Tested with >= because other zones raise the same counter: it may already be past this
    // quota.
    if (sayi >= kargosayisi) {
      Log::info("Level Tamamlandı");
      finish->setActive(true);
      arackontrol->setActive(false);
      vinckontrol->setActive(false);
    }
  } else if (other.compareTag("kargo2")) {
    sayi = stored::countDelivery();
    if (sayi >= kargosayisi) {
      Log::info("Level Tamamlandı");
      finish->setActive(true);
    }
  }
}

void kargosistem1::describe(TypeInfo<kargosistem1>& t) {
  t.field("kargosayisi", &kargosistem1::kargosayisi);
  t.field("sayi", &kargosistem1::sayi);
  t.field("finish", &kargosistem1::finish);
  t.field("arackontrol", &kargosistem1::arackontrol);
  t.field("vinckontrol", &kargosistem1::vinckontrol);
}

REGISTER_COMPONENT(kargosistem1)
