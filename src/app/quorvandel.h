#pragma once
// The application object: the program itself. It owns the engine device and everything else,
// receives every engine event and runs the main loop until its quit flag is set.
#include <memory>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "app/dialogs/discovery_control.h"
#include "app/editor/editor_state.h"
#include "app/dialogs/file_dialog.h"
#include "app/modes.h"
#include "diagram/diagram_scene.h"
#include "diagram/history.h"
#include "diagram/records.h"
#include "app/dialogs/print_dialog.h"
#include "app/dialogs/snmp_profiles_window.h"
#include "app/dialogs/unsaved_prompt.h"
#include "app/window_ids.h"
#include "render/render_context.h"
#include "gui/input.h"
#include "gui/manager.h"
#include "gui/text_wrap.h"
#include "gui/window.h"

struct MeshEditorSession;  // app/meshgroup_editor.h
struct RecoveryState;      // app/recovery.h

// Which editor is active.
enum Editor : int { EDITOR_NONE = 0, EDITOR_DIAGRAM = 1, EDITOR_MESHGROUP = 2 };

// Which modal dialog or file-dialog purpose is pending.
enum DialogState : int {
  DS_NONE = 0,
  DS_LOAD_TEXTURE = 1,
  DS_SAVE_MESHGROUP = 2,
  DS_OPEN_MESHGROUP = 3,
  DS_NEW_DIAGRAM = 4,
  DS_OPEN_DIAGRAM = 5,
  DS_IMPORT_XML = 6,
  DS_SAVE_DIAGRAM = 7,
  DS_MESSAGE = 8,
  DS_ADD_CUSTOM_LIBRARY = 10,
  DS_ABOUT = 11,
  DS_QUIT = 12,
  DS_EXPORT_WEBGL = 16,
  DS_PRINT = 17,         // the "Print" window
  DS_PRINT_TO_PDF = 18,  // Save File: the printed page as a PDF file
  DS_UNSAVED_CHANGES = 19,  // "Unsaved Changes": SAVE, DISCARD or CANCEL before the diagram goes
  DS_RECOVERY = 20,         // "Recovery": RESTORE or DISCARD what an earlier run left
  DS_EXPORT_DRAWIO = 40,   // Save File: the top view as a draw.io document
  DS_EXPORT_GRAPHML = 41,  // ... as GraphML
  DS_EXPORT_SVG = 42,      // ... as an SVG picture
};

// How the engine device is made; the program uses OpenGL in a window, tests may use the
// engine's NULL driver.
struct DeviceChoice {
  irr::video::E_DRIVER_TYPE driver = irr::video::EDT_OPENGL;
};

class Quorvandel : public irr::IEventReceiver {
 public:
  // Builds everything; throws a plain text ("Error creating graphics", "Error loading global
  // Mesh") when start-up fails.
  Quorvandel(int argc, char** argv, DeviceChoice choice = {});
  ~Quorvandel() override;
  Quorvandel(const Quorvandel&) = delete;
  Quorvandel& operator=(const Quorvandel&) = delete;

  // The main loop; returns when the quit flag is set.
  void run();
  // One pass of the main loop (run() repeats it); exposed for tests.
  void runPass();

  bool OnEvent(const irr::SEvent& event) override;

  // The one message box: fixed window 12, made modal. The caller sets dialog state 8.
  void showMessage(const char* title, const char* text, const char* button, bool isError);
  // Windows created at run time by id.
  int createExtraWindow(int32_t id, const char* title, int32_t x2, int32_t y2);
  void deleteExtraWindow(int32_t id);
  GuiWindow* extraWindow(int32_t id);

  // A close request from the window manager: leaves Auto View and asks "Quit".
  void onCloseRequest();

  RenderContext rc;
  irr::io::IFileSystem* fileSystem = nullptr;
  std::string installDir;
  std::unique_ptr<GuiManager> gui;
  int editor = EDITOR_NONE;
  int mode = MODE_MOVE;
  int previousMode = MODE_MOVE;
  int dialogState = DS_NONE;
  int autoViewDrag = 0;
  int connectorType = 0;
  EditorTools tools;  // what the editing tools remember during one gesture
  int32_t lastMouseX = 0, lastMouseY = 0;
  int32_t dragWindowId = -1;  // the window being dragged by its title bar (mode 3)
  GuiInputEnv inputEnv;       // text measuring and the mesh panel, for the GUI's input tests
  bool redraw = true;
  uint64_t inputEvents = 0;  // mouse and key events since start
  uint64_t framesDrawn = 0;   // frames drawn since start (an idle program draws none)
  GuiWindow fixedWindows[kFixedWindowCount];
  std::vector<std::unique_ptr<GuiWindow>> extraWindows;
  std::string fileDialogFilter;
  FileDialogListing fileListing;  // what the open file dialog lists
  PrintState print;               // the page being printed
  SnmpProfilesWindow snmpProfiles;  // "Options" > "SNMP Profiles"
  bool controlHeld = false;
  bool quit = false;
  bool displayLost = false;  // the program ends because its window went
  DiagramStep stepAfterPrompt = nullptr;  // what waits for the "Unsaved Changes" answer
  int discoveryState = 0;  // 0 none, 1 running, 2 results shown
  DiscoveryControl discovery;
  std::unique_ptr<MeshEditorSession> meshEditor;  // the edited mesh group, in the editor 2
  // The diagram being edited (replaced by new, open and import), its undo history, its
  // selection, its nodes in the scene and the link through which the model keeps them in step.
  History history;
  std::unique_ptr<RecoveryState> recovery;  // the recovery file (app/recovery.h)
  std::unique_ptr<Diagram> diagram;
  Selection selection;
  DiagramScene diagramScene;
  SceneLink diagramLink;

 private:
  bool handleEvent(const irr::SEvent& event);  // OnEvent without ending the edit step
  void createRenderContext(DeviceChoice choice);
  void releaseRenderContext();
  void buildFixedWindows();
  void enterWorkingDirectory();
  bool openFromCommandLine(const std::string& path);
};

// Fills the fixed windows with their contents (settings windows, file dialogs, New Diagram,
// About, Quit, Actions, Name Position, the camera windows, the discovery windows).
void buildFixedWindowContents(GuiWindow (&fixed)[kFixedWindowCount]);
// Menu bars and toolbars of both editors, built into a manager after reset().
void buildDiagramMenus(GuiManager& gm);
void buildDiagramToolbar(GuiManager& gm);
void buildMeshEditorMenus(GuiManager& gm);
void buildMeshEditorToolbar(GuiManager& gm);
// Makes w the message box: title, text, button caption, error or warning icon. The text is
// wrapped to the box's text column (width measures the GUI font, lineHeight is its line) and
// the box grows to show all of it.
void buildMessageBox(GuiWindow& w, const char* title, const char* text, const char* button,
                     bool isError, const TextWidthFn& width, int32_t lineHeight);
