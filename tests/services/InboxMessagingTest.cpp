// The inbox provider: message files in, lines out, bad files set aside, the token kept and never
// written to the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Log.h"
#include "engine/GameFixture.h"
#include "engine/services/InboxMessaging.h"
#include "engine/services/PushMessageFile.h"
#include "engine/storage/SettingsStore.h"

namespace fs = std::filesystem;

namespace {
// Feeds message files to an InboxMessaging provider in a data folder below the test's own
// directory, and collects what its handlers receive in got_ and tokens_. SetUp makes the folder
// and a first provider, drop() puts a file in, and look() runs enough frames for it to be read.
// restart() replaces the provider but keeps the folder, the settings and both lists, so a test can
// see what outlives a run.
class InboxTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    data_ = (dir_ / "data").string();
    fs::create_directories(data_);
    restart();
  }
  // The provider goes before the game whose settings it was built with.
  void TearDown() override {
    inbox_.reset();
    GameFixture::TearDown();
  }
  // A provider as a new run of the game makes it, with a handler that keeps what arrives.
  void restart(MessagingProvider::Config config = {}) {
    inbox_ = std::make_unique<InboxMessaging>(data_, config, game_->settings());
    // Handlers belong to one provider, so each restart has to add them again.
    inbox_->addMessageReceived(
        [this](const Messaging*, const PushMessage& m) { got_.push_back(m); });
    inbox_->addTokenReceived(
        [this](const Messaging*, const std::string& t) { tokens_.push_back(t); });
  }
  // Frames long enough for the provider to look at its folder.
  void look(int times = 1) {
    for (int i = 0; i < times * 20; ++i) {
      inbox_->frame();
      frames(1);
    }
  }
  void drop(const std::string& name, const std::string& text) {
    std::string why;
    // A failed ASSERT in a helper leaves only the helper; the test goes on and fails again at what
    // it expected to arrive.
    ASSERT_TRUE(InboxMessaging::drop(data_, name, text, why)) << why;
  }
  std::string data_;
  std::unique_ptr<InboxMessaging> inbox_;
  std::vector<PushMessage> got_;
  std::vector<std::string> tokens_;
};

TEST_F(InboxTest, AMessageFileIsDeliveredOnceInItsOwnOrderAndRemoved) {
  look();
  // Dropped before a.yaml, so the order of arrival shows sorting by name and not by time.
  drop("b.yaml", "from: second\n");
  drop("a.yaml",
       "notification: {title: T, body: B}\nfrom: first\nlink: https://x.test\n"
       "data: {zeta: 1, alpha: \"two words\"}\n");
  look();
  ASSERT_EQ(got_.size(), 2u);
  EXPECT_EQ(got_[0].from, "first") << "read in name order";
  ASSERT_TRUE(got_[0].notification);
  EXPECT_EQ(got_[0].notification->title, "T");
  EXPECT_FALSE(got_[0].notification->android);
  EXPECT_EQ(got_[0].link, "https://x.test");
  // The pairs keep the file's order; a sorted map would put alpha before zeta.
  EXPECT_EQ(got_[0].data, (std::vector<std::pair<std::string, std::string>>{
                              {"zeta", "1"}, {"alpha", "two words"}}));
  EXPECT_TRUE(fs::is_empty(InboxMessaging::inboxDir(data_)));
  // Another 60 frames, in which a file left behind would be delivered again.
  look(3);
  EXPECT_EQ(got_.size(), 2u);
}

TEST_F(InboxTest, AMalformedFileIsLoggedAtItsLineAndSetAsideAndTheNextStillArrives) {
  const std::string inbox = InboxMessaging::inboxDir(data_);
  drop("1-bad.yaml", "from: x\ndata: [1, 2]\n");
  drop("2-broken.json", "{\"from\": \"x\",\n \"data\": {\"a\": }\n");
  drop("3-good.yaml", "from: fine\n");
  look();
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0].from, "fine");
  EXPECT_TRUE(Log::contains("inbox: " + inbox + "/1-bad.yaml:2:7: 'data' is a map"));
  EXPECT_TRUE(Log::contains("inbox: " + inbox + "/2-broken.json:3:1: end of map flow not found"));
  EXPECT_TRUE(fs::exists(inbox + "/rejected/1-bad.yaml"));
  EXPECT_TRUE(fs::exists(inbox + "/rejected/2-broken.json"));
}

TEST_F(InboxTest, AFileOfAMebibyteIsRefusedUnread) {
  // The run of x's alone is as long as the limit; the keys around it take the file past it.
  drop("big.yaml", "from: x\ndata: {a: \"" + std::string(kMaxPushMessageBytes, 'x') + "\"}\n");
  look();
  EXPECT_TRUE(got_.empty());
  EXPECT_TRUE(fs::exists(InboxMessaging::inboxDir(data_) + "/rejected/big.yaml"));
}

TEST_F(InboxTest, TheTokenIsMadeOnceKeptAcrossRunsAndNeverLogged) {
  look();
  ASSERT_EQ(tokens_.size(), 1u);
  const std::string token = tokens_[0];
  EXPECT_EQ(token.size(), 32u);
  look(3);
  EXPECT_EQ(tokens_.size(), 1u) << "raised again only when it changes";
  restart();
  look();
  // A new provider raises the token once in its own run, so the list grows by one and both entries
  // must match.
  ASSERT_EQ(tokens_.size(), 2u);
  EXPECT_EQ(tokens_[1], token) << "the kept one";
  for (const auto& l : Log::lines()) EXPECT_EQ(l.find(token), std::string::npos) << l;
}

TEST_F(InboxTest, DependenciesAndPermissionAnswerAsTheSettingsSay) {
  restart({DependencyStatus::UnavailableMissing, false});
  PushTask deps = inbox_->checkAndFixDependencies();
  PushTask permission = inbox_->requestPermission();
  // No frame has run since the call, so the caller still has time to attach to the task.
  EXPECT_EQ(deps.state(), PushTask::State::Pending) << "answered on a later frame";
  look();
  EXPECT_EQ(deps.status(), DependencyStatus::UnavailableMissing);
  // A refused permission ends as a fault with a code name, not as a cancellation.
  ASSERT_TRUE(permission.isFaulted());
  EXPECT_EQ(permission.errors()[0].codeName, "PermissionDenied");
  PushTask sub = inbox_->subscribe("TestTopic");
  inbox_->subscribe("TestTopic");
  look();
  EXPECT_TRUE(sub.isCompleted());
  // Subscribing twice to one topic lists it once.
  EXPECT_EQ(inbox_->topics(), (std::vector<std::string>{"TestTopic"}));
}

TEST_F(InboxTest, AutomaticTokenRegistrationOffRaisesNoToken) {
  // Has to come before the first look(), in which the token would be raised.
  inbox_->setTokenRegistrationOnInitEnabled(false);
  look();
  EXPECT_TRUE(tokens_.empty());
  EXPECT_EQ(game_->settings().getInt(MessagingProvider::kAutoTokenKey, 1), 0);
}
}  // namespace
