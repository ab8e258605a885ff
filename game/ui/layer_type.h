#pragma once
// The five page layers, in drawing order (bottom first). A page's layer decides which other pages its
// opening hides: only those of the same layer.
#include <cstdint>

namespace Common {

enum class LayerType : int32_t { Normal = 0, Middle = 1, Top = 2, Popup = 3, Idle = 4 };

inline constexpr int kLayerCount = 5;
inline constexpr const char* kLayerNames[kLayerCount] = {"Normal", "Middle", "Top", "Popup", "Idle"};

}  // namespace Common
