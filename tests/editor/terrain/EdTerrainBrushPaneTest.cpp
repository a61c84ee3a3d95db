// The terrain brush panes in the editor's window: values typed into the inputs reach the brush
// held to their ranges, and the falloff preview is drawn from its formula.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBrush.h"
#include "editor/terrain/EdTerrainBrushPane.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/Vertex.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetSlider.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/input/Input.h"
#include "engine/input/InputTypes.h"
#include "engine/input/Mouse.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/HeightMap.h"
#include "engine/setup/Engine.h"
#include "engine/system/Generate.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/support/GuiSetReadBack.h"
#include "tests/support/SDLEvents.h"

namespace vyke {
namespace {

class cBrushPaneEditor : public test::cMapDocumentEditor {
 public:
  cBrushPaneEditor() : cMapDocumentEditor("Brush Pane Test") {}
  cEdEditModeTerrain* mpMode = nullptr;

 protected:
  void CreateEditModes() override { GetEditModeHandler()->AddEditMode(mpMode = new cEdEditModeTerrain(this)); }
};

class EdTerrainBrushPaneTest : public test::cMapDocumentFixture<cBrushPaneEditor> {
 protected:
  static constexpr float kVirtualW = 1024;
  static constexpr float kVirtualH = 768;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cBrushPaneEditor()));
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpSet = mpEditor->GetSet();
    mpSet->SetVirtualSize(cVector2f(kVirtualW, kVirtualH), -1000, 1000);
    mpSet->SetSkin(mpEngine->GetGui()->CreateSkin("gui_test_rects.skin"));
    mvWindow = mpEngine->GetGraphics()->GetLowLevel()->GetScreenSizeInt();
  }

  iEdTerrainBrush* Brush(int alSubMode, int alBrush) const {
    auto* pSubMode = static_cast<iTerrainEditSubModeLayered*>(mpEditor->mpMode->GetSubMode(alSubMode));
    return pSubMode->GetBrush(alBrush);
  }
  // The pane of the brush, laid out at (600, 100) in the editor's window.
  template <class T>
  T* Pane(iEdTerrainBrush* apBrush) {
    auto* pPane = dynamic_cast<T*>(CreateTerrainBrushPane(mpEditor, apBrush));
    EXPECT_NE(pPane, nullptr);
    if (pPane == nullptr) return nullptr;
    mpEditor->GetWindowHandler()->AddWindow(pPane, -1, true);
    float fStep = 1.0f / 60;
    mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
    pPane->SetPosition(cVector3f(600, 100, 1));
    pPane->SetSize(cVector2f(400, 300));
    pPane->OnRefresh();
    return pPane;
  }
  // Typed into the input: the value is held to the input's bounds and sent to the pane.
  static void Enter(cEdInputNumber* apInput, float afValue) { apInput->SetValue(afValue, true); }

  // Mouse input through the window: the SDL events reach the engine's input module, the GUI hears
  // them, then the window handler runs its pass. Set coordinates are virtual units.
  void StartMouse() {
    // No window manager gives the window the mouse focus, and other tests on the display move its
    // one pointer: only the events pushed here count.
    mpEngine->GetInput()->GetMouse()->SetMouseSetting(false);
    test::UsePushedMouseEventsOnly(true);
    mbMouse = true;
  }
  void TearDown() override {
    if (mbMouse) {
      mpEngine->GetInput()->GetMouse()->SetMouseSetting(true);
      test::UsePushedMouseEventsOnly(false);
    }
    test::cMapDocumentFixture<cBrushPaneEditor>::TearDown();
  }
  void Frame(std::initializer_list<SDL_Event> alstEvents) {
    for (const SDL_Event& event : alstEvents) test::Push(event);
    cInput* pInput = mpEngine->GetInput();
    cGui* pGui = mpEngine->GetGui();
    pInput->Update(1.0f / 60);
    iMouse* pMouse = pInput->GetMouse();
    const cVector2l vPos = pMouse->GetAbsPosition();
    pGui->ForwardMouseMove(vPos, vPos - mvLastMouse);
    mvLastMouse = vPos;
    while (pMouse->ButtonIsPressed())
      pGui->ForwardMouseDown(static_cast<eGuiMouseButton>(1 << static_cast<int>(pMouse->GetPressedButton())));
    while (pMouse->ButtonIsReleased())
      pGui->ForwardMouseUp(static_cast<eGuiMouseButton>(1 << static_cast<int>(pMouse->GetReleasedButton())));
    pGui->Update(1.0f / 60);
    float fStep = 1.0f / 60;
    mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
  }
  void MoveTo(float afX, float afY) {
    Frame({test::MouseMotionEvent(static_cast<int>(std::lround(afX * mvWindow.x / kVirtualW)),
                                  static_cast<int>(std::lround(afY * mvWindow.y / kVirtualH)))});
  }

  void Shot() {
    iLowLevelGraphics* pDevice = mpEngine->GetGraphics()->GetLowLevel();
    mpSet->DrawAll(1.0f / 60);
    test::RenderSetOverBlack(mpSet, pDevice, mvWindow, mvPixels);
  }
  // The grey of a window pixel, top-left origin.
  float Grey(int alX, int alY) const {
    const size_t lIdx = (static_cast<size_t>(mvWindow.y - 1 - alY) * mvWindow.x + static_cast<size_t>(alX)) * 4;
    return (mvPixels[lIdx] + mvPixels[lIdx + 1] + mvPixels[lIdx + 2]) / (3 * 255.0f);
  }

  cGuiSet* mpSet = nullptr;
  cVector2l mvWindow = cVector2l(0, 0);
  cVector2l mvLastMouse = cVector2l(0, 0);
  bool mbMouse = false;
  std::vector<unsigned char> mvPixels;
};

