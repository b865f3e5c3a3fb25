// "ldevices": the logical devices of a network drawing (routers, firewalls, L3 switches,
// switches, LANs) in their classic symbol shapes; "network": the physical network equipment
// (rack switches, routers, firewalls, patch panels, hubs, access points, LAN clouds).
#include <cmath>

#include "paint.h"
#include "shapes.h"

namespace {

// Being at namespace scope, this colour can be used inside the painting lambdas below, which
// capture nothing.
const Color kCiscoBlue = rgb(38, 104, 190);

// Places six hooks on an upright cylinder standing at y = 0: front edge of the base, centre of the
// top, then front, back, left and right at half height. `d` is the full diameter, so d = 1.0 and h
// = 0.4 put the side hooks 0.5 from the axis at y = 0.2. Pass the same numbers as to the cylinder
// call, or the hooks will float off the surface.
void cylinderHooks(MeshMaker& m, float d, float h) {
  m.hook({0, 0, -d / 2});
  m.hook({0, h, 0});
  m.hook({0, h / 2, -d / 2});
  m.hook({0, h / 2, d / 2});
  m.hook({-d / 2, h / 2, 0});
  m.hook({d / 2, h / 2, 0});
}

}  // namespace

// Paints the symbols into one atlas and builds a mesh per kind of device. The symbol goes on the
// top face, to be seen from above, except on the firewall, whose bricks cover the upright faces.
void buildLogicalDevices(LibraryBuilder& b) {
  Atlas a(512);
  TexRect routerTop = a.paint(128, 128, [](Canvas& c) { paintRouterSymbol(c, kCiscoBlue, rgb(255, 255, 255)); });
  TexRect coreTop = a.paint(128, 128, [](Canvas& c) {
    paintRouterSymbol(c, rgb(20, 60, 130), rgb(255, 255, 255));
  });
  TexRect blueSide = a.paint(128, 32, [](Canvas& c) {
    c.gradientV(0, 0, 128, 32, shade(kCiscoBlue, 1.2f), shade(kCiscoBlue, 0.7f));
    c.fill(0, 10, 128, 2, rgb(230, 240, 255));
  });
  TexRect darkSide = a.paint(128, 32, [](Canvas& c) {
    c.gradientV(0, 0, 128, 32, rgb(40, 80, 150), rgb(15, 40, 90));
    // Eight lamps, from x = 6 to x = 118 in steps of 16.
    for (int x = 6; x < 128; x += 16) paintLed(c, x, 20, rgb(60, 230, 80), 2);
  });
  TexRect bottom = a.solid(shade(kCiscoBlue, 0.5f));
  TexRect bricks = a.paint(128, 96, [](Canvas& c) { paintFirewallFace(c); });
  TexRect brickTop = a.solid(rgb(120, 40, 30));
  TexRect switchTop = a.paint(128, 96, [](Canvas& c) { paintSwitchSymbol(c, rgb(70, 150, 220), rgb(255, 255, 255)); });
  TexRect l3Top = a.paint(128, 96, [](Canvas& c) { paintL3SwitchSymbol(c, kCiscoBlue, rgb(255, 255, 255)); });
  TexRect swSide = a.paint(128, 32, [](Canvas& c) {
    c.gradientV(0, 0, 128, 32, rgb(90, 165, 230), rgb(50, 110, 180));
    // Thirteen ports, 6 pixels wide and 3 apart, from x = 8 to x = 116. The L3 switch side repeats
    // this spacing in darker colours.
    for (int x = 8; x < 120; x += 9) c.fill(x, 14, 6, 8, rgb(25, 40, 70));
  });
  TexRect l3Side = a.paint(128, 32, [](Canvas& c) {
    c.gradientV(0, 0, 128, 32, shade(kCiscoBlue, 1.15f), shade(kCiscoBlue, 0.7f));
    for (int x = 8; x < 120; x += 9) c.fill(x, 14, 6, 8, rgb(20, 30, 60));
  });
  TexRect lbTop = a.paint(128, 96, [](Canvas& c) {
    c.fill(0, 0, 128, 96, rgb(0, 140, 130));
    // One arrow comes in to (60, 48) and three leave from that same point, so moving the fork
    // means changing all four calls.
    c.arrow(10, 48, 60, 48, 7, 12, rgb(255, 255, 255));
    c.arrow(60, 48, 118, 14, 6, 12, rgb(255, 255, 255));
    c.arrow(60, 48, 118, 48, 6, 12, rgb(255, 255, 255));
    c.arrow(60, 48, 118, 82, 6, 12, rgb(255, 255, 255));
  });
  TexRect lbSide = a.solid(rgb(0, 105, 100));
  TexRect cloudWhite = a.solid(rgb(215, 232, 250));
  TexRect apBody = a.solid(rgb(240, 240, 240));
  TexRect apTop = a.paint(64, 64, [](Canvas& c) {
    c.fill(0, 0, 64, 64, rgb(240, 240, 240));
    // Rings are made by painting a blue disc and covering its middle with the body colour, 4
    // pixels smaller. The radii 26, 17 and 8 must run from large to small, because a bigger disc
    // painted later would hide the smaller rings. The green dot then fills the last middle, of
    // radius 4.
    for (int r = 26; r >= 8; r -= 9) {
      c.disc(32, 32, float(r), rgb(80, 160, 230));
      c.disc(32, 32, float(r - 4), rgb(240, 240, 240));
    }
    c.disc(32, 32, 4, rgb(60, 200, 90));
  });
  TexRect antenna = a.solid(rgb(40, 40, 44));
  TexRect vpnTop = a.paint(128, 96, [](Canvas& c) {
    paintRouterSymbol(c, rgb(90, 60, 160), rgb(255, 255, 255));
    // A padlock over the router symbol. The shackle ends at y = 40 and the lock body starts at y =
    // 34, so the two overlap by 6 pixels and read as one shape.
    c.fill(50, 34, 28, 26, rgb(250, 210, 60));
    c.frame(55, 22, 18, 18, rgb(250, 210, 60), 4);
  });
  TexRect vpnSide = a.solid(rgb(70, 45, 130));
  int tex = b.texture(a.canvas, "devices");

  {
    MeshMaker m = b.mesh("Router", MT_L3_DEVICE, tex);
    // The three textures are top, bottom and side, in that order.
    m.cylinder({0, 0, 0}, 1.0f, 1.0f, 0.4f, routerTop, bottom, blueSide);
    cylinderHooks(m, 1.0f, 0.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Core Router", MT_L3_DEVICE, tex);
    m.cylinder({0, 0, 0}, 1.3f, 1.3f, 0.6f, coreTop, bottom, darkSide);
    // The torus takes a radius where the cylinder takes a diameter: 0.65 is half of 1.3, which
    // lays the ring along the upper edge.
    m.torus({0, 0.6f, 0}, 0.65f, 0.03f, bottom, 360, 24, 8);
    cylinderHooks(m, 1.3f, 0.6f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Firewall", MT_L3_DEVICE, tex);
    m.box({-0.55f, 0, -0.2f}, {0.55f, 0.8f, 0.2f},
          Skin::all(bricks).top(brickTop).sides(bricks).back(bricks));
    boxHooks(m, 1.1f, 0.8f, 0.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("L3 Switch", MT_L3_DEVICE, tex);
    m.box({-0.6f, 0, -0.45f}, {0.6f, 0.4f, 0.45f}, Skin::all(l3Side).top(l3Top).frontFace(l3Side));
    boxHooks(m, 1.2f, 0.4f, 0.9f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Switch", MT_PHYSICAL_DEVICE, tex);
    m.box({-0.6f, 0, -0.45f}, {0.6f, 0.3f, 0.45f}, Skin::all(swSide).top(switchTop));
    boxHooks(m, 1.2f, 0.3f, 0.9f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Load Balancer", MT_L3_DEVICE, tex);
    m.box({-0.6f, 0, -0.45f}, {0.6f, 0.35f, 0.45f}, Skin::all(lbSide).top(lbTop));
    boxHooks(m, 1.2f, 0.35f, 0.9f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("VPN Gateway", MT_L3_DEVICE, tex);
    m.cylinder({0, 0, 0}, 1.0f, 1.0f, 0.4f, vpnTop, vpnSide, vpnSide);
    cylinderHooks(m, 1.0f, 0.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Access Point", MT_PHYSICAL_DEVICE, tex);
    // The two trailing sizes are the diameters at the top, so the case narrows from 0.7 to 0.6.
    m.cylinder({0, 0, 0}, 0.7f, 0.7f, 0.12f, apTop, apBody, apBody, 0.6f, 0.6f);
    // The antennas lean outwards by the same amount, since 345 degrees is -15. Each call replaces
    // the previous angle instead of adding to it.
    m.rotate(0, 0, 15).cylinder({-0.33f, 0.06f, 0.1f}, 0.04f, 0.04f, 0.6f, antenna, antenna, antenna);
    m.rotate(0, 0, 345).cylinder({0.33f, 0.06f, 0.1f}, 0.04f, 0.04f, 0.6f, antenna, antenna, antenna);
    // The angle stays set on `m` until changed, so it is cleared before anything else is added.
    m.rotate(0, 0, 0);
    cylinderHooks(m, 0.7f, 0.12f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("LAN", MT_LAN, tex);
    cloud(m, 1.6f, cloudWhite);
    m.done();
  }
}

// Paints the equipment fronts into one atlas, builds the rack-mounted devices from a table and
// then the loose ones separately. Some names also occur in buildLogicalDevices, but these meshes
// show real casings instead of symbols.
void buildNetwork(LibraryBuilder& b) {
  Atlas a(1024);
  TexRect body = a.solid(rgb(70, 74, 80));
  TexRect lid = a.paint(64, 64, [](Canvas& c) {
    c.fill(0, 0, 64, 64, rgb(150, 154, 160));
    c.noise(0, 0, 64, 64, 0.04f, 2);
    paintVents(c, 6, 40, 52, 18, rgb(150, 154, 160));
  });
  TexRect sw24 = a.paint(384, 36, [](Canvas& c) { paintSwitchFront(c, 24, false, rgb(60, 64, 70)); });
  // Twice the ports of the 24-port front, hence the wider picture, which leaves more pixels for
  // each port.
  TexRect sw48 = a.paint(512, 40, [](Canvas& c) { paintSwitchFront(c, 48, true, rgb(45, 70, 110)); });
  TexRect rtr = a.paint(256, 64, [](Canvas& c) { paintRouterFront(c, rgb(40, 80, 140)); });
  // The firewall reuses the router front in red. The letters must be painted after it, or the
  // front would cover them.
  TexRect fw = a.paint(384, 36, [](Canvas& c) {
    paintRouterFront(c, rgb(160, 30, 30));
    c.text(300, 12, "FW", 3, rgb(255, 255, 255));
  });
  TexRect patch = a.paint(512, 36, [](Canvas& c) { paintPatchPanel(c, 24); });
  // The hub borrows the switch painter with 8 ports, so a change to that painter shows on the hub
  // too.
  TexRect hubFront = a.paint(256, 40, [](Canvas& c) { paintSwitchFront(c, 8, false, rgb(220, 220, 215)); });
  TexRect hubBody = a.solid(rgb(215, 215, 210));
  TexRect whiteBody = a.solid(rgb(240, 240, 240));
  TexRect apTop = a.paint(64, 64, [](Canvas& c) {
    c.fill(0, 0, 64, 64, rgb(245, 245, 245));
    c.disc(32, 32, 26, rgb(225, 225, 228));
    c.disc(32, 32, 5, rgb(60, 140, 255));
  });
  TexRect black = a.solid(rgb(30, 30, 32));
  TexRect cloudWhite = a.solid(rgb(215, 232, 250));
  TexRect mcFront = a.paint(128, 64, [](Canvas& c) {
    c.fill(0, 0, 128, 64, rgb(230, 230, 225));
    c.fill(10, 20, 24, 20, rgb(20, 20, 22));
    c.fill(60, 22, 16, 16, rgb(60, 64, 70));
    paintLed(c, 90, 24, rgb(60, 230, 80), 4);
    paintLed(c, 100, 24, rgb(255, 170, 20), 4);
  });
  int tex = b.texture(a.canvas, "network equipment");

  // Unlike the table in buildServers, each row carries its own casing rectangle next to the front,
  // so devices can differ in colour. The lid remains common to them all.
  struct Unit {
    const char* name;
    int32_t type;
    int units;
    float depth;
    TexRect front;
    TexRect body;
  };
  const Unit units[] = {
      {"Switch 24 Port", MT_PHYSICAL_DEVICE, 1, 0.6f, sw24, body},
      {"Switch 48 Port", MT_PHYSICAL_DEVICE, 1, 0.8f, sw48, a.solid(rgb(45, 70, 110))},
      {"Router 2U", MT_L3_DEVICE, 2, 0.9f, rtr, a.solid(rgb(40, 80, 140))},
      {"Firewall 1U", MT_L3_DEVICE, 1, 0.8f, fw, a.solid(rgb(140, 28, 28))},
      {"Patch Panel", MT_PHYSICAL_DEVICE, 1, 0.2f, patch, black},
  };
  // Meshes are created in the order of the table, so inserting a row shifts the ones after it.
  for (const Unit& u : units) {
    MeshMaker m = b.mesh(u.name, u.type, tex);
    rackUnit(m, u.units, u.depth, u.body, u.front, lid);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Hub", MT_PHYSICAL_DEVICE, tex);
    // Front and casing use nearly the same pale colour, so the box looks like one piece.
    m.box({-0.3f, 0, -0.2f}, {0.3f, 0.09f, 0.2f}, Skin::all(hubBody).frontFace(hubFront));
    boxHooks(m, 0.6f, 0.09f, 0.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Access Point", MT_PHYSICAL_DEVICE, tex);
    m.cylinder({0, 0, 0}, 0.45f, 0.45f, 0.07f, apTop, whiteBody, whiteBody, 0.4f, 0.4f);
    // Same arrangement as the larger access point above, with a lean of 12 degrees: 348 is -12.
    m.rotate(0, 0, 12).cylinder({-0.2f, 0.03f, 0.12f}, 0.03f, 0.03f, 0.4f, black, black, black);
    m.rotate(0, 0, 348).cylinder({0.2f, 0.03f, 0.12f}, 0.03f, 0.03f, 0.4f, black, black, black);
    m.rotate(0, 0, 0);
    // The hooks follow the square around the round case, 0.45 by 0.45, taken from its diameter at
    // the base.
    boxHooks(m, 0.45f, 0.07f, 0.45f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("Media Converter", MT_PHYSICAL_DEVICE, tex);
    m.box({-0.12f, 0, -0.2f}, {0.12f, 0.12f, 0.2f}, Skin::all(whiteBody).frontFace(mcFront));
    boxHooks(m, 0.24f, 0.12f, 0.4f);
    m.done();
  }
  {
    MeshMaker m = b.mesh("LAN Cloud", MT_LAN, tex);
    cloud(m, 1.6f, cloudWhite);
    m.done();
  }
}
