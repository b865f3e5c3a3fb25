// Primitive geometry: vertex and triangle counts, positions, normals and texture coordinates
// of boxes, spheres, cylinders and tori, built from parameter windows as the editor holds them,
// and the merge of a whole mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "box_part.h"
#include "meshgroup/geometry.h"
#include "meshgroup/mesh_group.h"
#include "meshgroup/part_params.h"

namespace {

struct PartFixture {
  Mesh mesh;
  GuiWindow& add(int32_t kind) {
    int32_t i = addPart(mesh, kind);
    EXPECT_GE(i, 0);
    return mesh.parts[i]->params;
  }
};

PartGeometry build(int32_t kind, const GuiWindow& w) {
  PartGeometry g;
  EXPECT_TRUE(buildPartGeometry(kind, w, g));
  return g;
}

size_t triangles(const PartGeometry& g) { return g.indices.size() / 3; }

void expectNormal(const Vertex& v, float x, float y, float z) {
  EXPECT_NEAR(v.nx, x, 1e-5f);
  EXPECT_NEAR(v.ny, y, 1e-5f);
  EXPECT_NEAR(v.nz, z, 1e-5f);
}

// Twice the signed area of a triangle projected along its own normal direction: positive when
// the winding agrees with the normal under the engine's clockwise-front rule.
float windingAgainstNormal(const PartGeometry& g, size_t t) {
  const Vertex& a = g.vertices[g.indices[3 * t]];
  const Vertex& b = g.vertices[g.indices[3 * t + 1]];
  const Vertex& c = g.vertices[g.indices[3 * t + 2]];
  float ux = b.px - a.px, uy = b.py - a.py, uz = b.pz - a.pz;
  float vx = c.px - a.px, vy = c.py - a.py, vz = c.pz - a.pz;
  float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
  // Left-handed coordinates with clockwise front faces: (b - a) x (c - a) points along the
  // front normal.
  return cx * a.nx + cy * a.ny + cz * a.nz;
}

TEST(Geometry, DefaultCube) {
  PartFixture f;
  PartGeometry g = build(PK_CUBE, f.add(PK_CUBE));
  ASSERT_EQ(g.vertices.size(), 24u);
  EXPECT_EQ(triangles(g), 12u);
  for (const Vertex& v : g.vertices) {
    EXPECT_FLOAT_EQ(std::fabs(v.px), 0.25f);
    EXPECT_FLOAT_EQ(std::fabs(v.py), 0.25f);
    EXPECT_FLOAT_EQ(std::fabs(v.pz), 0.25f);
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
  }
  // Faces in order top, bottom, front, back, left, right; 4 vertices each.
  expectNormal(g.vertices[0], 0, 1, 0);
  expectNormal(g.vertices[4], 0, -1, 0);
  expectNormal(g.vertices[8], 0, 0, -1);
  expectNormal(g.vertices[12], 0, 0, 1);
  expectNormal(g.vertices[16], -1, 0, 0);
  expectNormal(g.vertices[20], 1, 0, 0);
  // Top texture corners p0..p3 = (X1,Y1), (X2,Y1), (X2,Y2), (X1,Y2).
  EXPECT_FLOAT_EQ(g.vertices[1].u, 1);
  EXPECT_FLOAT_EQ(g.vertices[1].v, 0);
  EXPECT_FLOAT_EQ(g.vertices[2].v, 1);
  for (size_t t = 0; t < triangles(g); ++t) EXPECT_GT(windingAgainstNormal(g, t), 0) << t;
}

TEST(Geometry, CubeSwitchesDecideFacesAndInsideCopiesAreReversed) {
  PartFixture f;
  GuiWindow& w = f.add(PK_CUBE);
  for (int16_t id = 29; id <= 40; ++id) setPartSwitch(w, id, true);
  PartGeometry all = build(PK_CUBE, w);
  EXPECT_EQ(all.vertices.size(), 48u);
  EXPECT_EQ(triangles(all), 24u);
  // Internal copy first: same positions, opposite normal, opposite winding.
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(all.vertices[k].py, all.vertices[4 + k].py);
    EXPECT_FLOAT_EQ(all.vertices[k].ny, -all.vertices[4 + k].ny);
  }
  for (size_t t = 0; t < triangles(all); ++t) EXPECT_GT(windingAgainstNormal(all, t), 0) << t;
  for (int16_t id = 29; id <= 40; ++id) setPartSwitch(w, id, false);
  PartGeometry none;
  EXPECT_FALSE(buildPartGeometry(PK_CUBE, w, none));
  EXPECT_TRUE(none.vertices.empty());
}

