#pragma once
// Name labels drawn all at once, facing the camera the way the engine's billboard text does: a
// bitmap font's glyphs, each as wide as its share of the label's width, centred on the label's
// position, opaque black.
//
// Two kinds of label reach the one batch node of the scene. A label of an element that has
// nodes of its own (being edited) is a scene node, a child of the element's body with the
// label's node id; it draws nothing itself but hands itself to the batch while the scene
// registers its nodes, and the batch lays it out in that frame. Every other label is a fixed
// label the batch keeps itself, at a place in the world: their glyph quads are laid out in
// blocks, kept from frame to frame, and laid out again only for a block whose labels changed,
// or for all of them when the camera turns (panning and zooming keep the labels' faces).
#include <cstdint>
#include <vector>

#include <irrlicht.h>

namespace irr {
namespace scene {

class CBatchChunk;
class CLabelBatch;

// A label's glyphs in a bitmap font.
struct LabelGlyph {
  u32 texture = 0;             // font texture
  core::rectf uv;              // in the texture
  f32 width = 0, kerning = 0;  // texels
};
struct LabelText {
  core::array<LabelGlyph> glyphs;
  f32 length = 0;  // sum of glyph widths and kernings (1 when there is nothing)
};
// The glyphs of text; a character the font cannot resolve is left out, as the engine's
// billboard text does.
void layOutLabel(gui::IGUIFontBitmap* font, const core::stringw& text, LabelText& out);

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
  CLabelBatch* batch;
  core::stringw text;
  core::dimension2d<f32> size;
  LabelText glyphs;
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
  // A label node to draw in this frame (it holds a reference until then).
  void add(CNameLabel* label);
  u32 pendingCount() const { return pending.size(); }

  // A fixed label at `at` in the world, `size` its width and height; its handle.
  s32 addFixed(const wchar_t* text, const core::vector3df& at, const core::dimension2d<f32>& size);
  void moveFixed(s32 label, const core::vector3df& at);
  // A new text (and size) for a fixed label, in its block while it has room there; the handle
  // stays.
  void relabelFixed(s32 label, const wchar_t* text, const core::dimension2d<f32>& size);
  void removeFixed(s32 label);
  u32 fixedCount() const { return u32(fixed.size() - freeFixed.size()); }
  // Where a fixed label stands and its text (tests); false for no such label.
  bool fixedLabel(s32 label, core::vector3df& at, core::stringw& text,
                  core::dimension2d<f32>& size) const;
  // How many blocks of fixed labels were laid out so far.
  u64 blocksLaidOut() const { return laidOut; }

 private:
  struct Fixed {
    bool inUse = false;
    core::stringw text;
    LabelText glyphs;
    core::vector3df at;
    core::dimension2d<f32> size;
    s32 block = -1;
    u32 place = 0;
  };
  struct Block {
    std::vector<s32> labels;
    u32 quads = 0;
    bool dirty = true;                  // its labels changed: every buffer is laid out again
    std::vector<CBatchChunk*> buffers;  // by font texture, each laid out when dirty
  };
  u32 blockWithRoom(u32 quads);
  struct Facing {
    core::vector3df space, up, normal;
  };
  bool facing(Facing& f) const;
  void quads(const LabelText& g, const core::vector3df& at, const core::dimension2d<f32>& size,
             const Facing& f, u32 texture, SMeshBuffer& out);
  void layOut(Block& b, const Facing& f, u32 texture);
  void flush(video::IVideoDriver* driver);
  void dropBlock(Block& b);

  gui::IGUIFontBitmap* font = nullptr;
  video::IVideoDriver* driver = nullptr;
  SMeshBuffer buffer;  // the quads of label nodes, kept for its storage
  SMeshBuffer lent;    // a block's quads of one texture, lent for their one draw
  video::SMaterial material;
  core::array<CNameLabel*> pending;
  std::vector<Fixed> fixed;
  std::vector<s32> freeFixed;
  std::vector<Block> blocks;
  core::vector3df laidSpace, laidUp;  // the camera's facing the blocks were laid out for
  u64 laidOut = 0;
  core::aabbox3d<f32> box;
};

}  // namespace scene
}  // namespace irr
