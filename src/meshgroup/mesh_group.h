#pragma once
// A mesh group: a library of shapes (routers, racks, walls, text boxes...) that diagrams are
// built from. Up to 256 meshes and 256 textures; each mesh is modelled from up to 32 primitive
// parts (cube, sphere, cylinder, torus), carries a mesh type, a global size, a lighting switch,
// one texture and up to 64 hooks, and the data-window templates of its type.
//
// The model holds no engine objects: textures are kept as the raw pixel records the file
// stores, and part geometry is built on demand (meshgroup/geometry.h). Turning a group into
// engine meshes and textures is the loaded library's business.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/window.h"

constexpr int kMaxMeshes = 256;
constexpr int kMaxTextures = 256;
constexpr int kMaxParts = 32;
constexpr int kMaxHooks = 64;
constexpr int kGroupNameSize = 128;
constexpr int kMeshNameSize = 128;
constexpr int kTextureNameSize = 256;

// Mesh types: they decide the element data defaults and the data-window templates.
enum MeshType : int32_t {
  MT_NONE = -1,
  MT_FURNITURE = 0,
  MT_L3_DEVICE = 1,
  MT_PHYSICAL_DEVICE = 2,
  MT_GENERIC_SERVER = 3,
  MT_LAN = 4,
  MT_WEB_SERVER = 5,
  MT_BLADE_CENTER = 6,
  MT_BLADE = 7,
  MT_CHASSIS = 8,
  MT_CHASSIS_PIC = 9,
  MT_POWER_SUPPLY = 10,
  MT_HDD = 11,
  MT_RACK = 12,
  MT_TEXT_V = 13,
  MT_TEXT_H = 14,
};
constexpr int kMeshTypeCount = 15;
// " Furniture", " L3 Device", ... : the rows of the editor's "Mesh Type" list; null outside 0..14.
const char* meshTypeText(int32_t type);

enum PartKind : int32_t { PK_CUBE = 1, PK_SPHERE = 2, PK_CYLINDER = 3, PK_TORUS = 4 };

// Window ids of part parameter windows (and their scene nodes in the editor): this bit or'ed
// with the part number.
constexpr int32_t kPartWindowBit = 0x4000000;

// The engine's colour formats as stored in texture records; 10 ("unknown") marks a packed record.
enum TextureFormat : uint32_t {
  TF_A1R5G5B5 = 0,
  TF_R5G6B5 = 1,
  TF_R8G8B8 = 2,
  TF_A8R8G8B8 = 3,
  TF_R16F = 4,
  TF_G16R16F = 5,
  TF_A16B16G16R16F = 6,
  TF_R32F = 7,
  TF_G32R32F = 8,
  TF_A32B32G32R32F = 9,
  TF_PACKED = 10,
};
// Bytes per pixel of a colour format, 0 for a value that names none.
uint32_t textureBytesPerPixel(uint32_t format);

// The widest and tallest texture a group or a diagram holds.
constexpr uint32_t kMaxTextureSide = 4096;

// A texture as the file stores it: rows top to bottom, no padding beyond the format's own.
struct TextureRecord {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = TF_A8R8G8B8;
  std::vector<uint8_t> pixels;  // width * height * bytes per pixel
  // The zlib stream of exactly these pixels, when known: the one they were read from, kept so
  // that saving them again writes it instead of packing them anew. Shared by the copies of the
  // record; whoever changes the pixels of a record resets it.
  std::shared_ptr<const std::vector<uint8_t>> packed;
};
// Whether width, height, format and pixel count agree, the texture has pixels at all and it
// is no wider or taller than kMaxTextureSide.
bool textureRecordValid(const TextureRecord& t);

struct Hook {
  float x = 0, y = 0, z = 0;
};

struct MeshPart {
  int32_t number = 0;  // index in its mesh
  int32_t kind = PK_CUBE;
  GuiWindow params;  // the parameter window "Element": edit fields and check boxes by id
};

