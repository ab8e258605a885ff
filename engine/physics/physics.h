#pragma once
// Physics queries against the collision world: ray casts, overlaps. Colliders are synced with their
// transforms before each query, so a collider moved earlier in the frame is found where it now stands.
//
//   RaycastHit hit;
//   if (Physics::Raycast(origin, Vector3::down(), 10, LayerMask::GetMask({"Terrain"}), hit)) ...
#include <limits>
#include <vector>

#include "engine/math/ray.h"
#include "engine/math/vector.h"
#include "engine/scene/layers.h"

namespace engine {

class Collider;

// Whether queries see trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
  Vector3 point;
  Vector3 normal;                // unit, facing the ray's origin
  float distance = 0;            // from the origin along the ray
  Collider* collider = nullptr;  // valid for this frame
};

namespace Physics {

constexpr int kIgnoreRaycastLayer = 2;
// Every layer but "Ignore Raycast".
constexpr LayerMask kDefaultRaycastLayers{~(1u << kIgnoreRaycastLayer)};
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The closest hit within maxDistance on the mask. A zero direction hits nothing.
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
             RaycastHit& hit, QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
inline bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers) {
  return Raycast(origin, direction, maxDistance, layerMask, hit);
}
inline bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                    LayerMask layerMask = kDefaultRaycastLayers) {
  return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit);
}
// Any hit at all.
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
             LayerMask layerMask = kDefaultRaycastLayers);

// One hit per collider (its closest), nearest first.
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                   float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

// Colliders overlapping the sphere, or the capsule around the segment p0-p1. Triggers count by default.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                     LayerMask layerMask = LayerMask::Everything(),
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
std::vector<Collider*> OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius,
                                      LayerMask layerMask = LayerMask::Everything(),
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

// Moves every collider to its object's pose now. Queries do this themselves unless auto sync is off (a
// batch of queries over a still scene turns it off after one sync).
void SyncTransforms();
void SetAutoSyncTransforms(bool on);
bool autoSyncTransforms();

}  // namespace Physics

}  // namespace engine
