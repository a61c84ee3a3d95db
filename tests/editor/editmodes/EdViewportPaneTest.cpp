// The editor viewport on the real window: its rectangle of the shared render target, focus
// following the mouse, the viewport mouse messages and its saved element.

#include "tests/editor/editmodes/ViewportFixture.h"

#include <algorithm>
#include <memory>

#include "editor/editmodes/EdGrid.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/system/XmlElement.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke {
namespace {

using test::cViewportFixture;

// Adds a lookup into the fixture's message log, so a test can check the order in which messages
// came as well as how often.
class EdViewportTest : public cViewportFixture {
 protected:
  // Where the first of two messages came in the counter's order, -1 when missing.
  int IndexOf(int alMessage) const {
    // The search stops at the first hit, so later repeats don't change the result. A missing
    // message gives -1, which is below any real position, so callers comparing two positions must
    // first check that the earlier message is there at all.
    auto it = std::find(mpCounter->mvOrder.begin(), mpCounter->mvOrder.end(), alMessage);
    return it == mpCounter->mvOrder.end() ? -1 : static_cast<int>(it - mpCounter->mvOrder.begin());
  }
};

// Regions are given in pixels from the top left, while the image's v runs from the bottom up. A
// half-height region at y 0 therefore covers v from 1 - 0.5 = 0.5 to 1, and one starting at half
// height covers 0 to 0.5.
TEST_F(EdViewportTest, RegionsMapOntoTheImageUpright) {
  iFrameBuffer* pTarget = mpEditor->GetMainRenderTarget();
  ASSERT_NE(pTarget, nullptr);
  const cVector2l vSize = pTarget->GetSize();
  // Integer division drops an odd pixel, so the 0.5 values in the table hold only for a target
  // with even sides: a width of 401 would give 200 / 401.
  const cVector2l vHalf(vSize.x / 2, vSize.y / 2);
  struct cCase {
    cVector2l mvPos, mvSize;
    float mvMin[2], mvMax[2];
  };
  const cCase vCases[] = {{cVector2l(0, 0), vSize, {0, 0}, {1, 1}},
                          {cVector2l(0, 0), vHalf, {0, 0.5f}, {0.5f, 1}},
                          {cVector2l(0, vHalf.y), vHalf, {0, 0}, {0.5f, 0.5f}},
                          {cVector2l(vHalf.x, vHalf.y), vHalf, {0.5f, 0}, {1, 0.5f}}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mvPos.y * 10000 + c.mvSize.x);
    mpFront->SetFrameBufferRegion(c.mvPos, c.mvSize);
    // The array holds u, v pairs, one per corner. Entries 0 and 1 are the lowest corner and 4 and
    // 5 the one diagonally opposite, so these four values pin the whole rectangle.
    const float* pUV = mpFront->GetImageUV();
    EXPECT_FLOAT_EQ(pUV[0], c.mvMin[0]);
    EXPECT_FLOAT_EQ(pUV[1], c.mvMin[1]);
    EXPECT_FLOAT_EQ(pUV[4], c.mvMax[0]);
    EXPECT_FLOAT_EQ(pUV[5], c.mvMax[1]);
  }
  // Clears the dirty flag before the repeat below. The loop ended on the last case, so setting
  // that region again changes nothing and must leave the flag clear.
  mpFront->UpdateGuiImage();
  EXPECT_FALSE(mpFront->IsGuiImageDirty());
  mpFront->SetFrameBufferRegion(vCases[3].mvPos, vCases[3].mvSize);
  EXPECT_FALSE(mpFront->IsGuiImageDirty()) << "an unchanged region touches no image";
}

