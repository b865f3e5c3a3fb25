#pragma once
// The numbers and small rules of the diagram editor's tools, without the engine: how far a
// pointer movement drags, turns, scales or lifts, where a placed mesh stands, which picked
// points the tools may use, which pixels a rubber band picks, and what a press with Control
// held does to the selection.
#include <cstdint>
#include <functional>
#include <vector>

#include "diagram/records.h"
#include "diagram/scene_link.h"

// Pixels of pointer movement (or wheel notches) to scene units and degrees.
constexpr float kMoveFactor = 0.01f;    // moving selected items, world units per pixel
constexpr float kRotateFactor = 0.5f;   // the rotate handle, degrees per pixel
constexpr float kScaleFactor = 0.01f;   // the scale and height handles
constexpr float kWheelLiftFactor = 0.1f * 0.25f;  // lifting the selection, per notch
constexpr int32_t kBandStep = 4;        // the rubber band picks every 4 pixels
constexpr float kPlaceGap = 0.01f;      // a placed mesh stands this far above the picked point

// One pointer movement, already limited (see dragPixels) and multiplied by a tool's factor.
struct DragStep {
  float dx = 0, dy = 0;
};

// The pointer's movement from `from` to `to` in pixels, limited to +-kMaxDragPixels. A movement
// larger than any screen comes only from a confused event source; limiting it keeps every drag
// result a finite number.
constexpr int32_t kMaxDragPixels = 4096;
float dragPixels(int32_t from, int32_t to);

// Moving: right and up on the screen are +x and +z of the view (dx * 0.01, -dy * 0.01).
DragStep moveStep(float dxPixels, float dyPixels);
// The rotate handle (dx * 0.5, dy * 0.5), the scale handle (dx * 0.01, dy * 0.01).
DragStep rotateStep(float dxPixels, float dyPixels);
DragStep scaleStep(float dxPixels, float dyPixels);
// The height handle: up on the screen makes the element taller (-dy * 0.01).
float heightStep(float dyPixels);
// The wheel lifts the selection by 0.025 per notch; 0 for a wheel value that is not a number.
float wheelLift(float wheel);

// Whether a picked point may take a placed mesh, a connector end or a binding preview: y in
// [-1, 1000), x and z in (-1000, 1000). The point of a pick that hit nothing
// (100000, -100000, 100000) never is, nor is a point that is not a number.
bool withinEditBounds(Vec3 p);
// Where a mesh placed at the picked point stands: its bottom (bounds minimum y times its
// default y size) 0.01 above the point.
Vec3 placedPosition(Vec3 hit, float boundsMinY, float sizeY);

// The pixels a rubber band between two corners picks: every 4 pixels in each direction from
// the top left corner, within the band (corners included); row by row.
struct Pixel {
  int32_t x = 0, y = 0;
};
std::vector<Pixel> rubberBandPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// What a rubber band between the two corners selects: the selection is cleared, then those
// pixels are picked in that order (pick gives the layer-filtered node id there) and an element
// node selects the element's body, a connector point handle that point; other hits select
// nothing. Once the selection is full (kMaxSelected) no further pixel is picked. The number of
// pixels picked.
int32_t selectUnderBand(Diagram& d, Selection& sel, const SceneLink* link, int32_t x0,
                        int32_t y0, int32_t x1, int32_t y1,
                        const std::function<int32_t(int32_t x, int32_t y)>& pick);

// A left press of the Move tool on element node `picked`: whether the selection stays as it is
// (the element is then added to it). It stays when that very node is selected (an element's
// body, not its handles or hooks), or when Control is held and the selection starts with an
// element.
bool pressKeepsSelection(const Selection& sel, int32_t picked, bool control);
// The mode a Move-tool press on part `part` of an element starts: 10 for the body, 12, 13 and
// 11 for the scale, height and rotate handles and 17 for a hook (these four only without
// Control); -1 when the press starts nothing.
int32_t pressModeForPart(int32_t part, bool control);

// ---- The view ----
// Pixels to the view's movement: panning 0.05 units, turning 0.2 degrees per pixel; the wheel
// raises the eye 0.2 units per notch (perspective) or resizes the view volume by 10 %
// (orthographic).
constexpr float kPanFactor = 0.05f;
constexpr float kTurnFactor = 0.2f;
constexpr float kViewWheelFactor = 0.2f;
constexpr float kOrthoWheelFactor = 0.1f;

// Where the main camera may stand: above 0.05, x and z strictly within (-1000, 1000).
bool viewPositionAllowed(Vec3 p);
// The engine's heading of a direction: degrees about y, 0 looking along +z, 90 along +x.
float headingOf(Vec3 direction);
// An offset given in the view's frame (x right, z ahead) as a world offset, for a camera
// with that heading.
Vec3 viewOffset(Vec3 v, float heading);
// A direction as its angle from straight up (pitch, 0..180) and its angle in the floor plane
// (yaw, atan2(z, x)); false for a zero or non-finite direction.
bool directionAngles(Vec3 direction, float& pitch, float& yaw);
// The unit direction of those angles: (0, 1, 0) turned by pitch about x, then by yaw - 90
// about y.
Vec3 directionFromAngles(float pitch, float yaw);
// Turning the view: pitch + a is taken only strictly between 1 and 179, yaw becomes yaw - b.
// The new unit direction; the old one (as a unit vector) when nothing can be computed.
Vec3 turnedDirection(Vec3 direction, float a, float b);
// The orthographic wheel: both sizes grow by size * wheel * 0.1; false (sizes unchanged) when
// either would not stay above 1.
bool orthoWheelResize(float& width, float& height, float wheel);

// ---- Auto View: a camera circling a target ----
// Dragging with the left button: the pitch (from straight up, of target -> position) changes
// by b * 0.1 if it stays strictly between 1 and 89, the yaw by -a * 0.1; the distance stays.
Vec3 orbitPosition(Vec3 position, Vec3 target, float a, float b);
// Dragging with the right button: v turned about y by (yaw - 90), yaw that of
// position - target, is added to the target, which must stay within |x|, |z| < 100 and
// 0 <= y < 100. False (target unchanged) otherwise.
bool panAutoViewTarget(Vec3 position, Vec3& target, Vec3 v);
// The wheel: the distance becomes distance + wheel, taken only above 5. False otherwise.
bool zoomAutoViewPosition(Vec3& position, Vec3 target, float wheel);
// The turn of every drawn frame: the position circles the target by delta * 360 / 32000
// degrees.
Vec3 spinAutoViewPosition(Vec3 position, Vec3 target, float frameDelta);
constexpr float kAutoViewMinDistance = 5.0f;
constexpr float kAutoViewTargetLimit = 100.0f;
