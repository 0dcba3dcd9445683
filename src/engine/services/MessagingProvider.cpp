/*
 * Queues work with post() and runs it in frame(), so tasks started by a call end on a later frame
 * and not inside the call. Each frame runs the queued work, then the provider's poll(), then
 * announces the device token if handlers are waiting for it. Handlers sit in maps under ids from
 * one shared counter, and the token is read from the data folder or made there on first use.
 */
#include "engine/services/MessagingProvider.h"

#include <filesystem>
#include <random>

#include "core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "platform/settings.h"

namespace {
constexpr int kTokenHexDigits = 32;
}  // namespace

MessagingProvider::MessagingProvider(std::string dataDir, Config config, Settings& settings)
    : dataDir_(std::move(dataDir)), config_(config), settings_(settings) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
}

PushTask MessagingProvider::newTask() {
  // Gives the task a way to queue work on this provider through a bare `this`, so the provider
  // must outlive its use.
  return PushTask([this](std::function<void()> fn) { post(std::move(fn)); });
}

PushTask MessagingProvider::checkAndFixDependencies() {
  PushTask t = newTask();
  // Queued even though the answer is known, so the caller can attach its continuation before the
  // task ends.
  post([t, s = config_.dependencies]() mutable { t.complete(s); });
  return t;
}

Messaging::HandlerId MessagingProvider::addMessageReceived(MessageHandler h) {
  messageHandlers_[nextId_] = std::move(h);
  return nextId_++;
}
void MessagingProvider::removeMessageReceived(HandlerId id) { messageHandlers_.erase(id); }
Messaging::HandlerId MessagingProvider::addTokenReceived(TokenHandler h) {
  tokenHandlers_[nextId_] = std::move(h);
  return nextId_++;
}
void MessagingProvider::removeTokenReceived(HandlerId id) { tokenHandlers_.erase(id); }

PushTask MessagingProvider::subscribe(const std::string& topic) {
  PushTask t = newTask();
  // The topic is listed once, but a repeated call still starts a subscription, so its own task
  // gets an answer.
  if (std::find(topics_.begin(), topics_.end(), topic) == topics_.end()) topics_.push_back(topic);
  startSubscription(topic, t);
  return t;
}

void MessagingProvider::startSubscription(const std::string&, PushTask task) {
  post([task]() mutable { task.complete(); });
}

PushTask MessagingProvider::requestPermission() {
  PushTask t = newTask();
  post([t, granted = config_.permission]() mutable {
    if (granted)
      t.complete();
    else
      t.fault({PushError::service("PermissionDenied", "notifications are not allowed")});
  });
  return t;
}

bool MessagingProvider::tokenRegistrationOnInitEnabled() const {
  return settings_.getInt(kAutoTokenKey, 1) != 0;
}

void MessagingProvider::setTokenRegistrationOnInitEnabled(bool on) {
  settings_.setInt(kAutoTokenKey, on ? 1 : 0);
}

const std::string& MessagingProvider::token() {
  if (!token_.empty()) return token_;
  const std::string path = dataDir_ + "/push-token";
  std::string kept, error;
  if (AtomicFile::read(path, kept, error) == AtomicFile::ReadResult::Read) {
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
    // Accepts any non-empty run of lowercase hex digits; the length is not checked. Anything else
    // is replaced by a new token.
    if (!kept.empty() && kept.find_first_not_of("0123456789abcdef") == std::string::npos) {
      token_ = kept;
      return token_;
    }
    Log::warning(path + " holds no device token; a new one is made");
  }
  std::random_device rd;
  static const char* const kHex = "0123456789abcdef";
  for (int i = 0; i < kTokenHexDigits; ++i) token_ += kHex[rd() % 16];
  // A failed write is only logged: token_ serves this run, and the next run makes another.
  if (!AtomicFile::write(path, token_ + "\n", error))
    Log::warning("the device token could not be kept: " + error);
  return token_;
}

void MessagingProvider::deliver(const PushMessage& m) {
  // Copies: a handler may remove itself.
  auto handlers = messageHandlers_;
  // As the loop walks the copy, a handler removed by an earlier one still gets this message, and
  // one added meanwhile waits for the next.
  for (auto& [id, h] : handlers) h(this, m);
}

void MessagingProvider::frame() {
  // Work posted by what runs here waits for the next frame.
  running_.swap(posted_);
  for (auto& fn : running_) fn();
  running_.clear();
  poll();
  // The token is not made until a handler exists and registration is on. announced_ starts empty,
  // so the first pass announces; later passes find it equal and stay quiet, also for handlers
  // added afterwards.
  if (!tokenHandlers_.empty() && tokenRegistrationOnInitEnabled() && token() != announced_) {
    announced_ = token();
    auto handlers = tokenHandlers_;
    for (auto& [id, h] : handlers) h(this, announced_);
  }
}
