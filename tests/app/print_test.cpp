// "Print..." in the application on the software driver under a private X server, with a
// private print service (cupsd on 127.0.0.1) whose queues store what they print: the "Print"
// window, the page that reaches the printer, "Print to PDF file" through "Save File", and
// cancelling. The printed picture is compared with frames the same driver draws.
#include <gtest/gtest.h>

#include <cstring>
#include <cups/cups.h>
#include <filesystem>

#include "app/app_fixture.h"
#include "support/cups_server.h"
#include "support/pdf_pictures.h"
#include "support/xvfb.h"

using namespace irr;
namespace fs = std::filesystem;

namespace {

// Screen positions in the "Print" window (300, 140, 700, 395) and in "Save File".
constexpr int kPrintButtonX = 360, kToPdfX = 500, kCancelX = 640, kButtonsY = 370;
int printerRowY(int i) { return 140 + 15 + 20 + 1 + 15 * i + 7; }
constexpr int kSaveNameX = 400, kSaveNameY = 155 + 382, kSaveButtonY = 155 + 410;

// The print service and the display, once for the program.
class Printing : public ::testing::Test {
 protected:
  static CupsServer* service;
  static XvfbServer* display;
  static std::string error;

  static void SetUpTestSuite() {
    display = new XvfbServer;
    service = new CupsServer;
    if (!display->start()) error = "no X server";
    else if (!service->start(error)) return;
    else if (!service->addQueue("office", true, "na_letter_8.5x11in") ||
             !service->addQueue("lab", false) || !service->addQueue("closed", false) ||
             !service->rejectJobs("closed"))
      error = "queues could not be made";
    setenv("CUPS_SERVER", service->address().c_str(), 1);
    cupsSetServer(service->address().c_str());
  }
  static void TearDownTestSuite() {
    delete service;
    delete display;
  }
  void SetUp() override { ASSERT_TRUE(error.empty()) << error; }

  int jobsOnServer() {
    cups_job_t* jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
  }
};
CupsServer* Printing::service = nullptr;
XvfbServer* Printing::display = nullptr;
std::string Printing::error;

struct PrintDriver : AppDriver {
  PrintDriver() : AppDriver(true, video::EDT_BURNINGSVIDEO) {}
  void print() { menu(0, 11); }
  std::vector<std::string> printers() {
    std::vector<std::string> v;
    auto* l = widgetData<ListBoxData>(app->print.window, 10);
    for (int32_t i = 0; l && i < l->count; ++i) v.push_back(listItemText(*l, i));
    return v;
  }
  int chosenPrinter() { return widgetData<ListBoxData>(app->print.window, 10)->selected; }
  // The frame in the window now, as RGB rows.
  Raster screen() {
    Raster r;
    video::IImage* shot = app->rc.driver->createScreenShot();
    if (!shot) return r;
    r.width = int(shot->getDimension().Width);
    r.height = int(shot->getDimension().Height);
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        video::SColor c = shot->getPixel(u32(x), u32(y));
        r.rgb.insert(r.rgb.end(), {uint8_t(c.getRed()), uint8_t(c.getGreen()), uint8_t(c.getBlue())});
      }
    shot->drop();
    return r;
  }
  // A frame of the scene alone on the program's usual clear colour.
  Raster sceneAlone() {
    app->rc.driver->beginScene(true, true, video::SColor(0xFFC0C0FF));
    app->rc.smgr->drawAll();
    app->rc.driver->endScene();
    return screen();
  }
};

// The printed page picture turned back into the screen's orientation.
Raster turnedBack(const Raster& page) {
  Raster s;
  s.width = page.height;
  s.height = page.width;
  s.rgb.resize(page.rgb.size());
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      std::memcpy(&s.rgb[(size_t(y) * s.width + x) * 3], page.at(y, s.width - 1 - x), 3);
  return s;
}

bool same(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 3) == 0; }

// Pixels of the rows y0..y1 where the print does not show what the screen shows: the same
// colour, or the print's background where the screen shows its own.
int differences(const Raster& print, const Raster& screen, int y0, int y1) {
  static const uint8_t printBack[3] = {0x80, 0x80, 0xFF}, screenBack[3] = {0xC0, 0xC0, 0xFF};
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < screen.width; ++x) {
      const uint8_t *p = print.at(x, y), *s = screen.at(x, y);
      if (!same(p, s) && !(same(p, printBack) && same(s, screenBack))) ++n;
    }
  return n;
}

std::string onlyJob(CupsServer& s, size_t before) {
  return s.waitForJobs(before + 1, 20000) ? s.storedJobs().back() : std::string();
}

}  // namespace

