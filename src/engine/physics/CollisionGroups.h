#pragma once
// Broadphase groups and masks. Solids that cannot move against each other (static and
// kinematic) skip their pairs; a trigger pair needs a body on at least one side. Beyond groups,
// the world's overlap filter keeps a kinematic part off the dynamic body it is nested under.
namespace collision_groups {
constexpr int kDynamic = 1;  // also the group of ray queries
constexpr int kStatic = 2;
constexpr int kKinematic = 4;
constexpr int kStaticTrigger = 8;
constexpr int kBodyTrigger = 16;
constexpr int kAll = kDynamic | kStatic | kKinematic | kStaticTrigger | kBodyTrigger;

constexpr int kDynamicMask = kAll;
constexpr int kStaticMask = kDynamic | kBodyTrigger;
constexpr int kKinematicMask = kDynamic | kStaticTrigger | kBodyTrigger;
constexpr int kStaticTriggerMask = kDynamic | kKinematic | kBodyTrigger;
constexpr int kBodyTriggerMask = kAll;
}  // namespace collision_groups