TEST_F(EdTerrainBrushPaneTest, TheRadiiLimitEachOtherAndReachTheBrush) {
  iEdTerrainBrush* pBrush = Brush(0, 0);
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(pBrush);
  ASSERT_NE(pPane, nullptr);
  EXPECT_FLOAT_EQ(pPane->GetInnerRadiusInput()->GetValue(), pBrush->GetInnerRadius());
  // Inner 5 limits the outer radius to 5 … 20: the outer 3 of the brush goes up to 5.
  Enter(pPane->GetInnerRadiusInput(), 5);
  EXPECT_FLOAT_EQ(pPane->GetOuterRadiusInput()->GetValue(), 5);
  EXPECT_FLOAT_EQ(pBrush->GetInnerRadius(), 5);
  EXPECT_FLOAT_EQ(pBrush->GetOuterRadius(), 5);
  Enter(pPane->GetOuterRadiusInput(), 2);
  EXPECT_FLOAT_EQ(pBrush->GetOuterRadius(), 5);
  Enter(pPane->GetOuterRadiusInput(), 25);
  EXPECT_FLOAT_EQ(pBrush->GetOuterRadius(), 20);

  // Outer 3 limits the inner radius to 0.1 … 3.
  Enter(pPane->GetInnerRadiusInput(), 1);
  Enter(pPane->GetOuterRadiusInput(), 3);
  Enter(pPane->GetInnerRadiusInput(), 4);
  EXPECT_FLOAT_EQ(pBrush->GetInnerRadius(), 3);
  Enter(pPane->GetInnerRadiusInput(), 0);
  EXPECT_FLOAT_EQ(pBrush->GetInnerRadius(), 0.1f);
}

TEST_F(EdTerrainBrushPaneTest, TypedValuesAreHeldToWhatTheBrushTakes) {
  mpEditor->mpMap->GetTerrain()->SetMaxHeight(100);
  auto* pRaise = static_cast<iEdHeightMapBrush*>(Brush(0, 0));
  auto* pFlatten = static_cast<iEdHeightMapBrush*>(Brush(0, 1));
  auto* pRaisePane = Pane<cEdHeightMapRaiseBrushPane>(pRaise);
  auto* pFlattenPane = Pane<cEdHeightMapFlattenBrushPane>(pFlatten);
  ASSERT_TRUE(pRaisePane && pFlattenPane);
  const struct {
    const char* sWhat;
    iEdTerrainBrushPane* pPane;
    cEdInputNumber* pInput;
    float fTyped;
    float fShown;
  } vCases[] = {
      {"hardness", pRaisePane, pRaisePane->GetHardnessInput(), 1.5f, 1},
      {"octaves", pRaisePane, pRaisePane->GetOctavesInput(), 3.9f, 3.9f},
      {"raise height", pRaisePane, pRaisePane->GetHeightInput(), 25, 25},
      {"raise depth", pRaisePane, pRaisePane->GetHeightInput(), -150, -100},
      {"flatten height", pFlattenPane, pFlattenPane->GetHeightInput(), -5, 0},
  };
  for (const auto& c : vCases) {
    Enter(c.pInput, c.fTyped);
    EXPECT_FLOAT_EQ(c.pInput->GetValue(), c.fShown) << c.sWhat;
  }
  EXPECT_FLOAT_EQ(pRaise->mfHardness, 1);
  EXPECT_EQ(pRaise->mNoiseParams.mlNumOfOctaves, 3);
  EXPECT_FLOAT_EQ(pRaise->mfHeightValue, -1);
  Enter(pRaisePane->GetHeightInput(), 25);
  EXPECT_FLOAT_EQ(pRaise->mfHeightValue, 0.25f);
  EXPECT_FLOAT_EQ(pFlatten->mfHeightValue, 0);
}

// A brush reset takes the pane's height range from the terrain's maximum height as it is now: a
// height typed afterwards is held to the new bound, and the brush never gets more than its full height.
TEST_F(EdTerrainBrushPaneTest, AResetBringsTheHeightRangeToTheTerrainsMaximum) {
  cEdTerrain* pTerrain = mpEditor->mpMap->GetTerrain();
  pTerrain->SetMaxHeight(100);
  auto* pRaise = static_cast<iEdHeightMapBrush*>(Brush(0, 0));
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(pRaise);
  ASSERT_NE(pPane, nullptr);
  Enter(pPane->GetHeightInput(), 80);
  EXPECT_FLOAT_EQ(pRaise->mfHeightValue, 0.8f);
  pTerrain->SetMaxHeight(50);
  pRaise->Reset();
  EXPECT_FLOAT_EQ(pRaise->mfHeightValue, 0.1f);
  Enter(pPane->GetHeightInput(), 80);
  EXPECT_FLOAT_EQ(pPane->GetHeightInput()->GetValue(), 50);
  EXPECT_FLOAT_EQ(pRaise->mfHeightValue, 1);
  Enter(pPane->GetHeightInput(), -80);
  EXPECT_FLOAT_EQ(pRaise->mfHeightValue, -1);
  // Any setting the brush changes with notification sets the range again: 40 holds -80 at -40.
  pTerrain->SetMaxHeight(40);
  pRaise->SetFalloffExponent(2, true);
  EXPECT_FLOAT_EQ(pPane->GetHeightInput()->GetValue(), -40);
  Enter(pPane->GetHeightInput(), 90);
  EXPECT_FLOAT_EQ(pPane->GetHeightInput()->GetValue(), 40);
}

