#include "meshgroup/geometry.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/address.h"
#include "gui/window.h"
#include "meshgroup/mesh_group.h"
#include "meshgroup/part_params.h"

namespace {

constexpr float kPi = 3.1415927f;

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 neg(V3 a) { return {-a.x, -a.y, -a.z}; }
V3 cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Scaled to length 1 unless (nearly) zero, which is left as it is.
V3 normalize(V3 a) {
  double l2 = double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z;
  if (std::fabs(l2) < 1e-8) return a;
  double inv = 1.0 / std::sqrt(l2);
  return {float(a.x * inv), float(a.y * inv), float(a.z * inv)};
}

Vertex vert(V3 p, V3 n, float u, float v) {
  Vertex r;
  r.px = p.x;
  r.py = p.y;
  r.pz = p.z;
  r.nx = n.x;
  r.ny = n.y;
  r.nz = n.z;
  r.u = u;
  r.v = v;
  return r;
}

bool inRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool texOk(const TexRect& t) {
  return inRange(t.x1, 0, 20) && inRange(t.x2, 0, 20) && inRange(t.y1, 0, 20) &&
         inRange(t.y2, 0, 20);
}
int sidesOn(uint8_t s) { return (s & FS_INTERNAL ? 1 : 0) + (s & FS_EXTERNAL ? 1 : 0); }

bool reserve(PartGeometry& out, size_t vertices, size_t triangles) {
  out.vertices.clear();
  out.indices.clear();
  if (vertices == 0 || triangles == 0 || vertices > 65536) return false;
  out.vertices.reserve(vertices);
  out.indices.reserve(triangles * 3);
  return true;
}

void tri(PartGeometry& g, size_t a, size_t b, size_t c) {
  g.indices.push_back(uint16_t(a));
  g.indices.push_back(uint16_t(b));
  g.indices.push_back(uint16_t(c));
}

}  // namespace

// --- cube ---

