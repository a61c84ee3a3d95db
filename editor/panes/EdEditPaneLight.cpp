/*
 * Builds a light's pane from groups chosen by the kind of light, and carries values between the
 * inputs and the light. Most inputs are bound in mInputs, which makes their actions and refreshes
 * them; those that need a conversion, a live preview or a shared property are handled one by one
 * in OnInputValueChange and again in UpdateInputs. Dragging brightness or picking a colour writes
 * straight to the light, while the action comes from OnInputValueChange. Which tabs exist is
 * settled when the pane is built, so actions on irradiance sets ask the host to rebuild it.
 */
#include "editor/panes/EdEditPaneLight.h"

#include <algorithm>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjLightSpot.h"
#include "editor/world/EdObjectType.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

using K = cEdPanePropertyInputs;
constexpr int kSoundsCategory = 4;
constexpr int kParticlesCategory = 6;
constexpr float kRowGap = 5;

// Zero for an input that is null or has no widget, so rows can be stacked without checks.
float Height(const iEdInput* apInput) { return apInput && apInput->GetHandle() ? apInput->GetHandle()->GetSize().y : 0; }
float Width(const iEdInput* apInput) { return apInput && apInput->GetHandle() ? apInput->GetHandle()->GetSize().x : 0; }

// Places a group at the position and moves the position below it once it is filled.
cWidgetDummy* NewGroup(cGuiSet* apSet, iWidget* apPage, const cVector3f& avPos) {
  // Made without a size, because that is known only after the rows are in. Inputs inside are
  // placed from (0, 0) of the group, not of the page.
  return apSet->CreateWidgetDummy(avPos, apPage);
}

// Must follow the last row of the group: until then neither the group's size nor the position of
// what comes below is right. A group 60 high with a gap of 5 moves avPos.y down by 65.
void CloseGroup(cWidgetDummy* apGroup, float afHeight, float afWidth, cVector3f& avPos, float afGapAfter) {
  apGroup->SetSize(cVector2f(afWidth, afHeight));
  avPos.y += afHeight + afGapAfter;
}

}  // namespace

// The kind is worked out once here and then steers the building, the change handling and the
// refresh.
cEdEditPaneLight::cEdEditPaneLight(iEditor* apEditor, iEdObjLight* apLight, iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apLight, apHost), mpLight(apLight), mKind(KindOf(apLight)) {}

// Goes by the exact name of the object type, so renaming a type there would turn its lights into
// eKind_Other. A null light or one without a type ends there as well.
cEdEditPaneLight::eKind cEdEditPaneLight::KindOf(const iEdObjLight* apLight) {
  const iEdObjectType* pType = apLight ? apLight->GetType() : nullptr;
  if (pType == nullptr) return eKind_Other;
  const tWString& sName = pType->GetName();
  if (sName == u"Box") return eKind_Box;
  if (sName == u"Point") return eKind_Point;
  if (sName == u"Spot") return eKind_Spot;
  return eKind_Other;
}

void cEdEditPaneLight::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  if (pFrame == nullptr || GetGuiSet() == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpLightTab = pFrame->AddTab(u"Light");
  // Asked once, at build time. The tab pointer doubles as the flag further down that decides where
  // the irradiance set controls go.
  if (IsProbe()) mpProbeTab = pFrame->AddTab(u"SH Probe");
  mpFlickerTab = pFrame->AddTab(u"Flicker");

  cVector3f vPos(10, 10, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  AddNameInput(mpGeneralTab, vPos);
  AddDistanceCullingInput(mpGeneralTab, vPos);
  AddCulledByFogInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);
  // A box light borrows the common scale input for its size. The label alone doesn't change what
  // is edited; OnInputValueChange and UpdateInputs redirect this input to kPropSize.
  if (mKind == eKind_Box) {
    AddScaleInput(mpGeneralTab, vPos);
    GetScaleInput()->SetLabel(u"Size");
  }

  iWidget* pPage = mpLightTab->GetContentFrame();
  vPos = cVector3f(10, 10, 0.1f);
  AddColorGroup(pPage, vPos);
  // The order of the calls is the order on the page, as each one moves vPos below what it has
  // added.
  switch (mKind) {
    case eKind_Point:
      AddRadiusGroup(pPage, vPos);
      AddGoboGroup(pPage, vPos);
      break;
    case eKind_Spot:
      AddShadowGroup(pPage, vPos);
      AddSpotInputs(pPage, vPos);
      AddGoboGroup(pPage, vPos);
      break;
    case eKind_Box:
      AddBoxInputs(pPage, vPos);
      // A probe shows its set controls on its own tab. A box without any sets gets them under the
      // box inputs instead, from where it can become a probe.
      if (mpProbeTab) {
        AddProbeTab(mpProbeTab->GetContentFrame());
      } else {
        // The last box row has already left kRowGap, so adding 15 - 5 = 10 makes the whole gap 15.
        vPos.y += 15 - kRowGap;
        AddSetControls(pPage, vPos, false);
      }
      break;
    // A light of another kind has just the colour group on this tab.
    case eKind_Other: break;
  }
  AddFlickerInputs(mpFlickerTab->GetContentFrame());
  LockTabIfObjectLocked(mpGeneralTab);
}

