#pragma once
// Name labels drawn all at once. Each element's label is a scene node of its own (a child of
// the element's body, with the label's node id), but it draws nothing itself: while the scene
// registers its nodes, every shown label hands itself to the one batch node of the scene, which
// then draws all of them facing the camera in a handful of draw calls. The text looks like the
// engine's billboard text: a bitmap font's glyphs, each as wide as its share of the label's
// width, centred on the label's position, opaque black.
#include <irrlicht.h>

namespace irr {
namespace scene {

class CLabelBatch;

class CNameLabel : public ISceneNode {
 public:
  // size: the label's width and height in world units.
  CNameLabel(ISceneNode* parent, ISceneManager* mgr, s32 id, CLabelBatch* batch,
             const wchar_t* text, const core::vector3df& position,
             const core::dimension2d<f32>& size);
  ~CNameLabel() override;

  void OnRegisterSceneNode() override;
  void render() override {}
  const core::aabbox3d<f32>& getBoundingBox() const override { return box; }
  ESCENE_NODE_TYPE getType() const override { return ESNT_TEXT; }

  const core::stringw& getText() const { return text; }
  const core::dimension2d<f32>& getSize() const { return size; }

 private:
  friend class CLabelBatch;
  struct Glyph {
    u32 texture = 0;          // font texture
    core::rectf uv;           // in the texture
    f32 width = 0, kerning = 0;  // texels
  };
  CLabelBatch* batch;
  core::stringw text;
  core::dimension2d<f32> size;
  core::array<Glyph> glyphs;
  f32 textLength = 0;  // sum of glyph widths and kernings
  core::aabbox3d<f32> box;
};

class CLabelBatch : public ISceneNode {
 public:
  // font may be null or not a bitmap font: labels then show nothing.
  CLabelBatch(ISceneManager* mgr, gui::IGUIFont* font);
  ~CLabelBatch() override;

  void OnRegisterSceneNode() override;
  void render() override;
  const core::aabbox3d<f32>& getBoundingBox() const override { return box; }
  u32 getMaterialCount() const override { return 1; }
  video::SMaterial& getMaterial(u32) override { return material; }

  gui::IGUIFontBitmap* getFont() const { return font; }
  // A label to draw in this frame (it holds a reference until then).
  void add(CNameLabel* label);
  u32 pendingCount() const { return pending.size(); }

 private:
  void flush(video::IVideoDriver* driver);
  gui::IGUIFontBitmap* font = nullptr;
  SMeshBuffer buffer;  // the quads of one draw, kept for its storage
  video::SMaterial material;
  core::array<CNameLabel*> pending;
  core::aabbox3d<f32> box;
};

}  // namespace scene
}  // namespace irr
