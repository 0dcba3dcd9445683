#pragma once
// Frame times and draw calls of a desktop run, for --stats: kept as a histogram sized up front,
// so a long windowed run counts its frames without allocating.
#include <cstdint>
#include <ostream>
#include <vector>

class FrameTimeStats {
 public:
  FrameTimeStats();
  void add(double frameMs, int drawCalls);
  long frames() const { return frames_; }
  double meanMs() const { return frames_ ? totalMs_ / static_cast<double>(frames_) : 0; }
  // The frame time 99 frames in 100 stay within, to the histogram's resolution.
  double p99Ms() const;
  double drawCallsPerFrame() const {
    return frames_ ? static_cast<double>(drawCalls_) / static_cast<double>(frames_) : 0;
  }
  // One line: frames, mean and 99th-percentile frame time, draw calls per frame.
  void print(std::ostream& out) const;

 private:
  std::vector<uint32_t> buckets_;
  long frames_ = 0;
  double totalMs_ = 0;
  int64_t drawCalls_ = 0;
};
