#include "diagram/slot_image.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/fixed_text.h"
#include "diagram/diagram.h"
#include "diagram/l3_image.h"

namespace {

// A fixed text field up to its zero (the rest reads back as zeros, which is what the file
// writes of such a field anyway).
void writeFixed(ByteWriter& out, const char* text, size_t cap) {
  const size_t n = fixedLength(text, cap);
  out.u32(uint32_t(n));
  out.bytes(text, n);
}

bool readFixed(ByteReader& in, char* text, size_t cap) {
  const uint32_t n = in.u32();
  std::memset(text, 0, cap);
  if (!in.ok() || n > cap) return false;
  return in.bytes(text, n);
}

template <size_t N>
bool readFixed(ByteReader& in, char (&text)[N]) {
  return readFixed(in, text, N);
}

// A count read back, refused beyond what the rest of the image could hold at `each` bytes.
bool readCount(ByteReader& in, size_t each, uint32_t& n) {
  n = in.u32();
  return in.ok() && size_t(n) <= in.remaining() / std::max<size_t>(each, 1);
}

// ---- Data definitions, with every byte of a text field's buffer ----

void writeData(ByteWriter& out, const DataDef& def) {
  out.u32(uint32_t(def.fields.size()));
  for (const DataField& f : def.fields) {
    out.i32(f.kind);
    out.i32(f.id);
    writeFixed(out, f.label, kDataLabelSize);
    switch (f.kind) {
      case kDataInteger:
        out.i32(f.integer.low);
        out.i32(f.integer.high);
        out.i32(f.integer.value);
        break;
      case kDataText:
        out.u32(uint32_t(f.text.buffer.size()));
        out.bytes(f.text.buffer.data(), f.text.buffer.size());
        out.u8(f.text.multiline);
        out.i32(f.text.lines);
        break;
      case kDataIPv4:
        out.bytes(f.ipv4.addr, 4);
        out.u8(f.ipv4.mask);
        break;
      case kDataIPv6:
        for (uint16_t g : f.ipv6.groups) out.u16(g);
        out.u8(f.ipv6.prefix);
        break;
      case kDataOptions: {
        out.i32(f.options.count);
        out.i32(f.options.selected);
        for (const auto& option : f.options.options) writeFixed(out, option, kDataOptionSize);
        break;
      }
      default: break;
    }
  }
}

bool readData(ByteReader& in, DataDef& def) {
  uint32_t n = 0;
  if (!readCount(in, 12, n)) return false;
  std::vector<DataField> fields(n);
  for (DataField& f : fields) {
    f.kind = in.i32();
    f.id = in.i32();
    if (!readFixed(in, f.label)) return false;
    switch (f.kind) {
      case kDataInteger:
        f.integer.low = in.i32();
        f.integer.high = in.i32();
        f.integer.value = in.i32();
        break;
      case kDataText: {
        uint32_t size = 0;
        if (!readCount(in, 1, size)) return false;
        f.text.buffer.resize(size);
        in.bytes(f.text.buffer.data(), size);
        f.text.multiline = in.u8();
        f.text.lines = in.i32();
        break;
      }
      case kDataIPv4:
        in.bytes(f.ipv4.addr, 4);
        f.ipv4.mask = in.u8();
        break;
      case kDataIPv6:
        for (uint16_t& g : f.ipv6.groups) g = in.u16();
        f.ipv6.prefix = in.u8();
        break;
      case kDataOptions:
        f.options.count = in.i32();
        f.options.selected = in.i32();
        for (auto& option : f.options.options)
          if (!readFixed(in, option)) return false;
        break;
      default: break;
    }
    if (!in.ok()) return false;
  }
  def.fields = std::move(fields);
  return true;
}

void writeRemote(ByteWriter& out, const RemoteAccessList& list) {
  out.u32(uint32_t(list.defs.size()));
  for (const RemoteAccessDef& r : list.defs) {
    writeFixed(out, r.name, kRaTextSize);
    out.u8(r.protocol);
    out.u8(r.addressSource);
    out.i32(r.dataFieldId);
    writeFixed(out, r.interfaceName, kRaTextSize);
    writeFixed(out, r.addressText, kRaTextSize);
    out.u16(r.port);
    writeFixed(out, r.path, kRaPathSize);
  }
}

bool readRemote(ByteReader& in, RemoteAccessList& list) {
  uint32_t n = 0;
  if (!readCount(in, 24, n)) return false;
  std::vector<RemoteAccessDef> defs(n);
  for (RemoteAccessDef& r : defs) {
    if (!readFixed(in, r.name)) return false;
    r.protocol = in.u8();
    r.addressSource = in.u8();
    r.dataFieldId = in.i32();
    if (!readFixed(in, r.interfaceName) || !readFixed(in, r.addressText)) return false;
    r.port = in.u16();
    if (!readFixed(in, r.path)) return false;
  }
  list.defs = std::move(defs);
  return true;
}

// ---- Elements ----

void writeElement(ByteWriter& out, const Diagram& d, const Element& e, int32_t slot, Facet f) {
  switch (f) {
    case kFacetBody: {
      out.u8(e.inUse);
      out.i32(e.meshRef);
      writeFixed(out, e.name, kElementNameSize);
      out.u8(e.namePosition);
      for (int32_t c : e.colour) out.i32(c);
      out.i32(e.layer);
      writeImageVec(out, e.boundsMin);
      writeImageVec(out, e.boundsMax);
      const int32_t hooks = std::clamp(e.hookCount, 0, kMaxElementHooks);
      out.i32(e.hookCount);
      for (int32_t h = 0; h < hooks; ++h) writeImageVec(out, e.hooks[h]);
      out.u8(e.hasText);
      writeImageString(out, e.text);
      writeImageVec(out, e.textOffset);
      writeImageVec(out, e.textRotation);
      break;
    }
    case kFacetPlace:
      writeImageVec(out, e.position);
      writeImageVec(out, e.rotation);
      writeImageVec(out, e.scale);
      break;
    case kFacetLinks:
      out.u32(uint32_t(e.bindings.size()));
      for (const Binding& b : e.bindings) {
        out.i32(b.element);
        out.i32(b.ownHook);
        out.i32(b.otherHook);
      }
      out.u32(uint32_t(e.connectors.size()));
      for (int32_t c : e.connectors) out.i32(c);
      break;
    case kFacetData: writeData(out, e.data); break;
    case kFacetRemote: writeRemote(out, e.remoteAccess); break;
    case kFacetL3: writeElementL3Image(out, d, slot); break;
  }
}

bool readElement(ByteReader& in, Element& e, Facet f) {
  switch (f) {
    case kFacetBody: {
      e.inUse = in.u8();
      e.meshRef = in.i32();
      if (!readFixed(in, e.name)) return false;
      e.namePosition = in.u8();
      for (int32_t& c : e.colour) c = in.i32();
      e.layer = in.i32();
      e.boundsMin = readImageVec(in);
      e.boundsMax = readImageVec(in);
      e.hookCount = in.i32();
      const int32_t hooks = std::clamp(e.hookCount, 0, kMaxElementHooks);
      for (int32_t h = 0; h < hooks; ++h) e.hooks[h] = readImageVec(in);
      e.hasText = in.u8();
      if (!readImageString(in, e.text)) return false;
      e.textOffset = readImageVec(in);
      e.textRotation = readImageVec(in);
      return in.ok();
    }
    case kFacetPlace:
      e.position = readImageVec(in);
      e.rotation = readImageVec(in);
      e.scale = readImageVec(in);
      return in.ok();
    case kFacetLinks: {
      uint32_t n = 0;
      if (!readCount(in, 12, n)) return false;
      std::vector<Binding> bindings(n);
      for (Binding& b : bindings) {
        b.element = in.i32();
        b.ownHook = in.i32();
        b.otherHook = in.i32();
      }
      if (!readCount(in, 4, n)) return false;
      std::vector<int32_t> connectors(n);
      for (int32_t& c : connectors) c = in.i32();
      if (!in.ok()) return false;
      e.bindings = std::move(bindings);
      e.connectors = std::move(connectors);
      return true;
    }
    case kFacetData: return readData(in, e.data);
    case kFacetRemote: return readRemote(in, e.remoteAccess);
    case kFacetL3: return false;
  }
  return false;
}

// ---- Connectors ----

void writeConnector(ByteWriter& out, const Diagram& d, const Connector& c, int32_t slot,
                    Facet f) {
  switch (f) {
    case kFacetBody:
      out.u8(c.inUse);
      out.i32(c.type);
      out.i32(c.layer);
      out.i32(c.end1);
      out.i32(c.end1Hook);
      out.i32(c.end2);
      out.i32(c.end2Hook);
      for (int32_t v : c.colour) out.i32(v);
      out.f32(c.width);
      break;
    case kFacetPlace: {
      const int32_t n = std::clamp(c.pointCount, 0, kMaxConnectorPoints);
      out.i32(c.pointCount);
      for (int32_t p = 0; p < n; ++p) {
        out.f32(c.points[p].x);
        out.f32(c.points[p].y);
        out.f32(c.points[p].z);
      }
      break;
    }
    case kFacetData: writeData(out, c.data); break;
    case kFacetL3: writeConnectorL3Image(out, d, slot); break;
    default: break;
  }
}

bool readConnector(ByteReader& in, Connector& c, Facet f) {
  switch (f) {
    case kFacetBody:
      c.inUse = in.u8();
      c.type = in.i32();
      c.layer = in.i32();
      c.end1 = in.i32();
      c.end1Hook = in.i32();
      c.end2 = in.i32();
      c.end2Hook = in.i32();
      for (int32_t& v : c.colour) v = in.i32();
      c.width = in.f32();
      return in.ok();
    case kFacetPlace: {
      c.pointCount = in.i32();
      const int32_t n = std::clamp(c.pointCount, 0, kMaxConnectorPoints);
      for (int32_t p = 0; p < kMaxConnectorPoints; ++p) {
        c.points[p] = ConnectorPoint{};
        if (p >= n) continue;
        c.points[p].x = in.f32();
        c.points[p].y = in.f32();
        c.points[p].z = in.f32();
      }
      return in.ok();
    }
    case kFacetData: return readData(in, c.data);
    default: return false;
  }
}

}  // namespace

