/*
 * Keeps the state common to all light kinds and passes its changes on to whatever hangs on the
 * light. Colour, brightness and visibility are pushed to the attached billboards and particle
 * systems when they change, while a new radius or mask reruns the transform update. UpdateLogic
 * advances fades, flicker and the gobo animation, then hands over to the light kind; fades and
 * flicker work through the same setters that outside callers use. A light with nothing left to
 * advance may sleep, so calls that start such work wake it through its world. Attachments are held
 * by ID and looked up in the world at each use.
 */
#include "engine/scene/Light.h"

#include <algorithm>

#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureAnimation.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

namespace vyke {

namespace {

// Alpha is left out, and negative channels count as black too.
bool IsBlack(const cColor& aColor) { return aColor.r <= 0 && aColor.g <= 0 && aColor.b <= 0; }

}  // namespace

iLight::iLight(const tString& asName, cResources* apResources, eLightType aType)
    : iRenderableEntity(asName),
      mpTextureManager(apResources ? apResources->GetTextureManager() : nullptr),
      mLightType(aType),
      mpGoboAnimController(std::make_unique<cTextureAnimation>()) {
  // Each kind places and sizes its volume itself.
  mbApplyTransformToBV = false;
}

iLight::~iLight() {
  // Gives back the one user the light keeps on its gobo. A light built without resources has no
  // texture manager and skips this.
  if (mpGoboTexture && mpTextureManager) mpTextureManager->Destroy(mpGoboTexture);
}

cMatrixf* iLight::GetModelMatrix(cFrustum* apFrustum) {
  (void)apFrustum;
  // The copy lives in the light, so the returned pointer stays valid after the call; the next call
  // overwrites what it points to.
  m_mtxModelMatrix = GetWorldMatrix();
  return &m_mtxModelMatrix;
}

// Combines the visible flag with whether the light could contribute at all. Only a brightness of
// exactly 0 hides it, so a negative one passes, and alpha counts in light mode 2 alone.
bool iLight::IsVisible() {
  if (IsBlack(mDiffuseColor)) return false;
  if (mfBrightness == 0) return false;
  if (mfRadius <= 0) return false;
  if (mlLightMode == 2 && mDiffuseColor.a <= 0) return false;
  return mbIsVisible;
}

// ---- Colour and radius ----

void iLight::SetDiffuseColor(const cColor& aColor) {
  const bool bWasBlack = IsBlack(mDiffuseColor);
  mDiffuseColor = aColor;
  // Turning black or back changes the answer of IsVisible without touching mbIsVisible, so the
  // container has to be told. While the flag is off the answer stays false either way, and nothing
  // is reported.
  if (mbIsVisible && bWasBlack != IsBlack(mDiffuseColor) && mpContainerCallback) mpContainerCallback->OnVisibleChange(this);

  const cColor tint(mDiffuseColor.r, mDiffuseColor.g, mDiffuseColor.b, 1);
  // Each colour is worked out from the base stored at attachment, not from the billboard's present
  // colour, so repeated changes do not pile up: base red 0.5 under a light of 0.8 is 0.4 every
  // time.
  ForEachAttachedBillboard([&](cBillboard* apBillboard, const cLightBillboardConnection& aEntry) {
    apBillboard->SetColor(aEntry.mBaseColor * tint);
  });
  ForEachAttachedParticleSystem([&](cParticleSystem* apPS) { apPS->SetColorMod(tint); });
}

void iLight::SetBrightness(float afX) {
  mfBrightness = afX;
  UpdateAttachedBrightness();
}

void iLight::UpdateAttachedBrightness() {
  // Also starts from the stored base: a base brightness of 2 under a light of 0.5 gives 1, however
  // often this runs.
  ForEachAttachedBillboard([&](cBillboard* apBillboard, const cLightBillboardConnection& aEntry) {
    apBillboard->SetBrightness(aEntry.mfBaseBrightness * mfBrightness);
  });
  ForEachAttachedParticleSystem([&](cParticleSystem* apPS) { apPS->SetBrightnessMod(mfBrightness); });
}

void iLight::SetRadius(float afX) {
  // Spares the transform update when nothing changes, as during a fade that alters only the
  // colour.
  if (afX == mfRadius) return;
  mfRadius = afX;
  UpdateWorldTransform(true);
}

void iLight::OnSetVisible(bool abX) {
  (void)abX;
  // Reads mbIsVisible instead of the argument, so the flag must already hold its new value when
  // this is called.
  ForEachAttachedBillboard(
      [&](cBillboard* apBillboard, const cLightBillboardConnection&) { apBillboard->SetVisible(mbIsVisible); });
  ForEachAttachedParticleSystem([&](cParticleSystem* apPS) { apPS->SetVisible(mbIsVisible); });
}

// ---- Gobo ----

void iLight::SetGoboTexture(iTexture* apTexture) {
  // Passing null clears the gobo and still gives the old texture's user back here.
  if (mpGoboTexture && mpGoboTexture != apTexture && mpTextureManager) mpTextureManager->Destroy(mpGoboTexture);
  // Every caller hands over a user with the texture; the light keeps one, so the same texture
  // again gives the new user back. Never its last one: a caller that passed it without a user of
  // its own must not see it deleted under the light.
  if (apTexture && apTexture == mpGoboTexture && mpTextureManager && apTexture->GetUserCount() > 1)
    mpTextureManager->Destroy(apTexture);
  mpGoboTexture = apTexture;
  if (mpGoboTexture) {
    // A directional light tiles its gobo. For the others, clamping to the border makes everything
    // outside the picture take the border colour instead of smearing its edge texels.
    if (mLightType == eLightType_Directional) {
      mpGoboTexture->SetWrapSTR(eTextureWrap_Repeat);
    } else {
      mpGoboTexture->SetWrapSTR(eTextureWrap_ClampToBorder);
      mpGoboTexture->SetFilter(eTextureFilter_Trilinear);
    }
  }
  // A light without a gobo may be asleep, and a new texture can bring a running animation that
  // only UpdateLogic advances.
  WakeUp();
}

void iLight::SetGoboAnimMode(eTextureAnimMode aMode) {
  mpGoboAnimController->SetMode(aMode);
  WakeUp();
}

eTextureAnimMode iLight::GetGoboAnimMode() const { return mpGoboAnimController->GetMode(); }
void iLight::SetGoboAnimFrameTime(float afX) { mpGoboAnimController->SetFrameTime(afX); }
float iLight::GetGoboAnimFrameTime() const { return mpGoboAnimController->GetFrameTime(); }
void iLight::SetGoboAnimStartTime(float afX) { mpGoboAnimController->SetStartTime(afX); }
float iLight::GetGoboAnimStartTime() const { return mpGoboAnimController->GetStartTime(); }

// ---- Mask ----

void iLight::SetMask(cLightMaskBox* apMask) {
  mpMask = apMask;
  // Reruns the transform update so the volume is worked out again with the new mask, or without
  // one when null was passed.
  UpdateWorldTransform(true);
}

// Cuts the light's box down to what it shares with the mask's box, axis by axis: a light from 0 to
// 10 and a mask from 4 to 20 leave 4 to 10. Without a mask the volume is untouched.
void iLight::ClipBoundingVolumeToMask() {
  if (mpMask == nullptr) return;
  // Brings the extents up to date before GetMin and GetMax are read.
  mpBoundingVolume->UpdateSize();
  cBoundingVolume* pMaskBV = mpMask->GetBoundingVolume();
  const cVector3f vLightMin = mpBoundingVolume->GetMin(), vLightMax = mpBoundingVolume->GetMax();
  const cVector3f vMaskMin = pMaskBV->GetMin(), vMaskMax = pMaskBV->GetMax();
  const cVector3f vMin(std::max(vLightMin.x, vMaskMin.x), std::max(vLightMin.y, vMaskMin.y),
                       std::max(vLightMin.z, vMaskMin.z));
  const cVector3f vMax(std::min(vLightMax.x, vMaskMax.x), std::min(vLightMax.y, vMaskMax.y),
                       std::min(vLightMax.z, vMaskMax.z));
  mpBoundingVolume->SetLocalMinMax(vMin, vMax, false);
  // The corners just set are world positions already, so the transform must be identity; the
  // light's own matrix would move the box a second time.
  mpBoundingVolume->SetTransform(cMatrixf(), false);
}

// ---- Attachments ----

template <class tFunc>
void iLight::ForEachAttachedBillboard(tFunc&& aFunc) {
  // The index moves on only after a live entry. A dead one is overwritten by the last entry, which
  // then has to be looked at in the same slot: with three entries and the second dead, the third
  // moves to slot 1 and is visited next. The order of the list is therefore not kept.
  for (size_t i = 0; i < mvAttachedBillboards.size();) {
    // Looking up by ID lets a billboard be destroyed without telling the light; its entry drops
    // out on the next pass. Without a world no ID resolves, so a pass empties the list.
    cBillboard* pBillboard = mpWorld ? mpWorld->GetBillboardFromID(mvAttachedBillboards[i].mID) : nullptr;
    if (pBillboard == nullptr) {
      mvAttachedBillboards[i] = mvAttachedBillboards.back();
      mvAttachedBillboards.pop_back();
      continue;
    }
    // The function gets a reference into the list, so it must not attach or remove billboards on
    // this light.
    aFunc(pBillboard, mvAttachedBillboards[i]);
    ++i;
  }
}

template <class tFunc>
void iLight::ForEachAttachedParticleSystem(tFunc&& aFunc) {
  // Works like the billboard pass, with the same swap removal and the same rule that the function
  // must leave the list alone.
  for (size_t i = 0; i < mvAttachedParticleSystems.size();) {
    cParticleSystem* pPS = mpWorld ? mpWorld->GetParticleSystemFromID(mvAttachedParticleSystems[i]) : nullptr;
    if (pPS == nullptr) {
      mvAttachedParticleSystems[i] = mvAttachedParticleSystems.back();
      mvAttachedParticleSystems.pop_back();
      continue;
    }
    aFunc(pPS);
    ++i;
  }
}

void iLight::AttachBillboard(cBillboard* apBillboard, const cColor& aBaseColor, float afBaseBrightness) {
  if (apBillboard == nullptr) return;
  // The present state is applied at once, because later pushes come only when the light changes.
  apBillboard->SetColor(aBaseColor * cColor(mDiffuseColor.r, mDiffuseColor.g, mDiffuseColor.b, 1));
  apBillboard->SetBrightness(afBaseBrightness * mfBrightness);
  apBillboard->SetVisible(mbIsVisible);
  // Keeps the untinted base values for later recalculation. Duplicates are not looked for: a
  // billboard attached twice has two entries, and RemoveBillboard takes away the first one only.
  mvAttachedBillboards.push_back({apBillboard->GetID(), aBaseColor, afBaseBrightness});
}

void iLight::RemoveBillboard(cBillboard* apBillboard) {
  if (apBillboard == nullptr) return;
  auto it = std::find_if(mvAttachedBillboards.begin(), mvAttachedBillboards.end(),
                         [&](const cLightBillboardConnection& aEntry) { return aEntry.mID == apBillboard->GetID(); });
  // The billboard keeps the colour, brightness and visibility it last got, unlike a removed
  // particle system, which is reset.
  if (it != mvAttachedBillboards.end()) mvAttachedBillboards.erase(it);
}

void iLight::AttachParticleSystem(cParticleSystem* apPS) {
  if (apPS == nullptr) return;
  apPS->SetColorMod(cColor(mDiffuseColor.r, mDiffuseColor.g, mDiffuseColor.b, 1));
  apPS->SetBrightnessMod(mfBrightness);
  apPS->SetVisible(mbIsVisible);
  apPS->SetConnectedLightID(GetID());
  mvAttachedParticleSystems.push_back(apPS->GetID());
}

void iLight::RemoveParticleSystem(cParticleSystem* apPS) {
  if (apPS == nullptr) return;
  auto it = std::find(mvAttachedParticleSystems.begin(), mvAttachedParticleSystems.end(), apPS->GetID());
  if (it != mvAttachedParticleSystems.end()) mvAttachedParticleSystems.erase(it);
  // Undoes what AttachParticleSystem and later pushes set, ending with the system visible even if
  // the light is not. This runs whether or not the ID was in the list.
  apPS->SetConnectedLightID(tID_Invalid);
  apPS->SetColorMod(cColor(1, 1, 1, 1));
  apPS->SetBrightnessMod(1);
  apPS->SetVisible(true);
}

// ---- Fading and flicker ----

void iLight::FadeTo(const cColor& aCol, float afRadius, float afTime) {
  // A time of 0 or less would break the divisions below and leave UpdateLogic nothing to run. The
  // tiny value makes the fade end on the target at the next ordinary step.
  if (afTime <= 0) afTime = 0.0001f;
  mfFadeTime = afTime;
  // The rates are per unit of time: a radius going from 2 to 6 in a time of 2 changes by 2 per
  // unit.
  mColAdd = (aCol - mDiffuseColor) / afTime;
  mfRadiusAdd = (afRadius - mfRadius) / afTime;
  mDestCol = aCol;
  mfDestRadius = afRadius;
  WakeUp();
}

void iLight::SetFlicker(const cColor& aOffCol, float afOffRadius, float afOnMinLength, float afOnMaxLength,
                        const tString& asOnSound, const tString& asOnPS, float afOffMinLength, float afOffMaxLength,
                        const tString& asOffSound, const tString& asOffPS, bool abFade, float afOnFadeMinLength,
                        float afOnFadeMaxLength, float afOffFadeMinLength, float afOffFadeMaxLength) {
  mFlickerOffColor = aOffCol;
  mfFlickerOffRadius = afOffRadius;
  mfFlickerOnMinLength = afOnMinLength;
  mfFlickerOnMaxLength = afOnMaxLength;
  msFlickerOnSound = asOnSound;
  msFlickerOnPS = asOnPS;
  mfFlickerOffMinLength = afOffMinLength;
  mfFlickerOffMaxLength = afOffMaxLength;
  msFlickerOffSound = asOffSound;
  msFlickerOffPS = asOffPS;
  mbFlickerFade = abFade;
  mfFlickerOnFadeMinLength = afOnFadeMinLength;
  mfFlickerOnFadeMaxLength = afOnFadeMaxLength;
  mfFlickerOffFadeMinLength = afOffFadeMinLength;
  mfFlickerOffFadeMaxLength = afOffFadeMaxLength;

  // The light's colour and radius at this moment become the on state, so they must be set before
  // this call; in the middle of a fade the half-way values are taken.
  mFlickerOnColor = mDiffuseColor;
  mfFlickerOnRadius = mfRadius;
  mbFlickerOn = true;
  mfFlickerTime = 0;
  // Drops a running fade where it stands, since the flicker clock waits for fades. Flickering
  // itself starts with SetFlickerActive.
  mfFadeTime = 0;
  mfFlickerStateLength = cMath::RandRectf(afOnMinLength, afOnMaxLength);
}

void iLight::SetFlickerActive(bool abX) {
  // Switching off only stops the toggling: the light stays in whichever state it was in, and a
  // fade already begun runs on.
  mbFlickering = abX;
  if (abX) WakeUp();
}

void iLight::SwitchFlicker(bool abOn) {
  mbFlickerOn = abOn;
  const cColor& color = abOn ? mFlickerOnColor : mFlickerOffColor;
  const float fRadius = abOn ? mfFlickerOnRadius : mfFlickerOffRadius;
  if (mbFlickerFade) {
    const float fTime = abOn ? cMath::RandRectf(mfFlickerOnFadeMinLength, mfFlickerOnFadeMaxLength)
                             : cMath::RandRectf(mfFlickerOffFadeMinLength, mfFlickerOffFadeMaxLength);
    // UpdateLogic halts the flicker clock while the fade runs, so the fade's time comes on top of
    // the state's random length.
    FadeTo(color, fRadius, fTime);
  } else {
    SetDiffuseColor(color);
    SetRadius(fRadius);
  }
  // Only the switch off looks at the position first, as it always has.
  PlayFlickerSound(abOn ? "FlickerOn" : "FlickerOff", abOn ? msFlickerOnSound : msFlickerOffSound, !abOn);
  StartFlickerParticleSystem(abOn ? msFlickerOnPS : msFlickerOffPS);
  mfFlickerTime = 0;
  // A fresh length is drawn at every switch, from the range of the state just entered.
  mfFlickerStateLength = abOn ? cMath::RandRectf(mfFlickerOnMinLength, mfFlickerOnMaxLength)
                              : cMath::RandRectf(mfFlickerOffMinLength, mfFlickerOffMaxLength);
}

void iLight::PlayFlickerSound(const char* asName, const tString& asFile, bool abCheckPosition) {
  // A file that failed once is skipped from then on, so a flickering light does not retry it and
  // log an error at every switch. The set is shared with the particle systems.
  if (asFile.empty() || mpWorld == nullptr || msetFailedFlickerFiles.count(asFile)) return;
  if (abCheckPosition && !cMath::IsValidVector3f(GetWorldPosition())) return;
  cSoundEntity* pSound = mpWorld->CreateSoundEntity(asName, asFile, true);
  if (pSound == nullptr) {
    Error(eLogLabel_Scene | eLogLabel_Sound, "Failed to play sound %s for light %s\n", asFile.c_str(), msName.c_str());
    msetFailedFlickerFiles.insert(asFile);
    return;
  }
  // The switch's sound belongs to this moment only.
  pSound->SetScriptableIsSaved(false);
  pSound->SetPosition(GetWorldPosition());
  // A looping sound would go on playing long after the switch it belongs to.
  if (!pSound->IsOneShot()) pSound->Stop(false);
}

void iLight::StartFlickerParticleSystem(const tString& asFile) {
  if (asFile.empty() || mpWorld == nullptr || msetFailedFlickerFiles.count(asFile)) return;
  // This system is not put in the attached list, so later changes of the light's colour,
  // brightness or visibility are not pushed to it.
  cParticleSystem* pPS = mpWorld->CreateParticleSystem(msName + "_PS", asFile, cVector3f(1, 1, 1), true, false);
  if (pPS == nullptr) {
    msetFailedFlickerFiles.insert(asFile);
    return;
  }
  pPS->SetMatrix(GetWorldMatrix());
}

// The fade goes first, so a flicker can switch in the same step in which a fade ends. The light
// kind comes last and sees the colour, radius and gobo frame of this step.
void iLight::UpdateLogic(float afTimeStep) {
  if (mfFadeTime > 0) {
    // The last step lands on the target itself, through the virtual setter, so what the
    // radius drives follows it and nothing overshoots.
    if (mfFadeTime - afTimeStep <= 0) {
      mfFadeTime = 0;
      SetRadius(mfDestRadius);
      SetDiffuseColor(mDestCol);
    } else {
      // With a fade time of 1 and steps of 0.4, two steps go this way and leave 0.2; the third
      // would pass the end and takes the branch above instead.
      SetRadius(mfRadius + mfRadiusAdd * afTimeStep);
      SetDiffuseColor(mDiffuseColor + mColAdd * afTimeStep);
      mfFadeTime -= afTimeStep;
    }
  }

  if (mbFlickering && mfFadeTime <= 0) {
    // The length is tested before the step is added, so a state lasts until the first update after
    // its time is used up: with a length of 0.1 and steps of 0.04 the fourth update switches.
    if (mfFlickerTime >= mfFlickerStateLength) SwitchFlicker(!mbFlickerOn);
    mfFlickerTime += afTimeStep;
  }

  if (mpGoboTexture && mpGoboAnimController->GetMode() != eTextureAnimMode_None) {
    // The frame is taken before the time advances, so an animation starting at time 0 shows its
    // frame for 0 first.
    mlGoboFrame = mpGoboAnimController->GetFrame(mpGoboTexture, mfGoboAnimTime);
    mfGoboAnimTime += afTimeStep;
  }

  UpdateTypeSpecific(afTimeStep);
}

// ---- Sleeping ----

void iLight::WakeUp() {
  // The flag keeps an awake light from being added again. Without a world it stays asleep, as
  // there is no list to join.
  if (!mbAsleep || mpWorld == nullptr) return;
  mbAsleep = false;
  mpWorld->AddAwakeLight(this);
}

bool iLight::CanSleep() {
  // An inactive light may sleep whatever it has pending, which is why this comes before the fade
  // and flicker tests.
  if (mbAsleep || !mbIsActive) return true;
  if (mfFadeTime > 0 || mbFlickering) return false;
  // With no gobo animation running, the light kind has the last word; a running one keeps the
  // light awake.
  if (mpGoboTexture == nullptr || mpGoboAnimController->GetMode() == eTextureAnimMode_None) return IsReadyToSleep();
  return false;
}

void iLight::OnSetActive(bool abActive) {
  (void)abActive;
  // WakeUp does nothing for a light that is awake, so the flag is set first to make sure the light
  // is handed to its world again. This happens on deactivation too.
  mbAsleep = true;
  WakeUp();
}

// ---- Saved state ----

void iLight::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The base class's members are listed one level up. Saving and loading use the same levels to
  // tell the classes apart, so the three must change together.
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "iLight";
  // Offset and size come from the member itself; only the name and the type tag are given by hand,
  // and the tag must match the member's real type.
  auto add = [&](const char* asName, const auto& aMember, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, MemberOffset(aMember), sizeof(aMember), alType);
  };
  add("mShadowMapResolution", mShadowMapResolution, eSavedVarType_Memory);
  add("mfShadowMapBlurAmount", mfShadowMapBlurAmount, eSavedVarType_Float);
  add("mbOcclusionCullShadowCasters", mbOcclusionCullShadowCasters, eSavedVarType_Bool);
  add("mDiffuseColor", mDiffuseColor, eSavedVarType_Color);
  add("mDefaultDiffuseColor", mDefaultDiffuseColor, eSavedVarType_Color);
  add("mSpecularColor", mSpecularColor, eSavedVarType_Color);
  add("mfSourceRadius", mfSourceRadius, eSavedVarType_Float);
  add("mfRadius", mfRadius, eSavedVarType_Float);
  add("mfFalloffPow", mfFalloffPow, eSavedVarType_Float);
  add("mfBrightness", mfBrightness, eSavedVarType_Float);
  add("mbCastShadows", mbCastShadows, eSavedVarType_Bool);
  add("mlShadowCastersAffected", mlShadowCastersAffected, eSavedVarType_Int32);
  add("mfShadowMapBiasMul", mfShadowMapBiasMul, eSavedVarType_Float);
  add("mfShadowMapSlopeScaleBiasMul", mfShadowMapSlopeScaleBiasMul, eSavedVarType_Float);
  add("mbCastTerrainShadow", mbCastTerrainShadow, eSavedVarType_Bool);
  // Rates, target and remaining time are saved together, so a fade caught half-way goes on after
  // loading.
  add("mColAdd", mColAdd, eSavedVarType_Color);
  add("mfRadiusAdd", mfRadiusAdd, eSavedVarType_Float);
  add("mDestCol", mDestCol, eSavedVarType_Color);
  add("mfDestRadius", mfDestRadius, eSavedVarType_Float);
  add("mfFadeTime", mfFadeTime, eSavedVarType_Float);
  add("mbFlickering", mbFlickering, eSavedVarType_Bool);
  add("msFlickerOffSound", msFlickerOffSound, eSavedVarType_String);
  add("msFlickerOnSound", msFlickerOnSound, eSavedVarType_String);
  add("msFlickerOffPS", msFlickerOffPS, eSavedVarType_String);
  add("msFlickerOnPS", msFlickerOnPS, eSavedVarType_String);
  add("mfFlickerOnMinLength", mfFlickerOnMinLength, eSavedVarType_Float);
  add("mfFlickerOffMinLength", mfFlickerOffMinLength, eSavedVarType_Float);
  add("mfFlickerOnMaxLength", mfFlickerOnMaxLength, eSavedVarType_Float);
  add("mfFlickerOffMaxLength", mfFlickerOffMaxLength, eSavedVarType_Float);
  add("mFlickerOffColor", mFlickerOffColor, eSavedVarType_Color);
  add("mfFlickerOffRadius", mfFlickerOffRadius, eSavedVarType_Float);
  add("mbFlickerFade", mbFlickerFade, eSavedVarType_Bool);
  add("mfFlickerOnFadeMinLength", mfFlickerOnFadeMinLength, eSavedVarType_Float);
  add("mfFlickerOnFadeMaxLength", mfFlickerOnFadeMaxLength, eSavedVarType_Float);
  add("mfFlickerOffFadeMinLength", mfFlickerOffFadeMinLength, eSavedVarType_Float);
  add("mfFlickerOffFadeMaxLength", mfFlickerOffFadeMaxLength, eSavedVarType_Float);
  add("mFlickerOnColor", mFlickerOnColor, eSavedVarType_Color);
  add("mfFlickerOnRadius", mfFlickerOnRadius, eSavedVarType_Float);
  add("mbFlickerOn", mbFlickerOn, eSavedVarType_Bool);
  add("mfFlickerTime", mfFlickerTime, eSavedVarType_Float);
  add("mfFlickerStateLength", mfFlickerStateLength, eSavedVarType_Float);
  // Only the time is listed; UpdateLogic works mlGoboFrame out from it again while an animation
  // runs.
  add("mfGoboAnimTime", mfGoboAnimTime, eSavedVarType_Float);
  add("mbCheapGobo", mbCheapGobo, eSavedVarType_Bool);
  add("mfTranslucency", mfTranslucency, eSavedVarType_Float);
}

