#pragma once

// Lights: what point, spot and box lights share. The root type "Light" declares the common
// properties and holds the three kinds; every light is a live object bound to an engine light in
// the editor's engine world, so the viewports show the level lit as the game lights it. Light
// names are unique across the three kinds. Gobo and flicker changes are gathered and reach the
// engine light at the light's next refresh, once however many changes came in between.

#include <cstdint>
#include <vector>

#include "editor/world/EdIconObject.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cEdObjBillboard;
class cEdObjParticleSystem;
class iEdObjLightMask;
class iLight;
class iTexture;

// The gobo blending a text names, case-insensitive: "diffuse" 1, "specular" 2,
// "diffusespecular" 3, anything else 1.
int GoboTypeFromString(const tString& asText);
// 2 "Specular", 3 "DiffuseSpecular", any other value "Diffuse".
tString GoboTypeToString(int alType);
// "none" 0, "loop" 1, "oscillate" 2, case-insensitive, anything else 0.
int GoboAnimModeFromString(const tString& asText);

class cTypeLight : public iEdScnObjType {
 public:
  // What "ConnectedLightMaskID" holds for a light connected to no mask.
  static constexpr uint32_t kNoMask = 0xFFFFFFFFu;

  enum eFloatProp : int {
    eFloatProp_Radius = 60,
    eFloatProp_FalloffPow = 61,
    eFloatProp_GoboAnimFrameTime = 62,
    eFloatProp_GoboAnimStartTime = 63,
    eFloatProp_FlickerOnMinLength = 64,
    eFloatProp_FlickerOnMaxLength = 65,
    eFloatProp_FlickerOffMinLength = 66,
    eFloatProp_FlickerOffMaxLength = 67,
    eFloatProp_FlickerOffRadius = 68,
    eFloatProp_FlickerOnFadeMinLength = 69,
    eFloatProp_FlickerOnFadeMaxLength = 70,
    eFloatProp_FlickerOffFadeMinLength = 71,
    eFloatProp_FlickerOffFadeMaxLength = 72,
    eFloatProp_Brightness = 73,
  };
  enum eBoolProp : int {
    eBoolProp_FlickerActive = 60,
    eBoolProp_FlickerFade = 61,
    eBoolProp_CastShadows = 62,
    eBoolProp_ShadowsAffectStatic = 63,
    eBoolProp_ShadowsAffectDynamic = 64,
    eBoolProp_AffectedBySSAO = 65,
  };
  enum eColorProp : int { eColorProp_Diffuse = 60, eColorProp_FlickerOff = 61 };
  enum eStringProp : int {
    eStringProp_Gobo = 60,
    eStringProp_GoboType = 61,
    eStringProp_GoboAnimMode = 62,
    eStringProp_FlickerOnSound = 63,
    eStringProp_FlickerOffSound = 64,
    eStringProp_FlickerOnPS = 65,
    eStringProp_FlickerOffPS = 66,
    eStringProp_ShadowResolution = 67,
  };
  enum eUIntProp : int { eUIntProp_ConnectedLightMaskID = 60 };

  // The three kinds are added by Init.
  cTypeLight();

  bool Init() override;
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
};

// The base of the three kinds: they share the name registry of "Light".
class iLightSubType : public iEdScnObjType {
 public:
  iLightSubType(const tWString& asName, const tString& asXmlElementName);
};

// Keeps, in memory only, the IDs of the billboards attached to the light, so a light brought back
// by undo or redo takes them again.
class iEdObjLightData : public iEdScnObjData {
 public:
  explicit iEdObjLightData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  void CopyFromObject(iEdObject* apObject) override;
  // Pass 2 attaches the remembered billboards that still exist.
  void CopyToObject(iEdObject* apObject, int alPass) override;

 private:
  std::vector<uint32_t> mvBillboardIDs;
};

class iEdObjLight : public iEdScnObject {
 public:
  explicit iEdObjLight(iEdObjectData* apData);
  ~iEdObjLight() override;

