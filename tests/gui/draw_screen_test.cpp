// The GUI drawn with the OpenGL driver under a private Xvfb, checked at chosen pixels away
// from text. Screenshots are kept in <build>/draw_screens/ for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "render/render_context.h"
#include "gui/draw.h"
#include "gui/manager.h"
#include "gui/window.h"
#include "gui/window_view.h"
#include "support/gl_screen.h"

using irr::video::SColor;

// The Mesa driver leaks a few blocks under texture uploads and is unloaded before the leak
// check, so its frames have no module name to match. Full unwinding brings the engine's frames
// into the stacks, and leaks below the engine's texture upload are the driver's, not ours.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:irr::video::COpenGLTexture::uploadTexture\n";
}

namespace {

constexpr int kTestImage = 9;      // GUI texture slot replaced by a solid test colour
constexpr int kMissingImage = 45;  // GUI texture slot emptied: its images draw nothing
const SColor kSolid(255, 255, 0, 255);
const SColor kClear(0xFFC0C0FF);  // the program's cleared 3D view

struct Pixel {
  const char* what;
  int x, y;
  SColor expected;
  int tolerance = 3;
};

SColor rgb(int r, int g, int b) { return SColor(255, r, g, b); }

// The colour of a left-to-right gradient from x1 (inclusive) to x2 (exclusive) at pixel x.
SColor across(SColor left, SColor right, int x, int x1, int x2) {
  double t = (x + 0.5 - x1) / double(x2 - x1);
  auto mix = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
  return rgb(mix(left.getRed(), right.getRed()), mix(left.getGreen(), right.getGreen()),
             mix(left.getBlue(), right.getBlue()));
}

// c under a black fill of the given alpha.
SColor dimmed(SColor c, int alpha) {
  auto f = [alpha](int v) { return int(v * (255 - alpha) / 255.0 + 0.5); };
  return rgb(f(c.getRed()), f(c.getGreen()), f(c.getBlue()));
}

bool near(SColor a, SColor b, int tol) {
  return std::abs(int(a.getRed()) - int(b.getRed())) <= tol &&
         std::abs(int(a.getGreen()) - int(b.getGreen())) <= tol &&
         std::abs(int(a.getBlue()) - int(b.getBlue())) <= tol;
}

std::string show(SColor c) {
  return "(" + std::to_string(c.getRed()) + ", " + std::to_string(c.getGreen()) + ", " +
         std::to_string(c.getBlue()) + ")";
}

// Everything the frames show: one window with every widget kind (active), an inactive window,
// a modal window, menus, toolbar, popups and the readout.
struct Scene {
  GuiManager gm;
  GuiWindow widgets, inactive, modal;
  int32_t mouseX = 40, mouseY = 70;

