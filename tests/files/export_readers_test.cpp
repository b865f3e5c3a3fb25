// The exported files read back by the tools they are for: the draw.io document decoded by
// mxGraph itself (its mxCodec, in headless chromium), the GraphML by networkx (Debian's
// python3), the SVG shown by chromium and its screenshot checked by its pixels. For the sample
// diagram (every connector type, bends, hooks, a binding, layers, layer-3 records, an SNMP
// element, port names) and for a table of hostile texts in names, data, port names and the
// diagram's file name.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "diagram/diagram.h"
#include "files/diagram_export.h"
#include "files/export_fixture.h"
#include "webgl/webgl_env.h"

namespace {

std::string unhex(const std::string& h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out += char(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

std::string hexOf(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) out += digits[c >> 4], out += digits[c & 15];
  return out;
}

// What a reader printed: (file, object, fact) -> value.
struct Facts {
  std::map<std::tuple<int, std::string, std::string>, std::string> values;
  std::vector<std::string> errors;
  bool done = false;

  explicit Facts(const std::string& output) {
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
      if (line == "done") done = true;
      const size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
      if (c == std::string::npos) {
        if (line.rfind("error", 0) == 0) errors.push_back(line);
        continue;
      }
      values[{std::stoi(line.substr(0, a)), line.substr(a + 1, b - a - 1),
              line.substr(b + 1, c - b - 1)}] = unhex(line.substr(c + 1));
    }
  }
  bool has(int file, const std::string& object, const std::string& fact) const {
    return values.count({file, object, fact}) > 0;
  }
  std::string at(int file, const std::string& object, const std::string& fact) const {
    const auto it = values.find({file, object, fact});
    if (it == values.end()) {
      ADD_FAILURE() << "file " << file << " has no " << fact << " of " << object;
      return {};
    }
    return it->second;
  }
  // A property's value by its name as given.
  std::string prop(int file, const std::string& object, const std::string& name) const {
    return at(file, object, "prop:" + hexOf(name));
  }
  // networkx's value of attribute name, without its type letter; type is that letter.
  std::string attr(int file, const std::string& object, const std::string& name,
                   char type = 's') const {
    const std::string v = at(file, object, "attr:" + hexOf(name));
    EXPECT_EQ(v.substr(0, 2), std::string(1, type) + ":") << object << " " << name;
    return v.size() >= 2 ? v.substr(2) : v;
  }
  // Every value of objects whose id starts with prefix, of that fact.
  std::set<std::string> objects(int file, const std::string& fact) const {
    std::set<std::string> out;
    for (const auto& [key, v] : values)
      if (std::get<0>(key) == file && std::get<2>(key) == fact) out.insert(std::get<1>(key));
    return out;
  }
};

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  double v;
  while (in >> v) out.push_back(v);
  return out;
}

void expectNumbers(const std::string& text, std::vector<double> want, const std::string& what) {
  const std::vector<double> got = numbers(text);
  ASSERT_EQ(got.size(), want.size()) << what << ": " << text;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.006) << what << " " << i;
}

std::string modules() {
  const char* src = std::getenv("QV_SOURCE_DIR");
  return std::string(src ? src : ".") + "/.deps/npm/node_modules";
}

// Runs the browser reader (draw.io and SVG files) and the networkx reader (GraphML files).
void readBack(const std::vector<std::string>& files, const std::string& shots,
              std::string& browserOut, std::string& networkxOut) {
  const std::string src = std::getenv("QV_SOURCE_DIR");
  std::string browserFiles, graphmlFiles;
  for (const std::string& f : files) {
    if (f.size() > 8 && f.compare(f.size() - 8, 8, ".graphml") == 0) graphmlFiles += " " + f;
    browserFiles += " " + f;  // keeps the indexes the same in both outputs
  }
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/chromium")) << "scripts/deps.sh installs chromium";
  ASSERT_TRUE(std::filesystem::exists(modules() + "/mxgraph/javascript/mxClient.js"))
      << "scripts/deps.sh installs mxgraph into .deps/npm";
  EXPECT_EQ(runCommand("env NODE_PATH=" + modules() + " node " + src +
                           "/tests/files/export_check.js " + modules() +
                           "/mxgraph/javascript/mxClient.js " + shots + browserFiles + " 2>&1",
                       browserOut),
            0)
      << browserOut;
  // Debian's own python3 with Debian's networkx, whatever else the PATH offers.
  std::string all;
  for (const std::string& f : files) all += " " + f;
  EXPECT_EQ(runCommand("/usr/bin/python3 " + src + "/tests/files/graphml_check.py" + all +
                           " 2>&1",
                       networkxOut),
            0)
      << networkxOut;
}

