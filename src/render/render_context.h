#pragma once
// What the drawing code needs: the engine device with its driver and scene manager, the
// cameras, fonts, GUI textures and the loaded mesh libraries.
//
// The render context owns the loaded mesh libraries but knows nothing of their form: the
// mesh-library module above it fills in a MeshLibraryView, through which the GUI draws mesh
// thumbnails and the mesh panel. So the GUI toolkit, built on this layer, never reaches up.
#include <cstdint>
#include <vector>

#include <irrlicht.h>

struct MeshLibrary;
struct RenderContext;

constexpr int kFontCount = 6;
constexpr int kGuiTextureCount = 51;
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

// What drawing and input learn of the loaded mesh libraries. Library indexes are those of the
// diagram's list, or kSnmpLibraryIndex; entry indexes count within a library. Any function may
// be missing: then there is nothing to show (no libraries, no thumbnails, empty names).
struct MeshLibraryView {
  int32_t (*libraryCount)(const RenderContext& rc) = nullptr;  // of the diagram's list
  const char* (*libraryName)(const RenderContext& rc, int32_t library) = nullptr;
  int32_t (*entryCount)(const RenderContext& rc, int32_t library) = nullptr;
  const char* (*entryName)(const RenderContext& rc, int32_t library, int32_t entry) = nullptr;
  // The preview of an entry; library -1 names the global library. Null when there is none.
  irr::video::ITexture* (*thumbnail)(const RenderContext& rc, int32_t library, int32_t entry) =
      nullptr;
};
constexpr int32_t kGlobalLibraryView = -1;  // the global library in MeshLibraryView::thumbnail

// Picking of what the scene draws without nodes of its own (the diagram's batches), which the
// engine's picking cannot see: the layer that draws it fills this in. pick gets the ray, ending
// at the nearest node hit so far, and returns the node id of something it meets nearer, with
// the point (and the ray shortened to it), or -1.
struct ScenePicker {
  void* context = nullptr;
  int32_t (*pick)(void* context, irr::core::line3df& ray, irr::core::vector3df& point) = nullptr;
};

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
  MeshLibraryView meshView;  // filled in by the mesh-library module
  ScenePicker picker;        // filled in by the diagram's scene
  std::vector<wchar_t> wideText;  // conversion buffer for drawing and measuring
  // While guiClipped, the GUI's 2D drawing stays inside guiClip (screen pixels): the client
  // area of a window that shows only part of its widgets.
  bool guiClipped = false;
  irr::core::recti guiClip;
  irr::u32 lastFrameTime = 0;
  irr::u32 frameDelta = 1;
  int32_t textureNameCounter = 1;
};

// Loads fonts and GUI textures from installDir; a resource that fails to load stays null.
void loadGuiResources(RenderContext& rc, const char* installDir);

// Images by source (see ImageSource in gui/widget.h): 0 GUI texture by index, 1 thumbnail of
// a global-library mesh, 2 thumbnail of library * 65536 + mesh. Null when missing.
irr::video::ITexture* imageTexture(const RenderContext& rc, int32_t source, int32_t value);

// The mesh panel's view of the loaded libraries (the diagram's list; the SNMP library is not
// shown): 0 and "" where there is nothing.
int32_t panelLibraryCount(const RenderContext& rc);
const char* panelLibraryName(const RenderContext& rc, int32_t library);
int32_t panelEntryCount(const RenderContext& rc, int32_t library);
const char* panelEntryName(const RenderContext& rc, int32_t library, int32_t entry);
