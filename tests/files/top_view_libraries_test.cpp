// The loaded libraries' names and thumbnails as the exports take them: read back from the
// previews (software driver), drawn afresh where a file brought only a blank placeholder, and
// none at all where the driver cannot draw.
#include <gtest/gtest.h>

#include <cstring>

#include "diagram/diagram.h"
#include "files/top_view_libraries.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/library_io.h"
#include "files/top_view_libraries_env.h"

namespace {

// The libraries loaded on an engine, the diagram's thumbnails collected from them.
struct Collected {
  EngineContext e;
  std::unique_ptr<Diagram> d = threeMeshes();
  TopViewLibraries libs;
  bool ok = false;
  explicit Collected(bool software) : e(software) {
    ok = e.ok() && loadLibraries(e.rc);
    if (ok) collectTopViewLibraries(e.rc, *d, libs);
  }
};

TEST(TopViewLibraries, UsedMeshesGetTheirPreviewsAndBlankOnesAreDrawnAfresh) {
  Collected c(true);
  ASSERT_TRUE(c.ok);
  EngineContext& e = c.e;
  const TopViewLibraries& libs = c.libs;
  auto& d = c.d;
  ASSERT_EQ(libs.diagram.size(), 1u);
  EXPECT_EQ(libs.diagram[0].name, "Network");
  EXPECT_EQ(libs.snmp.name, "SNMP");
  const MeshLibrary& net = *e.rc.libraries[0];
  ASSERT_EQ(libs.diagram[0].meshes.size(), net.entries.size());
  for (size_t i = 0; i < net.entries.size(); ++i) {
    const TopViewMesh& m = libs.diagram[0].meshes[i];
    EXPECT_EQ(m.name, net.entries[i].name);
    const bool used = i == 0 || i == 2;
    EXPECT_EQ(m.thumbnail.width, used ? 64u : 0u) << i;
    if (used) {
      EXPECT_GT(distinctPixels(m.thumbnail), 100) << "a drawn mesh, not one colour";
    }
  }
  EXPECT_GT(distinctPixels(libs.snmp.meshes[1].thumbnail), 100);
  EXPECT_EQ(libs.snmp.meshes[0].thumbnail.width, 0u);
  TextureRecord preview;
  ASSERT_TRUE(readTextureBack(net.entries[2].preview, preview));
  EXPECT_TRUE(libs.diagram[0].meshes[2].thumbnail.pixels == preview.pixels);

  // A diagram file written where nothing could draw holds a blank preview; the export draws
  // the mesh again, the same picture as its library's loading drew.
  TextureRecord blank = preview;
  for (size_t i = 0; i < blank.pixels.size(); i += 4)
    blank.pixels[i] = blank.pixels[i + 1] = blank.pixels[i + 2] = 128, blank.pixels[i + 3] = 0;
  MeshEntry& entry = e.rc.libraries[0]->entries[2];
  irr::video::ITexture* old = entry.preview;
  entry.preview = makeTexture(e.rc, blank, "_blank_preview");
  ASSERT_NE(entry.preview, nullptr);
  TopViewLibraries again;
  collectTopViewLibraries(e.rc, *d, again);
  EXPECT_TRUE(again.diagram[0].meshes[2].thumbnail.pixels == preview.pixels);
  e.rc.driver->removeTexture(entry.preview);
  entry.preview = old;
}

TEST(TopViewLibraries, WithoutADriverThatDrawsThereAreNamesButNoThumbnails) {
  Collected c(false);
  ASSERT_TRUE(c.ok);
  EngineContext& e = c.e;
  const TopViewLibraries& libs = c.libs;
  ASSERT_EQ(libs.diagram.size(), 1u);
  EXPECT_EQ(libs.diagram[0].meshes[0].name, e.rc.libraries[0]->entries[0].name);
  for (const TopViewMesh& m : libs.diagram[0].meshes) EXPECT_TRUE(m.thumbnail.pixels.empty());
  for (const TopViewMesh& m : libs.snmp.meshes) EXPECT_TRUE(m.thumbnail.pixels.empty());
}

}  // namespace