TEST(Geometry, CubeWithShiftedTopInterpolatesSideTextures) {
  PartFixture f;
  GuiWindow& w = f.add(PK_CUBE);
  setPartNumber(w, 23, 0.2);   // top width
  setPartNumber(w, 26, 0.3);   // top displaced along X
  setPartNumber(w, 50, 2.0);   // front X2
  PartGeometry g = build(PK_CUBE, w);
  // Front face p0 = (dx - wt/2) = 0.2; extent xmin = -0.25, xmax = 0.4.
  const Vertex& p0 = g.vertices[8];
  EXPECT_FLOAT_EQ(p0.px, 0.2f);
  EXPECT_NEAR(p0.u, 2.0f * (0.2f + 0.25f) / 0.65f, 1e-5f);
  EXPECT_FLOAT_EQ(p0.v, 0);
  EXPECT_FLOAT_EQ(g.vertices[10].v, 1);
  // A zero extent does not divide by zero: every width 0 gives U = X1.
  setPartNumber(w, 21, 0);
  setPartNumber(w, 23, 0);
  setPartNumber(w, 26, 0);
  g = build(PK_CUBE, w);
  EXPECT_FLOAT_EQ(g.vertices[8].u, 0);
}

TEST(Geometry, Sphere) {
  PartFixture f;
  GuiWindow& w = f.add(PK_SPHERE);
  PartGeometry g = build(PK_SPHERE, w);
  EXPECT_EQ(g.vertices.size(), 153u);
  EXPECT_EQ(triangles(g), 256u);
  EXPECT_NEAR(g.vertices[0].py, 0.25f, 1e-6f);  // ring 0 is the pole
  expectNormal(g.vertices[0], 0, 1, 0);
  EXPECT_NEAR(g.vertices[4 * 17].px, 0.25f, 1e-6f);  // equator, theta 0
  expectNormal(g.vertices[4 * 17], 1, 0, 0);
  EXPECT_FLOAT_EQ(g.vertices[16].u, 1);  // the 17th point repeats with U = X2
  for (size_t t = 0; t < triangles(g); ++t) {
    // Triangles touching a pole are degenerate; all others face out.
    float s = windingAgainstNormal(g, t);
    EXPECT_GE(s, -1e-7f) << t;
  }
  // Bottom only: rings 4..8, V from the middle of the range to Y2.
  setPartSwitch(w, 29, false);
  setPartNumber(w, 25, 1.0);
  setPartNumber(w, 26, 3.0);
  g = build(PK_SPHERE, w);
  EXPECT_EQ(g.vertices.size(), 85u);
  EXPECT_EQ(triangles(g), 128u);
  EXPECT_FLOAT_EQ(g.vertices.front().v, 2.0f);
  EXPECT_FLOAT_EQ(g.vertices.back().v, 3.0f);
  // Both sides: Internal first with the opposite normal.
  setPartSwitch(w, 27, true);
  g = build(PK_SPHERE, w);
  EXPECT_EQ(g.vertices.size(), 170u);
  EXPECT_FLOAT_EQ(g.vertices[0].nx, -g.vertices[85].nx);
  setPartSwitch(w, 30, false);
  EXPECT_FALSE(buildPartGeometry(PK_SPHERE, w, g));
}

TEST(Geometry, Cylinder) {
  PartFixture f;
  GuiWindow& w = f.add(PK_CYLINDER);
  PartGeometry g = build(PK_CYLINDER, w);
  EXPECT_EQ(g.vertices.size(), 66u);
  EXPECT_EQ(triangles(g), 60u);
  expectNormal(g.vertices[0], 0, 1, 0);   // top External
  expectNormal(g.vertices[16], 0, -1, 0);  // bottom External
  // Side: 17 bottom points then 17 top points; outward normals; V = Y2 at the bottom.
  const Vertex& b0 = g.vertices[32];
  EXPECT_FLOAT_EQ(b0.py, -0.25f);
  expectNormal(b0, 1, 0, 0);
  EXPECT_FLOAT_EQ(b0.v, 1);
  EXPECT_FLOAT_EQ(g.vertices[32 + 17].v, 0);
  EXPECT_FLOAT_EQ(g.vertices[32 + 16].u, 1);
  for (size_t t = 0; t < triangles(g); ++t) EXPECT_GT(windingAgainstNormal(g, t), 0) << t;
  // A slanted top: Height 0.5 on the -X side, second height 1.0 on the +X side.
  setPartNumber(w, 21, 1.0);
  g = build(PK_CYLINDER, w);
  EXPECT_NEAR(g.vertices[0].py, 0.75f, 1e-6f);  // a = 0: +X
  EXPECT_NEAR(g.vertices[8].py, 0.25f, 1e-6f);  // a = 180: -X
  for (int16_t id = 28; id <= 33; ++id) setPartSwitch(w, id, false);
  EXPECT_FALSE(buildPartGeometry(PK_CYLINDER, w, g));
}

