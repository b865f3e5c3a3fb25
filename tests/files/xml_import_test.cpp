// The file-level stages of an XML import: opening, the error texts, the libraries asked for,
// and the element slot map.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/byte_io.h"
#include "files/xml_import.h"

namespace {

// Parses from memory, so no file has to exist. The folder only serves as the base for relative
// library paths, and its default has no closing slash, which leaves the joining code to add one.
bool open(XmlImport& imp, const std::string& text, const std::string& folder = "/data/xml") {
  return openXmlImportBytes(imp, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                            folder);
}

// A private folder for files the tests write, removed afterwards.
class XmlImportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/qv_xml_import_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so the files go first. A name written twice is listed
    // twice; its second unlink fails and the result is ignored.
    for (const std::string& f : written) unlink(f.c_str());
    rmdir(dir.c_str());
  }
  // Returns the full path so that a call can sit directly inside openXmlImport, and records it for
  // TearDown.
  std::string write(const char* name, const std::string& text) {
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(writeFileAtomic(path, text.data(), text.size()));
    written.push_back(path);
    return path;
  }
  std::string dir;
  std::vector<std::string> written;
};

}  // namespace

TEST_F(XmlImportFiles, OpeningReportsTheStageReached) {
  XmlImport imp;
  EXPECT_FALSE(openXmlImport(imp, dir + "/missing.xml"));
  EXPECT_STREQ(imp.error, "Error opening file");

  // The same damage with Linux and with Windows line endings names the same line: the third,
  // where the blank inside "/ >" is.
  const std::string bad = "<diagram>\n  <elements>\n    <e name=\"a\"/ >\n  </elements>\n";
  std::string badCrlf;
  // Both arms are made std::string because the conditional operator needs one common type.
  for (char c : bad) badCrlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& text : {bad, badCrlf}) {
    XmlImport damaged;
    EXPECT_FALSE(openXmlImport(damaged, write("bad.xml", text)));
    EXPECT_STREQ(damaged.error, "Error in file. Line: 3");
    EXPECT_TRUE(damaged.root.children.empty());
  }

  XmlImport good;
  ASSERT_TRUE(openXmlImport(good, write("good.xml", "<diagram/>\n")));
  // After a successful open the error already holds the text of the following stage, so error is
  // not empty on success and the return value is what tells.
  EXPECT_STREQ(good.error, "Error processing file");
  EXPECT_EQ(good.folder, dir + "/");
  std::vector<XmlLibrarySource> libs;
  // A diagram with no meshgroupset at all succeeds with zero libraries, unlike one whose
  // meshgroupset is present but empty, which is refused.
  EXPECT_TRUE(readXmlLibrarySources(good, libs));
  EXPECT_TRUE(libs.empty());
}

TEST(XmlImport, LibrariesInTheirOrder) {
  XmlImport imp;
  ASSERT_TRUE(open(imp,
                   "<diagram><meshgroupset>"
                   "<mg file=\"libs\\racks.m2m\"/>"
                   "<mg predef=\"10\"/>"
                   "<mg file=\"/opt/m/walls.m2m\" predef=\"2\"/>"
                   "<note/>"
                   "<mg file=\"C:\\m\\a.m2m\"/>"
                   "</meshgroupset></diagram>"));
  std::vector<XmlLibrarySource> libs;
  ASSERT_TRUE(readXmlLibrarySources(imp, libs));
  ASSERT_EQ(libs.size(), 4u);
  EXPECT_EQ(libs[0].path, "/data/xml/libs/racks.m2m");
  // -1 marks a source that comes from a file; a predefined one has an empty path instead.
  EXPECT_EQ(libs[0].predefined, -1);
  EXPECT_EQ(libs[1].path, "");
  EXPECT_EQ(libs[1].predefined, 10);
  EXPECT_EQ(libs[2].path, "/opt/m/walls.m2m");  // file wins over predef
  // Only a leading slash makes a path absolute. A drive letter does not, so this one is joined to
  // the folder like any relative path once its backslashes are turned.
  EXPECT_EQ(libs[3].path, "/data/xml/C:/m/a.m2m");
  // The set has five children, but note is passed over, so four are counted.
  EXPECT_EQ(imp.libraryCount, 4);
  ASSERT_NE(imp.diagram, nullptr);

  // An empty folder adds no slash, which would otherwise turn a relative path into one from the
  // root.
  EXPECT_EQ(xmlLibraryPath("", "a\\b.m2m"), "a/b.m2m");
  EXPECT_EQ(xmlLibraryPath("dir", "b.m2m"), "dir/b.m2m");
  EXPECT_EQ(xmlLibraryPath("dir/", "/b.m2m"), "/b.m2m");
}