  void build(irr::video::ITexture* viewTexture) {
    // Widget window at (20, 100)-(640, 660): client origin (20, 115).
    widgets.create("Every widget", 1, 20, 100, 640, 660);
    widgets.addLabel(5, 10, 5, 200, 20, "A label");
    widgets.addEditField(2, 10, 25, 200, 40, "valid text", EV_TEXT, 0, 0);
    widgets.addEditField(3, 10, 45, 200, 60, "abc", EV_INTEGER, 0, 100);  // invalid
    widgets.addEditField(4, 10, 65, 110, 80, "a long text that does not fit in the box at all",
                         EV_TEXT, 0, 0);
    const float v[6] = {};
    widgets.addTextArea("First line\nSecond line\rThird", 6, 210, 5, 400, 60, 0, v);
    widgets.addButton(7, 10, 90, 90, 110, "OK", "OK");
    widgets.addButton(8, 100, 90, 180, 110, "GO", "Pressed");
    widgetData<ButtonData>(widgets, 8)->pressed = 1;
    widgets.addGroupBox(9, 10, 130, 300, 220, "Group");
    auto opts = optionTexts({"Using ARP tables", "PINGing Networks", "Third"});
    widgets.addOptionList(10, 20, 150, 200, 195, 3, 1, opts.data());
    widgets.addCheckBox(11, 20, 200, 200, 215, 1, "Show 3D Text");
    widgets.addColorPicker(12, 320, 130, 520, 200, 200, 100, 50);
    widgets.addImage(13, 520, 130, 552, 162, IMG_GUI, kTestImage);
    widgets.addImage(14, 520, 170, 552, 202, IMG_GUI, kMissingImage);
    std::vector<uint8_t> items;
    for (int i = 0; i < 10; ++i)
      listAppendItem(items, i % 2 ? 0xFF : 27, ("Item " + std::to_string(i)).c_str());
    widgets.addListBox(15, 10, 240, 200, 330, 10, 3, items.data(), items.size());
    auto few = listItems({"one", "two", "three"}, 26);
    widgets.addListBox(16, 210, 340, 400, 420, 3, 0, few.data(), few.size());
    widgets.addTextureView(17, 420, 240, 500, 330, viewTexture);
    widgets.focused = 3;  // the long EditField
    EditFieldData* longField = widgetData<EditFieldData>(widgets, 4);
    longField->cursor = int32_t(strlen(longField->text));  // at its end

    inactive.create("Inactive", 2, 660, 320, 1000, 450);
    inactive.addLabel(5, 10, 10, 300, 25, "behind the active window");

    modal.create("Modal", 3, 800, 480, 1100, 640);  // drawn with its right edge on screen
    modal.addLabel(5, 10, 10, 280, 25, "A modal window");
    modal.addButton(10, 110, 40, 170, 60, "OK", "OK");

    for (const char* t : {"File", "Edit", "View", "Help", "Tools"}) gm.addMenu(t);
    gm.menus[3].enabled = 0;
    gm.addMenuItem(4, 100, "Undo");
    gm.addMenuItem(4, 101, "Cut");
    gm.addMenuItem(4, 102, "Copy");
    gm.menus[4].items[1].enabled = 0;
    gm.openMenu = 4;
    gm.hoveredMenu = 2;
    gm.hoveredItem = 2;

    gm.addToolbarButton("Move", 0, IMG_GUI, 1, 150, "Move");
    int conn = gm.addToolbarButton("Connector", 0, IMG_GUI, 42, 157, "Line");
    gm.addToolbarAlternative(conn, IMG_GUI, 43, 158, "Lightning");
    gm.addToolbarAlternative(conn, IMG_GUI, 44, 159, "Arrow");
    gm.addToolbarSeparator();
    gm.addToolbarButton("Copy", 1, IMG_GUI, 2, 153, "Copy");
    gm.groupSelection[0] = 0;
    gm.openDropDown = conn;
    gm.hoveredButton = 3;

    gm.openTextPopup("Popup", 1, 0, "First", 660, 110);
    gm.addTextPopupItem("Second", 1);
    gm.addTextPopupItem("Third", 2);
    gm.popup.hovered = 1;
    gm.showPosition(20.5f, 0, -7.25f);
    gm.rubberBandShown = 1;
    gm.rubberBandX = 150;
    gm.rubberBandY = 60;

    gm.openWindow(&inactive);
    gm.openWindow(&widgets);
  }

  // The second frame: the icon grid instead of the text list, the selected tool hovered, the
  // drag icon at a mouse away from the toolbar, no rubber band.
  void iconFrame() {
    gm.closePopup();
    gm.openIconPopup(4, "Icons", 1, 0, 660, 110, IMG_GUI, kTestImage, 0);
    for (int i = 1; i < 5; ++i) gm.addIconPopupItem(IMG_GUI, kTestImage, i);
    gm.popup.hovered = 1;
    gm.hoveredButton = 0;
    gm.rubberBandShown = 0;
    gm.dragIconSource = IMG_GUI;
    gm.dragIconValue = kTestImage;
    mouseX = 760;
    mouseY = 600;
  }
};

class DrawScreen : public ::testing::Test {
 protected:
  XvfbServer xvfb;
  RenderContext rc;
  Scene scene;
  irr::video::ITexture* solid = nullptr;
  irr::video::ITexture* viewTexture = nullptr;

