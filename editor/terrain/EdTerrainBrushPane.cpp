/*
 * Builds the settings panes for terrain brushes and keeps their inputs and the brush in step.
 * OnCreateLayout creates the inputs row by row, OnRefresh copies the brush's settings into them,
 * and OnInputValueChange writes an edited input back to the brush. The derived panes call the base
 * method first when laying out and refreshing, but test their own input first when a value
 * changes. The radius inputs limit each other's range, and the falloff curve is redrawn from the
 * brush's exponent. CreateTerrainBrushPane picks the pane by the brush's run-time type.
 */
#include "editor/terrain/EdTerrainBrushPane.h"

#include <algorithm>
#include <cmath>

#include "editor/framework/EdDocument.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBrush.h"
#include "editor/terrain/EdTerrainOwner.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetImage.h"
#include "engine/resources/Bitmap.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// The slider range with its bounds, and the value already in the input held to them.
void SetRangeAndHold(cEdInputNumber* apInput, float afMin, float afMax) {
  // The range goes in before the value is read, so the test below sees whatever the input holds
  // under its new bounds. afMin must not exceed afMax, because std::clamp is undefined for
  // reversed bounds.
  apInput->SetSliderRange(afMin, afMax, true);
  const float fValue = apInput->GetValue();
  if (fValue < afMin || fValue > afMax) apInput->SetValue(std::clamp(fValue, afMin, afMax), false);
}

// Outermost limits of both radius sliders. Once a radius is edited, the inner slider's upper end
// or the outer slider's lower end moves to the other radius.
constexpr float kMinRadius = 0.1f;
constexpr float kMaxRadius = 20;

// Gives 0 for a missing input or handle, so the layout carries on and the next row moves down only
// by its gap.
float HandleHeight(iEdInput* apInput) { return apInput && apInput->GetHandle() ? apInput->GetHandle()->GetSize().y : 0; }

}  // namespace

iEdTerrainBrushPane::iEdTerrainBrushPane(iEditor* apEditor, iEdTerrainBrush* apBrush)
    : iEdPane(apEditor, u"Brush pane"), mpBrush(apBrush) {
  // The brush knows its panes from here on, and the destructor takes this one off again.
  // ForgetBrush must be called if the brush dies first, or the destructor would call into a
  // deleted object.
  if (mpBrush) mpBrush->AddPane(this);
}

iEdTerrainBrushPane::~iEdTerrainBrushPane() {
  if (mpBrush) mpBrush->RemovePane(this);
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  // The preview is taken down from its user to its source: the widget lets go of the graphics
  // element, then the element goes, then the texture it draws. Destroying the texture first would
  // leave the element pointing at nothing valid.
  if (mpPreviewImage) mpPreviewImage->SetImage(nullptr);
  if (mpPreviewGfx && pEngine && pEngine->GetGui()) pEngine->GetGui()->DestroyGfx(mpPreviewGfx);
  if (mpPreviewTexture && pEngine && pEngine->GetGraphics()) pEngine->GetGraphics()->DestroyTexture(mpPreviewTexture);
  delete mpPreviewBitmap;
}

// Looked up on each call and not stored, so a change of world is picked up by itself. The result
// is null without an editor, or when the world is no iEdTerrainOwner.
cEdTerrain* iEdTerrainBrushPane::GetTerrain() const {
  auto* pOwner = GetEditor() ? dynamic_cast<iEdTerrainOwner*>(GetEditor()->GetWorld()) : nullptr;
  return pOwner ? pOwner->GetTerrain() : nullptr;
}

