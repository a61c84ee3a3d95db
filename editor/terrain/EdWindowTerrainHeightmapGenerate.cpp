/*
 * Fills a preview height map from one of three generators and puts the result on the terrain as an
 * undoable stroke. Each choice in the type list leads to a group of inputs, and the group leads to
 * its generator. Any change of an input runs UpdatePreview, which packs the inputs into the
 * parameter block that generator expects, generates the map and shows it. ApplyToTerrain computes
 * nothing anew and copies the map last previewed. The blocks are passed as untyped pointers, so
 * the block built for a kind must match what its generator casts to.
 */
#include "editor/terrain/EdWindowTerrainHeightmapGenerate.h"

#include <algorithm>
#include <cmath>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdHeightMapPreview.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerStroke.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/HeightMap.h"
#include "engine/setup/Engine.h"
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/Generate.h"

namespace vyke {

// The parameter block of cGeneratorNoise. The scale turns map cells into noise coordinates, so 60
// cells span one unit. Without mpGenerate the noise value is 0 everywhere.
struct cGeneratorNoiseBlock {
  const cGenerate* mpGenerate = nullptr;
  float mfScale = 1.0f / 60.0f;
  cFractalNoiseParams mParams;
};

namespace {

// Out-of-range sums and NaN must not reach the terrain: NaN becomes 0, the rest is held to [0, 1].
float ToHeight(float afX) { return std::isnan(afX) ? 0.0f : std::clamp(afX, 0.0f, 1.0f); }

// The octave multiplier divides the amplitude: it is kept above 0.
constexpr float kMinOctaveMul = 0.1f;

}  // namespace

// Samples GetValue once per cell, with the cell indices as position, and moves its range from [-1,
// 1] to [0, 1]: -1 becomes 0, 0 becomes 0.5 and 1 stays 1. A generator that returns 0 for want of
// a block therefore gives a level map at half height, not at the bottom.
void iGenerator::Generate(cHeightMap* apMap, const void* apBlock) {
  if (apMap == nullptr || apMap->GetValues() == nullptr) return;
  const cVector2l vSize = apMap->GetSize();
  for (int i = 0; i < vSize.x; ++i)
    for (int j = 0; j < vSize.y; ++j) {
      const float fValue = GetValue(cVector2f(static_cast<float>(i), static_cast<float>(j)), apBlock);
      apMap->SetValue(i, j, ToHeight(fValue * 0.5f + 0.5f));
    }
}

// The block is a single float, already a height from 0 to 1, so it is written directly without the
// shift from [-1, 1]. Fill replaces the loop over cells.
void cGeneratorFlat::Generate(cHeightMap* apMap, const void* apBlock) {
  if (apMap == nullptr || apBlock == nullptr) return;
  apMap->Fill(ToHeight(*static_cast<const float*>(apBlock)));
}

// The flat height comes from Generate above, which does not call this.
float cGeneratorFlat::GetValue(const cVector2f& avPos, const void* apBlock) {
  (void)avPos, (void)apBlock;
  return 0;
}

// A missing block or noise source gives 0, the middle of the range.
float cGeneratorNoise::GetValue(const cVector2f& avPos, const void* apBlock) {
  const auto* pBlock = static_cast<const cGeneratorNoiseBlock*>(apBlock);
  if (pBlock == nullptr || pBlock->mpGenerate == nullptr) return 0;
  return pBlock->mpGenerate->FractalNoise2D(avPos * pBlock->mfScale, pBlock->mParams);
}

// The block is six floats, frequency then amplitude for each of three waves. The same sum is taken
// along y and along x and then added. At (0, 0) with the default inputs each axis gives 0.25 +
// 0.125 = 0.375, so the result is 0.75 * 0.25 + 0.25 = 0.4375, which Generate turns into a height
// of 0.71875.
float cGeneratorSine::GetValue(const cVector2f& avPos, const void* apBlock) {
  const float* v = static_cast<const float*>(apBlock);
  if (v == nullptr) return 0;
  constexpr float kHalfPi = 1.5707964f;
  const float fSy = v[1] * std::sin(v[0] * avPos.y) + v[3] * std::cos(v[2] * avPos.y) +
                    v[5] * std::sin(v[4] * avPos.y + kHalfPi);
  const float fSx = v[1] * std::sin(v[0] * avPos.x) + v[3] * std::cos(v[2] * avPos.x) +
                    v[5] * std::sin(v[4] * avPos.x + kHalfPi);
  return (fSy + fSx) * 0.25f + 0.25f;
}

cEdWindowTerrainHeightmapGenerate::cEdWindowTerrainHeightmapGenerate(iEditor* apEditor, cEdTerrain* apTerrain)
    : iEdPopUp(apEditor, kName, true, false), mpTerrain(apTerrain) {
  cEngine* pEngine = apEditor ? apEditor->GetEngine() : nullptr;
  // The map comes from the graphics system when there is one and from plain new otherwise. The
  // destructor has to release it the same way.
  mpPreviewMap = pEngine && pEngine->GetGraphics() ? pEngine->GetGraphics()->CreateHeightMap() : new cHeightMap();
}

cEdWindowTerrainHeightmapGenerate::~cEdWindowTerrainHeightmapGenerate() {
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  cGraphics* pGraphics = pEngine ? pEngine->GetGraphics() : nullptr;
  if (mpPreviewGfx && pEngine && pEngine->GetGui()) pEngine->GetGui()->DestroyGfx(mpPreviewGfx);
  if (mpPreviewTexture && pGraphics) pGraphics->DestroyTexture(mpPreviewTexture);
  // Mirrors the choice in the constructor: a map made by the graphics system goes back to it, one
  // made with new is deleted.
  if (pGraphics)
    pGraphics->DestroyHeightMap(mpPreviewMap);
  else
    delete mpPreviewMap;
}

void cEdWindowTerrainHeightmapGenerate::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(470, 340));
  SetDestroyOnClose(true);

  mpType = CreateInputEnum(cVector3f(10, 30, 0.1f), u"Generation Type", pBG);
  const float fGroupY = 30 + mpType->GetHandle()->GetSize().y + 10;
  // Makes the group for one generator and links the two: the list item holds the group as user
  // data, and the group holds the generator. UpdatePreview follows this chain. mvGenerators is
  // what keeps the generator alive, so it must last as long as the groups can be used.
  auto NewGroup = [&](const tWString& asItem, iGenerator* apGenerator) {
    cWidgetDummy* pGroup = pSet->CreateWidgetDummy(cVector3f(10, fGroupY, 0.1f), pBG);
    // The group carries its generator; the window keeps ownership of it.
    pGroup->mpUserData = apGenerator;
    mvGroups.push_back(pGroup);
    mvGenerators.emplace_back(apGenerator);
    mpType->AddValue(asItem, pGroup, apGenerator->GetKind());
    return pGroup;
  };
  // Right and Below give the next free x and y beside and under an input, with gaps of 10 and 5.
  // The positions are local to the group, so each group starts again at 0.
  auto Right = [](iEdInput* apInput) { return apInput->GetHandle()->GetLocalPosition().x + apInput->GetHandle()->GetSize().x + 10; };
  auto Below = [](iEdInput* apInput) { return apInput->GetHandle()->GetLocalPosition().y + apInput->GetHandle()->GetSize().y + 5; };

  // Flat.
  iWidget* pFlat = NewGroup(u"Flat", new cGeneratorFlat());
  mpHeight = CreateInputNumber(cVector3f(0, 0, 0.1f), u"Height", pFlat, -1, 0.1f);
  mpHeight->SetLowerBound(true, 0);
  mpHeight->SetUpperBound(true, 1);
  mpHeight->SetValue(0, false);

  // Fractal noise, from the default parameters.
  const cFractalNoiseParams defaults;
  iWidget* pNoise = NewGroup(u"Fractal Noise", new cGeneratorNoise());
  mpNoiseType = CreateInputEnum(cVector3f(0, 0, 0.1f), u"Noise Type", pNoise);
  mpNoiseType->AddValue(u"Cosine", nullptr, eNoiseType_Cosine);
  mpNoiseType->AddValue(u"Cubic", nullptr, eNoiseType_Cubic);
  mpNoiseType->AddValue(u"Perlin", nullptr, eNoiseType_Perlin);
  mpOctaves = CreateInputNumber(cVector3f(0, Below(mpNoiseType), 0.1f), u"Octaves", pNoise, -1, 1);
  // Kept with decimals: a whole-number box would round 2.7 up, where the generator truncates it.
  mpOctaveMul = CreateInputNumber(cVector3f(Right(mpOctaves), Below(mpNoiseType), 0.1f), u"Octave Mul", pNoise, -1, 0.1f);
  mpOctaveMul->SetLowerBound(true, kMinOctaveMul);
  mpStartFreq = CreateInputNumber(cVector3f(0, Below(mpOctaves), 0.1f), u"Start Freq", pNoise, -1, 0.1f);
  mpStartAmpl = CreateInputNumber(cVector3f(Right(mpStartFreq), Below(mpOctaves), 0.1f), u"Start Ampl", pNoise, -1, 0.1f);
  mpStartAmpl->SetLowerBound(true, 0);
  mpStartAmpl->SetUpperBound(true, 1);
  mpUseAbs = CreateInputBool(cVector3f(0, Below(mpStartFreq), 0.1f), u"Use Abs results", pNoise);
  // The inputs take their start values from the same parameter type that is later handed to the
  // noise, so the first preview shows its defaults.
  mpNoiseType->SetValueByUserValue(defaults.mNoiseType, false);
  mpOctaves->SetValue(static_cast<float>(defaults.mlNumOfOctaves), false);
  mpOctaveMul->SetValue(defaults.mfOctaveMul, false);
  mpStartFreq->SetValue(defaults.mfStartFrequency, false);
  mpStartAmpl->SetValue(defaults.mfStartAmplitude, false);
  mpUseAbs->SetValue(defaults.mbUseAbsResult, false);

  // Sine: one row per wave, frequency left, amplitude right.
  iWidget* pSine = NewGroup(u"Sine", new cGeneratorSine());
  const char16_t* vLabels[] = {u"1st Freq", u"1st Amp", u"2nd Freq", u"2nd Amp", u"3rd Freq", u"3rd Amp"};
  const float vDefaults[] = {0.05f, 0.5f, 0.1f, 0.25f, 0.2f, 0.125f};
  float fY = 0;
  for (int i = 0; i < 3; ++i) {
    cEdInputNumber* pFreq = CreateInputNumber(cVector3f(0, fY, 0.1f), vLabels[i * 2], pSine);
    cEdInputNumber* pAmp = CreateInputNumber(cVector3f(Right(pFreq), fY, 0.1f), vLabels[i * 2 + 1], pSine);
    pFreq->SetValue(vDefaults[i * 2], false);
    pAmp->SetValue(vDefaults[i * 2 + 1], false);
    // Frequency and amplitude are stored alternately, the order in which cGeneratorSine reads v[0]
    // to v[5]. Reordering these two lines would swap their meaning.
    mvSine.push_back(pFreq);
    mvSine.push_back(pAmp);
    fY = Below(pFreq);
  }
  // All groups lie at the same place, so they start hidden and disabled; selecting a type then
  // shows one.
  for (iWidget* pGroup : mvGroups) {
    pGroup->SetEnabled(false);
    pGroup->SetVisible(false);
  }

  mpPreview = pSet->CreateWidgetImage("", cVector3f(200, 30, 0.1f), cVector2f(250, 250), eGuiMaterial_Alpha, false, pBG);
  mpApply = pSet->CreateWidgetButton(cVector3f(200, 30 + 250 + 10, 0.1f), cVector2f(250, 25), u"Apply to Terrain", pBG);
  mpApply->AddCallback(eGuiMessage_ButtonPressed, this, ApplyCallback);

  // Input callbacks reach the window only once its layout is made: the first selection is handled here.
  mpType->SetValue(0, false);
  OnInputValueChange(mpType);
}

