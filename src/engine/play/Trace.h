#pragma once
// The --trace writer: one CSV row per frame of the values a play's `trace:` lists, for plotting
// and for comparing two runs. Numbers are written with 9 significant digits, enough to give back
// every float exactly, so equal runs give equal files.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/loading/LoadError.h"
#include "engine/play/PlayScript.h"
#include "engine/scene/PropertyAccess.h"

class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Creates the file and writes the header. Every entry must resolve on `scene` now, since its
  // shape (one number, a vector, a colour, a text) decides its columns; problems go to `errors`
  // as FILE:LINE:COLUMN: message.
  bool open(const std::string& path, const PlayScript& script, Scene& scene, LoadErrors& errors);
  // One row: the frame number, the scripted seconds so far, then every entry. An entry that no
  // longer resolves (its object destroyed, another scene) leaves its cells empty.
  void row(long frame, double seconds, Scene* scene);
  // Flushes and closes; false when anything could not be written.
  bool close();

 private:
  struct Column {
    PlayTarget target;
    PlayReading::Type type = PlayReading::Type::Number;
    int width = 1;
    std::string parts;  // Numbers: the part names, one column each
  };
  void cells(const Column& c, Scene* scene);
  void text(const std::string& s);

  std::FILE* file_ = nullptr;
  std::vector<Column> columns_;
  PropertyAccess access_;
  PlayReading reading_;
  std::string why_;
  bool failed_ = false;
};