void iEdTerrainBrushPane::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  float fY = 0;
  // Captures fY by reference: each call places a slider at the current y and then moves y below
  // it, so the order of the calls is the order of the rows.
  auto Slider = [&](const tWString& asLabel, float afMin, float afMax) {
    cEdInputNumber* pInput = CreateInputSlider(cVector3f(0, fY, 0.1f), asLabel, afMin, afMax, true, true, pBG);
    fY += HandleHeight(pInput) + 2;
    return pInput;
  };
  mpInnerRadius = Slider(u"Inner Radius", kMinRadius, kMaxRadius);
  mpOuterRadius = Slider(u"Outer Radius", kMinRadius, kMaxRadius);
  mpFalloff = Slider(u"Falloff Exp", 0.01f, 5);
  // The preview takes the width of the falloff slider above it, so that the two line up.
  const float fPreviewWidth = mpFalloff->GetHandle() ? mpFalloff->GetHandle()->GetSize().x : 0;
  mpPreviewImage = pSet->CreateWidgetImage("", cVector3f(0, fY, 0.1f), cVector2f(fPreviewWidth, 20),
                                           eGuiMaterial_Diffuse, false, pBG);
  fY += 20 + 5;
  mpHardness = Slider(u"Hardness", 0.1f, 1);
  // The derived height pane continues its rows from here.
  mfNextY = fY;

  mpPreviewBitmap = new cBitmap();
  mpPreviewBitmap->SetUpData(1, 1);
  mpPreviewBitmap->CreateData(cVector3l(kPreviewWidth, kPreviewHeight, 1), ePixelFormat_RGBA);
  mpPreviewBitmap->Clear(cColor(1, 1, 1, 1), 0, 0);
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  cGraphics* pGraphics = pEngine ? pEngine->GetGraphics() : nullptr;
  // Without graphics the pane still works: the curve is drawn into the bitmap alone, and no
  // texture or image is set.
  if (pGraphics) {
    mpPreviewTexture = pGraphics->CreateTexture(cString::To8Char(mpBrush->GetName()) + "_FalloffPreview",
                                                eTextureType_2D, eTextureUsage_Normal);
  }
  if (mpPreviewTexture) {
    mpPreviewTexture->CreateFromBitmap(mpPreviewBitmap);
    mpPreviewTexture->SetWrapSTR(eTextureWrap_Clamp);
    mpPreviewTexture->SetFilter(eTextureFilter_Trilinear);
    mpPreviewTexture->SetAnisotropyDegree(4);
    if (cGui* pGui = pEngine->GetGui()) {
      mpPreviewGfx = pGui->CreateGfxTexture(mpPreviewTexture, false, eGuiMaterial_Diffuse, cColor(1, 1, 1, 1),
                                            cVector2f(0, 0), cVector2f(1, 1));
      mpPreviewImage->SetImage(mpPreviewGfx);
    }
  }
  // Comes last so that the first curve also reaches the texture, which until now holds the plain
  // white bitmap.
  DrawFalloffPreview();
}

void iEdTerrainBrushPane::DrawFalloffPreview() {
  if (mpPreviewBitmap == nullptr) return;
  // Wipes the previous curve, which would otherwise stay visible under the new one.
  mpPreviewBitmap->Clear(cColor(1, 1, 1, 1), 0, 0);
  const float fExp = mpBrush->GetFalloffExponent();
  const unsigned char vBlack[4] = {0, 0, 0, 0};
  float fPrev = 0;
  for (int x = 0; x < kPreviewWidth; ++x) {
    // Maps the column to 0..1 and the curve to rows 0..31. The first column gives 1 - 1 = 0 and
    // the last 1 - 0 = 1, whatever the positive exponent. With exponent 1 the curve is a straight
    // line: column 64 gives 64 / 127 * 31 = 15.6, drawn at row 16.
    const float fY = (1 - std::pow(1 - x / static_cast<float>(kPreviewWidth - 1), fExp)) * (kPreviewHeight - 1);
    const int lY = static_cast<int>(std::lround(fY));
    // The climb since the previous column, which sets how many rows this one fills. With exponent
    // 0.01, column 126 lies at about 1.5 and column 127 at 31, so the step is 30 and the last
    // column is filled from row 1 to row 31.
    const int lStep = static_cast<int>(std::lround(fY - fPrev));
    // The rows from the previous column's height to this one's, so the curve has no gaps.
    const int lFrom = std::clamp(std::min(lY - lStep, lY), 0, kPreviewHeight - 1);
    const int lTo = std::clamp(std::max(lY - lStep, lY), 0, kPreviewHeight - 1);
    for (int y = lFrom; y <= lTo; ++y) mpPreviewBitmap->SetPixel(0, 0, cVector3l(x, y, 0), vBlack);
    fPrev = fY;
  }
  if (mpPreviewTexture) {
    // Uploads the whole picture into the existing texture, so the graphics element and widget that
    // use it need no rebuilding.
    mpPreviewTexture->SetRawData(0, cVector3l(0, 0, 0), cVector3l(kPreviewWidth, kPreviewHeight, 1), ePixelFormat_RGBA,
                                 mpPreviewBitmap->GetData(0, 0)->mpData);
  }
}

