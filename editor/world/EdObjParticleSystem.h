#pragma once

// Particle systems: a particle system file placed in the level with a colour, a brightness,
// distance fading and an optional light whose colour it follows. The wrapper is the object's icon
// and owns the engine particle system, which restarts whenever it dies so it keeps playing.

#include "editor/world/EdIconObject.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cParticleSystem;
class iEdObjLight;

class cTypeParticleSystem : public iEdScnObjType {
 public:
  enum eProp : int {
    eProp_File = 100,                  // string
    eProp_ConnectLight = 101,          // string
    eProp_Color = 100,                 // colour
    eProp_FadeAtDistance = 100,        // bool
    eProp_MinFadeDistanceStart = 100,  // float
    eProp_MaxFadeDistanceStart = 101,  // float
    eProp_MinFadeDistanceEnd = 102,    // float
    eProp_MaxFadeDistanceEnd = 103,    // float
    eProp_Brightness = 104,            // float
  };

  cTypeParticleSystem();
  iEdObjectData* CreateTypeSpecificData() override;
};

class cEdObjDataParticleSystem : public iEdScnObjData {
 public:
  explicit cEdObjDataParticleSystem(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override;
};

class cEdObjParticleSystem : public iEdScnObject {
 public:
  explicit cEdObjParticleSystem(iEdObjectData* apData) : iEdScnObject(apData) {}
  ~cEdObjParticleSystem() override;

  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;
  // The wrapper makes the engine particle system at once, from the file of pass 0.
  iEngineObject* BuildEngineObject() override;
  // The next refresh hands the values of the load to the engine particle system.
  void OnFinishCreation(bool abDeleteData) override;

  // The light is found by name whenever it is needed; a name that names no light is kept.
  void SetConnectedLight(const tWString& asName);
  void SetConnectedLightObject(iEdObjLight* apLight);
  // The light whose lists hold this object, kept by the light; each side clears the other's
  // link when it goes, whatever the order, so neither ever reaches the other destroyed.
  void SetListingLight(iEdObjLight* apLight) { mpListingLight = apLight; }
  iEdObjLight* GetListingLight() const { return mpListingLight; }
  iEdObjLight* GetConnectedLight() const;
  cParticleSystem* GetEngineParticleSystem() const;

 private:
  friend class cIconEntityPS;
  // The engine particle system joins or leaves the connected engine light's list.
  void AttachToLight();
  void DetachFromLight();

  tString msFile;
  cColor mColor = cColor(0, 0, 0, 1);
  bool mbFadeAtDistance = true;
  float mfMinFadeDistanceStart = 2, mfMaxFadeDistanceStart = 100;
  float mfMinFadeDistanceEnd = 1, mfMaxFadeDistanceEnd = 110;
  float mfBrightness = 1;
  tWString msConnectedLightName;
  iEdObjLight* mpListingLight = nullptr;
  bool mbFileChanged = false;
  bool mbValuesChanged = false;
};

class cIconEntityPS : public iIconObject {
 public:
  explicit cIconEntityPS(cEdObjParticleSystem* apParent) : iIconObject(apParent, "PS") {}
  ~cIconEntityPS() override;

  bool HasEntity() const override { return mpSystem != nullptr; }
  void SetWorldMatrix(const cMatrixf& amtxX) override;
  void SetCulledByDistance(bool abX) override;
  void UpdateEnabledState() override;
  void UpdateVisibility() override;

  cParticleSystem* GetSystem() const { return mpSystem; }

 private:
  // Makes the engine particle system again from the object's file; whether one exists now.
  bool Recreate();
  cWorld* GetEngineWorld() const;
  cParticleSystem* mpSystem = nullptr;
};

}  // namespace vyke
