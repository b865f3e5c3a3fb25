#pragma once
// The page's images: library textures as PNG files, and every image also as a data URL, the
// form a browser accepts as a WebGL texture for a page opened from disk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "meshgroup/mesh_group.h"

// The texture's pixels (the 8-bit and 16-bit colour formats of texture records) as 8-bit RGBA
// PNG bytes. False for a record that is not a valid texture or has a floating-point format.
bool encodeTexturePng(const TextureRecord& t, std::vector<uint8_t>& png);

// The bytes in base64 (RFC 4648, with padding), appended to out.
void appendBase64(std::string& out, const uint8_t* data, size_t n);

// "data:image/png;base64," and the bytes in base64.
std::string pngDataUrl(const std::vector<uint8_t>& png);
