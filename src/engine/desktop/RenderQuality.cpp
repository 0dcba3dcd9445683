#include "engine/desktop/RenderQuality.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
// Minimal .. Maximum. On Mesa's software renderer a bigger shadow map costs in cache misses,
// multisampling in memory, and a render scale below 1 in the scaling blit, so the default level
// (High) keeps full resolution with a moderate shadow map; the top levels are for real GPUs.
const RenderQuality kDefaults[] = {
    {0, 0, 0.5f, 40, 4},  {0, 0, 1, 40, 8},     {512, 0, 1, 50, 12},
    {1024, 0, 1, 60, 16}, {2048, 2, 1, 80, 16}, {4096, 4, 1, 100, 16},
};
constexpr int kDefaultCount = sizeof kDefaults / sizeof kDefaults[0];

bool number(const BuildSettings& b, const std::string& key, double& out) {
  auto it = b.values.find(key);
  if (it == b.values.end()) return false;
  char* end = nullptr;
  out = std::strtod(it->second.c_str(), &end);
  return end && *end == '\0' && !it->second.empty();
}
}  // namespace

RenderQuality RenderQuality::forLevel(const BuildSettings& build, int level) {
  RenderQuality q = kDefaults[std::clamp(level, 0, kDefaultCount - 1)];
  const std::string base = "render." + std::to_string(level) + ".";
  double v;
  if (number(build, base + "shadowMap", v)) q.shadowMapSize = std::clamp(int(v), 0, 8192);
  if (number(build, base + "msaa", v)) q.msaa = std::clamp(int(v), 0, 16);
  if (number(build, base + "renderScale", v)) q.renderScale = std::clamp(float(v), 0.25f, 2.0f);
  if (number(build, base + "shadowDistance", v)) q.shadowDistance = std::max(float(v), 5.0f);
  if (number(build, base + "maxLights", v)) q.maxLights = std::clamp(int(v), 0, 16);
  return q;
}