  void SetUp() override {
    ASSERT_TRUE(openGlScreen(xvfb, rc)) << "no OpenGL device under Xvfb";
    solid = solidTexture("solid", kSolid);
    viewTexture = solidTexture("view", rgb(10, 200, 30));
    rc.guiTextures[kTestImage] = solid;
    rc.guiTextures[kMissingImage] = nullptr;
    scene.build(viewTexture);
  }
  void TearDown() override {
    if (rc.device) rc.device->drop();
    rc.device = nullptr;
  }

  irr::video::ITexture* solidTexture(const char* name, SColor c) {
    irr::video::IImage* img =
        rc.driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(16, 16));
    img->fill(c);
    irr::video::ITexture* t = rc.driver->addTexture(name, img);
    img->drop();
    return t;
  }

  // Draws one frame over the cleared view and returns its screenshot (caller drops it).
  irr::video::IImage* frame(const char* name) { return frameOf(scene.gm, name); }
  irr::video::IImage* frameOf(GuiManager& gm, const char* name) {
    rc.device->run();
    rc.driver->beginScene(true, true, kClear);
    drawGui(rc, gm, scene.mouseX, scene.mouseY);
    rc.driver->endScene();
    irr::video::IImage* shot = rc.driver->createScreenShot();
    if (shot) save(shot, name);
    return shot;
  }

  void save(irr::video::IImage* shot, const char* name) {
    const char* build = std::getenv("QV_BUILD_DIR");
    if (!build) return;
    std::string dir = std::string(build) + "/draw_screens";
    mkdir(dir.c_str(), 0755);
    rc.driver->writeImageToFile(shot, (dir + "/" + name + ".png").c_str());
  }

  void check(irr::video::IImage* shot, const Pixel* pixels, size_t n) {
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getDimension().Width, 1024u);
    ASSERT_EQ(shot->getDimension().Height, 700u);
    for (size_t i = 0; i < n; ++i) {
      const Pixel& p = pixels[i];
      SColor got = shot->getPixel(p.x, p.y);
      EXPECT_TRUE(near(got, p.expected, p.tolerance))
          << p.what << " at (" << p.x << ", " << p.y << "): got " << show(got) << ", expected "
          << show(p.expected);
    }
  }
};

const SColor kBarL(0xFFD0D0FF), kBarR(0xFF9090BF);
const SColor kBodyL(0xFFE0E0FF), kBodyR(0xFFC0C0FF);
const SColor kWhiteC(0xFFFFFFFF), kBlackC(0xFF000000), kGrey(0xFF808080);
const SColor kHiL(0xFFFFF0F0), kHiR(0xFFDFD0D0);

