#pragma once

// cEnvironmentParticles: weather particles around the camera of a world. One static buffer holds
// a cube of random quads; the renderer draws it once per layer, each layer with its own drifting
// offset and rotation, wrapped into a box that travels with the camera. Owned by its world;
// main thread only (the world's update and the renderer's pass).

#include <list>
#include <vector>

#include "engine/system/BoundingVolume.h"
#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cGraphics;
class cLightSpot;
class cPrepParserVarContainer;
class cResources;
class cWorld;
class iEntity3D;
class iGpuProgram;
class iRenderer;
class iTexture;
class iVertexBuffer;
class cFrustum;

// The box of an entity (or physics body) that particles stay out of (subtractive) or inside.
class cEnvironmentParticles_ClipArea : public iScriptableBaseClass {
 public:
  tString GetScriptableClassName() const override { return "cEnvironmentParticles_ClipArea"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  tID m_idEntity = tID_Invalid;
  // The entity's transform update count and activity when the matrix was last computed.
  int mlTransformCount = -1;
  bool mbActive = false;
  bool mbSubtractive = true;
  // World space to the box's unit cube [-1, 1]^3.
  cMatrixf m_mtxInvClipBox;
};

class cEnvironmentParticles : public iScriptableBaseClass {
 public:
  // Capacity of the layer arrays and the most layers drawn.
  static constexpr int kMaxLayers = 30;
  // The count comes from a map or the editor; the buffer takes four vertices and six indices
  // per particle in 32-bit counts, so a count beyond this is lowered with an error.
  static constexpr int kMaxParticles = 100000;
  // Clip areas a saved state may bring; the program holds one matrix per area.
  static constexpr int kMaxSavedClipAreas = 64;

  cEnvironmentParticles(const tString& asName, cWorld* apWorld, cGraphics* apGraphics, cResources* apResources);
  ~cEnvironmentParticles() override;
  cEnvironmentParticles(const cEnvironmentParticles&) = delete;
  cEnvironmentParticles& operator=(const cEnvironmentParticles&) = delete;