// Diffuse and brightness are not bound in mInputs, since both also have a callback that shows the
// change on the light while it is still being made.
void cEdEditPaneLight::AddColorGroup(iWidget* apPage, cVector3f& avPos) {
  mpColorGroup = NewGroup(GetGuiSet(), apPage, avPos);
  cVector3f vIn(0, 0, 0.1f);
  mpInpDiffuse = CreateInputColor(vIn, u"Diffuse color", mpColorGroup);
  mpInpDiffuse->SetPickerCallback(this, &cEdEditPaneLight::DiffuseLiveCallback);
  vIn.y += Height(mpInpDiffuse) + kRowGap;
  mpInpBrightness = CreateInputSlider(vIn, u"Brightness", -10, 100, false, false, mpColorGroup);
  // Goes with the callback set next, which receives the values during a drag.
  mpInpBrightness->SetLiveMode(true);
  mpInpBrightness->SetSliderCallback(this, &cEdEditPaneLight::BrightnessLiveCallback);
  vIn.y += Height(mpInpBrightness) + kRowGap;
  iEdInput* pSSAO =
      mInputs.Bind(CreateInputBool(vIn, u"Affected By SSAO", mpColorGroup), K::eKind_Bool, cTypeLight::eBoolProp_AffectedBySSAO);
  vIn.y += Height(pSSAO);
  // What follows starts 10 below the colour group.
  CloseGroup(mpColorGroup, vIn.y, std::max(Width(mpInpBrightness), Width(mpInpDiffuse)), avPos, 10);
}

// Used by point lights directly and by spot lights through AddSpotInputs, which reads the size
// this group is given at its end.
cWidgetDummy* cEdEditPaneLight::AddRadiusGroup(iWidget* apPage, cVector3f& avPos) {
  mpRadiusGroup = NewGroup(GetGuiSet(), apPage, avPos);
  cVector3f vIn(0, 0, 0.1f);
  iEdInput* pRadius =
      mInputs.Bind(CreateInputNumber(vIn, u"Radius", mpRadiusGroup, -1, 0.5f), K::eKind_Float, cTypeLight::eFloatProp_Radius);
  vIn.y += Height(pRadius) + kRowGap;
  iEdInput* pFalloff = mInputs.Bind(CreateInputNumber(vIn, u"Falloff Pow", mpRadiusGroup, -1, 0.1f), K::eKind_Float,
                                    cTypeLight::eFloatProp_FalloffPow);
  vIn.y += Height(pFalloff);
  CloseGroup(mpRadiusGroup, vIn.y, std::max(Width(pRadius), Width(pFalloff)), avPos, kRowGap);
  return mpRadiusGroup;
}