// Frame A. Screen places: widget window (20, 100)-(640, 660), client origin (20, 115).
const Pixel kFrameA[] = {
    // Window: shadow, body gradient, outline, active title bar, close box.
    {"window shadow over the view", 645, 400, dimmed(kClear, 128)},
    {"window body, left", 22, 650, across(kBodyL, kBodyR, 22, 20, 640)},
    {"window body, right", 637, 650, across(kBodyL, kBodyR, 637, 20, 640)},
    {"window outline", 20, 650, SColor(0xFF4040FF), 0},
    {"active title bar", 30, 107, rgb(64, 64, 255), 0},
    {"close box edge", 625, 107, rgb(96, 96, 255), 0},
    {"inactive title bar", 665, 327, rgb(224, 224, 255), 0},
    {"inactive close box edge", 985, 327, rgb(96, 96, 255), 0},
    // Edit fields: valid white, invalid pink, black outline; focused long text: the cursor in
    // the middle of the box (x 30..120) over its whole height, nothing to its right.
    {"valid EditField", 215, 147, kWhiteC, 0},
    {"invalid EditField", 215, 167, SColor(0xFFCDA5A5), 0},
    {"EditField outline", 30, 147, kBlackC, 0},
    {"cursor line, top", 80, 181, kBlackC, 0},
    {"cursor line, middle", 80, 187, kBlackC, 0},
    {"cursor line, bottom", 80, 194, kBlackC, 0},
    {"no text after the cursor", 110, 187, kWhiteC, 0},
    // TextArea (230, 120)-(420, 175).
    {"TextArea fill", 415, 170, kWhiteC, 0},
    {"TextArea outline", 230, 170, kBlackC, 0},
    // Buttons: raised (30, 205)-(110, 225), pressed (120, 205)-(200, 225).
    {"button fill", 33, 208, rgb(160, 160, 255), 0},
    {"raised top edge", 50, 205, kWhiteC, 0},
    {"raised left edge", 30, 215, kWhiteC, 0},
    {"raised bottom edge", 50, 224, kGrey, 0},
    {"raised right edge", 109, 215, kGrey, 0},
    {"pressed top edge", 140, 205, kGrey, 0},
    {"pressed left edge", 120, 215, kGrey, 0},
    {"pressed bottom edge", 140, 224, kWhiteC, 0},
    {"pressed right edge", 199, 215, kWhiteC, 0},
    // GroupBox (30, 245)-(320, 335): caption bar to 260, panel below.
    {"group caption bar", 33, 250, rgb(128, 128, 255), 0},
    {"group caption outline", 30, 250, rgb(192, 192, 192), 0},
    {"group panel", 300, 290, SColor(0xFFA4A4FF), 0},
    {"group panel outline", 30, 300, SColor(0xFFC0C0A4), 0},
    // ColorPicker: bars from x 340, rows from the window top (100 + 130).
    {"red bar, left end", 342, 255, across(rgb(255, 0, 0), kWhiteC, 342, 340, 468), 4},
    {"green bar, left end", 342, 270, across(rgb(0, 255, 0), kWhiteC, 342, 340, 468), 4},
    {"blue bar, left end", 342, 285, across(rgb(0, 0, 255), kWhiteC, 342, 340, 468), 4},
    {"red bar, far right", 466, 252, across(rgb(255, 0, 0), kWhiteC, 466, 340, 468), 4},
    {"red marker (200 / 2) above its bar", 440, 248, kBlackC, 0},
    {"green marker (100 / 2)", 390, 264, kBlackC, 0},
    {"blue marker (50 / 2)", 365, 291, kBlackC, 0},
    {"swatch", 490, 270, rgb(200, 100, 50), 0},
    {"swatch outline", 470, 270, kBlackC, 0},
    // Images: a texture scaled into the box; a missing one leaves the window body.
    {"Image", 556, 261, kSolid, 0},
    {"missing Image", 556, 300, across(kBodyL, kBodyR, 556, 20, 640)},
    {"TextureView", 480, 400, rgb(10, 200, 30), 0},
    // ListBox (30, 355)-(220, 445), 10 items from item 3, selected 3, scroll bar x 205..220.
    {"selected row", 190, 358, rgb(0, 0, 255), 0},
    {"other row", 190, 375, kWhiteC, 0},
    {"scroll track", 212, 378, across(rgb(64, 64, 64), rgb(96, 96, 96), 212, 205, 220)},
    {"scroll track outline", 205, 378, rgb(128, 128, 128), 0},
    {"up arrow top edge", 212, 355, kWhiteC, 0},
    {"up arrow bottom edge", 212, 370, kGrey, 0},
    {"thumb top edge: 355 + 17 + 58 * 3 / 10", 212, 389, kWhiteC, 0},
    {"thumb bottom edge: s = 90 * 58 / 150 = 34, 32 tall", 212, 420, kGrey, 0},
    {"track below the thumb", 212, 425, across(rgb(64, 64, 64), rgb(96, 96, 96), 212, 205, 220)},
    {"down arrow top edge", 212, 430, kWhiteC, 0},
    {"items that fit: no scroll bar", 412, 520, kWhiteC, 0},
    // Menu bar: menus 90 pixels apart; 3 disabled, 2 hovered, 4 open with three items.
    {"menu bar, left", 3, 10, across(kBarL, kBarR, 3, 0, 2000)},
    {"menu bar, right", 1010, 10, across(kBarL, kBarR, 1010, 0, 2000)},
    {"menu bar shadow over the toolbar", 5, 21, dimmed(across(kBarL, kBarR, 5, 0, 2000), 64)},
    {"disabled menu", 350, 17, rgb(192, 192, 192), 0},
    {"disabled menu outline", 270, 10, rgb(180, 180, 180), 0},
    {"hovered menu highlight", 265, 10, across(kHiL, kHiR, 265, 181, 269), 4},
    {"open menu tab edge", 360, 10, SColor(0xFF8080E0), 0},
    {"open menu tab", 445, 10, across(SColor(0xFFE0E0FF), SColor(0xFFD4D4F3), 445, 361, 449), 4},
    {"drop-down item", 590, 30, across(SColor(0xFFE0E0FF), SColor(0xFFC0C0DF), 590, 360, 600), 4},
    {"disabled item", 590, 50, rgb(224, 224, 255), 0},
    {"hovered item highlight", 590, 75, across(kHiL, kHiR, 590, 364, 596), 4},
    {"drop-down edge", 600, 50, SColor(0xFF8080E0), 0},
    {"drop-down shadow", 603, 50, dimmed(kClear, 64)},
    // Toolbar: button 0 selected (sunken), button 1 raised with an open drop-down, separator.
    {"toolbar, right", 1010, 30, across(kBarL, kBarR, 1010, 0, 2000)},
    {"toolbar shadow", 1010, 47, dimmed(kClear, 64)},
    {"separator", 64, 30, rgb(160, 160, 160), 0},
    {"sunken button top edge", 15, 24, kGrey, 0},
    {"sunken button left edge", 8, 30, kGrey, 0},
    {"sunken button bottom edge", 15, 41, kWhiteC, 0},
    {"sunken button right edge", 25, 30, kWhiteC, 0},
    {"raised button top edge", 40, 24, kWhiteC, 0},
    {"raised button right edge", 49, 30, kGrey, 0},
    {"open drop-down arrow box top edge", 53, 24, kGrey, 0},
    {"open drop-down arrow box bottom edge", 53, 41, kWhiteC, 0},
    {"third alternative top edge", 40, 82, kWhiteC, 0},
    {"label of the alternative under the mouse", 130, 64, rgb(224, 224, 255), 0},
    {"its outline", 52, 70, kBlackC, 0},
    {"tooltip of the hovered button", 178, 22, rgb(224, 224, 255), 0},
    {"its outline", 100, 28, kBlackC, 0},
    // Text popup at (660, 110), 210 x 69.
    {"popup title bar", 665, 122, across(rgb(64, 64, 255), rgb(128, 128, 255), 665, 660, 870)},
    {"popup title outline", 660, 117, rgb(128, 128, 128), 0},
    {"popup item", 668, 134, rgb(160, 160, 255), 0},
    {"hovered popup item", 668, 150, rgb(128, 128, 255), 0},
    {"popup item outline", 665, 134, rgb(180, 180, 180), 0},
    {"popup body", 662, 176, SColor(0xFFC0C0FF), 0},
    {"popup outline", 660, 176, SColor(0xFF4040FF), 0},
    // Rubber band from (150, 60) to the mouse (40, 70).
    {"rubber band top", 120, 60, kBlackC, 0},
    {"rubber band right", 150, 65, kBlackC, 0},
};

