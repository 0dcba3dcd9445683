#pragma once
// The messaging provider with nothing to install: each message is one file dropped into the
// data folder's inbox/ (the shape of PushMessageFile.h), read in name order a few times a second,
// delivered on the main thread and removed. A file that is not a message is logged with its
// path and line and moved to inbox/rejected/, never lost silently.
#include <filesystem>
#include <string>

#include "engine/services/MessagingProvider.h"

class InboxMessaging : public MessagingProvider {
 public:
  static constexpr double kPollSeconds = 0.25;  // real time between looks at the folder

  InboxMessaging(std::string dataDir, Config config, Settings& settings);
  static std::string inboxDir(const std::string& dataDir) { return dataDir + "/inbox"; }
  // Writes `text` as inbox/NAME whole (through a temporary file the reader skips). False with
  // `why` when it could not.
  static bool drop(const std::string& dataDir, const std::string& name, const std::string& text,
                   std::string& why);

 protected:
  void poll() override;

 private:
  void readOne(const std::string& path, const std::string& name);
  double nextLook_ = 0;
  // Looked at only when the folder changed (a file renamed in or out): a quiet inbox costs a
  // stat a look, and no allocation.
  std::filesystem::path inbox_;
  std::filesystem::file_time_type seen_{};
};
