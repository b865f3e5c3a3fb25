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
  size_t numbers = 0;  // about 10 characters each
  for (const WebGlMesh& m : lib.meshes) numbers += m.vertices.size() + m.indices.size() / 2;
  out.reserve(out.size() + numbers * 10 + lib.meshes.size() * 100);
  ScriptOut o{out};
  o << v << " = new Array();\n" << i << " = new Array();\n";
  o << i << ".nMeshes = " << int(lib.meshes.size()) << ";\n"
    << i << ".nTextures = " << int(lib.textures.size()) << ";\n";
  for (size_t j = 0; j < lib.meshes.size(); ++j) {
    const WebGlMesh& m = lib.meshes[j];
    o << v << "[" << int(j) << "]=[";
    const std::vector<float>& p = m.vertices;
    for (size_t k = 0; k + 8 <= p.size(); k += 8) {
      o << '\t';
      for (size_t c = k; c < k + 8; ++c) o << finiteOr0(p[c]) << ',';
    }
    o << "];\n";
    o << i << "[" << int(j) << "] = [";
    for (uint16_t index : m.indices) o << int(index) << ',';
    o << "];\n" << i << "[" << int(j) << "].numIndex = " << int(m.indices.size()) << ";\n";
    o << i << "[" << int(j) << "].imgid = " << int(m.textureIndex) << ";\n";
  }
}

namespace {

void appendFontTable(std::string& out) {
  out += "var f=[];";
  for (int code = 32; code < 256; ++code) {
    const WebGlGlyph& g = kWebGlGlyphs[code - 32];
    ScriptOut(out) << "f[" << code << "]=[" << int(g.x1) << "," << int(g.y1) << "," << int(g.x2)
                   << "," << int(g.y2) << "];";
  }
  out += "\n";
}

}  // namespace

void appendLibraryArrays(std::string& out, const WebGlLibraries& libs) {
  appendLibraryBlock(out, libs.global, "meshGlobalV", "meshGlobalI");
  appendLibraryBlock(out, libs.snmp, "meshSNMPV", "meshSNMPI");
  out += "var meshV = new Array();\nvar meshI = new Array();\n";
  ScriptOut(out) << "meshI.numMeshgroups = " << int(libs.diagram.size()) << ";\n";
  for (size_t k = 0; k < libs.diagram.size(); ++k) {
    std::string v, i;
    appendFormat(v, "meshV[%i]", int(k));
    appendFormat(i, "meshI[%i]", int(k));
    appendLibraryBlock(out, libs.diagram[k], v.c_str(), i.c_str());
  }
  appendFontTable(out);
}
