#pragma once
// What the export tests and the export benchmark draw: libraries whose thumbnails are squares
// of one colour on a see-through margin (so a picture shows where it lands), and the sample
// diagram (files/sample_diagram.h) with port names on its carrier connector.
#include <cstdint>
#include <memory>
#include <string>

#include "files/sample_diagram.h"
#include "files/top_view.h"

// A w x h thumbnail: see-through, with an opaque square of (r, g, b) of side `side` in the
// middle.
TextureRecord squareThumbnail(uint32_t w, uint32_t h, uint32_t side, uint8_t r, uint8_t g,
                              uint8_t b);

// Thumbnail colours: the sample's router red, cloud green, rack blue, SNMP router magenta.
struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kRouterColour{230, 20, 20};
constexpr Rgb kCloudColour{20, 200, 20};
constexpr Rgb kRackColour{20, 20, 230};
constexpr Rgb kSnmpColour{220, 20, 220};

// "Network" (Router, Cloud), "Racks" (Rack) and the SNMP library (three meshes, the sample's
// SNMP router the last), with 64 x 64 thumbnails of the colours above (a 40-pixel square).
TopViewLibraries sampleTopViewLibraries();

// The sample diagram; its router named routerName, its carrier connector with Text fields
// "A end" = "eth1" and "B end" = portB.
std::unique_ptr<Diagram> exportSample(SampleSlots& slots, const char* routerName,
                                      const char* portB);

// A text of the program (Latin-1) in UTF-8, each control byte XML cannot hold as U+FFFD: what
// a reader of an exported file must give back.
std::string expectedUtf8(const std::string& latin1);
