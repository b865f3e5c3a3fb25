#include "webgl/library_script.h"

#include "webgl/script_text.h"
#include "webgl/webgl_glyphs.h"

std::string diagramImagePrefix(int32_t k) {
  std::string s;
  appendFormat(s, "img_%.3i", k);
  return s;
}

std::string imageFileName(const std::string& prefix, int32_t texture) {
  std::string s;
  appendFormat(s, "img/%s_%.3i.png", prefix.c_str(), texture);
  return s;
}

void appendLibraryBlock(std::string& out, const WebGlLibrary& lib, const char* v, const char* i) {
  appendFormat(out, "%s = new Array();\n%s = new Array();\n", v, i);
  appendFormat(out, "%s.nMeshes = %i;\n%s.nTextures = %i;\n", i, int(lib.meshes.size()), i,
               int(lib.textures.size()));
  for (size_t j = 0; j < lib.meshes.size(); ++j) {
    const WebGlMesh& m = lib.meshes[j];
    appendFormat(out, "%s[%i]=[", v, int(j));
    const std::vector<float>& p = m.vertices;
    for (size_t k = 0; k + 8 <= p.size(); k += 8)
      appendFormat(out, "\t%f,%f,%f,%f,%f,%f,%f,%f,", finiteOr0(p[k]), finiteOr0(p[k + 1]),
                   finiteOr0(p[k + 2]), finiteOr0(p[k + 3]), finiteOr0(p[k + 4]),
                   finiteOr0(p[k + 5]), finiteOr0(p[k + 6]), finiteOr0(p[k + 7]));
    out += "];\n";
    appendFormat(out, "%s[%i] = [", i, int(j));
    for (uint16_t index : m.indices) appendFormat(out, "%i,", int(index));
    appendFormat(out, "];\n%s[%i].numIndex = %i;\n", i, int(j), int(m.indices.size()));
    appendFormat(out, "%s[%i].imgid = %i;\n", i, int(j), int(m.textureIndex));
  }
}

namespace {

void appendFontTable(std::string& out) {
  out += "var f=[];";
  for (int code = 32; code < 256; ++code) {
    const WebGlGlyph& g = kWebGlGlyphs[code - 32];
    appendFormat(out, "f[%i]=[%i,%i,%i,%i];", code, g.x1, g.y1, g.x2, g.y2);
  }
  out += "\n";
}

}  // namespace

void appendLibraryArrays(std::string& out, const WebGlLibraries& libs) {
  appendLibraryBlock(out, libs.global, "meshGlobalV", "meshGlobalI");
  appendLibraryBlock(out, libs.snmp, "meshSNMPV", "meshSNMPI");
  out += "var meshV = new Array();\nvar meshI = new Array();\n";
  appendFormat(out, "meshI.numMeshgroups = %i;\n", int(libs.diagram.size()));
  for (size_t k = 0; k < libs.diagram.size(); ++k) {
    std::string v, i;
    appendFormat(v, "meshV[%i]", int(k));
    appendFormat(i, "meshI[%i]", int(k));
    appendLibraryBlock(out, libs.diagram[k], v.c_str(), i.c_str());
  }
  appendFontTable(out);
}
