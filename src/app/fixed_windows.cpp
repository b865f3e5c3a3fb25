#include <algorithm>
#include <string>
#include <vector>

#include "app/editor/camera_windows.h"
#include "app/quorvandel.h"
#include "app/dialogs/recovery.h"
#include "common/fixed_text.h"
#include "discovery/layer2.h"

namespace {

void connectorSettings(GuiWindow& w) {
  w.create("Connector Settings", kWindowConnectorSettings, 500, 200, 700, 440);
  w.addLabel(10, 10, 5, 160, 20, "Color");
  w.addColorPicker(11, 10, 20, 160, 65, 64, 64, 64);
  w.addLabel(12, 30, 75, 160, 90, "Connector Width");
  auto widths = optionTexts({"x0.25", "x0.50", "x1.00", "x2.00"});
  w.addOptionList(13, 70, 90, 130, 180, 4, 2, widths.data());
  w.addButton(14, 10, 190, 160, 210, "Apply to Selected", "Apply to Selected");
}

void cameraSettings(GuiWindow& w) {
  w.create("Camera Settings", kWindowCameraSettings, 500, 200, 800, 430);
  w.addLabel(11, 100, 15, 200, 30, "Camera Type");
  auto types = optionTexts({"Perspective", "Orthogonal"});
  w.addOptionList(kCameraTypeList, 100, 30, 200, 60, 2, 0, types.data());
  w.addGroupBox(12, 10, 75, 140, 170, "Perspective Options");
  w.addGroupBox(17, 160, 75, 290, 170, "Orthogonal Options");
  w.addLabel(15, 10, 95, 135, 110, "Width (100-2000)");
  w.addLabel(16, 10, 130, 135, 145, "Heigth (100-2000)");
  w.addEditField(kCameraPerspectiveWidth, 15, 110, 135, 125, "700", EV_INTEGER, 100, 2000);
  w.addEditField(kCameraPerspectiveHeight, 15, 145, 135, 160, "450", EV_INTEGER, 100, 2000);
  w.addLabel(20, 160, 95, 285, 110, "Width (100-40000)");
  w.addLabel(21, 160, 130, 285, 145, "Heigth (100-40000)");
  w.addEditField(kCameraOrthoWidth, 165, 110, 285, 125, "2000", EV_INTEGER, 100, 40000);
  w.addEditField(kCameraOrthoHeight, 165, 145, 285, 160, "1200", EV_INTEGER, 100, 40000);
  w.addButton(kCameraApply, 125, 185, 175, 205, "Apply", "Apply");
}

void elementSettings(GuiWindow& w) {
  w.create("Element Settings", kWindowElementSettings, 500, 200, 700, 320);
  w.addLabel(10, 10, 5, 160, 20, "Color");
  w.addColorPicker(11, 10, 20, 160, 65, 254, 254, 254);
  w.addButton(12, 10, 75, 160, 95, "Apply to Selected", "Apply to Selected");
}

void loadFile(GuiWindow& w) {
  w.create("Load File", kWindowLoadFile, 200, 150, 600, 565);
  w.addLabel(5, 10, 10, 100, 25, "Directory");
  w.addButton(11, 370, 25, 395, 45, "GO", "GO");
  w.addButton(13, 175, 375, 225, 395, "Load", "Load");
}

void saveFile(GuiWindow& w) {
  w.create("Save File", kWindowSaveFile, 200, 140, 600, 580);
  w.addLabel(5, 10, 10, 100, 25, "Directory");
  w.addButton(11, 370, 25, 395, 45, "GO", "GO");
  w.addLabel(5, 10, 375, 100, 390, "File Name");
  w.addButton(14, 175, 400, 225, 420, "Save", "Save");
}

void newDiagram(GuiWindow& w) {
  w.create("New Diagram", kWindowNewDiagram, 200, 140, 800, 470);
  w.addLabel(5, 10, 10, 200, 25, "Select Diagram Type");
  w.addGroupBox(5, 28, 30, 172, 150, "Network");
  w.addGroupBox(5, 228, 30, 372, 150, "Datacenter");
  w.addGroupBox(5, 28, 180, 172, 300, "Office");
  w.addGroupBox(5, 228, 180, 372, 300, "Flow");
  w.addGroupBox(5, 428, 30, 572, 150, "Empty");
  w.addImage(5, 68, 55, 132, 119, IMG_GUI, 36);
  w.addImage(5, 268, 55, 332, 119, IMG_GUI, 37);
  w.addImage(5, 68, 205, 132, 269, IMG_GUI, 38);
  w.addImage(5, 268, 205, 332, 269, IMG_GUI, 39);
  w.addButton(10, 68, 120, 132, 140, "NEWNETWORK", "CREATE");
  w.addButton(11, 268, 120, 332, 140, "NEWDC", "CREATE");
  w.addButton(12, 68, 270, 132, 290, "NEWOFFICE", "CREATE");
  w.addButton(13, 268, 270, 332, 290, "NEWFLOW", "CREATE");
  w.addButton(14, 468, 120, 532, 140, "NEWEMPTY", "CREATE");
}

void addMeshGroup(GuiWindow& w) {
  w.create("Add MeshGroup", kWindowAddMeshGroup, 300, 140, 700, 390);
  w.addGroupBox(5, 10, 30, 195, 230, "Predefined");
  w.addGroupBox(5, 210, 30, 395, 230, "Custom");
  auto items = listItems({" Areas", " Decoration", " Floor", " L3 Devices", " Network",
                          " Office Devices", " Racks", " Servers", " Sites", " Text Box", " Walls"});
  w.addListBox(10, 20, 50, 185, 190, 11, -1, items.data(), items.size());
  w.addButton(11, 80, 195, 120, 215, "ADDPREDEFINEDMESH", "ADD");
  w.addButton(12, 280, 195, 320, 215, "ADDCUSTOMMESH", "ADD");
}

void about(GuiWindow& w) {
  w.create("About Quorvandel...", kWindowAbout, 300, 140, 700, 265);
  w.addLabel(5, 10, 10, 400, 25, "Quorvandel version 2.0.8");
  w.addLabel(5, 10, 45, 400, 60, "Help us continue the development.");
  w.addLabel(5, 10, 60, 400, 75, "Make a small donation to the project.");
  w.addButton(10, 180, 80, 220, 100, "OK", "OK");
}

void quitWindow(GuiWindow& w) {
  w.create("Quit", kWindowQuit, 300, 140, 700, 255);
  w.addLabel(5, 10, 10, 400, 25, "Are you sure you want to quit?");
  w.addLabel(5, 10, 25, 400, 40, "Any unsaved changes will be lost.");
  w.addButton(11, 130, 50, 190, 70, "CANCEL", "CANCEL");
  w.addButton(10, 210, 50, 270, 70, "OK", "OK");
}

// Asked before a command drops a diagram that holds work (app/unsaved_prompt.h).
void unsavedChanges(GuiWindow& w) {
  w.create("Unsaved Changes", kWindowUnsavedChanges, 300, 140, 700, 240);
  w.addLabel(5, 10, 10, 390, 25, "The diagram has unsaved changes.");
  w.addButton(UP_SAVE, 90, 40, 150, 60, "SAVE", "SAVE");
  w.addButton(UP_DISCARD, 170, 40, 230, 60, "DISCARD", "DISCARD");
  w.addButton(UP_CANCEL, 250, 40, 310, 60, "CANCEL", "CANCEL");
}

void actions(GuiWindow& w) {
  w.create("Actions", kWindowActions, 300, 140, 700, 330);
  w.addGroupBox(5, 5, 5, 195, 170, "Hook Actions");
  w.addButton(10, 10, 85, 190, 105, "Unhook selected element", "Unhook selected element");
  w.addGroupBox(5, 205, 5, 395, 170, "Layer Changes");
  auto layers = listItems({" BackGround", " Group 1", " Group 2", " Group 3", " Group 4"});
  w.addListBox(11, 220, 30, 380, 110, 5, -1, layers.data(), layers.size());
  w.addButton(12, 210, 115, 390, 135, "Change Layer on Selected", "Change Layer on Selected");
}

void namePosition(GuiWindow& w) {
  w.create("Name Position", kWindowNamePosition, 600, 200, 800, 390);
  w.addLabel(5, 30, 25, 160, 40, "Position:");
  auto pos = optionTexts({"Top", "Left", "Right", "Front", "Front Left", "Front Right"});
  w.addOptionList(10, 50, 40, 150, 130, 6, 0, pos.data());
  w.addButton(11, 25, 140, 175, 160, "Apply to Selected", "Apply to Selected");
}

void predefinedCameras(GuiWindow& w) {
  w.create("Predefined Cameras", kWindowPredefinedCameras, 600, 200, 800, 390);
  w.addLabel(5, 30, 25, 160, 40, "Camera Type:");
  std::vector<char> views(size_t(kPredefinedViewCount) * kOptionTextSize, 0);
  for (int i = 0; i < kPredefinedViewCount; ++i)
    copyFixed(&views[size_t(i) * kOptionTextSize], kOptionTextSize, kPredefinedViews[i].label);
  w.addOptionList(kCameraTypeList, 30, 40, 170, 130, kPredefinedViewCount, 0, views.data());
  w.addButton(kPredefinedApply, 25, 140, 175, 160, "Apply to Selected", "Apply to Selected");
}

void autoDiscovery(GuiWindow& w) {
  w.create("AutoDiscovery", kWindowAutoDiscovery, 300, 200, 500, 510);
  w.addLabel(5, 40, 25, 180, 40, "Initial Device:");
  w.addEditField(11, 35, 40, 160, 55, "127.0.0.1", EV_IPV4, 0, 0);
  w.addLabel(5, 30, 65, 160, 80, "SNMP Communities:");
  w.addTextArea("", 12, 15, 80, 185, 130, 0, nullptr);
  if (auto* communities = widgetData<TextAreaData>(w, 12)) communities->masked = 1;  // secrets
  // Names of SNMPv3 profiles ("Options" > "SNMP Profiles"), tried before the communities.
  w.addLabel(5, 30, 133, 170, 148, "SNMPv3 Profiles:");
  w.addEditField(15, 15, 148, 185, 163, "", EV_TEXT, 0, 0);
  w.addLabel(5, 30, 175, 170, 190, "Discovery Mode");
  auto modes = optionTexts({"Using ARP tables", "PINGing Networks"});
  w.addOptionList(13, 35, 190, 170, 220, 2, 0, modes.data());
  // How many hops of layer-2 neighbours the run follows to the devices behind them.
  w.addLabel(5, 30, 230, 110, 245, "LLDP hops");
  w.addEditField(16, 115, 228, 165, 244, "2", EV_INTEGER, 0, kL2MaxHops);
  w.addButton(14, 70, 260, 130, 280, "START", "START");
}

void discoveryStatus(GuiWindow& w) {
  w.create("Discovery Status", kWindowDiscoveryStatus, 300, 100, 700, 250);
  w.addLabel(10, 10, 20, 390, 35, "Not Running");
  w.addButton(11, 170, 110, 230, 130, "CANCEL", "CANCEL");
}

}  // namespace

