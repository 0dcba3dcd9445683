/*
 * Sets up push messaging in stages and writes what it hears to a text buffer that can be shown on
 * screen. The dependency check comes first; only its success registers the handlers, subscribes
 * and asks for permission. Handlers and task results all end in DebugLog, which trims the buffer
 * and asks for the newest lines. GUIDisplayLog builds the view when needed and turns the shared
 * scroll offset into the scroll view's position and back, while onFrame hides the view once those
 * calls stop.
 */
#include "services/NewBehaviourScript.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Time.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace {
// 2^31 as a float: beyond any content height, so the view shows the newest lines.
constexpr float kScrollToEnd = 2147483648.0f;
// These labels begin the log lines that report how each task ended.
const std::string kSubscribeLabel = "SubscribeAsync";
const std::string kPermissionLabel = "RequestPermissionAsync";
// The log view: a panel on the right of the canvas, above the game's own interface.
constexpr Vec2 kViewSize{440, 400};
// With the view 440 wide, its right edge lies at 1040 + 220 = 1260, 20 units inside the 1280
// reference width.
constexpr Vec2 kViewCentre{1040, 400};
constexpr float kViewFontSize = 16;
constexpr float kLineSpacing = 1.2f;  // a line's height against the font size
}  // namespace

void NewBehaviourScript::onStart() {
  // The check may finish after this component is gone, so the callback holds a Ref and stops when
  // it reads null.
  Messaging::get().checkAndFixDependencies().continueWithOnMainThread(
      [self = Ref<NewBehaviourScript>(this)](const PushTask& task) {
        NewBehaviourScript* me = self.get();
        if (!me) return;
        me->dependencyStatus = task.status();
        if (me->dependencyStatus == DependencyStatus::Available) {
          me->InitializeMessaging();
        } else {
          // A failed check leaves the component without handlers, and this line goes to the
          // diagnostic log only, not to the buffer.
          Log::error("Could not resolve all messaging dependencies: " +
                     std::string(dependencyStatusName(me->dependencyStatus)));
        }
      });
}

void NewBehaviourScript::InitializeMessaging() {
  Messaging& m = Messaging::get();
  Ref<NewBehaviourScript> self(this);
  messageHandler_ = m.addMessageReceived([self](const Messaging* sender, const PushMessage& e) {
    if (auto* me = self.get()) me->OnMessageReceived(sender, e);
  });
  tokenHandler_ = m.addTokenReceived([self](const Messaging* sender, const std::string& token) {
    if (auto* me = self.get()) me->OnTokenReceived(sender, token);
  });
  // Tells onDestroy that both handler ids are valid and must be removed.
  listening_ = true;
  m.subscribe(topic).continueWithOnMainThread([self](const PushTask& task) {
    if (auto* me = self.get()) me->LogTaskCompletion(task, kSubscribeLabel);
  });
  DebugLog("Messaging initialized.");
  // Does not wait for the subscription; each task reports its own result.
  m.requestPermission().continueWithOnMainThread([self](const PushTask& task) {
    if (auto* me = self.get()) me->LogTaskCompletion(task, kPermissionLabel);
  });
}

// A view last asked for in frame 10 stays through frame 11 and is hidden in frame 12.
void NewBehaviourScript::onFrame() {
  if (Input::get().wentDown(Key::Escape)) App::get().quit();
  // The view stays only while the overlay keeps asking for it.
  if (Node* v = view_.get(); v && v->activeSelf() && Time::frameCount > viewShownFrame_ + 1)
    v->setActive(false);
}

void NewBehaviourScript::onDestroy() {
  // Without a successful dependency check no handlers were registered and the ids are still 0.
  if (!listening_) return;
  Messaging& m = Messaging::get();
  m.removeMessageReceived(messageHandler_);
  m.removeTokenReceived(tokenHandler_);
  listening_ = false;
}

void NewBehaviourScript::OnMessageReceived(const Messaging*, const PushMessage& e) {
  DebugLog("Received a new message");
  if (e.notification) {
    DebugLog("title: " + e.notification->title);
    DebugLog("body: " + e.notification->body);
    if (e.notification->android)
      DebugLog("android channel_id: " + e.notification->android->channelId);
  }
  if (!e.from.empty()) DebugLog("from: " + e.from);
  if (e.link) DebugLog("link: " + *e.link);
  if (!e.data.empty()) {
    DebugLog("data:");
    for (const auto& [key, value] : e.data) DebugLog("  " + key + ": " + value);
  }
}

// Records only that a token arrived, not its value.
void NewBehaviourScript::OnTokenReceived(const Messaging*, const std::string&) {
  DebugLog("Received Registration Token: ");
}

void NewBehaviourScript::ToggleTokenOnInit() {
  Messaging& m = Messaging::get();
  const bool on = !m.tokenRegistrationOnInitEnabled();
  m.setTokenRegistrationOnInitEnabled(on);
  DebugLog(std::string("Set TokenRegistrationOnInitEnabled to ") + (on ? "True" : "False"));
}

void NewBehaviourScript::DebugLog(std::string s) {
  Log::info(s);
  logText += s;
  logText += '\n';
  // Lengths count 16-bit units, as the buffer's limit does.
  auto units = [](const std::string& t) {
    // Counts from UTF-8 bytes without converting: a two-byte letter adds 1, a four-byte character
    // adds 2.
    size_t n = 0;
    for (unsigned char c : t) {
      if ((c & 0xC0) != 0x80) ++n;  // a lead byte starts a character
      if ((c & 0xF8) == 0xF0) ++n;  // beyond the basic plane: two units
    }
    return n;
  };
  // Drops whole lines from the oldest on. The text ends in a newline here, so each pass finds one;
  // a single line over the limit is itself removed, leaving the buffer empty.
  while (units(logText) > static_cast<size_t>(kMaxLogSize)) {
    const size_t end = logText.find('\n');
    logText.erase(0, end == std::string::npos ? logText.size() : end + 1);
  }
  // Each new line overrides the place the player had scrolled to.
  scrollViewVector.y = kScrollToEnd;
  // Before the view is first built there is no label; GUIDisplayLog fills it from the buffer
  // later.
  if (Text* t = label_.get() ? label_->getComponent<Text>() : nullptr) t->text = logText;
}

