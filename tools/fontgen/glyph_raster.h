// Rasterising single characters of a TrueType face with FreeType.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

enum class RenderMode {
  Mono,  // fully hinted, 1 bit per pixel: crisp on any background, for files without alpha
  Grey,  // fully hinted outlines, 8-bit coverage: for files with an alpha channel
};

enum class Hinting {
  Native,  // the face's own instructions (good in DejaVu's regular, bold and mono faces)
  Auto,    // FreeType's autohinter, for faces whose instructions fail at small sizes
};

// One rendered character: its ink and where that ink sits relative to the pen.
struct Glyph {
  int advance = 0;  // pen advance in whole pixels
  int left = 0;     // ink left edge relative to the pen position
  int top = 0;      // ink top edge, pixels above the baseline
  int width = 0;    // ink size
  int rows = 0;
  std::vector<uint8_t> coverage;  // width x rows, row-major, 0..255
  uint8_t at(int x, int y) const { return coverage[size_t(y) * width + x]; }
};

// A face opened at one pixel size. Holds the FreeType library and face; not copyable.
class FaceRasteriser {
 public:
  FaceRasteriser() = default;
  ~FaceRasteriser();
  FaceRasteriser(const FaceRasteriser&) = delete;
  FaceRasteriser& operator=(const FaceRasteriser&) = delete;

  // Opens the face file at the pixel size (em height). Returns false with a message in error().
  bool open(const std::string& path, int pixelSize, RenderMode mode, Hinting hinting);

  // Renders the character drawn for an 8-bit code (see charset.h); the face's missing-glyph
  // box for codes without a character. Returns false when FreeType fails.
  bool render(int code, Glyph& out);

  // Line metrics of the size in whole pixels, as the face's hinted size metrics give them.
  int ascender() const;
  int descender() const;  // positive, below the baseline
  const std::string& error() const { return error_; }

 private:
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  RenderMode mode_ = RenderMode::Grey;
  Hinting hinting_ = Hinting::Native;
  std::string error_;
};

}  // namespace fontgen
