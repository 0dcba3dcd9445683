// The zone progress read-out: "N / Q" from the shared counter, for either zone kind, written only
// when a number changes, and a wiring fault reported once.
#include <algorithm>

#include "GameRig.h"
#include "core/Log.h"
#include "engine/CountingAllocator.h"
#include "game/QuotaReadout.h"

// Puts both zone kinds in one scene, hands the readout one, both or neither, and then changes the
// stored count or the zone's quota to see what the text becomes. The count travels through the
// setting "sayi", not through the zones, so setCount writes it and runs a step for the readout to
// notice. Text placed by hand acts as a marker: it survives exactly as long as the readout does
// not write.
class QuotaReadoutTest : public GameRig {
 protected:
  enum class Wiring { Zone, Zone1, Both, None };
  // A readout on a quota-3 zone of each kind, wired as told; the level has run its first frame.
  void build(Wiring w) {
    newScene();
    Node* zoneNode = scene_->createNode("Zone");
    auto* z = zoneNode->addComponent<kargosistem>();
    auto* z1 = zoneNode->addComponent<kargosistem1>();
    z->kargosayisi = z1->kargosayisi = 3;
    z->finish = z->gorev = z1->finish = element("Finish");
    readout_ = scene_->createNode("Readout")->addComponent<QuotaReadout>();
    text_ = text("Progress");
    text_->text = "unset";
    readout_->text = text_;
    if (w == Wiring::Zone || w == Wiring::Both) readout_->zone = z;
    if (w == Wiring::Zone1 || w == Wiring::Both) readout_->zone1 = z1;
    zone_ = z;
    start();
    steps(1);
  }
  void setCount(int n) {
    settings().setInt("sayi", n);
    steps(1);
  }
  // Counts every log line naming QuotaReadout, so a test that expects a given number must start
  // from a cleared log or none.
  long errorLines() const {
    return std::count_if(Log::lines().begin(), Log::lines().end(),
                         [](const std::string& l) { return l.find("QuotaReadout") != l.npos; });
  }

  QuotaReadout* readout_ = nullptr;
  kargosistem* zone_ = nullptr;
  Text* text_ = nullptr;
};

TEST_F(QuotaReadoutTest, ShowsTheSharedCounterAgainstTheQuotaForEitherZoneKind) {
  using W = Wiring;
  // Counts above the quota are shown as the quota: 7 of 3 reads "3 / 3". The first Zone1 row
  // follows one that stored 7 and still expects 0, so no count may carry over into a new build.
  const struct {
    Wiring wiring;
    int stored;  // -1: no delivery stored yet
    const char* shown;
  } rows[] = {{W::Zone, -1, "0 / 3"}, {W::Zone, 0, "0 / 3"}, {W::Zone, 1, "1 / 3"},
              {W::Zone, 3, "3 / 3"},  {W::Zone, 7, "3 / 3"}, {W::Zone1, -1, "0 / 3"},
              {W::Zone1, 2, "2 / 3"}, {W::Zone1, 4, "3 / 3"}};
  for (auto& r : rows) {
    SCOPED_TRACE(testing::Message()
                 << "zone1 " << (r.wiring == W::Zone1) << ", stored " << r.stored);
    build(r.wiring);
    if (r.stored >= 0) setCount(r.stored);
    EXPECT_EQ(text_->text, r.shown);
    EXPECT_EQ(errorLines(), 0);
  }
}

TEST_F(QuotaReadoutTest, RewritesOnlyWhenTheCountOrQuotaChanges) {
  build(Wiring::Zone);
  setCount(1);
  ASSERT_EQ(text_->text, "1 / 3");
  text_->text = "by hand";
  {
    // The scope spans three whole steps, so nothing else run in those frames may allocate either.
    counting_allocator::Scope scope;
    steps(3);
    EXPECT_EQ(scope.allocations(), 0u);
  }
  setCount(1);
  EXPECT_EQ(text_->text, "by hand") << "same count, same text";
  setCount(9);
  EXPECT_EQ(text_->text, "3 / 3");
  text_->text = "by hand";
  setCount(12);
  EXPECT_EQ(text_->text, "by hand") << "still shown clamped to the quota";
  // The stored count is still 12, so raising the quota to 10 moves the clamp and the text becomes
  // "10 / 10".
  zone_->kargosayisi = 10;
  steps(1);
  EXPECT_EQ(text_->text, "10 / 10");
}

TEST_F(QuotaReadoutTest, WithoutExactlyOneZoneLogsOnceAndLeavesTheText) {
  for (Wiring w : {Wiring::None, Wiring::Both}) {
    SCOPED_TRACE(w == Wiring::None ? "no zone" : "both zones");
    // Without this the second wiring would also count the line logged for the first.
    Log::clear();
    build(w);
    setCount(2);
    steps(5);
    EXPECT_EQ(errorLines(), 1);
    EXPECT_EQ(text_->text, "unset");
  }
}