  tString GetScriptableClassName() const override { return "cEnvironmentParticles"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Saved state is outside input: a spot-light or entity identifier that is not well formed, or a
  // clip-area array whose count disagrees with its elements, is refused with an error.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // Fills a new buffer with alParticleNum quads at random places in a cube of side afBoxSize.
  void Setup(float afBoxSize, int alParticleNum, const cVector2f& avParticleSize, const cVector2l& avSubDivUV,
             bool abAffectedByLight, iTexture* apTexture);
  bool IsSetUp() const { return mbIsSetUp; }

  // ---- Settings ----
  const tString& GetName() const { return msName; }
  cWorld* GetWorld() const { return mpWorld; }
  float GetBoxSize() const { return mfBoxSize; }
  int GetParticleNum() const { return mlParticleNum; }
  void SetBoxDistance(float afX) { mfBoxDistance = afX; }
  float GetBoxDistance() const { return mfBoxDistance; }
  float GetFadeInStart() const { return mfFadeInStart; }
  float GetFadeInEnd() const { return mfFadeInEnd; }
  float GetFadeOutStart() const { return mfFadeOutStart; }
  float GetFadeOutEnd() const { return mfFadeOutEnd; }
  void SetFadeInStart(float afX) { mfFadeInStart = afX; }
  void SetFadeInEnd(float afX) { mfFadeInEnd = afX; }
  void SetFadeOutStart(float afX) { mfFadeOutStart = afX; }
  void SetFadeOutEnd(float afX) { mfFadeOutEnd = afX; }
  void SetColor(const cColor& aColor) { mColor = aColor; }
  cColor GetColor() const { return mColor; }
  void SetBrightness(float afX) { mfBrightness = afX; }
  float GetBrightness() const { return mfBrightness; }
  void SetVisible(bool abX) { mbVisible = abX; }
  void SetGravityVelocity(const cVector3f& avX);
  cVector3f GetGravityVelocity() const { return mvGravityVelocity; }
  void SetWindVelocity(const cVector3f& avX);
  cVector3f GetWindVelocity() const { return mvWindVelocity; }
  void SetRotateVelocity(const cVector3f& avX);
  cVector3f GetRotateVelocity() const { return mvRotateVelocity; }
  // Layers, 0 to 30; a fraction draws one more, fainter layer.
  void SetIterationNum(float afNum);
  float GetIterationNum() const { return mfIterationNum; }
  int GetIterationNumInt() const { return mlIterationNum; }
  void SetGravitySpeedRandomAmount(float afX);
  void SetWindSpeedRandomAmount(float afX);
  void SetWindDirectionRandomAmount(float afX);
  void SetRotateSpeedRandomAmount(float afX);
  void SetRotateSpeedRandomBothDirs(bool abX);
  void SetClipActive(bool abX);
  bool GetClipActive() const { return mbClipActive; }
  // Null does nothing; an entity already clipping only changes its subtractive flag.
  void AddClipArea(iEntity3D* apClipEntity, bool abSubtractive);
  void RemoveClipArea(iEntity3D* apClipEntity);
  const std::list<cEnvironmentParticles_ClipArea>& GetClipAreas() const { return mlstClipAreas; }
  // Null clears the light; the multiplier is always kept.
  void SetSpotLight(cLightSpot* apSpotLight, float afMul);
  const tID& GetSpotLightID() const { return m_idSpotLight; }
  float GetSpotLightMul() const { return mfSpotLightMul; }
  // The old texture goes back to the texture manager.
  void SetTexture(iTexture* apTexture);
  iTexture* GetTexture() const { return mpTexture; }
  void SetUseDepthOfField(bool abX);

  // ---- The world's step ----
  // Layer velocities when a setting changed, then the drift, then the clip boxes.
  void Update(float afTimeStep);
  const cVector3f& GetLayerOffset(int alLayer) const { return mvLayerOffset[alLayer]; }
  void SetLayerOffset(int alLayer, const cVector3f& avX) { mvLayerOffset[alLayer] = avX; }
  const cVector3f& GetLayerRotation(int alLayer) const { return mvLayerRotation[alLayer]; }
  void SetLayerRotation(int alLayer, const cVector3f& avX) { mvLayerRotation[alLayer] = avX; }
  const cVector3f& GetLayerGravity(int alLayer) const { return mvLayerGravity[alLayer]; }
  const cVector3f& GetLayerWind(int alLayer) const { return mvLayerWind[alLayer]; }
  const cVector3f& GetLayerRotateVelocity(int alLayer) const { return mvLayerRotateVelocity[alLayer]; }

  // ---- The renderer's pass ----
  bool IsVisibleInFrustum(cFrustum* apFrustum);
  // Rebuilt first when a flag it depends on changed; null when it could not be built.
  iGpuProgram* GetGpuProgram();
  // The preprocessor variables the next program is built with.
  void GetProgramVariables(cPrepParserVarContainer& aVars) const;
  bool ProgramNeedsUpdate() const { return mbProgramNeedsUpdate; }
  // The depth-of-field values are the four the renderer prepared for this pass.
  void SetUpFrameUniforms(iRenderer* apRenderer, const cVector4f& avDepthOfFieldParams = cVector4f(0, 0, 0, 0));
  void SetUpLayerUniforms(int alLayer);
  iVertexBuffer* GetVertexBuffer() const { return mpVtxBuffer; }

 private:
  void UpdateLayers();
  // The area's entity, or else the physics body of its identifier; null when both are gone.
  iEntity3D* FindClipEntity(const cEnvironmentParticles_ClipArea& aArea) const;
  void UpdateClipBox(cEnvironmentParticles_ClipArea& aArea, iEntity3D* apEntity);

  tString msName;
  cWorld* mpWorld;
  cGraphics* mpGraphics;
  cResources* mpResources;
  iVertexBuffer* mpVtxBuffer = nullptr;
  iGpuProgram* mpProgram = nullptr;
  iTexture* mpTexture = nullptr;
  bool mbProgramNeedsUpdate = true;
  bool mbIsSetUp = false;
  bool mbVisible = true;
  bool mbUseDepthOfField = false;
  float mfBoxSize = 0;
  float mfBoxDistance = 2;
  int mlParticleNum = 0;
  cVector2f mvParticleSize = cVector2f(0, 0);
  cVector2l mvSubDivUV = cVector2l(1, 1);
  bool mbAffectedByLight = false;
  float mfIterationNum = 1;
  int mlIterationNum = 1;
  cColor mColor = cColor(1, 1, 1, 1);
  float mfBrightness = 1;
  float mfFadeInStart = 0.2f, mfFadeInEnd = 1;
  float mfFadeOutStart = 10, mfFadeOutEnd = 20;
  cVector3f mvGravityVelocity = cVector3f(0, -0.1f, 0);
  cVector3f mvWindVelocity = cVector3f(0, 0, 0);
  cVector3f mvRotateVelocity = cVector3f(0, 0, 0);
  float mfGravitySpeedRandomAmount = 0;
  float mfWindSpeedRandomAmount = 0;
  float mfWindDirectionRandomAmount = 0;
  float mfRotateSpeedRandomAmount = 0;
  bool mbRotateSpeedRandomBothDirs = false;
  bool mbClipActive = true;
  std::list<cEnvironmentParticles_ClipArea> mlstClipAreas;
  tID m_idSpotLight = tID_Invalid;
  float mfSpotLightMul = 1;
  bool mbLayerSettingsChanged = true;
  cVector3f mvLayerOffset[kMaxLayers];
  cVector3f mvLayerRotation[kMaxLayers];
  cVector3f mvLayerGravity[kMaxLayers];
  cVector3f mvLayerWind[kMaxLayers];
  cVector3f mvLayerRotateVelocity[kMaxLayers];
  cVector3f mvLightProbePos[3];
  float mfLightProbeLevel[3] = {0, 0, 0};
  cBoundingVolume mLightProbeBV[3];
  // The clip matrices of a frame's upload, kept so a frame allocates nothing.
  std::vector<cMatrixf> mvIntersectClipScratch;
  std::vector<cMatrixf> mvSubtractClipScratch;
};

}  // namespace vyke