TEST(XmlImport, LibrariesThatCannotBeLoaded) {
  // Each text is well-formed XML, so opening succeeds and the refusal comes from the library step.
  // Names must match exactly, as mgx and Predef show, and one bad mg refuses the whole set even
  // after a good one.
  const char* refused[] = {
      "",
      "<other/>",
      "<diagram><meshgroupset/></diagram>",
      "<diagram><meshgroupset><mgx file=\"a\"/></meshgroupset></diagram>",
      "<diagram><meshgroupset><mg/></meshgroupset></diagram>",
      "<diagram><meshgroupset><mg predef=\"x\"/></meshgroupset></diagram>",
      "<diagram><meshgroupset><mg predef=\"-1\"/></meshgroupset></diagram>",
      "<diagram><meshgroupset><mg Predef=\"1\"/></meshgroupset></diagram>",
      "<diagram><meshgroupset><mg predef=\"1\"/><mg/></meshgroupset></diagram>",
  };
  for (const char* text : refused) {
    XmlImport imp;
    ASSERT_TRUE(open(imp, text)) << text;
    // Starts with one entry so that the emptiness check below proves a refusal clears the caller's
    // list.
    std::vector<XmlLibrarySource> libs(1);
    EXPECT_FALSE(readXmlLibrarySources(imp, libs)) << text;
    EXPECT_STREQ(imp.error, "Error loading meshgroups") << text;
    EXPECT_TRUE(libs.empty()) << text;
  }
}

TEST(XmlImport, ElementsNeedLibrariesAndMapToTheSlotsMade) {
  XmlImport imp;
  ASSERT_TRUE(open(imp, "<diagram><elements><e/><e/></elements></diagram>"));
  std::vector<XmlLibrarySource> libs;
  ASSERT_TRUE(readXmlLibrarySources(imp, libs));
  // Starts non-null so that the null check below proves the call itself reset it. Success with a
  // null pointer means there is nothing to import, which differs from a failure.
  const XmlNode* elements = &imp.root;
  ASSERT_TRUE(beginXmlElements(imp, elements));
  EXPECT_EQ(elements, nullptr);  // a file without libraries imports no elements
  EXPECT_STREQ(imp.error, "Error loading elements");
  EXPECT_EQ(xmlElementSlot(imp, 0), -1);

  ASSERT_TRUE(open(imp, "<diagram><meshgroupset><mg predef=\"0\"/></meshgroupset>"
                        "<elements><e/><x/><e/><e/></elements></diagram>"));
  // The libraries must be read before the elements begin, since having none is what makes
  // beginXmlElements skip them.
  ASSERT_TRUE(readXmlLibrarySources(imp, libs));
  ASSERT_TRUE(beginXmlElements(imp, elements));
  ASSERT_NE(elements, nullptr);
  // The second element could not be made: the third went into slot 1.
  setXmlElementSlot(imp, 0, 0);
  setXmlElementSlot(imp, 1, -1);
  setXmlElementSlot(imp, 2, 1);
  setXmlElementSlot(imp, 3, 7);  // past the elements: ignored
  // Indexes count e children only: x is passed over, so the fourth child is element 2. An element
  // not made, an index past the end and a negative one all answer -1.
  EXPECT_EQ(xmlElementSlot(imp, 0), 0);
  EXPECT_EQ(xmlElementSlot(imp, 1), -1);
  EXPECT_EQ(xmlElementSlot(imp, 2), 1);
  EXPECT_EQ(xmlElementSlot(imp, 3), -1);
  EXPECT_EQ(xmlElementSlot(imp, -1), -1);

  // A missing section gives null with the "loading" text in place; a section that is found moves
  // the text on to "processing".
  EXPECT_EQ(beginXmlConnectors(imp), nullptr);
  EXPECT_STREQ(imp.error, "Error loading connectors");
  EXPECT_EQ(beginXmlBindings(imp), nullptr);
  EXPECT_STREQ(imp.error, "Error loading bindings");
  ASSERT_TRUE(open(imp, "<diagram><connectors/><bindings/></diagram>"));
  ASSERT_TRUE(readXmlLibrarySources(imp, libs));
  // This diagram has neither libraries nor elements, so finding the connectors and bindings does
  // not depend on either.
  EXPECT_NE(beginXmlConnectors(imp), nullptr);
  EXPECT_STREQ(imp.error, "Error processing connectors");
  EXPECT_NE(beginXmlBindings(imp), nullptr);
}

TEST(XmlImport, TemplatesByPosition) {
  XmlImport imp;
  ASSERT_TRUE(open(imp, "<diagram><datadefset><datadef a=\"0\"/><x/><datadef a=\"1\"/>"
                        "</datadefset><radefset><radef/></radefset></diagram>"));
  std::vector<XmlLibrarySource> libs;
  ASSERT_TRUE(readXmlLibrarySources(imp, libs));
  // Position 1 is the third child, because x does not count; the attribute value 1 confirms that
  // the right datadef was found.
  ASSERT_NE(xmlTemplate(imp, "datadefset", "datadef", 1), nullptr);
  EXPECT_STREQ(xmlAttribute(*xmlTemplate(imp, "datadefset", "datadef", 1), "a"), "1");
  EXPECT_EQ(xmlTemplate(imp, "datadefset", "datadef", 2), nullptr);
  EXPECT_EQ(xmlTemplate(imp, "datadefset", "datadef", -1), nullptr);
  EXPECT_NE(xmlTemplate(imp, "radefset", "radef", 0), nullptr);
  // Each set is counted on its own: position 1 exists among the datadefs but not here.
  EXPECT_EQ(xmlTemplate(imp, "radefset", "radef", 1), nullptr);
}
