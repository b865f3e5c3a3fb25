// What the diagram editor's menu entries, toolbar buttons and window buttons do, and the clicks
// of the modal dialogs. Commands whose work belongs to a feature the program does not have yet
// say so in a message box instead of doing nothing silently.
#include "app/dispatch.h"
#include "app/file_dialog.h"
#include "app/meshgroup_editor.h"
#include "app/new_diagram.h"
#include "app/print_dialog.h"
#include "app/quorvandel.h"
#include "app/settings_windows.h"
#include "app/view_camera.h"

namespace {

// Window ids of the fixed windows (100 + their index).
constexpr int windowId(int fixedIndex) { return 100 + fixedIndex; }
constexpr int kConnectorSettings = windowId(FW_CONNECTOR_SETTINGS);
constexpr int kCameraSettings = windowId(FW_CAMERA_SETTINGS);
constexpr int kElementSettings = windowId(FW_ELEMENT_SETTINGS);
constexpr int kLoadFile = windowId(FW_LOAD_FILE);
constexpr int kSaveFile = windowId(FW_SAVE_FILE);
constexpr int kNewDiagram = windowId(FW_NEW_DIAGRAM);
constexpr int kMessage = windowId(FW_MESSAGE);
constexpr int kAddMeshGroup = windowId(FW_ADD_MESHGROUP);
constexpr int kAbout = windowId(FW_ABOUT);
constexpr int kQuit = windowId(FW_QUIT);
constexpr int kActions = windowId(FW_ACTIONS);
constexpr int kNamePosition = windowId(FW_NAME_POSITION);
constexpr int kPredefinedCameras = windowId(FW_PREDEFINED_CAMERAS);
constexpr int kAutoDiscovery = windowId(FW_AUTODISCOVERY);
constexpr int kDiscoveryStatus = windowId(FW_DISCOVERY_STATUS);
constexpr int kDiscoveredDataWindow = windowId(FW_DISCOVERED_DATA);

// The file list of the file dialogs.
constexpr int16_t kFileList = 12;

void setModal(Quorvandel& app, int fixedIndex, int state) {
  app.gui->setModal(&app.fixedWindows[fixedIndex]);
  app.dialogState = state;
}

void closeModal(Quorvandel& app) {
  app.gui->clearModal();
  app.dialogState = DS_NONE;
}

void openFixed(Quorvandel& app, int fixedIndex) {
  GuiWindow& w = app.fixedWindows[fixedIndex];
  if (w.created) app.gui->openWindow(&w);
}

}  // namespace

void showNotAvailable(Quorvandel& app) {
  app.showMessage("Info", "This command is not available yet.", "OK", false);
  app.dialogState = DS_MESSAGE;
}

void runMenuCommand(Quorvandel& app, int command) {
  switch (command) {
    case 100: setModal(app, FW_NEW_DIAGRAM, DS_NEW_DIAGRAM); break;
    case 102: startNewMeshGroup(app); break;
    case 103:
      openLoadDialog(app, "m2m;");
      app.dialogState = DS_OPEN_MESHGROUP;
      break;
    case 106: printCommand(app); break;
    case 107: setModal(app, FW_QUIT, DS_QUIT); break;
    case 109: openFixed(app, FW_CAMERA_SETTINGS); break;
    case 110: openFixed(app, FW_ADD_MESHGROUP); break;
    case 111: openFixed(app, FW_CONNECTOR_SETTINGS); break;
    case 112: openFixed(app, FW_ELEMENT_SETTINGS); break;
    case 113: openFixed(app, FW_NAME_POSITION); break;
    case 114: openFixed(app, FW_ACTIONS); break;
    case 117: setModal(app, FW_ABOUT, DS_ABOUT); break;
    case 118: openFixed(app, FW_PREDEFINED_CAMERAS); break;
    case 122:
      if (app.discoveryState == 0) openFixed(app, FW_AUTODISCOVERY);
      else if (app.discoveryState == 1) openFixed(app, FW_DISCOVERY_STATUS);
      else if (app.discoveryState == 2) openFixed(app, FW_DISCOVERED_DATA);
      break;
    case 119: startAutoView(app); break;
    // Opening, saving, importing and exporting diagrams and the manual need parts of the
    // program that are not there yet.
    case 101: case 104: case 105: case 115: case 120: case 121:
      showNotAvailable(app);
      break;
    default: break;
  }
}

