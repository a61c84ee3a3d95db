#pragma once

#include <vector>

#include "engine/scene/RopeEntity.h"

namespace vyke {

// A physics rope drawn as a tube: rings along a spline through the particles, each turned from
// the previous one as little as possible so the tube doesn't twist. Owned by its world.
class cRopeEntity3D : public iRopeEntity {
 public:
  cRopeEntity3D(const tString& asName, cResources* apResources, cGraphics* apGraphics, iPhysicsRope* apRope,
                int alMaxSegments, int alRingSegments);
  ~cRopeEntity3D() override = default;

  eEntityType GetEntityType() const override { return eEntityType_RopeEntity3D; }
  tString GetScriptableClassName() const override { return "cRopeEntity3D"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // Rebuilds the tube once per frame, only after the rope moved.
  void UpdateGraphicsForFrame(float afFrameTime) override;
  // Writes the colour in linear space to every vertex.
  void SetColor(const cColor& aColor) override;

  // Rings along the rope, at least 3.
  void SetMaxSegmentNum(int alNum);
  int GetMaxSegmentNum() const { return mlSegmentNum; }
  // Sides of a ring, at least 2.
  void SetRingSegmentNum(int alNum);
  int GetRingSegmentNum() const { return mlRingVertexNum - 1; }
  void SetUVScale(float afX) { mfUVScale = 1 / afX; }
  float GetUVScale() const { return 1 / mfUVScale; }
  // Given as (along, around); kept as (around, along).
  void SetTextureSize(const cVector2f& avSize) { mvTextureSize = cVector2f(avSize.y, avSize.x); }
  cVector2f GetTextureSize() const { return cVector2f(mvTextureSize.y, mvTextureSize.x); }

  // Indices the tube draws for the counts.
  static int GetDrawIndexNum(int alSegments, int alRingVertices);

 private:
  void WriteIndices();
  void WriteColors();
  void ResizeGeometry(int alSegments, int alRingVertices);

  int mlSegmentNum;
  int mlRingVertexNum;
  int mlLastUpdateCount = -1;
  std::vector<cVector3f> mvSplinePoints;
  std::vector<cVector3f> mvRingCenters;
  std::vector<cVector3f> mvRingDirections;
  float mfUVScale = 1;
  cVector2f mvTextureSize = cVector2f(1, 1);
};

}  // namespace vyke