TEST_F(EdViewportTest, ARebuiltImageStartsBelowTheMenuBar) {
  const float fMenu = mpFront->GetMenuHeight();
  ASSERT_GT(fMenu, 0) << "the view menu's bar is laid out";
  // The layout placed the image at its GUI position.
  const cVector3f vPos = mpFront->GetImage()->GetLocalPosition();
  // Position and size are read before the rebuild, because the image they are compared with
  // afterwards is the newly created one.
  const cVector2f vSize = mpFront->GetGuiSize();
  mpFront->CreateGuiImage(mpFront->GetBGWidget());
  ASSERT_NE(mpFront->GetImage(), nullptr);
  EXPECT_EQ(mpFront->GetImage()->GetLocalPosition(), vPos + cVector3f(0, fMenu, 0));
  EXPECT_EQ(mpFront->GetImage()->GetSize(), vSize - cVector2f(fMenu));
  EXPECT_TRUE(mpFront->IsGuiImageDirty());
}

TEST_F(EdViewportTest, FocusFollowsTheMouseUnlessAButtonIsHeld) {
  ASSERT_EQ(mpEditor->GetFocusedViewport(), mpFront);
  const cVector2l vRight = ImageCentre(mpPerspective);
  MoveTo(vRight.x, vRight.y);
  EXPECT_EQ(mpEditor->GetFocusedViewport(), mpPerspective);
  // Without this check a missing focus message would sit at -1 and pass the comparison below.
  ASSERT_GE(IndexOf(eEdModuleMsg_ViewportFocusChange), 0);
  EXPECT_LT(IndexOf(eEdModuleMsg_ViewportFocusChange), IndexOf(eEdModuleMsg_ViewportMouseMove));

  // A press in the focused viewport captures the mouse: the focus stays while it is held.
  Frame({MouseButton(true, SDL_BUTTON_LEFT)});
  // Emptied while the button is down, so the count below covers just the move made with the mouse
  // captured.
  mpCounter->Clear();
  const cVector2l vLeft = ImageCentre(mpFront);
  MoveTo(vLeft.x, vLeft.y);
  EXPECT_EQ(mpEditor->GetFocusedViewport(), mpPerspective);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportFocusChange), 0);
  Frame({MouseButton(false, SDL_BUTTON_LEFT)});
  // The pointer already reached vLeft during the held move, so one pixel more makes this a real
  // move, and that move is what shifts the focus.
  MoveTo(vLeft.x + 1, vLeft.y);
  EXPECT_EQ(mpEditor->GetFocusedViewport(), mpFront);
}

// Being focused and being shaded must hold together. Only the first row has both, for the
// perspective view; the second takes away its focus and the third its shading, and the front view
// stays wire-frame even when focused.
TEST_F(EdViewportTest, DistanceCullingIsOnOnlyInTheFocusedShadedViewport) {
  iEdCameraModeState* pPerspective = mpPerspective->GetCamera()->GetCurrentModeState();
  struct cCase {
    test::cTestMainViewport* mpFocus;
    int mlPerspectiveRenderMode;
    bool mbFrontCulls, mbPerspectiveCulls;
  };
  // The front view draws wire-frame; so does the perspective one with render mode 1.
  const cCase vCases[] = {{mpPerspective, 0, false, true},
                          {mpFront, 0, false, false},
                          {mpPerspective, 1, false, false},
                          {mpFront, 1, false, false}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(static_cast<int>(&c - vCases));
    // Set before the focus moves, so the settings read below reflect both the new mode and the new
    // focus.
    pPerspective->SetRenderMode(c.mlPerspectiveRenderMode);
    // From the other viewport, so that the focus moves.
    mpEditor->SetFocusedViewport(c.mpFocus == mpFront ? mpPerspective : mpFront);
    mpEditor->SetFocusedViewport(c.mpFocus);
    ASSERT_EQ(mpEditor->GetFocusedViewport(), c.mpFocus);
    EXPECT_EQ(mpFront->GetEngineViewport()->GetRenderSettings()->mbUseDistanceCulling, c.mbFrontCulls);
    EXPECT_EQ(mpPerspective->GetEngineViewport()->GetRenderSettings()->mbUseDistanceCulling, c.mbPerspectiveCulls);
  }
}

