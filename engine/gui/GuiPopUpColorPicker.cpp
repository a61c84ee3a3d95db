/*
 * Builds a modal colour dialog in which a picture, two sliders, text boxes and swatches edit one
 * colour. It is held as RGB in mColor, as HSB in mvHSB and with a separate mfAlpha; UpdateFromRGB
 * and UpdateFromHSB carry a change from one form to the other. Both end in UpdatePreview, which
 * refreshes swatch and text and runs the change callback. Six mode objects share two bitmaps, and
 * the current one draws them and turns picks into values. Ok writes the destination, while Cancel
 * and closing send the old colour to the change callback.
 */
#include "engine/gui/GuiPopUpColorPicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/resources/Bitmap.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// One texel for each byte value: texel i stands for i / 255, so both 0 and 1 are reached exactly.
constexpr int kBoxSize = 256;
constexpr const char* kPatternFile = "gui_def_colorpicker_bgpattern.tga";
const cVector2f kFontSize(12, 12);

// Clamps first, because converting an out-of-range float to unsigned char is undefined, then
// rounds to the nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
unsigned char ToByte(float afX) { return static_cast<unsigned char>(std::clamp(afX, 0.0f, 1.0f) * 255 + 0.5f); }

void PutPixel(cBitmap* apBitmap, int alX, int alY, const cColor& aColor) {
  const unsigned char vPixel[4] = {ToByte(aColor.r), ToByte(aColor.g), ToByte(aColor.b), 255};
  apBitmap->SetPixel(0, 0, cVector3l(alX, alY, 0), vPixel);
}

// Undoes PutPixel up to rounding: a channel comes back as a multiple of 1 / 255, so 0.5 is read as
// 128 / 255, about 0.502. Alpha is 1 whatever the bitmap holds.
cColor GetPixelColor(const cBitmap* apBitmap, int alX, int alY) {
  unsigned char vPixel[4] = {0, 0, 0, 0};
  apBitmap->GetPixel(0, 0, cVector3l(alX, alY, 0), vPixel);
  return cColor(vPixel[0] / 255.0f, vPixel[1] / 255.0f, vPixel[2] / 255.0f, 1);
}

bool SameColor(const cColor& a, const cColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The engine-wide list, shared by every picker of the run.
std::list<cColor>& RecentColors() { return glstRecentColors; }

// Hue comes out in degrees, saturation and brightness from 0 to 1. The largest channel picks the
// sector and the other two place the hue in it: (1, 0.5, 0) gives 0.5 * 60 = 30, and (0, 0.5, 1)
// gives (-0.5 + 4) * 60 = 210. A grey has no hue and returns -1, which UpdateFromRGB turns into 0.
cVector3f RGBToHSB(const cColor& aColor) {
  const float fMax = std::max({aColor.r, aColor.g, aColor.b});
  const float fMin = std::min({aColor.r, aColor.g, aColor.b});
  // Black has a maximum of 0 and would divide zero by zero.
  const float fS = fMax == 0 ? 0 : (fMax - fMin) / fMax;
  float fH = -1;
  if (fS != 0) {
    const float fD = fMax - fMin;
    if (aColor.r == fMax) {
      fH = (aColor.g - aColor.b) / fD;
    } else if (aColor.g == fMax) {
      fH = (aColor.b - aColor.r) / fD + 2;
    } else {
      fH = (aColor.r - aColor.g) / fD + 4;
    }
    fH *= 60;
    // Only the red sector can go below zero, when blue is above green: (1, 0, 0.5) gives -30,
    // which becomes 330.
    if (fH < 0) fH += 360;
  }
  return cVector3f(fH, fS, fMax);
}

// Prints three decimals and drops the trailing zeros: 0.500 ends as 0.5, and 1.000 becomes "1."
// and then 1. The point stops the trimming, so 0.000 ends as 0 and not as an empty text.
tWString TrimmedNumber(float afX) {
  char sBuffer[32];
  std::snprintf(sBuffer, sizeof(sBuffer), "%.3f", afX);
  tString sText = sBuffer;
  while (!sText.empty() && sText.back() == '0') sText.pop_back();
  if (!sText.empty() && sText.back() == '.') sText.pop_back();
  return cString::To16Char(sText);
}

// Returns a reference so that the modes can write a channel by its index. An index other than 0 or
// 1 means blue, and alpha cannot be reached.
float& Channel(cColor& aColor, int alIdx) { return alIdx == 0 ? aColor.r : alIdx == 1 ? aColor.g : aColor.b; }

}  // namespace

// ---- Modes ----

class iGraphicPickerMode {
 public:
  // The main component runs along the slider and the other two span the box in index order: main 0
  // gives box axes 1 and 2, main 1 gives 0 and 2, main 2 gives 0 and 1. avRange holds the largest
  // value of each component.
  iGraphicPickerMode(cGuiPopUpColorPicker* apPicker, const tWString& asName, int alMain, const cVector3f& avRange)
      : mpPicker(apPicker), msName(asName), mlMain(alMain), mvRange(avRange) {
    mlBoxX = alMain == 0 ? 1 : 0;
    mlBoxY = alMain == 2 ? 1 : 2;
  }
  virtual ~iGraphicPickerMode() = default;

  // Keeps the picked point itself rather than one worked out from the colour, so byte rounding
  // does not shift the lines away from the pointer.
  virtual void OnBoxPick(float afX, float afY) { mvBoxPos = cVector2f(afX, afY); }
  // Overrides must store the new value before they call this, since the box is drawn from the main
  // component. The slider bitmap needs no redraw: its pixels depend on the mode, not on the
  // colour.
  virtual void OnSliderPick(float afV) {
    UpdateBoxImage();
    mfSliderPos = afV;
    UpdateMarkerColor();
  }
  void OnTextInput(cWidgetTextBox* apBox);
  virtual void UpdateBoxImage() = 0;
  virtual void UpdateSliderImage() = 0;
  virtual float GetSliderValue() = 0;
  virtual void ApplyTextInput(cWidgetTextBox* apBox) = 0;
  virtual cVector2f GetBoxPosition() = 0;
  virtual float GetSliderPosition() = 0;