void cEdEditPaneLight::AddShadowGroup(iWidget* apPage, cVector3f& avPos) {
  mpShadowGroup = NewGroup(GetGuiSet(), apPage, avPos);
  cVector3f vIn(0, 0, 0.1f);
  iEdInput* pCast =
      mInputs.Bind(CreateInputBool(vIn, u"Cast Shadows", mpShadowGroup), K::eKind_Bool, cTypeLight::eBoolProp_CastShadows);
  vIn.y += Height(pCast) + kRowGap;
  // Left out of mInputs; the text of the chosen item is what is stored, and UpdateInputs finds the
  // item again by comparing text. Changing an item's wording therefore changes the stored value
  // and stops older values from matching.
  mpInpShadowResolution = CreateInputEnum(vIn, u"Shadow Resolution", mpShadowGroup);
  for (const char16_t* sItem : {u"Low", u"Medium", u"High"}) mpInpShadowResolution->AddValue(sItem);
  vIn.y += Height(mpInpShadowResolution) + kRowGap;
  iEdInput* pStatic = mInputs.Bind(CreateInputBool(vIn, u"Shadows affect static", mpShadowGroup), K::eKind_Bool,
                                   cTypeLight::eBoolProp_ShadowsAffectStatic);
  vIn.y += Height(pStatic) + kRowGap;
  iEdInput* pDynamic = mInputs.Bind(CreateInputBool(vIn, u"Shadows affect dynamic", mpShadowGroup), K::eKind_Bool,
                                    cTypeLight::eBoolProp_ShadowsAffectDynamic);
  vIn.y += Height(pDynamic);
  // The resolution list sets the width for the whole group.
  CloseGroup(mpShadowGroup, vIn.y, Width(mpInpShadowResolution), avPos, kRowGap);
}

void cEdEditPaneLight::AddSpotInputs(iWidget* apPage, cVector3f& avPos) {
  // Saved before AddRadiusGroup moves avPos down, because the near plane goes beside that group
  // and not below it.
  const cVector3f vRadiusTop = avPos;
  AddRadiusGroup(apPage, avPos);
  // Relies on the size set by CloseGroup. With the group at x 10 and 150 wide, the near plane
  // input starts at 10 + 150 + 20 = 180, level with the radius. It adds nothing to avPos.
  const cVector3f vNear(vRadiusTop.x + mpRadiusGroup->GetSize().x + 20, vRadiusTop.y, vRadiusTop.z);
  mInputs.Bind(CreateInputNumber(vNear, u"Near Clip Plane", apPage, -1, 0.1f), K::eKind_Float,
               cTypeSpotLight::eFloatProp_NearClipPlane);
  // Shown in degrees and stored in radians, so it is kept out of mInputs. It must exist before the
  // aspect input, whose x is taken from its width.
  mpInpFOV = CreateInputNumber(avPos, u"FOV", apPage, -1, 15);
  mpInpFOV->SetDecimals(3);
  const cVector3f vAspect(avPos.x + Width(mpInpFOV) + 20, avPos.y, avPos.z);
  mInputs.Bind(CreateInputNumber(vAspect, u"Aspect", apPage, -1, 0.1f), K::eKind_Float, cTypeSpotLight::eFloatProp_Aspect);
  avPos.y += Height(mpInpFOV) + kRowGap;
  iEdInput* pFalloff = mInputs.Bind(CreateInputNumber(avPos, u"Spot Falloff Pow", apPage, -1, 0.1f), K::eKind_Float,
                                    cTypeSpotLight::eFloatProp_SpotFalloffPow);
  avPos.y += Height(pFalloff) + kRowGap;
  // This switch and the number below edit one property, eFloatProp_ShadowFadeRange: a negative
  // range means off, and 0 or more is on with that range. That is why neither is bound in mInputs.
  mpInpShadowFadeEnabled = CreateInputBool(avPos, u"Shadow Fade Range Enabled", apPage);
  avPos.y += Height(mpInpShadowFadeEnabled) + kRowGap;
  mpInpShadowFadeRange = CreateInputNumber(avPos, u"Shadow Fade Range", apPage, -1, 0.25f);
  // Keeps typed ranges out of the negative values that stand for off.
  mpInpShadowFadeRange->SetLowerBound(true, 0);
  avPos.y += Height(mpInpShadowFadeRange) + kRowGap;
  iEdInput* pBlur = mInputs.Bind(CreateInputNumber(avPos, u"Shadow Blur Amount", apPage, -1, 0.25f), K::eKind_Float,
                                 cTypeSpotLight::eFloatProp_ShadowBlurAmount);
  avPos.y += Height(pBlur) + kRowGap;
}

