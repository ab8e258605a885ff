/*
 * Keeps one table of layer names, built on first use and shared by the lookups, the renaming and
 * the mask building.
 */
#include "engine/scene/layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[6] = "Terrain";
    return n;
  }();
  return names;
}
}  // namespace

namespace Layers {

int NameToLayer(std::string_view name) {
  auto& names = Names();
  // The empty check keeps an empty query from matching an unnamed slot such as 3. Among duplicate
  // names the lowest index wins.
  for (int i = 0; i < kCount; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}

std::string LayerToName(int layer) {
  return layer >= 0 && layer < kCount ? Names()[layer] : std::string();
}

void SetName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) Names()[layer] = std::move(name);
}

}  // namespace Layers

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask{0};
  for (auto n : names) {
    // "Default" and "UI" set bits 0 and 5, giving a mask of 33.
    int l = Layers::NameToLayer(n);
    if (l >= 0) mask.value |= 1u << l;
  }
  return mask;
}

}  // namespace engine