// Each "Noise Frequency" rebuilds the brush's noise map: a drag of its slider by the mouse shows
// every step in the box but hands the brush only the value it is let go at.
TEST_F(EdTerrainBrushPaneTest, ANoiseFrequencyDragReachesTheBrushOnlyOnRelease) {
  auto* pBrush = static_cast<iEdHeightMapBrush*>(Brush(0, 0));
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(pBrush);
  ASSERT_NE(pPane, nullptr);
  cEdInputNumber* pInput = pPane->GetFrequencyInput();
  ASSERT_NE(pInput, nullptr);
  Enter(pInput, 1);
  ASSERT_FLOAT_EQ(pBrush->mNoiseParams.mfStartFrequency, 1);
  StartMouse();
  for (int i = 0; i < 3; ++i) Frame({});
  cWidgetSlider* pBar = pInput->GetSlider();
  ASSERT_NE(pBar, nullptr);
  const cVector3f vBar = pBar->GetGlobalPosition();
  const float fX = vBar.x + pBar->GetHandlePosition().x + pBar->GetHandleSize().x * 0.5f;
  const float fY = vBar.y + pBar->GetHandlePosition().y + pBar->GetHandleSize().y * 0.5f;
  MoveTo(fX, fY);
  Frame({test::MouseButtonEvent(true, SDL_BUTTON_LEFT)});
  std::vector<float> vShown;
  for (int lStep = 1; lStep <= 4; ++lStep) {
    MoveTo(fX + 8.0f * lStep, fY);
    vShown.push_back(pInput->GetValue());
    EXPECT_FLOAT_EQ(pBrush->mNoiseParams.mfStartFrequency, 1) << "step " << lStep;
  }
  // The box followed the drag upwards, a new value at each step.
  for (size_t i = 1; i < vShown.size(); ++i) EXPECT_GT(vShown[i], vShown[i - 1]);
  EXPECT_GT(vShown.front(), 1);
  Frame({test::MouseButtonEvent(false, SDL_BUTTON_LEFT)});
  EXPECT_FLOAT_EQ(pInput->GetValue(), vShown.back());
  EXPECT_FLOAT_EQ(pBrush->mNoiseParams.mfStartFrequency, vShown.back());
}

// Falloff exponent p draws y = (1 − (1 − x/127)^p) × 31 rounded in each column x, with the rows
// to the previous column's filled in.
TEST_F(EdTerrainBrushPaneTest, TheFalloffPreviewDrawsItsCurveAndTheWindowShowsIt) {
  iEdTerrainBrush* pBrush = Brush(0, 0);
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(pBrush);
  ASSERT_NE(pPane, nullptr);
  auto Black = [&](int x, int y) {
    unsigned char vPixel[4] = {};
    pPane->GetPreviewBitmap()->GetPixel(0, 0, cVector3l(x, y, 0), vPixel);
    return vPixel[0] == 0 && vPixel[3] == 0;
  };
  for (float fExp : {1.0f, 2.0f}) {
    Enter(pPane->GetFalloffInput(), fExp);
    float fPrev = 0;
    for (int x = 0; x < 128; ++x) {
      const float fY = (1 - std::pow(1 - x / 127.0f, fExp)) * 31;
      const int lY = static_cast<int>(std::lround(fY));
      const int lOther = lY - static_cast<int>(std::lround(fY - fPrev));
      for (int y = 0; y < 32; ++y) {
        const bool bOn = y >= std::min(lY, lOther) && y <= std::max(lY, lOther);
        ASSERT_EQ(Black(x, y), bOn) << "exponent " << fExp << " at " << x << "," << y;
      }
      fPrev = fY;
    }
  }
  // Exponent 1 is the straight diagonal from row 0 at the left to row 31 at the right.
  Enter(pPane->GetFalloffInput(), 1);
  EXPECT_TRUE(Black(0, 0));
  EXPECT_TRUE(Black(127, 31));

  // On screen the image spans the widget: the darkest row of a column lies at the curve's height.
  Shot();
  cWidgetImage* pImage = pPane->GetPreviewImage();
  const cVector3f vPos = pImage->GetGlobalPosition();
  const cVector2f vSize = pImage->GetSize();
  ASSERT_GT(vSize.x, 20);
  for (float fAt : {0.25f, 0.5f, 0.75f}) {
    const int lX = static_cast<int>(std::lround((vPos.x + fAt * vSize.x) * mvWindow.x / kVirtualW));
    const int lTop = static_cast<int>(std::ceil(vPos.y * mvWindow.y / kVirtualH));
    const int lBottom = static_cast<int>(std::floor((vPos.y + vSize.y) * mvWindow.y / kVirtualH)) - 1;
    int lDarkest = lTop;
    for (int y = lTop; y <= lBottom; ++y)
      if (Grey(lX, y) < Grey(lX, lDarkest)) lDarkest = y;
    const float fWant = (vPos.y + fAt * vSize.y) * mvWindow.y / kVirtualH;
    EXPECT_NEAR(lDarkest, fWant, 2.0f) << fAt;
    EXPECT_LT(Grey(lX, lDarkest), 0.85f) << fAt;
    EXPECT_GT(Grey(lX, fAt < 0.5f ? lBottom : lTop), 0.9f) << fAt;
  }
}

