// The two built-in libraries the program itself draws with: "global" (floor, edit handles,
// hook marker, connector shapes) and "SNMP" (discovered networks and devices, and the switches
// and other devices found only as someone's layer-2 neighbours).
#include <cmath>

#include "builder.h"
#include "paint.h"

namespace {

// A thin straight bar from a to b in the x-y plane (a lightning segment).
void segment(MeshMaker& m, float ax, float ay, float bx, float by, float t, TexRect tex) {
  float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
  int angle = int(std::lround(std::atan2(-dx, dy) * 180 / 3.14159265));
  m.rotate(0, 0, angle);
  m.box({(ax + bx) / 2 - t / 2, (ay + by) / 2 - len / 2, -t / 2},
        {(ax + bx) / 2 + t / 2, (ay + by) / 2 + len / 2, t / 2}, Skin::all(tex));
  m.rotate(0, 0, 0);
}

}  // namespace

void buildGlobal(LibraryBuilder& b) {
  // Texture 0: the floor, a light tile with a grid that repeats 20 times across it. The
  // editor's frame cube is drawn with it too.
  Canvas floor(128, 128);
  paintGrid(floor, rgb(214, 218, 222), rgb(170, 176, 184), 4);
  floor.noise(0, 0, 128, 128, 0.025f, 3);
  int floorTex = b.texture(floor, "floor");
  Atlas atlas(64);
  TexRect white = atlas.solid(rgb(255, 255, 255));
  TexRect green = atlas.solid(rgb(40, 200, 60));
  TexRect darkGreen = atlas.solid(rgb(20, 120, 35));
  TexRect orange = atlas.solid(rgb(255, 140, 0));
  TexRect darkOrange = atlas.solid(rgb(170, 80, 0));
  TexRect blue = atlas.solid(rgb(40, 110, 255));
  TexRect red = atlas.solid(rgb(235, 30, 30));
  TexRect yellow = atlas.solid(rgb(255, 230, 40));
  int tex = b.texture(atlas.canvas, "marks");

  // 0 floor: top face at y = 0, tiling.
  {
    MeshMaker m = b.mesh("Floor", MT_FURNITURE, floorTex);
    m.faces(0x01).box({-0.5f, -0.01f, -0.5f}, {0.5f, 0, 0.5f}, Skin::all(TexRect{0, 20, 0, 20}));
    m.done();
  }
  // 1 height handle: a green double arrow, up and down.
  {
    MeshMaker m = b.mesh("Height", MT_FURNITURE, tex);
    m.cylinder({0, -0.02f, 0}, 0.012f, 0.012f, 0.04f, green, green, green);
    m.cylinder({0, 0.02f, 0}, 0.036f, 0.036f, 0.025f, green, darkGreen, green, 0, 0);
    m.cylinder({0, -0.045f, 0}, 0, 0, 0.025f, green, green, green, 0.036f, 0.036f);
    m.done();
  }
  // 2 scale handle: an orange cube with darker corner blocks.
  {
    MeshMaker m = b.mesh("Scale", MT_FURNITURE, tex);
    m.box({-0.02f, -0.02f, -0.02f}, {0.02f, 0.02f, 0.02f}, Skin::all(orange));
    for (int sx = -1; sx <= 1; sx += 2)
      for (int sy = -1; sy <= 1; sy += 2)
        m.box({sx * 0.03f - 0.008f, sy * 0.03f - 0.008f, -0.008f},
              {sx * 0.03f + 0.008f, sy * 0.03f + 0.008f, 0.008f}, Skin::all(darkOrange));
    m.done();
  }
  // 3 rotate handle: a blue ring with an arrow head.
  {
    MeshMaker m = b.mesh("Rotate", MT_FURNITURE, tex);
    m.torus({0, 0, 0}, 0.035f, 0.007f, blue, 300, 14, 8);
    m.rotate(0, 0, 90);
    m.cylinder({0.035f, 0.0f, 0.0f}, 0.026f, 0.026f, 0.02f, blue, blue, blue, 0, 0);
    m.done();
  }
  // 4 Line: one unit along y, centred.
  {
    MeshMaker m = b.mesh("Line", MT_FURNITURE, tex);
    m.cylinder({0, -0.5f, 0}, 0.03f, 0.03f, 1.0f, white, white, white);
    m.done();
  }
  // 5 Lightning: a zig-zag from -0.5 to 0.5.
  {
    MeshMaker m = b.mesh("Lightning", MT_FURNITURE, tex);
    // Straight ends, so the shape meets its neighbours at exactly -0.5 and 0.5.
    m.box({-0.015f, -0.5f, -0.015f}, {0.015f, -0.38f, 0.015f}, Skin::all(white));
    segment(m, 0, -0.39f, 0.1f, -0.03f, 0.03f, white);
    segment(m, 0.1f, -0.03f, -0.1f, 0.03f, 0.03f, white);
    segment(m, -0.1f, 0.03f, 0, 0.39f, 0.03f, white);
    m.box({-0.015f, 0.38f, -0.015f}, {0.015f, 0.5f, 0.015f}, Skin::all(white));
    m.done();
  }
  // 6 hook marker: a red ball with a yellow band.
  {
    MeshMaker m = b.mesh("Hook", MT_FURNITURE, tex);
    m.sphere({0, 0, 0}, 0.04f, 0.04f, 0.04f, red);
    m.torus({0, 0, 0}, 0.02f, 0.005f, yellow, 360, 12, 6);
    m.done();
  }
  // 7 Arrow: head at +y.
  {
    MeshMaker m = b.mesh("Arrow", MT_FURNITURE, tex);
    m.cylinder({0, -0.5f, 0}, 0.03f, 0.03f, 0.88f, white, white, white);
    m.cylinder({0, 0.38f, 0}, 0.09f, 0.09f, 0.12f, white, white, white, 0, 0);
    m.done();
  }
  // 8 D Arrow: heads at both ends.
  {
    MeshMaker m = b.mesh("D Arrow", MT_FURNITURE, tex);
    m.cylinder({0, -0.38f, 0}, 0.03f, 0.03f, 0.76f, white, white, white);
    m.cylinder({0, 0.38f, 0}, 0.09f, 0.09f, 0.12f, white, white, white, 0, 0);
    m.cylinder({0, -0.5f, 0}, 0, 0, 0.12f, white, white, white, 0.09f, 0.09f);
    m.done();
  }
}