// A spot light takes a flat texture and other kinds a cube map. The two creators return different
// input types, so both results are cast to iEdInput for the conditional expression to have one
// type.
void cEdEditPaneLight::AddGoboGroup(iWidget* apPage, cVector3f& avPos) {
  mpGoboGroup = NewGroup(GetGuiSet(), apPage, avPos);
  cVector3f vIn(0, 0, 0.1f);
  // No lookup category holds gobos, so the picker starts in the working folder.
  iEdInput* pGobo = mKind == eKind_Spot ? static_cast<iEdInput*>(CreateInputTexture2D(vIn, u"Gobo", mpGoboGroup))
                                        : static_cast<iEdInput*>(CreateInputCubeMap(vIn, u"Gobo", mpGoboGroup));
  mInputs.Bind(pGobo, K::eKind_String, cTypeLight::eStringProp_Gobo);
  vIn.y += Height(pGobo) + kRowGap;
  // Bound as enum text to a string property, so the wording of the items is the stored value. The
  // same holds for the animation mode.
  cEdInputEnum* pType = CreateInputEnum(vIn, u"Type", mpGoboGroup);
  for (const char16_t* sItem : {u"Diffuse", u"Specular", u"DiffuseSpecular"}) pType->AddValue(sItem);
  mInputs.Bind(pType, K::eKind_EnumText, cTypeLight::eStringProp_GoboType);
  vIn.y += Height(pType) + kRowGap;
  cEdInputEnum* pMode = CreateInputEnum(vIn, u"Anim Mode", mpGoboGroup);
  for (const char16_t* sItem : {u"None", u"Loop", u"Oscillate"}) pMode->AddValue(sItem);
  mInputs.Bind(pMode, K::eKind_EnumText, cTypeLight::eStringProp_GoboAnimMode);
  vIn.y += Height(pMode) + kRowGap;
  iEdInput* pFrame = mInputs.Bind(CreateInputNumber(vIn, u"Frame Time", mpGoboGroup, -1, 0.25f), K::eKind_Float,
                                  cTypeLight::eFloatProp_GoboAnimFrameTime);
  // Shares the row with the frame time, 5 to its right, so the row's height is added just once,
  // afterwards.
  mInputs.Bind(CreateInputNumber(cVector3f(vIn.x + Width(pFrame) + 5, vIn.y, vIn.z), u"Start Time", mpGoboGroup, -1, 0.1f),
               K::eKind_Float, cTypeLight::eFloatProp_GoboAnimStartTime);
  vIn.y += Height(pFrame);
  CloseGroup(mpGoboGroup, vIn.y, Width(pGobo), avPos, kRowGap);
}

void cEdEditPaneLight::AddBoxInputs(iWidget* apPage, cVector3f& avPos) {
  mpInpBlendFunc = CreateInputEnum(avPos, u"Blend Function", apPage);
  // The user value is what OnInputValueChange stores, while UpdateInputs selects the item by its
  // position using the stored number. The two agree only as long as each user value equals the
  // item's place in the list: Average is third and has 2.
  mpInpBlendFunc->AddValue(u"Replace", nullptr, 0);
  mpInpBlendFunc->AddValue(u"Add", nullptr, 1);
  mpInpBlendFunc->AddValue(u"Average", nullptr, 2);
  avPos.y += Height(mpInpBlendFunc) + kRowGap;
  iEdInput* pGround = mInputs.Bind(CreateInputColor(avPos, u"Ambient ground color", apPage), K::eKind_Color,
                                   cTypeBoxLight::kPropGroundColor);
  avPos.y += Height(pGround) + kRowGap;
  iEdInput* pSky =
      mInputs.Bind(CreateInputColor(avPos, u"Ambient sky color", apPage), K::eKind_Color, cTypeBoxLight::kPropSkyColor);
  avPos.y += Height(pSky) + kRowGap;
  cEdInputNumber* pWeight = CreateInputNumber(avPos, u"Weight", apPage, -1, 0.1f);
  // Weight has a floor but no ceiling; bevel is held to 0 to 1 and the falloff power to 0 to 8.
  pWeight->SetLowerBound(true, 0);
  mInputs.Bind(pWeight, K::eKind_Float, cTypeBoxLight::kPropWeight);
  avPos.y += Height(pWeight) + kRowGap;
  cEdInputNumber* pBevel = CreateInputNumber(avPos, u"Bevel", apPage, -1, 0.1f);
  pBevel->SetLowerBound(true, 0);
  pBevel->SetUpperBound(true, 1);
  mInputs.Bind(pBevel, K::eKind_Float, cTypeBoxLight::kPropBevel);
  avPos.y += Height(pBevel) + kRowGap;
  cEdInputNumber* pFalloff = CreateInputNumber(avPos, u"FalloffPow", apPage, -1, 0.1f);
  pFalloff->SetLowerBound(true, 0);
  pFalloff->SetUpperBound(true, 8);
  mInputs.Bind(pFalloff, K::eKind_Float, cTypeBoxLight::kPropFalloffPow);
  avPos.y += Height(pFalloff) + kRowGap;
}