  bool SetPropertyFloat(int alId, float afValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool SetPropertyUInt(int alId, uint32_t alValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool GetPropertyUInt(int alId, uint32_t& alValue) override;

  // Runs the scene-object refresh, then pushes a changed gobo to the engine light.
  bool UpdateEntity(bool abForce) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;

  virtual void SetGobo(const tString& asFile);
  virtual void SetRadius(float afX);
  virtual void DrawLightHelpers(const cEdViewportDrawData* apData) { (void)apData; }
  // The gobo texture of the file (the caller owns the reference); null when it does not load.
  virtual iTexture* LoadGoboTexture(const tString& asFile, const tString& asAnimMode) = 0;

  void SetDiffuseColor(const cColor& aColor);
  void SetFalloffPow(float afX);
  void SetBrightness(float afX);
  void SetGoboAnimMode(const tString& asMode);
  tString GetGoboType() const;

  // Each pair keeps min <= max: a min above the max raises the max, a max below the min lowers it.
  void SetFlickerOnMinLength(float afX) { SetMin(mfFlickerOnMin, mfFlickerOnMax, afX); }
  void SetFlickerOnMaxLength(float afX) { SetMax(mfFlickerOnMin, mfFlickerOnMax, afX); }
  void SetFlickerOffMinLength(float afX) { SetMin(mfFlickerOffMin, mfFlickerOffMax, afX); }
  void SetFlickerOffMaxLength(float afX) { SetMax(mfFlickerOffMin, mfFlickerOffMax, afX); }
  void SetFlickerOnFadeMinLength(float afX) { SetMin(mfOnFadeMin, mfOnFadeMax, afX); }
  void SetFlickerOnFadeMaxLength(float afX) { SetMax(mfOnFadeMin, mfOnFadeMax, afX); }
  void SetFlickerOffFadeMinLength(float afX) { SetMin(mfOffFadeMin, mfOffFadeMax, afX); }
  void SetFlickerOffFadeMaxLength(float afX) { SetMax(mfOffFadeMin, mfOffFadeMax, afX); }
  // Hands a changed flicker to the engine light in one call; nothing when nothing changed.
  void ApplyFlicker();

  // The mask is kept as the ID the map gave; kNoMask alone means none (0 is an ID). An ID naming an
  // object that is not a light mask leaves the connection as it was; one naming a mask connects
  // the light to it, and a mask made later finds the light by that ID.
  void SetConnectedLightMaskID(uint32_t alID);
  uint32_t GetConnectedLightMaskID() const { return mlConnectedMaskID; }
  // Leaves the old mask's list (unless the old mask is going and says not to), joins the new
  // one's, and gives the engine light the new engine mask; null connects to none.
  void SetConnectedLightMask(iEdObjLightMask* apMask, bool abNotifyOld);
  iEdObjLightMask* GetConnectedLightMask() const { return mpMask; }

  // The billboards and particle systems connected to the light. One joins the waiting list and
  // is handed to the engine light once its engine object exists (at once when it does, otherwise
  // at a later refresh of the light); it is told to take this light as its light. The light owns
  // none of them: each leaves the lists when it goes or connects elsewhere.
  void AddConnectedBillboard(cEdObjBillboard* apBillboard);
  void RemoveConnectedBillboard(cEdObjBillboard* apBillboard);
  void AddConnectedParticleSystem(cEdObjParticleSystem* apSystem);
  void RemoveConnectedParticleSystem(cEdObjParticleSystem* apSystem);
  const std::vector<cEdObjBillboard*>& GetConnectedBillboards() const { return mvBillboards; }
  const std::vector<cEdObjParticleSystem*>& GetConnectedParticleSystems() const { return mvParticleSystems; }
  bool HasWaitingAttachments() const { return !mvBillboardsWaiting.empty() || !mvParticleSystemsWaiting.empty(); }

  iLight* GetEngineLight() const;
  float GetRadius() const { return mfRadius; }
  const cColor& GetDiffuseColor() const { return mDiffuseColor; }
  const tString& GetGobo() const { return msGobo; }
  bool GetShadowsAffectStatic() const { return mbShadowsAffectStatic; }
  bool GetShadowsAffectDynamic() const { return mbShadowsAffectDynamic; }

 private:
  void SetMin(float& afMin, float& afMax, float afX);
  // Hands the waiting objects whose engine object exists to the engine light.
  void AttachWaiting();
  void SetMax(float& afMin, float& afMax, float afX);

  tString msShadowResolution = "High";
  bool mbCastShadows = false;
  bool mbShadowsAffectStatic = true;
  bool mbShadowsAffectDynamic = true;
  tString msGobo;
  tString msGoboAnimMode = "None";
  float mfGoboFrameTime = 1;
  float mfGoboStartTime = 0;
  bool mbGoboChanged = true;
  // What "GoboType" holds while no engine light exists.
  int mlGoboType = 1;
  float mfRadius = 1;
  cColor mDiffuseColor = cColor(0, 0, 0, 1);
  float mfFalloffPow = 1;
  bool mbFlickerChanged = false;
  bool mbFlickerActive = false;
  float mfFlickerOnMin = 0, mfFlickerOnMax = 0;
  tString msFlickerOnSound, msFlickerOnPS;
  float mfFlickerOffMin = 0, mfFlickerOffMax = 0;
  tString msFlickerOffSound, msFlickerOffPS;
  float mfFlickerOffRadius = 0;
  cColor mFlickerOffColor = cColor(0, 0, 0, 1);
  bool mbFlickerFade = false;
  float mfOnFadeMin = 0, mfOnFadeMax = 0, mfOffFadeMin = 0, mfOffFadeMax = 0;
  uint32_t mlConnectedMaskID = cTypeLight::kNoMask;
  iEdObjLightMask* mpMask = nullptr;
  bool mbAffectedBySSAO = true;
  float mfBrightness = 1;
  std::vector<cEdObjBillboard*> mvBillboardsWaiting;
  std::vector<cEdObjBillboard*> mvBillboards;
  std::vector<cEdObjParticleSystem*> mvParticleSystemsWaiting;
  std::vector<cEdObjParticleSystem*> mvParticleSystems;
};

// The engine side of a light: its engine light and its billboard icon ("Light" plus the kind's
// text). Each kind creates its engine light in Create.
class iIconObjectLight : public iIconObject {
 public:
  iIconObjectLight(iEdObjLight* apParent, const tString& asKindText);
  ~iIconObjectLight() override;

  bool HasEntity() const override { return mpLight != nullptr; }
  void SetWorldMatrix(const cMatrixf& amtxX) override;
  // The icon, the flicker and the shadow casters the light affects.
  void UpdateEnabledState() override;
  // The engine light shows while the type is visible and enabled.
  void UpdateVisibility() override;

  iLight* GetLight() const { return mpLight; }

 protected:
  iRenderable* GetRenderable() const override;
  cWorld* GetEngineWorld() const;
  void SetLight(iLight* apLight) { mpLight = apLight; }

 private:
  iLight* mpLight = nullptr;
};

}  // namespace vyke
