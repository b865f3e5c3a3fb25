// The GUI bitmaps, in the order the program loads them as GUI textures 0..45 (46 is the fonts'
// atlas) and 47..50, each with the size it is drawn at so it maps one to one onto the screen.
#pragma once

#include <vector>

#include "raster.h"

namespace bmg {

enum class IconKind { Toolbar, DropArrow, Widget, ListIcon, Message, Picture, Pointer };

struct IconDef {
  const char* file;  // under bitmaps/
  int w, h;
  IconKind kind;
  void (*draw)(Image&);
};

const std::vector<IconDef>& iconTable();

// Toolbar buttons (16 x 16), icons_toolbar.cpp.
void drawMove(Image&);
void drawCopy(Image&);
void drawPaste(Image&);
void drawSelect(Image&);
void drawDelete(Image&);
void drawBend(Image&);
void drawShowHooks(Image&);
void drawGroupBackground(Image&);
void drawGroup1(Image&);
void drawGroup2(Image&);
void drawGroup3(Image&);
void drawGroup4(Image&);
void drawMeshGroup(Image&);
void drawMesh(Image&);
void drawTexture(Image&);
void drawWindow(Image&);
void drawHooks(Image&);
void drawConnLine(Image&);
void drawConnLightning(Image&);
void drawConnArrow(Image&);
void drawConnDoubleArrow(Image&);
// Undo and redo, and the same greyed out while there is nothing to take back or forward.
void drawUndo(Image&);
void drawRedo(Image&);
void drawUndoOff(Image&);
void drawRedoOff(Image&);

// Widget parts, message icons and the drag pointer, icons_widgets.cpp.
void drawPointer(Image&);
void drawExpand(Image&);
void drawOption(Image&);
void drawOptionSelected(Image&);
void drawArrowUp(Image&);
void drawArrowDown(Image&);
void drawThumbGrip(Image&);
void drawCheckBox(Image&);
void drawCheckBoxTicked(Image&);
void drawError(Image&);
void drawWarning(Image&);

// List icons (15 x 14), icons_list.cpp.
void drawDirectory(Image&);
void drawFile(Image&);
void drawFileImage(Image&);
void drawFileMeshGroup(Image&);
void drawFileDiagram(Image&);
void drawMeshIcon(Image&);
void drawCubeIcon(Image&);
void drawSphereIcon(Image&);
void drawCylinderIcon(Image&);
void drawTorusIcon(Image&);

// Diagram-kind pictures (64 x 64), icons_pictures.cpp.
void drawProjectNetwork(Image&);
void drawProjectDatacenter(Image&);
void drawProjectOffice(Image&);
void drawProjectFlow(Image&);

}  // namespace bmg
