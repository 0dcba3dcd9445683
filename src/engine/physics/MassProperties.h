#pragma once
// How a compound body's mass spreads over its colliders, apart from any physics library so it
// can be checked by hand.
#include <cstddef>
#include <span>

#include "core/Quat.h"
#include "core/Vec3.h"

// One collider's share of a body, in the body node's frame.
struct MassPart {
  Vec3 position;  // the collider's centre
  Quat rotation;  // the collider's axes in the body's axes
  float mass = 0;
  Vec3 inertia;  // principal moments about its own centre, in its own axes
};

// Mass is shared by volume; colliders without volume share it equally.
float massShare(float volume, float totalVolume, std::size_t parts);

// The diagonal of the compound's inertia about `center`, in the body's axes: each part's own
// moments turned into the body's axes plus the parallel-axis term. Products of inertia are left
// out, which the solver's diagonal inertia could not hold anyway.
Vec3 compoundInertia(std::span<const MassPart> parts, Vec3 center);
