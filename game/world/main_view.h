#pragma once
// The main camera's view planes of this frame, made once a frame, for work that only matters on screen
// (drawing a body node, placing a shadow): what lies wholly outside them can be left undone.
//
//   if (const engine::Frustum* view = MainViewPlanes(); view && !view->Intersects(centre, extents)) ...
#include "engine/math/frustum.h"

// nullptr without a main camera (then everything counts as in view).
const engine::Frustum* MainViewPlanes();
