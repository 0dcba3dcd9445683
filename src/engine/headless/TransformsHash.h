#pragma once
// A fingerprint of where everything in a scene stands, pinned at the end of a level's play so a
// change that moves anything shows up. World poses are rounded (position to 0.1 mm, rotation
// components to 1e-5) before hashing, so last-bit differences between an optimised and a
// sanitizer build do not flip it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Node;
class Scene;

// FNV-1a 64 over every node depth first in scene order, active or not (destroyed ones left
// out): its name, child count, rounded world position and rotation; then the node count.
uint64_t transformsHash(const std::vector<Node*>& roots);
uint64_t transformsHash(const Scene& scene);

// 16 lowercase hex digits.
std::string transformsHashText(uint64_t hash);
// Exactly 16 hex digits (either case); false for anything else.
bool parseTransformsHash(std::string_view text, uint64_t& out);
