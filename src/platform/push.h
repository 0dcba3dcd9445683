#pragma once
// Implemented in engine/services/ (NullMessaging.cpp: the null service; InboxMessaging,
// MqttMessaging: the providers).
// The push-messaging service as gameplay code sees it. Every asynchronous operation gives a
// PushTask that completes later, on the main thread, while the game loop services the provider.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
// By value: Available, UnavailableDisabled, ... (the names logs and scene files use).
inline const std::vector<std::string>& dependencyStatusNames() {
  static const std::vector<std::string> names = {"Available",
                                                 "UnavailableDisabled",
                                                 "UnavailableInvalid",
                                                 "UnavailableMissing",
                                                 "UnavailablePermission",
                                                 "UnavailableUpdating",
                                                 "UnavailableUpdaterequired",
                                                 "UnavailableOther"};
  return names;
}
inline std::string_view dependencyStatusName(DependencyStatus s) {
  return dependencyStatusNames()[static_cast<size_t>(s)];
}

// One error of a faulted task. A group holds further errors (and may nest groups); an error of
// the messaging service's own type carries the name of its error code.
struct PushError {
  std::string text;
  bool serviceError = false;
  std::string codeName;  // for a service error
  std::vector<PushError> inner;
  bool isGroup() const { return !inner.empty(); }
  static PushError service(std::string codeName, std::string text) {
    return {std::move(text), true, std::move(codeName), {}};
  }
  static PushError other(std::string text) { return {std::move(text), false, {}, {}}; }
  static PushError group(std::vector<PushError> errors) {
    return {"one or more errors occurred", false, {}, std::move(errors)};
  }
};

class PushTask {
 public:
  enum class State { Pending, Completed, Canceled, Faulted };
  using Continuation = std::function<void(const PushTask&)>;
  // Runs `fn` on the main thread (from the loop's service step), at once when it is ended.
  using Poster = std::function<void(std::function<void()>)>;

  PushTask() : s_(std::make_shared<Shared>()) {}
  explicit PushTask(Poster post) : PushTask() { s_->post = std::move(post); }

  State state() const { return s_->state; }
  bool isCompleted() const { return s_->state == State::Completed; }
  bool isCanceled() const { return s_->state == State::Canceled; }
  bool isFaulted() const { return s_->state == State::Faulted; }
  const std::vector<PushError>& errors() const { return s_->errors; }
  DependencyStatus status() const { return s_->status; }  // a dependency check's result

  // The continuation runs on the main thread once the task has ended.
  void continueWithOnMainThread(Continuation fn) const {
    if (s_->state == State::Pending) {
      s_->continuations.push_back(std::move(fn));
      return;
    }
    PushTask self = *this;
    if (s_->post) {
      s_->post([self, fn = std::move(fn)] { fn(self); });
    } else {
      fn(self);
    }
  }

  // Providers end their tasks with these (on the main thread); each runs the continuations once.
  void complete(DependencyStatus status = DependencyStatus::Available) {
    s_->status = status;
    end(State::Completed);
  }
  void cancel() { end(State::Canceled); }
  void fault(std::vector<PushError> errors) {
    s_->errors = std::move(errors);
    end(State::Faulted);
  }

 private:
  struct Shared {
    State state = State::Pending;
    DependencyStatus status = DependencyStatus::UnavailableOther;
    std::vector<PushError> errors;
    std::vector<Continuation> continuations;
    Poster post;
  };
  void end(State st) {
    if (s_->state != State::Pending) return;
    s_->state = st;
    auto fns = std::move(s_->continuations);
    s_->continuations.clear();
    for (auto& fn : fns) fn(*this);
  }
  std::shared_ptr<Shared> s_;
};

struct AndroidNotificationParams {
  std::string channelId;
};

struct PushNotification {
  std::string title;
  std::string body;
  std::optional<AndroidNotificationParams> android;
};

// A received message. Its content is data: it is logged and shown, never opened or run.
struct PushMessage {
  std::optional<PushNotification> notification;
  std::string from;  // the sender id; may be empty
  std::optional<std::string> link;
  // In the order of the message file or JSON object.
  std::vector<std::pair<std::string, std::string>> data;
};

class Messaging {
 public:
  using MessageHandler = std::function<void(const Messaging* sender, const PushMessage&)>;
  // The token's value is for the handler alone: never logged.
  using TokenHandler = std::function<void(const Messaging* sender, const std::string& token)>;
  using HandlerId = int;

  virtual ~Messaging() = default;
  virtual PushTask checkAndFixDependencies() = 0;
  virtual HandlerId addMessageReceived(MessageHandler h) = 0;
  virtual void removeMessageReceived(HandlerId id) = 0;
  virtual HandlerId addTokenReceived(TokenHandler h) = 0;
  virtual void removeTokenReceived(HandlerId id) = 0;
  virtual PushTask subscribe(const std::string& topic) = 0;
  virtual PushTask requestPermission() = 0;
  // Whether the device token is registered automatically at start.
  virtual bool tokenRegistrationOnInitEnabled() const = 0;
  virtual void setTokenRegistrationOnInitEnabled(bool on) = 0;

  // The service of the running game; the null service until one is installed.
  static Messaging& get();
  static void set(Messaging* m);
};
