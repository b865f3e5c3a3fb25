#include "meshgroup/m2m_file.h"

#include <cstring>
#include <new>

#include "common/fixed_text.h"
#include "gui/window_store.h"
#include "meshgroup/data_windows.h"
#include "meshgroup/part_params.h"
#include "meshgroup/texture_codec.h"

namespace {

constexpr char kVersion[3] = {'2', '0', '0'};
constexpr size_t kValueTextMax = 256;  // a stored part text, its zero included
// Smallest records, for "can the rest of the file hold this many" checks.
constexpr size_t kMinWindowRecord = 128 + 4 + 16 + 4;
constexpr size_t kMinMeshRecord = 4 + 4 + 128 + 4 + 12 + 1 + 4 + 4 + kMinWindowRecord + 1;
constexpr size_t kMinPartRecord = 4 + 6;         // kind and six empty common texts
constexpr size_t kMinTextureEntry = 1 + 12 + 4;  // empty name, raw record header

// A zero-terminated text of at most 256 bytes, its zero included.
bool readValueText(ByteReader& in, char (&out)[kTextSize]) {
  const size_t n = in.remaining() < kValueTextMax ? in.remaining() : kValueTextMax;
  const uint8_t* text = n ? in.peek(n) : nullptr;
  const void* z = text ? std::memchr(text, 0, n) : nullptr;
  if (!z) return false;
  const size_t len = size_t(static_cast<const uint8_t*>(z) - text);
  std::memcpy(out, text, len + 1);
  return in.skip(len + 1);
}

void writeValueText(ByteWriter& out, const char* text) {
  size_t len = fixedLength(text, kTextSize);
  if (len >= kTextSize) len = kTextSize - 1;
  out.bytes(text, len);
  out.u8(0);
}

bool readPart(ByteReader& in, Mesh& m, int32_t number) {
  auto part = std::make_unique<MeshPart>();
  part->number = number;
  part->kind = in.i32();
  PartValueOrder order;
  // Only the four shapes exist; anything else is damage.
  if (!in.ok() || !partValueOrder(part->kind, order)) return false;
  if (!buildPartWindow(part->params, part->kind, number)) return false;
  for (int32_t k = 0; k < order.textCount; ++k) {
    auto* e = widgetData<EditFieldData>(part->params, order.texts[k]);
    if (!e || !readValueText(in, e->text)) return false;
    // A value its field does not accept is kept as stored and marked, as the editor marks a
    // field typed wrong; the geometry skips a part it cannot build from its values.
    e->valid = editTextValid(e->valueKind, e->text, e->low, e->high) ? 1 : 0;
  }
  for (int32_t k = 0; k < order.switchCount; ++k) {
    auto* c = widgetData<CheckBoxData>(part->params, order.switches[k]);
    uint8_t v = in.u8();
    if (!c || !in.ok()) return false;
    c->ticked = v;
  }
  m.parts[number] = std::move(part);
  return true;
}

bool readMesh(ByteReader& in, int32_t index, int32_t textureCount, Mesh& m) {
  m.index = index;
  in.i32();  // the stored index; the slot number is what counts
  m.meshType = in.i32();
  if (!in.text(m.name)) return false;
  m.textureIndex = in.i32();
  m.sizeX = in.f32();
  m.sizeY = in.f32();
  m.sizeZ = in.f32();
  m.light = in.u8();
  int32_t parts = in.i32();
  int32_t hooks = in.i32();
  if (!in.ok()) return false;
  if (m.textureIndex < -1 || m.textureIndex >= textureCount) return false;
  if (parts < 0 || parts > kMaxParts || size_t(parts) > in.remaining() / kMinPartRecord)
    return false;
  if (hooks < 0 || hooks > kMaxHooks || size_t(hooks) * 12 > in.remaining()) return false;
  for (int32_t p = 0; p < parts; ++p) {
    if (!readPart(in, m, p)) return false;
    m.partCount = p + 1;
  }
  for (int32_t h = 0; h < hooks; ++h) {
    m.hooks[h].x = in.f32();
    m.hooks[h].y = in.f32();
    m.hooks[h].z = in.f32();
  }
  m.hookCount = hooks;
  if (!in.ok() || !readWindow(in, m.objectWindow, nullptr)) return false;
  uint8_t connector = in.u8();
  if (!in.ok()) return false;
  if (connector == 1 && !readWindow(in, m.connectorWindow, nullptr)) return false;
  return true;
}

bool readGroup(ByteReader& in, MeshGroup& g) {
  char version[3];
  if (!in.bytes(version, 3) || std::memcmp(version, kVersion, 3) != 0) return false;
  if (!in.text(g.name)) return false;
  int32_t meshes = in.i32();
  int32_t textures = in.i32();
  if (!in.ok() || meshes < 0 || meshes > kMaxMeshes || textures < 0 || textures > kMaxTextures)
    return false;
  if (uint64_t(meshes) * kMinMeshRecord + uint64_t(textures) * kMinTextureEntry > in.remaining())
    return false;
  for (int32_t j = 0; j < meshes; ++j) {
    auto m = std::make_unique<Mesh>();
    if (!readMesh(in, j, textures, *m)) return false;
    g.meshes[j] = std::move(m);
    g.meshCount = j + 1;
  }
  for (int32_t t = 0; t < textures; ++t) {
    if (!readValueText(in, g.textureNames[t])) return false;
    if (!readTextureRecord(in, g.textures[t])) return false;
    g.textureCount = t + 1;
  }
  return true;
}

bool groupWritable(const MeshGroup& g) {
  if (g.meshCount < 0 || g.meshCount > kMaxMeshes || g.textureCount < 0 ||
      g.textureCount > kMaxTextures)
    return false;
  for (int32_t t = 0; t < g.textureCount; ++t)
    if (!textureRecordValid(g.textures[t])) return false;
  for (int32_t j = 0; j < g.meshCount; ++j) {
    const Mesh* m = g.meshes[j].get();
    if (!m || m->textureIndex < -1 || m->textureIndex >= g.textureCount) return false;
    if (m->partCount < 0 || m->partCount > kMaxParts || m->hookCount < 0 ||
        m->hookCount > kMaxHooks)
      return false;
    for (int32_t p = 0; p < m->partCount; ++p) {
      const MeshPart* part = m->parts[p].get();
      PartValueOrder order;
      if (!part || !partValueOrder(part->kind, order)) return false;
      for (int32_t k = 0; k < order.textCount; ++k)
        if (!payloadAs<EditFieldData>(part->params.widget(order.texts[k]))) return false;
      for (int32_t k = 0; k < order.switchCount; ++k)
        if (!payloadAs<CheckBoxData>(part->params.widget(order.switches[k]))) return false;
    }
  }
  return true;
}

void writePart(ByteWriter& out, const MeshPart& part) {
  out.i32(part.kind);
  PartValueOrder order;
  partValueOrder(part.kind, order);
  for (int32_t k = 0; k < order.textCount; ++k)
    writeValueText(out, payloadAs<EditFieldData>(part.params.widget(order.texts[k]))->text);
  for (int32_t k = 0; k < order.switchCount; ++k)
    out.u8(payloadAs<CheckBoxData>(part.params.widget(order.switches[k]))->ticked);
}

void writeMesh(ByteWriter& out, const Mesh& m, int32_t index) {
  out.i32(index);
  out.i32(m.meshType);
  out.text(m.name, kMeshNameSize);
  out.i32(m.textureIndex);
  out.f32(m.sizeX);
  out.f32(m.sizeY);
  out.f32(m.sizeZ);
  out.u8(m.light);
  out.i32(m.partCount);
  out.i32(m.hookCount);
  for (int32_t p = 0; p < m.partCount; ++p) writePart(out, *m.parts[p]);
  for (int32_t h = 0; h < m.hookCount; ++h) {
    out.f32(m.hooks[h].x);
    out.f32(m.hooks[h].y);
    out.f32(m.hooks[h].z);
  }
  writeWindow(out, m.objectWindow);
  out.u8(m.connectorWindow.created ? 1 : 0);
  if (m.connectorWindow.created) writeWindow(out, m.connectorWindow);
}

}  // namespace

