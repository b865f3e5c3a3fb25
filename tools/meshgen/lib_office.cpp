// "odevices": office devices (PCs, laptops, monitors, printers, phones); "decoration": office
// furniture and plants.
#include "paint.h"
#include "shapes.h"

// Paints the screens, keys and casings into one atlas and builds nine devices from simple boxes.
// Detail such as keys, buttons and trays is mostly painted, so changing the look usually means
// changing a texture rather than the shape.
void buildOfficeDevices(LibraryBuilder& b) {
  Atlas a(1024);
  TexRect black = a.solid(rgb(30, 31, 35));
  TexRect dark = a.solid(rgb(55, 57, 62));
  TexRect silver = a.solid(rgb(190, 192, 198));
  TexRect white = a.solid(rgb(235, 235, 232));
  TexRect screen = a.paint(192, 128, [](Canvas& c) {
    paintScreen(c, rgb(40, 110, 200), rgb(10, 40, 100), true);
  });
  // A monitor front with its bezel. paintScreen takes a whole canvas and no position, so the
  // picture is painted on a smaller one and copied in at (8, 8). That leaves 8 pixels of bezel at
  // the left, top and right and 128 - 8 - 104 = 16 at the bottom, where the lamp sits.
  TexRect screenFrame = a.paint(192, 128, [](Canvas& c) {
    c.fill(0, 0, 192, 128, rgb(25, 25, 28));
    Canvas s(176, 104);
    paintScreen(s, rgb(40, 110, 200), rgb(10, 40, 100), true);
    c.blit(s, 8, 8);
    paintLed(c, 170, 118, rgb(60, 140, 255), 3);
  });
  TexRect towerFront = a.paint(64, 128, [](Canvas& c) {
    c.fill(0, 0, 64, 128, rgb(40, 41, 46));
    c.bevel(8, 10, 48, 14, rgb(60, 62, 68));
    paintVents(c, 8, 40, 48, 60, rgb(40, 41, 46));
    c.disc(32, 112, 5, rgb(200, 200, 205));
    paintLed(c, 44, 110, rgb(60, 140, 255), 3);
  });
  TexRect keyboard = a.paint(192, 64, [](Canvas& c) { paintKeyboard(c, rgb(40, 40, 44), rgb(75, 76, 82), 15, 5); });
  // The keyboard is painted on its own canvas for the same reason and placed at y = 10 to 74. The
  // touchpad below runs from x = 64 to 128, centred on the 192-pixel width.
  TexRect laptopKeys = a.paint(192, 128, [](Canvas& c) {
    c.fill(0, 0, 192, 128, rgb(170, 172, 178));
    Canvas k(176, 64);
    paintKeyboard(k, rgb(170, 172, 178), rgb(45, 46, 50), 14, 5);
    c.blit(k, 8, 10);
    c.bevel(64, 86, 64, 34, rgb(150, 152, 158), false);
  });
  TexRect printerTop = a.paint(128, 128, [](Canvas& c) {
    c.fill(0, 0, 128, 128, rgb(225, 225, 222));
    c.fill(16, 10, 96, 60, rgb(250, 250, 250));  // paper in the output tray
    // Lines of print, each 6 pixels shorter than the one above: 70, 64, 58, 52 and 46. They must
    // follow the white sheet they are painted on.
    for (int k = 0; k < 5; ++k) c.fill(26, 20 + 9 * k, 70 - 6 * k, 2, rgb(120, 120, 120));
    c.fill(14, 84, 60, 30, rgb(60, 64, 70));
    c.fill(18, 88, 36, 12, rgb(90, 170, 110));
    for (int k = 0; k < 3; ++k) c.bevel(84 + 12 * k, 92, 9, 9, rgb(180, 180, 180));
  });
  TexRect printerFront = a.paint(128, 64, [](Canvas& c) {
    c.fill(0, 0, 128, 64, rgb(225, 225, 222));
    c.fill(10, 34, 108, 20, rgb(200, 200, 196));
    c.fill(50, 40, 28, 4, rgb(120, 120, 120));
    c.fill(10, 10, 108, 4, rgb(40, 40, 44));
    paintLed(c, 112, 22, rgb(60, 230, 80), 3);
  });
  TexRect copierFront = a.paint(128, 160, [](Canvas& c) {
    c.fill(0, 0, 128, 160, rgb(225, 225, 222));
    // Three paper drawers at y = 60, 92 and 124. The handle is placed from the same step, 10
    // pixels below the top of its drawer.
    for (int k = 0; k < 3; ++k) {
      c.bevel(8, 60 + 32 * k, 112, 28, rgb(210, 210, 206));
      c.fill(48, 70 + 32 * k, 32, 4, rgb(110, 110, 110));
    }
    c.fill(8, 12, 112, 36, rgb(60, 64, 70));
    c.fill(14, 16, 50, 26, rgb(90, 170, 220));
  });
  TexRect phoneTop = a.paint(96, 128, [](Canvas& c) {
    c.fill(0, 0, 96, 128, rgb(45, 46, 50));
    c.fill(40, 10, 48, 30, rgb(140, 190, 150));
    c.text(44, 18, "12:00", 1, rgb(20, 40, 20));
    // A keypad of four rows and three columns, from (44, 52) to (86, 116), which stays below the
    // display, whose lower edge is at y = 40.
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 3; ++k) c.bevel(44 + k * 15, 52 + r * 17, 12, 13, rgb(200, 200, 205));
    for (int r = 0; r < 4; ++r) c.bevel(8 + 0, 56 + r * 16, 10, 10, rgb(90, 92, 98));
  });
  TexRect mobile = a.paint(64, 128, [](Canvas& c) {
    c.fill(0, 0, 64, 128, rgb(20, 20, 22));
    Canvas s(56, 108);
    paintScreen(s, rgb(120, 70, 200), rgb(40, 120, 220), false);
    // The icons go on the small canvas before it is copied; painted on `s` after the blit they
    // would not appear. Four columns end at x = 50 and five rows at y = 82, inside the 56 by 108
    // screen.
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 4; ++k) s.fill(6 + k * 12, 10 + r * 16, 8, 8, rgb(240, 240, 245));
    c.blit(s, 4, 10);
  });
  TexRect projectorFront = a.paint(128, 48, [](Canvas& c) {
    c.fill(0, 0, 128, 48, rgb(230, 230, 228));
    // The lens is built from the outside in: dark rim, glass, then a small highlight moved up and
    // to the left.
    c.disc(30, 24, 16, rgb(40, 40, 44));
    c.disc(30, 24, 11, rgb(90, 120, 160));
    c.disc(26, 20, 3, rgb(200, 220, 240));
    paintVents(c, 70, 10, 50, 28, rgb(230, 230, 228));
  });
  int tex = b.texture(a.canvas, "office devices");

  {
    MeshMaker m = b.mesh("PC", MT_GENERIC_SERVER, tex);
    // Monitor on its stand, keyboard in front, tower to the right.
    m.box({-0.32f, 0.2f, 0.0f}, {0.32f, 0.6f, 0.04f}, Skin::all(black).frontFace(screenFrame));
    // The neck rises to 0.22, past the screen's lower edge at 0.2, and stands directly behind it,
    // so the two touch without a gap.
    m.box({-0.03f, 0.02f, 0.04f}, {0.03f, 0.22f, 0.08f}, Skin::all(dark));
    m.box({-0.12f, 0, -0.04f}, {0.12f, 0.02f, 0.16f}, Skin::all(dark));
    m.box({-0.3f, 0, -0.32f}, {0.3f, 0.025f, -0.12f}, Skin::all(dark).top(keyboard));
    m.box({0.42f, 0, -0.2f}, {0.6f, 0.45f, 0.25f}, Skin::all(dark).frontFace(towerFront));
    // The tower ends at x = 0.6, so the hook width is 1.2, twice that. Hooks are placed evenly
    // about the origin, which puts the left one well beyond the screen.
    boxHooks(m, 1.2f, 0.6f, 0.6f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Tower PC", MT_GENERIC_SERVER, tex);
    m.box({-0.1f, 0, -0.22f}, {0.1f, 0.45f, 0.22f}, Skin::all(dark).frontFace(towerFront));
    boxHooks(m, 0.2f, 0.45f, 0.44f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Monitor", MT_PHYSICAL_DEVICE, tex);
    // These three boxes are the same as the monitor of the PC above; keep both in step when
    // changing the shape.
    m.box({-0.32f, 0.2f, 0.0f}, {0.32f, 0.6f, 0.04f}, Skin::all(black).frontFace(screenFrame));
    m.box({-0.03f, 0.02f, 0.04f}, {0.03f, 0.22f, 0.08f}, Skin::all(dark));
    m.box({-0.12f, 0, -0.04f}, {0.12f, 0.02f, 0.16f}, Skin::all(dark));
    boxHooks(m, 0.64f, 0.6f, 0.2f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Laptop", MT_GENERIC_SERVER, tex);
    m.box({-0.3f, 0, -0.2f}, {0.3f, 0.03f, 0.2f}, Skin::all(silver).top(laptopKeys));
    // The lid, opened a little past upright, hinged at the back edge.
    m.rotate(340, 0, 0).box({-0.3f, 0.03f, 0.165f}, {0.3f, 0.41f, 0.185f},
                            Skin::all(silver).frontFace(screen));
    // The lid's turn of 340 degrees, which is -20, would otherwise remain in force for later
    // shapes.
    m.rotate(0, 0, 0);
    boxHooks(m, 0.6f, 0.4f, 0.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Printer", MT_L3_DEVICE, tex);
    m.box({-0.3f, 0, -0.25f}, {0.3f, 0.3f, 0.25f}, Skin::all(white).top(printerTop).frontFace(printerFront));
    // The paper support is tilted by 20 degrees and rises above the case. The hooks ignore it and
    // use the case height of 0.3.
    m.rotate(20, 0, 0).box({-0.2f, 0.3f, 0.12f}, {0.2f, 0.31f, 0.3f}, Skin::all(white));
    m.rotate(0, 0, 0);
    boxHooks(m, 0.6f, 0.3f, 0.5f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Copier", MT_L3_DEVICE, tex);
    m.box({-0.4f, 0, -0.35f}, {0.4f, 1.0f, 0.35f}, Skin::all(white).frontFace(copierFront).top(printerTop));
    // The side tray reaches x = 0.6, outside the hook width of 0.8, which follows the main case
    // alone.
    m.box({0.4f, 0.55f, -0.2f}, {0.6f, 0.58f, 0.2f}, Skin::all(white));
    boxHooks(m, 0.8f, 1.0f, 0.7f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("IP Phone", MT_L3_DEVICE, tex);
    // The top is shallower than the base, 0.2 against 0.26, and moved back by 0.03. The back edges
    // then agree, 0.03 + 0.1 = 0.13, so the back stays upright and the whole slope is at the
    // front, facing the user.
    m.taper({0, 0, 0}, 0.24f, 0.26f, 0.08f, 0.24f, 0.2f, 0, 0.03f, Skin::all(dark).top(phoneTop));
    // The handset rests on the highest part of the case, at y = 0.08, along the left side.
    m.box({-0.11f, 0.08f, -0.1f}, {-0.05f, 0.12f, 0.12f}, Skin::all(black));
    boxHooks(m, 0.24f, 0.1f, 0.26f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Mobile Phone", MT_FURNITURE, tex);
    m.box({-0.05f, 0, -0.1f}, {0.05f, 0.012f, 0.1f}, Skin::all(black).top(mobile));
    boxHooks(m, 0.1f, 0.012f, 0.2f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Projector", MT_L3_DEVICE, tex);
    m.box({-0.2f, 0, -0.15f}, {0.2f, 0.1f, 0.15f}, Skin::all(white).frontFace(projectorFront));
    boxHooks(m, 0.4f, 0.1f, 0.3f);
    m.done();
  }
}

// Paints the materials into one atlas and builds the furniture from them. Each piece stands on y =
// 0 with its front towards -z, and its hooks are set from sizes typed in by hand, so they must be
// adjusted whenever the shape changes.
void buildDecoration(LibraryBuilder& b) {
  Atlas a(512);
  TexRect wood = a.paint(128, 128, [](Canvas& c) { paintWood(c, rgb(170, 120, 70), false, 3); });
  TexRect darkWood = a.paint(128, 128, [](Canvas& c) { paintWood(c, rgb(110, 70, 40), false, 5); });
  TexRect metal = a.solid(rgb(160, 162, 168));
  TexRect black = a.solid(rgb(35, 36, 40));
  TexRect fabric = a.paint(64, 64, [](Canvas& c) { paintCarpet(c, rgb(50, 80, 140), 7); });
  TexRect sofaFabric = a.paint(64, 64, [](Canvas& c) { paintCarpet(c, rgb(150, 60, 50), 9); });
  TexRect leaves = a.paint(64, 64, [](Canvas& c) {
    c.fill(0, 0, 64, 64, rgb(50, 130, 50));
    c.noise(0, 0, 64, 64, 0.3f, 17, 3);
  });
  TexRect pot = a.solid(rgb(180, 90, 50));
  TexRect soil = a.solid(rgb(70, 45, 30));
  TexRect books = a.paint(128, 32, [](Canvas& c) {
    const Color cols[] = {rgb(160, 40, 40), rgb(40, 90, 160), rgb(220, 190, 60), rgb(40, 130, 70),
                          rgb(230, 230, 225), rgb(90, 50, 120)};
    // Book spines from left to right. The width is 5 + (k * 7) % 6, giving 5, 6, 7, 8, 9, 10 and
    // then repeating; it is at least 5, so x keeps growing and the loop ends. Painting w - 1
    // pixels leaves a dividing line, and k % 3 varies the height of the tops.
    for (int x = 0, k = 0; x < 128; ++k) {
      int w = 5 + (k * 7) % 6;
      c.fill(x, 2 + (k % 3), w - 1, 30, cols[k % 6]);
      x += w;
    }
  });
  TexRect whiteboard = a.paint(128, 96, [](Canvas& c) {
    c.fill(0, 0, 128, 96, rgb(250, 250, 250));
    c.frame(0, 0, 128, 96, rgb(170, 172, 178), 4);
    c.line(14, 60, 40, 30, 2, rgb(40, 90, 200));
    c.line(40, 30, 70, 50, 2, rgb(40, 90, 200));
    c.line(70, 50, 110, 18, 2, rgb(40, 90, 200));
    c.frame(20, 70, 30, 14, rgb(200, 40, 40), 2);
  });
  TexRect water = a.solid(rgb(120, 190, 240));
  TexRect whitePlastic = a.solid(rgb(235, 235, 235));
  TexRect skin = a.solid(rgb(230, 190, 160));
  TexRect shirt = a.solid(rgb(60, 110, 180));
  TexRect trousers = a.solid(rgb(50, 50, 60));
  TexRect drawer = a.paint(64, 128, [](Canvas& c) {
    c.fill(0, 0, 64, 128, rgb(175, 178, 184));
    // Four drawer fronts 28 high in steps of 31, so 3 pixels stay free between them and the last
    // ends at y = 125.
    for (int k = 0; k < 4; ++k) {
      c.bevel(4, 4 + 31 * k, 56, 28, rgb(185, 188, 194));
      c.fill(24, 14 + 31 * k, 16, 4, rgb(90, 90, 95));
    }
  });
  int tex = b.texture(a.canvas, "decoration");

  {
    MeshMaker m = b.mesh("Desk", MT_FURNITURE, tex);
    m.box({-0.8f, 0.7f, -0.4f}, {0.8f, 0.75f, 0.4f}, Skin::all(wood));
    for (int sx = -1; sx <= 1; sx += 2) m.box({sx * 0.75f - 0.03f, 0, -0.35f}, {sx * 0.75f + 0.03f, 0.7f, 0.35f}, Skin::all(metal));
    // The rear panel stops at x = 0.72, which is the inner face of the legs: 0.75 - 0.03.
    m.box({-0.72f, 0.3f, 0.33f}, {0.72f, 0.7f, 0.36f}, Skin::all(metal));
    boxHooks(m, 1.6f, 0.75f, 0.8f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Office Chair", MT_FURNITURE, tex);
    m.cylinder({0, 0.42f, 0}, 0.5f, 0.5f, 0.08f, fabric, black, fabric);
    m.box({-0.22f, 0.55f, 0.2f}, {0.22f, 1.0f, 0.26f}, Skin::all(fabric));
    // A bracket between seat and backrest: the seat ends at y = 0.5 and the backrest starts at
    // 0.55, so without it the backrest would hang in the air.
    m.box({-0.03f, 0.45f, 0.18f}, {0.03f, 0.6f, 0.22f}, Skin::all(black));
    m.cylinder({0, 0.06f, 0}, 0.06f, 0.06f, 0.36f, metal, metal, metal);
    for (int k = 0; k < 5; ++k) {
      m.rotate(0, k * 72, 0).box({-0.03f, 0.03f, 0.0f}, {0.03f, 0.07f, 0.3f}, Skin::all(black));
      m.cylinder({0, 0, 0}, 0.05f, 0.05f, 0.04f, black, black, black);
    }
    // Clears the last angle of the loop, 4 * 72 = 288 degrees.
    m.rotate(0, 0, 0);
    boxHooks(m, 0.6f, 1.0f, 0.6f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Round Table", MT_FURNITURE, tex);
    m.cylinder({0, 0.7f, 0}, 1.2f, 1.2f, 0.05f, wood, wood, darkWood);
    // The column starts at 0.02, slightly inside the 0.03 high foot, and ends at 0.7, where the
    // table top begins.
    m.cylinder({0, 0.02f, 0}, 0.1f, 0.1f, 0.68f, metal, metal, metal);
    m.cylinder({0, 0, 0}, 0.6f, 0.6f, 0.03f, metal, metal, metal, 0.5f, 0.5f);
    boxHooks(m, 1.2f, 0.75f, 1.2f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Plant", MT_FURNITURE, tex);
    m.cylinder({0, 0, 0}, 0.3f, 0.3f, 0.35f, soil, pot, pot, 0.38f, 0.38f);
    // Sphere sizes are full diameters, so this one spans y from 0.4 to 1.0. The next reaches 0.95
    // + 0.225 = 1.175, which is why the hook height is 1.2.
    m.sphere({0, 0.7f, 0}, 0.6f, 0.6f, 0.6f, leaves);
    m.sphere({-0.15f, 0.95f, 0.05f}, 0.4f, 0.45f, 0.4f, leaves);
    m.sphere({0.17f, 0.9f, -0.05f}, 0.38f, 0.4f, 0.38f, leaves);
    // The stem runs from 0.3 to 0.5 and bridges the gap between the soil at 0.35 and the lowest
    // leaves at 0.4.
    m.cylinder({0, 0.3f, 0}, 0.05f, 0.05f, 0.2f, darkWood, darkWood, darkWood);
    boxHooks(m, 0.4f, 1.2f, 0.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Sofa", MT_FURNITURE, tex);
    m.box({-0.9f, 0.1f, -0.4f}, {0.9f, 0.42f, 0.4f}, Skin::all(sofaFabric));
    m.box({-0.9f, 0.42f, 0.2f}, {0.9f, 0.85f, 0.4f}, Skin::all(sofaFabric));
    // The arms are centred on the ends of the seat and reach x = 1.0, flush with the wooden base,
    // which gives the hook width of 2.0.
    for (int sx = -1; sx <= 1; sx += 2) m.box({sx * 0.9f - 0.1f, 0.1f, -0.4f}, {sx * 0.9f + 0.1f, 0.6f, 0.4f}, Skin::all(sofaFabric));
    m.box({-1.0f, 0, -0.38f}, {1.0f, 0.1f, 0.38f}, Skin::all(darkWood));
    boxHooks(m, 2.0f, 0.85f, 0.8f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Bookshelf", MT_FURNITURE, tex);
    m.box({-0.5f, 0, 0.14f}, {0.5f, 1.8f, 0.18f}, Skin::all(darkWood));
    for (int sx = -1; sx <= 1; sx += 2) m.box({sx * 0.5f - 0.02f, 0, -0.18f}, {sx * 0.5f + 0.02f, 1.8f, 0.18f}, Skin::all(darkWood));
    // Five boards, the highest from y = 1.72 to 1.75, but just four rows of books, since nothing
    // stands on the top board. A row ends 0.1 below the next board: 0.33 against 0.43. The books
    // are set back from the front edge by 0.08.
    for (int k = 0; k < 5; ++k) {
      float y = k * 0.43f;
      m.box({-0.48f, y, -0.18f}, {0.48f, y + 0.03f, 0.14f}, Skin::all(darkWood));
      if (k < 4) m.box({-0.47f, y + 0.03f, -0.1f}, {0.47f, y + 0.33f, 0.13f}, Skin::all(darkWood).frontFace(books));
    }
    boxHooks(m, 1.0f, 1.8f, 0.36f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Filing Cabinet", MT_FURNITURE, tex);
    m.box({-0.25f, 0, -0.3f}, {0.25f, 1.3f, 0.3f}, Skin::all(metal).frontFace(drawer));
    boxHooks(m, 0.5f, 1.3f, 0.6f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Whiteboard", MT_FURNITURE, tex);
    m.box({-0.8f, 0.8f, -0.02f}, {0.8f, 1.8f, 0.02f}, Skin::all(metal).frontFace(whiteboard));
    // One post and one foot at either end. The feet are 0.6 deep while the board is 0.04, so the
    // hook depth comes from the feet.
    for (int sx = -1; sx <= 1; sx += 2) {
      m.box({sx * 0.75f - 0.02f, 0.05f, -0.02f}, {sx * 0.75f + 0.02f, 1.9f, 0.02f}, Skin::all(metal));
      m.box({sx * 0.75f - 0.03f, 0, -0.3f}, {sx * 0.75f + 0.03f, 0.05f, 0.3f}, Skin::all(black));
    }
    boxHooks(m, 1.6f, 1.9f, 0.6f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Water Cooler", MT_FURNITURE, tex);
    m.box({-0.16f, 0, -0.16f}, {0.16f, 0.95f, 0.16f}, Skin::all(whitePlastic));
    // The bottle stands on the case at 0.95 and is 0.45 high, which gives the hook height of 1.4.
    m.cylinder({0, 0.95f, 0}, 0.28f, 0.28f, 0.45f, water, water, water);
    m.box({-0.05f, 0.62f, -0.2f}, {0.05f, 0.7f, -0.16f}, Skin::all(black));
    boxHooks(m, 0.32f, 1.4f, 0.32f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Person", MT_FURNITURE, tex);
    for (int sx = -1; sx <= 1; sx += 2) m.box({sx * 0.09f - 0.07f, 0, -0.07f}, {sx * 0.09f + 0.07f, 0.85f, 0.07f}, Skin::all(trousers));
    // The body starts where the legs end, at 0.85, and widens from 0.38 to 0.46 at the shoulders.
    // The arms begin at x = 0.28 - 0.05 = 0.23, half the shoulder width, so they touch the body at
    // the top.
    m.taper({0, 0.85f, 0}, 0.38f, 0.2f, 0.6f, 0.46f, 0.22f, 0, 0, Skin::all(shirt));
    for (int sx = -1; sx <= 1; sx += 2) m.box({sx * 0.28f - 0.05f, 0.85f, -0.05f}, {sx * 0.28f + 0.05f, 1.42f, 0.05f}, Skin::all(shirt));
    // The head spans 1.46 to 1.74, just above the shoulders at 1.45 and just under the hook height
    // of 1.75.
    m.sphere({0, 1.6f, 0}, 0.24f, 0.28f, 0.24f, skin);
    boxHooks(m, 0.5f, 1.75f, 0.24f);
    m.done();
  }
}