// A box counts as a probe once it has at least one irradiance set. The cast gives null for a null
// light or one of another class, which makes the answer false.
bool cEdEditPaneLight::IsProbe() const {
  auto* pBox = dynamic_cast<cEdObjBoxLight*>(mpLight);
  return mKind == eKind_Box && pBox && !pBox->GetIrradianceSetNames().empty();
}

void cEdEditPaneLight::AddProbeTab(iWidget* apPage) {
  cVector3f vPos(10, 10, 0.1f);
  iEdInput* pEnabled = mInputs.Bind(CreateInputBool(vPos, u"Enabled", apPage), K::eKind_Bool,
                                    cTypeBoxLight::kPropUseSphericalHarmonics);
  vPos.y += Height(pEnabled) + kRowGap;
  // The offset has no bounds, so the probe can be shifted either way along each axis.
  iEdInput* pOffset = mInputs.Bind(CreateInputVec3(vPos, u"Offset", u"", apPage, -1, 0.25f), K::eKind_Vector3,
                                   cTypeBoxLight::kPropProbeOffset);
  vPos.y += Height(pOffset) + 20;
  cWidgetLabel* pLabel = GetGuiSet()->CreateWidgetLabel(vPos, cVector2f(-1, -1), u"SH Irradiance Sets", apPage);
  // The label is made with -1 for both sides, so its height is read back from the widget instead
  // of being assumed.
  vPos.y += pLabel->GetSize().y + kRowGap;
  // The last argument is the one difference from the call for a box without sets: true here on the
  // probe tab, false on the Light tab.
  AddSetControls(apPage, vPos, true);
}

