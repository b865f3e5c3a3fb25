// What the diagram editor's menu entries, toolbar buttons and window buttons do, and the clicks
// of the modal dialogs. Commands whose work belongs to a feature the program does not have yet
// say so in a message box instead of doing nothing silently.
#include "app/editor/actions.h"
#include "app/editor/camera_windows.h"
#include "app/dialogs/diagram_files.h"
#include "app/editor/edit_history.h"
#include "app/dispatch.h"
#include "app/editor/element_windows.h"
#include "app/dialogs/export_commands.h"
#include "app/dialogs/file_dialog.h"
#include "app/help.h"
#include "app/meshedit/meshgroup_editor.h"
#include "app/dialogs/new_diagram.h"
#include "app/dialogs/print_dialog.h"
#include "app/quorvandel.h"
#include "app/dialogs/xml_open.h"
#include "app/editor/settings_windows.h"
#include "app/dialogs/unsaved_prompt.h"
#include "app/editor/view_camera.h"
#include "app/dialogs/recovery.h"
#include "data/remote_launch.h"

namespace {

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

void sayError(Quorvandel& app, const char* text) {
  app.showMessage("Error", text, "OK", true);
  app.dialogState = DS_MESSAGE;
}

void newDiagramWindow(Quorvandel& app) { setModal(app, FW_NEW_DIAGRAM, DS_NEW_DIAGRAM); }

void openDiagramDialog(Quorvandel& app) {
  openLoadDialog(app, "m2d;");
  app.dialogState = DS_OPEN_DIAGRAM;
}

void openManualOrSay(Quorvandel& app) {
  if (manualPath(app.installDir).empty()) sayError(app, "The user manual could not be found.");
  else if (!openManual(app.installDir)) sayError(app, kRunCommandErrorText);
}

}  // namespace

void runMenuCommand(Quorvandel& app, int command) {
  switch (command) {
    // What takes the place of the diagram (or of the edited group) asks first when it holds
    // unsaved changes.
    case 100: askBeforeDroppingDiagram(app, newDiagramWindow); break;
    case 101: askBeforeDroppingDiagram(app, openDiagramDialog); break;
    case 102: askBeforeDroppingDiagram(app, startNewMeshGroup); break;
    case 103: askBeforeDroppingDiagram(app, openMeshGroupDialog); break;
    case 104: saveDiagramCommand(app); break;
    case 105:
      openSaveDialog(app);
      app.dialogState = DS_SAVE_DIAGRAM;
      break;
    case 106: printCommand(app); break;
    case 121:
      openSaveDialog(app);
      app.dialogState = DS_EXPORT_WEBGL;
      break;
    case 107: askBeforeQuitting(app); break;
    case 109: openFixed(app, FW_CAMERA_SETTINGS); break;
    case 110: openFixed(app, FW_ADD_MESHGROUP); break;
    case 111: openFixed(app, FW_CONNECTOR_SETTINGS); break;
    case 112: openFixed(app, FW_ELEMENT_SETTINGS); break;
    case 113: openFixed(app, FW_NAME_POSITION); break;
    case 114: openFixed(app, FW_ACTIONS); break;
    case 115: openManualOrSay(app); break;
    case 117: setModal(app, FW_ABOUT, DS_ABOUT); break;
    case 118: openFixed(app, FW_PREDEFINED_CAMERAS); break;
    case 120: askBeforeDroppingDiagram(app, openXmlDiagramDialog); break;
    case 122:
      if (app.discoveryState == 0) openFixed(app, FW_AUTODISCOVERY);
      else if (app.discoveryState == 1) openFixed(app, FW_DISCOVERY_STATUS);
      else if (app.discoveryState == 2) openFixed(app, FW_DISCOVERED_DATA);
      break;
    case 119: startAutoView(app); break;
    case kCmdSnmpProfiles: openSnmpProfilesWindow(app); break;
    default: startTopViewExport(app, command); break;
  }
}

