// What the commands do (NULL driver, through OnEvent): the toolbar and the keys reach the same
// actions, no settings button stays silent, the camera windows set the view, and "Help" opens
// the manual and the project's page in the browser (a recording stand-in).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/app_fixture.h"
#include "app/camera_windows.h"
#include "app/help.h"
#include "support/recording_desktop.h"

using namespace irr;

namespace {

int buttonX(int i) { return 24 * i + 16; }
constexpr int kCopyButton = 4, kPasteButton = 5, kDeleteButton = 6, kGroupButton = 7,
              kHooksButton = 9;

constexpr const char* kNotYet = "This command is not available yet.";

// The message box says "not available yet"; its button closes it again.
void expectNotYet(AppDriver& d, const char* what) {
  ASSERT_EQ(d.app->dialogState, DS_MESSAGE) << what;
  GuiWindow& box = d.fixed(FW_MESSAGE);
  ASSERT_EQ(d.gui().modal, &box) << what;
  EXPECT_STREQ(box.title, "Info") << what;
  const auto* text = payloadAs<LabelData>(&box.widgets[1]);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->text, kNotYet) << what;
  d.clickWidget(box, 10);
  EXPECT_EQ(d.app->dialogState, DS_NONE) << what;
}

}  // namespace

TEST(Commands, ToolbarButtonsAndKeysReachTheSameActions) {
  AppDriver d;
  struct Case {
    const char* what;
    int button;    // toolbar button
    int key;       // its key
    bool control;  // with Control
    int modeWhileHeld;
  } cases[] = {
      {"Copy", kCopyButton, 0x43, true, MODE_COPY},
      {"Paste", kPasteButton, 0x56, true, MODE_PASTE},
      {"Delete", kDeleteButton, 0x2E, false, MODE_DELETE},
      {"Show/Hide Hooks", kHooksButton, 0x7B, false, MODE_HOOKS_TOGGLED},
  };
  for (const Case& c : cases) {
    // The toolbar: the action speaks up, the mode lasts until the release after the message.
    d.press(buttonX(c.button), 30);
    EXPECT_EQ(d.app->mode, c.modeWhileHeld) << c.what;
    d.release(buttonX(c.button), 30);
    expectNotYet(d, c.what);
    EXPECT_EQ(d.app->mode, MODE_MOVE) << c.what << ": the release after the message ends it";
    EXPECT_EQ(d.gui().groupSelection[0], 0) << c.what;

    // The key: the same action.
    EXPECT_TRUE(d.key(c.key, c.control ? 1 : 0, c.control)) << c.what;
    expectNotYet(d, c.what);
    EXPECT_EQ(d.app->mode, MODE_MOVE) << c.what;
  }
}

TEST(Commands, TheLayerButtonsSpeak) {
  AppDriver d;
  for (int layer = 0; layer < 5; ++layer) {
    d.click(24 * kGroupButton + 29, 30);  // the Group button's arrow
    ASSERT_EQ(d.gui().openDropDown, kGroupButton);
    d.click(buttonX(kGroupButton), 44 + 19 * layer + 5);
    EXPECT_EQ(d.gui().toolbar[kGroupButton].current, layer);
    expectNotYet(d, "layer");
  }
  d.click(buttonX(kGroupButton), 30);  // the button itself chooses its current layer again
  expectNotYet(d, "layer button");
}

