// What the commands do (NULL driver, through OnEvent): the toolbar and the keys reach the same
// actions, no settings button stays silent, the camera windows set the view, and "Help" opens
// the manual and the project's page in the browser (a recording stand-in).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/app_fixture.h"
#include "app/editor/camera_windows.h"
#include "app/editor/editor_tools.h"
#include "app/help.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "support/recording_desktop.h"

using namespace irr;

namespace {

int buttonX(int i) { return 24 * i + 16; }
constexpr int kCopyButton = 4, kPasteButton = 5, kDeleteButton = 6, kGroupButton = 7,
              kHooksButton = 9;

}  // namespace

namespace {

// A diagram of three elements (0 and 1 joined by a connector with two bends, 2 on layer 1) for the actions
// that work on the selection.
struct EditFixture {
  AppDriver d;
  Diagram& dia = *d.app->diagram;
  int32_t connector = -1;

  EditFixture() {
    const int32_t grey[3] = {128, 128, 128};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(addElement(dia, &d.app->diagramLink, {float(i), 0, 0}, {}, {1, 1, 1}, grey,
                           makeMeshRef(0, 0)),
                i);
    EXPECT_TRUE(setElementLayer(dia, &d.app->diagramLink, 2, 1));
    const Vec3 bends[2] = {{0.3f, 0, 1}, {0.6f, 0, 1}};
    connector = newConnector(dia, &d.app->diagramLink, 0, 0, -1, 1, -1, bends, 2, grey, 1.0f);
    EXPECT_EQ(connector, 0);
  }
  void select(int32_t id) { EXPECT_TRUE(::select(dia, d.app->selection, &d.app->diagramLink, id)); }
  bool live(int32_t slot) { return liveElement(dia, slot) != nullptr; }
};

// Presses and releases a toolbar button; the mode lasts while it is held and no message shows.
void toolbarAction(AppDriver& d, int button, int modeWhileHeld) {
  d.press(buttonX(button), 30);
  EXPECT_EQ(d.app->mode, modeWhileHeld);
  d.release(buttonX(button), 30);
  EXPECT_EQ(d.app->dialogState, DS_NONE) << "no message";
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.gui().groupSelection[0], 0) << "Move is highlighted again";
}

}  // namespace

TEST(Commands, DeleteFromTheToolbarAndTheKeyDeletesTheSelection) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Delete key" : "toolbar");
    EditFixture f;
    f.select(elementNodeId(0, kPartBody));
    if (byKey) {
      EXPECT_TRUE(f.d.key(0x2E));
      EXPECT_EQ(f.d.app->dialogState, DS_NONE);
    } else {
      toolbarAction(f.d, kDeleteButton, MODE_DELETE);
    }
    EXPECT_FALSE(f.live(0));
    EXPECT_TRUE(f.live(1));
    EXPECT_EQ(liveConnector(f.dia, f.connector), nullptr) << "its connector goes with it";
    EXPECT_EQ(f.d.app->rc.smgr->getSceneNodeFromId(elementNodeId(0, kPartBody)), nullptr);
    EXPECT_EQ(f.d.app->selection.selectedCount, 0);

    // With nothing selected, nothing more goes.
    if (byKey) EXPECT_TRUE(f.d.key(0x2E));
    else toolbarAction(f.d, kDeleteButton, MODE_DELETE);
    EXPECT_TRUE(f.live(1));
    EXPECT_TRUE(f.live(2));
  }
}

