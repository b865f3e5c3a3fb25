#pragma once
// The two windows that set the main camera: "Camera Settings" (its projection, perspective or
// orthographic, with the view volume typed in) and "Predefined Cameras" (five ready views).
#include <cstdint>

struct GuiWindow;
struct RenderContext;

// Widgets of "Camera Settings" and "Predefined Cameras" that the handlers read and set.
enum CameraWindowWidget : int16_t {
  kCameraTypeList = 10,        // both windows: OptionList
  kCameraPerspectiveWidth = 13,
  kCameraPerspectiveHeight = 14,
  kCameraOrthoWidth = 18,
  kCameraOrthoHeight = 19,
  kCameraApply = 22,
  kPredefinedApply = 11,
};

struct PredefinedView {
  const char* label;
  float position[3];  // the main camera looks from here at the origin
  bool orthographic;
  float width, height;                     // the view volume
  const char* widthText;                   // what "Camera Settings" then shows
  const char* heightText;
};
constexpr int kPredefinedViewCount = 5;
extern const PredefinedView kPredefinedViews[kPredefinedViewCount];

// "Apply" of "Camera Settings": the chosen projection with the volume of its two fields
// (perspective: field / 10000, orthographic: field / 100). False, and nothing changes, when a
// field of the chosen projection is not valid.
bool applyCameraSettings(RenderContext& rc, GuiWindow& settings);

// One of the predefined views: the main camera's position, then its target (the origin), then
// the projection; "Camera Settings" (when given) shows the same choice. False for an option
// outside 0..4.
bool applyPredefinedView(RenderContext& rc, int option, GuiWindow* settings);
