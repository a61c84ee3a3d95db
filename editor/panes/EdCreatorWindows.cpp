/*
 * Lays out the input widgets of several creator windows and copies what the user entered into the
 * data of an object about to be created. Layout comes first: OnCreateLayout makes the inputs and
 * keeps pointers to them, and the later reads go through those pointers. Where inputs are stacked,
 * one running position is handed from input to input and moves down by the height of the one just
 * placed. The billboard, particle system and exposure windows fill the object data themselves,
 * while the fog and sound windows offer a getter for their value.
 */
#include "editor/panes/EdCreatorWindows.h"

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjExposureArea.h"
#include "editor/world/EdObjParticleSystem.h"
#include "editor/world/EdObjectData.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Places the input at the position, which then moves below it by the gap.
void PlaceBelow(iEdInput* apInput, cVector3f& avPos, float afGap) {
  // A missing input takes no room, so the next one lands where this one would have been.
  if (apInput == nullptr) return;
  apInput->SetPosition(avPos);
  // The height is read from the input's own widget: one 20 high placed at y 15 with a gap of 10
  // leaves the position at y 45.
  avPos.y += apInput->GetHandle()->GetSize().y + afGap;
}

}  // namespace

void cEdWindowAreas::OnCreateLayout() {
  SetHeight(70);
  AddSubTypeInput();
  GetSubTypeInput()->SetPosition(cVector3f(10, 10, 0.1f));
}

void cEdWindowLightMasks::OnCreateLayout() {
  SetHeight(70);
  AddSubTypeInput();
  GetSubTypeInput()->SetPosition(cVector3f(10, 10, 0.1f));
}

void cEdWindowBillboards::OnCreateLayout() {
  cVector3f vPos(15, 15, 0.1f);
  AddBaseNameInput();
  PlaceBelow(GetBaseNameInput(), vPos, 10);
  mpMaterial = CreateInputMaterial(vPos, u"Material");
  PlaceBelow(mpMaterial, vPos, 10);
  mpColor = CreateInputColor(vPos, u"Color");
  // White is the starting colour, so an object created without touching the input gets (1, 1, 1,
  // 1).
  mpColor->SetValue(cColor(1, 1, 1, 1));
}

// Reads both inputs directly, so OnCreateLayout must have run before. The material path is
// narrowed to 8-bit text for the object data.
bool cEdWindowBillboards::SetUpCreationData(iEdObjectData* apData) {
  apData->SetString(cTypeBillboard::eProp_MaterialFile, cString::To8Char(mpMaterial->GetValueText()));
  apData->SetColor(cTypeBillboard::eProp_Color, mpColor->GetValue());
  return true;
}

void cEdWindowFogAreas::OnCreateLayout() {
  SetHeight(-1);
  mpColor = CreateInputColor(cVector3f(15, 15, 0.1f), u"Color");
  mpColor->SetValue(cColor(1, 1, 1, 1));
}

// Before the layout exists this answers white, the same colour the layout gives the input.
cColor cEdWindowFogAreas::GetFogColor() const { return mpColor ? mpColor->GetValue() : cColor(1, 1, 1, 1); }

void cEdWindowLights::OnCreateLayout() {
  cVector3f vPos(15, 15, 0.1f);
  AddBaseNameInput();
  PlaceBelow(GetBaseNameInput(), vPos, 10);
  AddSubTypeInput();
  GetSubTypeInput()->SetPosition(vPos);
}

void cEdWindowParticleSystems::OnCreateLayout() {
  cVector3f vPos(15, 15, 0.1f);
  AddBaseNameInput();
  PlaceBelow(GetBaseNameInput(), vPos, 10);
  mpFile = CreateInputParticleSystem(vPos, u"PS File");
  PlaceBelow(mpFile, vPos, 10);
  mpColor = CreateInputColor(vPos, u"Color");
  mpColor->SetValue(cColor(1, 1, 1, 1));
}

// Needs the file and colour inputs that OnCreateLayout makes. An empty file text is passed on as
// it is and does not stop the creation.
bool cEdWindowParticleSystems::SetUpCreationData(iEdObjectData* apData) {
  apData->SetString(cTypeParticleSystem::eProp_File, cString::To8Char(mpFile->GetValueText()));
  apData->SetColor(cTypeParticleSystem::eProp_Color, mpColor->GetValue());
  return true;
}

void cEdWindowSounds::OnCreateLayout() {
  cVector3f vPos(15, 15, 0.1f);
  AddBaseNameInput();
  PlaceBelow(GetBaseNameInput(), vPos, 10);
  mpSoundFile = CreateInputSound(vPos, u"Sound file");
}

tString cEdWindowSounds::GetSoundFile() const {
  // Without a layout there is no input to read, and the result is an empty string.
  return mpSoundFile ? cString::To8Char(mpSoundFile->GetValueText()) : tString();
}

void cEdWindowExposureAreas::OnCreateLayout() {
  SetHeight(-1);
  cVector3f vPos(15, 15, 0.1f);
  AddBaseNameInput();
  PlaceBelow(GetBaseNameInput(), vPos, 5);
  mpExposure = CreateInputNumber(vPos, u"Exposure", nullptr, -1, 0.1f);
  PlaceBelow(mpExposure, vPos, 5);
  mpWhiteCut = CreateInputNumber(vPos, u"WhiteCut", nullptr, -1, 0.1f);
  PlaceBelow(mpWhiteCut, vPos, 5);
  mpTransitionTime = CreateInputNumber(vPos, u"TransitionTime", nullptr, -1, 0.1f);
}

// Copies the numbers without clamping or checking them here; the three inputs must have been made
// by OnCreateLayout.
bool cEdWindowExposureAreas::SetUpCreationData(iEdObjectData* apData) {
  apData->SetFloat(cTypeExposureArea::eProp_Exposure, mpExposure->GetValue());
  apData->SetFloat(cTypeExposureArea::eProp_WhiteCut, mpWhiteCut->GetValue());
  apData->SetFloat(cTypeExposureArea::eProp_TransitionTime, mpTransitionTime->GetValue());
  return true;
}

}  // namespace vyke
