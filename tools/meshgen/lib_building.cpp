// Rooms and places: "floor" (floor coverings), "walls" (walls, doors, windows, columns),
// "areas" (coloured floor zones), "sites" (buildings, sites, clouds) and "textbox" (boards
// that carry text).
#include "paint.h"
#include "shapes.h"

namespace {

// A flat slab on the floor, size x size, its texture repeating `repeat` times.
void slab(MeshMaker& m, float size, float height, TexRect t, TexRect edge) {
  // The underside and the four sides keep the edge rectangle; only the top gets t.
  Skin s = Skin::all(edge).top(t);
  m.box({-size / 2, 0, -size / 2}, {size / 2, height, size / 2}, s);
  // Hooks lie on the upper surface, at its centre and at the middle of each side, so a slab of
  // size 4 has them 2 units out.
  m.hook({0, height, -size / 2});
  m.hook({0, height, 0});
  m.hook({-size / 2, height, 0});
  m.hook({size / 2, height, 0});
  m.hook({0, height, size / 2});
}

// Values above 1 repeat the whole texture, so this suits meshes with a texture of their own. On an
// atlas the span would run across the other regions.
TexRect repeat(float n) { return TexRect{0, n, 0, n}; }

}  // namespace

// Each cover gets its own 128 x 128 texture instead of a place in an atlas, because slab repeats
// it across the top. With 4 repeats on a slab 4 units wide, one copy covers one unit; Concrete
// uses 2, so its copy covers two units.
void buildFloor(LibraryBuilder& b) {
  struct Cover {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*paint)(Canvas&);
    float repeat;
  };
  const Cover covers[] = {
      {"Carpet Grey", [](Canvas& c) { paintCarpet(c, rgb(120, 122, 128), 1); }, 4},
      {"Carpet Blue", [](Canvas& c) { paintCarpet(c, rgb(50, 75, 130), 2); }, 4},
      {"Parquet", [](Canvas& c) { paintWood(c, rgb(180, 130, 80), true, 3); }, 4},
      {"Floor Tiles", [](Canvas& c) { paintTiles(c, rgb(230, 228, 220), rgb(170, 168, 160), 4, 4); }, 4},
      {"Raised Floor", [](Canvas& c) {
         paintTiles(c, rgb(200, 202, 206), rgb(90, 92, 96), 2, 5);
         Canvas p(60, 60);
         paintPerforated(p, rgb(200, 202, 206), rgb(110, 112, 118), 6);
         // The perforated panel goes on after the tiles and replaces pixels 2..61 both ways, one
         // corner of the texture. It therefore shows up once in each repeat, among the plain
         // tiles.
         c.blit(p, 2, 2);
       }, 4},
      {"Concrete", [](Canvas& c) {
         paintPlaster(c, rgb(160, 160, 156), 6);
         // Cells of 4 pixels lay coarse blotches of up to 8 percent over the plaster.
         c.noise(0, 0, c.width, c.height, 0.08f, 7, 4);
       }, 2},
      {"Marble", [](Canvas& c) {
         paintTiles(c, rgb(235, 235, 240), rgb(200, 200, 205), 2, 8);
         // Each line starts 23 pixels further right and leans 40 pixels over the height. The last
         // runs from 115 to 155, and the part beyond 128 is clipped.
         for (int k = 0; k < 6; ++k) c.line(float(k * 23), 0, float(k * 23 + 40), 128, 1, rgb(200, 200, 210));
       }, 4},
      {"Grass", [](Canvas& c) {
         c.fill(0, 0, c.width, c.height, rgb(80, 150, 60));
         c.noise(0, 0, c.width, c.height, 0.25f, 9);
         // The two noises multiply: single pixels vary by up to 25 percent, then patches of 8
         // pixels by up to 10 percent, so the brightest green is 150 * 1.25 * 1.1, about 206.
         c.noise(0, 0, c.width, c.height, 0.1f, 10, 8);
       }, 4},
  };
  for (const Cover& cv : covers) {
    Canvas c(128, 128);
    cv.paint(c);
    int tex = b.texture(c, cv.name);
    MeshMaker m = b.mesh(cv.name, MT_FURNITURE, tex);
    // The edge rectangle takes a strip 0.02 of the texture high, so the thin sides are not covered
    // by the whole picture squeezed flat.
    slab(m, 4.0f, 0.02f, repeat(cv.repeat), TexRect{0, 1, 0, 0.02f});
    m.done();
  }
}

