#pragma once
// A fingerprint of what physics decided in a scene, pinned at the end of a level's play so that a
// change to physics shows up, and only such a change: a moved camera, a new sound or a new
// interface element leaves it alone. World poses and velocities are rounded (position to 0.1 mm,
// rotation components to 1e-5, velocities to 1 mm/s and 1 mrad/s) before hashing, so last-bit
// differences between an optimised and a sanitizer build do not flip it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Node;
class Scene;

// FNV-1a 64 over every rigid body in the world, depth first in scene order (bodies on destroyed
// or inactive nodes are out of the world and left out): its node's name, rounded world position
// and rotation, velocity and angular velocity; then the body count.
uint64_t transformsHash(const std::vector<Node*>& roots);
uint64_t transformsHash(const Scene& scene);

// 16 lowercase hex digits.
std::string transformsHashText(uint64_t hash);
// Exactly 16 hex digits (either case); false for anything else.
bool parseTransformsHash(std::string_view text, uint64_t& out);