TEST_F(Printing, ThePrintWindowListsThePrintersWithTheDefaultChosen) {
  PrintDriver d;
  d.print();
  ASSERT_EQ(d.app->dialogState, DS_PRINT);
  ASSERT_EQ(d.gui().modal, &d.app->print.window);
  EXPECT_STREQ(d.app->print.window.title, "Print");
  EXPECT_EQ(d.printers(), (std::vector<std::string>{"closed", "lab", "office"}));
  EXPECT_EQ(d.chosenPrinter(), 2);
  EXPECT_EQ(d.app->print.page.width, 700) << "the 1024 x 700 window, turned";
  EXPECT_EQ(d.app->print.page.height, 1024);
  d.app->runPass();  // the window is drawn
}

TEST_F(Printing, ThePrintedPageIsTheSceneAloneTurned) {
  PrintDriver d;
  const size_t before = service->storedJobs().size();
  d.print();
  const RgbPicture page = d.app->print.page;
  d.click(kPrintButtonX, kButtonsY);
  // The page went out: a message says where, and closing it leaves nothing shown.
  ASSERT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "Info");
  EXPECT_EQ(d.messageText(), "The page was sent to office.");
  d.clickWidget(d.fixed(FW_MESSAGE), 10);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  const std::string job = onlyJob(*service, before);
  ASSERT_FALSE(job.empty()) << service->log();
  EXPECT_EQ(jobText(job, "printer"), "office");
  EXPECT_EQ(jobText(job, "title"), "Quorvandel");
  double w = 0, h = 0;
  ASSERT_TRUE(pdfPageSize(job, w, h));
  EXPECT_NEAR(w, 612, 0.5) << "the printer's default sheet, US Letter";
  EXPECT_NEAR(h, 792, 0.5);
  Raster printed;
  ASSERT_TRUE(pdfPicture(job, printed));
  ASSERT_EQ(printed.width, 700);
  ASSERT_EQ(printed.height, 1024);
  EXPECT_EQ(printed.rgb, page.rgb) << "the page holds the picture unchanged";

  // Turned back it is the scene as the window shows it without the GUI...
  const Raster print = turnedBack(printed);
  const Raster alone = d.sceneAlone();
  ASSERT_EQ(alone.width, 1024);
  ASSERT_EQ(alone.height, 700);
  EXPECT_EQ(differences(print, alone, 0, 700), 0);
  // ...and the menu bar and toolbar of a frame with the GUI are not in it.
  d.app->redraw = true;
  d.app->runPass();
  const Raster withGui = d.screen();
  // (This driver draws the bars' texts and icons but not their backgrounds.)
  EXPECT_GT(differences(print, withGui, 0, 44), 2000) << "menu titles and toolbar icons";
  EXPECT_EQ(differences(print, withGui, 60, 700), 0) << "the 3D view below them";
}

TEST_F(Printing, AnotherPrinterPrintsOnItsOwnSheet) {
  PrintDriver d;
  const size_t before = service->storedJobs().size();
  d.print();
  d.click(400, printerRowY(1));  // "lab", which says nothing about its paper
  d.click(kPrintButtonX, kButtonsY);
  const std::string job = onlyJob(*service, before);
  ASSERT_FALSE(job.empty());
  EXPECT_EQ(jobText(job, "printer"), "lab");
  double w = 0, h = 0;
  ASSERT_TRUE(pdfPageSize(job, w, h));
  EXPECT_NEAR(w, 595.28, 0.5) << "A4";
  EXPECT_NEAR(h, 841.89, 0.5);
}

TEST_F(Printing, CancellingPrintsNothingAndShowsNothing) {
  PrintDriver d;
  const int jobs = jobsOnServer();
  for (bool closeBox : {true, false}) {
    d.print();
    ASSERT_EQ(d.app->dialogState, DS_PRINT);
    if (closeBox) d.click(695, 145);
    else d.click(kCancelX, kButtonsY);
    EXPECT_EQ(d.app->dialogState, DS_NONE);
    EXPECT_EQ(d.gui().modal, nullptr);
    EXPECT_EQ(d.app->print.page.width, 0) << "the picture is let go";
  }
  // "Print to PDF file", then the close box of "Save File".
  d.print();
  d.click(kToPdfX, kButtonsY);
  ASSERT_EQ(d.app->dialogState, DS_PRINT_TO_PDF);
  d.click(d.fixed(FW_SAVE_FILE).x2 - 5, d.fixed(FW_SAVE_FILE).y1 + 5);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  EXPECT_EQ(d.app->print.page.width, 0);
  EXPECT_EQ(jobsOnServer(), jobs) << "no job reached the print service";
  EXPECT_TRUE(fs::is_empty(d.home.dir / "Documents"));
}