// Brick and block get textures of their own because their walls repeat them. The other meshes
// share one atlas, where each picture is stretched once over a face.
void buildWalls(LibraryBuilder& b) {
  Canvas brick(128, 128);
  paintBricks(brick, rgb(165, 75, 50), rgb(200, 195, 185), 8, 21);
  int brickTex = b.texture(brick, "brick");
  Canvas block(128, 128);
  paintTiles(block, rgb(175, 175, 170), rgb(140, 140, 136), 2, 22);
  // Rows of joint colour every 32 pixels give four courses. The noise comes afterwards so that it
  // roughens the joints as well.
  for (int y = 0; y < 128; y += 32) block.fill(0, y, 128, 2, rgb(140, 140, 136));
  block.noise(0, 0, 128, 128, 0.06f, 23);
  int blockTex = b.texture(block, "concrete block");

  Atlas a(512);
  TexRect plaster = a.paint(128, 128, [](Canvas& c) { paintPlaster(c, rgb(236, 232, 222), 24); });
  TexRect plasterEdge = a.solid(rgb(215, 210, 200));
  TexRect door = a.paint(64, 128, [](Canvas& c) {
    paintWood(c, rgb(150, 100, 55), false, 25);
    c.frame(6, 8, 52, 50, shade(rgb(150, 100, 55), 0.8f), 2);
    c.frame(6, 66, 52, 54, shade(rgb(150, 100, 55), 0.8f), 2);
    // The handle is drawn last because it overlaps the upper edge of the lower panel's frame,
    // which starts at y = 66.
    c.disc(52, 66, 3, rgb(210, 200, 150));
  });
  TexRect doorEdge = a.solid(rgb(120, 80, 45));
  TexRect frame = a.solid(rgb(245, 245, 245));
  TexRect glass = a.paint(64, 64, [](Canvas& c) {
    c.gradientV(0, 0, 64, 64, rgb(190, 225, 240), rgb(120, 170, 200));
    c.line(10, 40, 34, 8, 2, rgb(235, 248, 255));
    c.line(22, 52, 46, 20, 1, rgb(235, 248, 255));
  });
  TexRect concrete = a.paint(64, 128, [](Canvas& c) { paintPlaster(c, rgb(170, 170, 166), 27); });
  TexRect exitSign = a.paint(64, 24, [](Canvas& c) {
    c.fill(0, 0, 64, 24, rgb(20, 150, 70));
    // At scale 3 the four letters are 4 * 12 - 3 = 45 pixels wide and 15 high, so they cover x
    // 14..58 and y 5..19 of the sign.
    c.text(14, 5, "EXIT", 3, rgb(255, 255, 255));
  });
  // The atlas is handed over only after its last region is painted. The rectangles above fit only
  // meshes made with this index.
  int tex = b.texture(a.canvas, "walls");

  const float L = 4.0f, H = 5.4f, T = 0.3f;
  // Hooks sit at both ends on the floor, at the middle of the top, and at half height on the front
  // and back. Their depth comes from T and not from the mesh, so the thinner Glass Wall has them
  // at the same z as the other walls.
  auto wallHooks = [&](MeshMaker& m, float len) {
    m.hook({-len / 2, 0, 0});
    m.hook({len / 2, 0, 0});
    m.hook({0, H, 0});
    m.hook({0, H / 2, -T / 2});
    m.hook({0, H / 2, T / 2});
  };
  {
    MeshMaker m = b.mesh("Brick Wall", MT_FURNITURE, brickTex);
    // One repeat per unit keeps the bricks the same size on each face: 4 by 5.4 on the front, 0.3
    // deep on the top and ends. These numbers mirror L, H and T and must change with them.
    Skin s = Skin::all(TexRect{0, 4, 0, 5.4f});
    s.f[0] = s.f[1] = TexRect{0, 4, 0, 0.3f};
    s.f[4] = s.f[5] = TexRect{0, 0.3f, 0, 5.4f};
    m.box({-L / 2, 0, -T / 2}, {L / 2, H, T / 2}, s);
    wallHooks(m, L);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Block Wall", MT_FURNITURE, blockTex);
    // Here one repeat covers two units, so each span is half the wall's measure: 4 / 2 = 2, 5.4 /
    // 2 = 2.7 and 0.3 / 2 = 0.15.
    Skin s = Skin::all(TexRect{0, 2, 0, 2.7f});
    s.f[0] = s.f[1] = TexRect{0, 2, 0, 0.15f};
    s.f[4] = s.f[5] = TexRect{0, 0.15f, 0, 2.7f};
    m.box({-L / 2, 0, -T / 2}, {L / 2, H, T / 2}, s);
    wallHooks(m, L);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Wall", MT_FURNITURE, tex);
    m.box({-L / 2, 0, -T / 2}, {L / 2, H, T / 2}, Skin::all(plaster).top(plasterEdge));
    wallHooks(m, L);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Short Wall", MT_FURNITURE, tex);
    m.box({-1.0f, 0, -T / 2}, {1.0f, H, T / 2}, Skin::all(plaster).top(plasterEdge));
    wallHooks(m, 2.0f);
    m.done();
  }
  {
    // A wall with a door opening in the middle and the door in it.
    MeshMaker m = b.mesh("Wall Door", MT_FURNITURE, tex);
    const float dw = 1.0f, dh = 4.2f;
    // Two side pieces and a piece above leave the opening free, since a box cannot have a hole.
    // The sides run from 2.0 to 0.5 units off the centre, and the top piece from 4.2 to 5.4.
    m.box({-L / 2, 0, -T / 2}, {-dw / 2, H, T / 2}, Skin::all(plaster).top(plasterEdge));
    m.box({dw / 2, 0, -T / 2}, {L / 2, H, T / 2}, Skin::all(plaster).top(plasterEdge));
    m.box({-dw / 2, dh, -T / 2}, {dw / 2, H, T / 2}, Skin::all(plaster).top(plasterEdge));
    // The leaf fills the opening exactly but is only 0.06 thick, so it sits 0.12 behind both wall
    // faces. back() mirrors the picture, which puts the handle at the same edge of the leaf on
    // both sides.
    m.box({-dw / 2, 0, -0.03f}, {dw / 2, dh, 0.03f}, Skin::all(doorEdge).frontFace(door).back(door));
    wallHooks(m, L);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Wall Window", MT_FURNITURE, tex);
    const float ww = 2.2f, y0 = 1.8f, y1 = 4.4f;
    m.box({-L / 2, 0, -T / 2}, {-ww / 2, H, T / 2}, Skin::all(plaster).top(plasterEdge));
    m.box({ww / 2, 0, -T / 2}, {L / 2, H, T / 2}, Skin::all(plaster).top(plasterEdge));
    // The top of the lower piece is visible as the window sill, hence the frame colour there.
    m.box({-ww / 2, 0, -T / 2}, {ww / 2, y0, T / 2}, Skin::all(plaster).top(frame));
    m.box({-ww / 2, y1, -T / 2}, {ww / 2, H, T / 2}, Skin::all(plaster).top(plasterEdge));
    m.box({-ww / 2, y0, -0.02f}, {ww / 2, y1, 0.02f}, Skin::all(frame).frontFace(glass).back(glass));
    // The middle bar is deeper than the pane, 0.05 against 0.02 from the centre, so it stands out
    // on both sides and does not share a plane with the glass.
    m.box({-0.04f, y0, -0.05f}, {0.04f, y1, 0.05f}, Skin::all(frame));
    wallHooks(m, L);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Glass Wall", MT_FURNITURE, tex);
    m.box({-L / 2, 0, -0.03f}, {L / 2, H, 0.03f}, Skin::all(frame).frontFace(glass).back(glass));
    // Posts stand at x = -2, 0 and 2. Each is 0.1 wide, so the outer two reach 0.05 past the
    // pane's ends.
    for (int k = -1; k <= 1; ++k)
      m.box({k * L / 2 - 0.05f, 0, -0.06f}, {k * L / 2 + 0.05f, H, 0.06f}, Skin::all(frame));
    m.box({-L / 2, H - 0.1f, -0.06f}, {L / 2, H, 0.06f}, Skin::all(frame));
    m.box({-L / 2, 0, -0.06f}, {L / 2, 0.1f, 0.06f}, Skin::all(frame));
    wallHooks(m, L);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Door", MT_FURNITURE, tex);
    m.box({-0.6f, 0, -0.08f}, {-0.5f, 4.3f, 0.08f}, Skin::all(frame));
    m.box({0.5f, 0, -0.08f}, {0.6f, 4.3f, 0.08f}, Skin::all(frame));
    m.box({-0.6f, 4.2f, -0.08f}, {0.6f, 4.3f, 0.08f}, Skin::all(frame));
    // The leaf has the same size as the one in Wall Door, 1.0 by 4.2, and fits between the posts
    // and under the top bar.
    m.box({-0.5f, 0, -0.03f}, {0.5f, 4.2f, 0.03f}, Skin::all(doorEdge).frontFace(door).back(door));
    boxHooks(m, 1.2f, 4.3f, 0.16f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Double Door", MT_FURNITURE, tex);
    m.box({-1.1f, 0, -0.08f}, {-1.0f, 4.3f, 0.08f}, Skin::all(frame));
    m.box({1.0f, 0, -0.08f}, {1.1f, 4.3f, 0.08f}, Skin::all(frame));
    m.box({-1.1f, 4.2f, -0.08f}, {1.1f, 4.3f, 0.08f}, Skin::all(frame));
    m.box({-1.0f, 0, -0.03f}, {0, 4.2f, 0.03f}, Skin::all(doorEdge).frontFace(door).back(door));
    // The second leaf uses the mirrored picture, so the pair is symmetrical about x = 0. back()
    // mirrors once more, which gives the rear face the original picture again and keeps both sides
    // of the leaf matching.
    m.box({0, 0, -0.03f}, {1.0f, 4.2f, 0.03f},
          Skin::all(doorEdge).frontFace(Skin::mirrored(door)).back(Skin::mirrored(door)));
    m.box({-0.35f, 4.35f, -0.05f}, {0.35f, 4.6f, 0.0f}, Skin::all(frame).frontFace(exitSign));
    // The height of 4.6 includes the exit sign; the frame alone ends at 4.3.
    boxHooks(m, 2.2f, 4.6f, 0.16f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Window", MT_FURNITURE, tex);
    m.box({-1.1f, 1.8f, -0.06f}, {1.1f, 4.4f, 0.06f}, Skin::all(frame));
    // The pane is a solid box inside the solid frame box, so it must be slightly deeper, 0.07
    // against 0.06, or the frame would hide the glass. The bar, at 0.09, stands out further still.
    m.box({-1.0f, 1.9f, -0.07f}, {1.0f, 4.3f, 0.07f}, Skin::all(frame).frontFace(glass).back(glass));
    m.box({-0.04f, 1.9f, -0.09f}, {0.04f, 4.3f, 0.09f}, Skin::all(frame));
    // Height counts from the floor although the mesh starts at 1.8. The span 1.8..4.4 is the same
    // as the opening in Wall Window.
    boxHooks(m, 2.2f, 4.4f, 0.14f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Column", MT_FURNITURE, tex);
    // Using H makes the column as tall as the walls.
    m.box({-0.3f, 0, -0.3f}, {0.3f, H, 0.3f}, Skin::all(concrete));
    boxHooks(m, 0.6f, H, 0.6f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Round Column", MT_FURNITURE, tex);
    m.cylinder({0, 0, 0}, 0.6f, 0.6f, H, plasterEdge, plasterEdge, concrete);
    boxHooks(m, 0.6f, H, 0.6f);
    m.done();
  }
}

void buildAreas(LibraryBuilder& b) {
  Atlas a(512);
  struct Zone {
    const char* name;
    Color fill;
    bool hatch;
  };
  const Zone zones[] = {
      {"Area Blue", rgb(120, 170, 235), false},  {"Area Green", rgb(130, 210, 130), false},
      {"Area Red", rgb(235, 130, 120), false},   {"Area Yellow", rgb(245, 225, 110), false},
      {"Area Grey", rgb(185, 188, 195), false},  {"Area Orange", rgb(245, 175, 100), false},
      {"Restricted Area", rgb(245, 215, 60), true},
  };
  // Entry i belongs to zones[i], and the loop over the meshes relies on that order. Long Area also
  // takes tops[4], the grey one, so moving rows in the table changes its colour.
  std::vector<TexRect> tops;
  for (const Zone& z : zones)
    tops.push_back(a.paint(96, 96, [&](Canvas& c) {
      c.fill(0, 0, 96, 96, z.fill);
      if (z.hatch)
        for (int k = -96; k < 96; k += 16) c.line(float(k), 96, float(k + 96), 0, 5, rgb(30, 30, 30));
      c.frame(0, 0, 96, 96, shade(z.fill, 0.6f), 3);
      c.noise(0, 0, 96, 96, 0.02f, 31);
    }));
  TexRect roundTop = a.paint(96, 96, [](Canvas& c) {
    c.fill(0, 0, 96, 96, rgb(90, 120, 180));
    // A radius of 46 around the centre at 48 leaves a border of 2 pixels in the darker blue.
    c.disc(48, 48, 46, rgb(160, 190, 240));
  });
  TexRect edge = a.solid(rgb(90, 90, 95));
  int tex = b.texture(a.canvas, "areas");
  for (size_t i = 0; i < std::size(zones); ++i) {
    MeshMaker m = b.mesh(zones[i].name, MT_FURNITURE, tex);
    // Skin::all puts the same rectangle in all six places, so f[0] is simply edge.
    slab(m, 4.0f, 0.01f, tops[i], Skin::all(edge).f[0]);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Round Area", MT_FURNITURE, tex);
    m.cylinder({0, 0, 0}, 4.0f, 4.0f, 0.01f, roundTop, edge, edge);
    m.hook({0, 0.01f, 0});
    // The diameter is 4, so z = -2 lies on the front rim.
    m.hook({0, 0.01f, -2.0f});
    m.done();
  }
  {
    MeshMaker m = b.mesh("Long Area", MT_FURNITURE, tex);
    // The square grey picture is stretched to 8 by 2 units, so its frame looks four times as thick
    // at the short ends as along the long sides.
    m.box({-4.0f, 0, -1.0f}, {4.0f, 0.01f, 1.0f}, Skin::all(edge).top(tops[4]));
    boxHooks(m, 8.0f, 0.01f, 2.0f);
    m.done();
  }
}

void buildSites(LibraryBuilder& b) {
  // The larger atlas is needed for the tall facades: 16 floors of 32 pixels take 512 rows.
  Atlas a(1024);
  // Paints a grid of windows with one 32 x 32 cell per floor and column. Row 0 is the top floor
  // because canvas rows run downwards, so the entrance belongs in row floors - 1. With 6 columns
  // it takes the cell k = 3.
  auto facade = [&](int floors, int columns, Color wall, Color glassTop, bool door) {
    return a.paint(32 * columns, 32 * floors, [=](Canvas& c) {
      c.fill(0, 0, c.width, c.height, wall);
      c.noise(0, 0, c.width, c.height, 0.03f, 41);
      for (int f = 0; f < floors; ++f)
        for (int k = 0; k < columns; ++k) {
          if (door && f == floors - 1 && k == columns / 2) {
            // Frame and glass of the entrance both run down to the cell's lower edge, 6 + 26 = 8 +
            // 24 = 32, so the door stands on the ground. The cell then skips the window.
            c.fill(k * 32 + 6, f * 32 + 6, 20, 26, rgb(60, 50, 40));
            c.fill(k * 32 + 8, f * 32 + 8, 16, 24, rgb(140, 190, 220));
            continue;
          }
          c.gradientV(k * 32 + 5, f * 32 + 6, 22, 20, glassTop, shade(glassTop, 0.6f));
          // The bar covers pixels 15 and 16 of the cell and leaves 10 pixels of glass on either
          // side.
          c.fill(k * 32 + 15, f * 32 + 6, 2, 20, shade(wall, 0.9f));
        }
    });
  };
  // Column counts follow the building's sides so that windows have one width all round: 3.0 / 6
  // and 2.0 / 4 both give 0.5 units for the office, 2.4 / 6 and 1.6 / 4 both give 0.4 for the
  // headquarters.
  TexRect office = facade(8, 6, rgb(215, 210, 200), rgb(130, 180, 225), true);
  TexRect officeSide = facade(8, 4, rgb(215, 210, 200), rgb(130, 180, 225), false);
  TexRect hq = facade(16, 6, rgb(70, 90, 120), rgb(150, 200, 240), true);
  TexRect hqSide = facade(16, 4, rgb(70, 90, 120), rgb(150, 200, 240), false);
  TexRect roof = a.paint(64, 64, [](Canvas& c) {
    c.fill(0, 0, 64, 64, rgb(110, 110, 115));
    c.noise(0, 0, 64, 64, 0.06f, 42);
    c.frame(0, 0, 64, 64, rgb(170, 170, 175), 3);
  });
  TexRect dcFront = a.paint(256, 64, [](Canvas& c) {
    c.fill(0, 0, 256, 64, rgb(200, 202, 206));
    for (int x = 0; x < 256; x += 8) c.fill(x, 0, 1, 64, rgb(175, 177, 182));
    c.fill(110, 24, 36, 40, rgb(80, 84, 90));
    c.fill(20, 14, 70, 8, rgb(40, 110, 190));
    // Eleven characters at scale 1 take 43 pixels, which fits the blue plate of 70. The space has
    // no glyph and just leaves a gap.
    c.text(22, 15, "DATA CENTER", 1, rgb(255, 255, 255));
  });
  TexRect dcSide = a.paint(128, 64, [](Canvas& c) {
    c.fill(0, 0, 128, 64, rgb(200, 202, 206));
    for (int x = 0; x < 128; x += 8) c.fill(x, 0, 1, 64, rgb(175, 177, 182));
  });
  TexRect chiller = a.paint(64, 32, [](Canvas& c) {
    c.fill(0, 0, 64, 32, rgb(150, 155, 160));
    c.disc(16, 16, 12, rgb(60, 62, 66));
    c.disc(48, 16, 12, rgb(60, 62, 66));
    // The small discs in the casing colour come after the dark ones and form the hubs of two fans.
    c.disc(16, 16, 4, rgb(150, 155, 160));
    c.disc(48, 16, 4, rgb(150, 155, 160));
  });
  TexRect metal = a.solid(rgb(150, 155, 160));
  TexRect houseWall = a.paint(128, 64, [](Canvas& c) {
    c.fill(0, 0, 128, 64, rgb(235, 220, 185));
    c.noise(0, 0, 128, 64, 0.03f, 43);
    c.fill(14, 16, 24, 22, rgb(255, 255, 255));
    c.fill(16, 18, 20, 18, rgb(130, 180, 220));
    c.fill(90, 16, 24, 22, rgb(255, 255, 255));
    c.fill(92, 18, 20, 18, rgb(130, 180, 220));
    // The door runs from y = 24 to the lower edge at 64, so it meets the ground when the picture
    // covers the whole wall.
    c.fill(54, 24, 20, 40, rgb(130, 70, 40));
  });
  TexRect houseSide = a.paint(64, 64, [](Canvas& c) {
    c.fill(0, 0, 64, 64, rgb(235, 220, 185));
    c.noise(0, 0, 64, 64, 0.03f, 44);
    c.fill(20, 20, 24, 22, rgb(255, 255, 255));
    c.fill(22, 22, 20, 18, rgb(130, 180, 220));
  });
  TexRect roofTiles = a.paint(128, 64, [](Canvas& c) {
    c.fill(0, 0, 128, 64, rgb(170, 60, 40));
    for (int y = 0; y < 64; y += 8) {
      c.fill(0, y, 128, 1, rgb(120, 40, 30));
      // Odd rows start 6 pixels in, half the spacing of 12, so the upright joints are staggered
      // from row to row.
      for (int x = (y / 8 % 2) * 6; x < 128; x += 12) c.fill(x, y, 1, 8, rgb(130, 45, 32));
    }
  });
  TexRect brickWall = a.paint(128, 64, [](Canvas& c) {
    paintBricks(c, rgb(160, 80, 55), rgb(190, 185, 175), 8, 45);
    // The windows start at x = 8, 38, 68 and 98; the last ends at 119, inside the 128 pixels.
    for (int k = 0; k < 4; ++k) {
      c.fill(8 + k * 30, 18, 22, 20, rgb(60, 70, 80));
      c.fill(10 + k * 30, 20, 18, 16, rgb(140, 180, 210));
    }
  });
  TexRect chimney = a.paint(32, 64, [](Canvas& c) { paintBricks(c, rgb(150, 70, 50), rgb(190, 185, 175), 8, 46); });
  TexRect sawRoof = a.solid(rgb(120, 140, 160));
  TexRect cloudWhite = a.solid(rgb(235, 242, 252));
  TexRect cloudBlue = a.solid(rgb(150, 195, 245));
  TexRect red = a.solid(rgb(210, 40, 40));
  TexRect white = a.solid(rgb(240, 240, 240));
  TexRect dish = a.solid(rgb(225, 225, 228));
  TexRect grass = a.paint(64, 64, [](Canvas& c) {
    c.fill(0, 0, 64, 64, rgb(90, 160, 70));
    c.noise(0, 0, 64, 64, 0.2f, 47);
  });
  TexRect path = a.solid(rgb(170, 170, 165));
  int tex = b.texture(a.canvas, "sites");

  {
    MeshMaker m = b.mesh("Office Building", MT_FURNITURE, tex);
    // The back shows the front picture mirrored, so the building has an entrance on both sides;
    // only the ends use the picture without a door.
    m.box({-1.5f, 0, -1.0f}, {1.5f, 4.0f, 1.0f},
          Skin::all(officeSide).frontFace(office).back(office).top(roof));
    boxHooks(m, 3.0f, 4.0f, 2.0f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Headquarters", MT_FURNITURE, tex);
    m.box({-1.2f, 0, -0.8f}, {1.2f, 8.0f, 0.8f}, Skin::all(hqSide).frontFace(hq).back(hq).top(roof));
    m.box({-0.6f, 8.0f, -0.4f}, {0.6f, 8.6f, 0.4f}, Skin::all(metal).top(roof));
    // The parts are stacked: the main block ends at 8.0, the roof house at 8.6 and the mast at
    // 9.6. The hooks below use only the main block's height of 8.0.
    m.cylinder({0, 8.6f, 0}, 0.06f, 0.06f, 1.0f, red, red, white);
    boxHooks(m, 2.4f, 8.0f, 1.6f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Data Center", MT_FURNITURE, tex);
    m.box({-2.5f, 0, -1.5f}, {2.5f, 1.6f, 1.5f},
          Skin::all(dcSide).frontFace(dcFront).back(dcSide).top(roof));
    // Units 0.7 wide at a spacing of 1.1 run from -2.0..-1.3 to 1.3..2.0, evenly about the centre.
    // They start at 1.6, the height of the roof.
    for (int k = 0; k < 4; ++k)
      m.box({-2.0f + k * 1.1f, 1.6f, 0.2f}, {-1.3f + k * 1.1f, 1.9f, 1.1f}, Skin::all(metal).top(chiller));
    boxHooks(m, 5.0f, 1.6f, 3.0f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Branch Office", MT_FURNITURE, tex);
    m.box({-1.2f, 0, -0.8f}, {1.2f, 1.2f, 0.8f}, Skin::all(houseSide).frontFace(houseWall).back(houseWall));
    // A gable roof: a box whose top narrows to a ridge along x.
    m.taper({0, 1.2f, 0}, 2.6f, 1.8f, 0.9f, 2.6f, 0, 0, 0, Skin::all(roofTiles));
    boxHooks(m, 2.4f, 2.1f, 1.6f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Home", MT_FURNITURE, tex);
    m.box({-0.8f, 0, -0.7f}, {0.8f, 1.0f, 0.7f}, Skin::all(houseSide).frontFace(houseWall).back(houseWall));
    m.taper({0, 1.0f, 0}, 1.8f, 1.6f, 0.8f, 1.8f, 0, 0, 0, Skin::all(roofTiles));
    // The chimney starts at 1.2, inside the roof, so no gap shows along the slope, and it ends 0.2
    // above the ridge at 1.8.
    m.box({0.4f, 1.2f, 0.1f}, {0.6f, 2.0f, 0.3f}, Skin::all(chimney));
    boxHooks(m, 1.6f, 1.8f, 1.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Factory", MT_FURNITURE, tex);
    m.box({-2.0f, 0, -1.2f}, {2.0f, 1.4f, 1.2f}, Skin::all(brickWall).top(sawRoof));
    // Four saw teeth, each 1 unit wide, cover the 4 units of roof. The top has no width and is
    // shifted by 0.5, half the base, so one side is upright and the other slopes: the first tooth
    // spans -2..-1 with its ridge at x = -1.
    for (int k = 0; k < 4; ++k)
      m.taper({-1.5f + k * 1.0f, 1.4f, 0}, 1.0f, 2.4f, 0.6f, 0, 2.4f, 0.5f, 0, Skin::all(sawRoof));
    // The chimney starts at the roof height and passes through the last tooth, narrowing from 0.35
    // to 0.28 on its way up to 3.6.
    m.cylinder({1.5f, 1.4f, 0.7f}, 0.35f, 0.35f, 2.2f, red, metal, chimney, 0.28f, 0.28f);
    boxHooks(m, 4.0f, 2.0f, 2.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Campus", MT_FURNITURE, tex);
    m.box({-3.0f, 0, -2.0f}, {3.0f, 0.04f, 2.0f}, Skin::all(path).top(grass));
    // The buildings start at 0.04, the upper face of the ground plate. They reuse the facade
    // pictures at smaller sizes, and only their fronts show an entrance.
    m.box({-2.6f, 0.04f, -1.6f}, {-0.6f, 2.0f, -0.2f}, Skin::all(officeSide).frontFace(office).top(roof));
    m.box({0.4f, 0.04f, -1.6f}, {2.6f, 1.2f, -0.4f}, Skin::all(dcSide).frontFace(dcFront).top(roof));
    m.box({-1.0f, 0.04f, 0.4f}, {1.6f, 1.6f, 1.6f}, Skin::all(hqSide).frontFace(hq).top(roof));
    boxHooks(m, 6.0f, 2.0f, 4.0f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Internet", MT_LAN, tex);
    // Both cloud meshes come from the same helper and differ in size and colour. They are of type
    // MT_LAN, unlike the furniture around them.
    cloud(m, 3.0f, cloudBlue);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Cloud", MT_LAN, tex);
    cloud(m, 2.0f, cloudWhite);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Radio Tower", MT_FURNITURE, tex);
    m.taper({0, 0, 0}, 0.8f, 0.8f, 5.0f, 0.1f, 0.1f, 0, 0, Skin::all(red), FS_BOTH);
    for (int k = 1; k < 5; ++k) {
      // Width of the mast at height y, following the taper from 0.8 to 0.1 over 5 units: 0.66 at y
      // = 1 and 0.24 at y = 4. The bands add 0.02 on each side so that they stand out from the
      // mast. If the taper changes, this line must follow.
      float y = k * 1.0f, w = 0.8f - 0.7f * y / 5.0f;
      m.box({-w / 2 - 0.02f, y - 0.05f, -w / 2 - 0.02f}, {w / 2 + 0.02f, y + 0.05f, w / 2 + 0.02f},
            Skin::all(white));
    }
    m.box({-0.15f, 4.2f, -0.25f}, {0.15f, 4.6f, -0.15f}, Skin::all(white));
    // The ball's centre is just above the tip, so its lower part overlaps the mast's end at 5.0.
    m.sphere({0, 5.05f, 0}, 0.15f, 0.15f, 0.15f, red);
    boxHooks(m, 0.8f, 5.0f, 0.8f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Satellite Dish", MT_FURNITURE, tex);
    m.cylinder({0, 0, 0}, 0.15f, 0.15f, 1.0f, metal, metal, metal);
    // Only the lower half of the flattened ball is built, which leaves an open bowl. FS_BOTH is
    // used because its inside can be seen as well.
    m.rotate(300, 0, 0).sphere({0, 1.3f, 0.0f}, 1.4f, 0.5f, 1.4f, dish, 2, FS_BOTH);
    // A rotation stays in force for the parts that follow, so it is set back to zero.
    m.rotate(0, 0, 0);
    boxHooks(m, 1.4f, 1.8f, 1.4f);
    m.done();
  }
}

void buildTextbox(LibraryBuilder& b) {
  Atlas a(512);
  TexRect board = a.paint(128, 96, [](Canvas& c) {
    c.fill(0, 0, 128, 96, rgb(252, 252, 250));
    c.frame(0, 0, 128, 96, rgb(60, 110, 180), 5);
    // The header band begins where the 5 pixel frame ends and has the same blue, so the two merge
    // into one shape.
    c.fill(5, 5, 118, 14, rgb(60, 110, 180));
    c.text(10, 8, "TEXT", 2, rgb(255, 255, 255));
  });
  TexRect plain = a.paint(128, 96, [](Canvas& c) {
    c.fill(0, 0, 128, 96, rgb(252, 252, 250));
    c.frame(0, 0, 128, 96, rgb(150, 150, 155), 3);
  });
  TexRect note = a.paint(96, 96, [](Canvas& c) {
    c.fill(0, 0, 96, 96, rgb(255, 235, 110));
    c.gradientV(0, 0, 96, 12, rgb(240, 210, 80), rgb(255, 235, 110));
    // Line lengths alternate between 70 and 54 pixels, which suggests handwriting. The last line
    // is at y = 26 + 48 = 74, still on the note.
    for (int k = 0; k < 5; ++k) c.fill(10, 26 + 12 * k, 70 - (k % 2) * 16, 2, rgb(150, 130, 60));
  });
  TexRect sign = a.paint(128, 64, [](Canvas& c) {
    c.fill(0, 0, 128, 64, rgb(30, 90, 60));
    c.frame(3, 3, 122, 58, rgb(240, 240, 240), 2);
  });
  TexRect label = a.paint(128, 48, [](Canvas& c) {
    c.fill(0, 0, 128, 48, rgb(245, 245, 245));
    c.frame(0, 0, 128, 48, rgb(40, 40, 40), 3);
  });
  TexRect title = a.paint(128, 64, [](Canvas& c) {
    c.fill(0, 0, 128, 64, rgb(240, 240, 240));
    c.frame(0, 0, 128, 64, rgb(40, 40, 40), 2);
    c.fill(0, 40, 128, 2, rgb(40, 40, 40));
    // The upright rule starts at the horizontal one, so only the lower strip is split into two
    // cells, and the upper 40 rows stay one field.
    c.fill(80, 40, 2, 24, rgb(40, 40, 40));
  });
  TexRect metal = a.solid(rgb(150, 152, 158));
  TexRect dark = a.solid(rgb(60, 62, 68));
  TexRect edge = a.solid(rgb(200, 200, 200));
  int tex = b.texture(a.canvas, "text boards");

  {
    // Boards standing upright use MT_TEXT_V, while those lying flat on the floor further down use
    // MT_TEXT_H.
    MeshMaker m = b.mesh("Text Board", MT_TEXT_V, tex);
    m.box({-1.0f, 0.6f, -0.03f}, {1.0f, 2.0f, 0.03f}, Skin::all(edge).frontFace(board).back(plain));
    // sx takes only -1 and 1, giving a leg and a foot on each side. The legs end at 0.6, where the
    // board begins, and the feet are the deepest part, hence the 0.5 given to the hooks.
    for (int sx = -1; sx <= 1; sx += 2) {
      m.box({sx * 0.9f - 0.03f, 0, -0.03f}, {sx * 0.9f + 0.03f, 0.6f, 0.03f}, Skin::all(metal));
      m.box({sx * 0.9f - 0.05f, 0, -0.25f}, {sx * 0.9f + 0.05f, 0.04f, 0.25f}, Skin::all(dark));
    }
    boxHooks(m, 2.0f, 2.0f, 0.5f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Text Panel", MT_TEXT_V, tex);
    m.box({-0.8f, 0, -0.03f}, {0.8f, 1.2f, 0.03f}, Skin::all(edge).frontFace(plain).back(plain));
    boxHooks(m, 1.6f, 1.2f, 0.06f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Note", MT_TEXT_V, tex);
    // 345 degrees is a tilt of 15 degrees about x. The foot below must stay level, so the rotation
    // is cleared before it is added.
    m.rotate(345, 0, 0).box({-0.4f, 0.05f, -0.02f}, {0.4f, 0.85f, 0.02f}, Skin::all(note).frontFace(note));
    m.rotate(0, 0, 0);
    m.box({-0.1f, 0, -0.05f}, {0.1f, 0.06f, 0.15f}, Skin::all(dark));
    boxHooks(m, 0.8f, 0.9f, 0.2f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Sign Post", MT_TEXT_V, tex);
    m.cylinder({0, 0, 0}, 0.08f, 0.08f, 1.6f, metal, metal, metal);
    // The board starts at 1.6, the top of the post, and carries the sign on both faces.
    m.box({-0.6f, 1.6f, -0.04f}, {0.6f, 2.2f, 0.04f}, Skin::all(dark).frontFace(sign).back(sign));
    m.cylinder({0, 0, 0}, 0.4f, 0.4f, 0.05f, dark, dark, dark);
    boxHooks(m, 1.2f, 2.2f, 0.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Floor Label", MT_TEXT_H, tex);
    m.box({-1.0f, 0, -0.35f}, {1.0f, 0.02f, 0.35f}, Skin::all(edge).top(label));
    boxHooks(m, 2.0f, 0.02f, 0.7f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Title Block", MT_TEXT_H, tex);
    m.box({-1.6f, 0, -0.8f}, {1.6f, 0.02f, 0.8f}, Skin::all(edge).top(title));
    boxHooks(m, 3.2f, 0.02f, 1.6f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Desk Sign", MT_TEXT_V, tex);
    // With a top depth of 0 the box becomes a tent, and its two sloping faces, front and back,
    // both show the label.
    m.taper({0, 0, 0}, 0.6f, 0.2f, 0.22f, 0.6f, 0.0f, 0, 0, Skin::all(dark).frontFace(label).back(label));
    boxHooks(m, 0.6f, 0.22f, 0.2f);
    m.done();
  }
}
