#include "render/render_context.h"

#include <string>

const char* const kFontFiles[kFontCount] = {
    nullptr,
    "/fonts/fontcourier.bmp",
    "/fonts/fonthaettenschweiler.bmp",
    "/fonts/fontlucida.png",
    "/fonts/fontandalus.png",
    "/fonts/fontsegoe.png",
};

const char* const kGuiTextureFiles[kGuiTextureCount] = {
    "/bitmaps/mouse.png",          "/bitmaps/move.png",
    "/bitmaps/copy.png",           "/bitmaps/paste.png",
    "/bitmaps/select.png",         "/bitmaps/delete.png",
    "/bitmaps/expand.png",         "/bitmaps/bend.png",
    "/bitmaps/shooks.png",         "/bitmaps/groupbackground.png",
    "/bitmaps/group1.png",         "/bitmaps/group2.png",
    "/bitmaps/group3.png",         "/bitmaps/group4.png",
    "/bitmaps/winseloption.png",   "/bitmaps/winseloption-selected.png",
    "/bitmaps/winarrowup.png",     "/bitmaps/winarrowdown.png",
    "/bitmaps/windesp.png",        "/bitmaps/wincheckbox.png",
    "/bitmaps/wincheckbox-selected.png", "/bitmaps/meshgroup.png",
    "/bitmaps/mesh.png",           "/bitmaps/texture.png",
    "/bitmaps/window.png",         "/bitmaps/hooks.png",
    "/bitmaps/directory.png",      "/bitmaps/file.png",
    "/bitmaps/fileimage.png",      "/bitmaps/filemesheditor.png",
    "/bitmaps/filediagram.png",    "/bitmaps/meshIcon.png",
    "/bitmaps/cube.png",           "/bitmaps/sphere.png",
    "/bitmaps/cilinder.png",       "/bitmaps/torus.png",
    "/bitmaps/projectnetwork.png", "/bitmaps/projectdc.png",
    "/bitmaps/projectoffice.png",  "/bitmaps/projectflow.png",
    "/bitmaps/error.png",          "/bitmaps/warning.png",
    "/bitmaps/conn1.png",          "/bitmaps/conn2.png",
    "/bitmaps/conn3.png",          "/bitmaps/conn4.png",
    "/fonts/fontwebgl.png",
    "/bitmaps/undo.png",           "/bitmaps/redo.png",
    "/bitmaps/undo-off.png",       "/bitmaps/redo-off.png",
};

static bool fileExists(irr::IrrlichtDevice* dev, const std::string& path) {
  return dev->getFileSystem()->existFile(path.c_str());
}

void loadGuiResources(RenderContext& rc, const char* installDir) {
  irr::gui::IGUIEnvironment* env = rc.device->getGUIEnvironment();
  rc.fonts[FONT_BUILTIN] = env->getBuiltInFont();
  for (int i = 1; i < kFontCount; ++i) {
    std::string path = std::string(installDir) + kFontFiles[i];
    // The engine logs an error and returns null for a missing file; check first so a missing
    // optional resource is quiet.
    rc.fonts[i] = fileExists(rc.device, path) ? env->getFont(path.c_str()) : nullptr;
  }
  for (int i = 0; i < kGuiTextureCount; ++i) {
    std::string path = std::string(installDir) + kGuiTextureFiles[i];
    rc.guiTextures[i] = fileExists(rc.device, path) ? rc.driver->getTexture(path.c_str()) : nullptr;
  }
}

irr::video::ITexture* imageTexture(const RenderContext& rc, int32_t source, int32_t value) {
  if (source == 0) return value >= 0 && value < kGuiTextureCount ? rc.guiTextures[value] : nullptr;
  if (value < 0 || !rc.meshView.thumbnail) return nullptr;
  if (source == 1) return rc.meshView.thumbnail(rc, kGlobalLibraryView, value);
  if (source == 2) return rc.meshView.thumbnail(rc, value >> 16, value & 0xFFFF);
  return nullptr;
}

// The panel lists the diagram's libraries.
int32_t panelLibraryCount(const RenderContext& rc) {
  return rc.meshView.libraryCount ? rc.meshView.libraryCount(rc) : 0;
}

const char* panelLibraryName(const RenderContext& rc, int32_t library) {
  if (library == kSnmpLibraryIndex || !rc.meshView.libraryName) return "";
  const char* name = rc.meshView.libraryName(rc, library);
  return name ? name : "";
}

int32_t panelEntryCount(const RenderContext& rc, int32_t library) {
  if (library == kSnmpLibraryIndex || !rc.meshView.entryCount) return 0;
  return rc.meshView.entryCount(rc, library);
}

const char* panelEntryName(const RenderContext& rc, int32_t library, int32_t entry) {
  if (library == kSnmpLibraryIndex || !rc.meshView.entryName) return "";
  const char* name = rc.meshView.entryName(rc, library, entry);
  return name ? name : "";
}