bool iEdTerrainBrushPane::OnInputValueChange(iEdInput* apInput) {
  if (apInput == nullptr) return false;
  if (apInput == mpInnerRadius) {
    mpBrush->SetInnerRadius(mpInnerRadius->GetValue(), true);
    // Holding one radius can change the other. While the flag is set, a radius change that arrives
    // here writes only its own radius to the brush and leaves the ranges alone, so the two
    // branches cannot keep triggering each other.
    if (!mbAdjustingRange) {
      mbAdjustingRange = true;
      // The outer radius may not fall below the inner one. With inner raised to 8 and outer at 6,
      // the outer range becomes 8..20 and its value 8.
      SetRangeAndHold(mpOuterRadius, mpInnerRadius->GetValue(), kMaxRadius);
      // The outer radius the range held back is the brush's too, so both radii agree with the pane.
      mpBrush->SetOuterRadius(mpOuterRadius->GetValue(), true);
      mpBrush->SetInnerRadius(mpInnerRadius->GetValue(), true);
      mbAdjustingRange = false;
    }
  } else if (apInput == mpOuterRadius) {
    mpBrush->SetOuterRadius(mpOuterRadius->GetValue(), true);
    if (!mbAdjustingRange) {
      mbAdjustingRange = true;
      // The mirror case: with outer lowered to 3 and inner at 5, the inner range becomes 0.1..3
      // and its value 3, which the next line passes to the brush.
      SetRangeAndHold(mpInnerRadius, kMinRadius, mpOuterRadius->GetValue());
      mpBrush->SetInnerRadius(mpInnerRadius->GetValue(), true);
      mbAdjustingRange = false;
    }
  } else if (apInput == mpFalloff) {
    mpBrush->SetFalloffExponent(mpFalloff->GetValue(), true);
    // The exponent is the only setting the curve depends on, so no other branch redraws it.
    DrawFalloffPreview();
  } else if (apInput == mpHardness) {
    mpBrush->mfHardness = std::clamp(mpHardness->GetValue(), 0.0f, 1.0f);
  } else if (mpNoise && apInput == mpNoise) {
    mpBrush->mbNoiseActive = mpNoise->GetValue();
  } else if (mpOctaves && apInput == mpOctaves) {
    mpBrush->SetNoiseOctaves(static_cast<int>(mpOctaves->GetValue()));
  } else if (mpFrequency && apInput == mpFrequency) {
    mpBrush->SetNoiseFrequency(mpFrequency->GetValue());
  } else {
    // Not an input of this class. The ranges stay untouched and the caller learns that the change
    // was not handled.
    return false;
  }
  // A virtual call that does nothing in the base; the height panes use it to fit their height
  // range to the terrain again.
  UpdateValueRanges();
  return true;
}

void iEdTerrainBrushPane::OnRefresh() {
  // The inputs are created together in OnCreateLayout, so this one test tells whether the layout
  // exists. The noise inputs are tested one by one below, since only the height panes create them.
  if (mpInnerRadius == nullptr) return;
  mpInnerRadius->SetValue(mpBrush->GetInnerRadius(), false);
  mpOuterRadius->SetValue(mpBrush->GetOuterRadius(), false);
  mpFalloff->SetValue(mpBrush->GetFalloffExponent(), false);
  mpHardness->SetValue(mpBrush->mfHardness, false);
  if (mpNoise) mpNoise->SetValue(mpBrush->mbNoiseActive, false);
  if (mpOctaves) mpOctaves->SetValue(static_cast<float>(mpBrush->mNoiseParams.mlNumOfOctaves), false);
  if (mpFrequency) mpFrequency->SetValue(mpBrush->mNoiseParams.mfStartFrequency, false);
  DrawFalloffPreview();
}