void runToolbarCommand(Quorvandel& app, int command) {
  switch (command) {
    case CMD_MOVE: enterMode(app, MODE_MOVE); break;
    case CMD_SELECT: enterMode(app, MODE_SELECT); break;
    case CMD_BEND: enterMode(app, MODE_BEND); break;
    case CMD_COPY: enterMode(app, MODE_COPY); break;      // the selection is copied (tools)
    case CMD_PASTE: enterMode(app, MODE_PASTE); break;    // pasted at the view's centre (tools)
    case CMD_DELETE: enterMode(app, MODE_DELETE); break;  // the selection is deleted (tools)
    case CMD_HOOKS: enterMode(app, MODE_HOOKS_TOGGLED); break;
    case CMD_MESH_PANEL:
      app.gui->meshPanelShown = !app.gui->meshPanelShown;
      enterMode(app, MODE_PANEL_TOGGLED);
      break;
    default:
      if (command >= CMD_LINE && command <= CMD_LINE + 3) {
        app.connectorType = command - CMD_LINE;
        enterMode(app, MODE_CONNECTOR);
      }
      // 163..167 choose the layer new items go to; the Group button already shows the choice.
      break;
  }
}

void windowButton(Quorvandel& app, int id, int widget) {
  switch (id) {
    case kAddMeshGroup:
      if (widget == 11) addChosenPredefinedLibrary(app);
      else if (widget == 12) showNotAvailable(app);  // custom libraries come with the file dialog
      break;
    case kAutoDiscovery:
      if (widget == 14) discoveryFormStart(app);
      break;
    case kDiscoveryStatus:
      if (widget == 11) discoveryStatusCancel(app);
      break;
    case kDiscoveredDataWindow:
      discoveredDataClick(app, widget);
      break;
    // The settings windows apply to the selection (Connector, Element, Name Position, Actions),
    // the camera windows to the view.
    case kConnectorSettings: case kElementSettings: case kNamePosition: case kActions:
    case kCameraSettings: case kPredefinedCameras:
      settingsWindowButton(app, id, widget);
      break;
    default:
      break;
  }
}

void dialogClick(Quorvandel& app, int x, int y) {
  GuiManager& gm = *app.gui;
  ClickResult r = clickTest(gm, app.inputEnv, x, y);
  if (!r.consumed || r.value == -1) return;
  if (r.kind == CLICK_CLOSE_BOX) {
    // The message box's close box closes it like its button.
    switch (r.value) {
      case kLoadFile: case kSaveFile: fileDialogCancelled(app); break;
      case kPrintWindowId: printWindowClosed(app); break;
      case kNewDiagram: case kAbout: case kQuit: case kMessage:
        closeModal(app);
        break;
      default: break;
    }
    return;
  }
  if (r.kind != CLICK_WINDOW || !gm.modal || gm.modal->id != r.value) return;
  const int button = gm.modal->focusedWidgetId();
  switch (r.value) {
    case kMessage:
      if (button == 10 && app.dialogState == DS_MESSAGE) closeModal(app);
      break;
    case kLoadFile:
    case kSaveFile:
      fileDialogButton(app, r.value, button);
      break;
    case kPrintWindowId:
      printWindowClick(app, button);
      break;
    case kNewDiagram:
      if (button >= 10 && button <= 14) {
        static const int kinds[5] = {1, 2, 3, 4, 0};  // Network, Datacenter, Office, Flow, Empty
        closeModal(app);
        createNewDiagram(app, kinds[button - 10]);
      }
      break;
    case kAbout:
      if (button == 10) closeModal(app);
      break;
    case kQuit:
      if (button == 10) {
        closeModal(app);
        app.quit = true;
      } else if (button == 11) {
        closeModal(app);
      }
      break;
    default:
      break;
  }
}

void dialogDoubleClick(Quorvandel& app, int x, int y) {
  GuiManager& gm = *app.gui;
  ClickResult r = clickTest(gm, app.inputEnv, x, y);
  if (!r.consumed || r.kind != CLICK_WINDOW || !gm.modal || gm.modal->id != r.value) return;
  if (gm.modal->focusedWidgetId() != kFileList) return;
  const auto* list = widgetData<ListBoxData>(*gm.modal, kFileList);
  if (!list || list->lastClicked == -1) return;
  // Load File: as its "Load" button; Save File: the item becomes the file name.
  fileListDoubleClick(app, r.value);
}
