#include "app/meshedit/meshgroup_editor.h"
#include "app/dialogs/export_commands.h"
#include "app/editor/edit_history.h"
#include "app/quorvandel.h"
#include "app/dialogs/snmp_profiles_window.h"

namespace {

struct Item {
  int command;
  const char* label;
};

void addMenu(GuiManager& gm, const char* title, std::initializer_list<Item> items) {
  int m = gm.addMenu(title);
  for (const Item& it : items) gm.addMenuItem(m, it.command, it.label);
}

}  // namespace

void buildDiagramMenus(GuiManager& gm) {
  addMenu(gm, "File",
          {{100, "New Diagram..."}, {101, "Open Diagram..."}, {120, "Open XML Diagram..."},
           {102, "New Mesh Group"}, {103, "Open Mesh Group..."}, {104, "Save"},
           {105, "Save As..."}, {121, "Export WebGL..."}, {kCommandExportDrawio, "Export draw.io..."},
           {kCommandExportGraphml, "Export GraphML..."}, {kCommandExportSvg, "Export SVG..."},
           {106, "Print..."}, {107, "Quit"}});
  addMenu(gm, "View", {{109, "Camera Type"}, {118, "Predefined Cameras"}, {119, "Auto View"}});
  addMenu(gm, "Options",
          {{110, "Add MeshGroup"}, {111, "Connector Settings"}, {112, "Element Settings"},
           {113, "Element Name Settings"}, {114, "Element Actions"},
           {kCmdSnmpProfiles, "SNMP Profiles"}});
  addMenu(gm, "Actions", {{122, "SNMP Autodiscovery"}});
  addMenu(gm, "Help", {{115, "Manual"}, {117, "About"}});
}

void buildMeshEditorMenus(GuiManager& gm) {
  addMenu(gm, "File",
          {{100, "New Diagram..."}, {101, "Open Diagram..."}, {120, "Open XML Diagram..."},
           {102, "New Mesh Group"}, {103, "Open Mesh Group..."}, {104, "Save"},
           {105, "Save As..."}, {107, "Quit"}});
  addMenu(gm, "View", {{kCmdFitView, "Fit View"}});
  addMenu(gm, "Settings", {});
  addMenu(gm, "Help", {{115, "Manual"}, {117, "About"}});
}

void buildDiagramToolbar(GuiManager& gm) {
  int move = gm.addToolbarButton("Move", 0, IMG_GUI, 1, 150, "Move");
  gm.addToolbarButton("Select", 0, IMG_GUI, 4, 155, "Select");
  int conn = gm.addToolbarButton("Connector", 0, IMG_GUI, 42, 157, "Line");
  gm.addToolbarAlternative(conn, IMG_GUI, 43, 158, "Lightning");
  gm.addToolbarAlternative(conn, IMG_GUI, 44, 159, "Arrow");
  gm.addToolbarAlternative(conn, IMG_GUI, 45, 160, "D Arrow");
  gm.addToolbarAlternative(conn, IMG_GUI, 7, 161, "Bend");
  gm.addToolbarSeparator();
  gm.addToolbarButton("Copy", 0, IMG_GUI, 2, 153, "Copy");
  gm.addToolbarButton("Paste", 0, IMG_GUI, 3, 154, "Paste");
  gm.addToolbarButton("Delete", 0, IMG_GUI, 5, 156, "Delete");
  int group = gm.addToolbarButton("Group", 1, IMG_GUI, 9, 163, "Background");
  gm.addToolbarAlternative(group, IMG_GUI, 10, 164, "Group 1");
  gm.addToolbarAlternative(group, IMG_GUI, 11, 165, "Group 2");
  gm.addToolbarAlternative(group, IMG_GUI, 12, 166, "Group 3");
  gm.addToolbarAlternative(group, IMG_GUI, 13, 167, "Group 4");
  gm.addToolbarSeparator();
  gm.addToolbarButton("Show/Hide Hooks", 0, IMG_GUI, 8, 162, "Show/Hide Hooks");
  gm.addToolbarButton("Show/Hide Meshes", 0, IMG_GUI, 21, 168, "Show/Hide Meshes");
  gm.addToolbarSeparator();
  // Greyed until there is something to take back or forward (app/edit_history.h).
  gm.addToolbarButton("Undo", 0, IMG_GUI, kUndoOffIcon, CMD_UNDO, "Undo");
  gm.addToolbarButton("Redo", 0, IMG_GUI, kRedoOffIcon, CMD_REDO, "Redo");
  gm.groupSelection[1] = group;
  gm.toolbar[group].current = 0;
  gm.groupSelection[0] = move;
}

void buildMeshEditorToolbar(GuiManager& gm) {
  gm.addToolbarButton("Mesh Group", 0, IMG_GUI, 21, 180, "Mesh Group");
  gm.addToolbarButton("Mesh", 0, IMG_GUI, 22, 182, "Mesh");
  gm.addToolbarButton("Window", 0, IMG_GUI, 24, 183, "Window");
  gm.addToolbarButton("Hooks", 0, IMG_GUI, 25, 184, "Hooks");
}
