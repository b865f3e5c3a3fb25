#include "app/cli/cli_engine.h"

#include <cerrno>
#include <cstring>

#include "app/cli/cli_interrupt.h"
#include "app/scene_setup.h"
#include "diagram/diagram.h"
#include "files/diagram_file.h"
#include "files/diagram_open.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"
#include "platform/paths.h"

using namespace irr;

HeadlessEngine::~HeadlessEngine() {
  forgetDiagramNodes(scene);
  diagram.reset();
  if (rc.device) {
    destroyAllLibraries(rc);
    rc.device->closeDevice();
    rc.device->drop();
    rc.device = nullptr;
  }
  if (console) std::fclose(console);
}

bool startHeadlessDevice(HeadlessEngine& e, bool software, unsigned width, unsigned height,
                         std::string& error) {
  SIrrlichtCreationParameters p;
  p.DeviceType = EIDT_CONSOLE;
  p.DriverType = software ? video::EDT_BURNINGSVIDEO : video::EDT_NULL;
  p.WindowSize = core::dimension2d<u32>(width, height);
  p.LoggingLevel = ELL_NONE;
  // The console device writes its terminal codes (and, with the software driver, each frame as
  // text) into this file, never into the command's own output.
  e.console = std::fopen("/dev/null", "w");
  p.WindowId = e.console;
  e.rc.device = createDeviceEx(p);
  // The console device takes Ctrl+C and SIGTERM for itself (it would only close the device):
  // they are ours again, so that the command stops cleanly.
  watchInterrupts();
  if (!e.rc.device) {
    error = "Error creating graphics";
    return false;
  }
  e.rc.driver = e.rc.device->getVideoDriver();
  e.rc.smgr = e.rc.device->getSceneManager();
  e.rc.libraries.reserve(10);
  e.rc.wideText.assign(1024, 0);
  // The software renderer leaves the first texture it makes unused; spend it here.
  if (software) e.rc.driver->addTexture(core::dimension2du(4, 4), "_qv_first");
  setupScene(e.rc);
  attachLibraryView(e.rc);
  return true;
}

bool startHeadless(HeadlessEngine& e, bool software, unsigned width, unsigned height,
                   std::string& error) {
  if (!startHeadlessDevice(e, software, width, height, error)) return false;
  e.installDir = findInstallDir();
  if (e.installDir.empty()) {
    error = "Error loading global Mesh";
    return false;
  }
  loadGuiResources(e.rc, e.installDir.c_str());
  if (!loadGlobalLibrary(e.rc, e.installDir + "/meshes/globalMeshes.m2m")) {
    error = "Error loading global Mesh";
    return false;
  }
  if (!loadSnmpLibrary(e.rc, e.installDir + "/meshes/snmp.m2m")) {
    error = "Error loading SNMP Mesh";
    return false;
  }
  // The floor under the diagram, as the window's diagram editor shows it.
  addFloorNode(e.rc);
  e.diagram = createDiagram();
  if (!e.diagram) {
    error = "out of memory";
    return false;
  }
  return true;
}

bool openHeadlessDiagram(HeadlessEngine& e, const std::string& path, std::string& error) {
  if (openDiagramFile(e.rc, e.scene, e.diagram, path)) return true;
  error = path + ": " + e.diagram->statusText;
  return false;
}

std::string savedFailure(const std::string& fileName) {
  std::string text = diagramSavePath(fileName) + ": " + kSaveDiagramFailed.text;
  if (errno) text += std::string(" (") + std::strerror(errno) + ")";
  return text;
}
