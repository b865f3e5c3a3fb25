#pragma once
// A journey that checks each step by the diagram file the program saves through its own "Save
// File" dialog: the start-up view to find screen points of the world (the main camera at
// (0.01, 5, -5) looking at the origin), the toolbar's places, "Save As..." and "Save", and the
// saved diagram read back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "e2e/mesh_panel.h"
#include "e2e/person.h"
#include "e2e/screen_change.h"
#include "files/diagram_file.h"
#include "gui/layout.h"

namespace e2e {

// ---- The start-up view: the main camera at (0.01, 5, -5) looking at the origin, left-handed,
// its view volume 0.07 x 0.045 at the near plane 0.05 over the whole window. ----

inline Vec3 minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 unit(Vec3 a) {
  const float l = std::sqrt(dot(a, a));
  return {a.x / l, a.y / l, a.z / l};
}

struct Px {
  int x, y;
};

struct View {
  int width = 0, height = 0;
  Vec3 eye{0.01f, 5, -5}, target{0, 0, 0};
  // Where a world point shows in the window (as the engine projects it).
  Px screenOf(Vec3 p) const {
    const Vec3 z = unit(minus(target, eye)), x = unit(cross({0, 1, 0}, z)), y = cross(z, x);
    const Vec3 d = minus(p, eye);
    const double nx = 0.1 / 0.07 * dot(d, x) / dot(d, z);
    const double ny = 0.1 / 0.045 * dot(d, y) / dot(d, z);
    return {int(std::lround(width / 2.0 * (1 + nx))), int(std::lround(height / 2.0 * (1 - ny)))};
  }
};

// The middle of a box of the GUI's layout.
inline Px middle(const GuiBox& b) { return {(b.x1 + b.x2) / 2, (b.y1 + b.y2 + 1) / 2}; }

// A square block of the window around a point.
inline Area around(Px c, int half) { return {c.x - half, c.y - half, 2 * half, 2 * half}; }

// The toolbar of the diagram editor, buttons left to right (a separator takes a place).
constexpr int kToolConnector = 2, kToolGroup = 7, kToolHooks = 9, kToolUndo = 12,
              kToolRedo = 13;
constexpr int kAltBackground = 0, kAltGroup1 = 1;

// "Save File" (200, 140, 600, 580): its title bar and its "File Name" field.
constexpr int kSaveTitleX = 210, kSaveTitleY = 146;
constexpr int kSaveNameX = 400, kSaveNameY = 537;

// The readout at the top right while a handle or an element is dragged.
inline Area readoutArea(const View& v) { return {v.width - 150, 60, 150, 40}; }

// An element's body: a point inside its bounding box, a little below the middle.
inline Vec3 bodyPoint(const Element& e) {
  return elementPointInWorld(e, {0, e.boundsMin.y + 0.4f * (e.boundsMax.y - e.boundsMin.y), 0});
}

inline Vec3 hookAt(const Element& e, int hook) {
  Vec3 h;
  hookWorldPosition(e, hook, h);
  return h;
}

inline ino_t inodeOf(const std::filesystem::path& f) {
  struct stat st{};
  return stat(f.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct Journey {
  ProgramUnderTest p;
  Person person{p};
  View view;
  std::filesystem::path file;
  DiagramFileContents saved;

  // Presses at a, moves to b in steps the program follows one by one; the button stays down.
  void pressAndMove(Px a, Px b, int steps) {
    person.moveTo(a.x, a.y);
    p.xdotool({"mousedown", "1"});
    pause(100);
    for (int i = 1; i <= steps; ++i) {
      person.moveTo(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
      pause(80);
    }
  }
  void release() {
    p.xdotool({"mouseup", "1"});
    pause(150);
  }
  void drag(Px a, Px b, int steps = 8) { person.drag(a.x, a.y, b.x, b.y, steps); }
  void click(Px a) { person.click(a.x, a.y); }
  void tool(int button) { click(middle(toolIconBox(button))); }
  // A button's drop-down list opened by its arrow, then alternative k.
  void alternative(int button, int k) {
    click(middle(toolArrowBox(button)));
    click(middle(dropDownItemBox(button, k)));
  }

  // The view again after the file work: the dialog is gone.
  bool viewBack() { return p.waitForPixel(900, 600, kView, kTol, kLoadMs); }

  // "Save As..." under a new name in the documents folder; the file read back.
  ::testing::AssertionResult saveAs(const char* name) {
    person.menu(0, 6);
    if (!p.waitForPixel(kSaveTitleX, kSaveTitleY, kTitleActive, kTol, kWaitMs))
      return ::testing::AssertionFailure() << "no Save File window";
    person.click(kSaveNameX, kSaveNameY);
    person.type(name);
    person.key("Return");
    file = std::filesystem::path(p.home) / "Documents" / (std::string(name) + ".m2d");
    if (!waitForFile(file, kLoadMs)) return ::testing::AssertionFailure() << "no " << file << "\n" << p.log();
    if (!viewBack()) return ::testing::AssertionFailure() << "Save File stays";
    return read();
  }

  // "Save": written at once under its name; the file read back.
  ::testing::AssertionResult save() {
    const ino_t before = inodeOf(file);
    person.menu(0, 5);
    for (int t = 0; t <= kLoadMs && inodeOf(file) == before; t += 100) pause(100);
    if (inodeOf(file) == before) return ::testing::AssertionFailure() << "not saved\n" << p.log();
    if (!viewBack()) return ::testing::AssertionFailure() << "the view does not come back";
    return read();
  }

  ::testing::AssertionResult read() {
    saved = DiagramFileContents{};
    if (!loadDiagram(file.string(), saved))
      return ::testing::AssertionFailure() << diagramLoadText(saved.stage);
    return ::testing::AssertionSuccess();
  }

  const Element& element(int slot) {
    static const Element none;
    const Element* e = saved.diagram ? liveElement(*saved.diagram, slot) : nullptr;
    return e ? *e : none;
  }
  bool live(int slot) { return saved.diagram && liveElement(*saved.diagram, slot); }
  int liveElements() {
    int n = 0;
    for (int s = 0; saved.diagram && s < saved.diagram->elementCapacity(); ++s) n += live(s);
    return n;
  }
  int liveConnectors() {
    int n = 0;
    for (int s = 0; saved.diagram && s < saved.diagram->connectorCapacity(); ++s)
      n += liveConnector(*saved.diagram, s) != nullptr;
    return n;
  }
  Px screenOf(Vec3 w) const { return view.screenOf(w); }
  const char* pictures = "handles";  // the pictures of a failed step: /tmp/qv_e2e_<pictures>_*.png
  void picture(const char* what) {
    p.savePng(std::string("/tmp/qv_e2e_") + pictures + "_" + what + ".png");
  }
};


}  // namespace e2e
