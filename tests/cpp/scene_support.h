// Scenes for the engine's tests.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/steps/scene.h"

// A surface scene of one unrotated face.
inline engine::Scene one_face_scene(std::vector<math::float3> outline) {
    engine::Scene scene;
    scene.kind = engine::SceneKind::surface;
    scene.surface = std::make_shared<const engine::Surface>(std::vector<std::vector<math::float3>>{std::move(outline)},
                                                            false, math::Quat::identity);
    return scene;
}

// The square [0, side] x [0, side] at z = 0.
inline engine::Scene square_scene(float side) {
    return one_face_scene({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}});
}