// The key H presses the flatten pane's "Sample" as a click would; the next press on the terrain
// takes the height under the brush, releases the toggle and shows that height in "Height".
TEST_F(EdTerrainBrushPaneTest, TheKeyHPressesSampleAndASampleReleasesItAndShowsTheHeight) {
  mpEditor->mpMap->GetTerrain()->SetMaxHeight(100);
  auto* pFlatten = static_cast<cEdHeightMapFlattenBrush*>(Brush(0, 1));
  // The terrain mode's own flatten pane, shown with the height-map sub-mode and its brush.
  mpEditor->GetEditModeHandler()->SetActiveEditMode(mpEditor->mpMode);
  auto* pSubMode = static_cast<iTerrainEditSubModeLayered*>(mpEditor->mpMode->GetSubMode(0));
  mpEditor->mpMode->SetCurrentSubMode(pSubMode);
  pSubMode->SetCurrentBrush(pFlatten);
  float fStep = 1.0f / 60;
  for (int i = 0; i < 3; ++i) mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
  ASSERT_EQ(pFlatten->GetPanes().size(), 1u);
  auto* pPane = dynamic_cast<cEdHeightMapFlattenBrushPane*>(pFlatten->GetPanes().front());
  ASSERT_NE(pPane, nullptr);
  pPane->OnRefresh();
  ASSERT_TRUE(pPane->GetBGWidget() && pPane->GetBGWidget()->IsVisible());
  cWidgetButton* pSample = pPane->GetSampleButton();
  ASSERT_NE(pSample, nullptr);
  auto PressH = [&] { mpSet->SendMessage(eGuiMessage_KeyPress, cGuiMessageData(cKeyPress(eKey_H, 'h', 0))); };

  PressH();
  EXPECT_TRUE(pSample->IsPressed());
  EXPECT_TRUE(pFlatten->mbSampleRequested);

  mpEditor->mpMode->SetMouseHit(true, cVector3f(3, 40, -2), cVector2f(0.5f, 0.5f));
  EXPECT_FALSE(pFlatten->StartStroke());
  EXPECT_FALSE(pSample->IsPressed());
  EXPECT_FALSE(pFlatten->mbSampleRequested);
  EXPECT_FLOAT_EQ(pFlatten->mfHeightValue, 0.4f);
  mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_FLOAT_EQ(pPane->GetHeightInput()->GetValue(), 40);

  // A hidden pane's button is not pressed by the key.
  pPane->SetActive(false);
  PressH();
  EXPECT_FALSE(pSample->IsPressed());
  EXPECT_FALSE(pFlatten->mbSampleRequested);
}

// The colour brushes' pane: "Color" 10 below "Hardness", written into the brush and shown back;
// the noise switch of a height pane likewise; the preview's texture and size.
TEST_F(EdTerrainBrushPaneTest, ColourAndNoiseReachTheBrushAndTheRowsSitWhereTheyBelong) {
  auto* pColourBrush = dynamic_cast<iEdDiffuseColorBlendBrush*>(Brush(2, 0));
  ASSERT_NE(pColourBrush, nullptr);
  auto* pColourPane = Pane<iEdDiffuseColorBlendBrushPane>(pColourBrush);
  ASSERT_NE(pColourPane, nullptr);
  cEdInputColor* pColor = pColourPane->GetColorInput();
  ASSERT_NE(pColor, nullptr);
  EXPECT_EQ(pColourPane->GetNoiseInput(), nullptr);
  iWidget* pHardness = pColourPane->GetHardnessInput()->GetHandle();
  EXPECT_FLOAT_EQ(pColor->GetHandle()->GetLocalPosition().y,
                  pHardness->GetLocalPosition().y + pHardness->GetSize().y + 10);
  pColor->SetValue(cColor(0.25f, 0.5f, 0.75f, 1), true);
  EXPECT_EQ(pColourBrush->mPaintColor, cColor(0.25f, 0.5f, 0.75f, 1));
  pColourBrush->mPaintColor = cColor(1, 0, 0, 1);
  pColourPane->OnRefresh();
  EXPECT_EQ(pColor->GetValue(), cColor(1, 0, 0, 1));

  auto* pRaise = static_cast<iEdHeightMapBrush*>(Brush(0, 0));
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(pRaise);
  ASSERT_NE(pPane, nullptr);
  cEdInputBool* pNoise = pPane->GetNoiseInput();
  ASSERT_NE(pNoise, nullptr);
  pNoise->SetValue(!pRaise->mbNoiseActive, true);
  EXPECT_EQ(pRaise->mbNoiseActive, pNoise->GetValue());
  pRaise->mbNoiseActive = !pRaise->mbNoiseActive;
  pPane->OnRefresh();
  EXPECT_EQ(pNoise->GetValue(), pRaise->mbNoiseActive);
  iWidget* pHeight = pPane->GetHeightInput()->GetHandle();
  EXPECT_FLOAT_EQ(pNoise->GetHandle()->GetLocalPosition().y, pHeight->GetLocalPosition().y + pHeight->GetSize().y + 3);

  // The preview: as wide as "Falloff Exp", 20 high, its texture named after the brush.
  EXPECT_FLOAT_EQ(pPane->GetPreviewImage()->GetSize().x, pPane->GetFalloffInput()->GetHandle()->GetSize().x);
  EXPECT_FLOAT_EQ(pPane->GetPreviewImage()->GetSize().y, 20);
  const iTexture* pTexture = pPane->GetPreviewTexture();
  ASSERT_NE(pTexture, nullptr);
  EXPECT_EQ(pTexture->GetName(), cString::To8Char(pRaise->GetName()) + "_FalloffPreview");
  EXPECT_EQ(pTexture->GetWrapS(), eTextureWrap_Clamp);
  EXPECT_EQ(pTexture->GetWrapT(), eTextureWrap_Clamp);
  EXPECT_EQ(pTexture->GetWrapR(), eTextureWrap_Clamp);
  EXPECT_EQ(pTexture->GetFilter(), eTextureFilter_Trilinear);
  EXPECT_FLOAT_EQ(pTexture->GetAnisotropyDegree(), 4);
}