// ---- Colour ----

void iEdDiffuseColorBlendBrushPane::OnCreateLayout() {
  iEdTerrainBrushPane::OnCreateLayout();
  if (GetBGWidget() == nullptr) return;
  // Placed from the Hardness input itself and not from mfNextY, with a gap of 10 in place of the
  // usual 2.
  const float fHardnessBottom = mpHardness->GetHandle()->GetLocalPosition().y + HandleHeight(mpHardness);
  mpColor = CreateInputColor(cVector3f(0, fHardnessBottom + 10, 0.1f), u"Color", GetBGWidget(), false);
}

bool iEdDiffuseColorBlendBrushPane::OnInputValueChange(iEdInput* apInput) {
  if (mpColor && apInput == mpColor) {
    if (auto* pBrush = dynamic_cast<iEdDiffuseColorBlendBrush*>(mpBrush)) pBrush->mPaintColor = mpColor->GetValue();
    return true;
  }
  return iEdTerrainBrushPane::OnInputValueChange(apInput);
}

void iEdDiffuseColorBlendBrushPane::OnRefresh() {
  iEdTerrainBrushPane::OnRefresh();
  auto* pBrush = dynamic_cast<iEdDiffuseColorBlendBrush*>(mpBrush);
  if (mpColor && pBrush) mpColor->SetValue(pBrush->mPaintColor, false);
}

// ---- Height ----

void iEdHeightMapBrushPane::OnCreateLayout() {
  iEdTerrainBrushPane::OnCreateLayout();
  iWidget* pBG = GetBGWidget();
  if (pBG == nullptr) return;
  float fY = mfNextY;
  // The range -1..1 is provisional: UpdateValueRanges at the end replaces it when there is a
  // terrain.
  mpHeight = CreateInputSlider(cVector3f(0, fY, 0.1f), u"Height", -1, 1, false, true, pBG);
  fY += HandleHeight(mpHeight) + 3;
  mpNoise = CreateInputBool(cVector3f(0, fY, 0.1f), u"Enable brush noise", pBG);
  fY += HandleHeight(mpNoise) + 2;
  mpOctaves = CreateInputNumber(cVector3f(0, fY, 0.1f), u"Num Octaves", pBG, -1, 1);
  // Shown with decimals: a box without them would round 3.9 up before the brush truncates it.
  mpOctaves->SetLowerBound(true, 0);
  fY += HandleHeight(mpOctaves) + 2;
  mpFrequency = CreateInputSlider(cVector3f(0, fY, 0.1f), u"Noise Frequency", 0.01f, 50, true, true, pBG);
  // Each change rebuilds the brush's noise map: a drag reports its value once, on release.
  mpFrequency->SetLiveMode(true);
  mfNextY = fY + HandleHeight(mpFrequency) + 2;
  UpdateValueRanges();
}

void iEdHeightMapBrushPane::UpdateValueRanges() {
  cEdTerrain* pTerrain = GetTerrain();
  if (mpHeight == nullptr || pTerrain == nullptr) return;
  const float fMax = pTerrain->GetMaxHeight();
  // The lower end comes from the concrete pane. With a maximum height of 100, the raise pane
  // offers -100..100 and the flatten pane 0..100.
  SetRangeAndHold(mpHeight, GetMinHeightFactor() * fMax, fMax);
}

bool iEdHeightMapBrushPane::OnInputValueChange(iEdInput* apInput) {
  if (mpHeight && apInput == mpHeight) {
    cEdTerrain* pTerrain = GetTerrain();
    auto* pBrush = dynamic_cast<iEdHeightMapBrush*>(mpBrush);
    // Turns world units into the brush's fraction: 25 on a terrain with maximum 100 is stored as
    // 0.25. With a maximum of 0 there is no such fraction, and the brush keeps its old value.
    if (pTerrain && pBrush && pTerrain->GetMaxHeight() != 0) pBrush->mfHeightValue = mpHeight->GetValue() / pTerrain->GetMaxHeight();
    return true;
  }
  return iEdTerrainBrushPane::OnInputValueChange(apInput);
}

