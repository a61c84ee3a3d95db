#pragma once

// cMeshCreator: builds planes, cylinders and cones in code instead of loading them. Made and
// owned by the graphics module; the meshes it makes belong to the caller.

#include "engine/graphics/VertexBuffer.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cMesh;
class cResources;
class iLowLevelGraphics;

class cMeshCreator {
 public:
  cMeshCreator(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources)
      : mpLowLevelGraphics(apLowLevelGraphics), mpResources(apResources) {}

  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  cResources* GetResources() const { return mpResources; }

  // A plane parallel to one coordinate plane, its vertices relative to the corner with the
  // smaller in-plane values; null (with an error) for coincident or non-coplanar corners.
  cMesh* CreatePlane(const tString& asName, const cVector3f& avCornerA, const cVector3f& avCornerB,
                     const cVector2f& avCorner1UV, const cVector2f& avCorner2UV, const cVector2f& avCorner3UV,
                     const cVector2f& avCorner4UV, const tString& asMaterial, bool abVertexBufferFlag);
  // Size: x radius, y height. Closed at both ends.
  cMesh* CreateCylinder(const tString& asName, const cVector2f& avSize, int alSegments, const tString& asMaterial,
                        bool abVertexBufferFlag);
  iVertexBuffer* CreateConeVertexBuffer(const cVector2f& avSize, int alSegments, bool abVertexBufferFlag);
  cMesh* CreateCone(const tString& asName, const cVector2f& avSize, int alSegments, const tString& asMaterial,
                    bool abVertexBufferFlag);

  static void GetCirclePoints(float afRadius, float afAngleStep, float afHeight, tVector3fVec& avPoints);
  static void AddRingBandIndices(iVertexBuffer* apVtx, int alFirst, int alNum);
  static void AddFanIndices(iVertexBuffer* apVtx, int alCentre, int alFirstRing, int alNum);

 private:
  iVertexBuffer* NewBuffer(eVertexBufferUsage aUsage, bool abFlag, int alVertices, int alIndices);
  cMesh* MeshWithBuffer(const tString& asName, iVertexBuffer* apVtx, const tString& asMaterial);

  iLowLevelGraphics* mpLowLevelGraphics;
  cResources* mpResources;
};

}  // namespace vyke