  void Redraw() {
    UpdateSliderImage();
    UpdateBoxImage();
  }
  // Reads the positions back from the colour, for changes that did not come from a pick. On a mode
  // switch it must follow Redraw, because UpdateMarkerColor reads the slider bitmap, which still
  // holds the previous mode's ramp until then.
  void TakePositions() {
    mvBoxPos = GetBoxPosition();
    mfSliderPos = GetSliderPosition();
    UpdateMarkerColor();
  }
  void UpdateMarkerColor() {
    const cBitmap* pSlider = mpPicker->mpSliderBitmap;
    // The slider column holds texel i at row 255 - i, so texel 0 shows at the bottom. A position
    // of 1 rounds to 256, one past the last texel, and reads the last one.
    const int lTexel = std::clamp(static_cast<int>(std::lround(kBoxSize * mfSliderPos)), 0, kBoxSize - 1);
    cColor c = GetPixelColor(pSlider, 0, kBoxSize - 1 - lTexel);
    mMarkerColor = cColor(1 - c.r, 1 - c.g, 1 - c.b, 1);
  }
  const tWString& GetName() const { return msName; }
  int GetMain() const { return mlMain; }
  const cVector2f& GetStoredBoxPosition() const { return mvBoxPos; }
  float GetStoredSliderPosition() const { return mfSliderPos; }
  const cColor& GetMarkerColor() const { return mMarkerColor; }

 protected:
  cGuiPopUpColorPicker* mpPicker;
  tWString msName;
  int mlMain;
  int mlBoxX;
  int mlBoxY;
  float mfLastMain = 0;
  cVector2f mvBoxPos = cVector2f(0, 0);
  float mfSliderPos = 0;
  cColor mMarkerColor = cColor(0, 0, 0, 1);
  cVector3f mvRange;
};

// Runs on the current mode, though the box may belong to another. The box's parent is the check
// box of its row, whose user data CreateModeRow set to the owning mode, so a number typed in an
// RGB row is applied by that RGB mode even while an HSB mode is current. The box image depends on
// the current mode's main component alone, so a redraw is needed just when that value moved; the
// positions are taken in either case.
void iGraphicPickerMode::OnTextInput(cWidgetTextBox* apBox) {
  mfLastMain = GetSliderValue();
  auto* pOwner = static_cast<iGraphicPickerMode*>(apBox->GetParent()->mpUserData);
  if (pOwner) pOwner->ApplyTextInput(apBox);
  if (GetSliderValue() != mfLastMain) Redraw();
  TakePositions();
}

class cHSBMode : public iGraphicPickerMode {
 public:
  cHSBMode(cGuiPopUpColorPicker* apPicker, int alMain)
      : iGraphicPickerMode(apPicker, u"HSB", alMain, cVector3f(360, 1, 1)) {}

  // Works from the position and not from the pixel, so the values are not rounded to bytes. y
  // grows downwards, hence 1 - afY: with hue as the main component, a pick at (0.25, 0.25) sets
  // saturation 0.25 and brightness 0.75.
  void OnBoxPick(float afX, float afY) override {
    cVector3f vHSB = mpPicker->mvHSB;
    vHSB[mlBoxX] = mvRange[mlBoxX] * afX;
    vHSB[mlBoxY] = (1 - afY) * mvRange[mlBoxY];
    if (!(vHSB == mpPicker->mvHSB)) {
      mpPicker->mvHSB = vHSB;
      mpPicker->RefreshHSBBoxes();
      mpPicker->UpdateFromHSB();
    }
    iGraphicPickerMode::OnBoxPick(afX, afY);
  }
  // Scales the slider to the component's range: 0.5 on the hue slider is 180. The HSB boxes are
  // refreshed here because UpdateFromHSB refreshes only the RGB and alpha ones.
  void OnSliderPick(float afV) override {
    const float fValue = afV * mvRange[mlMain];
    if (fValue == mpPicker->mvHSB[mlMain]) return;
    mpPicker->mvHSB[mlMain] = fValue;
    mpPicker->RefreshHSBBoxes();
    mpPicker->UpdateFromHSB();
    iGraphicPickerMode::OnSliderPick(afV);
  }
  // Fills all 65536 texels on each call, holding the main component and running the other two over
  // their full ranges. Row 255 is the bottom and stands for 0; row 0 stands for the top of the
  // range.
  void UpdateBoxImage() override {
    cVector3f vHSB = mpPicker->mvHSB;
    for (int n = kBoxSize - 1; n >= 0; --n) {
      for (int i = 0; i < kBoxSize; ++i) {
        vHSB[mlBoxX] = i * mvRange[mlBoxX] / (kBoxSize - 1);
        vHSB[mlBoxY] = (kBoxSize - 1 - n) * mvRange[mlBoxY] / (kBoxSize - 1);
        PutPixel(mpPicker->mpBoxBitmap, i, n, cMath::HSBToRGB(vHSB));
      }
    }
    mpPicker->UploadBox();
  }
  void UpdateSliderImage() override {
    for (int i = 0; i < kBoxSize; ++i) {
      const float fValue = i * mvRange[mlMain] / (kBoxSize - 1);
      // Only the hue slider shows colours, at full saturation and brightness. The other two
      // components get a grey ramp, black at the bottom.
      cColor c = mlMain == 0 ? cMath::HSBToRGB(cVector3f(fValue, 1, 1)) : cColor(fValue, fValue, fValue, 1);
      PutPixel(mpPicker->mpSliderBitmap, 0, kBoxSize - 1 - i, c);
    }
    mpPicker->UploadSlider();
  }
  float GetSliderValue() override { return mpPicker->mvHSB[mlMain]; }
  // Converts from the scale of the box to that of mvHSB: 50 in the saturation box is 50 * 1 / 100
  // = 0.5, while 180 in the hue box stays 180. The box's component can differ from mlMain.
  void ApplyTextInput(cWidgetTextBox* apBox) override {
    const int lIdx = apBox->GetUserValue();
    const float fValue = apBox->GetNumericValue() * mvRange[lIdx] / apBox->GetUpperBound();
    if (fValue == mpPicker->mvHSB[lIdx]) return;
    mpPicker->mvHSB[lIdx] = fValue;
    mpPicker->UpdateFromHSB();
  }
  // The reverse of the mapping in OnBoxPick: saturation 0.25 and brightness 0.75 give (0.25, 0.25)
  // when hue is the main component.
  cVector2f GetBoxPosition() override {
    return cVector2f(mpPicker->mvHSB[mlBoxX] / mvRange[mlBoxX], 1 - mpPicker->mvHSB[mlBoxY] / mvRange[mlBoxY]);
  }
  float GetSliderPosition() override { return mpPicker->mvHSB[mlMain] / mvRange[mlMain]; }
};

