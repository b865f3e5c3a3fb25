// Importing an XML diagram in the real program through real X input: File > "Open XML
// Diagram...", the file in "Load File", "Load"; the file's libraries fill the mesh library
// panel and its elements and connectors show in the 3D view. A damaged file says why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/person.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const Rgb kHeader{208, 208, 255};  // the left end of a library header's gradient

// Red elements joined by thick red connectors around the origin, which the start-up camera
// looks at; the libraries are a file beside the XML one and a predefined library.
const char* kDiagram = R"(<?xml version="1.0"?>
<diagram>
  <meshgroupset>
    <mg file="libs\text.m2m" />
    <mg predef="3" />
  </meshgroupset>
  <elements>
    <e name="left"><meshdata mg="1" me="0" /><position x="-0.6" y="0" z="0" />
      <color r="255" g="0" b="0" /></e>
    <e name="right"><meshdata mg="1" me="0" /><position x="0.6" y="0" z="0" />
      <color r="255" g="0" b="0" /></e>
  </elements>
  <connectors>
    <c width="3"><color r="255" g="0" b="0" /><obj1 id="0" /><obj2 id="1" />
      <point x="0" y="0.5" z="0" /></c>
    <c width="3"><color r="255" g="0" b="0" /><point x="-0.8" y="0" z="-0.6" />
      <point x="0.8" y="0" z="-0.6" /></c>
  </connectors>
</diagram>
)";

bool reddish(Rgb c) { return c.r > 140 && c.g < 90 && c.b < 90; }

int countRed(ProgramUnderTest& p) {
  int n = 0;
  for (const Rgb& c : p.pixels(220, 120, 700, 500)) n += reddish(c);
  return n;
}

// Chooses file item i (after "..") of "Load File" at (200, 150) and presses "Load".
void loadItem(Person& person, int i) {
  person.click(300, 150 + 15 + 51 + 15 * i + 7);
  person.click(400, 150 + 15 + 385);
}

}  // namespace

TEST(XmlJourney, AnXmlFileOpensThroughTheDialogAndShows) {
  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(startAndDismiss(p, person)) << p.log();
  const fs::path docs = fs::path(p.home) / "Documents";
  fs::create_directories(docs / "libs");
  fs::copy_file(fs::path(std::getenv("QV_DATA_DIR")) / "meshes" / "textbox.m2m",
                docs / "libs" / "text.m2m");
  std::ofstream(docs / "a-broken.xml") << "<diagram>\n<elements>\n<e/ >\n";
  std::ofstream(docs / "plan.xml") << kDiagram;
  EXPECT_EQ(countRed(p), 0) << "an empty diagram";

  // A damaged file: the message names the line; the diagram stays empty. Items: "..",
  // "libs", "a-broken.xml", "plan.xml".
  person.menu(0, 2);
  EXPECT_PIXEL(p, 210, 156, kTitleActive, "Load File");
  loadItem(person, 2);
  // The message box (300, 140)-(700, 260), "ERROR LOADING FILE", where "Load File" was.
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "the message box");
  EXPECT_FALSE(near(p.pixel(210, 156), kTitleActive, kTol)) << "Load File closed";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_xml_error.png");
  EXPECT_FALSE(near(p.pixel(12, 56 + 7), kHeader, kTol)) << "no library after a failed import";
  person.click(500, 230);  // "OK"
  EXPECT_TRUE(p.waitForPixel(900, 600, kView, kTol, kWaitMs)) << "message closed";

  person.menu(0, 2);
  EXPECT_PIXEL(p, 210, 156, kTitleActive, "Load File");
  loadItem(person, 3);
  // Two libraries in the panel, and the red elements and connectors in the view.
  EXPECT_PIXEL(p, 12, 56 + 7, kHeader, "the first library's header");
  EXPECT_PIXEL(p, 12, 71 + 7, kHeader, "the second library's header");
  int red = 0;
  for (int t = 0; t < kStartMs && red < 1500; t += 200) {
    red = countRed(p);
    pause(200);
  }
  EXPECT_GE(red, 1500) << "the imported elements and connectors";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_xml.png");
}
