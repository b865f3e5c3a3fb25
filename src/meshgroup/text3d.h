#pragma once
// A flat text in the 3D scene: unlike the engine's billboard text it does not face the camera
// but lies in the node's own XY plane, so it turns with the element it belongs to. Each
// character is one textured quad taken from the glyph atlas of a bitmap font; every character
// takes one cell of the given size, each line is centred on x = 0 and the block of lines on
// y = 0. The text faces -Z and is drawn two-sided in the transparent pass.
//
// The geometry is rebuilt only by setText (one mesh buffer per font texture); drawing costs one
// draw call per font texture.
#include <irrlicht.h>

namespace irr {
namespace scene {

// The material of text glyphs in the scene: the font's alpha channel, unlit, drawn on top of
// what is behind without writing depth, from both sides.
video::SMaterial textMaterial();

struct SSymbolInfo {
  u32 bufNo = 0;      // mesh buffer = font texture of the glyph
  f32 width = 0;      // glyph rectangle width in texels
  f32 kerning = 0;    // kerning after the previous character
  u32 firstInd = 0;   // first of its 6 indices
  u32 firstVert = 0;  // first of its 4 vertices
};

class C3DText : public ISceneNode {
 public:
  // font may be null or not a bitmap font: the node then draws nothing.
  C3DText(ISceneNode* parent, ISceneManager* mgr, s32 id, gui::IGUIFont* font, const wchar_t* text,
          const core::vector3df& position, const core::dimension2d<f32>& size,
          video::SColor topColor, video::SColor bottomColor);
  ~C3DText() override;

  void OnRegisterSceneNode() override;
  void render() override;
  const core::aabbox3d<f32>& getBoundingBox() const override { return box; }
  video::SMaterial& getMaterial(u32 i) override;
  u32 getMaterialCount() const override;
  ESCENE_NODE_TYPE getType() const override { return ESNT_TEXT; }

  // Rebuilds the glyph quads (nothing without a mesh).
  virtual void setText(const wchar_t* text);
  // A zero width or height becomes 1; shows after the next setText.
  virtual void setSize(const core::dimension2d<f32>& size);
  virtual const core::dimension2d<f32>& getSize() const { return size; }
  // Stores both colours and recolours every glyph (bottom edge, top edge).
  virtual void setColor(const video::SColor& top, const video::SColor& bottom);
  // Recolours every glyph with one colour; the stored pair stays.
  virtual void setColor(const video::SColor& overall);
  virtual void getColor(video::SColor& top, video::SColor& bottom) const;

  // For tests and the element code: the text last set, the glyph records and the mesh.
  const core::stringw& getText() const { return text; }
  const core::array<SSymbolInfo>& getGlyphs() const { return glyphs; }
  const SMesh* getMesh() const { return mesh; }

 private:
  core::stringw text;
  gui::IGUIFontBitmap* font = nullptr;
  core::dimension2d<f32> size;
  core::aabbox3d<f32> box;
  video::SMaterial material;
  video::SColor topColor, bottomColor;
  core::array<SSymbolInfo> glyphs;
  SMesh* mesh = nullptr;
};

}  // namespace scene
}  // namespace irr
