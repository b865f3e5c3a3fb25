#pragma once
// The scene's fixed nodes: the three cameras and the light, and the two projections.
#include "render/render_context.h"

// Scene-node ids that belong to the scene itself.
enum SceneNodeId : int {
  NODE_MAIN_CAMERA = 10,
  NODE_PREVIEW_CAMERA = 11,
  NODE_AUTO_VIEW_CAMERA = 14,
  NODE_LIGHT = 99,
  NODE_FLOOR = 100,
};

// Clears the scene and makes the cameras (main one active) and the directional light.
void setupScene(RenderContext& rc);

// Left-handed projections with near plane 0.05 and far plane 2000; the view volume at the near
// plane is w x h for the perspective one.
irr::core::matrix4 perspectiveMatrix(float w, float h);
irr::core::matrix4 orthographicMatrix(float w, float h);
// Set on the main camera; both store w and h as the view-volume size.
void setPerspective(RenderContext& rc, float w, float h);
void setOrthographic(RenderContext& rc, float w, float h);

// The scene node under screen point (x, y) seen by the active camera: the nearest node with a
// triangle selector that the ray hits, or the nearer item of what the render context's picker
// knows (the diagram's batched items, by their node ids), and the hit point. -1 and
// (100000, -100000, 100000) when nothing is hit.
int32_t pickAt(RenderContext& rc, int32_t x, int32_t y, irr::core::vector3df& point);
// Where the ray through screen point (x, y) meets the floor node (NODE_FLOOR), whatever stands
// on it; false when it misses the floor or there is none.
bool floorPointAt(RenderContext& rc, int32_t x, int32_t y, irr::core::vector3df& point);