// The world's background colour is what the wire-frame front view clears to, and the sky box's
// colour while the level shows none; a shown sky box keeps its own colour.
TEST_F(EdViewportTest, TheBackgroundColourClearsTheViewsAndLeavesAShownSkyBoxAlone) {
  // Grid and axis lines could cross the sampled pixel, which has to show the bare clear colour.
  for (test::cTestMainViewport* pViewport : mpEditor->mvViewports) {
    pViewport->SetShowGrid(false);
    pViewport->SetShowAxes(false);
  }
  test::cViewportTestWorld* pWorld = mpEditor->mpScnWorld;
  cWorld* pEngineWorld = pWorld->GetEngineWorld();
  const cColor blue(0.2f, 0.4f, 0.8f, 1), green(0.1f, 0.7f, 0.3f, 1), sky(0.9f, 0.5f, 0.1f, 1);
  const cVector3f vFront = mpFront->GetImage()->GetGlobalPosition();
  // Each call marks the view for redraw and renders again, so the pixel, ten in from the image's
  // top left corner, belongs to the colour set just before. In a failure message the call renders
  // once more, but that part runs only when the check fails.
  auto FrontCorner = [&] {
    mpFront->SetNeedsRedraw();
    Shot();
    return Pixel(static_cast<int>(vFront.x) + 10, static_cast<int>(vFront.y) + 10);
  };

  pWorld->SetBackgroundColor(blue);
  EXPECT_TRUE(Near(FrontCorner(), blue)) << FrontCorner().ToString();
  EXPECT_TRUE(Near(pEngineWorld->GetSkyBoxColor(), blue));
  EXPECT_TRUE(Near(mpFront->GetEngineViewport()->GetRenderSettings()->mClearColor, blue));

  // With the level's sky box on, its colour stays through a change of the background.
  pWorld->SetSkyBoxColor(sky);
  pWorld->SetSkyBoxActive(true);
  // Two results are expected from this one call: the sky box colour stays as the level set it,
  // while the front view's clear colour turns green.
  pWorld->SetBackgroundColor(green);
  EXPECT_TRUE(Near(pEngineWorld->GetSkyBoxColor(), sky)) << pEngineWorld->GetSkyBoxColor().ToString();
  EXPECT_TRUE(Near(FrontCorner(), green));
  // Hidden again, the sky shows the background.
  pWorld->SetSkyBoxActive(false);
  EXPECT_TRUE(Near(pEngineWorld->GetSkyBoxColor(), green));
}

TEST_F(EdViewportTest, ButtonsOverAWidgetCoveringTheImageAreTakenAndSendNothing) {
  const cVector2l v = ImageCentre(mpFront);
  // The cover is 40 pixels square and starts 20 left of and above the image's centre, so the
  // pointer lands in its middle. Its depth of 50 puts it in front of the image, which the check
  // below confirms.
  cWidgetFrame* pCover = mpSet->CreateWidgetFrame(cVector3f(v.x - 20, v.y - 20, 50), cVector2f(40, 40));
  MoveTo(v.x, v.y);
  ASSERT_FALSE(mpFront->GetImage()->IsRightUnderMouse());
  cGuiMessageData data;
  data.mvPos = cVector2f(static_cast<float>(v.x), static_cast<float>(v.y));
  data.mlVal = eGuiMouseButton_Left;
  for (eGuiMessage message : {eGuiMessage_MouseDown, eGuiMessage_MouseUp, eGuiMessage_MouseDoubleClick}) {
    SCOPED_TRACE(static_cast<int>(message));
    mpCounter->Clear();
    // The message goes straight to the image, past the GUI's own choice of widget, so the image
    // itself has to notice that it is covered. It still reports the message as handled.
    EXPECT_TRUE(mpFront->GetImage()->ProcessMessage(message, data));
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseDown), 0);
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseUp), 0);
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseDoubleClick), 0);
  }
  // Uncovered, the same double click reaches the modules.
  mpSet->DestroyWidget(pCover);
  // Moving by a pixel after the cover is gone lets the GUI work out anew which widget is under the
  // mouse.
  MoveTo(v.x + 1, v.y);
  ASSERT_TRUE(mpFront->GetImage()->IsRightUnderMouse());
  mpCounter->Clear();
  mpFront->GetImage()->ProcessMessage(eGuiMessage_MouseDoubleClick, data);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseDoubleClick), 1);
}

