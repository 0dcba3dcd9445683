#pragma once
// The keys a quality level of build.yaml's `render:` list may set, with the values a renderer can
// take: the loader refuses anything outside them, the renderer clamps to them.
#include <algorithm>
#include <string_view>

struct RenderSettingRange {
  const char* key;
  double min, max;
  bool whole;

  double clamp(double v) const { return std::clamp(v, min, max); }
};

inline constexpr RenderSettingRange kRenderSettingRanges[] = {
    {"shadowMap", 0, 8192, true},    {"msaa", 0, 16, true},
    {"renderScale", 0.25, 2, false}, {"shadowDistance", 5, 10000, false},
    {"maxLights", 0, 16, true},
};

// The range of `key`, or null for a key no renderer knows.
inline const RenderSettingRange* renderSettingRange(std::string_view key) {
  for (const RenderSettingRange& r : kRenderSettingRanges)
    if (key == r.key) return &r;
  return nullptr;
}