// True only for a task that completed without cancellation or error; one in none of these states
// logs nothing and gives false.
bool NewBehaviourScript::LogTaskCompletion(const PushTask& task, const std::string& operation) {
  if (task.isCanceled()) {
    DebugLog(operation + " canceled.");
    return false;
  }
  if (task.isFaulted()) {
    DebugLog(operation + " encounted an error.");
    for (const PushError& e : task.errors()) logError(e);
    return false;
  }
  if (task.isCompleted()) {
    DebugLog(operation + " completed");
    return true;
  }
  return false;
}

// Flattens nested groups depth first, one line per single error; a group without inner errors logs
// nothing.
void NewBehaviourScript::logError(const PushError& e) {
  if (e.isGroup()) {
    for (const PushError& inner : e.inner) logError(inner);
    return;
  }
  DebugLog((e.serviceError ? "Error." + e.codeName + ": " : std::string()) + e.text);
}

void NewBehaviourScript::GUIDisplayLog() {
  viewShownFrame_ = Time::frameCount;
  // Built on the first call, and again if the root node has gone since.
  if (!view_.get()) {
    // A canvas of its own, drawn over the scene's.
    Node* root = scene().createNode("MessagingLog");
    root->addComponent<Canvas>()->sortOrder = 50;
    Node* view = scene().createNode("View", root);
    view->setPosition({kViewCentre.x, kViewCentre.y, 0});
    view->addComponent<RectTransform>()->size = kViewSize;
    auto* back = view->addComponent<Image>();
    back->color = {0, 0, 0, 0.7f};
    Node* label = scene().createNode("Label", view);
    auto* rect = label->addComponent<RectTransform>();
    rect->size = kViewSize - Vec2{20, 0};
    // Pivoted at its top edge, the label grows downward as lines are added; the next step puts
    // that edge 200 units above the view's centre, at its top.
    rect->pivot = {0.5f, 1};
    label->setLocalPosition({0, kViewSize.y / 2, 0});
    auto* text = label->addComponent<Text>();
    text->fontSize = kViewFontSize;
    text->alignment = TextAlignment::Left;
    // Lets presses reach the background image, whose node carries the scroll view.
    text->raycastTarget = false;
    auto* scroll = view->addComponent<ScrollRect>();
    scroll->content = label;
    view_ = root;
    label_ = label;
  }
  view_->setActive(true);
  Node* view = view_->find("View");
  auto* scroll = view ? view->getComponent<ScrollRect>() : nullptr;
  // Copied on every call, which also covers lines logged before the label existed.
  if (Text* t = label_->getComponent<Text>()) t->text = logText;
  // The label as tall as its lines, so that its text starts at the view's top.
  const auto lines = static_cast<float>(std::count(logText.begin(), logText.end(), '\n'));
  auto* rect = label_->getComponent<RectTransform>();
  // A line takes 16 * 1.2 = 19.2 units, so 30 lines make 576 and leave 576 - 400 = 176 to scroll.
  // An empty buffer still gets one line's height.
  rect->size.y = std::max(1.f, lines) * kViewFontSize * kLineSpacing;
  if (!scroll) return;
  // scrollViewVector.y counts down from the top in content units; past the end shows the end.
  const float scrollable = rect->size.y - kViewSize.y;
  // Text that fits stays at the top, which also keeps the division below away from zero.
  if (scrollable <= 0) {
    scroll->setVerticalNormalizedPosition(1);
  } else if (scrollViewVector.y >= kScrollToEnd) {
    // The offset read back afterwards is the real end, so the marker lasts for one draw and the
    // player can then scroll up.
    scroll->setVerticalNormalizedPosition(0);
  } else {
    // With 176 units to scroll, an offset of 44 gives 1 - 44 / 176 = 0.75, and reading it back
    // gives 44 again. The setter clamps, so an offset out of range comes back within it.
    scroll->setVerticalNormalizedPosition(1 - scrollViewVector.y / scrollable);
  }
  // Where the player leaves it is kept for the next draw.
  scrollViewVector.y = (1 - scroll->verticalNormalizedPosition) * (scrollable > 0 ? scrollable : 0);
}

void NewBehaviourScript::describe(TypeInfo<NewBehaviourScript>& t) {
  t.field("scrollViewVector", &NewBehaviourScript::scrollViewVector)
      .readAs([](NewBehaviourScript& c) {
        // Reads as a three-part vector with z 0, though the field holds two.
        return Value{Vec3{c.scrollViewVector.x, c.scrollViewVector.y, 0}};
      });
  t.field("logText", &NewBehaviourScript::logText);
  t.property("kMaxLogSize", [](NewBehaviourScript&) { return Value{double{kMaxLogSize}}; });
  t.field("dependencyStatus", &NewBehaviourScript::dependencyStatus)
      .enumNames(dependencyStatusNames());
  t.field("topic", &NewBehaviourScript::topic);
  t.method("ToggleTokenOnInit", &NewBehaviourScript::ToggleTokenOnInit);
  t.method("DebugLog", &NewBehaviourScript::DebugLog);
  t.method("GUIDisplayLog", &NewBehaviourScript::GUIDisplayLog);
}

REGISTER_COMPONENT(NewBehaviourScript)
