#pragma once

// cBeam: a textured strip stretched from the entity to its end, which it owns and which moves on
// its own; the strip turns about its axis toward the viewer. Owned by its world.

#include "engine/graphics/EntityCallback.h"
#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cBeam;
class cGraphics;
class cMaterialManager;
class cResources;
class iLowLevelGraphics;

// The far end of a beam, with its own colour; owned by its beam.
class cBeamEnd : public iEntity3D {
 public:
  cBeamEnd(const tString& asName, cBeam* apBeam) : iEntity3D(asName), mpBeam(apBeam) {}

  eEntityType GetEntityType() const override { return eEntityType_BeamEnd; }
  tString GetScriptableClassName() const override { return "cBeamEnd"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  cBeam* GetBeam() const { return mpBeam; }

  // Writes the colour into the far vertices of the beam.
  void SetColor(const cColor& aColor);
  const cColor& GetColor() const { return mColor; }

 private:
  friend class cBeam;
  cColor mColor = cColor(1, 1, 1, 1);
  cBeam* mpBeam;
};

// Heard on the end's transform updates; the strip is rebuilt from the transform counts instead.
class cBeamEnd_UpdateCallback : public iEntityCallback {
 public:
  void OnTransformUpdate(iEntity3D* apEntity) override { (void)apEntity; }
};

class cBeam : public iRenderableEntity {
 public:
  cBeam(const tString& asName, cResources* apResources, cGraphics* apGraphics);
  ~cBeam() override;

  cMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_Beam; }
  // Rebuilds the strip when the beam or its end has moved.
  void UpdateGraphicsForFrame(float afFrameTime) override;
  bool IsVisible() override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_Beam; }
  tString GetScriptableClassName() const override { return "cBeam"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void UpdateBoundingVolume() override;

  cBeamEnd* GetEnd() const { return mpEnd; }
  const cVector3f& GetAxis() const { return mvAxis; }
  const cVector3f& GetMidPosition() const { return mvMidPosition; }
  // Takes over one user of the material, released through the material manager at destruction.
  void SetMaterial(cMaterial* apMaterial) { mpMaterial = apMaterial; }
  // x: width of the strip, y: length of one texture tile.
  void SetSize(const cVector2f& avSize);
  const cVector2f& GetSize() const { return mvSize; }
  void SetTileHeight(bool abX);
  bool GetTileHeight() const { return mbTileHeight; }
  // Takes effect at the next colour or brightness change.
  void SetMultiplyAlphaWithColor(bool abX) { mbMultiplyAlphaWithColor = abX; }
  bool GetMultiplyAlphaWithColor() const { return mbMultiplyAlphaWithColor; }
  void SetColor(const cColor& aColor);
  const cColor& GetColor() const { return mColor; }
  void SetBrightness(float afBrightness);
  float GetBrightness() const { return mfBrightness; }

 private:
  friend class cBeamEnd;
  // Writes a colour into two vertices and uploads the colours.
  void WriteColor(int alFirstVertex, const cColor& aLinear, float afAlpha);
  void WriteStartColor();
  void WriteEndColor();

  cMaterialManager* mpMaterialManager = nullptr;
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
  cMaterial* mpMaterial = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
  cBeamEnd* mpEnd = nullptr;  // owned
  cBeamEnd_UpdateCallback mEndCallback;
  int mlLastTransformCount = -1;
  int mlLastEndTransformCount = -1;
  cMatrixf m_mtxTempTransform;
  cVector2f mvSize = cVector2f(1, 1);
  cVector3f mvAxis = cVector3f(0, 1, 0);
  cVector3f mvMidPosition = cVector3f(0, 0, 0);
  bool mbTileHeight = true;
  bool mbMultiplyAlphaWithColor = false;
  cColor mColor = cColor(1, 1, 1, 1);
  float mfBrightness = 1;
};

}  // namespace vyke
