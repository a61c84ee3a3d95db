#pragma once

// cMeshCreator: builds planes, cylinders and cones in code instead of loading them. Made and
// owned by the graphics module; the meshes it makes belong to the caller.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/graphics/VertexBuffer.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cMesh;
class cResources;
class iLowLevelGraphics;

// A range of a vertex buffer's indices that MergeVertexBuffers moves into a shared buffer. An
// index count of -1 is every index of the buffer.
struct cVertexBufferPiece {
  iVertexBuffer* mpVtxBuffer = nullptr;
  int32_t mlIndexStart = 0;
  int32_t mlIndexCount = -1;
};
using tVertexBufferPieceVec = std::vector<cVertexBufferPiece>;

// (first index, index count) of one stitching variant of a terrain patch.
using tIndexRangeVec = std::vector<std::pair<int, int>>;

class cMeshCreator {
 public:
  // Variants of CreatePatchVertexBuffer's index sets, in the order they are appended.
  static constexpr int kPatchVariantNum = 9;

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

  // A plane in y = 0 centred on the origin, cut into square cells (one quad for a cell size of 0
  // or less), with an "Upper" sub-mesh facing up and, when two-sided, a "Lower" one facing down;
  // a side without a material name is left out. Null (with an error) when a material fails.
  cMesh* CreateGridPlane(const tString& asName, bool abTwoSided, const tString& asUpperMaterial,
                         const tString& asLowerMaterial, const cVector2f& avSize, float afCellSize,
                         float afTextureSize, bool abVertexBufferFlag);
  // The vertex grid of a terrain patch of n × n cells (n even) with nine index sets: whole, and
  // with edges stitched to neighbours of half the resolution; their ranges go to avIndexRanges.
  iVertexBuffer* CreatePatchVertexBuffer(const cVector3f& avMin, const cVector3f& avMax, int alCells,
                                         tIndexRangeVec& avIndexRanges, eVertexBufferType aType,
                                         eVertexBufferUsage aUsage, bool abVertexBufferFlag);
  // Copies the pieces into as few new buffers as the index limit and the byte limit (vertex and
  // index bytes of a buffer; each 0 or less: none) allow and points each piece at its new buffer
  // and range; an element mask of -1 keeps every element. False, changing nothing, when a piece
  // has no buffer or its range lies outside it.
  bool MergeVertexBuffers(tVertexBufferPieceVec& avPieces, eVertexBufferDrawType aDrawType,
                          eVertexBufferUsage aUsage, int alMaxIndices, int alElementMask, bool abReleaseSources,
                          int64_t alMaxBytes = 0);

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
