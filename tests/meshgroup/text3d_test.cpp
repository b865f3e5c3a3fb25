// The flat 3D text node: one quad per character in cells of the given size, lines centred on
// x = 0 and the block on y = 0; colours, sizes, materials, and the node without a font.
#include <gtest/gtest.h>

#include <vector>

#include "engine_env.h"
#include "meshgroup/text3d.h"

using irr::scene::C3DText;
using irr::video::SColor;

namespace {

struct Quad {
  float xL, xR, yB, yT;
};

// The quad of glyph g from its four vertices: 0 (xR, yB), 1 (xR, yT), 2 (xL, yT), 3 (xL, yB).
Quad quad(const C3DText& t, irr::u32 g) {
  const irr::scene::SSymbolInfo& s = t.getGlyphs()[g];
  auto* b = static_cast<const irr::scene::SMeshBuffer*>(t.getMesh()->getMeshBuffer(s.bufNo));
  const irr::video::S3DVertex* v = &b->Vertices[s.firstVert];
  return {v[2].Pos.X, v[0].Pos.X, v[0].Pos.Y, v[1].Pos.Y};
}

struct Text3D : ::testing::Test {
  EngineContext e{false};
  irr::gui::IGUIFont* font() { return e.rc.fonts[FONT_BUILTIN]; }
  C3DText* makeWith(irr::gui::IGUIFont* f, const wchar_t* text, irr::core::dimension2df size) {
    auto* t = new C3DText(e.rc.smgr->getRootSceneNode(), e.rc.smgr, 77, f, text,
                          irr::core::vector3df(), size, SColor(0xFF112233), SColor(0xFF445566));
    t->drop();  // the scene holds it
    return t;
  }
  C3DText* make(const wchar_t* text, irr::core::dimension2df size = {0.1f, 0.2f}) {
    return makeWith(font(), text, size);
  }
};

}  // namespace

