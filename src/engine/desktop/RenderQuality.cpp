#include "engine/desktop/RenderQuality.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/render/RenderSettingRanges.h"

namespace {
// Minimal .. Maximum. On Mesa's software renderer a bigger shadow map costs in cache misses,
// multisampling in memory, and a render scale below 1 in the scaling blit, so the default level
// (High) keeps full resolution with a moderate shadow map; the top levels are for real GPUs.
const RenderQuality kDefaults[] = {
    {0, 0, 0.5f, 40, 4},  {0, 0, 1, 40, 8},     {512, 0, 1, 50, 12},
    {1024, 0, 1, 60, 16}, {2048, 2, 1, 80, 16}, {4096, 4, 1, 100, 16},
};
constexpr int kDefaultCount = sizeof kDefaults / sizeof kDefaults[0];

// The level's value of `key`, clamped to what a renderer can take (build.yaml's loader refuses
// the rest; settings made in code may not have been through it).
bool number(const BuildSettings& b, const std::string& base, const char* key, double& out) {
  auto it = b.values.find(base + key);
  if (it == b.values.end()) return false;
  char* end = nullptr;
  out = std::strtod(it->second.c_str(), &end);
  if (!end || *end != '\0' || it->second.empty() || !std::isfinite(out)) return false;
  out = renderSettingRange(key)->clamp(out);
  return true;
}
}  // namespace

RenderQuality RenderQuality::forLevel(const BuildSettings& build, int level) {
  RenderQuality q = kDefaults[std::clamp(level, 0, kDefaultCount - 1)];
  const std::string base = "render." + std::to_string(level) + ".";
  double v;
  if (number(build, base, "shadowMap", v)) q.shadowMapSize = int(v);
  if (number(build, base, "msaa", v)) q.msaa = int(v);
  if (number(build, base, "renderScale", v)) q.renderScale = float(v);
  if (number(build, base, "shadowDistance", v)) q.shadowDistance = float(v);
  if (number(build, base, "maxLights", v)) q.maxLights = int(v);
  return q;
}
