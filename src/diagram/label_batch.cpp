#include "diagram/label_batch.h"

#include "meshgroup/text3d.h"

namespace irr {
namespace scene {

namespace {

// 16-bit indices reach this many vertices per draw.
constexpr u32 kMaxVertices = 65532;

}  // namespace

// ---- One label ----

CNameLabel::CNameLabel(ISceneNode* parent, ISceneManager* mgr, s32 id, CLabelBatch* b,
                       const wchar_t* t, const core::vector3df& position,
                       const core::dimension2d<f32>& s)
    : ISceneNode(parent, mgr, id, position), batch(b), text(t ? t : L""), size(s),
      box(-0.01f, -0.01f, -0.01f, 0.01f, 0.01f, 0.01f) {
  setAutomaticCulling(EAC_OFF);
  if (batch) batch->grab();
  gui::IGUIFontBitmap* font = batch ? batch->getFont() : nullptr;
  gui::IGUISpriteBank* bank = font ? font->getSpriteBank() : nullptr;
  if (!bank) return;
  const core::array<gui::SGUISprite>& sprites = bank->getSprites();
  const core::array<core::rect<s32>>& rects = bank->getPositions();
  for (u32 i = 0; i < text.size(); ++i) {
    // The glyph: sprite, frame 0, its texture and rectangle; a character the bank cannot
    // resolve is left out, as the engine's billboard text does.
    const u32 sprite = font->getSpriteNoFromChar(&text[i]);
    if (sprite >= sprites.size() || sprites[sprite].Frames.empty()) continue;
    const gui::SGUISpriteFrame& frame = sprites[sprite].Frames[0];
    video::ITexture* tex = bank->getTexture(frame.textureNumber);
    if (frame.rectNumber >= rects.size() || !tex) continue;
    const core::rect<s32>& r = rects[frame.rectNumber];
    const core::dimension2du ts = tex->getOriginalSize();
    const f32 dx = ts.Width ? 1.f / f32(ts.Width) : 0, dy = ts.Height ? 1.f / f32(ts.Height) : 0;
    Glyph g;
    g.texture = frame.textureNumber;
    g.uv = core::rectf(r.UpperLeftCorner.X * dx, r.UpperLeftCorner.Y * dy,
                       r.LowerRightCorner.X * dx, r.LowerRightCorner.Y * dy);
    g.width = f32(r.getWidth());
    g.kerning = f32(font->getKerningWidth(&text[i], i > 0 ? &text[i - 1] : nullptr));
    textLength += g.width + g.kerning;
    glyphs.push_back(g);
  }
  if (textLength <= 0) textLength = 1;
}

CNameLabel::~CNameLabel() {
  if (batch) batch->drop();
}

void CNameLabel::OnRegisterSceneNode() {
  if (!IsVisible) return;
  if (batch && !glyphs.empty() && batch->isVisible() && batch->getParent()) batch->add(this);
  ISceneNode::OnRegisterSceneNode();
}

// ---- The batch ----

CLabelBatch::CLabelBatch(ISceneManager* mgr, gui::IGUIFont* f)
    : ISceneNode(mgr->getRootSceneNode(), mgr, -1), box(-1, -1, -1, 1, 1, 1) {
  setAutomaticCulling(EAC_OFF);
  material = textMaterial();
  if (f && f->getType() == gui::EGFT_BITMAP) {
    font = static_cast<gui::IGUIFontBitmap*>(f);
    font->grab();
  }
}

CLabelBatch::~CLabelBatch() {
  for (u32 i = 0; i < pending.size(); ++i) pending[i]->drop();
  if (font) font->drop();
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

void CLabelBatch::flush(video::IVideoDriver* driver) {
  if (buffer.Vertices.empty()) return;
  driver->drawMeshBuffer(&buffer);
  buffer.Vertices.set_used(0);
  buffer.Indices.set_used(0);
}

void CLabelBatch::render() {
  ICameraSceneNode* camera = SceneManager->getActiveCamera();
  gui::IGUISpriteBank* bank = font ? font->getSpriteBank() : nullptr;
  video::IVideoDriver* driver = SceneManager->getVideoDriver();
  if (camera && bank && driver && !pending.empty()) {
    // Every label faces the camera the way the engine's billboard text does.
    core::vector3df view = camera->getTarget() - camera->getAbsolutePosition();
    view.normalize();
    core::vector3df space = camera->getUpVector().crossProduct(view);
    if (space.getLength() == 0) space.set(camera->getUpVector().Y, camera->getUpVector().X,
                                          camera->getUpVector().Z);
    space.normalize();
    core::vector3df up = view.crossProduct(space);
    up.normalize();
    const core::vector3df normal = -view;
    const video::SColor black(255, 0, 0, 0);

    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    for (u32 t = 0; t < bank->getTextureCount(); ++t) {
      material.setTexture(0, bank->getTexture(t));
      driver->setMaterial(material);
      for (u32 l = 0; l < pending.size(); ++l) {
        const CNameLabel& label = *pending[l];
        core::vector3df pos = label.getAbsolutePosition() + space * (label.size.Width * -0.5f);
        const core::vector3df vertical = up * (0.5f * label.size.Height);
        for (u32 i = 0; i < label.glyphs.size(); ++i) {
          const CNameLabel::Glyph& g = label.glyphs[i];
          const f32 w = label.size.Width * g.width / label.textLength * 0.5f;
          pos += space * w;
          if (g.texture == t) {
            if (buffer.Vertices.size() + 4 > kMaxVertices) flush(driver);
            const u16 v = u16(buffer.Vertices.size());
            const core::vector3df right = space * w;
            buffer.Vertices.push_back(video::S3DVertex(pos + right + vertical, normal, black,
                                                       {g.uv.LowerRightCorner.X, g.uv.UpperLeftCorner.Y}));
            buffer.Vertices.push_back(video::S3DVertex(pos + right - vertical, normal, black,
                                                       g.uv.LowerRightCorner));
            buffer.Vertices.push_back(video::S3DVertex(pos - right - vertical, normal, black,
                                                       {g.uv.UpperLeftCorner.X, g.uv.LowerRightCorner.Y}));
            buffer.Vertices.push_back(video::S3DVertex(pos - right + vertical, normal, black,
                                                       g.uv.UpperLeftCorner));
            const u16 idx[6] = {v, u16(v + 1), u16(v + 2), v, u16(v + 2), u16(v + 3)};
            for (u16 k : idx) buffer.Indices.push_back(k);
          }
          pos += space * (label.size.Width * g.kerning / label.textLength + w);
        }
      }
      flush(driver);
    }
  }
  for (u32 i = 0; i < pending.size(); ++i) pending[i]->drop();
  pending.set_used(0);
}

}  // namespace scene
}  // namespace irr
