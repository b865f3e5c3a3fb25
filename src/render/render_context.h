#pragma once
// What the drawing code needs: the engine device with its driver and scene manager, the
// cameras, fonts, GUI textures and the loaded mesh libraries.
#include <cstdint>
#include <vector>

#include <irrlicht.h>

struct MeshLibrary;

constexpr int kFontCount = 6;
constexpr int kGuiTextureCount = 47;
constexpr int32_t kSnmpLibraryIndex = 0x7FFF;

// Font indexes.
enum FontIndex : int {
  FONT_BUILTIN = 0,
  FONT_COURIER = 1,  // edit fields, text areas, list boxes
  FONT_HAETTENSCHWEILER = 2,
  FONT_LUCIDA = 3,   // 3D texts
  FONT_ANDALUS = 4,  // mesh panel page line, icon popups
  FONT_SEGOE = 5,    // the general GUI font
};

// Files of the fonts (index 0 is the engine's built-in font) and GUI textures, relative to the
// installation directory, in loading order.
extern const char* const kFontFiles[kFontCount];
extern const char* const kGuiTextureFiles[kGuiTextureCount];

struct RenderContext {
  irr::IrrlichtDevice* device = nullptr;
  irr::video::IVideoDriver* driver = nullptr;
  irr::scene::ISceneManager* smgr = nullptr;
  irr::scene::ICameraSceneNode* mainCamera = nullptr;     // node id 10
  irr::scene::ICameraSceneNode* previewCamera = nullptr;  // node id 11
  irr::scene::ICameraSceneNode* autoViewCamera = nullptr; // node id 14
  float viewWidth = 0.07f;
  float viewHeight = 0.045f;
  irr::gui::IGUIFont* fonts[kFontCount] = {};
  irr::video::ITexture* guiTextures[kGuiTextureCount] = {};
  std::vector<MeshLibrary*> libraries;  // the diagram's libraries
  MeshLibrary* globalLibrary = nullptr;
  MeshLibrary* snmpLibrary = nullptr;
  std::vector<wchar_t> wideText;  // conversion buffer for drawing and measuring
  irr::u32 lastFrameTime = 0;
  irr::u32 frameDelta = 1;
  int32_t textureNameCounter = 1;
};

// Loads fonts and GUI textures from installDir; a resource that fails to load stays null.
void loadGuiResources(RenderContext& rc, const char* installDir);

// Images by source (see ImageSource in gui/widget.h): 0 GUI texture by index, 1 thumbnail of
// a global-library mesh, 2 thumbnail of library * 65536 + mesh. Null when missing.
irr::video::ITexture* imageTexture(const RenderContext& rc, int32_t source, int32_t value);

// The mesh panel's view of the loaded libraries.
int32_t panelLibraryCount(const RenderContext& rc);
const char* panelLibraryName(const RenderContext& rc, int32_t library);
int32_t panelEntryCount(const RenderContext& rc, int32_t library);
const char* panelEntryName(const RenderContext& rc, int32_t library, int32_t entry);