class cRGBMode : public iGraphicPickerMode {
 public:
  cRGBMode(cGuiPopUpColorPicker* apPicker, int alMain)
      : iGraphicPickerMode(apPicker, u"RGB", alMain, cVector3f(1, 1, 1)) {}

  // Reads the colour out of the box bitmap, so the bitmap must already be drawn for this mode and
  // the present main value. The position is cut to a whole texel: 0.5 gives 127.5 and so column
  // 127, whose value is 127 / 255.
  void OnBoxPick(float afX, float afY) override {
    const int lX = static_cast<int>((kBoxSize - 1) * afX);
    const int lY = static_cast<int>((kBoxSize - 1) * afY);
    cColor c = GetPixelColor(mpPicker->mpBoxBitmap, lX, lY);
    cColor current = mpPicker->mColor;
    if (c.r != current.r || c.g != current.g || c.b != current.b) {
      c.a = current.a;
      mpPicker->SetRGB(c);
    }
    iGraphicPickerMode::OnBoxPick(afX, afY);
  }
  // Channels already run from 0 to 1 like the slider, so no scaling is needed. The channel is
  // written before the base call, which redraws the box from it.
  void OnSliderPick(float afV) override {
    if (afV == Channel(mpPicker->mColor, mlMain)) return;
    Channel(mpPicker->mColor, mlMain) = afV;
    mpPicker->RefreshRGBBoxes();
    mpPicker->UpdateFromRGB();
    iGraphicPickerMode::OnSliderPick(afV);
  }
  void UpdateBoxImage() override {
    cColor c = mpPicker->mColor;
    for (int n = kBoxSize - 1; n >= 0; --n) {
      for (int i = 0; i < kBoxSize; ++i) {
        Channel(c, mlBoxX) = i / static_cast<float>(kBoxSize - 1);
        Channel(c, mlBoxY) = (kBoxSize - 1 - n) / static_cast<float>(kBoxSize - 1);
        PutPixel(mpPicker->mpBoxBitmap, i, n, c);
      }
    }
    mpPicker->UploadBox();
  }
  // Shows the main channel alone with the other two at 0, for example black up to full red for
  // main 0, so the ramp is the same for every colour.
  void UpdateSliderImage() override {
    for (int i = 0; i < kBoxSize; ++i) {
      cColor c(0, 0, 0, 1);
      Channel(c, mlMain) = i / static_cast<float>(kBoxSize - 1);
      PutPixel(mpPicker->mpSliderBitmap, 0, kBoxSize - 1 - i, c);
    }
    mpPicker->UploadSlider();
  }
  float GetSliderValue() override { return Channel(mpPicker->mColor, mlMain); }
  // Divides by the bound of the box, so 255 typed gives 1 and 51 gives 0.2. The RGB boxes are not
  // refreshed, as the typed one already shows the value.
  void ApplyTextInput(cWidgetTextBox* apBox) override {
    const int lIdx = apBox->GetUserValue();
    const float fValue = apBox->GetNumericValue() / apBox->GetUpperBound();
    if (fValue == Channel(mpPicker->mColor, lIdx)) return;
    Channel(mpPicker->mColor, lIdx) = fValue;
    mpPicker->UpdateFromRGB();
  }
  cVector2f GetBoxPosition() override {
    return cVector2f(Channel(mpPicker->mColor, mlBoxX), 1 - Channel(mpPicker->mColor, mlBoxY));
  }
  float GetSliderPosition() override { return Channel(mpPicker->mColor, mlMain); }
};

// ---- Picker ----

cGuiPopUpColorPicker::cGuiPopUpColorPicker(cGuiSet* apSet, cColor* apDestColor, void* apResultObject,
                                           tGuiCallbackFunc apResultCallback, void* apChangeObject,
                                           tGuiCallbackFunc apChangeCallback)
    : iGuiPopUp(apSet, true, cVector2f(600, 350)),
      mColor(apDestColor ? *apDestColor : cColor(1, 1, 1, 1)),
      mpDestColor(apDestColor),
      mfAlpha(mColor.a),
      mfAlphaSent(mColor.a),
      mOldColor(mColor),
      mpResultObject(apResultObject),
      mpResultCallback(apResultCallback),
      mpChangeObject(apChangeObject),
      mpChangeCallback(apChangeCallback) {
  // The initialisers of mfAlpha, mfAlphaSent and mOldColor read mColor, and members are
  // initialised in the order the class declares them, so mColor has to be declared ahead of those
  // three.
  cGui* pGui = mpSet->GetGui();
  cGraphics* pGraphics = pGui ? pGui->GetGraphics() : nullptr;

  mpBoxBitmap = new cBitmap();
  mpBoxBitmap->CreateData(cVector3l(kBoxSize, kBoxSize, 1), ePixelFormat_RGBA);
  mpBoxBitmap->Clear(cColor(0, 0, 0, 0), 0, 0);
  // The slider bitmaps are columns, so the value runs up the widget.
  mpSliderBitmap = new cBitmap();
  mpSliderBitmap->CreateData(cVector3l(1, kBoxSize, 1), ePixelFormat_RGBA);
  mpSliderBitmap->Clear(cColor(0, 0, 0, 0), 0, 0);
  // The textures need a cGraphics, but the bitmaps are made without one, because the modes write
  // them and UpdateMarkerColor reads them in any case.
  if (pGraphics) {
    mpBoxTexture = pGraphics->CreateTexture("ColorBox", eTextureType_2D, eTextureUsage_Normal);
    mpSliderTexture = pGraphics->CreateTexture("ColorSlider", eTextureType_2D, eTextureUsage_Normal);
    mpAlphaTexture = pGraphics->CreateTexture("AlphaSlider", eTextureType_2D, eTextureUsage_Normal);
  }
  cBitmap ramp;
  ramp.CreateData(cVector3l(1, kBoxSize, 1), ePixelFormat_RGBA);
  // White at the top and black at the bottom, matching Pick, where the top of the alpha image
  // means 1. The ramp does not depend on the colour, so it is uploaded once and no member keeps
  // its bitmap.
  for (int i = 0; i < kBoxSize; ++i) PutPixel(&ramp, 0, kBoxSize - 1 - i, cColor(i / 255.0f, i / 255.0f, i / 255.0f, 1));
  if (mpAlphaTexture) mpAlphaTexture->CreateFromBitmap(&ramp);
  UploadBox();
  UploadSlider();
  if (pGui) {
    if (mpBoxTexture) mpBoxGfx = pGui->CreateGfxTexture(mpBoxTexture, false, eGuiMaterial_Diffuse);
    if (mpSliderTexture) mpSliderGfx = pGui->CreateGfxTexture(mpSliderTexture, false, eGuiMaterial_Diffuse);
    if (mpAlphaTexture) mpAlphaGfx = pGui->CreateGfxTexture(mpAlphaTexture, false, eGuiMaterial_Diffuse);
    // The check pattern behind the swatches shows through transparent colours. The graphic owns
    // its texture: destroying it gives the texture back to the texture manager.
    mpPatternGfx = pGui->CreateGfxImage(kPatternFile, eGuiMaterial_Diffuse);
    mpMarkerGfx = pGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Diffuse, true);
  }
  // Must come after the graphics and bitmaps are made: Layout hands the graphics to the image
  // widgets, and its first mode selection draws into the bitmaps.
  Layout();
  mbDragging = false;
}