void buildFixedWindowContents(GuiWindow (&fixed)[kFixedWindowCount]) {
  connectorSettings(fixed[FW_CONNECTOR_SETTINGS]);
  cameraSettings(fixed[FW_CAMERA_SETTINGS]);
  elementSettings(fixed[FW_ELEMENT_SETTINGS]);
  loadFile(fixed[FW_LOAD_FILE]);
  saveFile(fixed[FW_SAVE_FILE]);
  newDiagram(fixed[FW_NEW_DIAGRAM]);
  addMeshGroup(fixed[FW_ADD_MESHGROUP]);
  about(fixed[FW_ABOUT]);
  quitWindow(fixed[FW_QUIT]);
  unsavedChanges(fixed[FW_UNSAVED_CHANGES]);
  buildRecoveryWindow(fixed[FW_RECOVERY]);
  actions(fixed[FW_ACTIONS]);
  namePosition(fixed[FW_NAME_POSITION]);
  predefinedCameras(fixed[FW_PREDEFINED_CAMERAS]);
  autoDiscovery(fixed[FW_AUTODISCOVERY]);
  discoveryStatus(fixed[FW_DISCOVERY_STATUS]);
}

void buildMessageBox(GuiWindow& w, const char* title, const char* text, const char* button,
                     bool isError, const TextWidthFn& width, int32_t lineHeight) {
  // The text column is 330 pixels wide from x 50. A text of one line keeps the box as it always
  // was; a longer one shows line by line, one label each, and the box grows below it (a box
  // taller than the screen scrolls).
  constexpr int32_t kLeft = 50, kRight = 380, kTop = 20;
  const int32_t pitch = std::max(lineHeight, int32_t(15));
  const std::vector<std::string> lines = wrapText(text, kRight - kLeft, kTextSize - 1, width);
  const int32_t textBottom = kTop + pitch * int32_t(lines.size());
  const int32_t buttonTop = std::max(int32_t(65), textBottom + 5);
  w.clear();
  w.create(title, kWindowMessage, 300, 140, 700, 140 + kClientTop + buttonTop + 40);
  w.addImage(5, 10, 20, 42, 52, IMG_GUI, isError ? 40 : 41);
  if (lines.size() == 1) {
    w.addLabel(5, kLeft, kTop, kRight, 60, lines[0].c_str());
  } else {
    for (size_t i = 0; i < lines.size(); ++i) {
      const int32_t y = kTop + pitch * int32_t(i);
      w.addLabel(5, kLeft, y, kRight, y + pitch, lines[i].c_str());
    }
  }
  w.addButton(10, 170, buttonTop, 230, buttonTop + 20, "OK", button);
}
