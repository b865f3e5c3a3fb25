// The diagram file on the disk: a file is read only as far as its records go, and a save
// gives the file the permissions its contents call for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "data/l3.h"
#include "diagram/diagram.h"
#include "files/file_test_util.h"
#include "meshgroup/m2m_file.h"

namespace {

// Bytes this process has asked the kernel to read so far.
uint64_t bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// A file of `size` bytes that starts with `head` and holds no data on the disk after it.
void sparseFile(const std::string& path, const std::string& head, off_t size) {
  const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, head.data(), head.size()), ssize_t(head.size()));
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

mode_t modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

}  // namespace

TEST(DiagramFileDisk, AFileIsReadOnlyAsFarAsItsRecordsGo) {
  TempDir dir;
  const off_t gigabyte = off_t(1) << 30;
  struct Case {
    const char* what;
    std::string head;
    std::function<const char*(const std::string&)> open;  // what the reader says
    const char* says;
  } cases[] = {
      {"a diagram of another version", "206",
       [](const std::string& p) {
         DiagramFileContents c;
         loadDiagram(p, c);
         return diagramLoadText(c.stage);
       },
       "FILE VERSION MISMATCH"},
      {"a diagram whose slot counts are zero", std::string("205\0\0\0\0", 7),
       [](const std::string& p) {
         DiagramFileContents c;
         loadDiagram(p, c);
         return diagramLoadText(c.stage);
       },
       "FILE CORRUPTED"},
      {"a mesh group of another version", "201",
       [](const std::string& p) {
         auto g = std::make_unique<MeshGroup>();
         return loadMeshGroup(p, *g) ? "read" : "refused";
       },
       "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "big.m2d";
    sparseFile(path, c.head, gigabyte);
    const uint64_t before = bytesRead();
    EXPECT_STREQ(c.open(path), c.says);
    EXPECT_LT(bytesRead() - before, uint64_t(16) << 20) << "read far past the first records";
  }
}

TEST(DiagramFileDisk, ANewFileWithCommunitiesIsPrivateAnExistingOneKeepsItsMode) {
  TempDir dir;
  const mode_t mask = umask(022);
  SampleSlots s;
  std::unique_ptr<Diagram> withCommunity = sampleDiagram(&s);
  ASSERT_EQ(withCommunity->elements[size_t(s.router)]->l3.device->community, "public");
  std::unique_ptr<Diagram> without = sampleDiagram(&s);
  setL3DeviceCommunity(*without->elements[size_t(s.router)]->l3.device, "");
  const std::vector<StoredLibrary> libs = sampleLibraries();

  ASSERT_TRUE(saveDiagram(*withCommunity, dir / "secret.m2d", libs));
  EXPECT_EQ(modeOf(dir / "secret.m2d"), 0600);
  ASSERT_TRUE(saveDiagram(*without, dir / "open.m2d", libs));
  EXPECT_EQ(modeOf(dir / "open.m2d"), 0644);
  // Saved again, each keeps the mode it has, whatever it holds now.
  ASSERT_EQ(chmod((dir / "open.m2d").c_str(), 0640), 0);
  ASSERT_TRUE(saveDiagram(*withCommunity, dir / "open.m2d", libs));
  EXPECT_EQ(modeOf(dir / "open.m2d"), 0640);
  ASSERT_TRUE(saveDiagram(*without, dir / "secret.m2d", libs));
  EXPECT_EQ(modeOf(dir / "secret.m2d"), 0600);

  // A mesh group saved over a private file keeps it private.
  auto g = std::make_unique<MeshGroup>();
  ASSERT_TRUE(saveMeshGroup(*g, dir / "shapes.m2m"));
  EXPECT_EQ(modeOf(dir / "shapes.m2m"), 0644);
  ASSERT_EQ(chmod((dir / "shapes.m2m").c_str(), 0600), 0);
  ASSERT_TRUE(saveMeshGroup(*g, dir / "shapes.m2m"));
  EXPECT_EQ(modeOf(dir / "shapes.m2m"), 0600);
  umask(mask);
}