bool buildCube(const CubeParams& p, PartGeometry& out) {
  out = PartGeometry{};
  if (!inRange(p.height, 0, 2) || !inRange(p.widthBottom, 0, 2) || !inRange(p.depthBottom, 0, 2) ||
      !inRange(p.widthTop, 0, 2) || !inRange(p.depthTop, 0, 2) || !inRange(p.dx, -1, 1) ||
      !inRange(p.dz, -1, 1))
    return false;
  int on = 0;
  for (int f = 0; f < 6; ++f) {
    if (!texOk(p.tex[f])) return false;
    on += sidesOn(p.sides[f]);
  }
  try {
    if (!reserve(out, size_t(4 * on), size_t(2 * on))) return false;
    const float h = p.height / 2, wb = p.widthBottom / 2, db = p.depthBottom / 2,
                wt = p.widthTop / 2, dt = p.depthTop / 2, dx = p.dx, dz = p.dz;
    const V3 corners[6][4] = {
        {{dx - wt, h, dz + dt}, {dx + wt, h, dz + dt}, {dx + wt, h, dz - dt}, {dx - wt, h, dz - dt}},
        {{-wb, -h, db}, {wb, -h, db}, {wb, -h, -db}, {-wb, -h, -db}},
        {{dx - wt, h, dz - dt}, {dx + wt, h, dz - dt}, {wb, -h, -db}, {-wb, -h, -db}},
        {{dx - wt, h, dz + dt}, {dx + wt, h, dz + dt}, {wb, -h, db}, {-wb, -h, db}},
        {{dx - wt, h, dz - dt}, {dx - wt, h, dz + dt}, {-wb, -h, db}, {-wb, -h, -db}},
        {{dx + wt, h, dz - dt}, {dx + wt, h, dz + dt}, {wb, -h, db}, {wb, -h, -db}},
    };
    // Winding "A" is (0,1,2),(0,2,3); "B" is (0,2,1),(0,3,2). Per face: Internal, External.
    const bool externalIsA[6] = {true, false, true, false, false, true};
    const float xmin = std::fmin(dx - wt, -wb), xmax = std::fmax(dx + wt, wb);
    const float zmin = std::fmin(dz - dt, -db), zmax = std::fmax(dz + dt, db);
    for (int f = 0; f < 6; ++f) {
      const V3* c = corners[f];
      V3 ext;
      if (f == 0) {
        ext = {0, 1, 0};
      } else if (f == 1) {
        ext = {0, -1, 0};
      } else {
        V3 n = normalize(cross(c[1] - c[0], c[3] - c[0]));
        ext = (f == 2 || f == 5) ? n : neg(n);
      }
      const TexRect& t = p.tex[f];
      float u[4], v[4];
      if (f < 2) {
        u[0] = t.x1, u[1] = t.x2, u[2] = t.x2, u[3] = t.x1;
        v[0] = t.y1, v[1] = t.y1, v[2] = t.y2, v[3] = t.y2;
      } else {
        bool alongX = f == 2 || f == 3;
        float lo = alongX ? xmin : zmin, hi = alongX ? xmax : zmax;
        for (int k = 0; k < 4; ++k) {
          float s = alongX ? c[k].x : c[k].z;
          u[k] = hi - lo != 0 ? t.x1 + (t.x2 - t.x1) * (s - lo) / (hi - lo) : t.x1;
          v[k] = k < 2 ? t.y1 : t.y2;
        }
      }
      for (int side = 0; side < 2; ++side) {
        bool internal = side == 0;
        if (!(p.sides[f] & (internal ? FS_INTERNAL : FS_EXTERNAL))) continue;
        V3 n = internal ? neg(ext) : ext;
        size_t base = out.vertices.size();
        for (int k = 0; k < 4; ++k) out.vertices.push_back(vert(c[k], n, u[k], v[k]));
        bool a = internal ? !externalIsA[f] : externalIsA[f];
        if (a) {
          tri(out, base, base + 1, base + 2);
          tri(out, base, base + 2, base + 3);
        } else {
          tri(out, base, base + 2, base + 1);
          tri(out, base, base + 3, base + 2);
        }
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    out = PartGeometry{};
    return false;
  }
}

// --- sphere ---

bool buildSphere(const SphereParams& p, PartGeometry& out) {
  out = PartGeometry{};
  if (!inRange(p.height, 0.01f, 2) || !inRange(p.width, 0.01f, 2) ||
      !inRange(p.depth, 0.01f, 2) || !texOk(p.tex))
    return false;
  if (!p.top && !p.bottom) return false;
  int first = p.top ? 0 : 4, last = p.bottom ? 8 : 4;
  int rings = last - first + 1;
  int sides = sidesOn(p.sides);
  try {
    if (!reserve(out, size_t(sides * rings * 17), size_t(sides * (rings - 1) * 32))) return false;
    const double W = p.width, H = p.height, D = p.depth;
    const TexRect& t = p.tex;
    for (int side = 0; side < 2; ++side) {
      bool internal = side == 0;
      if (!(p.sides & (internal ? FS_INTERNAL : FS_EXTERNAL))) continue;
      size_t base = out.vertices.size();
      for (int r = first; r <= last; ++r) {
        double phi = double(90.0f - r * 22.5f) * kPi / 180;
        for (int k = 0; k <= 16; ++k) {
          double theta = double(k * 22.5f) * kPi / 180;
          double ct = std::cos(theta), st = std::sin(theta), cp = std::cos(phi),
                 sp = std::sin(phi);
          V3 pos{float(ct * cp * W / 2), float(sp * H / 2), float(st * cp * D / 2)};
          V3 n = normalize(V3{float(ct * cp / W), float(sp / H), float(st * cp / D)});
          if (internal) n = neg(n);
          out.vertices.push_back(vert(pos, n, t.x1 + k * (t.x2 - t.x1) / 16,
                                      t.y1 + r * (t.y2 - t.y1) / 8));
        }
      }
      for (int r = 1; r < rings; ++r) {
        for (int k = 0; k < 16; ++k) {
          size_t a = base + size_t(r) * 17 + size_t(k);
          if (internal) {
            tri(out, a, a + 1, a - 16);
            tri(out, a, a - 16, a - 17);
          } else {
            tri(out, a, a - 16, a + 1);
            tri(out, a, a - 17, a - 16);
          }
        }
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    out = PartGeometry{};
    return false;
  }
}

// --- cylinder ---

bool buildCylinder(const CylinderParams& p, PartGeometry& out) {
  out = PartGeometry{};
  if (!inRange(p.height1, 0, 2) || !inRange(p.height2, 0, 2) || !inRange(p.widthBottom, 0, 2) ||
      !inRange(p.depthBottom, 0, 2) || !inRange(p.widthTop, 0, 2) || !inRange(p.depthTop, 0, 2) ||
      !inRange(p.dx, -1, 1) || !inRange(p.dz, -1, 1))
    return false;
  for (const TexRect& t : p.tex)
    if (!texOk(t)) return false;
  int caps = sidesOn(p.sides[0]) + sidesOn(p.sides[1]);
  int walls = sidesOn(p.sides[2]);
  try {
    if (!reserve(out, size_t(16 * caps + 34 * walls), size_t(14 * caps + 32 * walls)))
      return false;
    const float h1 = p.height1, h2 = p.height2;
    const float wb = p.widthBottom / 2, db = p.depthBottom / 2, wt = p.widthTop / 2,
                dt = p.depthTop / 2, dx = p.dx, dz = p.dz;
    auto yTop = [&](float a) { return h1 / 2 + (h2 - h1) * (1 + std::cos(a)) / 2; };
    auto top = [&](float a) {
      return V3{dx + std::cos(a) * wt, yTop(a), dz + std::sin(a) * dt};
    };
    auto bottom = [&](float a) { return V3{std::cos(a) * wb, -h1 / 2, std::sin(a) * db}; };
    const float step = 22.5f * kPi / 180;

    // Caps: top Internal, top External, bottom Internal, bottom External.
    for (int cap = 0; cap < 4; ++cap) {
      bool isTop = cap < 2, internal = cap % 2 == 0;
      uint8_t sw = p.sides[isTop ? 0 : 1];
      if (!(sw & (internal ? FS_INTERNAL : FS_EXTERNAL))) continue;
      V3 n = isTop ? normalize(V3{h2 - h1, wt, 0}) : V3{0, -1, 0};
      if (internal) n = neg(n);
      const TexRect& t = p.tex[isTop ? 0 : 1];
      size_t c = out.vertices.size();
      for (int i = 0; i < 16; ++i) {
        float a = float(i) * 22.5f * kPi / 180;
        V3 pos = isTop ? top(a) : bottom(a);
        out.vertices.push_back(vert(pos, n, t.x1 + (std::cos(a) * 0.5f + 0.5f) * (t.x2 - t.x1),
                                    t.y1 + (std::sin(a) * 0.5f + 0.5f) * (t.y2 - t.y1)));
      }
      bool forward = isTop == internal;  // top Internal and bottom External: (c, c+i, c+i+1)
      for (size_t i = 1; i <= 14; ++i) {
        if (forward)
          tri(out, c, c + i, c + i + 1);
        else
          tri(out, c, c + i + 1, c + i);
      }
    }

    // Side: External first, then Internal.
    const TexRect& t = p.tex[2];
    for (int side = 0; side < 2; ++side) {
      bool internal = side == 1;
      if (!(p.sides[2] & (internal ? FS_INTERNAL : FS_EXTERNAL))) continue;
      size_t base = out.vertices.size();
      for (int row = 0; row < 2; ++row) {
        for (int k = 0; k <= 16; ++k) {
          float a = float(k) * 22.5f * kPi / 180;
          V3 b = bottom(a), tp = top(a);
          V3 along = row == 0 ? bottom(a + step) - bottom(a - step) : top(a + step) - top(a - step);
          V3 n = normalize(cross(along, b - tp));
          if (internal) n = neg(n);
          out.vertices.push_back(vert(row == 0 ? b : tp, n, t.x1 + k * (t.x2 - t.x1) / 16,
                                      row == 0 ? t.y2 : t.y1));
        }
      }
      for (size_t k = 0; k < 16; ++k) {
        size_t b = base + k;
        if (internal) {
          tri(out, b, b + 1, b + 18);
          tri(out, b, b + 18, b + 17);
        } else {
          tri(out, b, b + 18, b + 1);
          tri(out, b, b + 17, b + 18);
        }
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    out = PartGeometry{};
    return false;
  }
}

// --- torus ---

bool buildTorus(const TorusParams& p, PartGeometry& out) {
  out = PartGeometry{};
  if (!inRange(p.revRadius, 0.01f, 2) || !inRange(p.radius, 0.01f, 2) || !texOk(p.tex) ||
      p.points < 2 || p.points > 32 || p.circlePoints < 2 || p.circlePoints > 32 ||
      p.angle < 0 || p.angle > 360)
    return false;
  const int N = p.points, M = p.circlePoints;
  int sides = sidesOn(p.sides);
  try {
    if (!reserve(out, size_t(sides * N * M), size_t(sides * (2 * M - 2) * (N - 1)))) return false;
    const TexRect& t = p.tex;
    const float stepDeg = float(p.angle) / float(N - 1);
    for (int side = 0; side < 2; ++side) {
      bool internal = side == 1;  // External first
      if (!(p.sides & (internal ? FS_INTERNAL : FS_EXTERNAL))) continue;
      size_t base = out.vertices.size();
      float revDeg = 0;
      for (int w = 0; w < N; ++w) {
        double q = double(revDeg * kPi / 180);
        double cq = std::cos(q), sq = std::sin(q);
        float u = t.x1 + (float(w) / float(N)) * (t.x2 - t.x1);
        for (int c = 0; c < M; ++c) {
          float tt = float(c) / float(M - 1) * 2 * kPi;
          float ct = std::cos(tt), st = std::sin(tt);
          double x = p.revRadius + p.radius * ct, y = p.radius * st;
          V3 pos{float(x * cq), float(y), float(x * sq)};
          V3 n{float(ct * cq), st, float(ct * sq)};
          if (internal) n = neg(n);
          out.vertices.push_back(vert(pos, n, u, t.y1 + (float(c) / float(M)) * (t.y2 - t.y1)));
        }
        revDeg += stepDeg;
      }
      for (int w = 0; w + 1 < N; ++w) {
        for (int c = 0; c + 1 < M; ++c) {
          size_t a = base + size_t(w * M + c), a2 = a + size_t(M);
          if (internal) {
            tri(out, a, a2 + 1, a + 1);
            tri(out, a, a2, a2 + 1);
          } else {
            tri(out, a, a + 1, a2 + 1);
            tri(out, a, a2 + 1, a2);
          }
        }
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    out = PartGeometry{};
    return false;
  }
}

// --- from the parameter window ---

bool parseDecimalText(const char* t, float& value) {
  double v = 0;
  if (!parseDecimalFraction(t, v) || !std::isfinite(float(v))) return false;
  value = float(v);
  return true;
}

namespace {

struct Reader {
  const GuiWindow& w;
  bool ok = true;
  const EditFieldData* field(int16_t id, uint8_t kind) {
    const auto* e = payloadAs<EditFieldData>(w.widget(id));
    if (!e || e->valueKind != kind || !editTextValid(e->valueKind, e->text, e->low, e->high)) {
      ok = false;
      return nullptr;
    }
    return e;
  }
  float dec(int16_t id) {
    float v = 0;
    const EditFieldData* e = field(id, EV_DECIMAL);
    if (e && !parseDecimalText(e->text, v)) ok = false;
    return v;
  }
  int32_t integer(int16_t id) {
    int32_t v = 0;
    const EditFieldData* e = field(id, EV_INTEGER);
    if (e && !parseDecimal(e->text, v)) ok = false;
    return v;
  }
  bool check(int16_t id) {
    const auto* c = payloadAs<CheckBoxData>(w.widget(id));
    if (!c) ok = false;
    return c && c->ticked;
  }
  uint8_t sides(int16_t internalId, int16_t externalId) {
    return uint8_t((check(internalId) ? FS_INTERNAL : 0) | (check(externalId) ? FS_EXTERNAL : 0));
  }
  TexRect tex(int16_t first) {
    return TexRect{dec(first), dec(int16_t(first + 1)), dec(int16_t(first + 2)),
                   dec(int16_t(first + 3))};
  }
};

}  // namespace

bool buildPartGeometry(int32_t kind, const GuiWindow& w, PartGeometry& out) {
  out = PartGeometry{};
  Reader r{w};
  switch (kind) {
    case PK_CUBE: {
      CubeParams p;
      p.height = r.dec(20);
      p.widthBottom = r.dec(21);
      p.depthBottom = r.dec(22);
      p.widthTop = r.dec(23);
      p.depthTop = r.dec(25);
      p.dx = r.dec(26);
      p.dz = r.dec(28);
      for (int f = 0; f < 6; ++f) {
        p.tex[f] = r.tex(int16_t(41 + 4 * f));
        p.sides[f] = r.sides(int16_t(29 + 2 * f), int16_t(30 + 2 * f));
      }
      return r.ok && buildCube(p, out);
    }
    case PK_SPHERE: {
      SphereParams p;
      p.height = r.dec(20);
      p.width = r.dec(21);
      p.depth = r.dec(22);
      p.tex = r.tex(23);
      p.sides = r.sides(27, 28);
      p.top = r.check(29);
      p.bottom = r.check(30);
      return r.ok && buildSphere(p, out);
    }
    case PK_CYLINDER: {
      CylinderParams p;
      p.height1 = r.dec(20);
      p.height2 = r.dec(21);
      p.widthBottom = r.dec(22);
      p.depthBottom = r.dec(23);
      p.widthTop = r.dec(24);
      p.depthTop = r.dec(25);
      p.dx = r.dec(26);
      p.dz = r.dec(27);
      for (int f = 0; f < 3; ++f) {
        p.tex[f] = r.tex(int16_t(34 + 4 * f));
        p.sides[f] = r.sides(int16_t(28 + 2 * f), int16_t(29 + 2 * f));
      }
      return r.ok && buildCylinder(p, out);
    }
    case PK_TORUS: {
      TorusParams p;
      p.revRadius = r.dec(20);
      p.points = r.integer(21);
      p.angle = r.integer(22);
      p.radius = r.dec(23);
      p.circlePoints = r.integer(24);
      p.tex = r.tex(25);
      p.sides = r.sides(29, 30);
      return r.ok && buildTorus(p, out);
    }
    default:
      return false;
  }
}

bool buildPartGeometry(const MeshPart& part, PartGeometry& out) {
  return buildPartGeometry(part.kind, part.params, out);
}

bool partPlacement(const MeshPart& part, float pos[3], float rot[3]) {
  // The same test as the part's own values: a field shown red is not used.
  Reader r{part.params};
  float p[3], t[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = r.dec(int16_t(kParamPosX + k));
    // Whole degrees; a negative turn (-90) is the same turn counted from 0 (270).
    t[k] = float(((r.integer(int16_t(kParamRotX + k)) % 360) + 360) % 360);
  }
  if (!r.ok) return false;
  std::copy(p, p + 3, pos);
  std::copy(t, t + 3, rot);
  return true;
}

bool buildMeshGeometry(const Mesh& m, MeshGeometry& out) {
  out = MeshGeometry{};
  if (m.partCount < 0 || m.partCount > kMaxParts) return false;
  try {
    PartGeometry& g = out.geometry;
    bool first = true;
    for (int32_t i = 0; i < m.partCount; ++i) {
      const MeshPart* part = m.parts[i].get();
      PartGeometry pg;
      float pos[3], rot[3];
      // A part the values of its fields cannot build draws nothing; the others still do.
      if (!part || !buildPartGeometry(*part, pg) || !partPlacement(*part, pos, rot)) continue;
      size_t offset = g.vertices.size();
      if (offset + pg.vertices.size() > 65536) return false;
      const double d2r = 3.14159265358979323846 / 180;
      const double ca = std::cos(rot[0] * d2r), sa = std::sin(rot[0] * d2r);
      const double cb = std::cos(rot[1] * d2r), sb = std::sin(rot[1] * d2r);
      const double cc = std::cos(rot[2] * d2r), sc = std::sin(rot[2] * d2r);
      auto turn = [&](double& x, double& y, double& z) {
        double y1 = y * ca - z * sa, z1 = y * sa + z * ca;
        y = y1, z = z1;
        double x2 = x * cb + z * sb, z2 = -x * sb + z * cb;
        x = x2, z = z2;
        double x3 = x * cc - y * sc, y3 = x * sc + y * cc;
        x = x3, y = y3;
      };
      for (Vertex v : pg.vertices) {
        double x = v.px, y = v.py, z = v.pz;
        turn(x, y, z);
        v.px = float(x + pos[0]);
        v.py = float(y + pos[1]);
        v.pz = float(z + pos[2]);
        double nx = v.nx, ny = v.ny, nz = v.nz;
        turn(nx, ny, nz);
        v.nx = float(nx);
        v.ny = float(ny);
        v.nz = float(nz);
        if (first) {
          out.minX = out.maxX = v.px;
          out.minY = out.maxY = v.py;
          out.minZ = out.maxZ = v.pz;
          first = false;
        }
        out.minX = std::fmin(out.minX, v.px);
        out.minY = std::fmin(out.minY, v.py);
        out.minZ = std::fmin(out.minZ, v.pz);
        out.maxX = std::fmax(out.maxX, v.px);
        out.maxY = std::fmax(out.maxY, v.py);
        out.maxZ = std::fmax(out.maxZ, v.pz);
        g.vertices.push_back(v);
      }
      for (uint16_t idx : pg.indices) g.indices.push_back(uint16_t(idx + offset));
      ++out.partsBuilt;
    }
    return true;
  } catch (const std::bad_alloc&) {
    out = MeshGeometry{};
    return false;
  }
}
