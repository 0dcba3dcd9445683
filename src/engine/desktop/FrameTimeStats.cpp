#include "engine/desktop/FrameTimeStats.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr double kBucketMs = 0.01;  // resolution of the percentile
constexpr int kBuckets = 100000;    // up to a second; longer frames count in the last
}  // namespace

FrameTimeStats::FrameTimeStats() : buckets_(kBuckets, 0) {}

void FrameTimeStats::add(double frameMs, int drawCalls) {
  const int i = std::clamp(static_cast<int>(frameMs / kBucketMs), 0, kBuckets - 1);
  ++buckets_[static_cast<size_t>(i)];
  ++frames_;
  totalMs_ += frameMs;
  drawCalls_ += drawCalls;
}

double FrameTimeStats::p99Ms() const {
  if (frames_ == 0) return 0;
  // The smallest time at or under which at least 99 % of the frames fall.
  const long need = (frames_ * 99 + 99) / 100;
  long seen = 0;
  for (int i = 0; i < kBuckets; ++i) {
    seen += buckets_[static_cast<size_t>(i)];
    if (seen >= need) return (i + 1) * kBucketMs;
  }
  return kBuckets * kBucketMs;
}

void FrameTimeStats::print(std::ostream& out) const {
  char line[160];
  std::snprintf(line, sizeof line,
                "stats: %ld frames, mean %.2f ms, p99 %.2f ms, %.1f draw calls per frame\n",
                frames_, meanMs(), p99Ms(), drawCallsPerFrame());
  out << line;
}
