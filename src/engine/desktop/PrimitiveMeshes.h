#pragma once
// The unit primitive meshes in one vertex and one index buffer: box (1 m cube), cylinder and
// sphere (1 m across, the cylinder 1 m tall along y), capsule (a 1 m sphere split at its equator,
// the halves tagged so the vertex shader can pull them apart) and plane (1 m square facing +y).
#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "engine/render/RenderList.h"
#include "platform/render.h"

struct MeshVertex {
  float x, y, z, side;  // side: +1 / -1 for the capsule's halves, 0 elsewhere
  float nx, ny, nz;
};

struct MeshRange {
  GLint baseVertex = 0;
  GLsizei indexCount = 0;
  size_t firstIndex = 0;
};

// Built on the CPU (tests read it); upload() puts it in buffers bound to the current VAO.
struct PrimitiveMeshes {
  std::vector<MeshVertex> vertices;
  std::vector<unsigned> indices;
  std::array<MeshRange, kMeshShapeCount> ranges;

  PrimitiveMeshes();
  const MeshRange& range(MeshShape s) const { return ranges[static_cast<size_t>(s)]; }
};
