#pragma once

// iLight: the base of the world's lights. It keeps colours, radius, falloff and shadow settings,
// fades them, flickers them, animates a gobo texture, carries billboards and particle systems
// attached to it and sleeps when it has nothing to animate. Owned by its world.

#include <memory>
#include <set>
#include <vector>

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cBillboard;
class cLightMaskBox;
class cOcclusionCullingData;
class cParticleSystem;
class cResources;
class cTextureAnimation;
class cTextureManager;
class cWorld;
class iTexture;
enum eTextureAnimMode : int32_t;

enum eLightType {
  eLightType_Point = 0,
  eLightType_Spot = 1,
  eLightType_Box = 2,
  eLightType_Directional = 3,
  eLightType_LastEnum
};

enum eShadowMapResolution : int32_t {
  eShadowMapResolution_Low = 0,
  eShadowMapResolution_Medium = 1,
  eShadowMapResolution_High = 2,
  eShadowMapResolution_LastEnum = 4
};

// A billboard carried by a light, by identifier: the light never keeps pointers to attachments.
struct cLightBillboardConnection {
  tID mID;
  cColor mBaseColor;
  float mfBaseBrightness;
};

class iLight : public iRenderableEntity {
 public:
  iLight(const tString& asName, cResources* apResources, eLightType aType);
  // Gives the gobo texture back to the texture manager; attachments are left as they are.
  ~iLight() override;