cGuiPopUpColorPicker::~cGuiPopUpColorPicker() {
  cGui* pGui = mpSet->GetGui();
  if (pGui) {
    // The graphics go before the textures they were created from. The window is still there at
    // this point, since the base destructor destroys it afterwards.
    for (cGuiGfxElement* pGfx : {mpBoxGfx, mpSliderGfx, mpAlphaGfx, mpPatternGfx, mpMarkerGfx}) {
      if (pGfx) pGui->DestroyGfx(pGfx);
    }
  }
  cGraphics* pGraphics = pGui ? pGui->GetGraphics() : nullptr;
  // The alpha ramp belongs to the picker as much as the box and slider do.
  if (pGraphics) {
    for (iTexture* pTexture : {mpBoxTexture, mpSliderTexture, mpAlphaTexture}) {
      if (pTexture) pGraphics->DestroyTexture(pTexture);
    }
  }
  delete mpBoxBitmap;
  delete mpSliderBitmap;
  for (iGraphicPickerMode* pMode : mvModes) delete pMode;
}

const std::list<cColor>& cGuiPopUpColorPicker::GetRecentColors() { return RecentColors(); }

// The namespace qualifier is needed: the bare name would find this member and call it again
// without end.
void cGuiPopUpColorPicker::AddRecentColor(const cColor& aColor) { vyke::AddRecentColor(aColor); }

void cGuiPopUpColorPicker::UploadBox() {
  if (mpBoxTexture) mpBoxTexture->CreateFromBitmap(mpBoxBitmap);
}

void cGuiPopUpColorPicker::UploadSlider() {
  if (mpSliderTexture) mpSliderTexture->CreateFromBitmap(mpSliderBitmap);
}

// Hooks OnSwatchDraw so that the check pattern lies under the fill. The pattern is drawn 0.1 below
// the background, so a background at 0.1 puts it at the frame's own depth.
cWidgetFrame* cGuiPopUpColorPicker::CreateSwatch(const cVector3f& avPos, const cVector2f& avSize,
                                                 const cColor& aColor) {
  cWidgetFrame* pFrame = mpSet->CreateWidgetFrame(avPos, avSize, true, mpWindow);
  pFrame->SetDrawBackground(true);
  pFrame->SetBackgroundShowsColor(true);
  pFrame->SetBackgroundZ(0.1f);
  pFrame->SetBackGroundColor(aColor);
  pFrame->AddCallback(eGuiMessage_OnDraw, this, &cGuiPopUpColorPicker::OnSwatchDraw);
  return pFrame;
}

