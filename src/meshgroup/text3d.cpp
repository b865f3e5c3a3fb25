#include "meshgroup/text3d.h"

namespace irr {
namespace scene {

namespace {

bool isBreak(wchar_t c) { return c == L'\n' || c == L'\r'; }

core::dimension2d<f32> nonZero(const core::dimension2d<f32>& s) {
  return core::dimension2d<f32>(s.Width == 0 ? 1 : s.Width, s.Height == 0 ? 1 : s.Height);
}

}  // namespace

video::SMaterial textMaterial() {
  video::SMaterial m;
  m.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
  m.MaterialTypeParam = 1.f / 255.f;
  m.Lighting = false;
  m.ZWriteEnable = false;
  m.BackfaceCulling = false;
  m.ZBuffer = video::ECFN_LESSEQUAL;
  return m;
}

C3DText::C3DText(ISceneNode* parent, ISceneManager* mgr, s32 id, gui::IGUIFont* f,
                 const wchar_t* initial, const core::vector3df& position,
                 const core::dimension2d<f32>& cell, video::SColor top, video::SColor bottom)
    : ISceneNode(parent, mgr, id, position, core::vector3df(0, 0, 0), core::vector3df(1, 1, 1)),
      box(-1, -1, -1, 1, 1, 1),
      topColor(top),
      bottomColor(bottom) {
  material = textMaterial();

  if (f && f->getType() == gui::EGFT_BITMAP) {
    font = static_cast<gui::IGUIFontBitmap*>(f);
    font->grab();
    mesh = new SMesh();
    gui::IGUISpriteBank* bank = font->getSpriteBank();
    u32 textures = bank ? bank->getTextureCount() : 0;
    for (u32 i = 0; i < textures; ++i) {
      auto* buffer = new SMeshBuffer();
      buffer->Material = material;
      buffer->Material.setTexture(0, bank->getTexture(i));
      mesh->addMeshBuffer(buffer);
      buffer->drop();
    }
  }
  size = nonZero(cell);
  setText(initial);
  setAutomaticCulling(EAC_OFF);
}

C3DText::~C3DText() {
  if (font) font->drop();
  if (mesh) mesh->drop();
}

void C3DText::setText(const wchar_t* t) {
  if (!mesh) return;
  text = t ? t : L"";
  glyphs.clear();
  for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
    auto* b = static_cast<SMeshBuffer*>(mesh->getMeshBuffer(i));
    b->Vertices.set_used(0);
    b->Indices.set_used(0);
  }
  if (!font) return;
  gui::IGUISpriteBank* bank = font->getSpriteBank();
  if (!bank) return;

  const u32 n = text.size();
  u32 lines = 1;
  for (u32 i = 0; i < n; ++i)
    if (isBreak(text[i])) ++lines;

