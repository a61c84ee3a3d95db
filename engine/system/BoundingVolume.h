#pragma once

// cBoundingVolume: where an object is and how much room it takes. A box in the object's local
// space plus the object's transform give a world-aligned box and a sphere radius, both stored
// relative to the position so that moving the object never recomputes them.

#include <utility>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// A vertex array handed to AddArrayPoints: the address of its first float and its vertex count.
using tVertexArrayPoints = std::pair<const float*, int>;
using tVertexArrayPointsVec = std::vector<tVertexArrayPoints>;

class cBoundingVolume : public iScriptableReferenceClass {
 public:
  cBoundingVolume() = default;
  // A copy is a volume of its own: it has no owner, whatever the original's.
  cBoundingVolume(const cBoundingVolume& aOther);
  // Copies flags, transform, corners and radius; the destination keeps its reference count and owner.
  cBoundingVolume& operator=(const cBoundingVolume& aOther);

  // A volume embedded in another counted object lives as long as that object: its references
  // are the owner's. Null (the default) for a volume counted on its own.
  void SetReferenceOwner(iScriptableReferenceClass* apOwner) { mpReferenceOwner = apOwner; }
  iScriptableReferenceClass* GetReferenceOwner() const { return mpReferenceOwner; }
  void AddRef() override;
  void Release() override;

  tString GetScriptableClassName() const override { return "cBoundingVolume"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  void SetLocalMinMax(const cVector3f& avMin, const cVector3f& avMax, bool abUpdateSize = true);
  // A local box centred on the local origin.
  void SetSize(const cVector3f& avSize, bool abUpdateSize = true);
  void SetTransform(const cMatrixf& a_mtxTransform, bool abUpdateSize = true);
  // Moves the volume; the derived box and radius stay valid as they are relative to the position.
  void SetPosition(const cVector3f& avPos) { m_mtxTransform.SetTranslation(avPos); }

  cVector3f GetPosition() const { return m_mtxTransform.GetTranslation(); }
  const cMatrixf& GetTransform() const { return m_mtxTransform; }
  const cVector3f& GetLocalMin() const { return mvLocalMin; }
  const cVector3f& GetLocalMax() const { return mvLocalMax; }
  cVector3f GetLocalCenter() const { return (mvLocalMax + mvLocalMin) * 0.5f; }

  cVector3f GetMin() const { return GetPosition() + mvMin; }
  cVector3f GetMax() const { return GetPosition() + mvMax; }
  cVector3f GetWorldCenter() const { return GetPosition() + (mvMax + mvMin) * 0.5f; }
  cVector3f GetSize() const { return mvMax - mvMin; }
  float GetRadius() const { return mfRadius; }

  // Recomputes the world-aligned box and radius from the local box and the transform's 3x3.
  void UpdateSize();

  // The local box becomes the bounds of every vertex (three floats, alStride floats apart).
  void AddArrayPoints(const tVertexArrayPointsVec& avArrays, int alStride);

 private:
  cMatrixf m_mtxTransform;
  cVector3f mvLocalMax;
  cVector3f mvLocalMin;
  cVector3f mvMax;
  cVector3f mvMin;
  float mfRadius = 0.0f;
  iScriptableReferenceClass* mpReferenceOwner = nullptr;
};

}  // namespace vyke