void cGuiPopUpColorPicker::Layout() {
  mpWindow->SetText(u"Color Picker");
  mpWindow->SetStatic(false);

  mpBoxImage = mpSet->CreateWidgetImage("", cVector3f(95, 50, 0.1f), cVector2f(256, 256), eGuiMaterial_Diffuse,
                                        false, mpWindow);
  mpBoxImage->SetImage(mpBoxGfx);
  mpSliderImage = mpSet->CreateWidgetImage("", cVector3f(375, 50, 0.1f), cVector2f(20, 256), eGuiMaterial_Diffuse,
                                           false, mpWindow);
  mpSliderImage->SetImage(mpSliderGfx);
  mpAlphaImage = mpSet->CreateWidgetImage("", cVector3f(420, 50, 0.1f), cVector2f(20, 256), eGuiMaterial_Diffuse,
                                          false, mpWindow);
  mpAlphaImage->SetImage(mpAlphaGfx);
  for (cWidgetImage* pImage : {mpBoxImage, mpSliderImage, mpAlphaImage}) {
    pImage->AddCallback(eGuiMessage_MouseDown, this, &cGuiPopUpColorPicker::OnPickMouseDown);
    pImage->AddCallback(eGuiMessage_MouseMove, this, &cGuiPopUpColorPicker::OnPickMouseMove);
    pImage->AddCallback(eGuiMessage_MouseUp, this, &cGuiPopUpColorPicker::OnPickMouseUp);
    pImage->AddCallback(eGuiMessage_OnDraw, this, &cGuiPopUpColorPicker::OnPickDraw);
  }

  cVector3f vRow(465, 50, 0.1f);
  // Modes 0 to 2 are HSB and 3 to 5 are RGB. CreateModeRow tells them apart by the row being below
  // 3, and GetCurrentModeIndex returns the same index, so the order has to stay.
  for (int i = 0; i < 3; ++i) mvModes.push_back(new cHSBMode(this, i));
  for (int i = 0; i < 3; ++i) mvModes.push_back(new cRGBMode(this, i));
  for (int i = 0; i < 6; ++i) {
    CreateModeRow(mvModes[i], i, vRow);
    vRow.y += 25;
  }

  vRow.y += 10;
  mpAlphaCheck = mpSet->CreateWidgetCheckBox(vRow, cVector2f(0, 0), u"A", mpWindow);
  mpAlphaCheck->SetDefaultFontSize(kFontSize);
  mpAlphaCheck->AddCallback(eGuiMessage_CheckChange, this, &cGuiPopUpColorPicker::OnAlphaCheck);
  mpAlphaBox = mpSet->CreateWidgetTextBox(cVector3f(30, -5, 0), cVector2f(55, 25), tWString(), mpAlphaCheck,
                                          eWidgetTextBoxInputType_Numeric, 1, true);
  mpAlphaBox->SetDefaultFontSize(kFontSize);
  mpAlphaBox->SetDecimals(0);
  mpAlphaBox->SetLowerBound(true, 0);
  mpAlphaBox->SetUpperBound(true, 255);
  mpAlphaBox->AddCallback(eGuiMessage_TextBoxEnter, this, &cGuiPopUpColorPicker::OnAlphaBoxEnter);

  const float fTextBoxWidth = 55 + 55 * 0.333f;
  vRow.y += 35;
  mpHexLabel = mpSet->CreateWidgetLabel(vRow, cVector2f(-1, -1), u"Hex", mpWindow);
  mpHexLabel->SetDefaultFontSize(kFontSize);
  // Made at the skin's font size, the label is sized again at its own.
  mpHexLabel->SetAutogenerateSize(true);
  mpHexBox = mpSet->CreateWidgetTextBox(cVector3f(30, -5, 0), cVector2f(fTextBoxWidth, 25), tWString(), mpHexLabel,
                                        eWidgetTextBoxInputType_Normal, 1, false);
  mpHexBox->SetDefaultFontSize(kFontSize);
  // Two hex digits for each of red, green, blue and alpha.
  mpHexBox->SetMaxTextLength(8);
  mpHexBox->SetLegalCharCodeLimitEnabled(true);
  mpHexBox->AddLegalCharCodeRange(u'0', u'9');
  mpHexBox->AddLegalCharCodeRange(u'A', u'F');
  mpHexBox->AddLegalCharCodeRange(u'a', u'f');
  mpHexBox->AddCallback(eGuiMessage_TextChange, this, &cGuiPopUpColorPicker::OnHexChange);
  mpHexBox->AddCallback(eGuiMessage_TextBoxEnter, this, &cGuiPopUpColorPicker::OnHexEnter);

  vRow.y += 25;
  mpVecLabel = mpSet->CreateWidgetLabel(vRow, cVector2f(-1, -1), u"Vec", mpWindow);
  mpVecLabel->SetDefaultFontSize(kFontSize);
  mpVecLabel->SetAutogenerateSize(true);
  mpVecBox = mpSet->CreateWidgetTextBox(cVector3f(30, -5, 0), cVector2f(fTextBoxWidth, 25), tWString(), mpVecLabel,
                                        eWidgetTextBoxInputType_Normal, 1, false);
  mpVecBox->SetDefaultFontSize(kFontSize);
  // The limit on with no legal character: the box only shows text. It keeps no eight-character
  // cap as the hex box does: four channels with their commas are longer than that.
  mpVecBox->SetLegalCharCodeLimitEnabled(true);

  mpNewSwatch = CreateSwatch(cVector3f(10, 50, 0.7f), cVector2f(50, 50), mColor);
  mpOldSwatch = CreateSwatch(cVector3f(35, 75, 0.3f), cVector2f(50, 50), mOldColor);
  // Pressing the old swatch hands this colour to SetColor, which takes the edits back, alpha
  // included, without closing the picker.
  mpOldSwatch->mpUserData = &mOldColor;
  mpOldSwatch->AddCallback(eGuiMessage_MouseDown, this, &cGuiPopUpColorPicker::OnSwatchPress);

  const std::list<cColor>& lstRecent = RecentColors();
  // The swatches point at the elements of this copy, so it must not be resized or refilled while
  // they exist. Copying also keeps those pointers apart from the shared list.
  mvRecentShown.assign(lstRecent.begin(), lstRecent.end());
  cVector3f vRecent(40, 140, 0.1f);
  for (cColor& color : mvRecentShown) {
    // Drawn opaque, while the user data below points at the full colour, so a press also brings
    // back the stored alpha.
    cWidgetFrame* pSwatch = CreateSwatch(vRecent, cVector2f(12, 12), cColor(color.r, color.g, color.b, 1));
    pSwatch->mpUserData = &color;
    pSwatch->AddCallback(eGuiMessage_MouseDown, this, &cGuiPopUpColorPicker::OnSwatchPress);
    mvRecentSwatches.push_back(pSwatch);
    vRecent.y += 17;
  }

  for (cWidgetTextBox* pBox : {mpAlphaBox, mpHexBox, mpVecBox})
    pBox->AddCallback(eGuiMessage_KeyPress, this, &cGuiPopUpColorPicker::OnTextBoxKeyPress);

  mpOkButton = mpSet->CreateWidgetButton(cVector3f(130, 320, 0.1f), cVector2f(70, 20), u"Ok", mpWindow);
  mpOkButton->AddCallback(eGuiMessage_ButtonPressed, this, &cGuiPopUpColorPicker::OnOk);
  mpCancelButton = mpSet->CreateWidgetButton(cVector3f(220, 320, 0.1f), cVector2f(70, 20), u"Cancel", mpWindow);
  mpCancelButton->AddCallback(eGuiMessage_ButtonPressed, this, &cGuiPopUpColorPicker::OnCancel);

  RefreshRGBBoxes();
  RefreshAlphaBox();
  // Forced because the new swatch was created with mColor and could pass for up to date, which
  // would leave the hex and vector boxes unfilled. The change callback, if one was given,
  // therefore runs once already inside the constructor.
  UpdateFromRGB(true);
  // mpCurrentMode is set only in SelectMode, which is reached through OnModeCheck, so the picker
  // opens on the hue mode only because this check raises CheckChange.
  mvModeChecks[0]->SetChecked(true, true);
  mpAlphaCheck->SetChecked(true, true);
}