TEST(Geometry, Torus) {
  PartFixture f;
  GuiWindow& w = f.add(PK_TORUS);
  PartGeometry g = build(PK_TORUS, w);
  ASSERT_EQ(g.vertices.size(), 256u);
  EXPECT_EQ(triangles(g), 450u);
  // A full revolution: the last ring lies on the first.
  for (int c = 0; c < 16; ++c) {
    EXPECT_NEAR(g.vertices[c].px, g.vertices[15 * 16 + c].px, 1e-5f);
    EXPECT_NEAR(g.vertices[c].pz, g.vertices[15 * 16 + c].pz, 1e-5f);
  }
  EXPECT_NEAR(g.vertices[0].px, 0.5f, 1e-6f);  // R + r on the outer equator
  expectNormal(g.vertices[0], 1, 0, 0);
  EXPECT_FLOAT_EQ(g.vertices[15 * 16].u, 15.0f / 16);  // U divides by N, not N - 1
  EXPECT_FLOAT_EQ(g.vertices[15].v, 15.0f / 16);       // V divides by M
  for (size_t t = 0; t < triangles(g); ++t) EXPECT_GT(windingAgainstNormal(g, t), -1e-7f) << t;
  // One point per ring or circle is refused, by the field and by the builder.
  setPartText(w, 21, "1");
  EXPECT_FALSE(buildPartGeometry(PK_TORUS, w, g));
  TorusParams p;
  p.points = 1;
  EXPECT_FALSE(buildTorus(p, g));
  p.points = 16;
  p.circlePoints = 1;
  EXPECT_FALSE(buildTorus(p, g));
  p.circlePoints = 33;
  EXPECT_FALSE(buildTorus(p, g));
}

TEST(Geometry, BuildersCheckTheirInputs) {
  PartGeometry g;
  CubeParams c;
  c.height = 2.5f;
  EXPECT_FALSE(buildCube(c, g));
  c.height = NAN;
  EXPECT_FALSE(buildCube(c, g));
  SphereParams s;
  s.width = 0;
  EXPECT_FALSE(buildSphere(s, g));
  CylinderParams y;
  y.tex[2].x2 = 21;
  EXPECT_FALSE(buildCylinder(y, g));
  EXPECT_FALSE(buildPartGeometry(5, GuiWindow{}, g));
  // A parameter window without the fields the kind needs.
  GuiWindow empty;
  empty.create("Element", kPartWindowBit, 0, 0, 1, 1);
  EXPECT_FALSE(buildPartGeometry(PK_CUBE, empty, g));
}

TEST(Geometry, MergedMeshOffsetsIndicesAndAppliesRotationAndPosition) {
  Mesh m;
  ASSERT_EQ(addPart(m, PK_CUBE), 0);
  ASSERT_EQ(addPart(m, PK_SPHERE), 1);
  ASSERT_EQ(addPart(m, PK_CYLINDER), 2);
  MeshGeometry mg;
  ASSERT_TRUE(buildMeshGeometry(m, mg));
  EXPECT_EQ(mg.geometry.vertices.size(), 243u);
  PartGeometry sphere, cyl;
  ASSERT_TRUE(buildPartGeometry(*m.parts[1], sphere));
  ASSERT_TRUE(buildPartGeometry(*m.parts[2], cyl));
  EXPECT_EQ(mg.geometry.indices[36], uint16_t(sphere.indices[0] + 24));
  EXPECT_EQ(mg.geometry.indices[36 + sphere.indices.size()], uint16_t(cyl.indices[0] + 177));
  EXPECT_FLOAT_EQ(mg.minX, -0.25f);
  EXPECT_FLOAT_EQ(mg.maxY, 0.25f);

  // A flat bar from x -1 to 1, turned 90 degrees about Y and moved up by 0.5:
  // (1, 0, 0) goes to (0, 0.5, -1).
  Mesh r;
  ASSERT_EQ(addPart(r, PK_CUBE), 0);
  GuiWindow& w = r.parts[0]->params;
  setPartNumber(w, 20, 0);
  setPartNumber(w, 21, 2);
  setPartNumber(w, 22, 0);
  setPartNumber(w, 23, 2);
  setPartNumber(w, 25, 0);
  setPartNumber(w, kParamRotY, 90);
  setPartNumber(w, kParamPosY, 0.5);
  ASSERT_TRUE(buildMeshGeometry(r, mg));
  const Vertex& v = mg.geometry.vertices[1];  // top p1 = (+1, 0, 0)
  EXPECT_NEAR(v.px, 0, 1e-6f);
  EXPECT_NEAR(v.py, 0.5f, 1e-6f);
  EXPECT_NEAR(v.pz, -1, 1e-6f);
}

