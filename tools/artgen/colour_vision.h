#pragma once
// Colours as people see them: sRGB to CIELAB, through normal sight or a simulation of either red-green
// colour blindness (Machado, Oliveira and Fernandes 2009, severity 1, applied in linear RGB). The food
// pictures are kept apart with it.
#include <array>

#include "tools/artgen/image.h"

namespace artgen {

enum class Sight { Normal, Protanopia, Deuteranopia };
inline constexpr Sight kSights[] = {Sight::Normal, Sight::Protanopia, Sight::Deuteranopia};

const char* SightName(Sight sight);

// CIELAB (D65) of a straight sRGB colour (alpha ignored) as `sight` sees it.
std::array<float, 3> SeenLab(Rgba colour, Sight sight);
// The CIE76 difference of two CIELAB colours.
float LabDistance(const std::array<float, 3>& a, const std::array<float, 3>& b);
// The difference that the eye least able to tell them apart sees between two colours.
float WorstSeenDistance(Rgba a, Rgba b);

}  // namespace artgen