  // ---- Renderable ----
  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_Light; }
  // False for a black colour, brightness 0, no radius, or a specular-only light of alpha 0.
  bool IsVisible() override;
  void SetBeyondFogFlag(bool abX) override { mbRenderableBool = abX; }
  bool GetBeyondFogFlag() override { return mbRenderableBool; }
  void OnSetVisible(bool abX) override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  // ---- Entity ----
  tString GetScriptableClassName() const override { return "iLight"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Fade, flicker, gobo animation, then the kind's own step.
  void UpdateLogic(float afTimeStep) override;

  // ---- Per kind ----
  virtual bool IsReadyToSleep() { return true; }
  virtual void SetRadius(float afX);
  virtual void UpdateTypeSpecific(float afTimeStep) { (void)afTimeStep; }
  virtual float GetTypeSpecificScalar() = 0;

  eLightType GetLightType() const { return mLightType; }

  // ---- Colour and intensity ----
  // Tells the container when the colour turns black or back, since visibility follows it.
  void SetDiffuseColor(const cColor& aColor);
  const cColor& GetDiffuseColor() const { return mDiffuseColor; }
  void SetDefaultDiffuseColor(const cColor& aColor) { mDefaultDiffuseColor = aColor; }
  const cColor& GetDefaultDiffuseColor() const { return mDefaultDiffuseColor; }
  void SetSpecularColor(const cColor& aColor) { mSpecularColor = aColor; }
  const cColor& GetSpecularColor() const { return mSpecularColor; }
  void SetBrightness(float afX);
  float GetBrightness() const { return mfBrightness; }
  void UpdateAttachedBrightness();
  float GetRadius() const { return mfRadius; }
  void SetFalloffPow(float afX) { mfFalloffPow = afX; }
  float GetFalloffPow() const { return mfFalloffPow; }
  void SetSourceRadius(float afX) { mfSourceRadius = afX; }
  float GetSourceRadius() const { return mfSourceRadius; }
  void SetTranslucency(float afX) { mfTranslucency = afX; }
  float GetTranslucency() const { return mfTranslucency; }
  // Bit 0 diffuse, bit 1 specular.
  void SetLightMode(int alX) { mlLightMode = alX; }
  int GetLightMode() const { return mlLightMode; }
  void SetCheapGobo(bool abX) { mbCheapGobo = abX; }
  bool GetCheapGobo() const { return mbCheapGobo; }

  // ---- Shadows ----
  void SetCastShadows(bool abX) { mbCastShadows = abX; }
  bool GetCastShadows() const { return mbCastShadows; }
  // Bit 0 static casters, bit 1 dynamic ones.
  void SetShadowCastersAffected(int alX) { mlShadowCastersAffected = alX; }
  int GetShadowCastersAffected() const { return mlShadowCastersAffected; }
  void SetShadowMapResolution(eShadowMapResolution aX) { mShadowMapResolution = aX; }
  eShadowMapResolution GetShadowMapResolution() const { return mShadowMapResolution; }
  void SetShadowMapBlurAmount(float afX) { mfShadowMapBlurAmount = afX; }
  float GetShadowMapBlurAmount() const { return mfShadowMapBlurAmount; }
  void SetOcclusionCullShadowCasters(bool abX) { mbOcclusionCullShadowCasters = abX; }
  bool GetOcclusionCullShadowCasters() const { return mbOcclusionCullShadowCasters; }
  void SetShadowMapBiasMul(float afX) { mfShadowMapBiasMul = afX; }
  float GetShadowMapBiasMul() const { return mfShadowMapBiasMul; }
  void SetShadowMapSlopeScaleBiasMul(float afX) { mfShadowMapSlopeScaleBiasMul = afX; }
  float GetShadowMapSlopeScaleBiasMul() const { return mfShadowMapSlopeScaleBiasMul; }
  void SetCastTerrainShadow(bool abX) { mbCastTerrainShadow = abX; }
  bool GetCastTerrainShadow() const { return mbCastTerrainShadow; }
  cOcclusionCullingData* GetOcclusionCullingData() const { return mpOcclusionCullingData.get(); }

  // ---- Gobo ----
  // The light takes over the texture's user and wakes up.
  void SetGoboTexture(iTexture* apTexture);
  iTexture* GetGoboTexture() const { return mpGoboTexture; }
  void SetGoboAnimMode(eTextureAnimMode aMode);
  eTextureAnimMode GetGoboAnimMode() const;
  void SetGoboAnimFrameTime(float afX);
  float GetGoboAnimFrameTime() const;
  void SetGoboAnimStartTime(float afX);
  float GetGoboAnimStartTime() const;
  int GetGoboNextFrame() const { return mlGoboFrame; }

  // ---- Mask (not owned) ----
  void SetMask(cLightMaskBox* apMask);
  cLightMaskBox* GetMask() const { return mpMask; }

  // ---- Attachments, held by identifier and dropped once the world no longer has them ----
  void AttachBillboard(cBillboard* apBillboard, const cColor& aBaseColor, float afBaseBrightness);
  void RemoveBillboard(cBillboard* apBillboard);
  const std::vector<cLightBillboardConnection>& GetAttachedBillboards() const { return mvAttachedBillboards; }
  void AttachParticleSystem(cParticleSystem* apPS);
  // Resets the system's modifiers whether it was attached or not.
  void RemoveParticleSystem(cParticleSystem* apPS);
  const std::vector<tID>& GetAttachedParticleSystems() const { return mvAttachedParticleSystems; }

  // ---- Fading ----
  // A time of 0 or less ends the fade on the next step.
  void FadeTo(const cColor& aCol, float afRadius, float afTime);
  void StopFading() { mfFadeTime = 0; }
  bool IsFading() const { return mfFadeTime != 0; }
  const cColor& GetDestColor() const { return mDestCol; }
  float GetDestRadius() const { return mfDestRadius; }

  // ---- Flicker ----
  // Takes the current colour and radius as the on state and starts an on-phase; neither
  // switches the flicker on nor wakes the light.
  void SetFlicker(const cColor& aOffCol, float afOffRadius, float afOnMinLength, float afOnMaxLength,
                  const tString& asOnSound, const tString& asOnPS, float afOffMinLength, float afOffMaxLength,
                  const tString& asOffSound, const tString& asOffPS, bool abFade, float afOnFadeMinLength,
                  float afOnFadeMaxLength, float afOffFadeMinLength, float afOffFadeMaxLength);
  void SetFlickerActive(bool abX);
  bool GetFlickerActive() const { return mbFlickering; }
  bool GetFlickerIsOn() const { return mbFlickerOn; }
  const tString& GetFlickerOffSound() const { return msFlickerOffSound; }
  const tString& GetFlickerOnSound() const { return msFlickerOnSound; }
  const tString& GetFlickerOffPS() const { return msFlickerOffPS; }
  const tString& GetFlickerOnPS() const { return msFlickerOnPS; }
  float GetFlickerOnMinLength() const { return mfFlickerOnMinLength; }
  float GetFlickerOffMinLength() const { return mfFlickerOffMinLength; }
  float GetFlickerOnMaxLength() const { return mfFlickerOnMaxLength; }
  float GetFlickerOffMaxLength() const { return mfFlickerOffMaxLength; }
  const cColor& GetFlickerOffColor() const { return mFlickerOffColor; }
  float GetFlickerOffRadius() const { return mfFlickerOffRadius; }
  bool GetFlickerFade() const { return mbFlickerFade; }
  float GetFlickerOnFadeMinLength() const { return mfFlickerOnFadeMinLength; }
  float GetFlickerOnFadeMaxLength() const { return mfFlickerOnFadeMaxLength; }
  float GetFlickerOffFadeMinLength() const { return mfFlickerOffFadeMinLength; }
  float GetFlickerOffFadeMaxLength() const { return mfFlickerOffFadeMaxLength; }
  const cColor& GetFlickerOnColor() const { return mFlickerOnColor; }
  float GetFlickerOnRadius() const { return mfFlickerOnRadius; }

  // ---- World ----
  void SetWorld(cWorld* apWorld) { mpWorld = apWorld; }
  cWorld* GetWorld() const { return mpWorld; }
  // Enters the world's awake set; a light outside a world stays asleep.
  void WakeUp();
  void MarkAsleep() { mbAsleep = true; }
  bool IsAwake() const { return !mbAsleep; }
  bool CanSleep();

 protected:
  void OnSetActive(bool abActive) override;
  // Intersects the (up to date) bounding volume with the mask's world box.
  void ClipBoundingVolumeToMask();
  // Stores the radius without any update; for kinds whose setter does more.
  void StoreRadius(float afX) { mfRadius = afX; }

  cTextureManager* mpTextureManager;
  std::unique_ptr<cOcclusionCullingData> mpOcclusionCullingData;
  float mfFalloffPow = 1.0f;
  float mfShadowMapBiasMul = 1.0f;
  float mfShadowMapSlopeScaleBiasMul = 1.0f;
  bool mbCastTerrainShadow = false;
  cColor mDiffuseColor = cColor(0, 0, 0, 1);
  float mfRadius = 0;

 private:
  // One switch of the flicker: the new state's colour and radius, sound and particle system.
  void SwitchFlicker(bool abOn);
  void PlayFlickerSound(const char* asName, const tString& asFile, bool abCheckPosition);
  void StartFlickerParticleSystem(const tString& asFile);
  // Calls the function on every attached object the world still has, dropping the rest.
  template <class tFunc>
  void ForEachAttachedBillboard(tFunc&& aFunc);
  template <class tFunc>
  void ForEachAttachedParticleSystem(tFunc&& aFunc);

  eLightType mLightType;
  cWorld* mpWorld = nullptr;
  iTexture* mpGoboTexture = nullptr;
  int32_t mlGoboFrame = 0;
  float mfGoboAnimTime = 0;
  std::unique_ptr<cTextureAnimation> mpGoboAnimController;
  int32_t mlLightMode = 1;
  bool mbCheapGobo = false;
  cLightMaskBox* mpMask = nullptr;
  eShadowMapResolution mShadowMapResolution = eShadowMapResolution_High;
  float mfShadowMapBlurAmount = 6.0f;
  bool mbOcclusionCullShadowCasters = false;
  bool mbAsleep = false;
  std::vector<cLightBillboardConnection> mvAttachedBillboards;
  std::vector<tID> mvAttachedParticleSystems;
  float mfBrightness = 1.0f;
  cColor mDefaultDiffuseColor = cColor(0, 0, 0, 1);
  cColor mSpecularColor = cColor(0, 0, 0, 1);
  float mfSourceRadius = 0;
  bool mbRenderableBool = false;
  float mfTranslucency = 1.0f;
  bool mbCastShadows = false;
  int32_t mlShadowCastersAffected = 3;
  cColor mColAdd = cColor(0, 0, 0, 1);
  float mfRadiusAdd = 0;
  cColor mDestCol = cColor(0, 0, 0, 1);
  float mfDestRadius = 0;
  float mfFadeTime = 0;
  bool mbFlickering = false;
  tString msFlickerOffSound;
  tString msFlickerOnSound;
  tString msFlickerOffPS;
  // Flicker sounds and particle systems that could not be made: asked for once, not at every
  // switch, so their cause is reported once.
  std::set<tString> msetFailedFlickerFiles;
  tString msFlickerOnPS;
  float mfFlickerOnMinLength = 0;
  float mfFlickerOffMinLength = 0;
  float mfFlickerOnMaxLength = 0;
  float mfFlickerOffMaxLength = 0;
  cColor mFlickerOffColor = cColor(0, 0, 0, 1);
  float mfFlickerOffRadius = 0;
  bool mbFlickerFade = false;
  float mfFlickerOnFadeMinLength = 0;
  float mfFlickerOnFadeMaxLength = 0;
  float mfFlickerOffFadeMinLength = 0;
  float mfFlickerOffFadeMaxLength = 0;
  cColor mFlickerOnColor = cColor(0, 0, 0, 1);
  float mfFlickerOnRadius = 0;
  bool mbFlickerOn = false;
  float mfFlickerTime = 0;
  float mfFlickerStateLength = 0;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