bool cEdWindowTerrainHeightmapGenerate::OnInputValueChange(iEdInput* apInput) {
  if (apInput == mpType) {
    // The group whose index matches the selection is shown and enabled, the others are hidden, so
    // inputs of another type cannot be edited.
    for (int i = 0; i < mpType->GetNumValues(); ++i) {
      auto* pGroup = static_cast<iWidget*>(mpType->GetValueUserData(i));
      const bool bShown = i == mpType->GetValue();
      pGroup->SetEnabled(bShown);
      pGroup->SetVisible(bShown);
    }
  }
  // Reached for every input, not just the type, so the preview follows each edit.
  UpdatePreview();
  return true;
}

void cEdWindowTerrainHeightmapGenerate::UpdatePreview() {
  // Changes that come before the type list exists or has a selection are ignored.
  if (mpType == nullptr || mpType->GetValue() < 0) return;
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  auto* pGroup = static_cast<iWidget*>(mpType->GetSelectedUserData());
  auto* pGenerator = pGroup ? static_cast<iGenerator*>(pGroup->mpUserData) : nullptr;
  if (pGenerator == nullptr) return;
  // The preview takes the terrain's side length once, on the first run that has a terrain. The
  // flag stays set without one, so sizing is tried again later.
  if (mbSizePreview && mpTerrain) {
    mbSizePreview = false;
    const int lSize = mpTerrain->GetHeightMapSize();
    mpPreviewMap->SetSize(cVector2l(lSize, lSize));
  }

  switch (pGenerator->GetKind()) {
    case iGenerator::eKind_Flat: {
      const float fHeight = mpHeight->GetValue();
      // The block is a local variable; passing its address is fine because Generate reads it
      // during the call.
      pGenerator->Generate(mpPreviewMap, &fHeight);
      break;
    }
    case iGenerator::eKind_Noise: {
      cGeneratorNoiseBlock block;
      block.mpGenerate = pEngine ? pEngine->GetGenerate() : nullptr;
      // The cast cuts off decimals, so 2.7 octaves count as 2.
      block.mParams.mlNumOfOctaves = static_cast<int>(mpOctaves->GetValue());
      block.mParams.mfStartFrequency = mpStartFreq->GetValue();
      block.mParams.mfStartAmplitude = mpStartAmpl->GetValue();
      block.mParams.mbUseAbsResult = mpUseAbs->GetValue();
      block.mParams.mNoiseType = static_cast<eNoiseType>(mpNoiseType->GetSelectedUserValue());
      // The limit is applied again here, although the input has the same lower bound, so that the
      // division by it stays valid whatever the input returns.
      block.mParams.mfOctaveMul = std::max(mpOctaveMul->GetValue(), kMinOctaveMul);
      pGenerator->Generate(mpPreviewMap, &block);
      break;
    }
    case iGenerator::eKind_Sine: {
      float vBlock[6];
      // Relies on the layout having stored exactly six inputs, two for each of the three waves.
      for (size_t i = 0; i < 6; ++i) vBlock[i] = mvSine[i]->GetValue();
      pGenerator->Generate(mpPreviewMap, vBlock);
      break;
    }
    default: break;
  }

  ShowHeightMapPreview(pEngine, mpPreviewMap, "Generated heightmap preview", mpPreview, mpPreviewTexture,
                       mpPreviewGfx);
}