// Objects with no engine object, only to be added to a world.
class cStandInData : public iEdScnObjData {
 public:
  explicit cStandInData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new iEdScnObject(this); }
};
class cStandInType : public iEdScnObjType {
 public:
  cStandInType() : iEdScnObjType(u"StandIn", "StandIn") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cStandInData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

TEST_F(EdViewportTest, OnlyAnObjectAddedToTheShownWorldMarksTheViewportForRedraw) {
  // A second level world with an engine world of its own, which no viewport shows.
  test::cViewportTestWorld other(mpEditor);
  struct cCase {
    iEdWorld* mpWorld;
    bool mbRedraw;
  };
  for (const cCase& c : {cCase{&other, false}, cCase{mpEditor->mpScnWorld, true}}) {
    SCOPED_TRACE(c.mbRedraw);
    auto* pType = new cStandInType();
    c.mpWorld->GetRootType()->AddChildType(pType);
    pType->SetWorld(c.mpWorld);
    // The second world was only just constructed and gets the layout message to set itself up. The
    // shown world is already running, so just its type tree is built again to take in the new
    // type.
    if (c.mpWorld == &other) other.DispatchMessage(eEdModuleMsg_PreCreateLayoutInit, nullptr);
    else ASSERT_TRUE(c.mpWorld->GetRootType()->PostBuild());
    c.mpWorld->DispatchMessage(eEdModuleMsg_Reset, nullptr);
    ASSERT_NE(c.mpWorld->GetEngineWorld(), nullptr);
    // Rendering clears redraw marks left by the setup and the reset, so a mark found after the
    // object is made can come only from adding it.
    Shot();
    ASSERT_FALSE(mpFront->NeedsRedraw());
    iEdObject* pObject = test::MakeNamedObject(pType, c.mpWorld->GetMainObjectContainer(), u"StandIn");
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(mpFront->NeedsRedraw(), c.mbRedraw);
    EXPECT_EQ(mpPerspective->NeedsRedraw(), c.mbRedraw);
  }
}

// A controller that keeps every press to itself.
class cBusyController : public iEdCameraController {
 public:
  cBusyController() : iEdCameraController(u"Busy") {}
  bool IsBusy() override { return true; }
};

TEST_F(EdViewportTest, ClicksReachTheModulesOnlyPastAnIdleController) {
  const cVector2l vLeft = ImageCentre(mpFront);
  MoveTo(vLeft.x, vLeft.y);
  // The move into the image has sent messages of its own, which must not mix with those of the
  // click.
  mpCounter->Clear();
  Frame({MouseButton(true, SDL_BUTTON_LEFT)});
  Frame({MouseButton(false, SDL_BUTTON_LEFT)});
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseDown), 1);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseUp), 1);
  EXPECT_EQ(mpEditor->GetMouseCaptureViewport(), nullptr);

  // The same click with a busy controller: neither message.
  auto* pMode = new cCamModePerspective();
  pMode->AddController(new cBusyController(), true);
  mpFront->GetCamera()->AddCameraMode(pMode, true);
  // The added mode comes after the camera's two existing ones, at 0 and 1, so its index is 2.
  mpFront->GetCamera()->SetCurrentMode(2);
  mpCounter->Clear();
  Frame({MouseButton(true, SDL_BUTTON_LEFT)});
  Frame({MouseButton(false, SDL_BUTTON_LEFT)});
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseDown), 0);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseUp), 0);

  // Outside every image nothing is sent.
  mpFront->GetCamera()->SetCurrentMode(0);
  // The busy mode has been switched off again, so silence here comes from the pointer's place, 20
  // pixels in from the window's bottom right corner, and not from the controller.
  MoveTo(mvWindow.x - 20, mvWindow.y - 20);
  mpCounter->Clear();
  Frame({MouseButton(true, SDL_BUTTON_LEFT)});
  Frame({MouseButton(false, SDL_BUTTON_LEFT)});
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseDown), 0);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ViewportMouseUp), 0);
}

