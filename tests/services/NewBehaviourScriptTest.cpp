// The messaging component against a recording service: the start-up order, the lines each
// message and task gives, the bounded buffer and the back key.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "engine/GameFixture.h"
#include "platform/ui.h"
#include "services/FakeServices.h"
#include "services/NewBehaviourScript.h"

namespace {
// Runs NewBehaviourScript against a FakeMessaging that records the calls made on it and whose
// tasks the test settles by hand. The service is set before the component is added; listen() then
// answers the dependency check, starts the scene and runs a frame, which leaves the subscription
// and permission tasks open. From there a test delivers messages or settles tasks and reads the
// outcome from logText, split by bufferLines(). Tests clear logText first to see only the lines of
// the step they check.
class MessagingComponent : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Messaging::set(&service_);
    script_ = scene_->createNode("Messaging")->addComponent<NewBehaviourScript>();
  }
  // The service stays set until the base tear-down is done, because the component removes its
  // handlers when it is destroyed.
  void TearDown() override {
    GameFixture::TearDown();
    Messaging::set(nullptr);
  }
  // Starts the scene with the dependency check already answered `status`.
  void listen(DependencyStatus status = DependencyStatus::Available) {
    // Answered before the scene starts, so the component finds the check already complete when it
    // asks.
    service_.dependencies.complete(status);
    start();
    frames(1);
  }
  std::vector<std::string> bufferLines() const {
    std::vector<std::string> out;
    std::string line;
    // Each newline ends a line. Text after the last newline is not returned, so a line missing its
    // ending would show up as missing in the comparisons.
    for (char c : script_->logText)
      if (c == '\n') {
        out.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    return out;
  }
  FakeMessaging service_;
  // Owned by its node in the scene; it dangles once that node is destroyed.
  NewBehaviourScript* script_ = nullptr;
};

TEST_F(MessagingComponent, StartsListeningInOrderAndLogsTheInitialisedLineBeforeTheSubscription) {
  listen();
  EXPECT_EQ(script_->dependencyStatus, DependencyStatus::Available);
  // The handlers come before the subscription, so a message that follows it finds a listener.
  EXPECT_EQ(service_.calls,
            (std::vector<std::string>{"check", "add message handler", "add token handler",
                                      "subscribe TestTopic", "permission"}));
  EXPECT_EQ(bufferLines(), (std::vector<std::string>{"Messaging initialized."}));
  // Settling a task writes its line at once, with no frame in between. Until then the buffer holds
  // just the initialised line.
  service_.subscription.complete();
  service_.permission.cancel();
  EXPECT_EQ(bufferLines(),
            (std::vector<std::string>{"Messaging initialized.", "SubscribeAsync completed",
                                      "RequestPermissionAsync canceled."}));
}

TEST_F(MessagingComponent, MissingDependenciesGiveOneErrorLineAndNoSubscription) {
  listen(DependencyStatus::UnavailableMissing);
  EXPECT_EQ(service_.calls, (std::vector<std::string>{"check"}));
  int errors = 0;
  for (const auto& l : Log::lines()) errors += l.find("UnavailableMissing") != std::string::npos;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(Log::contains("Could not resolve all messaging dependencies: UnavailableMissing"));
  // The error goes to the game's log only, not to the buffer shown on screen.
  EXPECT_TRUE(script_->logText.empty());
}