TEST_F(Printing, PrintToPdfFileWritesThePageWhereTheSaveDialogSays) {
  PrintDriver d;
  d.print();
  const RgbPicture page = d.app->print.page;
  d.click(kToPdfX, kButtonsY);
  ASSERT_EQ(d.app->dialogState, DS_PRINT_TO_PDF);
  ASSERT_EQ(d.gui().modal, &d.fixed(FW_SAVE_FILE));
  d.click(kSaveNameX, kSaveNameY);
  d.type("view");
  d.click(400, kSaveButtonY);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  const fs::path pdf = d.home.dir / "Documents" / "view.pdf";  // ".pdf" added
  ASSERT_TRUE(fs::exists(pdf));
  Raster printed;
  ASSERT_TRUE(pdfPicture(pdf.string(), printed));
  EXPECT_EQ(printed.width, 700);
  EXPECT_EQ(printed.height, 1024);
  EXPECT_EQ(printed.rgb, page.rgb);
  double w = 0, h = 0;
  ASSERT_TRUE(pdfPageSize(pdf.string(), w, h));
  EXPECT_NEAR(w, 612, 0.5) << "the default printer's sheet";
  // The rendered page: white margins of 100 pixels (at 300 per inch), the picture inside.
  Raster r;
  ASSERT_TRUE(pdfPage(pdf.string(), 300, r));
  ASSERT_EQ(r.width, 2550);
  ASSERT_EQ(r.height, 3300);
  const uint8_t white[3] = {255, 255, 255};
  for (auto [x, y] : {std::pair{95, 1650}, {2455, 1650}, {1275, 95}, {1275, 3205}})
    EXPECT_TRUE(same(r.at(x, y), white)) << x << ", " << y;
  for (auto [x, y] : {std::pair{110, 1650}, {2440, 1650}, {1275, 110}, {1275, 3190}})
    EXPECT_FALSE(same(r.at(x, y), white)) << x << ", " << y;
}

TEST_F(Printing, FailuresAreToldInAMessage) {
  PrintDriver d;
  d.print();
  d.click(400, printerRowY(0));  // "closed" takes no jobs
  d.click(kPrintButtonX, kButtonsY);
  ASSERT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "Error");
  EXPECT_EQ(d.app->print.page.width, 0);
  d.click(300 + 200, 140 + 15 + 75);  // OK
  EXPECT_EQ(d.app->dialogState, DS_NONE);

  d.print();
  d.click(kToPdfX, kButtonsY);
  d.click(kSaveNameX, kSaveNameY);
  d.type("/no/such/folder/x.pdf");
  d.key(0x0D, L'\r');
  ASSERT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_TRUE(d.messageSays("The PDF file could not be written."));
}

TEST_F(Printing, WithoutAnyPrinterAPdfFileCanStillBeWritten) {
  // No service at all, and one that takes the connection and never answers: after a short
  // wait both leave no printer to choose.
  SilentService silent;
  ASSERT_TRUE(silent.start());
  for (const std::string& address : {unusedServiceAddress(), silent.address()}) {
    SCOPED_TRACE(address);
    cupsSetServer(address.c_str());
    setenv("CUPS_SERVER", address.c_str(), 1);
    PrintDriver d;
    d.print();
    ASSERT_EQ(d.app->dialogState, DS_PRINT);
    EXPECT_TRUE(d.printers().empty());
    EXPECT_STREQ(d.app->print.window.widgetText(14), "No printer found.");
    EXPECT_STREQ(d.app->print.window.widgetText(15), "A PDF file can still be written.");
    // "Print" says there is nothing to print on, and the "Print" window comes back.
    d.click(kPrintButtonX, kButtonsY);
    ASSERT_EQ(d.app->dialogState, DS_MESSAGE);
    EXPECT_EQ(d.messageText(), "No printer found.");
    d.clickWidget(d.fixed(FW_MESSAGE), 10);
    ASSERT_EQ(d.app->dialogState, DS_PRINT);
    EXPECT_EQ(d.gui().modal, &d.app->print.window);
    d.click(kToPdfX, kButtonsY);
    d.click(kSaveNameX, kSaveNameY);
    d.type("a4.pdf");
    d.click(400, kSaveButtonY);
    EXPECT_EQ(d.app->dialogState, DS_NONE);
    double w = 0, h = 0;
    ASSERT_TRUE(pdfPageSize((d.home.dir / "Documents" / "a4.pdf").string(), w, h));
    EXPECT_NEAR(w, 595.28, 0.5) << "A4 when no printer says otherwise";
  }
  cupsSetServer(service->address().c_str());
  setenv("CUPS_SERVER", service->address().c_str(), 1);
}