TEST_F(EdViewportTest, TheViewportElementKeepsGridCameraAndSwitches) {
  cXmlElement root("Root", nullptr);
  // The values set here differ from the defaults checked further down, so a setting that was not
  // saved or not loaded would show.
  mpFront->GetGrid()->SetAxis(2);
  mpFront->GetGrid()->SetHeights(cVector3f(1, 2, 3.5f));
  mpFront->GetCamera()->SetCameraPosition(cVector3f(4, 5, 60));
  mpFront->SetShowGrid(false);
  cXmlElement* pSaved = nullptr;
  ASSERT_TRUE(mpFront->SaveToElement(&root, &pSaved));
  ASSERT_NE(pSaved, nullptr);
  EXPECT_EQ(pSaved->GetAttributeString("GridHeights"), "1 2 3.5");
  EXPECT_EQ(pSaved->GetAttributeInt("GridPlane"), 2);
  ASSERT_NE(pSaved->GetFirstElement("CameraModeStates"), nullptr);
  EXPECT_EQ(pSaved->GetFirstElement("CameraModeStates")->GetFirstElement("Front")->GetAttributeVector3f("CameraPos"),
            cVector3f(4, 5, 60));

  // Loading into the other viewport proves that the values come from the element and not from
  // state the saving viewport still holds.
  ASSERT_TRUE(mpPerspective->LoadFromElement(pSaved));
  EXPECT_EQ(mpPerspective->GetGrid()->GetAxis(), 2);
  EXPECT_EQ(mpPerspective->GetGrid()->GetHeights(), cVector3f(1, 2, 3.5f));
  EXPECT_FALSE(mpPerspective->GetShowGrid());
  EXPECT_TRUE(mpPerspective->GetShowAxes());

  // Element names are matched with their case: this one is refused, while "Viewport" below is
  // accepted.
  cXmlElement wrong("viewport", nullptr);
  EXPECT_FALSE(mpFront->LoadFromElement(&wrong));
  EXPECT_FALSE(mpFront->LoadFromElement(nullptr));
  EXPECT_EQ(mpFront->GetGrid()->GetAxis(), 2) << "a refused element changes nothing";
  cXmlElement bare("Viewport", nullptr);
  // Missing attributes fall back to defaults instead of keeping the current values: the axis goes
  // from 2 to 0, the heights to zero and the grid is shown again.
  ASSERT_TRUE(mpFront->LoadFromElement(&bare));
  EXPECT_EQ(mpFront->GetGrid()->GetAxis(), 0);
  EXPECT_EQ(mpFront->GetGrid()->GetHeights(), cVector3f(0, 0, 0));
  EXPECT_TRUE(mpFront->GetShowGrid());

  mpFront->SetShowGrid(false);
  mpFront->SetShowAxes(false);
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_TRUE(mpFront->GetShowGrid());
  EXPECT_TRUE(mpFront->GetShowAxes());
}