struct Picture {
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(double x, double y) const {
    return &rgba[(size_t(y) * w + size_t(x)) * 4];
  }
};

bool loadPng(const std::string& path, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  out.w = image.width;
  out.h = image.height;
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

bool near(const uint8_t* px, Rgb c) {
  return std::abs(px[0] - c.r) < 40 && std::abs(px[1] - c.g) < 40 && std::abs(px[2] - c.b) < 40;
}

const char* layerCell(int32_t layer) {
  static const char* ids[] = {"1", "2", "3", "4", "5"};
  return ids[layer];
}

// Each property under its own name; an empty one networkx leaves out, as the file does.
void expectProperties(const Facts& nx, int file, const std::string& id,
                      const std::vector<TopViewProperty>& properties) {
  for (const TopViewProperty& p : properties) {
    if (p.value.empty()) {
      EXPECT_FALSE(nx.has(file, id, "attr:" + hexOf(p.name))) << p.name;
    } else {
      EXPECT_EQ(nx.attr(file, id, p.name), p.value) << id;
    }
  }
}

std::string nodeId(int32_t slot) { return "n" + std::to_string(slot); }
std::string edgeId(int32_t slot) { return "c" + std::to_string(slot); }

TEST(ExportReaders, TheSampleDiagramReadsBackInMxGraphNetworkxAndChromium) {
  ScratchDir dir;
  SampleSlots s;
  auto d = exportSample(s, "Core router", "xe-0/0/7");
  d->fileName = "/plans/site 4.m2d";
  const TopViewLibraries libs = sampleTopViewLibraries();
  TopView v;
  ASSERT_TRUE(buildTopView(*d, libs, v));
  const std::vector<std::string> files = {dir.str("plan.drawio"), dir.str("plan.graphml"),
                                          dir.str("plan.svg")};
  ASSERT_TRUE(exportDiagram(*d, libs, ExportFormat::kDrawio, dir.str("plan")));
  ASSERT_TRUE(exportDiagram(*d, libs, ExportFormat::kGraphml, files[1]));
  ASSERT_TRUE(exportDiagram(*d, libs, ExportFormat::kSvg, files[2]));
  std::string browserOut, networkxOut;
  readBack(files, dir.str(), browserOut, networkxOut);
  const Facts mx(browserOut), nx(networkxOut);
  ASSERT_TRUE(mx.done && mx.errors.empty()) << browserOut;
  ASSERT_TRUE(nx.done && nx.errors.empty()) << networkxOut;

  // --- draw.io, as mxGraph decodes it ---
  EXPECT_EQ(mx.at(0, "doc", "root"), "mxfile");
  EXPECT_EQ(mx.at(0, "doc", "compressed"), "false");
  EXPECT_EQ(mx.at(0, "doc", "page"), "site 4");
  EXPECT_EQ(mx.at(0, "doc", "layers"), "5");
  const char* layerNames[] = {"Background", "Group 1", "Group 2", "Group 3", "Group 4"};
  for (int32_t l = 0; l < kLayerCount; ++l) {
    EXPECT_EQ(mx.at(0, layerCell(l), "kind"), "layer");
    EXPECT_EQ(mx.at(0, layerCell(l), "label"), layerNames[l]);
    EXPECT_EQ(mx.at(0, layerCell(l), "index"), std::to_string(l));
  }
  EXPECT_EQ(mx.objects(0, "kind").size(), 5 + v.nodes.size() + v.edges.size() + 2);
  for (const TopViewNode& n : v.nodes) {
    const std::string id = nodeId(n.slot);
    EXPECT_EQ(mx.at(0, id, "kind"), "vertex");
    EXPECT_EQ(mx.at(0, id, "parent"), layerCell(n.layer));
    EXPECT_EQ(mx.at(0, id, "label"), n.name);
    expectNumbers(mx.at(0, id, "geometry"), {n.x, n.y, n.width, n.height}, id);
    EXPECT_EQ(mx.at(0, id, "style:shape"), "image");
    EXPECT_EQ(mx.at(0, id, "image"), "data:image/png,");
    EXPECT_GT(std::stoi(mx.at(0, id, "imagePng")), 50) << id;
  }
  EXPECT_EQ(mx.prop(0, nodeId(s.router), "MGMT_IPv4"), "127.0.0.1/32");
  EXPECT_EQ(mx.prop(0, nodeId(s.router), "Role"), "Access");
  EXPECT_EQ(mx.prop(0, nodeId(s.router), "Device_type"), "L3 Device");
  EXPECT_EQ(mx.prop(0, nodeId(s.router), "Management_IPv4"), "10.0.0.1");
  EXPECT_EQ(mx.prop(0, nodeId(s.network), "Device_type"), "L3 Network");
  EXPECT_EQ(mx.prop(0, nodeId(s.network), "IPv4_networks"), "10.0.1.0/24");
  EXPECT_EQ(mx.prop(0, nodeId(s.rackA), "Location"), "");

  // Edges: ends, waypoints, free end points, look.
  for (const TopViewEdge& e : v.edges) {
    const std::string id = edgeId(e.slot);
    const Connector& c = *d->connectors[size_t(e.slot)];
    EXPECT_EQ(mx.at(0, id, "kind"), "edge");
    EXPECT_EQ(mx.at(0, id, "parent"), layerCell(c.layer));
    EXPECT_EQ(mx.has(0, id, "source"), c.end1 >= 0) << id;
    EXPECT_EQ(mx.has(0, id, "target"), c.end2 >= 0) << id;
    if (c.end1 >= 0) {
      EXPECT_EQ(mx.at(0, id, "source"), nodeId(c.end1));
    }
    if (c.end2 >= 0) {
      EXPECT_EQ(mx.at(0, id, "target"), nodeId(c.end2));
    }
    // The waypoints are the bends: every point but a free end's.
    std::vector<double> bends;
    for (size_t i = 1; i + 1 < e.path.size(); ++i) bends.insert(bends.end(), {e.path[i].x, e.path[i].y});
    if (bends.empty()) {
      EXPECT_FALSE(mx.has(0, id, "points")) << id;
    } else {
      expectNumbers(mx.at(0, id, "points"), bends, id);
    }
    expectNumbers(mx.at(0, id, "sourcePoint"), {e.path.front().x, e.path.front().y}, id);
    expectNumbers(mx.at(0, id, "targetPoint"), {e.path.back().x, e.path.back().y}, id);
    const bool arrowEnd = c.type == kConnectorArrow || c.type == kConnectorDArrow;
    EXPECT_EQ(mx.at(0, id, "style:endArrow"), arrowEnd ? "classic" : "none") << id;
    EXPECT_EQ(mx.at(0, id, "style:startArrow"), c.type == kConnectorDArrow ? "classic" : "none");
    EXPECT_EQ(mx.has(0, id, "style:dashed"), c.type == kConnectorLightning) << id;
    EXPECT_EQ(mx.at(0, id, "style:strokeColor"), topViewColour(e.colour));
  }
  // The five connector types of the sample: one with free ends at both sides, one at its start.
  EXPECT_FALSE(mx.has(0, edgeId(s.looseEnds), "source"));
  EXPECT_EQ(mx.at(0, edgeId(s.looseEnds), "parent"), "2");
  EXPECT_EQ(mx.at(0, edgeId(s.carrier), "style:strokeColor"), "#1529C9");
  // Port names: labels at the carrier's two ends.
  EXPECT_EQ(mx.at(0, edgeId(s.carrier) + "-a", "label"), "eth1");
  EXPECT_EQ(mx.at(0, edgeId(s.carrier) + "-a", "parent"), edgeId(s.carrier));
  EXPECT_EQ(mx.at(0, edgeId(s.carrier) + "-a", "relative"), "-1");
  EXPECT_EQ(mx.at(0, edgeId(s.carrier) + "-b", "label"), "xe-0/0/7");
  EXPECT_EQ(mx.at(0, edgeId(s.carrier) + "-b", "relative"), "1");
  EXPECT_EQ(mx.prop(0, edgeId(s.carrier), "Interface"), "eth1");
  EXPECT_EQ(mx.prop(0, edgeId(s.carrier), "B_end"), "xe-0/0/7");

  // --- GraphML, as networkx reads it ---
  EXPECT_EQ(nx.at(1, "doc", "directed"), "b:True");
  int freeEnds = 0;
  for (const TopViewEdge& e : v.edges) freeEnds += (e.source < 0) + (e.target < 0);
  EXPECT_EQ(nx.at(1, "doc", "nodes"), "i:" + std::to_string(v.nodes.size() + size_t(freeEnds)));
  EXPECT_EQ(nx.at(1, "doc", "edges"), "i:" + std::to_string(v.edges.size()));
  for (const TopViewNode& n : v.nodes) {
    const std::string id = nodeId(n.slot);
    EXPECT_EQ(nx.attr(1, id, "kind"), "element");
    if (!n.name.empty()) {
      EXPECT_EQ(nx.attr(1, id, "name"), n.name);
      EXPECT_EQ(nx.attr(1, id, "label"), n.name);  // yEd's node label
    }
    expectNumbers(nx.attr(1, id, "x", 'f') + " " + nx.attr(1, id, "y", 'f') + " " +
                      nx.attr(1, id, "width", 'f') + " " + nx.attr(1, id, "height", 'f'),
                  {n.x, n.y, n.width, n.height}, id);
    EXPECT_EQ(nx.attr(1, id, "layer"), layerNames[n.layer]);
    EXPECT_EQ(nx.attr(1, id, "library"), n.library);
    EXPECT_EQ(nx.attr(1, id, "mesh"), n.mesh);
    expectProperties(nx, 1, id, n.properties);
  }
  EXPECT_EQ(nx.attr(1, nodeId(s.snmp), "library"), "SNMP");
  EXPECT_EQ(nx.attr(1, nodeId(s.router), "MGMT IPv4"), "127.0.0.1/32");
  EXPECT_EQ(nx.attr(1, nodeId(s.router), "IPv4 addresses"), "10.0.0.1/24, 10.0.1.1/24, 10.0.2.1/24");
  for (const TopViewEdge& e : v.edges) {
    const std::string id = edgeId(e.slot);
    const Connector& c = *d->connectors[size_t(e.slot)];
    EXPECT_EQ(nx.at(1, id, "source"), "s:" + (c.end1 >= 0 ? nodeId(c.end1) : id + ".a"));
    EXPECT_EQ(nx.at(1, id, "target"), "s:" + (c.end2 >= 0 ? nodeId(c.end2) : id + ".b"));
    EXPECT_EQ(nx.attr(1, id, "type"), topViewTypeName(c.type));
    EXPECT_EQ(nx.attr(1, id, "layer"), layerNames[c.layer]);
    EXPECT_EQ(nx.attr(1, id, "colour"), topViewColour(e.colour));
    expectProperties(nx, 1, id, e.properties);
    if (c.end1 < 0) {
      EXPECT_EQ(nx.attr(1, id + ".a", "kind"), "point");
    }
    if (c.end2 < 0) {
      EXPECT_EQ(nx.attr(1, id + ".b", "kind"), "point");
    }
  }
  EXPECT_EQ(nx.attr(1, edgeId(s.carrier), "A end"), "eth1");
  EXPECT_EQ(nx.attr(1, edgeId(s.carrier), "B end"), "xe-0/0/7");
  EXPECT_EQ(nx.attr(1, edgeId(s.carrier), "label"), "eth1");  // yEd's first edge label
  EXPECT_EQ(nx.attr(1, edgeId(s.carrier), "Interface"), "eth1");

  // --- SVG, as chromium shows it ---
  expectNumbers(mx.at(2, "doc", "size"), {v.width, v.height}, "page");
  EXPECT_EQ(mx.at(2, "doc", "title"), "site 4");
  for (int32_t l = 0; l < kLayerCount; ++l)
    EXPECT_EQ(mx.at(2, "layer" + std::to_string(l), "label"), layerNames[l]);
  for (const TopViewNode& n : v.nodes) {
    const std::string id = nodeId(n.slot);
    EXPECT_EQ(mx.at(2, id, "layer"), "layer" + std::to_string(n.layer));
    EXPECT_EQ(mx.at(2, id, "title"), n.name);
    EXPECT_EQ(mx.at(2, id, "text"), n.name);
    EXPECT_EQ(mx.at(2, id, "picture"), "use");
    expectNumbers(mx.at(2, id, "box"), {n.x, n.y, n.width, n.height}, id);
  }
  for (const TopViewEdge& e : v.edges) {
    const std::string id = edgeId(e.slot);
    const std::vector<TopViewPoint> seen = topViewVisiblePath(v, e);
    std::vector<double> points;
    for (const TopViewPoint& p : seen) points.insert(points.end(), {p.x, p.y});
    expectNumbers(mx.at(2, id, "points"), points, id);
    EXPECT_EQ(mx.at(2, id, "dashed"), e.type == kConnectorLightning ? "1" : "0");
    EXPECT_EQ(mx.at(2, id, "arrows"), std::string(e.type == kConnectorDArrow ? "1" : "0") + " " +
                                          (topViewArrowAtEnd(e.type) ? "1" : "0"));
  }
  EXPECT_EQ(mx.at(2, "layer0.port0", "text"), "eth1");
  EXPECT_EQ(mx.at(2, "layer0.port1", "text"), "xe-0/0/7");

  // The screenshot: each element's picture where the top view puts its box.
  Picture shot;
  ASSERT_TRUE(loadPng(dir.str("plan.svg.png"), shot));
  ASSERT_EQ(shot.w, uint32_t(v.width));
  ASSERT_EQ(shot.h, uint32_t(v.height));
  struct Want {
    int32_t slot;
    Rgb colour;
  } wants[] = {{s.router, kRouterColour}, {s.network, kCloudColour}, {s.rackA, kRackColour},
               {s.rackB, kRackColour},   {s.snmp, kSnmpColour}};
  for (const Want& w : wants) {
    const TopViewNode* n = nullptr;
    for (const TopViewNode& x : v.nodes) n = x.slot == w.slot ? &x : n;
    ASSERT_NE(n, nullptr);
    const double cx = n->x + n->width / 2, cy = n->y + n->height / 2;
    int hits = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) hits += near(shot.at(cx + dx, cy + dy), w.colour);
    EXPECT_GE(hits, 40) << "the picture of slot " << w.slot << " at " << cx << ", " << cy;
  }
  // Away from everything the page is white.
  const uint8_t* corner = shot.at(2, 2);
  EXPECT_TRUE(corner[0] > 245 && corner[1] > 245 && corner[2] > 245);
  if (const char* keep = std::getenv("QV_EXPORT_SHOTS")) {
    std::filesystem::create_directories(keep);
    for (const char* f : {"plan.svg.png", "plan.svg", "plan.drawio", "plan.graphml"})
      std::filesystem::copy_file(dir.str(f), std::string(keep) + "/" + f,
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

// The text as a file name can hold it: no "/" or "." (which would end the folder or start the
// extension), at most 40 bytes.
std::string fileNamePart(std::string t) {
  t.resize(std::min<size_t>(t.size(), 40));
  for (char& c : t)
    if (c == '/' || c == '.') c = '_';
  return t;
}

TEST(ExportReaders, HostileTextsComeBackExactlyInAllThreeFormats) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"quotes", "say \"hi\" & 'bye'"},
      {"markup", "<b>bold</b> <!-- x --> <![CDATA[ y ]]> <?pi?>"},
      {"references", "]]> &amp; &#65; &lt; &#x0; &"},
      {"controls", std::string("a\x01\x02\x08\x0B\x0C\x0E\x1F\x7F z")},
      {"line breaks", "line 1\nline 2\ttab\rreturn"},
      {"broken UTF-8", "\xC3\x28 \xE2\x82\x28 \xFF\xFE caf\xE9 \xA0\x80\x9F"},
      {"every high byte", [] {
         std::string s;
         for (int b = 0x80; b < 0xFF; ++b) s += char(b);
         return s;
       }()},
  };
  ScratchDir dir;
  const TopViewLibraries libs = sampleTopViewLibraries();
  std::vector<std::string> files;
  std::vector<SampleSlots> slots(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string& t = cases[i].text;
    auto d = exportSample(slots[i], t.c_str(), t.c_str());
    d->fileName = "/plans/" + fileNamePart(t) + ".m2d";
    addTextField(d->elements[size_t(slots[i].rackA)]->data, t.c_str(), t.c_str(), false, "1");
    for (const ExportFormatInfo& f : kExportFormats) {
      files.push_back(dir.str("case" + std::to_string(i) + f.extension));
      ASSERT_TRUE(exportDiagram(*d, libs, f.format, files.back())) << cases[i].what;
    }
  }
  std::string browserOut, networkxOut;
  readBack(files, dir.str(), browserOut, networkxOut);
  const Facts br(browserOut), nx(networkxOut);
  ASSERT_TRUE(br.done && br.errors.empty()) << browserOut;
  ASSERT_TRUE(nx.done && nx.errors.empty()) << networkxOut;

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string want = expectedUtf8(c.text.substr(0, kElementNameSize - 1));
    const std::string wantField = expectedUtf8(c.text);
    const std::string title = fileNamePart(c.text);
    const std::string router = nodeId(slots[i].router), rack = nodeId(slots[i].rackA);
    const std::string carrier = edgeId(slots[i].carrier);
    const int drawio = int(i * 3), graphml = drawio + 1, svg = drawio + 2;
    SCOPED_TRACE(c.what);

    EXPECT_EQ(br.at(drawio, router, "label"), want);
    EXPECT_EQ(br.at(drawio, carrier + "-b", "label"), wantField);
    EXPECT_EQ(br.at(drawio, "doc", "page"), expectedUtf8(title));
    // The field is there under some name XML accepts, with its value whole.
    int found = 0;
    for (const auto& [key, value] : br.values)
      if (std::get<0>(key) == drawio && std::get<1>(key) == rack &&
          std::get<2>(key).rfind("prop:", 0) == 0 && value == wantField)
        ++found;
    EXPECT_EQ(found, 1);

    EXPECT_EQ(nx.attr(graphml, router, "name"), want);
    EXPECT_EQ(nx.attr(graphml, router, "label"), want);
    EXPECT_EQ(nx.attr(graphml, rack, wantField), wantField);
    EXPECT_EQ(nx.attr(graphml, carrier, "B end"), wantField);

    EXPECT_EQ(br.at(svg, router, "title"), want);
    EXPECT_EQ(br.at(svg, router, "text"), want);
    EXPECT_EQ(br.at(svg, "layer0.port1", "text"), wantField);
    EXPECT_EQ(br.at(svg, "doc", "title"), expectedUtf8(title));
  }
}

}  // namespace
