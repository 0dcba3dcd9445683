#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The one diagnostic sink. Lines are kept in order (tests and play scripts read them), echoed to
// standard error and appended to the log file once the runtime opens one.
class Log {
 public:
  enum class Level { Info, Warning, Error };

  static void info(std::string_view line) { write(Level::Info, line); }
  static void warning(std::string_view line) { write(Level::Warning, line); }
  static void error(std::string_view line) { write(Level::Error, line); }
  static void write(Level level, std::string_view line);

  static const std::vector<std::string>& lines() { return lines_; }
  static bool contains(std::string_view line);
  static void clear() { lines_.clear(); }

  // Where lines go besides memory; both may be turned off (tests keep stderr quiet).
  static void setEcho(bool echo) { echo_ = echo; }
  static bool openFile(const std::string& path);
  static void closeFile();

 private:
  static inline std::vector<std::string> lines_;
  static inline bool echo_ = true;
  static inline std::FILE* file_ = nullptr;
};