// Takes the letter out of the mode's name by its main component: HSB with main 1 gives S. The text
// box is made a child of the check box, and OnTextInput depends on that to find the owning mode.
void cGuiPopUpColorPicker::CreateModeRow(iGraphicPickerMode* apMode, int alRow, const cVector3f& avPos) {
  const tWString sLetter = apMode->GetName().substr(static_cast<size_t>(apMode->GetMain()), 1);
  cWidgetCheckBox* pCheck = mpSet->CreateWidgetCheckBox(avPos, cVector2f(0, 0), sLetter, mpWindow);
  pCheck->SetDefaultFontSize(kFontSize);
  pCheck->mpUserData = apMode;
  pCheck->SetUserValue(alRow);
  pCheck->AddCallback(eGuiMessage_CheckChange, this, &cGuiPopUpColorPicker::OnModeCheck);
  mvModeChecks.push_back(pCheck);

  const int lComponent = apMode->GetMain();
  const bool bHSB = alRow < 3;
  // Hue is shown in degrees, saturation and brightness in percent and RGB in bytes. The modes
  // divide by this bound when they read the box, so it must agree with the factors in
  // RefreshHSBBoxes and RefreshRGBBoxes.
  const float fUpper = bHSB ? (lComponent == 0 ? 360.0f : 100.0f) : 255.0f;
  cWidgetTextBox* pBox = mpSet->CreateWidgetTextBox(cVector3f(30, -5, 0), cVector2f(55, 25), tWString(), pCheck,
                                                    eWidgetTextBoxInputType_Numeric, 1, true);
  pBox->SetDefaultFontSize(kFontSize);
  pBox->SetDecimals(0);
  pBox->SetLowerBound(true, 0);
  pBox->SetUpperBound(true, fUpper);
  // The component and not the row: ApplyTextInput uses it as the index of the value to write.
  pBox->SetUserValue(lComponent);
  pBox->AddCallback(eGuiMessage_TextBoxEnter, this, &cGuiPopUpColorPicker::OnModeBoxEnter);
  pBox->AddCallback(eGuiMessage_KeyPress, this, &cGuiPopUpColorPicker::OnTextBoxKeyPress);
  (bHSB ? mvHSBBoxes : mvRGBBoxes).push_back(pBox);
}

// Gives 0 to 5 in the order Layout made the modes, or -1 while none is current.
int cGuiPopUpColorPicker::GetCurrentModeIndex() const {
  for (size_t i = 0; i < mvModes.size(); ++i) {
    if (mvModes[i] == mpCurrentMode) return static_cast<int>(i);
  }
  return -1;
}

cColor cGuiPopUpColorPicker::GetOldColor() const { return mOldColor; }

void cGuiPopUpColorPicker::SetShowTransPreview(bool abX) {
  mbShowTransparency = abX;
  // Forced, because the colour itself has not changed and the early return would keep the old
  // look. The change callback is sent the same colour again as a side effect.
  UpdatePreview(true);
}

void cGuiPopUpColorPicker::SetColor(const cColor& aColor) {
  // mfAlpha is compared as well because mColor.a is held at 1 while the alpha box is unchecked.
  // With mfAlpha at 0.5 and the box off, an opaque version of the same colour still counts as a
  // change.
  if (SameColor(aColor, mColor) && aColor.a == mfAlpha) return;
  mColor = aColor;
  mfAlpha = aColor.a;
  RefreshRGBBoxes();
  RefreshAlphaBox();
  UpdateFromRGB();
  if (mpCurrentMode) {
    // The new colour may have another main component, so the images are redrawn before the
    // positions are read back from it.
    mpCurrentMode->Redraw();
    mpCurrentMode->TakePositions();
  }
}

// Leaves alpha alone: whatever aColor carries there is ignored, and mfAlpha stays in force.
void cGuiPopUpColorPicker::SetRGB(const cColor& aColor) {
  mColor.r = aColor.r;
  mColor.g = aColor.g;
  mColor.b = aColor.b;
  RefreshRGBBoxes();
  RefreshAlphaBox();
  UpdateFromRGB();
}

void cGuiPopUpColorPicker::RefreshRGBBoxes() {
  for (int i = 0; i < 3 && i < static_cast<int>(mvRGBBoxes.size()); ++i) {
    mvRGBBoxes[i]->SetNumericValue(Channel(mColor, i) * 255);
  }
}

// Hue is already in degrees, and the other two go from fractions to percent: 0.5 shows as 50.
void cGuiPopUpColorPicker::RefreshHSBBoxes() {
  for (int i = 0; i < 3 && i < static_cast<int>(mvHSBBoxes.size()); ++i) {
    mvHSBBoxes[i]->SetNumericValue(i == 0 ? mvHSB[0] : mvHSB[i] * 100);
  }
}

void cGuiPopUpColorPicker::RefreshAlphaBox() {
  if (mpAlphaBox) mpAlphaBox->SetNumericValue(mfAlpha * 255);
}

// Works out HSB anew from mColor, so a grey always ends with hue 0 here. It refreshes the HSB
// boxes only; callers that changed RGB without typing it refresh the RGB boxes themselves.
void cGuiPopUpColorPicker::UpdateFromRGB(bool abForce) {
  mvHSB = RGBToHSB(mColor);
  if (mvHSB.x == -1) mvHSB.x = 0;
  RefreshHSBBoxes();
  UpdatePreview(abForce);
}

// Leaves mvHSB as it is instead of converting back. Pulling saturation down to 0 at hue 200 makes
// mColor grey, but the hue stays 200 and returns when saturation is raised again.
void cGuiPopUpColorPicker::UpdateFromHSB() {
  const cColor rgb = cMath::HSBToRGB(mvHSB);
  mColor.r = rgb.r;
  mColor.g = rgb.g;
  mColor.b = rgb.b;
  RefreshRGBBoxes();
  RefreshAlphaBox();
  UpdatePreview();
}

void cGuiPopUpColorPicker::UpdatePreview(bool abForce) {
  // Unchecking alpha makes the colour opaque without touching mfAlpha, so checking it again
  // restores the earlier value.
  mColor.a = (mpAlphaCheck == nullptr || mpAlphaCheck->IsChecked()) ? mfAlpha : 1;
  if (mpNewSwatch == nullptr) return;
  const cColor& shown = mpNewSwatch->GetBackGroundColor();
  // The swatch serves as the record of the last RGB shown, but its alpha is 1 when transparency is
  // not previewed, so the last alpha sent is kept apart in mfAlphaSent. Without this test, an
  // update that changes nothing would run the change callback again.
  if (!abForce && shown.r == mColor.r && shown.g == mColor.g && shown.b == mColor.b && mColor.a == mfAlphaSent) return;
  mpNewSwatch->SetBackGroundColor(mbShowTransparency ? mColor : cColor(mColor.r, mColor.g, mColor.b, 1));
  char sHex[16];
  // For (1, 0.5, 0, 1) the hex box gets FF8000FF and the vector box 1,0.5,0,1.
  std::snprintf(sHex, sizeof(sHex), "%02X%02X%02X%02X", ToByte(mColor.r), ToByte(mColor.g), ToByte(mColor.b),
                ToByte(mColor.a));
  if (mpHexBox) mpHexBox->SetText(cString::To16Char(sHex));
  if (mpVecBox) {
    mpVecBox->SetText(TrimmedNumber(mColor.r) + u"," + TrimmedNumber(mColor.g) + u"," + TrimmedNumber(mColor.b) + u"," +
                      TrimmedNumber(mColor.a));
  }
  SendChange(mColor);
  mfAlphaSent = mColor.a;
}

