// "racks": 19-inch racks and cabinets with a hook at every rack unit; "servers": rack servers,
// towers, blade chassis and blades, storage, power and disks.
#include <cstdio>

#include "paint.h"
#include "shapes.h"

namespace {

// Atlas rectangles for the parts of one cabinet. They must come from the atlas behind the texture
// index the mesh was opened with, because rack() passes on rectangles and no texture. `door` goes
// unused when `doorOn` is false.
struct RackLook {
  TexRect frame, side, top, rail, inside, door;
};

// A cabinet `units` high on a plinth: sides, top, back, four posts, two front rails and, when
// `doorOn`, a perforated door. Hooks: one per unit at the front rails (the bottom front of the
// unit, where rack-mounted equipment binds), then top centre and the sides.
void rack(MeshMaker& m, int units, float width, float depth, const RackLook& k, bool doorOn,
          bool closedSides) {
  // Heights stack from y = 0: plinth, then the rack units, then the top. Equipment space therefore
  // begins at 0.1 rather than at the floor, and the total height is units * kRackUnit + 0.22.
  const float plinth = 0.1f, top = 0.12f;
  const float inner = units * kRackUnit;
  const float h = plinth + inner + top;
  const float w = width / 2, d = depth / 2, post = 0.05f;
  // The front is at -z. A depth of 2.0 gives d = 1.0 and front = -0.92, and the dark panel further
  // down then starts at -0.92 + 0.9 * 1.92 = 0.808, close to the back.
  const float front = -d + 0.08f;  // plane of the mounting rails
  m.box({-w, 0, -d}, {w, plinth, d}, Skin::all(k.frame));
  m.box({-w, h - top, -d}, {w, h, d}, Skin::all(k.frame).top(k.top));
  // Without `closedSides` the back panel goes as well as the two sides; the posts, rails and dark
  // panel are still built.
  if (closedSides) {
    m.box({-w, plinth, -d + post}, {-w + 0.02f, h - top, d - post}, Skin::all(k.side));
    m.box({w - 0.02f, plinth, -d + post}, {w, h - top, d - post}, Skin::all(k.side));
    m.box({-w + 0.02f, plinth, d - 0.02f}, {w - 0.02f, h - top, d}, Skin::all(k.side));
  }
  // Dark inside, seen through the open front.
  m.faces(0x04).box({-w + 0.02f, plinth, front + 0.9f * (d - front)}, {w - 0.02f, h - top, d - 0.03f},
                    Skin::all(k.inside));
  // The face mask stays set on `m`, so all six faces must be switched on again here, or the posts,
  // rails and door would be built with the dark panel's mask.
  m.faces(0x3F);
  // The conditions thicken each post towards the inside and keep the lower corner first: with w =
  // 0.6 the posts span x from -0.6 to -0.55 and from 0.55 to 0.6.
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sz = -1; sz <= 1; sz += 2)
      m.box({sx * w - (sx > 0 ? post : 0), plinth, sz * d - (sz > 0 ? post : 0)},
            {sx * w + (sx < 0 ? post : 0), h - top, sz * d + (sz < 0 ? post : 0)},
            Skin::all(k.frame));
  // Mounting rails with their holes, just outside the 19-inch opening.
  const float rw = (kRackWidth - kRackBodyWidth) / 2 + 0.02f;
  // x0 is the middle of a rail, so its inner edge falls exactly at kRackBodyWidth / 2 whatever rw
  // is. The cabinet's `width` plays no part, which keeps the opening the same in wide racks.
  for (int sx = -1; sx <= 1; sx += 2) {
    float x0 = sx * (kRackBodyWidth / 2 + rw / 2);
    m.box({x0 - rw / 2, plinth, front}, {x0 + rw / 2, h - top, front + 0.03f}, Skin::all(k.rail));
  }
  if (doorOn) {
    // The door hangs in front of the posts, so a cabinet with a door reaches 0.03 beyond its
    // `depth`, and 0.07 at the handle.
    m.box({-w, plinth, -d - 0.03f}, {w, h - top, -d}, Skin::all(k.frame).frontFace(k.door));
    m.box({w - 0.08f, plinth + inner * 0.45f, -d - 0.07f}, {w - 0.05f, plinth + inner * 0.55f, -d - 0.03f},
          Skin::all(k.rail));
  }
  // Stopping three short of kMaxHooks keeps room for the top and side hooks added afterwards. In a
  // cabinet too tall for the limit, the highest units go without a hook. Unit 0 sits on the
  // plinth, at y = 0.1.
  for (int u = 0; u < units && int(m.hooks.size()) < kMaxHooks - 3; ++u)
    m.hook({0, plinth + u * kRackUnit, front});
  m.hook({0, h, 0});
  m.hook({-w, h / 2, 0});
  m.hook({w, h / 2, 0});
}

}  // namespace

