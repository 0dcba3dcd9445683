// Counted delivery zones with real physics: the tag table of kargosistem, the shared counter
// "sayi" (deleted when the level starts, on disk as soon as a delivery counts), and the one-shot
// zone kargosistem1.
#include "GameRig.h"
#include "core/Log.h"
#include "game/kargosistem.h"
#include "game/kargosistem1.h"

// Drops tagged crates into trigger zones and checks what a delivery counts, logs, destroys and
// shows. The count lives in the settings under "sayi", not in one zone, so zones share it and it
// outlasts a play. It is deleted on the zones' first frame, which is why the tests call start()
// and steps(1) before the first deliver(). Crates are held as Ref, so a test can see that one was
// destroyed.
class CountedZonesTest : public GameRig {
 protected:
  kargosistem* zone(const std::string& name, Vec3 at, int quota) {
    Node* n = scene_->createNode(name);
    n->setPosition(at);
    trigger(n);
    auto* z = n->addComponent<kargosistem>();
    z->kargosayisi = quota;
    z->finish = element(name + "Finish");
    z->gorev = element(name + "Gorev");
    z->finish->setActive(false);
    z->gorev->setActive(false);
    return z;
  }
  // A crate waiting beside the zones; deliver() drops it into one.
  Ref<Node> crate(const std::string& name, const std::string& tag) {
    // newScene() does not reset this, so crates are parked at x -18, -16 and so on across the
    // rows, at z -10, away from the zones at z 0.
    waitingX_ += 2;
    return &body(name, tag, {waitingX_, 0.5f, -10})->node();
  }
  // Teleports the crate; the two steps let the physics notice it in the trigger. dx sets crates
  // side by side, as at 1 and -1, instead of inside each other.
  void deliver(const Ref<Node>& c, const kargosistem& z, float dx = 0) {
    c->setPosition(z.node().position() + Vec3{dx, 0.5f, 0});
    steps(2);
  }
  void deliver(const Ref<Node>& c, const kargosistem1& z) {
    c->setPosition(z.node().position() + Vec3{0, 0.5f, 0});
    steps(2);
  }
  float waitingX_ = -20;
};

TEST_F(CountedZonesTest, EachTagCountsAndEndsTheLevelByTheTable) {
  const struct {
    const char* tag;
    // At once means with the crate's own delivery, at quota with the delivery that completes the
    // level; showsGorev means that gorev appears in place of finish.
    bool destroyedAtOnce, destroyedAtQuota, showsGorev;
  } rows[] = {{"gorevtamam", true, false, false},
              {"kargo2", true, false, false},
              {"kargoyoket", false, false, false},
              {"gorevli", false, true, true},
              {"kargo", false, false, false}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.tag);
    newScene();
    addGround();
    kargosistem* z = zone("Zone", {0, 0, 0}, 2);
    Ref<Node> a = crate("A", r.tag), b = crate("B", r.tag), plain = crate("Plain", "Untagged");
    start();
    steps(1);
    Log::clear();
    deliver(plain, *z);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(settings().getInt("sayi", -1), -1) << "other tags do not count";

    deliver(a, *z, 1);
    EXPECT_TRUE(Log::contains("Kargo Bırakıldı1"));
    EXPECT_EQ(settings().getInt("sayi"), 1);
    EXPECT_EQ(!a, r.destroyedAtOnce);
    EXPECT_FALSE(z->finish->activeSelf());
    EXPECT_FALSE(Log::contains("Level Tamamlandı"));

    deliver(b, *z, -1);
    EXPECT_TRUE(Log::contains("Kargo Bırakıldı2"));
    EXPECT_TRUE(Log::contains("Level Tamamlandı"));
    EXPECT_EQ(!b, r.destroyedAtOnce || r.destroyedAtQuota);
    EXPECT_EQ(z->gorev->activeSelf(), r.showsGorev);
    EXPECT_EQ(z->finish->activeSelf(), !r.showsGorev);
    // Here both crates survive, so A can leave and return; the count goes to 3, past the quota of
    // 2.
    if (!r.destroyedAtOnce && !r.destroyedAtQuota) {
      // Out and in again: counted again.
      a->setPosition({0, 0.5f, -10});
      steps(2);
      deliver(a, *z, 1);
      EXPECT_EQ(settings().getInt("sayi"), 3);
    }
  }
}

TEST_F(CountedZonesTest, ZonesShareOneCounterThatStartsAtZeroAndIsOnDiskAtOnce) {
  settings().setInt("sayi", 5);  // left over from an earlier play
  settings().save();
  addGround();
  kargosistem* a = zone("ZoneA", {-5, 0, 0}, 3);
  kargosistem* b = zone("ZoneB", {5, 0, 0}, 3);
  Ref<Node> c1 = crate("C1", "kargo"), c2 = crate("C2", "kargo"), c3 = crate("C3", "kargo");
  start();
  steps(1);
  EXPECT_FALSE(settings().has("sayi")) << "deleted on the zones' first frame";
  EXPECT_EQ(a->sayi, 0);

  // Counted on from the left-over 5 this would be 6; "1" shows that the count began again.
  deliver(c1, *a, 1);
  EXPECT_EQ(storedOnDisk("sayi"), "1") << "saved at once, not at exit";
  deliver(c2, *a, -1);
  EXPECT_EQ(b->sayi, 2) << "every zone reads the shared counter";
  // ZoneA took two crates and ZoneB takes one, so the shared 3 meets ZoneB's quota. ZoneA's quota
  // is 3 as well, yet its finish stays hidden, as the last crate did not enter it.
  deliver(c3, *b);
  EXPECT_EQ(storedOnDisk("sayi"), "3");
  EXPECT_TRUE(b->finish->activeSelf()) << "the quota is reached in the zone of the last delivery";
  EXPECT_FALSE(a->finish->activeSelf());
}

TEST_F(CountedZonesTest, OneShotZoneTakesOnlyItsFirstCargo) {
  const struct {
    const char* tag;
    bool closes, hidesControls;
  } rows[] = {{"Cargo", true, true}, {"kargo2", false, false}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.tag);
    newScene();
    addGround();
    Node* n = scene_->createNode("Zone");
    trigger(n);
    auto* z = n->addComponent<kargosistem1>();
    z->kargosayisi = 1;
    z->finish = element("Finish");
    z->finish->setActive(false);
    z->arackontrol = element("CarControls");
    z->vinckontrol = element("CraneControls");
    Ref<Node> first = crate("First", r.tag), second = crate("Second", r.tag);
    start();
    steps(1);
    Log::clear();
    deliver(first, *z);
    EXPECT_EQ(settings().getInt("sayi"), 1);
    EXPECT_TRUE(z->finish->activeSelf());
    EXPECT_TRUE(Log::contains("Level Tamamlandı"));
    // A closing zone loses its collider, so the second crate has nothing to enter and the count
    // stays 1; with "kargo2" the trigger remains and the count reaches 2.
    EXPECT_EQ(n->getComponent<BoxCollider>() == nullptr, r.closes);
    EXPECT_EQ(z->arackontrol->activeSelf(), !r.hidesControls);
    EXPECT_EQ(z->vinckontrol->activeSelf(), !r.hidesControls);
    deliver(second, *z);
    EXPECT_EQ(settings().getInt("sayi"), r.closes ? 1 : 2);
  }
}