// A part whose values cannot be used (a field typed wrong, a position that does not read) is
// left out and the others still merge; a mesh with nothing to draw builds to nothing.
TEST(Geometry, PartsThatDoNotBuildAreLeftOutOfTheMergedMesh) {
  Mesh m;
  ASSERT_EQ(addPart(m, PK_CUBE), 0);
  ASSERT_EQ(addPart(m, PK_SPHERE), 1);
  ASSERT_EQ(addPart(m, PK_CUBE), 2);
  setPartText(m.parts[1]->params, 20, "0");        // sphere height below its bound
  setPartText(m.parts[2]->params, kParamPosX, "1,5");  // a position that does not read
  MeshGeometry mg;
  ASSERT_TRUE(buildMeshGeometry(m, mg));
  EXPECT_EQ(mg.partsBuilt, 1);
  EXPECT_EQ(mg.geometry.vertices.size(), 24u);  // the first cube alone
  EXPECT_FLOAT_EQ(mg.minX, -0.25f);

  setPartText(m.parts[0]->params, 21, "abc");
  ASSERT_TRUE(buildMeshGeometry(m, mg));
  EXPECT_EQ(mg.partsBuilt, 0);
  EXPECT_TRUE(mg.geometry.vertices.empty());
  EXPECT_EQ(mg.minX, 0);
  Mesh none;
  ASSERT_TRUE(buildMeshGeometry(none, mg));
  EXPECT_TRUE(mg.geometry.indices.empty());
}

// A part's position and rotation are used only as their fields accept them (a field shown red
// draws nothing): positions -1..1, rotations whole degrees -360..360, a negative one being the
// same turn counted from 0.
TEST(Geometry, PartPlacementIsUsedOnlyAsItsFieldsAcceptIt) {
  struct Case {
    int16_t id;
    const char* text;
    bool draws;
    float want;  // the position or rotation used
  } cases[] = {
      {kParamPosX, "-1", true, -1},        {kParamPosY, "1", true, 1},
      {kParamPosX, "1.5", false, 0},       {kParamPosZ, "-1.01", false, 0},
      {kParamPosY, "1,5", false, 0},       {kParamRotX, "360", true, 0},
      {kParamRotY, "-90", true, 270},      {kParamRotZ, "-360", true, 0},
      {kParamRotY, "-1", true, 359},       {kParamRotX, "361", false, 0},
      {kParamRotY, "-361", false, 0},      {kParamRotZ, "12.5", false, 0},
      {kParamRotX, "", true, 0},           {kParamRotY, "ninety", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " \"" << c.text << "\"");
    Mesh m;
    ASSERT_EQ(addPart(m, PK_CUBE), 0);
    ASSERT_TRUE(setPartText(m.parts[0]->params, c.id, c.text));
    float pos[3] = {7, 7, 7}, rot[3] = {7, 7, 7};
    EXPECT_EQ(partPlacement(*m.parts[0], pos, rot), c.draws);
    MeshGeometry mg;
    ASSERT_TRUE(buildMeshGeometry(m, mg));
    EXPECT_EQ(mg.partsBuilt, c.draws ? 1 : 0);
    if (!c.draws) {
      EXPECT_EQ(pos[0], 7) << "left as it was";
      continue;
    }
    const float got = c.id >= kParamRotX ? rot[c.id - kParamRotX] : pos[c.id - kParamPosX];
    EXPECT_FLOAT_EQ(got, c.want);
  }
  // -90 about Y draws exactly as 270 does.
  Mesh a, b;
  for (Mesh* m : {&a, &b}) ASSERT_EQ(addPart(*m, PK_CUBE), 0);
  shapeBox(a.parts[0]->params, 0.25f, 0.5f, 0, 0, 0);
  shapeBox(b.parts[0]->params, 0.25f, 0.5f, 0, 270, 0);
  setPartText(a.parts[0]->params, kParamRotY, "-90");
  MeshGeometry ga, gb;
  ASSERT_TRUE(buildMeshGeometry(a, ga));
  ASSERT_TRUE(buildMeshGeometry(b, gb));
  ASSERT_EQ(ga.geometry.vertices.size(), gb.geometry.vertices.size());
  for (size_t i = 0; i < ga.geometry.vertices.size(); ++i) {
    EXPECT_FLOAT_EQ(ga.geometry.vertices[i].px, gb.geometry.vertices[i].px) << i;
    EXPECT_FLOAT_EQ(ga.geometry.vertices[i].pz, gb.geometry.vertices[i].pz) << i;
  }
}

