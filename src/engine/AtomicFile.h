#pragma once
// Whole-file reads and crash-safe whole-file replacement, shared by the stores that keep player
// data (settings, level progress).
#include <string>
#include <string_view>

class AtomicFile {
 public:
  enum class ReadResult { Read, Missing, Failed };
  // The whole file into `out`; Failed with `error` set when it exists but cannot be read.
  static ReadResult read(const std::string& path, std::string& out, std::string& error);
  // Replaces the file (temporary file beside it, flush to disk, rename, sync of the folder), so
  // a crash or failure at any point leaves either the old or the new file whole. False with
  // `error` naming the step that failed.
  static bool write(const std::string& path, std::string_view content, std::string& error);
};
