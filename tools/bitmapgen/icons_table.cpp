#include "icons.h"

namespace bmg {

const std::vector<IconDef>& iconTable() {
  using K = IconKind;
  static const std::vector<IconDef> table = {
      {"mouse.png", 31, 31, K::Pointer, drawPointer},  // drawn centred on the mouse, 31 wide
      {"move.png", 16, 16, K::Toolbar, drawMove},
      {"copy.png", 16, 16, K::Toolbar, drawCopy},
      {"paste.png", 16, 16, K::Toolbar, drawPaste},
      {"select.png", 16, 16, K::Toolbar, drawSelect},
      {"delete.png", 16, 16, K::Toolbar, drawDelete},
      {"expand.png", 4, 16, K::DropArrow, drawExpand},  // inside the 6 x 18 drop-down box
      {"bend.png", 16, 16, K::Toolbar, drawBend},
      {"shooks.png", 16, 16, K::Toolbar, drawShowHooks},
      {"groupbackground.png", 16, 16, K::Toolbar, drawGroupBackground},
      {"group1.png", 16, 16, K::Toolbar, drawGroup1},
      {"group2.png", 16, 16, K::Toolbar, drawGroup2},
      {"group3.png", 16, 16, K::Toolbar, drawGroup3},
      {"group4.png", 16, 16, K::Toolbar, drawGroup4},
      {"winseloption.png", 15, 15, K::Widget, drawOption},
      {"winseloption-selected.png", 15, 15, K::Widget, drawOptionSelected},
      {"winarrowup.png", 15, 15, K::Widget, drawArrowUp},
      {"winarrowdown.png", 15, 15, K::Widget, drawArrowDown},
      {"windesp.png", 15, 15, K::Widget, drawThumbGrip},
      {"wincheckbox.png", 15, 15, K::Widget, drawCheckBox},
      {"wincheckbox-selected.png", 15, 15, K::Widget, drawCheckBoxTicked},
      {"meshgroup.png", 16, 16, K::Toolbar, drawMeshGroup},
      {"mesh.png", 16, 16, K::Toolbar, drawMesh},
      {"texture.png", 16, 16, K::Toolbar, drawTexture},
      {"window.png", 16, 16, K::Toolbar, drawWindow},
      {"hooks.png", 16, 16, K::Toolbar, drawHooks},
      {"directory.png", 15, 14, K::ListIcon, drawDirectory},
      {"file.png", 15, 14, K::ListIcon, drawFile},
      {"fileimage.png", 15, 14, K::ListIcon, drawFileImage},
      {"filemesheditor.png", 15, 14, K::ListIcon, drawFileMeshGroup},
      {"filediagram.png", 15, 14, K::ListIcon, drawFileDiagram},
      {"meshIcon.png", 15, 14, K::ListIcon, drawMeshIcon},
      {"cube.png", 15, 14, K::ListIcon, drawCubeIcon},
      {"sphere.png", 15, 14, K::ListIcon, drawSphereIcon},
      {"cilinder.png", 15, 14, K::ListIcon, drawCylinderIcon},
      {"torus.png", 15, 14, K::ListIcon, drawTorusIcon},
      {"projectnetwork.png", 64, 64, K::Picture, drawProjectNetwork},
      {"projectdc.png", 64, 64, K::Picture, drawProjectDatacenter},
      {"projectoffice.png", 64, 64, K::Picture, drawProjectOffice},
      {"projectflow.png", 64, 64, K::Picture, drawProjectFlow},
      {"error.png", 32, 32, K::Message, drawError},
      {"warning.png", 32, 32, K::Message, drawWarning},
      {"conn1.png", 16, 16, K::Toolbar, drawConnLine},
      {"conn2.png", 16, 16, K::Toolbar, drawConnLightning},
      {"conn3.png", 16, 16, K::Toolbar, drawConnArrow},
      {"conn4.png", 16, 16, K::Toolbar, drawConnDoubleArrow},
      {"undo.png", 16, 16, K::Toolbar, drawUndo},
      {"redo.png", 16, 16, K::Toolbar, drawRedo},
      {"undo-off.png", 16, 16, K::Toolbar, drawUndoOff},
      {"redo-off.png", 16, 16, K::Toolbar, drawRedoOff},
  };
  return table;
}

}  // namespace bmg