TEST_F(DrawScreen, EveryPartAtItsPlaceAndInItsColours) {
  irr::video::IImage* shot = frame("frame_a");
  check(shot, kFrameA, std::size(kFrameA));
  if (shot) shot->drop();
}

const Pixel kFrameB[] = {
    {"icon cell", 680, 140, kSolid, 0},
    {"hovered cell outline", 697, 140, kBlackC, 0},
    {"hovered cell image", 710, 140, kSolid, 0},
    {"fifth item on the second row", 680, 175, kSolid, 0},
    {"popup body right of the grid", 796, 140, SColor(0xFFC0C0FF), 0},
    {"grid popup height 85", 662, 193, SColor(0xFFC0C0FF), 0},
    {"below the grid popup", 662, 197, kClear, 0},
    {"drag icon at the mouse", 760, 600, kSolid, 0},
    {"drag icon corner (mouse - 15)", 745, 585, kSolid, 0},
    {"no tooltip for the selected tool", 80, 22, across(kBarL, kBarR, 80, 0, 2000)},
    {"no alternative label without the mouse", 130, 64, kClear, 0},
};

TEST_F(DrawScreen, IconPopupDragIconAndHiddenTooltips) {
  scene.iconFrame();
  irr::video::IImage* shot = frame("frame_b");
  check(shot, kFrameB, std::size(kFrameB));
  if (shot) shot->drop();
}

