#pragma once
// Moving the diagram's view: the main camera panned, turned and raised by the mouse gestures,
// the orthographic view resized by the wheel, and Auto View, where a
// camera of its own circles a target while the user watches.
#include <irrlicht.h>

#include "diagram/records.h"
#include "render/render_context.h"

class Quorvandel;

// Puts a camera at position looking at target, its rotation (the heading the drags use) taken
// from that position.
void aimCamera(irr::scene::ICameraSceneNode* cam, const irr::core::vector3df& position,
               const irr::core::vector3df& target);
// Moves the main camera and its target by v given in the view's frame (x right, z ahead,
// turned by the camera's heading); nothing when the camera would leave its bounds.
void moveView(RenderContext& rc, Vec3 v);
// Turns the main camera's view about its position: pitch by a, heading by b degrees.
void turnView(RenderContext& rc, float a, float b);
// The wheel with nothing selected: the eye rises (perspective) or the view volume grows
// (orthographic).
void wheelView(RenderContext& rc, float wheel);

// Puts the main camera so that the floor area from low to high (x and z; what stands on it up
// to about one unit) fills the view: aimed at the area's middle from its heading of now, at
// least 30 degrees from above; the orthographic view grows or shrinks to fit. Nothing when the
// camera could not stand there.
void frameView(RenderContext& rc, Vec3 low, Vec3 high);

// "Auto View": the auto-view camera becomes active and the diagram editor enters mode 21.
void startAutoView(Quorvandel& app);
// Every event while in Auto View; none is consumed.
bool autoViewEvent(Quorvandel& app, const irr::SEvent& e);
// The turn of every drawn frame in Auto View.
void spinAutoView(RenderContext& rc);
