#pragma once
// The 32 object layers. A few are built in ("Default" = 0, "UI" = 5, "Terrain" = 6); the game may name
// others.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

namespace Layers {
constexpr int kCount = 32;
constexpr int Default = 0;
constexpr int UI = 5;
constexpr int Terrain = 6;

// -1 for an unknown name.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
void SetName(int layer, std::string name);
}  // namespace Layers

// A set of layers as bits.
struct LayerMask {
  uint32_t value = 0xffffffffu;

  static LayerMask Everything() { return {0xffffffffu}; }
  static LayerMask Nothing() { return {0}; }
  static LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
  // Unknown names contribute nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
