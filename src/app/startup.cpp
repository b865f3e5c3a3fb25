#include <cstring>
#include <filesystem>
#include <string>

#include "app/dialogs/diagram_files.h"
#include "app/meshedit/meshgroup_editor.h"
#include "app/dialogs/new_diagram.h"
#include "app/quorvandel.h"
#include "app/dialogs/recovery.h"
#include "app/scene_setup.h"
#include "meshgroup/mesh_library.h"
#include "files/templates.h"
#include "platform/paths.h"
#include "platform/window_close.h"

using namespace irr;

namespace {

bool endsWith(const char* s, const char* suffix) {
  size_t n = std::strlen(s), m = std::strlen(suffix);
  return n >= m && std::strcmp(s + n - m, suffix) == 0;
}

// The first argument as an absolute path against the current directory, or empty when it is
// too short to name a file the program opens (fewer than 5 characters).
std::string commandLinePath(const char* arg) {
  if (std::strlen(arg) < 5) return {};
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(arg, ec);
  return ec ? std::string(arg) : p.string();
}

}  // namespace

Quorvandel::Quorvandel(int argc, char** argv, DeviceChoice choice) {
  // 1. Editing state.
  quit = false;
  controlHeld = false;
  editor = EDITOR_NONE;
  mode = MODE_MOVE;
  dialogState = DS_NONE;
  redraw = true;
  lastMouseX = lastMouseY = 0;

  // 2. Networking needs no start-up on this platform.

  // 3. The GUI manager.
  gui = std::make_unique<GuiManager>();

  // 4. The engine device and what hangs on it; the diagram's scene lives in it.
  createRenderContext(choice);
  attachDiagramScene(diagramScene, rc);
  diagramLink = sceneLinkOf(diagramScene);

  // 5. Let the window settle; a close request that came this early is dropped.
  catchCloseRequests(rc.device);
  rc.device->run();
  if (closeRequestPending()) withdrawCloseRequest();

  // 6, 7. File system and installation directory.
  fileSystem = rc.device->getFileSystem();
  installDir = findInstallDir();
  if (installDir.empty()) {
    releaseRenderContext();
    throw "Error loading global Mesh";
  }

  // 8. Fonts and GUI bitmaps; missing ones stay null.
  loadGuiResources(rc, installDir.c_str());

  // 9, 10. The built-in mesh libraries.
  if (!loadGlobalLibrary(rc, installDir + "/meshes/globalMeshes.m2m")) {
    releaseRenderContext();
    throw "Error loading global Mesh";
  }
  if (!loadSnmpLibrary(rc, installDir + "/meshes/snmp.m2m")) {
    releaseRenderContext();
    throw "Error loading SNMP Mesh";
  }
  // 11, 12. The fixed windows.
  lastMouseX = lastMouseY = 0;
  discoveryState = 0;
  buildFixedWindows();
  extraWindows.clear();

  // 13. Start in the user's documents. A file named on the command line relative to where the
  // program was started is taken from there, not from the documents folder.
  const std::string argument = argc >= 2 ? commandLinePath(argv[1]) : std::string();
  enterWorkingDirectory();

  // 14, 15. A file named on the command line, or a new Network diagram behind the choice of
  // its kind. A Network diagram that cannot load all its libraries starts empty instead of
  // half loaded; choosing a kind then tells the user.
  if (argc < 2 || !openFromCommandLine(argument)) {
    if (!newDiagram(*this, kDiagramNetwork)) resetDiagram(*this);
    if (argc >= 2) {
      showMessage("ERROR", "ERROR opening file", "OK", true);
      dialogState = DS_MESSAGE;
    } else {
      dialogState = DS_NEW_DIAGRAM;
      gui->setModal(&fixedWindows[FW_NEW_DIAGRAM]);
    }
  }
  // 16. A diagram an earlier run could not save is offered over whatever came up.
  startRecovery(*this);
}

Quorvandel::~Quorvandel() {
  endRecovery(*this, displayLost);  // the recovery file goes, unless work is still unsaved
  recovery.reset();
  gui.reset();  // every window leaves the screen first
  meshEditor.reset();  // the edited group; its textures go with the driver
  forgetDiagramNodes(diagramScene);
  diagram.reset();
  extraWindows.clear();
  releaseRenderContext();
  for (GuiWindow& w : fixedWindows) w.clear();
}

void Quorvandel::createRenderContext(DeviceChoice choice) {
  SIrrlichtCreationParameters p;
  p.DeviceType = choice.driver == video::EDT_NULL ? EIDT_CONSOLE : EIDT_BEST;
  p.DriverType = choice.driver;
  p.WindowSize = core::dimension2d<u32>(1024, 700);
  p.Bits = 16;
  p.ZBufferBits = 16;
  p.Fullscreen = false;
  p.Stencilbuffer = false;
  p.Vsync = false;
  p.AntiAlias = 8;
  p.WithAlphaChannel = false;
  p.Doublebuffer = true;
  p.IgnoreInput = false;
  p.LoggingLevel = ELL_DEBUG;
  p.EventReceiver = this;
  rc.device = createDeviceEx(p);
  if (!rc.device) throw "Error creating graphics";

  rc.device->setWindowCaption(L"Quorvandel");
  rc.device->setResizable(true);
  rc.driver = rc.device->getVideoDriver();
  rc.smgr = rc.device->getSceneManager();
  rc.libraries.clear();
  rc.libraries.reserve(10);
  rc.globalLibrary = rc.snmpLibrary = nullptr;
  rc.wideText.assign(1024, 0);
  rc.textureNameCounter = 1;

  setupScene(rc);
  attachLibraryView(rc);  // the GUI sees the mesh libraries through the render context

  rc.driver->beginScene(true, true, video::SColor(0xFF808080));
  rc.driver->endScene();
}

void Quorvandel::releaseRenderContext() {
  if (!rc.device) return;
  releaseCloseRequests();
  destroyAllLibraries(rc);
  for (video::ITexture*& t : rc.guiTextures) t = nullptr;  // owned by the driver's cache
  for (gui::IGUIFont*& f : rc.fonts) f = nullptr;
  rc.device->closeDevice();
  rc.device->drop();
  rc.device = nullptr;
  rc.driver = nullptr;
  rc.smgr = nullptr;
  rc.mainCamera = rc.previewCamera = rc.autoViewCamera = nullptr;
}

void Quorvandel::buildFixedWindows() { buildFixedWindowContents(fixedWindows); }

void Quorvandel::enterWorkingDirectory() {
  std::string docs = documentsDir();
  if (!docs.empty() && fileSystem->changeWorkingDirectoryTo(docs.c_str())) return;
  std::string home = homeDir();
  if (!home.empty()) fileSystem->changeWorkingDirectoryTo(home.c_str());
}

bool Quorvandel::openFromCommandLine(const std::string& path) {
  if (path.empty()) return false;
  if (endsWith(path.c_str(), ".m2d")) return openDiagramAtStartup(*this, path);
  if (endsWith(path.c_str(), ".m2m")) return openMeshGroupAtStart(*this, path);
  return false;
}
