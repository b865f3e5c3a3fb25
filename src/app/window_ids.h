#pragma once
// The application's fixed windows: built once at start-up, window k has the id 100 + k. The one
// place these numbers are written; builders, handlers and tests use the names.
#include <cstdint>

#include "app/meshedit/mesh_editor_windows.h"

constexpr int kFixedWindowCount = 23;

// Index of each fixed window (3 to 6 belong to the mesh-group editor; 17 is unused).
enum FixedWindow : int {
  FW_CONNECTOR_SETTINGS = 0,
  FW_CAMERA_SETTINGS = 1,
  FW_ELEMENT_SETTINGS = 2,
  FW_MESHGROUP_PROPERTIES = 3,
  FW_MESHGROUP = 4,
  FW_MESH = 5,
  FW_HOOKS = 6,
  FW_UNSAVED_CHANGES = 7,
  FW_RECOVERY = 8,
  FW_LOAD_FILE = 9,
  FW_SAVE_FILE = 10,
  FW_NEW_DIAGRAM = 11,
  FW_MESSAGE = 12,
  FW_ADD_MESHGROUP = 13,
  FW_ABOUT = 14,
  FW_QUIT = 15,
  FW_ACTIONS = 16,
  FW_NAME_POSITION = 18,
  FW_PREDEFINED_CAMERAS = 19,
  FW_AUTODISCOVERY = 20,
  FW_DISCOVERY_STATUS = 21,
  FW_DISCOVERED_DATA = 22,
};

constexpr int32_t fixedWindowId(int index) { return 100 + index; }

// Window ids, as the click results of the GUI report them.
constexpr int32_t kWindowConnectorSettings = fixedWindowId(FW_CONNECTOR_SETTINGS);  // 100
constexpr int32_t kWindowCameraSettings = fixedWindowId(FW_CAMERA_SETTINGS);        // 101
constexpr int32_t kWindowElementSettings = fixedWindowId(FW_ELEMENT_SETTINGS);      // 102
// The mesh-group editor builds these; its module below names them for itself.
constexpr int32_t kWindowMeshGroupProperties = fixedWindowId(FW_MESHGROUP_PROPERTIES);  // 103
constexpr int32_t kWindowMeshGroup = fixedWindowId(FW_MESHGROUP);                     // 104
constexpr int32_t kWindowMesh = fixedWindowId(FW_MESH);                               // 105
constexpr int32_t kWindowHooks = fixedWindowId(FW_HOOKS);                             // 106
static_assert(kGroupPropertiesWindowId == kWindowMeshGroupProperties &&
                  kMeshListWindowId == kWindowMeshGroup && kMeshWindowId == kWindowMesh &&
                  kHookWindowId == kWindowHooks,
              "the mesh-group editor's windows are fixed windows 3 to 6");
constexpr int32_t kWindowUnsavedChanges = fixedWindowId(FW_UNSAVED_CHANGES);        // 107
constexpr int32_t kWindowRecovery = fixedWindowId(FW_RECOVERY);                     // 108
constexpr int32_t kWindowLoadFile = fixedWindowId(FW_LOAD_FILE);                    // 109
constexpr int32_t kWindowSaveFile = fixedWindowId(FW_SAVE_FILE);                    // 110
constexpr int32_t kWindowNewDiagram = fixedWindowId(FW_NEW_DIAGRAM);                // 111
constexpr int32_t kWindowMessage = fixedWindowId(FW_MESSAGE);                       // 112
constexpr int32_t kWindowAddMeshGroup = fixedWindowId(FW_ADD_MESHGROUP);            // 113
constexpr int32_t kWindowAbout = fixedWindowId(FW_ABOUT);                           // 114
constexpr int32_t kWindowQuit = fixedWindowId(FW_QUIT);                             // 115
constexpr int32_t kWindowActions = fixedWindowId(FW_ACTIONS);                       // 116
constexpr int32_t kWindowNamePosition = fixedWindowId(FW_NAME_POSITION);            // 118
constexpr int32_t kWindowPredefinedCameras = fixedWindowId(FW_PREDEFINED_CAMERAS);  // 119
constexpr int32_t kWindowAutoDiscovery = fixedWindowId(FW_AUTODISCOVERY);           // 120
constexpr int32_t kWindowDiscoveryStatus = fixedWindowId(FW_DISCOVERY_STATUS);      // 121
constexpr int32_t kWindowDiscoveredData = fixedWindowId(FW_DISCOVERED_DATA);        // 122

// Windows made at run time.
constexpr int32_t kWindowPrint = 130;         // "Print"
constexpr int32_t kWindowSnmpProfiles = 131;  // "SNMP Profiles"
