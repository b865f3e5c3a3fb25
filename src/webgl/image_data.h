#pragma once
// The page's images: library textures as PNG files, and every image also as a data URL, the
// form a browser accepts as a WebGL texture for a page opened from disk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "meshgroup/mesh_group.h"

// The texture's pixels (the 8-bit and 16-bit colour formats of texture records) as 8-bit RGBA
// PNG bytes. False for a record that is not a valid texture or has a floating-point format.
bool encodeTexturePng(const TextureRecord& t, std::vector<uint8_t>& png);

// The bytes in base64 (RFC 4648, with padding), appended to out.
void appendBase64(std::string& out, const uint8_t* data, size_t n);
// The PNG of a texture record as encodeTexturePng makes it, made once for records that keep
// their packed stream (meshgroup/texture_codec.h): their pixels never change, so the PNG is
// kept, known by that stream, and found again by the next export while any copy of the record
// lives (while its library is loaded, unchanged); a library loaded anew has new streams and
// gets new PNGs. Other records are encoded every time. Null when encodeTexturePng fails.
std::shared_ptr<const std::vector<uint8_t>> texturePng(const TextureRecord& t);

// "data:image/png;base64," and the bytes in base64.
std::string pngDataUrl(const std::vector<uint8_t>& png);