TEST_F(EdViewportTest, EnlargingShowsTheFocusedViewportOverTheWholeTargetAndBack) {
  ASSERT_EQ(mpEditor->GetFocusedViewport(), mpFront);
  mpFront->SetShowGrid(false);
  const cVector2l vTarget = mpEditor->GetMainRenderTarget()->GetSize();
  // The expected axis colour mixes this half and half with red, so a background red of 0.2 gives
  // 0.2 * 0.5 + 0.5 = 0.6.
  const cColor bg = mpEditor->mpScnWorld->GetBackgroundColor();
  const cColor red(1, 0, 0, 1);
  // The x axis, half red over the background.
  const cColor axis(bg.r * 0.5f + 0.5f, bg.g * 0.5f, bg.b * 0.5f, 1);
  const cVector2f vNormalSize = mpFront->GetGuiSize();
  EXPECT_FALSE(mpEditor->IsViewportEnlarged());

  mpEditor->SetViewportEnlarged(true);
  EXPECT_TRUE(mpEditor->IsViewportEnlarged());
  EXPECT_GE(mpCounter->Count(eEdModuleMsg_WorldParamsChange), 1);
  EXPECT_TRUE(mpFront->IsActive());
  EXPECT_FALSE(mpPerspective->IsActive());
  EXPECT_EQ(mpFront->GetRegionPosition(), cVector2l(0, 0));
  EXPECT_EQ(mpFront->GetRegionSize(), vTarget);
  EXPECT_EQ(mpFront->GetGuiSize(), cVector2f(800, 600));
  Shot();
  // The front view reaches over the half the perspective view had, framed as the focused one.
  const float fOrthoWidth = mpFront->GetEngineCamera()->GetOrthoViewSize().x;
  // Four tenths of the view's width right of the centre is pixel 400 + 0.4 * 800 = 720 when
  // enlarged. In the normal 400 pixel wide view it would be 200 + 160 = 360, so passing 600 proves
  // the larger area is in use.
  const cVector2l vAxis = FrontPixel(cVector3f(0.4f * fOrthoWidth, 0, 0));
  EXPECT_GT(vAxis.x, 600);
  bool bAxis = false;
  // The projected point is rounded to whole pixels, so the line may lie one row above or below it.
  for (int dy = -1; dy <= 1; ++dy) bAxis = bAxis || Near(Pixel(vAxis.x, vAxis.y + dy), axis);
  EXPECT_TRUE(bAxis);
  EXPECT_TRUE(Near(Pixel(799, 311), red));

  mpEditor->SetViewportEnlarged(false);
  EXPECT_FALSE(mpEditor->IsViewportEnlarged());
  EXPECT_TRUE(mpPerspective->IsActive());
  EXPECT_EQ(mpFront->GetRegionSize(), cVector2l(400, 300));
  EXPECT_EQ(mpFront->GetGuiSize(), vNormalSize);
  Shot();
  EXPECT_FALSE(Near(Pixel(799, 311), red)) << "the perspective view is back, unfocused";
  // The focus frame is back on the front view's own last column, 400 - 1 = 399, where it was at
  // 799 while enlarged.
  EXPECT_TRUE(Near(Pixel(399, 161), red));
}

TEST_F(EdViewportTest, TheMouseLandsOnTheGridPlaneSnapped) {
  // The front view looks down -z at the grid plane z = 0; the image centre is the origin.
  const cVector2l vCentre = ImageCentre(mpFront);
  const cVector2f vOrtho = mpFront->GetEngineCamera()->GetOrthoViewSize();
  // World units covered by one pixel turn the mouse offset into an expected point. Window y grows
  // downwards, so the move by -20 below has to come out as a positive world y.
  const float fUnitsPerPixel = vOrtho.x / mpFront->GetGuiSize().x;
  const float fUnitsPerPixelY = vOrtho.y / mpFront->GetGuiSize().y;
  MoveTo(vCentre.x + 30, vCentre.y - 20);
  // The snap switch is static and so shared by all grids, which is why the test sets it explicitly
  // before each reading.
  cEdGrid::SetSnapEnabled(false);
  const cVector3f vFree = mpFront->GetMouseWorldPosition(true);
  EXPECT_NEAR(vFree.x, 30 * fUnitsPerPixel, 2 * fUnitsPerPixel);
  EXPECT_NEAR(vFree.y, 20 * fUnitsPerPixelY, 2 * fUnitsPerPixelY);
  EXPECT_FLOAT_EQ(vFree.z, 0);
  cEdGrid::SetSnapEnabled(true);
  // No move this frame: the cached point, until forced.
  EXPECT_EQ(mpFront->GetMouseWorldPosition(), vFree);
  const cVector3f vSnapped = mpFront->GetMouseWorldPosition(true);
  // Snapping rounds to the nearest quarter: 1.4 * 4 + 0.5 = 6.1, which floors to 6 and gives 1.5,
  // while 1.3 gives 5.7, then 5 and 1.25.
  EXPECT_FLOAT_EQ(vSnapped.x, std::floor(vFree.x * 4 + 0.5f) / 4);
  EXPECT_FLOAT_EQ(vSnapped.y, std::floor(vFree.y * 4 + 0.5f) / 4);
}

}  // namespace
}  // namespace vyke