// Stacks three groups, for the on state, the off state and the fade between them. The position
// vPos runs down the page, while vIn starts again at 0 inside each group.
void cEdEditPaneLight::AddFlickerInputs(iWidget* apPage) {
  cGuiSet* pSet = GetGuiSet();
  cVector3f vPos(10, 30, 0.1f);
  iEdInput* pActive = mInputs.Bind(CreateInputBool(vPos, u"Flicker Active", apPage), K::eKind_Bool,
                                   cTypeLight::eBoolProp_FlickerActive);
  vPos.y += Height(pActive) + 10;
  // Sounds and particle systems each get their lookup folder as the start folder of the picker, in
  // both the on and the off group. Without an editor both are empty strings.
  const tWString sSounds = mpEditor ? mpEditor->GetLookupDir(kSoundsCategory) : tWString();
  const tWString sParticles = mpEditor ? mpEditor->GetLookupDir(kParticlesCategory) : tWString();

  // A pair of times at least 0 side by side; returns the row's height.
  auto AddTimes = [this](iWidget* apGroup, const cVector3f& avAt, const tWString& asMin, int alMin,
                         const tWString& asMax, int alMax) {
    // The maximum is placed from the measured width of the minimum: a box 80 wide at x 0 puts the
    // other at 85. Both are bound as they are made, so callers pass the property ids and use only
    // the height.
    cEdInputNumber* pMin = CreateInputNumber(avAt, asMin, apGroup, -1, 0.1f);
    pMin->SetLowerBound(true, 0);
    mInputs.Bind(pMin, K::eKind_Float, alMin);
    cEdInputNumber* pMax = CreateInputNumber(cVector3f(avAt.x + Width(pMin) + 5, avAt.y, avAt.z), asMax, apGroup, -1, 0.1f);
    pMax->SetLowerBound(true, 0);
    mInputs.Bind(pMax, K::eKind_Float, alMax);
    return Height(pMin);
  };

  mpFlickerOnGroup = NewGroup(pSet, apPage, vPos);
  cVector3f vIn(0, 0, 0.1f);
  vIn.y += AddTimes(mpFlickerOnGroup, vIn, u"On Min time", cTypeLight::eFloatProp_FlickerOnMinLength, u"On Max time",
                    cTypeLight::eFloatProp_FlickerOnMaxLength) + kRowGap;
  cEdInputSound* pOnSound = CreateInputSound(vIn, u"On Sound", mpFlickerOnGroup);
  pOnSound->SetStartFolder(sSounds);
  mInputs.Bind(pOnSound, K::eKind_String, cTypeLight::eStringProp_FlickerOnSound);
  vIn.y += Height(pOnSound) + kRowGap;
  cEdInputParticleSystem* pOnPS = CreateInputParticleSystem(vIn, u"On PS", mpFlickerOnGroup);
  pOnPS->SetStartFolder(sParticles);
  mInputs.Bind(pOnPS, K::eKind_String, cTypeLight::eStringProp_FlickerOnPS);
  vIn.y += Height(pOnPS);
  CloseGroup(mpFlickerOnGroup, vIn.y, Width(pOnSound), vPos, 10);

  // vPos was moved below the on group by CloseGroup, so this group needs that call to have come
  // first.
  mpFlickerOffGroup = NewGroup(pSet, apPage, vPos);
  vIn = cVector3f(0, 0, 0.1f);
  vIn.y += AddTimes(mpFlickerOffGroup, vIn, u"Off Min time", cTypeLight::eFloatProp_FlickerOffMinLength, u"Off Max time",
                    cTypeLight::eFloatProp_FlickerOffMaxLength) + kRowGap;
  cEdInputSound* pOffSound = CreateInputSound(vIn, u"Off Sound", mpFlickerOffGroup);
  pOffSound->SetStartFolder(sSounds);
  mInputs.Bind(pOffSound, K::eKind_String, cTypeLight::eStringProp_FlickerOffSound);
  vIn.y += Height(pOffSound) + kRowGap;
  cEdInputParticleSystem* pOffPS = CreateInputParticleSystem(vIn, u"Off PS", mpFlickerOffGroup);
  pOffPS->SetStartFolder(sParticles);
  mInputs.Bind(pOffPS, K::eKind_String, cTypeLight::eStringProp_FlickerOffPS);
  vIn.y += Height(pOffPS) + kRowGap;
  // The off state has a radius and a colour of its own, which the on group has no counterpart for.
  iEdInput* pOffRadius = mInputs.Bind(CreateInputNumber(vIn, u"Off Radius", mpFlickerOffGroup, -1, 0.1f), K::eKind_Float,
                                      cTypeLight::eFloatProp_FlickerOffRadius);
  vIn.y += Height(pOffRadius) + kRowGap;
  iEdInput* pOffColor = mInputs.Bind(CreateInputColor(vIn, u"Off Color", mpFlickerOffGroup), K::eKind_Color,
                                     cTypeLight::eColorProp_FlickerOff);
  vIn.y += Height(pOffColor);
  CloseGroup(mpFlickerOffGroup, vIn.y, Width(pOffSound), vPos, 10);

  mpFlickerFadeGroup = NewGroup(pSet, apPage, vPos);
  vIn = cVector3f(0, 0, 0.1f);
  iEdInput* pFade =
      mInputs.Bind(CreateInputBool(vIn, u"Fade", mpFlickerFadeGroup), K::eKind_Bool, cTypeLight::eBoolProp_FlickerFade);
  vIn.y += Height(pFade) + kRowGap;
  // The labels repeat those of the on and off groups, but the ids are the fade lengths. The label
  // can't be used to tell these inputs apart.
  vIn.y += AddTimes(mpFlickerFadeGroup, vIn, u"On Min time", cTypeLight::eFloatProp_FlickerOnFadeMinLength,
                    u"On Max time", cTypeLight::eFloatProp_FlickerOnFadeMaxLength) + kRowGap;
  vIn.y += AddTimes(mpFlickerFadeGroup, vIn, u"Off Min time", cTypeLight::eFloatProp_FlickerOffFadeMinLength,
                    u"Off Max time", cTypeLight::eFloatProp_FlickerOffFadeMaxLength);
  // Takes the width of the off sound input from the group above, so the fade group is as wide as
  // the off group.
  CloseGroup(mpFlickerFadeGroup, vIn.y, Width(pOffSound), vPos, 10);
}