bool cEdWindowTerrainHeightmapGenerate::ApplyCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  static_cast<cEdWindowTerrainHeightmapGenerate*>(apObject)->ApplyToTerrain();
  return true;
}

void cEdWindowTerrainHeightmapGenerate::ApplyToTerrain() {
  cEdTerrainHeightMapLayer* pLayer = mpTerrain ? mpTerrain->GetHeightMapLayer() : nullptr;
  cEdActionHandler* pHandler = GetEditor() ? GetEditor()->GetActionHandler() : nullptr;
  // A layer of size 0 has no cells to cover, so no stroke is made for it.
  if (pLayer == nullptr || pHandler == nullptr || pLayer->GetSize() <= 0) return;
  const int lSize = pLayer->GetSize();
  // The stroke spans the whole layer, since the generated map replaces all of it.
  iEdTerrainLayerStroke* pStroke = pLayer->CreateStrokeFor(cVector2l(0, 0), cVector2l(lSize, lSize));
  if (pStroke == nullptr) return;
  pLayer->Blit(mpPreviewMap, pStroke->GetImage(), cVector2l(0, 0), cVector2l(0, 0), cVector2l(-1, -1));
  // So far only the stroke's own image has been filled, so it is marked as not applied and the
  // change to the layer is left to the action. Going through the action handler is what makes it
  // undoable.
  pStroke->SetApplied(false);
  pHandler->AddAction(pLayer->CreateAddStrokeAction(pStroke));
}

}  // namespace vyke