void buildSnmp(LibraryBuilder& b) {
  Atlas atlas(256);
  TexRect netTop = atlas.paint(96, 96, [](Canvas& c) {
    c.fill(0, 0, 96, 96, rgb(120, 190, 240));
    for (int r = 44; r > 0; r -= 12) c.disc(48, 48, float(r), r % 24 == 20 ? rgb(150, 210, 250) : rgb(120, 190, 240));
    c.line(8, 48, 88, 48, 3, rgb(255, 255, 255));
    c.line(48, 8, 48, 88, 3, rgb(255, 255, 255));
  });
  TexRect netSide = atlas.solid(rgb(70, 140, 210));
  TexRect ring = atlas.solid(rgb(30, 80, 160));
  TexRect routerTop = atlas.paint(96, 96, [](Canvas& c) {
    paintRouterSymbol(c, rgb(40, 100, 190), rgb(255, 255, 255));
  });
  TexRect routerSide = atlas.paint(64, 16, [](Canvas& c) {
    c.gradientV(0, 0, 64, 16, rgb(60, 120, 210), rgb(25, 70, 150));
    for (int x = 4; x < 64; x += 16) paintLed(c, x, 6, rgb(60, 230, 80), 2);
  });
  TexRect switchTop = atlas.paint(96, 64, [](Canvas& c) {
    paintSwitchSymbol(c, rgb(70, 150, 220), rgb(255, 255, 255));
  });
  TexRect switchSide = atlas.paint(64, 16, [](Canvas& c) {
    c.gradientV(0, 0, 64, 16, rgb(80, 160, 225), rgb(40, 100, 170));
    for (int x = 4; x < 64; x += 8) c.fill(x, 9, 5, 4, rgb(30, 40, 50));
  });
  TexRect hostTop = atlas.solid(rgb(200, 200, 195));
  TexRect hostSide = atlas.solid(rgb(150, 150, 145));
  TexRect hostFront = atlas.paint(32, 32, [](Canvas& c) {
    c.fill(0, 0, 32, 32, rgb(150, 150, 145));
    c.fill(4, 4, 24, 16, rgb(40, 60, 90));
    paintLed(c, 26, 26, rgb(60, 230, 80), 2);
  });
  int tex = b.texture(atlas.canvas, "snmp");

  // 0 network: a wide, low disc with a ring; a device on the same spot stands out of it.
  {
    MeshMaker m = b.mesh("Network", MT_LAN, tex);
    m.cylinder({0, 0, 0}, 1.6f, 1.6f, 0.05f, netTop, netSide, netSide);
    m.torus({0, 0.05f, 0}, 0.8f, 0.03f, ring, 360, 24, 8);
    m.hook({0, 0.05f, 0});
    for (int k = 0; k < 8; ++k) {
      float a = float(k) * 3.14159265f / 4;
      m.hook({0.8f * std::cos(a), 0.05f, 0.8f * std::sin(a)});
    }
    m.done();
  }
  // 1 device: the router symbol, narrower and taller than the network.
  {
    MeshMaker m = b.mesh("Device", MT_L3_DEVICE, tex);
    m.cylinder({0, 0, 0}, 0.7f, 0.7f, 0.32f, routerTop, netSide, routerSide);
    m.hook({0, 0.32f, 0});
    m.hook({0, 0.16f, -0.35f});
    m.hook({0.35f, 0.16f, 0});
    m.hook({0, 0.16f, 0.35f});
    m.hook({-0.35f, 0.16f, 0});
    m.done();
  }
  // 2 switch, one seen only by its neighbours: a flat box with ports and the switch symbol.
  // Like the device, its data holds a management address and its commands reach it there.
  {
    MeshMaker m = b.mesh("Switch", MT_L3_DEVICE, tex);
    m.box({-0.45f, 0, -0.3f}, {0.45f, 0.18f, 0.3f}, Skin::all(switchSide).top(switchTop));
    m.hook({0, 0.18f, 0});
    m.hook({0, 0.09f, -0.3f});
    m.hook({0.45f, 0.09f, 0});
    m.hook({0, 0.09f, 0.3f});
    m.hook({-0.45f, 0.09f, 0});
    m.done();
  }
  // 3 another device seen only by its neighbours (a host, a phone, a printer): a small box
  // with a screen.
  {
    MeshMaker m = b.mesh("Unmanaged Device", MT_L3_DEVICE, tex);
    m.box({-0.22f, 0, -0.18f}, {0.22f, 0.34f, 0.18f},
          Skin::all(hostSide).top(hostTop).frontFace(hostFront));
    m.hook({0, 0.34f, 0});
    m.hook({0, 0.17f, -0.18f});
    m.hook({0.22f, 0.17f, 0});
    m.hook({0, 0.17f, 0.18f});
    m.hook({-0.22f, 0.17f, 0});
    m.done();
  }
}