// A negative rotation typed is written back as the turn it draws; other values stay as typed.
TEST(Geometry, NegativeRotationsAreRewrittenWithinATurn) {
  Mesh m;
  ASSERT_EQ(addPart(m, PK_SPHERE), 0);
  GuiWindow& w = m.parts[0]->params;
  setPartText(w, kParamRotX, "-90");
  setPartText(w, kParamRotY, "-360");
  setPartText(w, kParamRotZ, "-400");  // refused: kept as typed
  setPartText(w, kParamPosX, "-0.5");
  EXPECT_TRUE(normalizeRotations(w));
  EXPECT_STREQ(widgetData<EditFieldData>(w, kParamRotX)->text, "270");
  EXPECT_STREQ(widgetData<EditFieldData>(w, kParamRotY)->text, "0");
  EXPECT_STREQ(widgetData<EditFieldData>(w, kParamRotZ)->text, "-400");
  EXPECT_STREQ(widgetData<EditFieldData>(w, kParamPosX)->text, "-0.5");
  EXPECT_EQ(widgetData<EditFieldData>(w, kParamRotX)->valid, 1);
  EXPECT_FALSE(normalizeRotations(w)) << "nothing left to rewrite";
}

// A part turns about X, then Y, then Z: each axis with its own sign, and in that order (a
// wrong order or sign about any axis moves a corner elsewhere).
TEST(Geometry, PartRotationAboutEachAxisAndTheirOrder) {
  struct Case {
    float halfHeight, halfDepth;  // the corner followed is (1, halfHeight, halfDepth)
    float rx, ry, rz;
    float want[3];  // where it goes (the part's position is 0)
  } cases[] = {
      // The bar's end (1, 0, 0).
      {0, 0, 0, 90, 0, {0, 0, -1}},
      {0, 0, 0, 0, 90, {0, 1, 0}},
      {0, 0, 0, 0, -90, {0, -1, 0}},
      {0, 0, 90, 0, 0, {1, 0, 0}},  // about its own axis: it stays
      {0, 0, 90, 0, 90, {0, 1, 0}},
      {0, 0, 0, 90, 90, {0, 0, -1}},  // Y first takes it off the Z plane; Z then leaves it
      {0, 0, 90, 90, 0, {0, 0, -1}},
      {0, 0, 0, 45, 0, {0.70710678f, 0, -0.70710678f}},
      {0, 0, 0, 180, 0, {-1, 0, 0}},
      // A corner off the axis, (1, 0.25, 0.5): about X by a, y' = y cos a - z sin a and
      // z' = y sin a + z cos a.
      {0.25f, 0.5f, 90, 0, 0, {1, -0.5f, 0.25f}},
      {0.25f, 0.5f, -90, 0, 0, {1, 0.5f, -0.25f}},
      {0.25f, 0.5f, 90, 90, 0, {0.25f, -0.5f, -1}},
      {0.25f, 0.5f, 90, 0, 90, {0.5f, 1, 0.25f}},
      // X 30, then Y 60, then Z 45, worked out step by step.
      {0.25f, 0.5f, 30, 60, 45, {0.71895f, 0.67158f, -0.58702f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rx << " " << c.ry << " " << c.rz);
    Mesh m;
    ASSERT_EQ(addPart(m, PK_CUBE), 0);
    shapeBox(m.parts[0]->params, c.halfHeight, c.halfDepth, c.rx, c.ry, c.rz);
    PartGeometry flat;
    MeshGeometry mg;
    ASSERT_TRUE(buildPartGeometry(*m.parts[0], flat));
    ASSERT_TRUE(buildMeshGeometry(m, mg));
    // Every vertex that stood at the corner before turning (several faces share it).
    int found = 0;
    for (size_t i = 0; i < flat.vertices.size(); ++i) {
      const Vertex& v = flat.vertices[i];
      if (std::fabs(v.px - 1) > 1e-6f || std::fabs(v.py - c.halfHeight) > 1e-6f ||
          std::fabs(v.pz - c.halfDepth) > 1e-6f)
        continue;
      ++found;
      const Vertex& t = mg.geometry.vertices[i];
      EXPECT_NEAR(t.px, c.want[0], 1e-4f);
      EXPECT_NEAR(t.py, c.want[1], 1e-4f);
      EXPECT_NEAR(t.pz, c.want[2], 1e-4f);
    }
    EXPECT_GT(found, 0);
  }
}

}  // namespace