namespace {

bool readFrom(ByteReader& in, MeshGroup& g) {
  clearMeshGroup(g);
  bool ok = false;
  try {
    ok = readGroup(in, g);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) clearMeshGroup(g);
  return ok;
}

}  // namespace

bool readMeshGroup(const uint8_t* data, size_t size, MeshGroup& g) {
  ByteReader in(data, size);
  return readFrom(in, g);
}

bool writeMeshGroup(const MeshGroup& g, std::vector<uint8_t>& bytes) {
  if (!groupWritable(g)) return false;
  try {
    ByteWriter out;
    out.bytes(kVersion, 3);
    out.text(g.name, kGroupNameSize);
    out.i32(g.meshCount);
    out.i32(g.textureCount);
    for (int32_t j = 0; j < g.meshCount; ++j) writeMesh(out, *g.meshes[j], j);
    for (int32_t t = 0; t < g.textureCount; ++t) {
      writeValueText(out, g.textureNames[t]);
      if (!writeTextureRecord(out, g.textures[t])) return false;
    }
    bytes = std::move(out.buf);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool loadMeshGroup(const std::string& path, MeshGroup& g) {
  FileBytes file;
  if (!file.open(path)) {
    clearMeshGroup(g);
    return false;
  }
  ByteReader in = file.reader();
  if (!readFrom(in, g)) return false;
  g.filePath = path;
  return true;
}

std::string meshGroupSavePath(const std::string& path) {
  if (path.size() < 4 || path[path.size() - 4] != '.') return path + ".m2m";
  return path;
}

bool saveMeshGroup(MeshGroup& g, const std::string& path) {
  std::string target = meshGroupSavePath(path);
  std::vector<uint8_t> bytes;
  if (!writeMeshGroup(g, bytes) || !writeFileAtomic(target, bytes)) return false;
  g.filePath = target;
  return true;
}
