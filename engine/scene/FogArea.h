/*
 * Declares a renderable that has no mesh or material of its own and instead offers the renderers a
 * model matrix and a set of fog parameters to read. The parameter setters only store a value for
 * the next reader. SetSize does more, because the bounding volume and the world transform have to
 * follow the new extents.
 */
#pragma once

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cResources;

// A box of local fog: a unit box stretched by its size through the model matrix, in which the
// renderers blend a fog colour between two distances. Owned by its world.
class cFogArea : public iRenderableEntity {
 public:
  cFogArea(const tString& asName, cResources* apResources);

  // Null here and from GetVertexBuffer, so code that walks renderables has to test both results
  // before using them.
  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  // The world matrix scaled by the size.
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_FogArea; }
  // Nothing is prepared per viewport, so success is reported at once.
  bool UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) override {
    (void)apFrustum;
    (void)afFrameTime;
    return true;
  }
  void SetBeyondFogFlag(bool abX) override { mbRenderableBool = abX; }
  bool GetBeyondFogFlag() override { return mbRenderableBool; }
  // Counts transform updates. The model matrix depends on the size as well, and SetSize calls
  // UpdateWorldTransform after storing a new one.
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_FogArea; }
  tString GetScriptableClassName() const override { return "cFogArea"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // Resizes the bounding volume to the same extents.
  void SetSize(const cVector3f& avSize);
  const cVector3f& GetSize() const { return mvSize; }
  void SetColor(const cColor& aCol) { mColor = aCol; }
  const cColor& GetColor() const { return mColor; }
  // Kept apart from the colour: GetColor returns the colour without it, so a reader that wants
  // both combines them itself.
  void SetBrightness(float afX) { mfBrightness = afX; }
  float GetBrightness() const { return mfBrightness; }
  // Stored as given, without a check against the end distance; the defaults are 0 and 10.
  void SetStart(float afX) { mfStart = afX; }
  float GetStart() const { return mfStart; }
  void SetEnd(float afX) { mfEnd = afX; }
  float GetEnd() const { return mfEnd; }
  void SetFalloffExp(float afX) { mfFalloffExp = afX; }
  float GetFalloffExp() const { return mfFalloffExp; }
  void SetShowBacksideWhenOutside(bool abX) { mbShowBacksideWhenOutside = abX; }
  bool GetShowBacksideWhenOutside() const { return mbShowBacksideWhenOutside; }
  void SetShowBacksideWhenInside(bool abX) { mbShowBacksideWhenInside = abX; }
  bool GetShowBacksideWhenInside() const { return mbShowBacksideWhenInside; }
  void SetIsUnderwater(bool abX) { mbUnderwater = abX; }
  bool GetIsUnderwater() const { return mbUnderwater; }
  void SetNoiseTurbulence(const cVector3f& avX) { mvNoiseTurbulence = avX; }
  const cVector3f& GetNoiseTurbulence() const { return mvNoiseTurbulence; }
  void SetNoiseStrength(float afX) { mfNoiseStrength = afX; }
  float GetNoiseStrength() const { return mfNoiseStrength; }
  void SetNoiseSize(float afX) { mfNoiseSize = afX; }
  float GetNoiseSize() const { return mfNoiseSize; }
  void SetNoiseCameraMovement(float afX) { mfNoiseCameraMovement = afX; }
  float GetNoiseCameraMovement() const { return mfNoiseCameraMovement; }
  void SetFogSkybox(bool abX) { mbFogSkybox = abX; }
  bool GetFogSkybox() const { return mbFogSkybox; }

 private:
  cColor mColor = cColor(1, 1, 1, 1);
  float mfBrightness = 1.0f;
  // Change it through SetSize, or the bounding volume keeps the old extents. The default equals
  // the size the constructor gives the volume.
  cVector3f mvSize = cVector3f(1, 1, 1);
  float mfStart = 0;
  float mfEnd = 10.0f;
  float mfFalloffExp = 1.0f;
  bool mbShowBacksideWhenOutside = true;
  bool mbShowBacksideWhenInside = true;
  bool mbUnderwater = false;
  cVector3f mvNoiseTurbulence = cVector3f(0.5f, 0.5f, 0.5f);
  float mfNoiseStrength = 0;
  float mfNoiseSize = 8.0f;
  float mfNoiseCameraMovement = 0.25f;
  bool mbRenderableBool = false;
  bool mbFogSkybox = false;
  // Holds the last result of GetModelMatrix. After a move or a resize it is out of date until that
  // method runs again.
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