bool cEdEditPaneLight::OnInputValueChange(iEdInput* apInput) {
  // Beyond being unusable, a null input would equal any member this kind of light did not build,
  // such as mpInpFOV on a point light, and run that branch.
  if (mpLight == nullptr || apInput == nullptr) return false;
  if (mInputs.Has(apInput)) {
    AddAction(mInputs.CreateAction(mpLight, apInput));
    return true;
  }
  // Reached with the value the input itself holds; what the picker shows before that goes through
  // DiffuseLiveCallback.
  if (apInput == mpInpDiffuse) {
    AddAction(mpLight->CreateSetPropertyActionColor(cTypeLight::eColorProp_Diffuse, mpInpDiffuse->GetValue()));
    return true;
  }
  if (apInput == mpInpBrightness) {
    AddAction(mpLight->CreateSetPropertyActionFloat(cTypeLight::eFloatProp_Brightness, mpInpBrightness->GetValue()));
    return true;
  }
  if (apInput == mpInpShadowResolution) {
    // The property is an 8-bit string, so the item's text is taken in that form and not as the
    // wide text the list shows.
    AddAction(mpLight->CreateSetPropertyActionString(cTypeLight::eStringProp_ShadowResolution,
                                                     mpInpShadowResolution->GetSelectedValueString8()));
    return true;
  }
  if (apInput == mpInpFOV) {
    // 45 degrees is stored as about 0.785; UpdateInputs turns it back.
    AddAction(mpLight->CreateSetPropertyActionFloat(cTypeSpotLight::eFloatProp_FOV, cMath::ToRad(mpInpFOV->GetValue())));
    return true;
  }
  if (apInput == mpInpShadowFadeEnabled) {
    // Switching on takes the number already in the box, switching off stores -1. With 2.5 in the
    // box, on stores 2.5 and off stores -1; as UpdateInputs leaves the 2.5 standing, switching on
    // again brings it back.
    const float fRange = mpInpShadowFadeEnabled->GetValue() && mpInpShadowFadeRange ? mpInpShadowFadeRange->GetValue() : -1;
    AddAction(mpLight->CreateSetPropertyActionFloat(cTypeSpotLight::eFloatProp_ShadowFadeRange, fRange));
    return true;
  }
  if (apInput == mpInpShadowFadeRange) {
    // Without the fade range switched on the number is not the light's.
    if (mpInpShadowFadeEnabled && mpInpShadowFadeEnabled->GetValue()) {
      AddAction(mpLight->CreateSetPropertyActionFloat(cTypeSpotLight::eFloatProp_ShadowFadeRange,
                                                      mpInpShadowFadeRange->GetValue()));
    }
    // Handled even when no action was made, so the base pane is not asked about this input.
    return true;
  }
  if (apInput == mpInpBlendFunc) {
    AddAction(mpLight->CreateSetPropertyActionInt(cTypeBoxLight::kPropBlendFunc, mpInpBlendFunc->GetSelectedUserValue()));
    return true;
  }
  // Has to come before the base call, as the scale input belongs to the base pane. Here its value
  // goes to the box's size property instead.
  if (mKind == eKind_Box && apInput == GetScaleInput()) {
    AddAction(mpLight->CreateSetPropertyActionVector3f(cTypeBoxLight::kPropSize, GetScaleInput()->GetValue()));
    return true;
  }
  return iEdScnObjEditPane::OnInputValueChange(apInput);
}

