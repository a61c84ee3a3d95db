#pragma once

#include "engine/scene/RopeEntity.h"

namespace vyke {

// A physics rope drawn as a strip of quads turned toward each viewer, one quad per particle pair.
// Owned by its world.
class cRopeEntityBillboard : public iRopeEntity {
 public:
  cRopeEntityBillboard(const tString& asName, cResources* apResources, cGraphics* apGraphics, iPhysicsRope* apRope,
                       int alMaxSegments);

  eEntityType GetEntityType() const override { return eEntityType_RopeEntityBillboard; }
  tString GetScriptableClassName() const override { return "cRopeEntityBillboard"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // Rebuilds the strip for the viewer of the frustum; every viewport, since it faces the camera.
  bool UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) override;
  // Written as given (times alpha with multiply-alpha-with-colour), without a linear conversion.
  void SetColor(const cColor& aColor) override;

  // Takes effect at the next colour change.
  void SetMultiplyAlphaWithColor(bool abX) { mbMultiplyAlphaWithColor = abX; }
  bool GetMultiplyAlphaWithColor() const { return mbMultiplyAlphaWithColor; }
  // Lowered to kMaxGeometryCount at construction, with a warning.
  int GetMaxSegments() const { return mlMaxSegments; }
  void SetLengthTileAmount(float afX) { mfLengthTileAmount = afX; }
  float GetLengthTileAmount() const { return mfLengthTileAmount; }
  void SetLengthTileSize(float afX) { mfLengthTileSize = afX; }
  float GetLengthTileSize() const { return mfLengthTileSize; }

 private:
  int mlMaxSegments;
  bool mbMultiplyAlphaWithColor = false;
  float mfLengthTileAmount = 1;
  float mfLengthTileSize = 1;
};

}  // namespace vyke