// Paints two looks, black and grey, into one atlas, registers it as a single texture and then
// builds six cabinets that differ just in the arguments given to rack().
void buildRacks(LibraryBuilder& b) {
  Atlas a(512);
  RackLook black;
  black.frame = a.solid(rgb(78, 80, 88));
  black.side = a.paint(64, 128, [](Canvas& c) {
    c.fill(0, 0, 64, 128, rgb(66, 68, 76));
    c.noise(0, 0, 64, 128, 0.05f, 4);
    c.frame(0, 0, 64, 128, rgb(96, 98, 108), 3);
    paintVents(c, 10, 8, 44, 10, rgb(66, 68, 76));
  });
  black.top = a.paint(64, 64, [](Canvas& c) {
    c.fill(0, 0, 64, 64, rgb(44, 44, 48));
    paintPerforated(c, rgb(44, 44, 48), rgb(20, 20, 22), 6);
    c.frame(0, 0, 64, 64, rgb(30, 30, 34), 3);
  });
  black.rail = a.paint(16, 256, [](Canvas& c) {
    c.fill(0, 0, 16, 256, rgb(190, 190, 196));
    // The holes are a fixed pattern of 43 marks, at y = 2, 8 and so on up to 254. They are not
    // derived from the number of units, so they do not line up with the unit hooks.
    for (int y = 2; y < 256; y += 6) c.fill(6, y, 4, 3, rgb(30, 30, 30));
  });
  black.inside = a.solid(rgb(26, 26, 30));
  black.door = a.paint(128, 256, [](Canvas& c) {
    paintPerforated(c, rgb(72, 74, 84), rgb(22, 22, 26), 5);
    c.frame(0, 0, 128, 256, rgb(100, 102, 112), 6);
    // The label is painted into the door itself, so this door suits a 42-unit cabinet and no other
    // height.
    c.fill(14, 14, 40, 18, rgb(40, 40, 46));
    c.text(18, 18, "42U", 3, rgb(200, 200, 210));
  });
  // The copy has to come after the black look is complete: grey keeps its `rail` and `inside`
  // rectangles and replaces the other four.
  RackLook grey = black;
  grey.frame = a.solid(rgb(170, 172, 176));
  grey.side = a.paint(64, 128, [](Canvas& c) {
    c.fill(0, 0, 64, 128, rgb(190, 192, 196));
    c.noise(0, 0, 64, 128, 0.03f, 6);
    c.frame(0, 0, 64, 128, rgb(150, 152, 156), 2);
  });
  grey.top = a.solid(rgb(180, 182, 186));
  grey.door = a.paint(128, 256, [](Canvas& c) {
    c.fill(0, 0, 128, 256, rgb(150, 200, 220));
    c.gradientV(8, 8, 112, 240, rgb(170, 215, 235), rgb(110, 160, 185));
    c.line(20, 40, 60, 10, 3, rgb(230, 245, 255));
    c.frame(0, 0, 128, 256, rgb(170, 172, 176), 8);
  });
  int tex = b.texture(a.canvas, "racks");

  {
    MeshMaker m = b.mesh("Rack 42U", MT_RACK, tex);
    rack(m, 42, 1.2f, 2.0f, black, false, true);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Rack 42U Door", MT_RACK, tex);
    rack(m, 42, 1.2f, 2.0f, black, true, true);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Rack 47U Wide", MT_RACK, tex);
    // The extra width ends up between the rails and the posts, since the rails keep their spacing.
    rack(m, 47, 1.6f, 2.4f, black, false, true);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Rack 24U", MT_RACK, tex);
    rack(m, 24, 1.2f, 1.6f, grey, false, true);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Wall Cabinet 12U", MT_RACK, tex);
    rack(m, 12, 1.2f, 1.0f, grey, true, true);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Open Frame Rack", MT_RACK, tex);
    rack(m, 42, 1.2f, 1.2f, black, false, false);
    m.done();
  }
}