struct Mesh {
  int32_t index = 0;  // kept equal to the slot number
  int32_t meshType = MT_FURNITURE;
  char name[kMeshNameSize] = {};
  int32_t textureIndex = -1;
  int32_t partCount = 0;
  float sizeX = 1, sizeY = 1, sizeZ = 1;
  uint8_t light = 1;
  std::unique_ptr<MeshPart> parts[kMaxParts];
  int32_t hookCount = 0;
  Hook hooks[kMaxHooks];
  GuiWindow objectWindow;     // "Object Window": element data template
  GuiWindow connectorWindow;  // "Connector Window": present when created
};

struct MeshGroup {
  char name[kGroupNameSize] = {};
  int32_t meshCount = 0;
  std::unique_ptr<Mesh> meshes[kMaxMeshes];
  int32_t textureCount = 0;
  char textureNames[kMaxTextures][kTextureNameSize] = {};
  TextureRecord textures[kMaxTextures];
  std::string filePath;
};

// Empties the group: no name, meshes, textures or file path.
void clearMeshGroup(MeshGroup& g);
// Removes meshes and textures, keeps name and path.
void clearMeshGroupContent(MeshGroup& g);

// --- textures (out-of-range indices: nothing happens, false / -1 / null) ---
// Appends a texture under name (cut to 255 characters). -1 when 256 are present or the record
// is not a valid texture.
int32_t addTexture(MeshGroup& g, TextureRecord texture, const char* name);
bool renameTexture(MeshGroup& g, int32_t i, const char* name);
const char* textureName(const MeshGroup& g, int32_t i);
const TextureRecord* texture(const MeshGroup& g, int32_t i);
// Swaps two textures and rewrites every mesh's texture index to follow them.
bool swapTextures(MeshGroup& g, int32_t a, int32_t b);
// Removes a texture; meshes that used it get -1, meshes that used a later slot follow it down.
bool removeTexture(MeshGroup& g, int32_t i);

// --- meshes ---
// A new mesh "Name", type 0, light 1, size 1 x 1 x 1, no parts or hooks; texture 0 when the
// group has a texture, else none. -1 at 256.
int32_t addMesh(MeshGroup& g);
// Appends a copy (name, type, texture, size, light, hooks, every part's kind and parameters);
// its data windows are rebuilt from its type. -1 at 256 or for a bad index.
int32_t duplicateMesh(MeshGroup& g, int32_t i);
bool deleteMesh(MeshGroup& g, int32_t i);
bool swapMeshes(MeshGroup& g, int32_t a, int32_t b);
Mesh* mesh(MeshGroup& g, int32_t i);
const Mesh* mesh(const MeshGroup& g, int32_t i);
bool renameMesh(Mesh& m, const char* name);  // at most 127 characters
// -1 or an existing texture of the group.
bool setMeshTextureIndex(const MeshGroup& g, Mesh& m, int32_t textureIndex);
// Sets the type and rebuilds the object and connector windows from it.
bool setMeshType(Mesh& m, int32_t type);
void setMeshSize(Mesh& m, float x, float y, float z);
void setMeshLight(Mesh& m, uint8_t light);

// --- parts ---
// A part of kind 1..4 with the default parameters of its kind. -1 at 32 parts or a bad kind.
int32_t addPart(Mesh& m, int32_t kind);
bool removePart(Mesh& m, int32_t i);
GuiWindow* partWindow(Mesh& m, int32_t i);
const GuiWindow* partWindow(const Mesh& m, int32_t i);

// --- hooks ---
// Adds a hook at a position of the sized mesh; stored divided by the size per axis. False at
// 64 hooks or when a size is 0.
bool addHook(Mesh& m, float x, float y, float z);
bool setHookPosition(Mesh& m, int32_t i, float x, float y, float z);
bool removeHook(Mesh& m, int32_t i);
bool swapHooks(Mesh& m, int32_t a, int32_t b);
