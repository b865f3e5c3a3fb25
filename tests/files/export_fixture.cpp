#include "files/export_fixture.h"

#include "data/data_def.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"

TextureRecord squareThumbnail(uint32_t w, uint32_t h, uint32_t side, uint8_t r, uint8_t g,
                              uint8_t b) {
  TextureRecord t;
  t.width = w;
  t.height = h;
  t.format = TF_A8R8G8B8;
  const uint32_t x0 = (w - side) / 2, y0 = (h - side) / 2;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const bool in = x >= x0 && x < x0 + side && y >= y0 && y < y0 + side;
      // B, G, R, A; the margin is the preview's background grey, see-through.
      if (in) t.pixels.insert(t.pixels.end(), {b, g, r, 255});
      else t.pixels.insert(t.pixels.end(), {128, 128, 128, 0});
    }
  return t;
}

namespace {

TopViewMesh mesh(const char* name, Rgb c) {
  return {name, squareThumbnail(64, 64, 40, c.r, c.g, c.b)};
}

}  // namespace

TopViewLibraries sampleTopViewLibraries() {
  TopViewLibraries libs;
  libs.diagram.push_back({"Network", {mesh("Router", kRouterColour), mesh("Cloud", kCloudColour)}});
  libs.diagram.push_back({"Racks", {mesh("Rack", kRackColour)}});
  libs.snmp = {"SNMP",
               {mesh("Switch", {90, 90, 90}), mesh("Server", {90, 90, 90}),
                mesh("SNMP Router", kSnmpColour)}};
  return libs;
}

std::unique_ptr<Diagram> exportSample(SampleSlots& slots, const char* routerName,
                                      const char* portB) {
  std::unique_ptr<Diagram> d = sampleDiagram(&slots);
  setElementName(*d, nullptr, slots.router, routerName);
  DataDef& data = d->connectors[size_t(slots.carrier)]->data;
  addTextField(data, "A end", "eth1", false, "1");
  addTextField(data, "B end", portB, false, "1");
  return d;
}

std::string expectedUtf8(const std::string& latin1) {
  std::string out;
  for (unsigned char b : latin1) {
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') out += "\xEF\xBF\xBD";
    else if (b < 0x80) out += char(b);
    else out += char(0xC0 | (b >> 6)), out += char(0x80 | (b & 0x3F));
  }
  return out;
}
