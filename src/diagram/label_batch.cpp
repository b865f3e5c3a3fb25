#include "diagram/label_batch.h"

#include "diagram/handles.h"
#include "diagram/scene_batches.h"
#include "meshgroup/text3d.h"

namespace irr {
namespace scene {

namespace {

// 16-bit indices reach this many vertices per draw.
constexpr u32 kMaxVertices = 65532;
// Quads of fixed labels laid out together: a block is laid out again when one of its labels
// changes.
constexpr u32 kBlockQuads = 4096;

bool same(const core::vector3df& a, const core::vector3df& b) {
  return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

}  // namespace

void layOutLabel(gui::IGUIFontBitmap* font, const core::stringw& text, LabelText& out) {
  out.glyphs.clear();
  out.length = 0;
  gui::IGUISpriteBank* bank = font ? font->getSpriteBank() : nullptr;
  if (bank) {
    const core::array<gui::SGUISprite>& sprites = bank->getSprites();
    const core::array<core::rect<s32>>& rects = bank->getPositions();
    for (u32 i = 0; i < text.size(); ++i) {
      // The glyph: sprite, frame 0, its texture and rectangle.
      const u32 sprite = font->getSpriteNoFromChar(&text[i]);
      if (sprite >= sprites.size() || sprites[sprite].Frames.empty()) continue;
      const gui::SGUISpriteFrame& frame = sprites[sprite].Frames[0];
      video::ITexture* tex = bank->getTexture(frame.textureNumber);
      if (frame.rectNumber >= rects.size() || !tex) continue;
      const core::rect<s32>& r = rects[frame.rectNumber];
      const core::dimension2du ts = tex->getOriginalSize();
      const f32 dx = ts.Width ? 1.f / f32(ts.Width) : 0, dy = ts.Height ? 1.f / f32(ts.Height) : 0;
      LabelGlyph g;
      g.texture = frame.textureNumber;
      g.uv = core::rectf(r.UpperLeftCorner.X * dx, r.UpperLeftCorner.Y * dy,
                         r.LowerRightCorner.X * dx, r.LowerRightCorner.Y * dy);
      g.width = f32(r.getWidth());
      g.kerning = f32(font->getKerningWidth(&text[i], i > 0 ? &text[i - 1] : nullptr));
      out.length += g.width + g.kerning;
      out.glyphs.push_back(g);
    }
  }
  if (out.length <= 0) out.length = 1;
}

// ---- One label node ----

CNameLabel::CNameLabel(ISceneNode* parent, ISceneManager* mgr, s32 id, CLabelBatch* b,
                       const wchar_t* t, const core::vector3df& position,
                       const core::dimension2d<f32>& s)
    : ISceneNode(parent, mgr, id, position), batch(b), text(t ? t : L""), size(s),
      box(-0.01f, -0.01f, -0.01f, 0.01f, 0.01f, 0.01f) {
  setAutomaticCulling(EAC_OFF);
  if (batch) batch->grab();
  layOutLabel(batch ? batch->getFont() : nullptr, text, glyphs);
}

CNameLabel::~CNameLabel() {
  if (batch) batch->drop();
}

void CNameLabel::OnRegisterSceneNode() {
  if (!IsVisible) return;
  if (batch && !glyphs.glyphs.empty() && batch->isVisible() && batch->getParent()) batch->add(this);
  ISceneNode::OnRegisterSceneNode();
}

// ---- The batch ----

CLabelBatch::CLabelBatch(ISceneManager* mgr, gui::IGUIFont* f)
    : ISceneNode(mgr->getRootSceneNode(), mgr, -1), box(-1, -1, -1, 1, 1, 1) {
  setAutomaticCulling(EAC_OFF);
  material = textMaterial();
  driver = mgr->getVideoDriver();
  if (driver) driver->grab();
  if (f && f->getType() == gui::EGFT_BITMAP) {
    font = static_cast<gui::IGUIFontBitmap*>(f);
    font->grab();
  }
}

CLabelBatch::~CLabelBatch() {
  for (u32 i = 0; i < pending.size(); ++i) pending[i]->drop();
  for (Block& b : blocks) dropBlock(b);
  if (font) font->drop();
  if (driver) driver->drop();
}

void CLabelBatch::dropBlock(Block& b) {
  for (CBatchChunk* c : b.buffers) {
    if (driver) driver->removeHardwareBuffer(c);
    c->drop();
  }
  b.buffers.clear();
}

void CLabelBatch::add(CNameLabel* label) {
  label->grab();
  pending.push_back(label);
}

void CLabelBatch::OnRegisterSceneNode() {
  if (!IsVisible) return;
  SceneManager->registerNodeForRendering(this, ESNRP_TRANSPARENT);
  ISceneNode::OnRegisterSceneNode();
}

s32 CLabelBatch::addFixed(const wchar_t* text, const core::vector3df& at,
                          const core::dimension2d<f32>& size) {
  const s32 id = takeHandle(fixed, freeFixed);
  Fixed& l = fixed[size_t(id)];
  l.inUse = true;
  l.text = text ? text : L"";
  layOutLabel(font, l.text, l.glyphs);
  l.at = at;
  l.size = size;
  const u32 quads = l.glyphs.glyphs.size();
  const u32 where = blockWithRoom(quads);
  Block& b = blocks[where];
  l.block = s32(where);
  l.place = u32(b.labels.size());
  b.labels.push_back(id);
  b.quads += quads;
  b.dirty = true;
  return id;
}

u32 CLabelBatch::blockWithRoom(u32 quads) {
  // The last block first (where a diagram being built adds), then any other with room.
  if (!blocks.empty() && blocks.back().quads + quads <= kBlockQuads) return u32(blocks.size() - 1);
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].quads + quads <= kBlockQuads) return u32(i);
  blocks.emplace_back();
  return u32(blocks.size() - 1);
}

void CLabelBatch::relabelFixed(s32 label, const wchar_t* text, const core::dimension2d<f32>& size) {
  if (label < 0 || size_t(label) >= fixed.size() || !fixed[size_t(label)].inUse) return;
  Fixed& l = fixed[size_t(label)];
  LabelText glyphs;
  layOutLabel(font, text ? text : L"", glyphs);
  Block& b = blocks[size_t(l.block)];
  if (b.quads - l.glyphs.glyphs.size() + glyphs.glyphs.size() > kBlockQuads) {
    // No room left in its block: to another one, under the same handle.
    const core::vector3df at = l.at;
    removeFixed(label);
    const s32 again = addFixed(text, at, size);
    if (again != label) {  // the freed handle is the one taken again
      fixed[size_t(label)] = fixed[size_t(again)];
      blocks[size_t(fixed[size_t(label)].block)].labels[fixed[size_t(label)].place] = label;
      fixed[size_t(again)] = Fixed{};
      freeFixed.push_back(again);
    }
    return;
  }
  b.quads = b.quads - l.glyphs.glyphs.size() + glyphs.glyphs.size();
  l.text = text ? text : L"";
  l.glyphs = glyphs;
  l.size = size;
  b.dirty = true;
}

void CLabelBatch::moveFixed(s32 label, const core::vector3df& at) {
  if (label < 0 || size_t(label) >= fixed.size() || !fixed[size_t(label)].inUse) return;
  Fixed& l = fixed[size_t(label)];
  if (same(l.at, at)) return;
  l.at = at;
  blocks[size_t(l.block)].dirty = true;
}

void CLabelBatch::removeFixed(s32 label) {
  if (label < 0 || size_t(label) >= fixed.size() || !fixed[size_t(label)].inUse) return;
  Fixed& l = fixed[size_t(label)];
  Block& b = blocks[size_t(l.block)];
  const s32 last = b.labels.back();
  b.labels[l.place] = last;
  fixed[size_t(last)].place = l.place;
  b.labels.pop_back();
  b.quads -= l.glyphs.glyphs.size();
  b.dirty = true;
  l = Fixed{};
  freeFixed.push_back(label);
}

bool CLabelBatch::fixedLabel(s32 label, core::vector3df& at, core::stringw& text,
                             core::dimension2d<f32>& size) const {
  if (label < 0 || size_t(label) >= fixed.size() || !fixed[size_t(label)].inUse) return false;
  const Fixed& l = fixed[size_t(label)];
  at = l.at;
  text = l.text;
  size = l.size;
  return true;
}

bool CLabelBatch::facing(Facing& f) const {
  ICameraSceneNode* camera = SceneManager->getActiveCamera();
  if (!camera) return false;
  // Every label faces the camera the way the engine's billboard text does.
  core::vector3df view = camera->getTarget() - camera->getAbsolutePosition();
  view.normalize();
  f.space = camera->getUpVector().crossProduct(view);
  if (f.space.getLength() == 0)
    f.space.set(camera->getUpVector().Y, camera->getUpVector().X, camera->getUpVector().Z);
  f.space.normalize();
  f.up = view.crossProduct(f.space);
  f.up.normalize();
  f.normal = -view;
  return true;
}

void CLabelBatch::quads(const LabelText& g, const core::vector3df& at,
                        const core::dimension2d<f32>& size, const Facing& f, u32 texture,
                        SMeshBuffer& out) {
  const video::SColor black(255, 0, 0, 0);
  core::vector3df pos = at + f.space * (size.Width * -0.5f);
  const core::vector3df vertical = f.up * (0.5f * size.Height);
  for (u32 i = 0; i < g.glyphs.size(); ++i) {
    const LabelGlyph& c = g.glyphs[i];
    const f32 w = size.Width * c.width / g.length * 0.5f;
    pos += f.space * w;
    if (c.texture == texture) {
      if (out.Vertices.size() + 4 > kMaxVertices) flush(driver);
      const u16 v = u16(out.Vertices.size());
      const core::vector3df right = f.space * w;
      out.Vertices.push_back(video::S3DVertex(pos + right + vertical, f.normal, black,
                                              {c.uv.LowerRightCorner.X, c.uv.UpperLeftCorner.Y}));
      out.Vertices.push_back(video::S3DVertex(pos + right - vertical, f.normal, black,
                                              c.uv.LowerRightCorner));
      out.Vertices.push_back(video::S3DVertex(pos - right - vertical, f.normal, black,
                                              {c.uv.UpperLeftCorner.X, c.uv.LowerRightCorner.Y}));
      out.Vertices.push_back(video::S3DVertex(pos - right + vertical, f.normal, black,
                                              c.uv.UpperLeftCorner));
      const u16 idx[6] = {v, u16(v + 1), u16(v + 2), v, u16(v + 2), u16(v + 3)};
      for (u16 k : idx) out.Indices.push_back(k);
    }
    pos += f.space * (size.Width * c.kerning / g.length + w);
  }
}

void CLabelBatch::layOut(Block& b, const Facing& f, u32 texture) {
  CBatchChunk& c = *b.buffers[texture];
  lent.Vertices.set_used(0);
  lent.Indices.set_used(0);
  // A block holds at most kBlockQuads quads, so this never needs a flush.
  for (s32 id : b.labels) {
    const Fixed& l = fixed[size_t(id)];
    quads(l.glyphs, l.at, l.size, f, texture, lent);
  }
  if (driverKeepsGeometry(driver) && lent.Vertices.size() >= kLentVertices) {
    c.lend(lent.Vertices.const_pointer(), lent.Vertices.size(), lent.Indices.const_pointer(),
           lent.Indices.size());
  } else {
    c.Vertices = lent.Vertices;
    c.Indices = lent.Indices;
    c.filled();
  }
  c.dirty = false;
  ++laidOut;
}

void CLabelBatch::flush(video::IVideoDriver* d) {
  if (buffer.Vertices.empty()) return;
  d->drawMeshBuffer(&buffer);
  buffer.Vertices.set_used(0);
  buffer.Indices.set_used(0);
}

void CLabelBatch::render() {
  gui::IGUISpriteBank* bank = font ? font->getSpriteBank() : nullptr;
  Facing f;
  if (bank && driver && facing(f) && (!pending.empty() || fixedCount() > 0)) {
    const u32 textures = bank->getTextureCount();
    // Turning the camera turns every label's face; moving it along keeps them.
    const bool turned = !same(f.space, laidSpace) || !same(f.up, laidUp);
    laidSpace = f.space;
    laidUp = f.up;
    for (Block& b : blocks) {
      while (b.buffers.size() < textures) b.buffers.push_back(new CBatchChunk());
      if (b.dirty || turned)
        for (CBatchChunk* c : b.buffers) c->dirty = true;
      b.dirty = false;
    }
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    for (u32 t = 0; t < textures; ++t) {
      material.setTexture(0, bank->getTexture(t));
      driver->setMaterial(material);
      for (Block& b : blocks) {
        CBatchChunk& c = *b.buffers[t];
        if (c.dirty) layOut(b, f, t);
        if (c.getVertexCount() > 0) driver->drawMeshBuffer(&c);
        if (c.lent()) c.letGo();
      }
      for (u32 l = 0; l < pending.size(); ++l) {
        const CNameLabel& label = *pending[l];
        quads(label.glyphs, label.getAbsolutePosition(), label.size, f, t, buffer);
      }
      flush(driver);
    }
  }
  for (u32 i = 0; i < pending.size(); ++i) pending[i]->drop();
  pending.set_used(0);
}

}  // namespace scene
}  // namespace irr