TEST_F(Text3D, QuadPositionsOfTheExamples) {
  ASSERT_TRUE(e.ok());
  struct Case {
    const wchar_t* text;
    std::vector<Quad> quads;
  } cases[] = {
      {L"AB", {{-0.1f, 0, -0.1f, 0.1f}, {0, 0.1f, -0.1f, 0.1f}}},
      {L"AB\nC", {{-0.1f, 0, 0, 0.2f}, {0, 0.1f, 0, 0.2f}, {-0.05f, 0.05f, -0.2f, 0}}},
      // A carriage return and a line feed are two breaks: an empty line between.
      {L"A\r\nB", {{-0.05f, 0.05f, 0.1f, 0.3f}, {-0.05f, 0.05f, -0.3f, -0.1f}}},
      // A trailing line feed still counts its empty line.
      {L"A\n", {{-0.05f, 0.05f, 0, 0.2f}}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    C3DText* t = make(c.text);
    ASSERT_EQ(t->getGlyphs().size(), c.quads.size()) << c.text;
    irr::u32 vertices = 0;
    for (irr::u32 i = 0; i < t->getMesh()->getMeshBufferCount(); ++i)
      vertices += t->getMesh()->getMeshBuffer(i)->getVertexCount();
    EXPECT_EQ(vertices, 4 * c.quads.size());
    for (size_t g = 0; g < c.quads.size(); ++g) {
      Quad q = quad(*t, irr::u32(g));
      EXPECT_NEAR(q.xL, c.quads[g].xL, 1e-6f) << c.text << " glyph " << g;
      EXPECT_NEAR(q.xR, c.quads[g].xR, 1e-6f) << c.text << " glyph " << g;
      EXPECT_NEAR(q.yB, c.quads[g].yB, 1e-6f) << c.text << " glyph " << g;
      EXPECT_NEAR(q.yT, c.quads[g].yT, 1e-6f) << c.text << " glyph " << g;
    }
  }
}

TEST_F(Text3D, IndicesNormalsAndColours) {
  ASSERT_TRUE(e.ok());
  C3DText* t = make(L"AB");
  const irr::scene::SSymbolInfo& b = t->getGlyphs()[1];
  const irr::scene::IMeshBuffer* buf = t->getMesh()->getMeshBuffer(b.bufNo);
  const irr::u16* idx = buf->getIndices() + b.firstInd;
  const irr::u16 fv = irr::u16(b.firstVert);
  const irr::u16 expected[6] = {fv, irr::u16(fv + 2), irr::u16(fv + 1), fv, irr::u16(fv + 3),
                                irr::u16(fv + 2)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(idx[i], expected[i]);
  auto* v = static_cast<const irr::video::S3DVertex*>(buf->getVertices()) + b.firstVert;
  EXPECT_EQ(v[0].Normal, irr::core::vector3df(0, 0, -1));
  EXPECT_EQ(v[0].Color, SColor(0xFF445566));  // bottom
  EXPECT_EQ(v[1].Color, SColor(0xFF112233));  // top

  t->setColor(SColor(0xFF00FF00), SColor(0xFF0000FF));
  EXPECT_EQ(v[3].Color, SColor(0xFF0000FF));
  EXPECT_EQ(v[2].Color, SColor(0xFF00FF00));
  // One colour for all four corners; the stored pair stays as it was.
  t->setColor(SColor(0xFFABCDEF));
  EXPECT_EQ(v[0].Color, SColor(0xFFABCDEF));
  EXPECT_EQ(v[1].Color, SColor(0xFFABCDEF));
  SColor top, bottom;
  t->getColor(top, bottom);
  EXPECT_EQ(top, SColor(0xFF00FF00));
  EXPECT_EQ(bottom, SColor(0xFF0000FF));
}

TEST_F(Text3D, SizeMaterialsAndTheNodeWithoutAFont) {
  ASSERT_TRUE(e.ok());
  C3DText* t = make(L"A", {0, 0});
  EXPECT_FLOAT_EQ(t->getSize().Width, 1);
  EXPECT_FLOAT_EQ(t->getSize().Height, 1);
  EXPECT_NEAR(quad(*t, 0).xR, 0.5f, 1e-6f);
  t->setSize({0.2f, 0});
  EXPECT_NEAR(quad(*t, 0).xR, 0.5f, 1e-6f);  // shows only after the next setText
  t->setText(L"A");
  EXPECT_NEAR(quad(*t, 0).xR, 0.1f, 1e-6f);
  EXPECT_NEAR(quad(*t, 0).yT, 0.5f, 1e-6f);

  ASSERT_EQ(t->getMaterialCount(), t->getMesh()->getMeshBufferCount());
  irr::video::SMaterial& m = t->getMaterial(0);
  EXPECT_EQ(m.MaterialType, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
  EXPECT_FALSE(m.Lighting);
  EXPECT_FALSE(m.ZWriteEnable);
  EXPECT_FALSE(m.BackfaceCulling);
  EXPECT_NE(m.getTexture(0), nullptr);
  // Past the last buffer: the template material, which has no texture.
  EXPECT_EQ(t->getMaterial(t->getMaterialCount()).getTexture(0), nullptr);
  EXPECT_EQ(t->getMaterial(99).MaterialType, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
  EXPECT_EQ(t->getType(), irr::scene::ESNT_TEXT);
  EXPECT_EQ(t->getBoundingBox(), irr::core::aabbox3df(-1, -1, -1, 1, 1, 1));
  EXPECT_EQ(t->getAutomaticCulling(), irr::scene::EAC_OFF);

  C3DText* none = makeWith(nullptr, L"AB", {0.1f, 0.2f});
  EXPECT_EQ(none->getMesh(), nullptr);
  EXPECT_EQ(none->getMaterialCount(), 0u);
  none->setText(L"CD");
  EXPECT_EQ(none->getText().size(), 0u);  // not even stored
  none->setColor(SColor(0xFFFFFFFF));
  e.rc.smgr->drawAll();  // registers nothing, draws nothing
}

TEST(Text3DTexture, CoordinatesReachHalfATexelBeyondTheGlyph) {
  // The software driver gives the font a real texture size.
  EngineContext e(true);
  ASSERT_TRUE(e.ok());
  irr::gui::IGUIFont* font = e.rc.fonts[FONT_BUILTIN];
  auto* t = new C3DText(e.rc.smgr->getRootSceneNode(), e.rc.smgr, 5, font, L"W",
                        irr::core::vector3df(), {0.1f, 0.2f}, SColor(0xFF000000), SColor(0xFF000000));
  t->drop();
  ASSERT_EQ(t->getGlyphs().size(), 1u);
  const irr::scene::SSymbolInfo& g = t->getGlyphs()[0];
  auto* bank = static_cast<irr::gui::IGUIFontBitmap*>(font)->getSpriteBank();
  irr::core::dimension2du ts = bank->getTexture(g.bufNo)->getSize();
  ASSERT_GT(ts.Width, 0u);
  auto* b = static_cast<const irr::scene::SMeshBuffer*>(t->getMesh()->getMeshBuffer(g.bufNo));
  const irr::video::S3DVertex* v = &b->Vertices[g.firstVert];
  EXPECT_GT(g.width, 0);
  // uR - uL spans the rectangle's width plus one texel.
  EXPECT_NEAR((v[0].TCoords.X - v[3].TCoords.X) * float(ts.Width), g.width + 1, 1e-3f);
  EXPECT_LT(v[1].TCoords.Y, v[0].TCoords.Y);  // top above bottom
  e.rc.driver->beginScene(true, true, SColor(0xFFFFFFFF));
  e.rc.smgr->drawAll();  // draws in the transparent pass without complaint
  e.rc.driver->endScene();
}