void writeImageString(ByteWriter& out, const std::string& s) {
  out.u32(uint32_t(s.size()));
  out.bytes(s.data(), s.size());
}

bool readImageString(ByteReader& in, std::string& s) {
  uint32_t n = 0;
  if (!readCount(in, 1, n)) return false;
  s.assign(reinterpret_cast<const char*>(in.data + in.pos), n);
  return in.skip(n);
}

void writeImageVec(ByteWriter& out, const Vec3& v) {
  out.f32(v.x);
  out.f32(v.y);
  out.f32(v.z);
}

Vec3 readImageVec(ByteReader& in) {
  Vec3 v;
  v.x = in.f32();
  v.y = in.f32();
  v.z = in.f32();
  return v;
}

void writeFacet(ByteWriter& out, const Diagram& d, SlotKind kind, int32_t slot, Facet f) {
  if (kind == kSlotElement) {
    if (const Element* e = elementSlot(d, slot)) writeElement(out, d, *e, slot, f);
  } else if (const Connector* c = connectorSlot(d, slot)) {
    writeConnector(out, d, *c, slot, f);
  }
}

bool readFacet(ByteReader& in, Diagram& d, SlotKind kind, int32_t slot, Facet f) {
  try {
    if (kind == kSlotElement) {
      Element* e = elementSlot(d, slot);
      return e && readElement(in, *e, f);
    }
    Connector* c = connectorSlot(d, slot);
    return c && readConnector(in, *c, f);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