TEST_F(MessagingComponent, MessagesAreLoggedLineByLine) {
  listen();
  script_->logText.clear();
  struct Case {
    const char* name;
    PushMessage message;
    std::vector<std::string> lines;
  };
  // Parts that are absent give no line: an empty sender has no "from:", a missing link no "link:",
  // and empty data no "data:" heading. Data entries are indented by two spaces and keep their own
  // order.
  const Case cases[] = {
      {"notification without Android parameters",
       {PushNotification{"Crate", "Lift it", std::nullopt}, "", std::nullopt, {}},
       {"Received a new message", "title: Crate", "body: Lift it"}},
      {"notification with a channel, sender and link",
       {PushNotification{"T", "B", AndroidNotificationParams{"yard"}},
        "1234",
        "https://x.test/a",
        {}},
       {"Received a new message", "title: T", "body: B", "android channel_id: yard", "from: 1234",
        "link: https://x.test/a"}},
      {"data in its own order, empty sender",
       {std::nullopt, "", std::nullopt, {{"zeta", "1"}, {"alpha", "two words"}}},
       {"Received a new message", "data:", "  zeta: 1", "  alpha: two words"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_->logText.clear();
    service_.deliver(c.message);
    EXPECT_EQ(bufferLines(), c.lines);
  }
}

TEST_F(MessagingComponent, TheTokenIsNeverWrittenAnywhere) {
  listen();
  service_.giveToken("secret-token-42");
  // The line announcing the token is written, but it ends right after the colon and space where
  // the token would stand.
  EXPECT_NE(script_->logText.find("Received Registration Token: \n"), std::string::npos);
  EXPECT_EQ(script_->logText.find("secret-token-42"), std::string::npos);
  for (const auto& l : Log::lines()) EXPECT_EQ(l.find("secret-token-42"), std::string::npos);
}

TEST_F(MessagingComponent, TasksEndingBadlyLogTheirLinesAndReportFalse) {
  listen();
  PushTask canceled, faulted, completed, pending;
  canceled.cancel();
  // Groups nest and give no line of their own; their errors are written depth first. This tree
  // gives three lines: InvalidTopic, then the socket error from the inner group, then Unknown.
  // Service errors carry an "Error." prefix with their code, others just their text.
  faulted.fault({PushError::group({PushError::service("InvalidTopic", "bad topic"),
                                   PushError::group({PushError::other("socket closed")})}),
                 PushError::service("Unknown", "again")});
  completed.complete();
  script_->logText.clear();
  EXPECT_FALSE(script_->LogTaskCompletion(canceled, "Op"));
  EXPECT_EQ(bufferLines(), (std::vector<std::string>{"Op canceled."}));
  script_->logText.clear();
  EXPECT_FALSE(script_->LogTaskCompletion(faulted, "Op"));
  EXPECT_EQ(bufferLines(),
            (std::vector<std::string>{"Op encounted an error.", "Error.InvalidTopic: bad topic",
                                      "socket closed", "Error.Unknown: again"}));
  script_->logText.clear();
  EXPECT_TRUE(script_->LogTaskCompletion(completed, "Op"));
  // A task still pending reports false and writes nothing, so the buffer below holds only the line
  // of the completed one.
  EXPECT_FALSE(script_->LogTaskCompletion(pending, "Op"));
  EXPECT_EQ(bufferLines(), (std::vector<std::string>{"Op completed"}));
}

TEST_F(MessagingComponent, TheBufferDropsItsOldestLinesPastTheLimit) {
  listen();
  const size_t limit = NewBehaviourScript::kMaxLogSize;
  script_->logText.clear();
  // "a\n" then a line that brings the buffer to exactly the limit: nothing dropped.
  script_->DebugLog("a");
  // "a" with its newline is 2 characters and this line with its own is limit - 2, which makes
  // exactly the limit.
  script_->DebugLog(std::string(limit - 3, 'b'));
  EXPECT_EQ(script_->logText.size(), limit);
  // One character over: exactly the oldest line goes.
  script_->DebugLog("");
  // The empty line adds one newline, for limit + 1. Dropping "a" and its newline leaves limit - 1:
  // the b's and two newlines.
  EXPECT_EQ(script_->logText, std::string(limit - 3, 'b') + "\n\n");
  // Reset so that the check at the end shows that DebugLog itself moves the scroll position.
  script_->scrollViewVector.y = 0;
  // A single line as long as the limit leaves nothing.
  script_->DebugLog(std::string(limit, 'c'));
  EXPECT_EQ(script_->logText, "");
  EXPECT_EQ(script_->scrollViewVector.y, 2147483648.0f);
}

TEST_F(MessagingComponent, ToggleTokenOnInitInvertsTheSettingAndSaysSo) {
  listen();
  // The setting starts on, so two toggles give False and then True and leave it as it was. Entry 0
  // of the buffer is the initialised line.
  script_->ToggleTokenOnInit();
  script_->ToggleTokenOnInit();
  EXPECT_TRUE(service_.autoToken);
  EXPECT_EQ(bufferLines()[1], "Set TokenRegistrationOnInitEnabled to False");
  EXPECT_EQ(bufferLines()[2], "Set TokenRegistrationOnInitEnabled to True");
}

TEST_F(MessagingComponent, TheBackKeyQuitsAndDestructionRemovesBothHandlers) {
  listen();
  // Frames without the key must not quit, or the check after the key press would prove nothing.
  frames(2);
  EXPECT_FALSE(game_->quitRequested());
  game_->input().setKey(Key::Escape, true);
  frames(1);
  EXPECT_TRUE(game_->quitRequested());
  scene_->destroy(&script_->node());
  // Destroying the node removes the handlers at once, in the order they were added, so the token
  // handler's removal is the last call.
  EXPECT_EQ(service_.calls.back(), "remove token handler");
  EXPECT_EQ(service_.calls[service_.calls.size() - 2], "remove message handler");
}
}  // namespace

namespace {
TEST_F(MessagingComponent, TheLogViewShowsTheBufferWhileItIsAskedForAndScrollsToTheNewest) {
  listen();
  for (int i = 0; i < 40; ++i) script_->DebugLog("line " + std::to_string(i));
  // The view has to be asked for again in each frame it should stay; the first call creates its
  // nodes.
  script_->GUIDisplayLog();
  Node* view = scene_->find("MessagingLog");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(scene_->find("MessagingLog/View/Label")->getComponent<Text>()->text, script_->logText);
  // DebugLog sets a scroll position far beyond the text, which ends up as 0, the bottom of the
  // view.
  EXPECT_EQ(
      scene_->find("MessagingLog/View")->getComponent<ScrollRect>()->verticalNormalizedPosition,
      0.f)
      << "past the end: the newest lines";
  for (int i = 0; i < 3; ++i) {
    frames(1);
    script_->GUIDisplayLog();
  }
  EXPECT_TRUE(view->activeSelf());
  frames(2);
  // The view is switched off and not destroyed, so the pointer found earlier can still be read.
  EXPECT_FALSE(view->activeSelf()) << "no longer asked for";
}
}  // namespace