void iEdHeightMapBrushPane::OnRefresh() {
  iEdTerrainBrushPane::OnRefresh();
  // The range is fitted before the brush's height goes in, so the value left in the input comes
  // from the brush and not from holding the old one. A stored 0.25 reads 25 at maximum height 100
  // and 50 at 200.
  UpdateValueRanges();
  cEdTerrain* pTerrain = GetTerrain();
  auto* pBrush = dynamic_cast<iEdHeightMapBrush*>(mpBrush);
  if (mpHeight && pTerrain && pBrush) mpHeight->SetValue(pBrush->mfHeightValue * pTerrain->GetMaxHeight(), false);
}

void cEdHeightMapFlattenBrushPane::OnCreateLayout() {
  iEdHeightMapBrushPane::OnCreateLayout();
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr || mpHeight == nullptr || mpHeight->GetHandle() == nullptr) return;
  const cVector3f vHeightPos = mpHeight->GetHandle()->GetLocalPosition();
  const float fX = vHeightPos.x + mpHeight->GetHandle()->GetSize().x + 5;
  // Fills the rest of the row up to 40 short of the pane's width, but is never narrower than 20.
  // In a pane 300 wide with fX at 185, the button gets 75.
  const float fWidth = std::max(pBG->GetSize().x - 40 - fX, 20.0f);
  mpSample = pSet->CreateWidgetButton(cVector3f(fX, vHeightPos.y - 3, 0.1f), cVector2f(fWidth, 16), u"Sample", pBG,
                                      true);
  mpSample->AddCallback(eGuiMessage_ButtonPressed, this, SampleCallback);
  mpSample->AddShortcut(eKeyModifier_None, eKey_H, eGuiMessage_MouseDown, cGuiMessageData(eGuiMouseButton_Left),
                        false, false);
}

bool cEdHeightMapFlattenBrushPane::SampleCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  // The cast is unchecked, so the callback must be registered with a pane of exactly this class,
  // as OnCreateLayout does with this.
  auto* pPane = static_cast<cEdHeightMapFlattenBrushPane*>(apObject);
  // The brush samples at its next stroke instead of painting while the toggle is down.
  if (auto* pBrush = dynamic_cast<cEdHeightMapFlattenBrush*>(pPane->mpBrush)) pBrush->mbSampleRequested = pPane->mpSample->IsPressed();
  return true;
}

bool cEdHeightMapFlattenBrushPane::ConsumeSampleRequest() {
  // Reads the button and not the brush's flag. Releasing it below makes a second call return false
  // until the button is pressed again.
  if (mpSample == nullptr || !mpSample->IsPressed()) return false;
  mpSample->SetPressed(false, false);
  return true;
}

// ---- Factory ----

iEdTerrainBrushPane* CreateTerrainBrushPane(iEditor* apEditor, iEdTerrainBrush* apBrush) {
  if (apBrush == nullptr) return nullptr;
  // The first matching type wins, so a brush class derived from another one listed here must be
  // tested before its base. The smooth pane has no height or noise rows, and a brush matching none
  // of the tests gets the texture pane.
  if (dynamic_cast<cEdHeightMapRaiseBrush*>(apBrush)) return new cEdHeightMapRaiseBrushPane(apEditor, apBrush);
  if (dynamic_cast<cEdHeightMapFlattenBrush*>(apBrush)) return new cEdHeightMapFlattenBrushPane(apEditor, apBrush);
  if (dynamic_cast<cEdHeightMapSmoothBrush*>(apBrush)) return new cEdHeightMapSmoothBrushPane(apEditor, apBrush);
  if (dynamic_cast<iEdDiffuseColorBlendBrush*>(apBrush)) return new iEdDiffuseColorBlendBrushPane(apEditor, apBrush);
  return new iEdTextureBrushPane(apEditor, apBrush);
}

}  // namespace vyke
