#pragma once
// The engine without a display for the subcommands: a console device (nothing appears on any
// screen, its text output goes to /dev/null) with the NULL driver, or the software driver
// when a picture must be drawn; the scene set up as the program does, the built-in mesh
// libraries loaded from the installation data, and a diagram opened the way the window opens
// one from its command line.
#include <cstdio>
#include <memory>
#include <string>

#include "diagram/diagram_scene.h"
#include "diagram/records.h"
#include "render/render_context.h"

struct HeadlessEngine {
  RenderContext rc;
  DiagramScene scene{rc};
  std::unique_ptr<Diagram> diagram;
  std::string installDir;
  FILE* console = nullptr;

  HeadlessEngine() = default;
  ~HeadlessEngine();
  HeadlessEngine(const HeadlessEngine&) = delete;
  HeadlessEngine& operator=(const HeadlessEngine&) = delete;
};

// Starts the engine (software: the software driver, drawing width x height; else the NULL
// driver) with the scene set up, no libraries loaded. False with "Error creating graphics".
bool startHeadlessDevice(HeadlessEngine& e, bool software, unsigned width, unsigned height,
                         std::string& error);
// The same, then the fonts and the built-in libraries. False with the program's start-up
// message ("Error creating graphics", "Error loading global Mesh", "Error loading SNMP Mesh").
bool startHeadless(HeadlessEngine& e, bool software, unsigned width, unsigned height,
                   std::string& error);

// Opens the diagram file at path with its libraries and builds its scene. False with the file
// and the reason (the stage of the file that failed) in error: "plan.m2d: FILE CORRUPTED".
bool openHeadlessDiagram(HeadlessEngine& e, const std::string& path, std::string& error);

// The message of a diagram save under fileName that failed: the path written (".m2d" appended
// as the save appends it), the program's text and, when errno says it, why.
std::string savedFailure(const std::string& fileName);