void cEdEditPaneLight::UpdateInputs() {
  // Runs first so that the size written into the scale input further down is the value that stays
  // there.
  iEdScnObjEditPane::UpdateInputs();
  if (mpLight == nullptr) return;
  mInputs.Refresh(mpLight);
  cColor diffuse;
  if (mpInpDiffuse && mpLight->GetPropertyColor(cTypeLight::eColorProp_Diffuse, diffuse)) mpInpDiffuse->SetValue(diffuse, false);
  float fBrightness = 0;
  if (mpInpBrightness && mpLight->GetPropertyFloat(cTypeLight::eFloatProp_Brightness, fBrightness)) {
    mpInpBrightness->SetValue(fBrightness, false);
  }
  if (mpInpShadowResolution) {
    tString sResolution;
    // The text must match an item exactly, capitals included: "Medium" selects item 1, "medium"
    // none.
    mpLight->GetPropertyString(cTypeLight::eStringProp_ShadowResolution, sResolution);
    // A resolution none of the items names keeps the list as it is.
    for (int i = 0; i < mpInpShadowResolution->GetNumValues(); ++i) {
      if (mpInpShadowResolution->GetValueString(i) == cString::To16Char(sResolution)) {
        mpInpShadowResolution->SetValue(i, false);
        break;
      }
    }
  }
  if (mKind == eKind_Box) {
    cVector3f vSize;
    // The counterpart of the redirect in OnInputValueChange: the scale input shows kPropSize.
    if (GetScaleInput() && mpLight->GetPropertyVector3f(cTypeBoxLight::kPropSize, vSize)) GetScaleInput()->SetValue(vSize, false);
    int lBlend = 0;
    // Selects by position in the list, which works because the items carry the values 0, 1 and 2
    // in that order.
    if (mpInpBlendFunc && mpLight->GetPropertyInt(cTypeBoxLight::kPropBlendFunc, lBlend)) mpInpBlendFunc->SetValue(lBlend, false);
  }
  if (mKind == eKind_Spot) {
    // The range starts at -1, so a read that leaves it untouched shows the fade as off.
    float fFOV = 0, fRange = -1;
    if (mpInpFOV && mpLight->GetPropertyFloat(cTypeSpotLight::eFloatProp_FOV, fFOV)) mpInpFOV->SetValue(cMath::ToDeg(fFOV), false);
    mpLight->GetPropertyFloat(cTypeSpotLight::eFloatProp_ShadowFadeRange, fRange);
    // Zero counts as on; only a negative range is off.
    const bool bFade = fRange >= 0;
    if (mpInpShadowFadeEnabled) mpInpShadowFadeEnabled->SetValue(bFade, false);
    if (mpInpShadowFadeRange) {
      // The stored -1 is not copied into the box. A range of 3 shows as 3 with the box enabled;
      // after switching off, the box still shows 3 but is disabled. Only a negative number in the
      // box is replaced, by 0, so that switching on can't store another value that means off.
      if (bFade) {
        mpInpShadowFadeRange->SetValue(fRange, false);
      } else if (mpInpShadowFadeRange->GetValue() < 0) {
        mpInpShadowFadeRange->SetValue(0, false);
      }
      mpInpShadowFadeRange->SetEnabled(bFade);
    }
  }
}

// Sets the brightness directly on the light and makes no action, so a drag doesn't add one for
// each step. The action is made in OnInputValueChange.
bool cEdEditPaneLight::BrightnessLiveCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pPane = static_cast<cEdEditPaneLight*>(apObject);
  if (pPane->mpLight) pPane->mpLight->SetBrightness(aData.mfVal);
  return true;
}

bool cEdEditPaneLight::DiffuseLiveCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pPane = static_cast<cEdEditPaneLight*>(apObject);
  // The picker reports the colour it shows; the input keeps its own until the picker closes.
  const auto* pColor = static_cast<const cColor*>(aData.mpData);
  if (pPane->mpLight && pColor) pPane->mpLight->SetDiffuseColor(*pColor);
  return true;
}

// Irradiance actions can add the first set or take the last, which changes the answer of IsProbe
// and with it the tabs. A refresh of values can't add or drop a tab, so the host is asked for a
// new pane.
void cEdEditPaneLight::RebuildOnIrradianceAction(iEdAction* apAction) {
  if (apAction == nullptr || GetHost() == nullptr) return;
  // Recognises the action by its name, in any mix of upper and lower case. An action on the sets
  // whose name lacks the word would leave the pane as it was built.
  if (cString::ToLowerCaseW(apAction->GetName()).find(u"irradiance") != tWString::npos) GetHost()->RequestEditPaneRebuild();
}

// Doing and undoing need the same answer, as either direction can change whether the box has sets.
void cEdEditPaneLight::OnDoAction(iEdAction* apAction) { RebuildOnIrradianceAction(apAction); }
void cEdEditPaneLight::OnUndoAction(iEdAction* apAction) { RebuildOnIrradianceAction(apAction); }

}  // namespace vyke