// A click on the "Color" swatch opens the picker without its alpha preview: the new-colour swatch
// shows the brush's half-transparent red opaque. Cancelling leaves the brush's colour.
TEST_F(EdTerrainBrushPaneTest, TheColourSwatchOpensAPickerThatLeavesTheAlphaOut) {
  auto* pBrush = dynamic_cast<iEdDiffuseColorBlendBrush*>(Brush(2, 0));
  ASSERT_NE(pBrush, nullptr);
  pBrush->mPaintColor = cColor(1, 0, 0, 0.5f);
  auto* pPane = Pane<iEdDiffuseColorBlendBrushPane>(pBrush);
  ASSERT_NE(pPane, nullptr);
  ASSERT_NE(pPane->GetColorInput(), nullptr);
  cWidgetFrame* pSwatch = pPane->GetColorInput()->GetSwatch();
  ASSERT_NE(pSwatch, nullptr);
  StartMouse();
  for (int i = 0; i < 3; ++i) Frame({});
  auto Click = [&](iWidget* apWidget) {
    const cVector3f vPos = apWidget->GetGlobalPosition();
    MoveTo(vPos.x + apWidget->GetSize().x * 0.5f, vPos.y + apWidget->GetSize().y * 0.5f);
    Frame({test::MouseButtonEvent(true, SDL_BUTTON_LEFT)});
    Frame({test::MouseButtonEvent(false, SDL_BUTTON_LEFT)});
  };
  Click(pSwatch);
  ASSERT_EQ(mpSet->GetPopUps().size(), 1u);
  auto* pPicker = dynamic_cast<cGuiPopUpColorPicker*>(mpSet->GetPopUps().front());
  ASSERT_NE(pPicker, nullptr);
  cWidgetFrame* pNew = pPicker->GetNewColorSwatch();
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pNew->GetBackGroundColor(), cColor(1, 0, 0, 1));
  Click(pPicker->GetCancelButton());
  for (int i = 0; i < 2; ++i) Frame({});
  EXPECT_TRUE(mpSet->GetPopUps().empty());
  EXPECT_EQ(pBrush->mPaintColor, cColor(1, 0, 0, 0.5f));
}

// Each slider holds a typed value to its own two ends, and the pane and its preview bitmap have
// their fixed name and size.
TEST_F(EdTerrainBrushPaneTest, EachInputHoldsATypedValueToItsOwnEnds) {
  auto* pRaise = static_cast<iEdHeightMapBrush*>(Brush(0, 0));
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(pRaise);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetName(), u"Brush pane");
  ASSERT_NE(pPane->GetPreviewBitmap(), nullptr);
  EXPECT_EQ(pPane->GetPreviewBitmap()->GetSize(), cVector3l(128, 32, 1));
  const struct {
    const char* sWhat;
    cEdInputNumber* pInput;
    float fTyped;
    float fHeld;
    float (*fBrush)(iEdHeightMapBrush*);
  } vCases[] = {
      {"falloff low", pPane->GetFalloffInput(), 0.001f, 0.01f, [](iEdHeightMapBrush* b) { return b->GetFalloffExponent(); }},
      {"falloff high", pPane->GetFalloffInput(), 9, 5, [](iEdHeightMapBrush* b) { return b->GetFalloffExponent(); }},
      {"hardness low", pPane->GetHardnessInput(), 0.01f, 0.1f, [](iEdHeightMapBrush* b) { return b->mfHardness; }},
      {"frequency low", pPane->GetFrequencyInput(), 0.001f, 0.01f,
       [](iEdHeightMapBrush* b) { return b->mNoiseParams.mfStartFrequency; }},
      {"frequency high", pPane->GetFrequencyInput(), 80, 50,
       [](iEdHeightMapBrush* b) { return b->mNoiseParams.mfStartFrequency; }},
      {"octaves low", pPane->GetOctavesInput(), -2, 0,
       [](iEdHeightMapBrush* b) { return static_cast<float>(b->mNoiseParams.mlNumOfOctaves); }},
      {"inner radius high", pPane->GetInnerRadiusInput(), 30, 20, [](iEdHeightMapBrush* b) { return b->GetInnerRadius(); }},
  };
  for (const auto& c : vCases) {
    ASSERT_NE(c.pInput, nullptr) << c.sWhat;
    Enter(c.pInput, c.fTyped);
    EXPECT_FLOAT_EQ(c.pInput->GetValue(), c.fHeld) << c.sWhat;
    EXPECT_FLOAT_EQ(c.fBrush(pRaise), c.fHeld) << c.sWhat;
  }
}

// The sliders have 100 positions per unit of their range: of its logarithm where the scale is
// logarithmic, so a slider's middle position is the range's geometric mean, else the plain mean.
TEST_F(EdTerrainBrushPaneTest, TheSlidersScalesAndStepsFollowTheirRanges) {
  mpEditor->mpMap->GetTerrain()->SetMaxHeight(100);
  auto* pRaise = static_cast<iEdHeightMapBrush*>(Brush(0, 0));
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(pRaise);
  ASSERT_NE(pPane, nullptr);
  Enter(pPane->GetInnerRadiusInput(), 0.1f);  // the outer radius's range is the whole 0.1 … 20
  const struct {
    const char* sWhat;
    cEdInputNumber* pInput;
    float fMin, fMax;
    bool bLog;
  } vCases[] = {
      {"inner radius", pPane->GetInnerRadiusInput(), 0.1f, 20, true},
      {"outer radius", pPane->GetOuterRadiusInput(), 0.1f, 20, true},
      {"falloff", pPane->GetFalloffInput(), 0.01f, 5, true},
      {"hardness", pPane->GetHardnessInput(), 0.1f, 1, true},
      {"frequency", pPane->GetFrequencyInput(), 0.01f, 50, true},
      {"height", pPane->GetHeightInput(), -100, 100, false},
  };
  for (const auto& c : vCases) {
    cWidgetSlider* pSlider = c.pInput->GetSlider();
    ASSERT_NE(pSlider, nullptr) << c.sWhat;
    const double fSpan = c.bLog ? std::log(double(c.fMax)) - std::log(double(c.fMin)) : double(c.fMax) - c.fMin;
    const int lPositions = static_cast<int>(100 * fSpan);
    EXPECT_NEAR(pSlider->GetMaxValue(), lPositions, 1) << c.sWhat;
    pSlider->SetValue(pSlider->GetMaxValue() / 2, false);
    const double fMid = c.bLog ? std::sqrt(double(c.fMin) * c.fMax) : (double(c.fMin) + c.fMax) / 2;
    EXPECT_NEAR(c.pInput->GetSliderValue(), fMid, 0.02 * std::abs(fMid) + 0.2) << c.sWhat;
  }
  // "Num Octaves" is a plain number box stepping by 1.
  EXPECT_EQ(pPane->GetOctavesInput()->GetSlider(), nullptr);
  auto* pOctaves = dynamic_cast<cWidgetTextBox*>(pPane->GetOctavesInput()->GetInputWidget(0));
  ASSERT_NE(pOctaves, nullptr);
  EXPECT_FLOAT_EQ(pOctaves->GetNumericAdd(), 1);
}

