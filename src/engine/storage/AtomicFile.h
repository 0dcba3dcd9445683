#pragma once
// Whole-file reads and crash-safe whole-file replacement, shared by the stores that keep player
// data (settings, level progress).
#include <functional>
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

  // Walks a file of our line formats: a header line, then lines each ending in a newline (a cut
  // line means the write was cut). `onLine` answers whether a line is well formed. `problem`
  // stays empty for a good file, else says what is wrong ("empty", "line 3 cut off", ...).
  static void readLines(std::string_view content, std::string_view header, std::string& problem,
                        const std::function<bool(std::string_view line)>& onLine);
  // Renames a damaged file to PATH.damaged, or PATH.damaged.2, .3 ... when that is taken (kept
  // for inspection: neither the next save nor a later damaged file overwrites one) and says so in
  // the log: "<what> PATH is damaged (<problem>); moved to ..., <then>".
  static void setAside(const std::string& path, const std::string& what, const std::string& problem,
                       const std::string& then);
};
