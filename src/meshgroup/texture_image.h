#pragma once
// Pictures from image files (PNG, JPEG, BMP and whatever else the engine's image loaders read)
// as texture records: the pixels the mesh-group file stores for a texture of the group.
#include <irrlicht.h>

#include "meshgroup/mesh_group.h"

// The picture's pixels as 32-bit A8R8G8B8, rows top to bottom. False (out emptied) for an
// empty picture or when memory runs out.
bool textureFromImage(irr::video::IImage* image, TextureRecord& out);
// Loads the file through the driver's image loaders into out as 32-bit A8R8G8B8 pixels, rows
// top to bottom. False (out emptied) when no loader reads the file.
bool textureFromImageFile(irr::video::IVideoDriver* driver, const char* path, TextureRecord& out);
