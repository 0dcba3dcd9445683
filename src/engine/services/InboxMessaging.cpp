/*
 * Turns files in a folder into delivered messages. The base class calls poll() each frame; it
 * looks at the folder at intervals, lists it when its modification time has changed, and hands
 * each finished file to readOne(). That method parses, removes and delivers the file, or moves it
 * to a subfolder which the listing skips because it takes regular files only.
 */
#include "engine/services/InboxMessaging.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/services/PushMessageFile.h"
#include "engine/storage/AtomicFile.h"

namespace fs = std::filesystem;

namespace {
// Written, not yet renamed into place: not a message yet.
bool unfinished(const std::string& name) {
  // Skips hidden names and names ending in ".tmp": "a.yaml.tmp" waits, while a bare "tmp" counts
  // as a message.
  return name.empty() || name[0] == '.' ||
         (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0);
}
}  // namespace

InboxMessaging::InboxMessaging(std::string dataDir, Config config, Settings& settings)
    : MessagingProvider(std::move(dataDir), config, settings), inbox_(inboxDir(this->dataDir())) {}

bool InboxMessaging::drop(const std::string& dataDir, const std::string& name,
                          const std::string& text, std::string& why) {
  std::error_code ec;
  fs::create_directories(inboxDir(dataDir), ec);
  if (ec) {
    why = "cannot make " + inboxDir(dataDir) + ": " + ec.message();
    return false;
  }
  return AtomicFile::write(inboxDir(dataDir) + "/" + name, text, why);
}

void InboxMessaging::poll() {
  if (Time::realTime < nextLook_) return;
  nextLook_ = Time::realTime + kPollSeconds;
  std::error_code ec;
  const fs::file_time_type changed = fs::last_write_time(inbox_, ec);
  if (ec || changed == seen_) return;
  // Noted before the listing, so a file that arrives during the reading changes the time again and
  // is found at a later look.
  seen_ = changed;
  const std::string dir = inbox_.string();
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && !unfinished(it->path().filename().string()))
      names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) readOne(dir + "/" + name, name);
}

void InboxMessaging::readOne(const std::string& path, const std::string& name) {
  std::string text, error;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  LoadErrors errors;
  PushMessage m;
  // Checked before reading, so an oversized file is not pulled into memory. The limit itself is
  // already refused.
  if (!ec && size >= kMaxPushMessageBytes) {
    errors.push_back({path, 0, 0,
                      "message of " + std::to_string(size) + " bytes refused (" +
                          std::to_string(kMaxPushMessageBytes) + " at most, less one)"});
  } else if (AtomicFile::read(path, text, error) != AtomicFile::ReadResult::Read) {
    Log::warning("inbox: " + path + " could not be read: " + error);
    return;
  }
  if (errors.empty() && parsePushMessage(path, text, m, errors)) {
    // Removed before delivery, so whatever a handler does, the file is not there to be read again.
    fs::remove(path, ec);
    if (ec) {
      // Delivered once only: a file that cannot go would arrive every look.
      Log::warning("inbox: " + path + " could not be removed (" + ec.message() + "); set aside");
    }
    deliver(m);
    // `ec` still holds the result of the removal: a delivered file that would not go falls through
    // and is moved aside.
    if (!ec) return;
  } else {
    for (const LoadError& e : errors) Log::error("inbox: " + e.text());
  }
  const std::string aside = inboxDir(dataDir()) + "/rejected";
  fs::create_directories(aside, ec);
  std::string target = aside + "/" + name;
  // Finds a free name, so earlier rejects are kept: "a", then "a.2", then "a.3".
  for (int n = 2; fs::exists(target, ec); ++n)
    target = aside + "/" + name + "." + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    Log::error("inbox: " + path + " could not be set aside (" + ec.message() +
               "); removing it so it is not read again");
    fs::remove(path, ec);
  } else {
    Log::warning("inbox: " + path + " set aside as " + target);
  }
}
