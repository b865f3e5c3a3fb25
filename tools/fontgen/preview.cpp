// Renders a sample of every generated font with the engine's software driver into a PNG, to
// look at the fonts as the GUI draws them. Not part of the build; make the qv_fontpreview target.
//
// usage: qv_fontpreview DATA_DIR OUT.png [opengl]
// With "opengl" it opens a window on $DISPLAY (under Xvfb, set GALLIUM_DRIVER=softpipe so the
// screenshot reads back).

#include <irrlicht.h>

#include <cstdio>
#include <string>

using namespace irr;

namespace {

struct Sample {
  const char* file;
  const char* label;
};

constexpr Sample kSamples[] = {
    {"/fonts/fontcourier.bmp", "1 courier"},
    {"/fonts/fonthaettenschweiler.bmp", "2 haettenschweiler"},
    {"/fonts/fontlucida.png", "3 lucida"},
    {"/fonts/fontandalus.png", "4 andalus"},
    {"/fonts/fontsegoe.png", "5 segoe"},
};

const wchar_t* kText = L"The quick brown fox jumps over 13 lazy dogs: 192.168.0.1/24";
const wchar_t* kLatin1 = L"\u00c0\u00c9\u00ce\u00d5\u00dc \u00e0\u00e9\u00ee\u00f5\u00fc \u00c5\u00c7\u00d1\u00df\u00e6\u00f8 \u00a9\u00ae\u00b0\u00b1\u00bd \u0080\u0093\u0094\u0096\u0099 {[()]} @#$%&*";

void drawRow(video::IVideoDriver* driver, gui::IGUIFont* font, int y, const wchar_t* label,
             gui::IGUIFont* labelFont) {
  // Light window body, blue title bar, white edit field, selected list row: the GUI's colours.
  driver->draw2DRectangle(video::SColor(255, 224, 224, 255), core::rect<s32>(0, y, 1024, y + 64));
  labelFont->draw(label, core::rect<s32>(4, y + 2, 150, y + 17), video::SColor(255, 0, 0, 0));
  if (!font) return;
  font->draw(kText, core::rect<s32>(150, y, 1024, y + 15), video::SColor(255, 0, 0, 0));
  driver->draw2DRectangle(video::SColor(255, 64, 64, 255), core::rect<s32>(150, y + 16, 600, y + 31));
  font->draw(L"Properties of Router-1  X", core::rect<s32>(150, y + 16, 600, y + 31),
             video::SColor(255, 255, 255, 255), true);
  driver->draw2DRectangle(video::SColor(255, 0, 0, 255), core::rect<s32>(604, y + 16, 1024, y + 31));
  font->draw(L"selected: eth0 10.0.0.1", core::rect<s32>(610, y + 16, 1024, y + 31),
             video::SColor(255, 255, 255, 255));
  driver->draw2DRectangle(video::SColor(255, 255, 255, 255), core::rect<s32>(150, y + 32, 1024, y + 47));
  font->draw(kLatin1, core::rect<s32>(155, y + 32, 1024, y + 47), video::SColor(255, 0, 0, 0));
  driver->draw2DRectangle(video::SColor(255, 160, 160, 255), core::rect<s32>(150, y + 48, 400, y + 63));
  font->draw(L"CANCEL  OK  Page 1/2", core::rect<s32>(150, y + 48, 400, y + 63),
             video::SColor(255, 0, 0, 0), true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR OUT.png\n", argv[0]);
    return 2;
  }
  const std::string dataDir = argv[1];
  FILE* devnull = std::fopen("/dev/null", "w");
  const bool opengl = argc > 3 && std::string(argv[3]) == "opengl";
  SIrrlichtCreationParameters p;
  p.DeviceType = opengl ? EIDT_X11 : EIDT_CONSOLE;
  p.DriverType = opengl ? video::EDT_OPENGL : video::EDT_BURNINGSVIDEO;
  p.WindowSize = core::dimension2d<u32>(1024, 400);
  if (!opengl) p.WindowId = devnull;
  p.LoggingLevel = ELL_WARNING;
  IrrlichtDevice* device = createDeviceEx(p);
  if (!device) return 1;
  video::IVideoDriver* driver = device->getVideoDriver();
  gui::IGUIEnvironment* env = device->getGUIEnvironment();
  gui::IGUIFont* fonts[5];
  for (int i = 0; i < 5; ++i) fonts[i] = env->getFont((dataDir + kSamples[i].file).c_str());

  driver->beginScene(true, true, video::SColor(255, 192, 192, 255));
  for (int i = 0; i < 5; ++i) {
    core::stringw label(kSamples[i].label);
    drawRow(driver, fonts[i], 4 + 68 * i, label.c_str(), fonts[4] ? fonts[4] : env->getBuiltInFont());
  }
  // Font 3 as the 3D text uses it: every glyph stretched into a cell of 1 x 2.
  if (fonts[2] && fonts[2]->getType() == gui::EGFT_BITMAP) {
    auto* bitmap = static_cast<gui::IGUIFontBitmap*>(fonts[2]);
    gui::IGUISpriteBank* bank = bitmap->getSpriteBank();
    const wchar_t* text = L"Rack 12 \u00e9\u00c5 Srv";
    for (int i = 0; text[i]; ++i) {
      const u32 s = bitmap->getSpriteNoFromChar(&text[i]);
      const gui::SGUISpriteFrame& frame = bank->getSprites()[s].Frames[0];
      const core::rect<s32>& src = bank->getPositions()[frame.rectNumber];
      const core::rect<s32> dst(20 + 16 * i, 350, 36 + 16 * i, 382);
      driver->draw2DImage(bank->getTexture(frame.textureNumber), dst, src, nullptr, nullptr, true);
    }
  }
  driver->endScene();
  video::IImage* shot = driver->createScreenShot();
  bool ok = shot && driver->writeImageToFile(shot, argv[2]);
  if (shot) shot->drop();
  device->drop();
  std::fclose(devnull);
  return ok ? 0 : 1;
}
