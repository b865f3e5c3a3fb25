// A person prints the view of the real program, through real X input: on a printer of a
// private print service the test starts (cupsd on 127.0.0.1, its queue storing what it
// prints), and as a PDF file through "Print to PDF file" and the program's "Save File" dialog.
// The printed picture, turned back, is compared with what the window shows.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <filesystem>

#include "e2e/person.h"
#include "support/cups_server.h"
#include "support/pdf_pictures.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The "Print" window (300, 140, 700, 395) and "Save File" (200, 140, 600, 580).
constexpr int kPrintX = 360, kToPdfX = 500, kButtonsY = 370;
constexpr int kSaveNameX = 400, kSaveNameY = 537;
constexpr int kSaveRowY = 140 + 15 + 51 + 7;  // the middle of the file list's first row

bool close(const uint8_t* a, const uint8_t* b, int tol) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(int(a[k]) - int(b[k])) > tol) return false;
  return true;
}

// Share of the pixels in rows y0..y1 where the print, turned back, does not show what the
// screen shows (the print's background 0x8080FF standing for the screen's 0xC0C0FF). The
// window may draw with anti-aliasing, so edges may differ by a little.
double mismatch(const Raster& page, const Raster& s, int y0, int y1) {
  static const uint8_t printBack[3] = {0x80, 0x80, 0xFF}, screenBack[3] = {0xC0, 0xC0, 0xFF};
  long bad = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < s.width; ++x, ++all) {
      const uint8_t* p = page.at(y, s.width - 1 - x);  // screen (x, y) in the turned picture
      const uint8_t* q = s.at(x, y);
      if (!close(p, q, 10) && !(close(p, printBack, 10) && close(q, screenBack, 10))) ++bad;
    }
  return all ? double(bad) / all : 1.0;
}

// The picture of a printed PDF has the turned size of the window and, turned back, shows what
// the window shows below its toolbar.
void expectPrintedView(const std::string& pdf, const Raster& screen) {
  Raster printed;
  ASSERT_TRUE(pdfPicture(pdf, printed));
  ASSERT_EQ(printed.width, screen.height) << "a window turned for a portrait page";
  ASSERT_EQ(printed.height, screen.width);
  EXPECT_LT(mismatch(printed, screen, 50, screen.height), 0.005);
  EXPECT_GT(mismatch(printed, screen, 0, 20), 0.5) << "the menu bar is not printed";
}

// What the window shows once the page was sent: the message that says so (its "OK" at 500,
// 230) is closed, and the "Print" window is gone.
Raster viewAfterPrinting(ProgramUnderTest& p, Person& person) {
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "The page was sent to office.");
  person.click(500, 230);
  EXPECT_PIXEL(p, 310, 146, kView, "the Print window is gone");
  Raster s;
  EXPECT_TRUE(p.picture(s.width, s.height, s.rgb));
  return s;
}

int jobsOnServer() {
  cups_job_t* jobs = nullptr;
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(n, jobs);
  return n;
}

}  // namespace

TEST(PrintingTheView, OnAPrinterAndAsAPdfFileAndNotWhenCancelled) {
  CupsServer service;
  std::string error;
  ASSERT_TRUE(service.start(error)) << error;
  ASSERT_TRUE(service.addQueue("office", true, "na_letter_8.5x11in")) << service.log();
  setenv("CUPS_SERVER", service.address().c_str(), 1);  // the program under test inherits it
  cupsSetServer(service.address().c_str());

  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(startAndDismiss(p, person)) << p.log();

  // File > Print...: the "Print" window with the printer chosen; "Print".
  person.menu(0, 11);
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Print window");
  person.click(kPrintX, kButtonsY);
  ASSERT_TRUE(service.waitForJobs(1, 2 * kWaitMs)) << service.log() << p.log();
  const std::string job = service.storedJobs().back();
  EXPECT_EQ(jobText(job, "printer"), "office");
  double w = 0, h = 0;
  ASSERT_TRUE(pdfPageSize(job, w, h));
  EXPECT_NEAR(w, 612, 0.5) << "the printer's US Letter";
  // Once the message is closed the view is back, and it is what was printed, except for the
  // menu bar and toolbar, which are not.
  const Raster view = viewAfterPrinting(p, person);
  ASSERT_EQ(view.width, 1024);
  ASSERT_EQ(view.height, 700);
  expectPrintedView(job, view);

  // "Print to PDF file": "Save File" lists the documents folder (".." and "prints"); a double
  // click enters "prints"; a name and Return.
  fs::create_directory(fs::path(p.home) / "Documents" / "prints");
  person.menu(0, 11);
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Print window again");
  person.click(kToPdfX, kButtonsY);
  EXPECT_PIXEL(p, 210, 146, kTitleActive, "Save File");
  person.moveTo(300, kSaveRowY + 15);
  p.xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  person.click(kSaveNameX, kSaveNameY);
  person.type("view");
  person.key("Return");
  const fs::path pdf = fs::path(p.home) / "Documents" / "prints" / "view.pdf";  // entered
  ASSERT_TRUE(waitForFile(pdf, kWaitMs)) << p.log();
  expectPrintedView(pdf.string(), view);
  // Rendered, the page shows the picture inside white margins of 100 pixels at 300 per inch.
  Raster page;
  ASSERT_TRUE(pdfPage(pdf.string(), 300, page));
  ASSERT_EQ(page.width, 2550);
  const uint8_t white[3] = {255, 255, 255};
  EXPECT_TRUE(close(page.at(90, 1650), white, 0));
  EXPECT_FALSE(close(page.at(110, 1650), white, 0));

  // Cancelled: the close box of the "Print" window prints nothing and shows nothing.
  EXPECT_PIXEL(p, 210, 146, kView, "Save File is gone");
  const int jobs = jobsOnServer();
  person.menu(0, 11);
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Print window to cancel");
  person.click(695, 145);
  EXPECT_PIXEL(p, 310, 146, kView, "cancelled");
  EXPECT_EQ(jobsOnServer(), jobs);
  EXPECT_EQ(service.storedJobs().size(), 1u);

  // A window whose height is no multiple of 4 prints without skew.
  ASSERT_TRUE(p.xdotool({"windowsize", std::to_string(p.window), "1022", "699"}));
  int ww = 0, wh = 0;
  for (int t = 0; t < kWaitMs && !(p.windowSize(ww, wh) && ww == 1022 && wh == 699); t += 100)
    pause(100);
  ASSERT_EQ(wh, 699);
  person.click(900, 600);  // the program redraws at its new size
  person.menu(0, 11);
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Print window at the new size");
  person.click(kPrintX, kButtonsY);
  ASSERT_TRUE(service.waitForJobs(2, 2 * kWaitMs)) << service.log();
  const Raster oddView = viewAfterPrinting(p, person);
  ASSERT_EQ(oddView.width, 1022);
  ASSERT_EQ(oddView.height, 699);
  expectPrintedView(service.storedJobs().back(), oddView);  // rows that shifted would differ

  // And the program ends normally.
  person.menu(0, 12);
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Quit window");
  person.click(540, 215);
  EXPECT_EQ(p.waitExit(kWaitMs), 0) << p.log();
  if (HasFailure()) p.savePng("/tmp/qv_e2e_print.png");
}