void runToolbarCommand(Quorvandel& app, int command) {
  switch (command) {
    case CMD_MOVE: enterMode(app, MODE_MOVE); break;
    case CMD_SELECT: enterMode(app, MODE_SELECT); break;
    case CMD_BEND: enterMode(app, MODE_BEND); break;
    // The same actions as Control+C, Control+V, Delete and F12 (app/actions.h).
    case CMD_COPY:
      enterMode(app, MODE_COPY);
      copySelection(app);
      break;
    case CMD_PASTE:
      enterMode(app, MODE_PASTE);
      pasteAtViewCentre(app);
      break;
    case CMD_DELETE:
      enterMode(app, MODE_DELETE);
      deleteSelection(app);
      break;
    case CMD_HOOKS:
      toggleHooks(app);
      enterMode(app, MODE_HOOKS_TOGGLED);
      break;
    case CMD_MESH_PANEL:
      app.gui->meshPanelShown = !app.gui->meshPanelShown;
      enterMode(app, MODE_PANEL_TOGGLED);
      break;
    case CMD_UNDO: undoCommand(app); break;
    case CMD_REDO: redoCommand(app); break;
    default:
      if (command >= CMD_LINE && command <= CMD_LINE + 3) {
        app.connectorType = command - CMD_LINE;
        enterMode(app, MODE_CONNECTOR);
      } else if (command >= CMD_LAYER_BACKGROUND && command <= CMD_LAYER_BACKGROUND + 4) {
        chooseLayer(app, command - CMD_LAYER_BACKGROUND);  // the Group button shows the choice
      }
      break;
  }
}

void windowButton(Quorvandel& app, int id, int widget) {
  switch (id) {
    case kWindowCameraSettings:
      if (widget == kCameraApply)
        applyCameraSettings(app.rc, app.fixedWindows[FW_CAMERA_SETTINGS]);
      break;
    case kWindowPredefinedCameras:
      if (widget == kPredefinedApply) {
        const auto* list = widgetData<OptionListData>(app.fixedWindows[FW_PREDEFINED_CAMERAS],
                                                      kCameraTypeList);
        if (list)
          applyPredefinedView(app.rc, list->selected, &app.fixedWindows[FW_CAMERA_SETTINGS]);
      }
      break;
    case kWindowAddMeshGroup:
      if (widget == 11) {
        addChosenPredefinedLibrary(app);
      } else if (widget == 12) {  // "Custom": a ".m2m" file chosen in "Load File"
        app.gui->closeWindow(&app.fixedWindows[FW_ADD_MESHGROUP]);
        openLoadDialog(app, "m2m;");
        app.dialogState = DS_ADD_CUSTOM_LIBRARY;
      }
      break;
    case kWindowAutoDiscovery:
      if (widget == 14) discoveryFormStart(app);
      break;
    case kWindowDiscoveryStatus:
      if (widget == 11) discoveryStatusCancel(app);
      break;
    case kWindowDiscoveredData:
      discoveredDataClick(app, widget);
      break;
    case kWindowSnmpProfiles:
      snmpProfilesClick(app, widget);
      break;
    // The settings windows apply to the selection.
    case kWindowConnectorSettings: case kWindowElementSettings: case kWindowNamePosition:
    case kWindowActions:
      settingsWindowButton(app, id, widget);
      break;
    default:
      elementWindowClick(app, id, widget);  // windows of elements and connectors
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
      case kWindowLoadFile: case kWindowSaveFile: fileDialogCancelled(app); break;
      case kPrintWindowId: printWindowClosed(app); break;
      case kWindowNewDiagram: case kWindowAbout: case kWindowQuit:
        closeModal(app);
        break;
      case kWindowMessage:
        closeModal(app);
        printMessageClosed(app);
        break;
      case kWindowUnsavedChanges: unsavedPromptClosed(app); break;
      case kWindowRecovery: recoveryClosed(app); break;
      default: break;
    }
    return;
  }
  if (r.kind != CLICK_WINDOW || !gm.modal || gm.modal->id != r.value) return;
  const int button = gm.modal->focusedWidgetId();
  switch (r.value) {
    case kWindowMessage:
      if (button == 10 && app.dialogState == DS_MESSAGE) {
        closeModal(app);
        printMessageClosed(app);
      }
      break;
    case kWindowLoadFile:
    case kWindowSaveFile:
      fileDialogButton(app, r.value, button);
      break;
    case kWindowUnsavedChanges:
      unsavedPromptButton(app, button);
      break;
    case kWindowRecovery:
      recoveryButton(app, button);
      break;
    case kPrintWindowId:
      printWindowClick(app, button);
      break;
    case kWindowNewDiagram:
      if (button >= 10 && button <= 14) {
        static const int kinds[5] = {1, 2, 3, 4, 0};  // Network, Datacenter, Office, Flow, Empty
        closeModal(app);
        createNewDiagram(app, kinds[button - 10]);
      }
      break;
    case kWindowAbout:
      if (button == 10) {
        closeModal(app);
        if (!openProjectPage()) sayError(app, kRunCommandErrorText);
      }
      break;
    case kWindowQuit:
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