TEST(Commands, NoSettingsButtonIsSilent) {
  AppDriver d;
  struct Case {
    int menu, item, window;
    int16_t button;
    int16_t select;  // a ListBox item to select first (-1 none)
  } cases[] = {
      {2, 1, FW_CONNECTOR_SETTINGS, 14, -1},
      {2, 2, FW_ELEMENT_SETTINGS, 12, -1},
      {2, 3, FW_NAME_POSITION, 11, -1},
      {2, 4, FW_ACTIONS, 10, -1},
      {2, 4, FW_ACTIONS, 12, 11},
      {2, 0, FW_ADD_MESHGROUP, 12, -1},
      {2, 0, FW_ADD_MESHGROUP, 11, 10},
  };
  for (const Case& c : cases) {
    GuiWindow& w = d.fixed(c.window);
    d.menu(c.menu, c.item);
    ASSERT_EQ(d.gui().stack[0], &w) << w.title;
    if (c.select >= 0) {
      auto* list = widgetData<ListBoxData>(w, c.select);
      ASSERT_NE(list, nullptr);
      list->selected = 1;
    }
    d.clickWidget(w, c.button);
    expectNotYet(d, w.title);
    d.gui().closeWindow(&w);
  }
}

TEST(Commands, CameraSettingsApplyTheTypedViewVolume) {
  AppDriver d;
  GuiWindow& w = d.fixed(FW_CAMERA_SETTINGS);
  d.menu(1, 0);  // View > Camera Type
  ASSERT_EQ(d.gui().stack[0], &w);
  auto setField = [&](int16_t id, const char* text) {
    d.clickWidget(w, id);
    d.key(0x23);  // End
    for (int i = 0; i < 10; ++i) d.key(0x08);
    d.type(text);
  };
  auto projection = [&](int i) { return d.app->rc.mainCamera->getProjectionMatrix()[i]; };

  setField(kCameraPerspectiveWidth, "1400");
  setField(kCameraPerspectiveHeight, "900");
  d.clickWidget(w, kCameraApply);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_FLOAT_EQ(d.app->rc.viewWidth, 0.14f);
  EXPECT_FLOAT_EQ(d.app->rc.viewHeight, 0.09f);
  EXPECT_FLOAT_EQ(projection(0), 0.1f / 0.14f);
  EXPECT_FLOAT_EQ(projection(5), 0.1f / 0.09f);
  EXPECT_FALSE(d.app->rc.mainCamera->isOrthogonal());

  // "50" is below the field's bounds: invalid, and "Apply" changes nothing.
  setField(kCameraPerspectiveWidth, "50");
  EXPECT_FALSE(w.isValid(kCameraPerspectiveWidth));
  d.clickWidget(w, kCameraApply);
  EXPECT_FLOAT_EQ(d.app->rc.viewWidth, 0.14f);
  EXPECT_FLOAT_EQ(projection(0), 0.1f / 0.14f);

  // Orthogonal: the second option, its own fields, field / 100 scene units.
  d.click(w.x1 + 105, w.y1 + 15 + 30 + 15 + 7);
  ASSERT_EQ(widgetData<OptionListData>(w, kCameraTypeList)->selected, 1);
  setField(kCameraOrthoWidth, "500");
  setField(kCameraOrthoHeight, "300");
  d.clickWidget(w, kCameraApply);
  EXPECT_FLOAT_EQ(d.app->rc.viewWidth, 5);
  EXPECT_FLOAT_EQ(d.app->rc.viewHeight, 3);
  EXPECT_FLOAT_EQ(projection(0), 2.0f / 5);
  EXPECT_TRUE(d.app->rc.mainCamera->isOrthogonal());
}

