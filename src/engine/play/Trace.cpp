/*
 * Writes chosen scene values as CSV text. Opening resolves each entry once to fix how many cells
 * it takes, and creates the file only if they all resolved. Each row then resolves its entries
 * afresh, so an object may vanish or come back between frames without shifting the columns. The
 * accessor, the reading and the reason string are scratch space overwritten by each lookup, and
 * rows are ignored unless the file is open.
 */
#include "engine/play/Trace.h"

#include <cerrno>
#include <cstring>

Trace::~Trace() { close(); }

// CSV quoting, used only when a separator, quote or line break demands it: a"b is written as
// "a""b".
void Trace::text(const std::string& s) {
  bool quote = s.find_first_of(",\"\n\r") != std::string::npos;
  if (!quote) {
    std::fputs(s.c_str(), file_);
    return;
  }
  std::fputc('"', file_);
  for (char ch : s) {
    if (ch == '"') std::fputc('"', file_);
    std::fputc(ch, file_);
  }
  std::fputc('"', file_);
}

bool Trace::open(const std::string& path, const PlayScript& script, Scene& scene,
                 LoadErrors& errors) {
  size_t before = errors.size();
  columns_.clear();
  for (const PlayTarget& t : script.trace) {
    Node* n = scene.find(t.object);
    if (!n) {
      errors.push_back({script.file, t.objectMark.line, t.objectMark.column,
                        "trace: no object at path \"" + t.object + "\""});
      continue;
    }
    std::string why;
    if (!access_.bind(*n, t, why) || !access_.read(reading_, why)) {
      errors.push_back({script.file, t.memberMark.line, t.memberMark.column, "trace: " + why});
      continue;
    }
    Column c;
    c.target = t;
    c.type = reading_.type;
    if (reading_.type == PlayReading::Type::Numbers) {
      c.width = reading_.count;
      c.parts = reading_.parts;
    }
    columns_.push_back(c);
  }
  if (errors.size() != before) return false;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    errors.push_back({path, 0, 0, std::string("cannot write the trace: ") + std::strerror(errno)});
    return false;
  }
  std::fputs("frame,seconds", file_);
  for (const Column& c : columns_) {
    std::string base = c.target.object + "." +
                       (c.target.component.empty() ? "" : c.target.component + ".") +
                       c.target.member;
    // A scalar has no parts and gets one heading; a reading with parts "xyz" gets three, ending in
    // .x, .y and .z.
    if (c.parts.empty()) {
      std::fputc(',', file_);
      text(base);
    }
    for (char p : c.parts) {
      std::fputc(',', file_);
      text(base + "." + p);
    }
  }
  std::fputc('\n', file_);
  return true;
}

void Trace::cells(const Column& c, Scene* scene) {
  Node* n = scene ? scene->find(c.target.object) : nullptr;
  bool ok = n && access_.bind(*n, c.target, why_) && access_.read(reading_, why_) &&
            reading_.type == c.type &&
            (c.type != PlayReading::Type::Numbers || reading_.count == c.width);
  if (!ok) {
    // One empty cell per reserved column: a width of 3 writes three commas, so the entries after
    // it stay under their headings.
    for (int i = 0; i < c.width; ++i) std::fputc(',', file_);
    return;
  }
  switch (reading_.type) {
    case PlayReading::Type::Bool:
      std::fputs(reading_.flag ? ",1" : ",0", file_);
      break;
    case PlayReading::Type::Number:
      std::fprintf(file_, ",%.9g", reading_.number);
      break;
    case PlayReading::Type::Text:
      std::fputc(',', file_);
      text(reading_.text);
      break;
    case PlayReading::Type::Numbers:
      for (int i = 0; i < reading_.count; ++i) std::fprintf(file_, ",%.9g", reading_.numbers[i]);
      break;
  }
}

void Trace::row(long frame, double seconds, Scene* scene) {
  if (!file_) return;
  std::fprintf(file_, "%ld,%.9g", frame, seconds);
  for (const Column& c : columns_) cells(c, scene);
  // Output is buffered, so a full disk may only show up later; closing checks again.
  if (std::fputc('\n', file_) == EOF) failed_ = true;
}

bool Trace::close() {
  // A repeated close, such as the destructor's, keeps the earlier result.
  if (!file_) return !failed_;
  if (std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}