void iLight::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  // The controller is an object of its own, out of reach of the member offsets, so its settings
  // are written by hand. The names must match those in LoadScriptableVars.
  SaveVarFloat(apData, "mpGoboAnimController.FrameTime", mpGoboAnimController->GetFrameTime());
  SaveVarFloat(apData, "mpGoboAnimController.StartTime", mpGoboAnimController->GetStartTime());
  SaveVarInt(apData, "mpGoboAnimController.AnimMode", mpGoboAnimController->GetMode());
}

void iLight::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  // Taken before the base loaders overwrite the member, as the fallback for an unusable saved
  // value.
  const eShadowMapResolution previousResolution = mShadowMapResolution;
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // The resolution is saved as raw bytes; the renderers pick a shadow-map size class by it.
  const int32_t lResolution = static_cast<int32_t>(mShadowMapResolution);
  if (lResolution < eShadowMapResolution_Low || lResolution > eShadowMapResolution_High) {
    Error(eLogLabel_Scene, "Light '%s' has a saved shadow-map resolution of %d, which is none of low, medium and high; "
          "it keeps %d\n", msName.c_str(), lResolution, static_cast<int>(previousResolution));
    mShadowMapResolution = previousResolution;
  }
  mpGoboAnimController->SetFrameTime(LoadVarFloat(apData, "mpGoboAnimController.FrameTime"));
  mpGoboAnimController->SetStartTime(LoadVarFloat(apData, "mpGoboAnimController.StartTime"));
  const int lMode = LoadVarInt(apData, "mpGoboAnimController.AnimMode");
  // A saved mode outside the known ones is taken as no animation.
  mpGoboAnimController->SetMode(lMode > eTextureAnimMode_None && lMode < eTextureAnimMode_LastEnum
                                    ? static_cast<eTextureAnimMode>(lMode)
                                    : eTextureAnimMode_None);
  // The members were written directly, past SetRadius and the other setters, so the transform
  // update has to be run here for the loaded values to take effect.
  UpdateWorldTransform(true);
  mbAsleep = false;
}

}  // namespace vyke