TEST(Commands, CopyAndPasteFromTheToolbarAndTheKeysCopyTheSelectionAndItsLook) {
  struct Case {
    const char* what;
    bool byKey;
    bool connectorFirst;  // the connector is selected before the elements
  } cases[] = {
      {"toolbar, element first", false, false},
      {"keys, connector first", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditFixture f;
    setElementColour(f.dia, &f.d.app->diagramLink, 0, 10, 20, 30);
    if (c.connectorFirst) f.select(segmentNodeId(f.connector, 0));
    f.select(elementNodeId(0, kPartBody));
    f.select(elementNodeId(1, kPartBody));
    if (c.byKey) {
      EXPECT_TRUE(f.d.key(0x43, 1, true));  // Control+C
      EXPECT_EQ(f.d.app->dialogState, DS_NONE);
    } else {
      toolbarAction(f.d, kCopyButton, MODE_COPY);
    }
    EXPECT_EQ(f.dia.clipboard.elements.size(), 2u);
    ASSERT_EQ(f.dia.clipboard.connectors.size(), 1u) << "the connector between the two";
    // The first selected item's look goes into its settings window.
    int32_t elementColour[3], connectorColour[3];
    float width = 0;
    elementSettingsColour(*f.d.app, elementColour);
    connectorSettingsLook(*f.d.app, connectorColour, width);
    if (c.connectorFirst) {
      EXPECT_EQ(connectorColour[0], 128);
      EXPECT_FLOAT_EQ(width, 1.0f);
      EXPECT_EQ(elementColour[0], 254) << "unchanged";
    } else {
      EXPECT_EQ(elementColour[0], 10);
      EXPECT_EQ(elementColour[2], 30);
      EXPECT_EQ(connectorColour[0], 64) << "unchanged";
    }

    if (c.byKey) {
      EXPECT_TRUE(f.d.key(0x56, 1, true));  // Control+V
      EXPECT_EQ(f.d.app->dialogState, DS_NONE);
    } else {
      toolbarAction(f.d, kPasteButton, MODE_PASTE);
    }
    EXPECT_TRUE(f.live(3));
    EXPECT_TRUE(f.live(4));
    EXPECT_FALSE(f.live(5));
    const Connector* pasted = liveConnector(f.dia, 1);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->end1, 3);
    EXPECT_EQ(pasted->end2, 4);
  }
}

TEST(Commands, ShowHideHooksFromTheToolbarAndF12TurnTheSelectedItemsOfTheCurrentLayer) {
  EditFixture f;
  f.select(elementNodeId(1, kPartBody));
  f.select(elementNodeId(2, kPartBody));  // another layer: stays
  // The connector through two of its points: it turns once, not twice.
  f.select(pointHandleNodeId(f.connector, 0));
  f.select(pointHandleNodeId(f.connector, 1));
  ASSERT_EQ(f.d.app->selection.selectedCount, 4);
  const Connector& c = *liveConnector(f.dia, f.connector);

  toolbarAction(f.d, kHooksButton, MODE_HOOKS_TOGGLED);
  EXPECT_EQ(f.dia.elements[1]->hooksShown, 1);
  EXPECT_EQ(f.dia.elements[0]->hooksShown, 0) << "not selected";
  EXPECT_EQ(f.dia.elements[2]->hooksShown, 0) << "another layer";
  EXPECT_EQ(c.pointsShown, 0);

  EXPECT_TRUE(f.d.key(0x7B));  // F12: the same action turns them back
  EXPECT_EQ(f.d.app->dialogState, DS_NONE);
  EXPECT_EQ(f.d.app->mode, MODE_HOOKS_TOGGLED);
  f.d.release(400, 400);
  EXPECT_EQ(f.d.app->mode, MODE_MOVE);
  EXPECT_EQ(f.dia.elements[1]->hooksShown, 0);
  EXPECT_EQ(c.pointsShown, 1);
}

TEST(Commands, TheLayerButtonsChooseTheCurrentLayerAndClearTheSelection) {
  EditFixture f;
  for (int layer : {1, 4, 0, 2}) {
    SCOPED_TRACE(layer);
    f.select(elementNodeId(0, kPartBody));
    f.d.click(24 * kGroupButton + 29, 30);  // the Group button's arrow
    ASSERT_EQ(f.d.gui().openDropDown, kGroupButton);
    f.d.click(buttonX(kGroupButton), 44 + 19 * layer + 5);
    EXPECT_EQ(f.d.gui().toolbar[kGroupButton].current, layer);
    EXPECT_EQ(f.d.app->dialogState, DS_NONE);
    EXPECT_EQ(f.dia.currentLayer, layer);
    EXPECT_EQ(f.d.app->selection.selectedCount, 0);
    EXPECT_EQ(f.dia.elements[0]->selected, 0);
    EXPECT_EQ(f.dia.elements[0]->editable, layer == 0 ? 1 : 0);
    EXPECT_EQ(f.dia.elements[2]->editable, layer == 1 ? 1 : 0);
  }
  // The button itself chooses its current layer again.
  f.select(elementNodeId(0, kPartBody));
  f.d.click(buttonX(kGroupButton), 30);
  EXPECT_EQ(f.dia.currentLayer, 2);
  EXPECT_EQ(f.d.app->selection.selectedCount, 0);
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