// A window over the mesh panel is drawn whole: the panel lies under every window (the
// discovered data's first column stands where the panel is).
TEST_F(DrawScreen, WindowsAreDrawnOverTheMeshPanel) {
  rc.meshView.libraryCount = [](const RenderContext&) { return 1; };
  rc.meshView.libraryName = [](const RenderContext&, int32_t) { return "Library"; };
  scene.gm.closeAll();
  scene.gm.closePopup();
  scene.gm.openMenu = scene.gm.openDropDown = -1;
  scene.gm.rubberBandShown = 0;
  scene.gm.setOpenLibrary(0, 0);  // the panel's area from y 71 to 471
  GuiWindow over;
  over.create("Over the panel", 4, 150, 70, 450, 300);
  over.addListBox(10, 10, 20, 200, 200, 0, -1, nullptr, 0);  // screen (160, 105)-(350, 285)
  scene.gm.openWindow(&over);
  irr::video::IImage* shot = frame("frame_panel");
  ASSERT_NE(shot, nullptr);
  const Pixel pixels[] = {
      {"list over the panel", 180, 200, kWhiteC, 0},
      {"window body over the panel", 153, 200, across(kBodyL, kBodyR, 153, 150, 450)},
      {"title bar over the panel header", 190, 75, rgb(64, 64, 255), 0},
  };
  check(shot, pixels, std::size(pixels));
  EXPECT_FALSE(near(shot->getPixel(100, 200), kClear, 3)) << "the panel beside the window";
  shot->drop();
}

// A masked TextArea (the communities of "AutoDiscovery") draws a mark per character and keeps
// its lines: exactly what an area holding those marks draws, and never its text.
TEST_F(DrawScreen, AMaskedTextAreaShowsOneMarkPerCharacterLineByLine) {
  scene.gm.closeAll();
  scene.gm.closePopup();
  scene.gm.openMenu = scene.gm.openDropDown = -1;
  scene.gm.rubberBandShown = 0;
  GuiWindow w;
  w.create("Areas", 4, 300, 200, 700, 400);
  w.addTextArea("qvlab\rsecret2", 1, 10, 10, 180, 80, 0, nullptr);  // screen (310, 225)
  w.addTextArea("*****\r*******", 2, 200, 10, 370, 80, 0, nullptr);  // screen (500, 225)
  widgetData<TextAreaData>(w, 1)->masked = 1;
  scene.gm.openWindow(&w);
  irr::video::IImage* shot = frame("frame_masked");
  ASSERT_NE(shot, nullptr);
  // Compared pixel by pixel inside the boxes, borders excluded.
  int differ = 0, ink = 0;
  for (int y = 226; y < 295; ++y)
    for (int x = 311; x < 480; ++x) {
      const SColor a = shot->getPixel(x, y), b = shot->getPixel(x + 190, y);
      differ += !near(a, b, 0);
      ink += !near(a, kWhiteC, 0);
    }
  EXPECT_EQ(differ, 0) << "the masked area draws as the marks do";
  EXPECT_GT(ink, 20) << "and draws them";
  shot->drop();
  widgetData<TextAreaData>(w, 1)->masked = 0;
  shot = frame("frame_unmasked");
  ASSERT_NE(shot, nullptr);
  differ = 0;
  for (int y = 226; y < 295; ++y)
    for (int x = 311; x < 480; ++x) differ += !near(shot->getPixel(x, y), shot->getPixel(x + 190, y), 0);
  EXPECT_GT(differ, 20) << "unmasked, the text itself shows";
  shot->drop();
}

