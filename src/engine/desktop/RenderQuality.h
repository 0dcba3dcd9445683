#pragma once
// What a quality level changes in the renderer. The levels come from build.yaml's `render:` list
// (one entry per quality name, in order); levels it leaves out take the built-in table.
#include "engine/loading/BuildSettings.h"

struct RenderQuality {
  int shadowMapSize = 1024;   // texels a side; 0 = no shadows
  int msaa = 0;               // samples a pixel; 0 or 1 = none
  float renderScale = 1;      // the 3D scene's resolution against the window's
  float shadowDistance = 60;  // metres of view the shadow map covers
  int maxLights = 16;         // point and spot lights at once (nearest to the camera win)

  // Costly to change: needs new framebuffers or textures.
  bool sameTargets(const RenderQuality& o) const {
    return shadowMapSize == o.shadowMapSize && msaa == o.msaa && renderScale == o.renderScale;
  }
  static RenderQuality forLevel(const BuildSettings& build, int level);
};