TEST(Commands, ThePredefinedViews) {
  AppDriver d;
  GuiWindow& w = d.fixed(FW_PREDEFINED_CAMERAS);
  GuiWindow& settings = d.fixed(FW_CAMERA_SETTINGS);
  struct Case {
    const char* label;
    core::vector3df position;
    bool orthographic;
    float width, height;
    const char* widthText;
    const char* heightText;
  } cases[] = {
      {"2D View", {0.01f, 100, -1}, true, 37.5f, 22.5f, "37500", "22500"},
      {"Ortho Near", {0.01f, 2, -2}, true, 5, 3, "500", "300"},
      {"Near", {0.01f, 5, -5}, false, 0.035f, 0.0225f, "350", "225"},
      {"Ortho Far", {0.01f, 5, -5}, true, 20, 12, "2000", "1200"},
      {"Default", {0.01f, 5, -5}, false, 0.07f, 0.045f, "700", "450"},
  };
  d.menu(1, 1);  // View > Predefined Cameras
  ASSERT_EQ(d.gui().stack[0], &w);
  const auto* options = widgetData<OptionListData>(w, kCameraTypeList);
  ASSERT_EQ(options->count(), 5);
  for (const Case& c : cases) {
    int option = -1;
    for (int i = 0; i < options->count(); ++i)
      if (std::strcmp(options->options[size_t(i)].data(), c.label) == 0) option = i;
    ASSERT_GE(option, 0) << c.label;
    d.click(w.x1 + 35, w.y1 + 15 + 40 + 15 * option + 7);  // the option's row
    ASSERT_EQ(options->selected, option) << c.label;
    d.clickWidget(w, kPredefinedApply);

    scene::ICameraSceneNode* cam = d.app->rc.mainCamera;
    EXPECT_TRUE(cam->getPosition().equals(c.position)) << c.label;
    EXPECT_TRUE(cam->getTarget().equals(core::vector3df(0, 0, 0))) << c.label;
    EXPECT_EQ(cam->isOrthogonal(), c.orthographic) << c.label;
    EXPECT_FLOAT_EQ(d.app->rc.viewWidth, c.width) << c.label;
    EXPECT_FLOAT_EQ(d.app->rc.viewHeight, c.height) << c.label;
    const float m0 = c.orthographic ? 2 / c.width : 0.1f / c.width;
    EXPECT_FLOAT_EQ(cam->getProjectionMatrix()[0], m0) << c.label;
    // "Camera Settings" shows the same choice, ready to be applied again.
    EXPECT_EQ(widgetData<OptionListData>(settings, kCameraTypeList)->selected,
              c.orthographic ? 1 : 0);
    const int16_t wf = c.orthographic ? kCameraOrthoWidth : kCameraPerspectiveWidth;
    const int16_t hf = c.orthographic ? kCameraOrthoHeight : kCameraPerspectiveHeight;
    EXPECT_STREQ(settings.widgetText(wf), c.widthText) << c.label;
    EXPECT_STREQ(settings.widgetText(hf), c.heightText) << c.label;
  }
  // The 2D view looks almost straight down.
  applyPredefinedView(d.app->rc, 4, nullptr);
  core::vector3df dir = (d.app->rc.mainCamera->getTarget() - d.app->rc.mainCamera->getPosition());
  dir.normalize();
  EXPECT_LT(dir.Y, -0.99f);
  EXPECT_FALSE(applyPredefinedView(d.app->rc, 5, nullptr));
}

TEST(Commands, ManualAndProjectPageOpenInTheBrowser) {
  AppDriver d;
  RecordingDesktop desktop;
  const std::string manual = manualPath(d.app->installDir);
  ASSERT_FALSE(manual.empty()) << "no manual beside the data in " << d.app->installDir;
  EXPECT_TRUE(std::filesystem::path(manual).is_absolute());
  EXPECT_EQ(std::filesystem::path(manual).filename(), "manual.html");

  d.menu(4, 0);  // Help > Manual
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(RecordingDesktop::show(desktop.take()), RecordingDesktop::show({{"browser", manual}}));

  d.menu(4, 1);  // Help > About
  ASSERT_EQ(d.app->dialogState, DS_ABOUT);
  d.clickWidget(d.fixed(FW_ABOUT), 10);  // "OK"
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(RecordingDesktop::show(desktop.take()),
            RecordingDesktop::show({{"browser", kProjectPageUrl}}));

  // Without a manual beside the data the user is told so, and nothing starts.
  d.app->installDir = desktop.dir().string();
  d.menu(4, 0);
  ASSERT_EQ(d.app->dialogState, DS_MESSAGE);
  const auto* text = payloadAs<LabelData>(&d.fixed(FW_MESSAGE).widgets[1]);
  EXPECT_STREQ(text->text, "The user manual could not be found.");
  EXPECT_TRUE(desktop.take(0).empty());
}