// The common rows stack from the pane's top left, 2 apart and 5 below the preview.
TEST_F(EdTerrainBrushPaneTest, TheCommonRowsStackFromTheTopLeft) {
  auto* pPane = Pane<cEdHeightMapSmoothBrushPane>(Brush(0, 2));
  ASSERT_NE(pPane, nullptr);
  const struct {
    const char* sWhat;
    iWidget* pRow;
    float fGapAbove;
  } vRows[] = {
      {"inner radius", pPane->GetInnerRadiusInput()->GetHandle(), 0},
      {"outer radius", pPane->GetOuterRadiusInput()->GetHandle(), 2},
      {"falloff", pPane->GetFalloffInput()->GetHandle(), 2},
      {"preview", pPane->GetPreviewImage(), 2},
      {"hardness", pPane->GetHardnessInput()->GetHandle(), 5},
  };
  float fBottom = 0;
  for (const auto& r : vRows) {
    ASSERT_NE(r.pRow, nullptr) << r.sWhat;
    EXPECT_FLOAT_EQ(r.pRow->GetLocalPosition().x, 0) << r.sWhat;
    EXPECT_FLOAT_EQ(r.pRow->GetLocalPosition().y, fBottom + r.fGapAbove) << r.sWhat;
    fBottom = r.pRow->GetLocalPosition().y + r.pRow->GetSize().y;
  }
}

// Inputs the pane did not make are not its own; a refresh shows the brush's values without
// acting on them, so the radii do not limit each other then.
TEST_F(EdTerrainBrushPaneTest, ARefreshShowsTheBrushWithoutActingAndForeignInputsAreNotHandled) {
  auto* pRaise = static_cast<iEdHeightMapBrush*>(Brush(0, 0));
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(pRaise);
  auto* pSmoothPane = Pane<cEdHeightMapSmoothBrushPane>(Brush(0, 2));
  ASSERT_TRUE(pPane && pSmoothPane);
  EXPECT_EQ(pSmoothPane->GetNoiseInput(), nullptr);
  EXPECT_EQ(pSmoothPane->GetOctavesInput(), nullptr);
  EXPECT_EQ(pSmoothPane->GetFrequencyInput(), nullptr);
  EXPECT_FALSE(pPane->OnInputValueChange(pSmoothPane->GetInnerRadiusInput()));
  EXPECT_FALSE(pPane->OnInputValueChange(nullptr));

  pRaise->SetOuterRadius(9, false);
  pRaise->SetInnerRadius(7, false);
  pRaise->SetFalloffExponent(2.5f, false);
  pRaise->mfHardness = 0.4f;
  pRaise->mNoiseParams.mlNumOfOctaves = 6;
  pRaise->mNoiseParams.mfStartFrequency = 12;
  pPane->OnRefresh();
  EXPECT_FLOAT_EQ(pPane->GetInnerRadiusInput()->GetValue(), 7);
  EXPECT_FLOAT_EQ(pPane->GetOuterRadiusInput()->GetValue(), 9);
  EXPECT_FLOAT_EQ(pPane->GetFalloffInput()->GetValue(), 2.5f);
  EXPECT_FLOAT_EQ(pPane->GetHardnessInput()->GetValue(), 0.4f);
  EXPECT_FLOAT_EQ(pPane->GetOctavesInput()->GetValue(), 6);
  EXPECT_FLOAT_EQ(pPane->GetFrequencyInput()->GetValue(), 12);
  // No value was reported: the "Outer Radius" slider still starts at 0.1, not at the inner 7.
  cWidgetSlider* pOuter = pPane->GetOuterRadiusInput()->GetSlider();
  ASSERT_NE(pOuter, nullptr);
  pOuter->SetValue(0, false);
  EXPECT_NEAR(pPane->GetOuterRadiusInput()->GetSliderValue(), 0.1f, 0.001f);
}

// The radii and the exponent reach the brush with notification, so its kernel is built again at
// once (one texel per world unit here: inner 1, outer 3 after the reset); the octave count and the
// frequency rebuild the noise map the strokes read, sampled 1/60 apart.
TEST_F(EdTerrainBrushPaneTest, PaneEditsRebuildTheKernelAndTheNoiseMapAtOnce) {
  auto* pSubMode = static_cast<iTerrainEditSubModeLayered*>(mpEditor->mpMode->GetSubMode(0));
  auto* pRaise = static_cast<iEdHeightMapBrush*>(pSubMode->GetBrush(0));
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(pRaise);
  ASSERT_NE(pPane, nullptr);
  ASSERT_EQ(pRaise->GetKernelSize(), 6);
  auto Kernel = [&](int x, int y) { return static_cast<cHeightMap*>(pRaise->GetKernelImage())->GetValue(x, y); };
  // Texel (4, 1) lies d = sqrt(1.5² + 1.5²) from the centre 2.5: weight (1 − (d − 1)/2)^p.
  const float fD = std::sqrt(2 * 1.5f * 1.5f);
  Enter(pPane->GetFalloffInput(), 2);
  EXPECT_FALSE(pRaise->IsKernelDirty());
  EXPECT_NEAR(Kernel(4, 1), std::pow(1 - (fD - 1) / 2, 2.0f), 1e-4f);
  Enter(pPane->GetOuterRadiusInput(), 5);
  EXPECT_FALSE(pRaise->IsKernelDirty());
  EXPECT_EQ(pRaise->GetKernelSize(), 10);
  // Texel (7, 4) lies sqrt(2.5² + 0.5²) ≈ 2.55 from the centre 4.5: inside inner 4, outside inner 1.
  Enter(pPane->GetInnerRadiusInput(), 4);
  EXPECT_FALSE(pRaise->IsKernelDirty());
  EXPECT_NEAR(Kernel(7, 4), 1, 1e-5f);

  iEdTerrainLayer* pLayer = pSubMode->GetLayer();
  ASSERT_TRUE(pLayer && pLayer->GetBrushNoiseMap());
  const cHeightMap* pNoise = pLayer->GetBrushNoiseMap();
  const cVector2l vTexels[] = {{3, 5}, {20, 11}, {40, 33}, {63, 63}};
  for (const auto& [sWhat, pInput, fValue] : {std::tuple{"octaves", pPane->GetOctavesInput(), 2.0f},
                                              std::tuple{"frequency", pPane->GetFrequencyInput(), 7.0f}}) {
    std::vector<float> vBefore;
    for (const cVector2l& v : vTexels) vBefore.push_back(pNoise->GetValue(v.x, v.y));
    Enter(pInput, fValue);
    cFractalNoiseParams params = pRaise->mNoiseParams;
    bool bChanged = false;
    for (size_t i = 0; i < std::size(vTexels); ++i) {
      const cVector2l& v = vTexels[i];
      const float fWant = std::clamp(cGenerate().FractalNoise2D(cVector2f(v.x / 60.0f, v.y / 60.0f), params), 0.0f, 1.0f);
      EXPECT_NEAR(pNoise->GetValue(v.x, v.y), fWant, 1e-5f) << sWhat << " at " << v.x << "," << v.y;
      bChanged = bChanged || pNoise->GetValue(v.x, v.y) != vBefore[i];
    }
    EXPECT_TRUE(bChanged) << sWhat;
  }
}