  const f32 W = size.Width, H = size.Height;
  u32 line = 0, column = 0, lineLength = 0;
  const core::array<gui::SGUISprite>& sprites = bank->getSprites();
  const core::array<core::rect<s32>>& positions = bank->getPositions();
  for (u32 i = 0; i < n; ++i) {
    const wchar_t c = text[i];
    if (isBreak(c)) {
      ++line;
      column = 0;
      continue;
    }
    if (column == 0) {
      lineLength = 0;
      for (u32 k = i; k < n && !isBreak(text[k]); ++k) ++lineLength;
    }
    // The glyph: sprite, frame 0, its texture and rectangle. A character the font lacks is
    // drawn with whatever sprite the font gives; one the bank cannot resolve takes its cell
    // without a quad.
    u32 s = font->getSpriteNoFromChar(&text[i]);
    if (s >= sprites.size() || sprites[s].Frames.empty()) {
      ++column;
      continue;
    }
    const gui::SGUISpriteFrame& frame = sprites[s].Frames[0];
    if (frame.rectNumber >= positions.size() || frame.textureNumber >= mesh->getMeshBufferCount()) {
      ++column;
      continue;
    }
    const core::rect<s32>& R = positions[frame.rectNumber];
    f32 dx = 0, dy = 0;
    if (video::ITexture* tex = bank->getTexture(frame.textureNumber)) {
      core::dimension2du ts = tex->getSize();
      if (ts.Width) dx = 1.f / f32(ts.Width);
      if (ts.Height) dy = 1.f / f32(ts.Height);
    }
    auto* b = static_cast<SMeshBuffer*>(mesh->getMeshBuffer(frame.textureNumber));
    const u32 fi = b->Indices.size(), fv = b->Vertices.size();
    if (fv + 4 > 65536) {  // beyond what 16-bit indices reach
      ++column;
      continue;
    }

    const f32 uR = R.LowerRightCorner.X * dx + 0.5f * dx;
    const f32 vB = R.LowerRightCorner.Y * dy + 0.5f * dy;
    const f32 vT = R.UpperLeftCorner.Y * dy - 0.5f * dy;
    const f32 uL = R.UpperLeftCorner.X * dx - 0.5f * dx;

    const f32 half = f32(lineLength) * W / 2;
    const f32 xL = f32(column) * W - half, xR = f32(column + 1) * W - half;
    const f32 yT = f32(lines) * H / 2 - f32(line) * H;
    const f32 yB = f32(lines) * H / 2 - f32(line + 1) * H;

    b->Vertices.push_back(video::S3DVertex(xR, yB, 0, 0, 0, -1, bottomColor, uR, vB));
    b->Vertices.push_back(video::S3DVertex(xR, yT, 0, 0, 0, -1, topColor, uR, vT));
    b->Vertices.push_back(video::S3DVertex(xL, yT, 0, 0, 0, -1, topColor, uL, vT));
    b->Vertices.push_back(video::S3DVertex(xL, yB, 0, 0, 0, -1, bottomColor, uL, vB));
    const u16 v0 = u16(fv);
    const u16 idx[6] = {v0, u16(v0 + 2), u16(v0 + 1), v0, u16(v0 + 3), u16(v0 + 2)};
    for (u16 k : idx) b->Indices.push_back(k);

    SSymbolInfo info;
    info.bufNo = frame.textureNumber;
    info.width = f32(R.LowerRightCorner.X - R.UpperLeftCorner.X);
    info.kerning = f32(font->getKerningWidth(&text[i], i > 0 ? &text[i - 1] : nullptr));
    info.firstInd = fi;
    info.firstVert = fv;
    glyphs.push_back(info);
    ++column;
  }
  for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) mesh->getMeshBuffer(i)->recalculateBoundingBox();
}

void C3DText::setSize(const core::dimension2d<f32>& s) { size = nonZero(s); }

void C3DText::setColor(const video::SColor& top, const video::SColor& bottom) {
  if (!mesh) return;
  topColor = top;
  bottomColor = bottom;
  for (u32 g = 0; g < glyphs.size(); ++g) {
    auto* b = static_cast<SMeshBuffer*>(mesh->getMeshBuffer(glyphs[g].bufNo));
    const u32 v = glyphs[g].firstVert;
    b->Vertices[v + 0].Color = bottom;
    b->Vertices[v + 1].Color = top;
    b->Vertices[v + 2].Color = top;
    b->Vertices[v + 3].Color = bottom;
  }
}

void C3DText::setColor(const video::SColor& overall) {
  if (!mesh) return;
  for (u32 g = 0; g < glyphs.size(); ++g) {
    auto* b = static_cast<SMeshBuffer*>(mesh->getMeshBuffer(glyphs[g].bufNo));
    for (u32 k = 0; k < 4; ++k) b->Vertices[glyphs[g].firstVert + k].Color = overall;
  }
}

void C3DText::getColor(video::SColor& top, video::SColor& bottom) const {
  top = topColor;
  bottom = bottomColor;
}

video::SMaterial& C3DText::getMaterial(u32 i) {
  if (!mesh || i >= mesh->getMeshBufferCount()) return material;
  return mesh->getMeshBuffer(i)->getMaterial();
}

u32 C3DText::getMaterialCount() const { return mesh ? mesh->getMeshBufferCount() : 0; }

void C3DText::OnRegisterSceneNode() {
  if (!IsVisible || !font || !mesh) return;
  SceneManager->registerNodeForRendering(this, ESNRP_TRANSPARENT);
  ISceneNode::OnRegisterSceneNode();
}

void C3DText::render() {
  if (!mesh) return;
  video::IVideoDriver* driver = SceneManager->getVideoDriver();
  driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
  for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
    driver->setMaterial(mesh->getMeshBuffer(i)->getMaterial());
    driver->drawMeshBuffer(mesh->getMeshBuffer(i));
  }
  if (DebugDataVisible & EDS_BBOX) {
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    video::SMaterial m;
    m.Lighting = false;
    driver->setMaterial(m);
    driver->draw3DBox(box, video::SColor(0, 208, 195, 152));
  }
}

}  // namespace scene
}  // namespace irr
