#pragma once
// Registration of the components that the pages' layouts carry (list entries, scroll views, markers).
namespace game {

void RegisterScreenComponents();

}  // namespace game
