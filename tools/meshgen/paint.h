#pragma once
// Procedural pictures shared by the libraries: device front panels, symbols, materials.
#include "canvas.h"

// Materials that tile.
void paintBricks(Canvas& c, Color brick, Color mortar, int rows, uint32_t seed);
void paintPlaster(Canvas& c, Color base, uint32_t seed);
void paintWood(Canvas& c, Color base, bool planks, uint32_t seed);
void paintCarpet(Canvas& c, Color base, uint32_t seed);
void paintTiles(Canvas& c, Color tile, Color grout, int count, uint32_t seed);
void paintGrid(Canvas& c, Color base, Color line, int cells);
void paintPerforated(Canvas& c, Color base, Color hole, int pitch);

// Network symbols seen from above (the classic icons, drawn on a disc or box top).
void paintRouterSymbol(Canvas& c, Color base, Color arrow);
void paintSwitchSymbol(Canvas& c, Color base, Color arrow);
void paintL3SwitchSymbol(Canvas& c, Color base, Color arrow);
void paintFirewallFace(Canvas& c);

// Front panels, drawn to the canvas size; units = rack units the panel spans.
void paintSwitchFront(Canvas& c, int ports, bool poe, Color body);
void paintRouterFront(Canvas& c, Color body);
void paintServerFront(Canvas& c, int units, Color body, Color accent);
void paintStorageFront(Canvas& c, int columns, int rows, Color body);
void paintBladeChassisFront(Canvas& c, int blades, Color body);
void paintPatchPanel(Canvas& c, int ports);
void paintUpsFront(Canvas& c, Color body);
void paintVents(Canvas& c, int x, int y, int w, int h, Color body);
void paintLed(Canvas& c, int x, int y, Color color, int size = 2);
void paintScreen(Canvas& c, Color top, Color bottom, bool windows);
void paintKeyboard(Canvas& c, Color base, Color key, int cols, int rows);