// Paints the fronts and casings into one atlas, then builds the rack-mounted units from a table
// and the free-standing shapes one by one.
void buildServers(LibraryBuilder& b) {
  Atlas a(1024);
  TexRect body = a.solid(rgb(60, 62, 68));
  TexRect lid = a.paint(64, 64, [](Canvas& c) {
    c.fill(0, 0, 64, 64, rgb(160, 162, 168));
    c.noise(0, 0, 64, 64, 0.04f, 21);
    c.fill(0, 20, 64, 1, rgb(120, 122, 128));
    paintVents(c, 4, 4, 56, 12, rgb(160, 162, 168));
  });
  // Fronts are painted at 36 pixels per rack unit (36, 72 and 144 high), which keeps details the
  // same size on 1U, 2U and 4U machines. The 10U blade chassis is the exception, with 256 pixels
  // instead of 360.
  TexRect s1 = a.paint(384, 36, [](Canvas& c) { paintServerFront(c, 1, rgb(40, 42, 48), rgb(0, 120, 210)); });
  TexRect s2 = a.paint(384, 72, [](Canvas& c) { paintServerFront(c, 2, rgb(40, 42, 48), rgb(0, 120, 210)); });
  TexRect s4 = a.paint(384, 144, [](Canvas& c) { paintServerFront(c, 4, rgb(40, 42, 48), rgb(230, 120, 0)); });
  TexRect web = a.paint(384, 36, [](Canvas& c) { paintServerFront(c, 1, rgb(40, 48, 42), rgb(40, 180, 70)); });
  TexRect storage = a.paint(384, 72, [](Canvas& c) { paintStorageFront(c, 12, 1, rgb(70, 74, 84)); });
  TexRect shelf = a.paint(384, 144, [](Canvas& c) { paintStorageFront(c, 6, 4, rgb(30, 60, 100)); });
  TexRect blades = a.paint(384, 256, [](Canvas& c) { paintBladeChassisFront(c, 14, rgb(50, 52, 58)); });
  TexRect ups = a.paint(384, 72, [](Canvas& c) { paintUpsFront(c, rgb(30, 30, 34)); });
  TexRect tower = a.paint(96, 192, [](Canvas& c) {
    c.fill(0, 0, 96, 192, rgb(35, 36, 40));
    c.frame(0, 0, 96, 192, rgb(20, 20, 22), 3);
    // Four drive bays start at y = 14, 36, 58 and 80. The last ends at 98, clear of the vents at
    // 110.
    for (int r = 0; r < 4; ++r) {
      c.bevel(12, 14 + r * 22, 72, 18, rgb(70, 72, 78));
      paintLed(c, 74, 18 + r * 22, rgb(60, 230, 80), 3);
    }
    paintVents(c, 12, 110, 72, 60, rgb(35, 36, 40));
    c.disc(48, 178, 5, rgb(0, 140, 230));
  });
  TexRect towerSide = a.paint(128, 128, [](Canvas& c) {
    c.fill(0, 0, 128, 128, rgb(45, 46, 52));
    c.noise(0, 0, 128, 128, 0.04f, 5);
    c.text(14, 14, "SERVER", 3, rgb(110, 112, 120));
  });
  TexRect bladeFront = a.paint(32, 192, [](Canvas& c) {
    c.fill(0, 0, 32, 192, rgb(90, 92, 98));
    c.frame(0, 0, 32, 192, rgb(50, 50, 55), 2);
    c.fill(6, 12, 20, 40, rgb(60, 62, 68));
    paintLed(c, 8, 70, rgb(60, 230, 80), 4);
    paintLed(c, 8, 80, rgb(60, 140, 255), 4);
    c.fill(6, 150, 20, 4, rgb(210, 210, 210));
  });
  TexRect pdu = a.paint(32, 256, [](Canvas& c) {
    c.fill(0, 0, 32, 256, rgb(25, 25, 28));
    // Starting at 30 clears the display above; sixteen outlets follow, the last from y = 240 to
    // 250.
    for (int y = 30; y < 250; y += 14) c.bevel(8, y, 16, 10, rgb(60, 60, 64));
    c.fill(6, 6, 20, 14, rgb(30, 70, 140));
    c.text(8, 9, "88", 1, rgb(120, 255, 140));
  });
  TexRect pduBody = a.solid(rgb(25, 25, 28));
  TexRect diskTop = a.paint(96, 128, [](Canvas& c) {
    c.fill(0, 0, 96, 128, rgb(190, 192, 198));
    c.noise(0, 0, 96, 128, 0.03f, 8);
    c.fill(12, 16, 72, 60, rgb(245, 245, 245));
    c.fill(12, 16, 72, 12, rgb(30, 90, 170));
    for (int k = 0; k < 4; ++k) c.fill(18, 36 + 8 * k, 50 - 8 * k, 2, rgb(120, 120, 120));
    c.disc(20, 110, 4, rgb(150, 150, 155));
    c.disc(76, 110, 4, rgb(150, 150, 155));
  });
  TexRect diskSide = a.solid(rgb(120, 122, 128));
  TexRect diskEnd = a.paint(64, 16, [](Canvas& c) {
    c.fill(0, 0, 64, 16, rgb(120, 122, 128));
    c.fill(6, 5, 30, 6, rgb(30, 30, 30));
    c.fill(42, 5, 16, 6, rgb(30, 30, 30));
  });
  int tex = b.texture(a.canvas, "servers");

  // One row per rack-mounted machine. `units` sets the height and should agree with the
  // proportions of `front`; body and lid are shared by the whole table.
  struct Unit {
    const char* name;
    int32_t type;
    int units;
    float depth;
    TexRect front;
  };
  const Unit units[] = {
      {"Server 1U", MT_GENERIC_SERVER, 1, 1.4f, s1},
      {"Server 2U", MT_GENERIC_SERVER, 2, 1.4f, s2},
      {"Server 4U", MT_GENERIC_SERVER, 4, 1.5f, s4},
      {"Web Server 1U", MT_WEB_SERVER, 1, 1.4f, web},
      {"Storage Array 2U", MT_PHYSICAL_DEVICE, 2, 1.3f, storage},
      {"Disk Shelf 4U", MT_PHYSICAL_DEVICE, 4, 1.3f, shelf},
      {"Blade Center 10U", MT_BLADE_CENTER, 10, 1.6f, blades},
      {"UPS 2U", MT_POWER_SUPPLY, 2, 1.2f, ups},
  };
  for (const Unit& u : units) {
    MeshMaker m = b.mesh(u.name, u.type, tex);
    rackUnit(m, u.units, u.depth, body, u.front, lid);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Tower Server", MT_GENERIC_SERVER, tex);
    // Skin::all comes first and the later calls override single faces, which leaves the lettered
    // texture off the front, top and back.
    m.box({-0.2f, 0.03f, -0.5f}, {0.2f, 0.95f, 0.5f},
          Skin::all(towerSide).frontFace(tower).top(body).back(body));
    // The feet are 0.03 high and fill the gap left under the case, which starts at y = 0.03.
    for (int sx = -1; sx <= 1; sx += 2)
      for (int sz = -1; sz <= 1; sz += 2)
        m.cylinder({sx * 0.15f, 0, sz * 0.42f}, 0.06f, 0.06f, 0.03f, body, body, body);
    boxHooks(m, 0.4f, 0.95f, 1.0f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Blade", MT_BLADE, tex);
    m.box({-0.03f, 0, -0.6f}, {0.03f, 0.6f, 0.6f}, Skin::all(lid).frontFace(bladeFront));
    boxHooks(m, 0.06f, 0.6f, 1.2f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("PDU", MT_POWER_SUPPLY, tex);
    m.box({-0.06f, 0, -0.04f}, {0.06f, 3.0f, 0.04f}, Skin::all(pduBody).frontFace(pdu));
    boxHooks(m, 0.12f, 3.0f, 0.08f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Hard Disk", MT_HDD, tex);
    m.box({-0.1f, 0, -0.145f}, {0.1f, 0.05f, 0.145f},
          Skin::all(diskSide).top(diskTop).frontFace(diskEnd));
    // Hook sizes are full extents, twice the box's half sizes: 0.2 = 2 * 0.1 and 0.29 = 2 * 0.145.
    // Change both together.
    boxHooks(m, 0.2f, 0.05f, 0.29f);
    m.done();
  }
}
