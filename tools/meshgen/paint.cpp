/*
 * Paints textures into a canvas the caller owns: materials, device symbols and front panels. Each
 * full picture first covers the whole canvas, then lays details on top, so later calls overwrite
 * earlier ones and their order matters. Panel positions are mostly integer percentages of the
 * canvas size, which lets one painter serve several resolutions but rounds down on small ones. The
 * LED and vent helpers draw only their own patch and are shared by the panels. No state is kept
 * between calls: variation comes from the seed and the loop indices.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace {
const Color kGreen = rgb(60, 230, 80), kAmber = rgb(255, 170, 20), kBlue = rgb(60, 140, 255);
}

// The top left pixel is set after the square, as a highlight; drawn first it would be covered.
void paintLed(Canvas& c, int x, int y, Color color, int size) {
  c.fill(x, y, size, size, color);
  c.set(x, y, shade(color, 1.4f));
}

void paintVents(Canvas& c, int x, int y, int w, int h, Color body) {
  Color slot = shade(body, 0.45f);
  // Slots are one pixel high on every third row and keep clear of the first and last row: with y =
  // 0 and h = 10 they fall on rows 1, 4 and 7. A height of 2 or less draws none.
  for (int j = y + 1; j + 1 < y + h; j += 3) c.fill(x, j, w, 1, slot);
}

void paintBricks(Canvas& c, Color brick, Color mortar, int rows, uint32_t seed) {
  c.fill(0, 0, c.width, c.height, mortar);
  // Bricks are twice as wide as high. Keep rows between 1 and the canvas height: zero divides by
  // zero, and a larger number makes bw 0, so the x loop below would never advance.
  int bh = c.height / rows, bw = bh * 2;
  for (int r = 0; r < rows; ++r) {
    // Odd rows shift by half a brick, which gives the running bond.
    int off = (r % 2) * bw / 2;
    // Starts one brick before the left edge and runs past the right one, so that shifted rows
    // leave no gap at either side.
    for (int x = -bw; x < c.width + bw; x += bw) {
      int bx = x + off;
      // The hash depends only on row, position and seed, so a brick keeps its tone from run to
      // run. The next line turns it into a factor from 0.85 (remainder 0) to 1.15 (remainder 99).
      uint32_t h = uint32_t(r * 7919 + (bx + 1000) * 104729) ^ seed;
      float f = 0.85f + float((h >> 5) % 100) / 330.0f;
      // Wrap around the right edge so the picture tiles.
      for (int dx = 1; dx < bw - 1; ++dx)
        for (int dy = 1; dy < bh - 1; ++dy) {
          // In C++ the remainder of a negative number is negative, hence the second step: for
          // width 128, -32 % 128 is -32, and adding 128 gives column 96.
          int px = ((bx + dx) % c.width + c.width) % c.width;
          c.set(px, r * bh + dy, shade(brick, f));
        }
    }
  }
  c.noise(0, 0, c.width, c.height, 0.08f, seed);
}

void paintPlaster(Canvas& c, Color base, uint32_t seed) {
  c.fill(0, 0, c.width, c.height, base);
  // The two passes use different seeds, so the second does not simply repeat the pattern of the
  // first.
  c.noise(0, 0, c.width, c.height, 0.04f, seed, 2);
  c.noise(0, 0, c.width, c.height, 0.02f, seed + 1);
}

void paintWood(Canvas& c, Color base, bool planks, uint32_t seed) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      // The inner sine bends the phase along x, which makes the grain lines wavy instead of
      // straight. The result lies in -1..1, so the shade factor below stays between 0.84 and 1.
      float grain = std::sin((y * 0.9f + std::sin(x * 0.05f + y * 0.02f) * 3.0f) * 0.8f);
      c.set(x, y, shade(base, 0.92f + 0.08f * grain));
    }
  c.noise(0, 0, c.width, c.height, 0.05f, seed);
  if (planks) {
    // Always eight planks; when the height is no multiple of 8, the rows left over at the bottom
    // keep plain grain.
    int ph = c.height / 8;
    for (int r = 0; r < 8; ++r) {
      c.fill(0, r * ph, c.width, 1, shade(base, 0.55f));
      // Puts the joint on a quarter of the width. Since 37 % 4 is 1, it moves on by one quarter
      // per plank: with seed 0 and width 256 the first four joints are at 0, 64, 128 and 192.
      int joint = ((r * 37 + int(seed)) % 4) * c.width / 4;
      c.fill(joint, r * ph, 1, ph, shade(base, 0.6f));
      float f = 0.9f + float((r * 53 + seed) % 20) / 100.0f;
      // Reads each pixel back and shades it by the plank's factor, 0.90 to 1.09, so grain and
      // noise survive. Starting one row down leaves the dark seam as drawn.
      for (int y = r * ph + 1; y < (r + 1) * ph; ++y)
        for (int x = 0; x < c.width; ++x) c.set(x, y, shade(c.get(x, y), f));
    }
  }
}

void paintCarpet(Canvas& c, Color base, uint32_t seed) {
  c.fill(0, 0, c.width, c.height, base);
  c.noise(0, 0, c.width, c.height, 0.18f, seed);
  c.noise(0, 0, c.width, c.height, 0.06f, seed + 3, 4);
}

void paintTiles(Canvas& c, Color tile, Color grout, int count, uint32_t seed) {
  // Tile size comes from the width alone and is used for both axes, so the canvas is expected to
  // be square.
  int s = c.width / count;
  c.fill(0, 0, c.width, c.height, grout);
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < count; ++i) {
      float f = 0.96f + float(((i * 31 + j * 17) ^ seed) % 9) / 100.0f;
      // One pixel of grout stays on every side of a tile, making joints two pixels wide: width 128
      // with 4 tiles gives cells of 32 and tiles of 30.
      c.fill(i * s + 1, j * s + 1, s - 2, s - 2, shade(tile, f));
    }
  c.noise(0, 0, c.width, c.height, 0.03f, seed);
}

void paintGrid(Canvas& c, Color base, Color line, int cells) {
  c.fill(0, 0, c.width, c.height, base);
  int s = c.width / cells;
  for (int k = 0; k < cells; ++k) {
    c.fill(k * s, 0, 1, c.height, line);
    c.fill(0, k * s, c.width, 1, line);
  }
  // Drawn last, over the first line of each direction, to make the left and top edges thicker than
  // the inner lines.
  c.fill(0, 0, 2, c.height, shade(line, 0.85f));
  c.fill(0, 0, c.width, 2, shade(line, 0.85f));
}

void paintPerforated(Canvas& c, Color base, Color hole, int pitch) {
  c.fill(0, 0, c.width, c.height, base);
  // Every other row is shifted by half a pitch. With pitch 8, row y = 4 starts at x = 2 and row y
  // = 12 at x = 6. The pitch must be positive or the loops do not advance.
  for (int y = pitch / 2; y < c.height; y += pitch)
    for (int x = (y / pitch % 2) * pitch / 2 + pitch / 4; x < c.width; x += pitch)
      c.disc(float(x), float(y), pitch * 0.3f, hole);
}

void paintRouterSymbol(Canvas& c, Color base, Color arrow) {
  c.fill(0, 0, c.width, c.height, base);
  float w = float(c.width), h = float(c.height), cx = w / 2, cy = h / 2;
  // Arrow thickness and head follow the width only, while the end points use both dimensions.
  float t = w * 0.06f, head = w * 0.12f;
  // Two arrows pointing in, two pointing out, on the diagonals.
  c.arrow(w * 0.08f, h * 0.08f, cx - w * 0.08f, cy - h * 0.08f, t, head, arrow);
  c.arrow(w * 0.92f, h * 0.92f, cx + w * 0.08f, cy + h * 0.08f, t, head, arrow);
  c.arrow(cx + w * 0.06f, cy - h * 0.06f, w * 0.9f, h * 0.1f, t, head, arrow);
  c.arrow(cx - w * 0.06f, cy + h * 0.06f, w * 0.1f, h * 0.9f, t, head, arrow);
}

void paintSwitchSymbol(Canvas& c, Color base, Color arrow) {
  c.fill(0, 0, c.width, c.height, base);
  float w = float(c.width), h = float(c.height), t = h * 0.06f, head = h * 0.12f;
  for (int k = 0; k < 4; ++k) {
    // The four rows lie at 0.17, 0.39, 0.61 and 0.83 of the height, evenly spaced about the
    // middle; their direction alternates.
    float y = h * (0.17f + 0.22f * k);
    if (k % 2 == 0)
      c.arrow(w * 0.1f, y, w * 0.9f, y, t, head, arrow);
    else
      c.arrow(w * 0.9f, y, w * 0.1f, y, t, head, arrow);
  }
}

void paintL3SwitchSymbol(Canvas& c, Color base, Color arrow) {
  paintSwitchSymbol(c, base, arrow);
  float w = float(c.width), h = float(c.height);
  // Three discs from large to small: each covers the centre of the one before, which leaves a ring
  // in the arrow colour over the arrows already drawn.
  c.disc(w / 2, h / 2, std::min(w, h) * 0.2f, shade(base, 0.8f));
  c.disc(w / 2, h / 2, std::min(w, h) * 0.16f, arrow);
  c.disc(w / 2, h / 2, std::min(w, h) * 0.1f, shade(base, 0.8f));
}

void paintFirewallFace(Canvas& c) {
  paintBricks(c, rgb(178, 48, 34), rgb(225, 215, 200), 6, 11);
}

void paintSwitchFront(Canvas& c, int ports, bool poe, Color body) {
  c.fill(0, 0, c.width, c.height, body);
  c.noise(0, 0, c.width, c.height, 0.03f, 5);
  c.frame(0, 0, c.width, c.height, shade(body, 0.6f));
  int h = c.height, w = c.width;
  // Ports in two rows, groups of 12, on the left three quarters.
  int perRow = ports / 2, groups = std::max(1, perRow / 6);
  int area = w * 70 / 100, x0 = w * 6 / 100;
  int pw = std::max(3, area / (perRow + groups)), ph = std::max(3, h * 28 / 100);
  int y0 = h * 22 / 100;
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < perRow; ++i) {
      // i / 6 counts the gaps already passed: port 6 starts seven port widths after x0, not six.
      int x = x0 + i * pw + (i / 6) * pw;
      int y = y0 + r * (ph + h * 6 / 100);
      c.fill(x, y, pw - 1, ph, rgb(20, 20, 22));
      c.fill(x + 1, y + 1, pw - 3, 1, rgb(120, 120, 120));
      // LEDs sit above the upper row and below the lower one. Amber marks the ports where i * 7 +
      // r divides by 5: columns 0, 5, 10 above and 2, 7 below.
      paintLed(c, x + pw / 3, r == 0 ? y - 3 : y + ph + 1, (i * 7 + r) % 5 ? kGreen : kAmber, 2);
    }
  // Uplink cages on the right.
  for (int k = 0; k < 4; ++k) {
    int x = w * 80 / 100 + k * (w * 4 / 100);
    c.fill(x, y0, w * 3 / 100, ph * 2, rgb(60, 64, 70));
    c.fill(x + 1, y0 + 1, w * 3 / 100 - 2, ph * 2 - 2, rgb(15, 15, 18));
  }
  // Status LEDs and a console port at the far left.
  paintLed(c, 4, h / 3, kGreen, 2);
  // The poe flag changes nothing but the colour of this LED.
  paintLed(c, 4, h / 2, poe ? kAmber : kGreen, 2);
  c.fill(w * 96 / 100, h / 3, w * 2 / 100, h / 3, rgb(40, 90, 160));
}

void paintRouterFront(Canvas& c, Color body) {
  c.fill(0, 0, c.width, c.height, body);
  c.noise(0, 0, c.width, c.height, 0.03f, 9);
  int w = c.width, h = c.height;
  c.frame(0, 0, w, h, shade(body, 0.6f));
  // Two interface modules with ports, a power indicator and a vent strip.
  for (int m = 0; m < 2; ++m) {
    // The modules span 8 to 38 and 42 to 72 percent of the width, which leaves room for the LEDs
    // at 74 and the vents from 78.
    int x = w * (8 + 34 * m) / 100, mw = w * 30 / 100;
    c.bevel(x, h * 15 / 100, mw, h * 70 / 100, shade(body, 0.85f), false);
    for (int p = 0; p < 4; ++p) {
      // Multiplying before dividing keeps the rounding from adding up over the four ports.
      int px = x + 4 + p * (mw - 8) / 4;
      c.fill(px, h * 40 / 100, (mw - 8) / 4 - 3, h * 30 / 100, rgb(20, 20, 22));
      paintLed(c, px + 1, h * 25 / 100, p == 3 ? kAmber : kGreen, 2);
    }
  }
  paintVents(c, w * 78 / 100, h * 20 / 100, w * 18 / 100, h * 60 / 100, body);
  paintLed(c, w * 74 / 100, h * 30 / 100, kGreen, 3);
  paintLed(c, w * 74 / 100, h * 60 / 100, kBlue, 3);
}

void paintServerFront(Canvas& c, int units, Color body, Color accent) {
  int w = c.width, h = c.height;
  c.fill(0, 0, w, h, body);
  c.noise(0, 0, w, h, 0.03f, 13);
  c.frame(0, 0, w, h, shade(body, 0.55f));
  // Rack ears.
  c.fill(0, 0, w * 4 / 100, h, shade(body, 0.8f));
  c.fill(w - w * 4 / 100, 0, w * 4 / 100, h, shade(body, 0.8f));
  // Drive bays across the middle: one row per unit.
  int bays = units >= 2 ? 12 : 8, rows = std::min(units, 3);
  int bx0 = w * 8 / 100, bw = (w * 62 / 100) / (bays / rows + (units >= 2 ? 0 : 0));
  int perRow = bays / rows, rh = (h * 80 / 100) / rows;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < perRow; ++i) {
      int x = bx0 + i * bw, y = h * 10 / 100 + r * rh;
      c.bevel(x, y, bw - 2, rh - 2, rgb(70, 72, 78));
      c.fill(x + 2, y + rh / 3, bw - 8, std::max(1, rh / 6), rgb(35, 35, 38));
      paintLed(c, x + bw - 6, y + 2, (i + r) % 6 ? kGreen : kAmber, 2);
    }
  // Control area: accent stripe, power button, status LEDs.
  int cx = w * 74 / 100;
  paintVents(c, cx, h * 12 / 100, w * 14 / 100, h * 76 / 100, body);
  c.fill(w * 90 / 100, h * 15 / 100, w * 4 / 100, h * 70 / 100, accent);
  c.disc(w * 92.0f / 100, h * 0.5f, std::max(2.0f, h * 0.12f), rgb(230, 230, 230));
  paintLed(c, w * 89 / 100, h * 20 / 100, kBlue, 2);
}

void paintStorageFront(Canvas& c, int columns, int rows, Color body) {
  int w = c.width, h = c.height;
  c.fill(0, 0, w, h, body);
  c.frame(0, 0, w, h, shade(body, 0.5f), 2);
  // The 8 pixels taken off are a margin of 4 on each side; what the division leaves over stays as
  // body colour at the right and bottom.
  int bw = (w - 8) / columns, bh = (h - 8) / rows;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < columns; ++i) {
      int x = 4 + i * bw, y = 4 + r * bh;
      c.bevel(x, y, bw - 2, bh - 2, rgb(200, 200, 205));
      c.fill(x + 2, y + 2, bw - 6, bh / 2, rgb(110, 115, 125));
      // Only the slots are drawn here, so the fill above shows between them.
      paintVents(c, x + 2, y + 2, bw - 6, bh / 2, rgb(150, 150, 160));
      paintLed(c, x + 3, y + bh - 7, (i * 3 + r) % 7 ? kGreen : kBlue, 2);
      paintLed(c, x + 8, y + bh - 7, kGreen, 2);
    }
}

void paintBladeChassisFront(Canvas& c, int blades, Color body) {
  int w = c.width, h = c.height;
  c.fill(0, 0, w, h, body);
  c.frame(0, 0, w, h, shade(body, 0.5f), 2);
  int top = h * 12 / 100;
  paintVents(c, 4, 3, w - 8, top - 4, body);
  // Blades fill 12 to 82 percent of the height, between the upper vents and the lower ones that
  // begin at 85.
  int bw = (w - 8) / blades;
  for (int i = 0; i < blades; ++i) {
    int x = 4 + i * bw;
    c.bevel(x, top, bw - 2, h * 70 / 100, rgb(90, 92, 98));
    c.fill(x + 2, top + 4, bw - 6, h * 20 / 100, rgb(60, 62, 68));
    paintLed(c, x + 3, top + h * 30 / 100, kGreen, 2);
    paintLed(c, x + 3, top + h * 35 / 100, i % 5 ? kBlue : kAmber, 2);
    c.fill(x + 2, top + h * 55 / 100, bw - 6, 2, rgb(200, 200, 200));
  }
  paintVents(c, 4, h * 85 / 100, w - 8, h * 13 / 100, body);
}

void paintPatchPanel(Canvas& c, int ports) {
  int w = c.width, h = c.height;
  c.fill(0, 0, w, h, rgb(30, 30, 33));
  // Needs at least 2 ports, as half of them form a row and divide the width.
  int pw = (w * 90 / 100) / (ports / 2);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < ports / 2; ++i) {
      // Adds two pixels after every sixth port; the rows start at 20 and 60 percent of the height.
      int x = w * 5 / 100 + i * pw + (i / 6) * 2, y = h * (20 + 40 * r) / 100;
      c.fill(x, y, pw - 2, h * 28 / 100, rgb(12, 12, 12));
      c.fill(x, y - 2, pw - 2, 1, rgb(230, 230, 230));
    }
}

void paintUpsFront(Canvas& c, Color body) {
  int w = c.width, h = c.height;
  c.fill(0, 0, w, h, body);
  c.frame(0, 0, w, h, shade(body, 0.5f), 2);
  paintVents(c, w * 5 / 100, h * 15 / 100, w * 50 / 100, h * 70 / 100, body);
  c.fill(w * 62 / 100, h * 25 / 100, w * 20 / 100, h * 40 / 100, rgb(30, 60, 40));
  // The lower bound keeps the lettering from vanishing on canvases under 20 pixels high.
  c.text(w * 64 / 100, h * 32 / 100, "UPS", std::max(1, h / 20), rgb(120, 255, 140));
  paintLed(c, w * 87 / 100, h * 30 / 100, kGreen, 3);
  paintLed(c, w * 87 / 100, h * 50 / 100, kAmber, 3);
  c.disc(w * 0.9f, h * 0.75f, h * 0.07f, rgb(220, 220, 220));
}

void paintScreen(Canvas& c, Color top, Color bottom, bool windows) {
  int w = c.width, h = c.height;
  c.gradientV(0, 0, w, h, top, bottom);
  if (windows) {
    c.fill(w * 10 / 100, h * 15 / 100, w * 45 / 100, h * 45 / 100, rgb(235, 238, 245));
    c.fill(w * 10 / 100, h * 15 / 100, w * 45 / 100, h * 7 / 100, rgb(50, 90, 170));
    // The second window overlaps the first and must come after it to appear in front.
    c.fill(w * 40 / 100, h * 35 / 100, w * 48 / 100, h * 42 / 100, rgb(245, 245, 245));
    c.fill(w * 40 / 100, h * 35 / 100, w * 48 / 100, h * 7 / 100, rgb(40, 150, 90));
    for (int k = 0; k < 4; ++k)
      c.fill(w * 44 / 100, h * (47 + 7 * k) / 100, w * (30 - 5 * k) / 100, 1, rgb(120, 120, 120));
    // Subtracting the same rounded height that is filled makes the bar end exactly on the last
    // row.
    c.fill(0, h - h * 8 / 100, w, h * 8 / 100, rgb(30, 30, 40));
  }
}

void paintKeyboard(Canvas& c, Color base, Color key, int cols, int rows) {
  int w = c.width, h = c.height;
  c.fill(0, 0, w, h, base);
  int kw = (w - 4) / cols, kh = (h - 4) / rows;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < cols; ++i) {
      int x = 2 + i * kw + (r % 2) * kw / 3, y = 2 + r * kh;
      // Odd rows are shifted by a third of a key, which can push their last key over the edge.
      // With w = 64 and 10 columns, key 9 would end at 58 + 6 = 64, past 63, and is left out.
      if (x + kw > w - 1) continue;
      c.bevel(x, y, kw - 1, kh - 1, key);
    }
}