void cGuiPopUpColorPicker::SendChange(const cColor& aColor) {
  if (mpChangeObject == nullptr || mpChangeCallback == nullptr) return;
  // The callback gets a pointer to a local copy: writing through it does not alter the picker, and
  // the pointer is good only during the call. Changes are not tracked, so a change callback leaves
  // no focus request behind.
  cColor color = aColor;
  cGuiMessageData data;
  data.mpData = &color;
  RunCallback(mpChangeObject, mpChangeCallback, nullptr, data, false);
}

void cGuiPopUpColorPicker::SelectMode(iGraphicPickerMode* apMode) {
  // A click on the current mode's check box would uncheck it, so it is checked again and one mode
  // stays marked, as with radio buttons. The images need no redraw then.
  if (apMode == mpCurrentMode) {
    for (cWidgetCheckBox* pCheck : mvModeChecks) {
      if (pCheck->mpUserData == apMode) pCheck->SetChecked(true, false);
    }
    return;
  }
  for (cWidgetCheckBox* pCheck : mvModeChecks) pCheck->SetChecked(pCheck->mpUserData == apMode, false);
  mpCurrentMode = apMode;
  apMode->Redraw();
  apMode->TakePositions();
}

// An unchanged colour writes nothing and runs no result callback. Otherwise the destination is
// written first, since the result callback gets empty message data and has to find the colour
// there. The change callback receives the old colour before the result is reported, which ends its
// preview. Tracking is on for the result callback, so a widget it focuses gets the focus after the
// pop-up is destroyed.
void cGuiPopUpColorPicker::Accept() {
  if (SameColor(mColor, mOldColor)) return;
  if (mpDestColor) *mpDestColor = mColor;
  SendChange(mOldColor);
  if (mpResultObject && mpResultCallback) RunCallback(mpResultObject, mpResultCallback, nullptr, cGuiMessageData(), true);
  AddRecentColor(mColor);
}

// Reached by the close button, Escape and Cancel. Only Accept writes the destination, so sending
// the old colour to the change callback is all that is left to undo.
void cGuiPopUpColorPicker::OnClosedSendResult() { SendChange(mOldColor); }

// ---- Callbacks ----

bool cGuiPopUpColorPicker::OnModeCheck(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  static_cast<cGuiPopUpColorPicker*>(apObject)->SelectMode(static_cast<iGraphicPickerMode*>(apWidget->mpUserData));
  return true;
}

bool cGuiPopUpColorPicker::OnModeBoxEnter(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  if (pPicker->mpCurrentMode) pPicker->mpCurrentMode->OnTextInput(static_cast<cWidgetTextBox*>(apWidget));
  return true;
}

// UpdatePreview runs first, as it puts mfAlpha or 1 into mColor.a. The box goes on showing mfAlpha
// while disabled, so the value that would return stays visible.
bool cGuiPopUpColorPicker::OnAlphaCheck(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  pPicker->UpdatePreview();
  pPicker->RefreshAlphaBox();
  pPicker->mpAlphaBox->SetEnabled(pPicker->mpAlphaCheck->IsChecked());
  return true;
}

// The box runs from 0 to 255, so 51 gives 0.2. UpdateFromRGB is called with RGB unchanged to reach
// UpdatePreview, which takes the new alpha only while the check box is on.
bool cGuiPopUpColorPicker::OnAlphaBoxEnter(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  pPicker->mfAlpha = pPicker->mpAlphaBox->GetNumericValue() / 255;
  pPicker->UpdateFromRGB();
  return true;
}

bool cGuiPopUpColorPicker::OnHexChange(void*, iWidget* apWidget, const cGuiMessageData&) {
  const tWString sUpper = cString::ToUpperCaseW(apWidget->GetText());
  // The comparison ends any recursion: should SetText raise TextChange again, the second pass
  // finds the text already in upper case and does nothing.
  if (sUpper != apWidget->GetText()) apWidget->SetText(sUpper);
  return true;
}

// Short text is filled with zeros on the right, alpha included: FF8000 becomes FF800000, which is
// red 1, green 128 / 255, blue 0 and alpha 0. The images and marker positions are not redrawn
// here.
bool cGuiPopUpColorPicker::OnHexEnter(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  tWString sText = pPicker->mpHexBox->GetText();
  // At least eight, so that the four substr calls below stay inside the text whatever maximum the
  // box reports.
  const size_t lMax = static_cast<size_t>(std::max(pPicker->mpHexBox->GetMaxTextLength(), 8));
  while (sText.size() < lMax) sText += u'0';
  float vChannels[4];
  for (int i = 0; i < 4; ++i) {
    const tString sPair = cString::To8Char(sText.substr(static_cast<size_t>(i) * 2, 2));
    vChannels[i] = static_cast<float>(std::strtol(sPair.c_str(), nullptr, 16)) / 255;
  }
  pPicker->mColor = cColor(vChannels[0], vChannels[1], vChannels[2], vChannels[3]);
  pPicker->mfAlpha = vChannels[3];
  pPicker->RefreshRGBBoxes();
  pPicker->RefreshAlphaBox();
  pPicker->UpdateFromRGB();
  return true;
}

