#pragma once

#include <list>

#include "engine/scene/Entity3D.h"

namespace vyke {

class cPostEffect_ToneMapping;


// An invisible unit box, placed and sized by its matrix, that sets the tone-mapping exposure
// while the camera is inside it. Owned by its world.
class cExposureArea : public iEntity3D {
 public:
  explicit cExposureArea(const tString& asName);

  eEntityType GetEntityType() const override { return eEntityType_ExposureArea; }
  tString GetScriptableClassName() const override { return "cExposureArea"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void UpdateBoundingVolume() override;
  bool IsStatic() const override { return false; }

  void SetExposure(float afX) { mfExposure = afX; }
  float GetExposure() const { return mfExposure; }
  void SetWhiteCut(float afX) { mfWhiteCut = afX; }
  float GetWhiteCut() const { return mfWhiteCut; }
  void SetTransitionTime(float afX) { mfTransitionTime = afX; }
  float GetTransitionTime() const { return mfTransitionTime; }
  void SetPriority(int alX) { mlPriority = alX; }
  int GetPriority() const { return mlPriority; }
  // A second area seen from this one as a window; not owned.
  void SetWindowArea(cExposureArea* apArea) { mpWindowArea = apArea; }
  cExposureArea* GetWindowArea() const { return mpWindowArea; }

  // True when the point lies in the area's world box, bounds included.
  bool Contains(const cVector3f& avPoint);
  // Fades the tone mapping to the area's exposure and white cut over its transition time.
  void ApplyTo(cPostEffect_ToneMapping* apToneMapping) const;
  // Of the areas that hold the point, the one of highest priority (the first of a tie); null
  // when none does.
  static cExposureArea* FindAreaAt(const std::list<cExposureArea*>& alstAreas, const cVector3f& avPoint);

 private:
  float mfExposure = 0;
  float mfWhiteCut = 3.2f;
  float mfTransitionTime = 0.5f;
  int32_t mlPriority = 0;
  cExposureArea* mpWindowArea = nullptr;
};

}  // namespace vyke
