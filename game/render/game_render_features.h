#pragma once
// The game's render features: the outline (its normals drawn by the opaques, its lines blended in right
// after them), the terrain colour capture (right after the depth pre-passes, only when the ground
// changes) and pixelation (the camera at the pixel grid's resolution, scaled up by the final copy).
//
//   for (auto& feature : GameRenderFeatures()) renderSystem.renderer().AddFeature(feature);
//
// Make the features after the game's shaders are registered: each pass looks up its shaders when made.
#include <memory>
#include <vector>

#include "engine/render/render_pipeline.h"
#include "engine/render/render_system.h"

// Registers the features' volume components for profile documents (idempotent).
void RegisterGameVolumeComponents();
std::vector<std::shared_ptr<engine::ScriptableRendererFeature>> GameRenderFeatures();

// The game's look on a render system, in one call after the game's shaders are registered: the look's
// components registered, the feature volumes registered and the features added to the renderer.
void InstallGameLook(engine::RenderSystem& render);

// Registers the components of the game's look with the component registry (idempotent): the instanced
// renderers, grass, trees, the capture tool and the render test scene's showcase.
void RegisterLookComponents();