// The preview bitmap is one RGBA image of one level; the pane's texture goes with the pane.
TEST_F(EdTerrainBrushPaneTest, ThePreviewBitmapIsOneRGBAImageAndItsTextureGoesWithThePane) {
  cGraphics* pGraphics = mpEngine->GetGraphics();
  const size_t lBefore = pGraphics->GetTextureNum();
  auto* pPane = Pane<cEdHeightMapRaiseBrushPane>(Brush(0, 0));
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pGraphics->GetTextureNum(), lBefore + 1);
  const cBitmap* pBitmap = pPane->GetPreviewBitmap();
  ASSERT_NE(pBitmap, nullptr);
  EXPECT_EQ(pBitmap->GetPixelFormat(), ePixelFormat_RGBA);
  EXPECT_EQ(pBitmap->GetNumOfImages(), 1);
  EXPECT_EQ(pBitmap->GetNumOfMipMaps(), 1);
  // Away from the curve the preview is opaque white.
  unsigned char vPixel[4] = {};
  pBitmap->GetPixel(0, 0, cVector3l(127, 0, 0), vPixel);
  EXPECT_EQ(vPixel[0], 255);
  EXPECT_EQ(vPixel[1], 255);
  EXPECT_EQ(vPixel[2], 255);
  EXPECT_EQ(vPixel[3], 255);
  mpEditor->GetWindowHandler()->DestroyWindow(pPane);
  float fStep = 1.0f / 60;
  mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(pGraphics->GetTextureNum(), lBefore);
}

// Each kind of pane shows its preview through a gui element of its own, white, on the whole
// texture; closing the pane destroys that element, its texture and every widget it made.
TEST_F(EdTerrainBrushPaneTest, ClosingAPaneOfEachKindDestroysItsPreviewElementTextureAndWidgets) {
  cGraphics* pGraphics = mpEngine->GetGraphics();
  cGui* pGui = mpEngine->GetGui();
  const struct {
    int mlSubMode, mlBrush;
    const char* msKind;
  } kCases[] = {{0, 0, "raise"}, {0, 1, "flatten"}, {0, 2, "smooth"}, {1, 0, "texture"}, {2, 0, "colour"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msKind);
    const size_t lTextures = pGraphics->GetTextureNum();
    const size_t lWidgets = mpSet->GetWidgetList().size();
    auto* pPane = Pane<iEdTerrainBrushPane>(Brush(c.mlSubMode, c.mlBrush));
    ASSERT_NE(pPane, nullptr);
    EXPECT_EQ(pGraphics->GetTextureNum(), lTextures + 1);
    EXPECT_GT(mpSet->GetWidgetList().size(), lWidgets);
    cGuiGfxElement* pGfx = pPane->GetPreviewImage()->GetImage();
    ASSERT_NE(pGfx, nullptr);
    EXPECT_TRUE(pGui->IsGfxLive(pGfx));
    EXPECT_EQ(pGfx->GetTexture(0), pPane->GetPreviewTexture());
    ASSERT_EQ(pGfx->GetVertexVec().size(), 4u);
    cVector2f vMin(1e9f, 1e9f), vMax(-1e9f, -1e9f);
    for (const cVertex& v : pGfx->GetVertexVec()) {
      EXPECT_EQ(v.mCol, cColor(1, 1, 1, 1));
      vMin = cVector2f(std::fmin(vMin.x, v.mvTex.x), std::fmin(vMin.y, v.mvTex.y));
      vMax = cVector2f(std::fmax(vMax.x, v.mvTex.x), std::fmax(vMax.y, v.mvTex.y));
    }
    EXPECT_EQ(vMin, cVector2f(0, 0));
    EXPECT_EQ(vMax, cVector2f(1, 1));

    mpEditor->GetWindowHandler()->DestroyWindow(pPane);
    float fStep = 1.0f / 60;
    mpEditor->GetWindowHandler()->DispatchMessage(eEdModuleMsg_Update, &fStep);
    EXPECT_FALSE(pGui->IsGfxLive(pGfx));
    EXPECT_EQ(pGraphics->GetTextureNum(), lTextures);
    EXPECT_EQ(mpSet->GetWidgetList().size(), lWidgets);
  }
}