// With a modal window everything under it is dimmed to half; the modal window is drawn bright,
// brought on screen.
TEST_F(DrawScreen, ModalWindowDimsEverythingBehindIt) {
  irr::video::IImage* plain = frame("frame_a");
  ASSERT_NE(plain, nullptr);
  scene.gm.setModal(&scene.modal);
  irr::video::IImage* shot = frame("frame_c");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(scene.modal.x2, 1024);
  EXPECT_EQ(scene.modal.x1, 724);
  std::vector<Pixel> pixels;
  const int behind[][2] = {{3, 10},   {33, 250}, {190, 358}, {1010, 47}, {645, 400},
                           {668, 150}, {30, 107}, {490, 270}, {556, 261}, {500, 5}};
  for (auto& xy : behind)
    pixels.push_back({"dimmed", xy[0], xy[1], dimmed(plain->getPixel(xy[0], xy[1]), 128)});
  pixels.push_back({"modal title bar", 730, 487, rgb(64, 64, 255), 0});
  pixels.push_back({"modal body", 726, 630, across(kBodyL, kBodyR, 726, 724, 1024)});
  pixels.push_back({"modal shadow over the dimmed view", 734, 645,
                    dimmed(dimmed(plain->getPixel(734, 645), 128), 128)});
  check(shot, pixels.data(), pixels.size());
  plain->drop();
  shot->drop();
}

// A window taller than the screen ends with its top below the toolbar and shows the part of
// its client area its scroll puts on screen, cut at the title bar, with its scroll bar beside
// its right edge. A marked widget has a red frame.
TEST_F(DrawScreen, AWindowTallerThanTheScreenShowsItsScrolledPartAndItsBar) {
  GuiManager gm;
  GuiWindow tall;
  tall.create("Tall", 3, 100, 100, 400, 1100);
  tall.addButton(5, 10, 150, 290, 190, "", "hidden above");   // screen 11..51 at scroll 200
  tall.addButton(6, 10, 300, 290, 330, "", "shown");          // screen 161..191
  tall.addEditField(7, 10, 400, 290, 415, "refused", EV_TEXT, 0, 0);  // screen 261..276
  tall.addButton(8, 10, 950, 290, 980, "", "OK");             // screen 811..841: below
  tall.markWidget(7);
  tall.focused = -1;
  tall.scrollY = 200;
  gm.openWindow(&tall);
  irr::video::IImage* shot = frameOf(gm, "frame_scrolled");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(tall.y1, 46);
  EXPECT_EQ(tall.y2, 1046);
  EXPECT_EQ(tall.x2, 400) << "the window fits the screen's width with its bar";
  const WindowView v = windowView(tall, 700);
  ASSERT_TRUE(v.scrolls());
  EXPECT_EQ(v.scroll, 200);
  const int thumbMid = (v.thumb.y1 + v.thumb.y2) / 2;
  const SColor track = across(rgb(64, 64, 64), rgb(96, 96, 96), 407, 400, 415);
  const Pixel pixels[] = {
      {"title bar", 120, 53, rgb(64, 64, 255), 0},
      {"title bar over a button scrolled above it", 200, 55, rgb(64, 64, 255), 0},
      {"a button in view", 133, 175, rgb(160, 160, 255), 0},
      {"the marked field's red frame", 200, 259, rgb(224, 0, 0), 0},
      {"inside it, the field", 200, 268, kWhiteC, 0},
      {"body below the last widget in view", 200, 690, across(kBodyL, kBodyR, 200, 100, 415)},
      {"close box beyond the bar", 413, 58, rgb(64, 64, 255), 0},
      {"up arrow's top edge", 407, 61, kWhiteC, 0},
      {"track above the thumb", 407, (77 + v.thumb.y1) / 2, track},
      {"thumb's top edge", 407, v.thumb.y1, kWhiteC, 0},
      {"thumb's left edge", 400, thumbMid, kWhiteC, 0},
      {"down arrow's bottom edge", 407, 699, kGrey, 0},
      {"shadow beside the bar", 420, 400, dimmed(kClear, 128)},
  };
  check(shot, pixels, std::size(pixels));
  shot->drop();
}

}  // namespace