// Turns the pointer into fractions of the widget: over the 256-wide box, 64 units from the left
// gives 0.25. The clamp lets a drag run past the edge and stay at 0 or 1. Both sliders count from
// the bottom, hence 1 - fY.
void cGuiPopUpColorPicker::Pick(iWidget* apWidget, const cGuiMessageData& aData) {
  const cVector3f& vPos = apWidget->GetGlobalPosition();
  const cVector2f& vSize = apWidget->GetSize();
  const float fX = std::clamp((aData.mvPos.x - vPos.x) / vSize.x, 0.0f, 1.0f);
  const float fY = std::clamp((aData.mvPos.y - vPos.y) / vSize.y, 0.0f, 1.0f);
  if (apWidget == mpBoxImage) {
    if (mpCurrentMode) mpCurrentMode->OnBoxPick(fX, fY);
  } else if (apWidget == mpSliderImage) {
    if (mpCurrentMode) mpCurrentMode->OnSliderPick(1 - fY);
  } else if (apWidget == mpAlphaImage) {
    mfAlpha = 1 - fY;
    RefreshRGBBoxes();
    RefreshAlphaBox();
    UpdateFromRGB();
  }
}

bool cGuiPopUpColorPicker::OnPickMouseDown(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  // The image takes the attention for the length of the drag. The flag keeps a second button
  // pressed meanwhile from pushing again, which the single pop on mouse up would not balance.
  if (!pPicker->mbDragging) {
    pPicker->mpSet->PushAttentionWidget();
    pPicker->mpSet->SetAttentionWidget(apWidget, true);
    pPicker->mbDragging = true;
  }
  if (apWidget->HasAttention()) pPicker->Pick(apWidget, aData);
  return true;
}

bool cGuiPopUpColorPicker::OnPickMouseMove(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  if (pPicker->mbDragging && apWidget->HasAttention()) pPicker->Pick(apWidget, aData);
  return true;
}

bool cGuiPopUpColorPicker::OnPickMouseUp(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  // Pops only what a mouse down pushed: without the flag, a release that started elsewhere would
  // take an entry off the set's stack that belongs to someone else.
  if (pPicker->mbDragging && apWidget->HasAttention()) {
    pPicker->mpSet->PopAttentionWidget(false);
    pPicker->mbDragging = false;
  }
  return true;
}

bool cGuiPopUpColorPicker::OnPickDraw(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  iGraphicPickerMode* pMode = pPicker->mpCurrentMode;
  if (pPicker->mpMarkerGfx == nullptr || pMode == nullptr) return false;
  const cVector3f& vPos = apWidget->GetGlobalPosition();
  const cVector2f& vSize = apWidget->GetSize();
  // Over the image, on whole units: a position of 1 stays on the last row or column.
  const float fZ = vPos.z + 0.05f;
  // With a length of 256, a position of 0.5 gives 128, and 1 gives 255 instead of 256, which would
  // lie outside the image.
  auto Offset = [](float afPos, float afLength) { return std::floor(std::min(afPos * afLength, afLength - 1)); };
  cGuiSet* pSet = pPicker->mpSet;
  if (apWidget == pPicker->mpBoxImage) {
    // A horizontal and a vertical line through the pointer, in the inverse of the colour.
    const cVector2f& vBox = pMode->GetStoredBoxPosition();
    const cColor& c = pPicker->mColor;
    const cColor line(1 - c.r, 1 - c.g, 1 - c.b, 1);
    const float fX = vPos.x + Offset(vBox.x, vSize.x), fY = vPos.y + Offset(vBox.y, vSize.y);
    pSet->DrawGfx(pPicker->mpMarkerGfx, cVector3f(vPos.x, fY, fZ), cVector2f(vSize.x, 1), line);
    pSet->DrawGfx(pPicker->mpMarkerGfx, cVector3f(fX, vPos.y, fZ), cVector2f(1, vSize.y), line);
  } else if (apWidget == pPicker->mpSliderImage) {
    // The value counts from the bottom.
    const float fY = vPos.y + Offset(1 - pMode->GetStoredSliderPosition(), vSize.y);
    pSet->DrawGfx(pPicker->mpMarkerGfx, cVector3f(vPos.x, fY, fZ), cVector2f(vSize.x, 1), pMode->GetMarkerColor());
  } else if (apWidget == pPicker->mpAlphaImage) {
    const float fGrey = 1 - pPicker->mfAlpha;
    const float fY = vPos.y + Offset(1 - pPicker->mfAlpha, vSize.y);
    pSet->DrawGfx(pPicker->mpMarkerGfx, cVector3f(vPos.x, fY, fZ), cVector2f(vSize.x, 1),
                  cColor(fGrey, fGrey, fGrey, 1));
  }
  return false;
}

bool cGuiPopUpColorPicker::OnSwatchDraw(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  auto* pFrame = static_cast<cWidgetFrame*>(apWidget);
  if (pPicker->mpPatternGfx) {
    pPicker->mpSet->DrawGfx(pPicker->mpPatternGfx,
                            pFrame->GetGlobalPosition() + cVector3f(0, 0, pFrame->GetBackgroundZ() - 0.1f),
                            pFrame->GetSize());
  }
  return false;
}

bool cGuiPopUpColorPicker::OnSwatchPress(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  // Serves the old and the recent swatches alike, as each has a cColor in its user data. SetColor
  // copies it, so the stored colour stays as it was.
  if (apWidget->mpUserData) pPicker->SetColor(*static_cast<cColor*>(apWidget->mpUserData));
  return true;
}

bool cGuiPopUpColorPicker::OnTextBoxKeyPress(void* apObject, iWidget*, const cGuiMessageData& aData) {
  // A text box takes every key as typing, so Escape would never reach the window that closes on
  // it while one of the picker's boxes has the focus.
  if (aData.mKeyPress.GetKey() != eKey_Escape || aData.mKeyPress.GetModifier() != eKeyModifier_None) return false;
  // Handing the key to the window keeps Escape on the usual closing path, so the old colour is
  // sent and SetKillOnEscapeKey still decides whether it closes.
  return static_cast<cGuiPopUpColorPicker*>(apObject)->mpWindow->ProcessMessage(eGuiMessage_KeyPress, aData);
}

bool cGuiPopUpColorPicker::OnOk(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  pPicker->Accept();
  // Closes the picker even when Accept returned early over an unchanged colour. Deletion waits for
  // the set's update, so the button whose callback this is outlives the call.
  pPicker->SelfDestruct();
  return true;
}

bool cGuiPopUpColorPicker::OnCancel(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPicker = static_cast<cGuiPopUpColorPicker*>(apObject);
  // Does by hand what WindowClose does for the close button, since a press on Cancel does not pass
  // through the window's close message.
  pPicker->OnClosedSendResult();
  pPicker->SelfDestruct();
  return true;
}

}  // namespace vyke
