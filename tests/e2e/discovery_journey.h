#pragma once
// A person discovering a lab network (tests/discovery/discovery_lab.h) with the real program
// running in the lab's workstation namespace: the "AutoDiscovery" form filled in with real X
// input and started, the status window while it runs, the results window, "CREATE", "Quit".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "discovery/live_env.h"
#include "e2e/person.h"
#include "e2e/screen_change.h"

namespace e2e {

const Rgb kSelectedItem{0, 0, 255};
const Rgb kLine{0, 0, 0};  // the lines discovery draws

// Whether a list row (screen rows are 15 pixels from the list's top + 1) shows dark text.
inline bool rowHasText(ProgramUnderTest& p, int listX, int listY, int row) {
  const int top = listY + 1 + 15 * row;
  for (int y = top + 3; y < top + 12; y += 2)
    for (int x = listX + 16; x < listX + 120; ++x) {
      Rgb c = p.pixel(x, y);
      if (c.r < 100 && c.g < 100 && c.b < 100) return true;
    }
  return false;
}

inline int rowsWithText(ProgramUnderTest& p, int listX, int listY, int rows) {
  int n = 0;
  for (int r = 1; r < rows; ++r) n += rowHasText(p, listX, listY, r);
  return n;
}

// What the view shows below the toolbar: pixels of the SNMP shapes (clearly blue: the floor is
// grey) and dark pixels (the lines and the names; the floor and the shapes have none).
struct ViewCounts {
  int shape = 0, dark = 0;
};

inline ViewCounts countView(ProgramUnderTest& p) {
  ViewCounts n;
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  if (!p.picture(w, h, rgb)) return n;
  for (int y = 48; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* c = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
      n.shape += c[2] - c[0] > 40;
      n.dark += near(Rgb{c[0], c[1], c[2]}, kLine, 40);
    }
  return n;
}

struct DiscoveryJourney {
  ProgramUnderTest p;
  Person person{p};
  std::string name, picture;

  DiscoveryJourney(const live::Netns& ws, const char* n)
      : name(n), picture("/tmp/qv_discovery_e2e_" + std::string(n) + "_" +
                         std::to_string(getpid()) + ".png") {
    p.prefix = {"ip", "netns", "exec", ws.name()};
  }

  // Start-up on an empty diagram; Actions > SNMP Autodiscovery; the initial device and the
  // communities typed; the mode chosen (0 ARP tables, 1 ping). START is not pressed yet.
  ::testing::AssertionResult fillForm(int mode, const char* initial,
                                      const std::vector<const char*>& communities) {
    if (!startAndDismiss(p, person))
      return ::testing::AssertionFailure() << "start-up: " << p.log();
    const ViewCounts before = countView(p);
    if (before.shape != 0 || before.dark != 0)
      return ::testing::AssertionFailure() << "something drawn before";
    person.menu(3, 0);  // the form at (300, 200)
    if (!p.waitForPixel(310, 205, kTitleActive, kTol, 4000))
      return ::testing::AssertionFailure() << "no form";
    person.click(450, 260);  // Initial Device
    person.key("End");
    for (int i = 0; i < 9; ++i) person.key("BackSpace");
    person.type(initial);
    person.click(350, 305);  // SNMP Communities
    for (size_t i = 0; i < communities.size(); ++i) {
      if (i > 0) person.key("Return");
      person.type(communities[i]);
    }
    if (mode == 1) person.click(360, 427);  // "PINGing Networks"
    return ::testing::AssertionSuccess();
  }

  // START; the status window, then the results window.
  ::testing::AssertionResult start() {
    person.click(400, 485);
    if (!p.waitForPixel(310, 105, kTitleActive, kTol, 4000))
      return ::testing::AssertionFailure() << "no status window";
    // The results window (150, 70): its Devices list at (160, 105), Networks at (160, 310).
    if (!p.waitForPixel(360, 108, kSelectedItem, kTol, 120000)) {
      p.savePng(picture);
      return ::testing::AssertionFailure() << "no results window; the screen is in " << picture;
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult discover(int mode, const char* initial = "10.82.4.1",
                                      const std::vector<const char*>& communities = {"qvlab",
                                                                                     "qvlab2"}) {
    ::testing::AssertionResult filled = fillForm(mode, initial, communities);
    return filled ? start() : filled;
  }

  // CREATE: the window goes (its selected device row with it) and the diagram shows, drawn
  // whole.
  void create() {
    person.click(440, 510);
    bool gone = false;
    for (int t = 0; t < 4000 && !gone; t += 100) {
      gone = !near(p.pixel(360, 108), kSelectedItem, kTol);
      if (!gone) pause(100);
    }
    EXPECT_TRUE(gone) << "the results window is gone";
    steady(p, Area{0, 48, 1024, 652});
  }

  // The view shows the shapes (each network's disc, seen whole or nearly, is far more than
  // 150 pixels) and the lines and names.
  void expectDrawn(int networks) {
    const ViewCounts after = countView(p);
    EXPECT_GT(after.shape, 150 * networks) << "the shapes drawn in view";
    EXPECT_GT(after.dark, 200) << "the lines and the names";
  }

  // The drawn diagram is not saved: "Quit" asks first, and DISCARD ends the program.
  void quit() {
    person.menu(0, kFileQuit);
    EXPECT_TRUE(p.waitForPixel(kPromptTitleX, kPromptTitleY, kTitleActive, kTol, kWaitMs))
        << "Unsaved Changes";
    person.click(kPromptDiscardX, kPromptY);
    EXPECT_EQ(p.waitExit(10000), 0) << p.log();
  }
};

}  // namespace e2e
