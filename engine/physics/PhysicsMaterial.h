#pragma once

// iPhysicsMaterial: a named surface kind of a physics world (grass, rock, mud) with an id from
// 0 to 254, its contact values and how each combines with another material's. The world owns
// its materials; every world has "Default" (id 0). The back end tells its solver of changes.

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSurfaceData;

enum ePhysicsMaterialCombMode {
  ePhysicsMaterialCombMode_Average = 0,
  ePhysicsMaterialCombMode_Min = 1,
  ePhysicsMaterialCombMode_Multiply = 2,
  ePhysicsMaterialCombMode_Max = 3,
  ePhysicsMaterialCombMode_LastEnum,
};

// Scriptable for its class name only: a material declares and saves no members.
class iPhysicsMaterial : public iScriptableBaseClass {
 public:
  iPhysicsMaterial(const tString& asName, int alId) : msName(asName), mlId(alId), mpReferences{this, nullptr} {}
  ~iPhysicsMaterial() override = default;
  iPhysicsMaterial(const iPhysicsMaterial&) = delete;
  iPhysicsMaterial& operator=(const iPhysicsMaterial&) = delete;

  tString GetScriptableClassName() const override { return "iPhysicsMaterial"; }

  const tString& GetName() const { return msName; }
  int GetId() const { return mlId; }

  void SetSoftness(float afX) { mfSoftness = afX; OnChanged(); }
  float GetSoftness() const { return mfSoftness; }
  void SetElasticity(float afX) { mfElasticity = afX; OnChanged(); }
  float GetElasticity() const { return mfElasticity; }
  void SetStaticFriction(float afX) { mfStaticFriction = afX; OnChanged(); }
  float GetStaticFriction() const { return mfStaticFriction; }
  void SetKineticFriction(float afX) { mfKineticFriction = afX; OnChanged(); }
  float GetKineticFriction() const { return mfKineticFriction; }
  void SetFrictionCombMode(ePhysicsMaterialCombMode aMode) { mFrictionMode = aMode; OnChanged(); }
  ePhysicsMaterialCombMode GetFrictionCombMode() const { return mFrictionMode; }
  void SetElasticityCombMode(ePhysicsMaterialCombMode aMode) { mElasticityMode = aMode; OnChanged(); }
  ePhysicsMaterialCombMode GetElasticityCombMode() const { return mElasticityMode; }
  // Stored only: the pair values pick it up at the next change of another setting.
  void SetSoftnessCombMode(ePhysicsMaterialCombMode aMode) { mSoftnessMode = aMode; }
  ePhysicsMaterialCombMode GetSoftnessCombMode() const { return mSoftnessMode; }
  // Frictions, softness, its mode, the friction mode and the surface data, then elasticity and its
  // mode while the second reference is null.
  void CopySettingsFrom(iPhysicsMaterial* apOther);
  // Materials that follow this one's settings: the first is the material itself, the second
  // none. A surface data that sets the material up has every other one copy it.
  iPhysicsMaterial* GetReference(int alIdx) const { return alIdx == 0 || alIdx == 1 ? mpReferences[alIdx] : nullptr; }

  cSurfaceData* GetSurfaceData() const { return mpSurfaceData; }
  void SetSurfaceData(cSurfaceData* apData) { mpSurfaceData = apData; }
  bool GetPreloaded() const { return mbPreloaded; }
  void SetPreloaded(bool abX) { mbPreloaded = abX; }

 protected:
  // After every change that the pair values depend on; the back end rebuilds them.
  virtual void OnChanged() {}

 private:
  tString msName;
  int mlId;
  iPhysicsMaterial* mpReferences[2];
  bool mbPreloaded = false;
  cSurfaceData* mpSurfaceData = nullptr;
  ePhysicsMaterialCombMode mFrictionMode = ePhysicsMaterialCombMode_Average;
  ePhysicsMaterialCombMode mElasticityMode = ePhysicsMaterialCombMode_Average;
  ePhysicsMaterialCombMode mSoftnessMode = ePhysicsMaterialCombMode_Average;
  float mfSoftness = 0.1f;
  float mfElasticity = 0.5f;
  float mfStaticFriction = 0.3f;
  float mfKineticFriction = 0.3f;
};

}  // namespace vyke
