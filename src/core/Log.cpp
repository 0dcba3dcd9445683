/*
 * Keeps each diagnostic line in memory and copies it to standard error and to the log file while
 * one is open. Only the copies carry the level prefix, so contains() matches the bare, whole line.
 */
#include "core/Log.h"

#include <algorithm>

void Log::write(Level level, std::string_view line) {
  lines_.emplace_back(line);
  const char* prefix = level == Level::Warning ? "warning: "
                       : level == Level::Error ? "error: "
                                               : "";
  // A string_view need not end in a null character, so the length is passed explicitly.
  if (echo_) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  if (file_) {
    std::fprintf(file_, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    std::fflush(file_);
  }
}

bool Log::contains(std::string_view line) {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

bool Log::openFile(const std::string& path) {
  closeFile();
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void Log::closeFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