// The pane writes straight into its brush: no input of any pane kind leaves an undo step.
TEST_F(EdTerrainBrushPaneTest, NoEditOfAPaneIsAnUndoStep) {
  mpEditor->mpMap->GetTerrain()->SetMaxHeight(100);
  auto* pFlatten = Pane<cEdHeightMapFlattenBrushPane>(Brush(0, 1));
  auto* pColour = Pane<iEdDiffuseColorBlendBrushPane>(Brush(2, 0));
  ASSERT_TRUE(pFlatten && pColour);
  cEdUndoContext* pUndo = mpEditor->GetActionHandler()->GetCurrentContext();
  ASSERT_NE(pUndo, nullptr);
  const size_t lBefore = pUndo->GetUndoNum();
  const struct {
    cEdInputNumber* pInput;
    float fValue;
  } vNumbers[] = {
      {pFlatten->GetInnerRadiusInput(), 2}, {pFlatten->GetOuterRadiusInput(), 6}, {pFlatten->GetFalloffInput(), 2},
      {pFlatten->GetHardnessInput(), 0.5f}, {pFlatten->GetHeightInput(), 30},     {pFlatten->GetOctavesInput(), 4},
      {pFlatten->GetFrequencyInput(), 3},   {pColour->GetInnerRadiusInput(), 3},  {pColour->GetHardnessInput(), 0.7f},
  };
  for (const auto& c : vNumbers) {
    Enter(c.pInput, c.fValue);
    EXPECT_EQ(pUndo->GetUndoNum(), lBefore) << cString::To8Char(c.pInput->GetLabelWidget()->GetText());
  }
  pFlatten->GetNoiseInput()->SetValue(!pFlatten->GetNoiseInput()->GetValue(), true);
  pColour->GetColorInput()->SetValue(cColor(0, 1, 0, 1), true);
  pFlatten->GetSampleButton()->SetPressed(true, true);
  EXPECT_EQ(pUndo->GetUndoNum(), lBefore);
  EXPECT_FALSE(mpEditor->GetActionHandler()->CanUndo());
}

// Each brush gets the pane of its kind; two brushes of a kind each have a pane of their own, with a
// preview texture named after that brush.
TEST_F(EdTerrainBrushPaneTest, EachBrushHasThePaneOfItsKindAndItsOwnPreview) {
  auto* pAdd = Pane<iEdTerrainBrushPane>(Brush(1, 0));
  auto* pErase = Pane<iEdTerrainBrushPane>(Brush(1, 1));
  auto* pReplace = Pane<iEdTerrainBrushPane>(Brush(2, 0));
  auto* pColourAdd = Pane<iEdTerrainBrushPane>(Brush(2, 1));
  ASSERT_TRUE(pAdd && pErase && pReplace && pColourAdd);
  EXPECT_NE(dynamic_cast<cEdTextureBrushAdd*>(pAdd->GetBrush()), nullptr);
  EXPECT_NE(dynamic_cast<cEdTextureBrushErase*>(pErase->GetBrush()), nullptr);
  for (iEdTerrainBrushPane* pPane : {pAdd, pErase}) {
    EXPECT_NE(dynamic_cast<iEdTextureBrushPane*>(pPane), nullptr);
    EXPECT_EQ(dynamic_cast<iEdHeightMapBrushPane*>(pPane), nullptr);
    EXPECT_EQ(dynamic_cast<iEdDiffuseColorBlendBrushPane*>(pPane), nullptr);
    EXPECT_EQ(pPane->GetNoiseInput(), nullptr);
  }
  for (iEdTerrainBrushPane* pPane : {pReplace, pColourAdd}) {
    auto* pColourPane = dynamic_cast<iEdDiffuseColorBlendBrushPane*>(pPane);
    ASSERT_NE(pColourPane, nullptr);
    EXPECT_NE(pColourPane->GetColorInput(), nullptr);
  }
  EXPECT_EQ(CreateTerrainBrushPane(mpEditor, nullptr), nullptr);

  // The second pane of a kind writes only into its own brush and draws its own curve.
  Enter(pErase->GetInnerRadiusInput(), 0.5f);
  Enter(pErase->GetFalloffInput(), 1);
  Enter(pAdd->GetFalloffInput(), 4);
  EXPECT_FLOAT_EQ(pErase->GetBrush()->GetInnerRadius(), 0.5f);
  EXPECT_NE(pAdd->GetBrush()->GetInnerRadius(), 0.5f);
  EXPECT_FLOAT_EQ(pErase->GetBrush()->GetFalloffExponent(), 1);
  unsigned char vPixel[4] = {};
  // Column 64 of exponent 1 is at row round(64/127 × 31) = 16; of exponent 4 at round((1 − (63/127)^4) × 31) = 29.
  pErase->GetPreviewBitmap()->GetPixel(0, 0, cVector3l(64, 16, 0), vPixel);
  EXPECT_EQ(vPixel[3], 0);
  pAdd->GetPreviewBitmap()->GetPixel(0, 0, cVector3l(64, 16, 0), vPixel);
  EXPECT_EQ(vPixel[3], 255);
  pAdd->GetPreviewBitmap()->GetPixel(0, 0, cVector3l(64, 29, 0), vPixel);
  EXPECT_EQ(vPixel[3], 0);
  std::vector<std::string> vNames;
  for (iEdTerrainBrushPane* pPane : {pAdd, pErase, pReplace, pColourAdd}) {
    ASSERT_NE(pPane->GetPreviewTexture(), nullptr);
    EXPECT_EQ(pPane->GetPreviewTexture()->GetName(), cString::To8Char(pPane->GetBrush()->GetName()) + "_FalloffPreview");
    vNames.push_back(pPane->GetPreviewTexture()->GetName());
  }
  EXPECT_NE(vNames[0], vNames[1]);
  EXPECT_NE(vNames[2], vNames[3]);
}

}  // namespace
}  // namespace vyke
