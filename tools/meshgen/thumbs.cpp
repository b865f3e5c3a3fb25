// Contact sheet of mesh libraries, for looking at them by eye: every mesh of every file given
// is drawn the way the library panel's previews show it (orthographic, from the front right
// and above, grey background), with its name, into one PNG. Uses the engine's software
// renderer on a console device, so no display is needed.
//   qv_meshthumbs out.png cell a.m2m b.m2m ...
#include <irrlicht.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "meshgroup/geometry.h"
#include "meshgroup/m2m_file.h"

using namespace irr;

namespace {

// The caller gets the one reference to the returned mesh and must drop it.
scene::SMesh* engineMesh(const MeshGeometry& mg) {
  auto* buf = new scene::SMeshBuffer();
  std::vector<video::S3DVertex> v;
  for (const Vertex& x : mg.geometry.vertices)
    v.emplace_back(x.px, x.py, x.pz, x.nx, x.ny, x.nz, video::SColor(x.color), x.u, x.v);
  buf->append(v.data(), u32(v.size()), mg.geometry.indices.data(), u32(mg.geometry.indices.size()));
  auto* mesh = new scene::SMesh();
  mesh->addMeshBuffer(buf);
  // The mesh took its own reference when the buffer was added; without this drop the buffer would
  // never be freed.
  buf->drop();
  mesh->recalculateBoundingBox();
  return mesh;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s out.png cell files...\n", argv[0]);
    return 2;
  }
  // Text that is not a number gives 0 here; the sheet needs a positive cell size.
  const int cell = std::atoi(argv[2]);
  std::vector<MeshGroup*> groups;
  int total = 0;
  for (int i = 3; i < argc; ++i) {
    auto* g = new MeshGroup;
    if (!loadMeshGroup(argv[i], *g)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    groups.push_back(g);
    total += g->meshCount;
  }
  // Rounds up with one cell more than there are meshes, because cell 0 stays empty: 7 meshes fit
  // in one row, 8 need two.
  const int cols = 8, rows = (total + cols) / cols;
  const int labelH = 12;
  FILE* devnull = std::fopen("/dev/null", "w");
  SIrrlichtCreationParameters p;
  p.DeviceType = EIDT_CONSOLE;
  p.DriverType = video::EDT_BURNINGSVIDEO;
  p.WindowSize = core::dimension2du(u32(cols * cell), u32(rows * (cell + labelH)));
  // The console device prints its picture as text to the FILE pointer passed as window id, so it
  // is sent to /dev/null.
  p.WindowId = devnull;
  p.LoggingLevel = ELL_NONE;
  IrrlichtDevice* dev = createDeviceEx(p);
  if (!dev) return 1;
  video::IVideoDriver* drv = dev->getVideoDriver();
  scene::ISceneManager* smgr = dev->getSceneManager();
  gui::IGUIFont* font = dev->getGUIEnvironment()->getBuiltInFont();
  scene::ICameraSceneNode* cam = smgr->addCameraSceneNode();
  scene::ILightSceneNode* light = smgr->addLightSceneNode(nullptr, core::vector3df(0, 100, 0),
                                                          video::SColorf(1, 1, 1, 1), 10000);
  // A directional light takes its direction from the rotation, so the position given above does
  // not matter.
  light->getLightData().Type = video::ELT_DIRECTIONAL;
  light->setRotation(core::vector3df(45, -15, 0));
  smgr->setAmbientLight(video::SColorf(0.3764706f, 0.3764706f, 0.3764706f, 0));

  drv->beginScene(true, true, video::SColor(255, 40, 40, 40));
  {
    // The software renderer does not draw with the first texture made; make a throwaway one.
    drv->addTexture(core::dimension2du(4, 4), "_warm");
    scene::IMeshSceneNode* warm = smgr->addCubeSceneNode(1.0f, nullptr, -1, core::vector3df(0, -50, 0));
    cam->setPosition(core::vector3df(0, -48, -2));
    cam->setTarget(core::vector3df(0, -50, 0));
    smgr->drawAll();
    warm->remove();
    // Paints over the warm-up cube, which would otherwise remain on the sheet.
    drv->draw2DRectangle(video::SColor(255, 40, 40, 40), core::rect<s32>(0, 0, cols * cell, rows * (cell + labelH)));
  }
  // The first cell stays empty: the software renderer draws nothing into a viewport at the
  // origin of the screen.
  int n = 1, counter = 0;
  for (MeshGroup* g : groups) {
    std::vector<video::ITexture*> textures;
    for (int t = 0; t < g->textureCount; ++t) {
      const TextureRecord& r = g->textures[t];
      // With both flags false the image copies the pixels, so the record keeps its own data and
      // the cast does not lead to writes.
      video::IImage* img = drv->createImageFromData(video::ECOLOR_FORMAT(r.format),
                                                    core::dimension2du(r.width, r.height),
                                                    (void*)r.pixels.data(), false, false);
      std::string name = "_t" + std::to_string(counter++);
      textures.push_back(drv->addTexture(name.c_str(), img));
      img->drop();
    }
    // n advances in the loop header, so a mesh skipped by continue still uses up its cell, and the
    // later ones keep their places.
    for (int i = 0; i < g->meshCount; ++i, ++n) {
      const Mesh& m = *g->meshes[i];
      int x0 = (n % cols) * cell, y0 = (n / cols) * (cell + labelH);
      MeshGeometry mg;
      // A mesh is drawn only if all its parts were built; a partial or empty one is reported and
      // its cell left blank, without changing the exit code.
      if (!buildMeshGeometry(m, mg) || mg.partsBuilt != m.partCount || mg.partsBuilt == 0) {
        std::fprintf(stderr, "%s: mesh %d (%s) does not build\n", g->name, i, m.name);
        continue;
      }
      scene::SMesh* mesh = engineMesh(mg);
      float sx = m.sizeX, sy = m.sizeY, sz = m.sizeZ;
      // The longest side after scaling sets the zoom. A mesh measuring 2 by 1 by 1 gives s = 2 and
      // a view 3 units wide, so a margin remains.
      float s = std::max({sx * (mg.maxX - mg.minX), sy * (mg.maxY - mg.minY), sz * (mg.maxZ - mg.minZ)});
      core::vector3df c((mg.maxX + mg.minX) * sx / 2, (mg.maxY + mg.minY) * sy / 2,
                        (mg.maxZ + mg.minZ) * sz / 2);
      // The node stands at y = -50, hence the shift here and in the target. The camera sits to the
      // right, above and in front of the centre, at distances that grow with s.
      cam->setPosition(core::vector3df(c.X + 0.2f * s, c.Y + 0.5f * s - 50, c.Z - 0.5f * s));
      cam->setTarget(core::vector3df(c.X, c.Y - 50, c.Z));
      core::matrix4 proj;
      proj.buildProjectionMatrixOrthoLH(1.5f * s, 1.5f * s, 0, 20);
      cam->setProjectionMatrix(proj, true);
      scene::IMeshSceneNode* node = smgr->addMeshSceneNode(mesh, nullptr, -1,
                                                           core::vector3df(0, -50, 0),
                                                           core::vector3df(0, 0, 0),
                                                           core::vector3df(sx, sy, sz));
      node->setAutomaticCulling(scene::EAC_OFF);
      if (m.textureIndex >= 0) node->setMaterialTexture(0, textures[m.textureIndex]);
      // The node's scale also stretches the normals; without this the lighting would depend on the
      // mesh size.
      node->getMaterial(0).NormalizeNormals = true;
      node->getMaterial(0).Shininess = 0;
      node->getMaterial(0).Lighting = m.light != 0;
      drv->setViewPort(core::rect<s32>(x0, y0, x0 + cell, y0 + cell));
      drv->draw2DRectangle(video::SColor(255, 128, 128, 128), core::rect<s32>(0, 0, cell, cell));
      // The camera takes a new view only when the scene is drawn: draw twice, keep the second.
      smgr->drawAll();
      drv->draw2DRectangle(video::SColor(255, 128, 128, 128), core::rect<s32>(0, 0, cell, cell));
      // The first pass left depths from the previous view, which could hide parts of the second.
      drv->clearZBuffer();
      smgr->drawAll();
      node->remove();
      // Removing the node released only the node's reference; this gives up the one from
      // engineMesh.
      mesh->drop();
      // The label is placed in sheet coordinates, so the viewport must cover the whole sheet again
      // first.
      drv->setViewPort(core::rect<s32>(0, 0, cols * cell, rows * (cell + labelH)));
      core::stringw label(m.name);
      font->draw(label, core::rect<s32>(x0 + 2, y0 + cell, x0 + cell, y0 + cell + labelH),
                 video::SColor(255, 255, 255, 255));
    }
  }
  drv->endScene();
  video::IImage* shot = drv->createScreenShot();
  // A missing screenshot counts as failure, just like a file that cannot be written.
  bool ok = shot && drv->writeImageToFile(shot, argv[1]);
  if (shot) shot->drop();
  dev->drop();
  for (MeshGroup* g : groups) delete g;
  return ok ? 0 : 1;
}
