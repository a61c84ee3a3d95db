/*
 * Builds meshes and vertex buffers from code: cylinders, cones, planes, grid planes and flat
 * patches with stitched edges, and merges pieces of existing buffers into larger ones. The shape
 * methods fill a buffer vertex by vertex, add indices that rely on the exact order of those
 * vertices, compile it and wrap it in a cMesh. MergeVertexBuffers works in two passes: the first
 * checks the pieces and plans the merged buffers, the second copies the data, redirects the pieces
 * and lets go of the sources. Buffers come from the low-level graphics object, and the methods
 * allow for its absence.
 */
#include "engine/graphics/MeshCreator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/graphics/GraphicsFormatTables.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr tVertexCompileFlag kTangents = eVertexCompileFlag_CreateTangents;
constexpr float kTwoPi = 6.28318530717958647692f;

// A vector too short to have a direction is returned as it is, which avoids a division by zero.
cVector3f Normalised(const cVector3f& avX) {
  const float fLength = std::sqrt(avX.x * avX.x + avX.y * avX.y + avX.z * avX.z);
  return fLength > 1e-8f ? cVector3f(avX.x / fLength, avX.y / fLength, avX.z / fLength) : avX;
}

// One vertex of the shapes: position with w = 1, its normal, white, no texture coordinate.
void AddShapeVertex(iVertexBuffer* apVtx, const cVector3f& avPos, const cVector3f& avNormal) {
  const float vPos[3] = {avPos.x, avPos.y, avPos.z};
  const float vNormal[3] = {avNormal.x, avNormal.y, avNormal.z};
  const float vUv[3] = {0, 0, 0};
  apVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1.0f);
  apVtx->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
  apVtx->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
  apVtx->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
}

// The edges of a patch that meet a neighbour of half the resolution, per variant -1 to 7.
struct tPatchStitch {
  bool mbFirstRow, mbLastRow, mbFirstCol, mbLastCol;
};
// Entry k belongs to variant k - 1, and the index ranges of a patch are written in this order, so
// moving a row changes what a variant number draws. Variants 4 to 7 join two edges that share a
// corner; opposite edges are never stitched together.
constexpr tPatchStitch kPatchStitches[cMeshCreator::kPatchVariantNum] = {
    {false, false, false, false},  // -1
    {false, true, false, false},   // 0
    {false, false, true, false},   // 1
    {true, false, false, false},   // 2
    {false, false, false, true},   // 3
    {false, true, true, false},    // 4
    {true, false, true, false},    // 5
    {true, false, false, true},    // 6
    {false, true, false, true},    // 7
};

// Appends one variant's triangles, cell by cell, row by row.
void AddPatchIndices(iVertexBuffer* apVtx, int n, const tPatchStitch& aStitch) {
  // Vertices lie row by row with n + 1 in each row, so with n = 4 the vertex at row 1, column 2
  // has index 1 * 5 + 2 = 7.
  const auto Tri = [apVtx, n](int r0, int c0, int r1, int c1, int r2, int c2) {
    for (const auto& [r, c] : {std::pair(r0, c0), std::pair(r1, c1), std::pair(r2, c2)})
      apVtx->AddIndex(static_cast<uint32_t>(r * (n + 1) + c));
  };
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const bool bFirstCol = c == 0 && aStitch.mbFirstCol;
      const bool bLastCol = c == n - 1 && aStitch.mbLastCol;
      // Along a stitched edge one triangle spans two cells and leaves out the odd edge vertex,
      // which the coarser neighbour does not have. With n = 4 the first two cells of row 0 give
      // 0,2,6, then 0,6,5, then 6,2,7, and vertex 1 is not used. The even cell draws the wide
      // triangle and the odd cell only fills in beside it.
      if (r == 0 && aStitch.mbFirstRow) {
        if (c % 2 == 0) {
          Tri(r, c, r, c + 2, r + 1, c + 1);
          // In a corner where the first column is stitched too, this triangle reaches down two
          // rows and so leaves out the edge vertex at row 1.
          if (bFirstCol) Tri(r, c, r + 1, c + 1, r + 2, c);
          else Tri(r, c, r + 1, c + 1, r + 1, c);
        } else if (bLastCol) {
          // The last cell of the row draws the wide triangle of the last column, because the
          // column branch below is not reached for row 0.
          Tri(r, c + 1, r + 2, c + 1, r + 1, c);
        } else {
          Tri(r + 1, c, r, c + 1, r + 1, c + 1);
        }
      } else if (r == n - 1 && aStitch.mbLastRow) {
        // Row n - 1 is odd as n is even, so the wide triangles of the side columns that end here
        // were already drawn from row n - 2. That is why the first cell leaves out its second
        // triangle when the first column is stitched, and the last cell draws nothing when the
        // last column is.
        if (c % 2 == 0) {
          Tri(r + 1, c, r, c + 1, r + 1, c + 2);
          if (!bFirstCol) Tri(r, c, r, c + 1, r + 1, c);
        } else if (!bLastCol) {
          Tri(r, c, r, c + 1, r + 1, c + 1);
        }
      } else if (bFirstCol) {
        // The same pairing runs down the column: even rows draw the wide triangle over two rows
        // and odd rows only the rest of their cell.
        if (r % 2 == 0) {
          Tri(r, c, r + 1, c + 1, r + 2, c);
          Tri(r, c, r, c + 1, r + 1, c + 1);
        } else {
          Tri(r, c + 1, r + 1, c + 1, r + 1, c);
        }
      } else if (bLastCol) {
        if (r % 2 == 0) {
          Tri(r, c + 1, r + 2, c + 1, r + 1, c);
          Tri(r, c, r, c + 1, r + 1, c);
        } else {
          Tri(r, c, r + 1, c + 1, r + 1, c);
        }
      } else {
        // An ordinary cell is cut from its corner at (r, c) to the one at (r + 1, c + 1). The
        // stitched cells follow the same turning direction.
        Tri(r, c, r, c + 1, r + 1, c + 1);
        Tri(r, c, r + 1, c + 1, r + 1, c);
      }
    }
  }
}

// One element of the merged layout: the type, the format and the widest component count.
struct tMergeElement {
  eVertexBufferElement mType;
  int mFormat;
  int mlNum;
};

// A piece's place in its source buffer, found in the first pass.
struct tMergeSource {
  int mlIndexCount = 0;
  int mlFirstVertex = 0;
  int mlVertexNum = 0;
  int mlBuffer = 0;
};

// The format picks the typed getter, and a format without one gives nullptr, on which the merge
// leaves that element uncopied.
void* ElementData(iVertexBuffer* apVtx, eVertexBufferElement aType, int aFormat) {
  switch (aFormat) {
    case eVertexBufferElementFormat_Float: return apVtx->GetFloatArray(aType);
    case eVertexBufferElementFormat_Int: return apVtx->GetIntArray(aType);
    case eVertexBufferElementFormat_Byte: return apVtx->GetByteArray(aType);
    default: return nullptr;
  }
}

}  // namespace

// Creates the layout that AddShapeVertex and CreatePlane fill: a position of four floats, a
// normal, a colour and a texture coordinate of three floats. Each vertex must be added to all four
// arrays, or they fall out of step. Returns nullptr when there is no graphics object or no buffer
// could be made.
iVertexBuffer* cMeshCreator::NewBuffer(eVertexBufferUsage aUsage, bool abFlag, int alVertices, int alIndices) {
  if (mpLowLevelGraphics == nullptr) return nullptr;
  iVertexBuffer* pVtx = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject,
                                                                eVertexBufferDrawType_Tri, aUsage, abFlag, alVertices,
                                                                alIndices);
  if (pVtx == nullptr) return nullptr;
  pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pVtx->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  pVtx->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  return pVtx;
}

// Wraps a finished buffer in a mesh with the single sub-mesh "Main". A null buffer still gives a
// mesh, with its material but without geometry, so callers that want a failure to show must test
// the buffer first.
cMesh* cMeshCreator::MeshWithBuffer(const tString& asName, iVertexBuffer* apVtx, const tString& asMaterial) {
  cMaterialManager* pMaterials = mpResources ? mpResources->GetMaterialManager() : nullptr;
  auto* pMesh = new cMesh(asName, u"", pMaterials, mpResources ? mpResources->GetAnimationManager() : nullptr);
  pMesh->SetBuiltInCode(true);
  cSubMesh* pSub = pMesh->CreateSubMesh("Main");
  pSub->SetMaterialName(asMaterial);
  if (pMaterials && !asMaterial.empty()) pSub->SetMaterial(pMaterials->CreateMaterial(asMaterial));
  if (apVtx) {
    pSub->SetVertexBuffer(apVtx, 0, -1);
    pSub->SetBoundingBox(apVtx->GetAABBMin(), apVtx->GetAABBMax());
  }
  pMesh->CompileBonesAndSubMeshes();
  return pMesh;
}

// Appends points to the list without clearing it, starting on the positive x axis and turning
// towards positive z. A step of a quarter turn with radius 2 gives (2, h, 0), (0, h, 2), (-2, h,
// 0) and (0, h, -2). The start is not repeated at the end, so the index code has to close the ring
// itself.
void cMeshCreator::GetCirclePoints(float afRadius, float afAngleStep, float afHeight, tVector3fVec& avPoints) {
  // A step of 0 or less (or not a number) would never get round the circle.
  if (!(afAngleStep > 0.0f) || kTwoPi - afAngleStep < 0.0f) return;
  // The count is cut down to a whole number, so a step that does not divide the circle leaves a
  // wider last gap. Callers should take the ring size from the list.
  const int lNum = static_cast<int>(kTwoPi / afAngleStep);
  for (int k = 0; k < lNum; ++k) {
    const float fAngle = static_cast<float>(k) * afAngleStep;
    // Rounding to six decimals turns leftovers such as the cosine of a quarter turn, which is not
    // quite 0 in floating point, into plain zeros.
    avPoints.emplace_back(cMath::RoundFloatToDecimals(std::cos(fAngle) * afRadius, 6),
                          cMath::RoundFloatToDecimals(afHeight, 6),
                          cMath::RoundFloatToDecimals(std::sin(fAngle) * afRadius, 6));
  }
}

// Joins two rings of alNum vertices, the second stored directly after the first, with two
// triangles for each step. With a first index of 1 and rings of 4, the first step gives 1,5,2 and
// 2,5,6.
void cMeshCreator::AddRingBandIndices(iVertexBuffer* apVtx, int alFirst, int alNum) {
  const int a = alFirst, n = alNum;
  for (int i = 0; i < n - 1; ++i) {
    const int b = a + i;
    for (int lIdx : {b, b + n, b + 1, b + 1, b + n, b + n + 1}) apVtx->AddIndex(static_cast<uint32_t>(lIdx));
  }
  // The closing step goes from the last vertices back to the first ones, in the example 4,8,1 and
  // 1,8,5.
  for (int lIdx : {a + n - 1, a + 2 * n - 1, a, a, a + 2 * n - 1, a + n}) apVtx->AddIndex(static_cast<uint32_t>(lIdx));
}

// Closes a ring with triangles around a centre vertex, turning the opposite way to the top
// triangles of the cylinder and cone because this side is seen from below. With centre 9 and a
// ring of 4 from index 5 it gives 9,6,5, then 9,7,6, then 9,8,7, and last 9,5,8.
void cMeshCreator::AddFanIndices(iVertexBuffer* apVtx, int alCentre, int alFirstRing, int alNum) {
  for (int i = 0; i < alNum - 1; ++i)
    for (int lIdx : {alCentre, alFirstRing + i + 1, alFirstRing + i}) apVtx->AddIndex(static_cast<uint32_t>(lIdx));
  for (int lIdx : {alCentre, alFirstRing, alFirstRing + alNum - 1}) apVtx->AddIndex(static_cast<uint32_t>(lIdx));
}

// avSize.x is the radius and avSize.y the whole height, centred on the origin. The vertices are
// the top centre at 0, the top ring at 1 to n, the bottom ring at n + 1 to 2n and the bottom
// centre at 2n + 1. Four segments make 10 vertices and 16 triangles: 4 on top, 8 round the side
// and 4 below. If compiling fails, the mesh is returned without a buffer.
cMesh* cMeshCreator::CreateCylinder(const tString& asName, const cVector2f& avSize, int alSegments,
                                    const tString& asMaterial, bool abVertexBufferFlag) {
  iVertexBuffer* pVtx = NewBuffer(eVertexBufferUsage_Static, abVertexBufferFlag, 0, 0);
  const float h = avSize.y / 2;
  if (pVtx && alSegments > 0) {
    tVector3fVec vRing;
    GetCirclePoints(avSize.x, kTwoPi / static_cast<float>(alSegments), 0, vRing);
    const int n = static_cast<int>(vRing.size());
    AddShapeVertex(pVtx, cVector3f(0, h, 0), cVector3f(0, 1, 0));
    // Caps and side share these ring vertices, so each normal points away from the middle of the
    // cylinder instead of straight up or out.
    for (float fY : {h, -h})
      for (const cVector3f& v : vRing) AddShapeVertex(pVtx, cVector3f(v.x, fY, v.z), Normalised(cVector3f(v.x, fY, v.z)));
    AddShapeVertex(pVtx, cVector3f(0, -h, 0), cVector3f(0, -1, 0));
    for (int i = 0; i < n - 1; ++i)
      for (int lIdx : {0, i + 1, i + 2}) pVtx->AddIndex(static_cast<uint32_t>(lIdx));
    // The last top triangle joins ring vertex n to ring vertex 1.
    for (int lIdx : {0, n, 1}) pVtx->AddIndex(static_cast<uint32_t>(lIdx));
    AddRingBandIndices(pVtx, 1, n);
    AddFanIndices(pVtx, 2 * n + 1, n + 1, n);
    if (!pVtx->Compile(kTangents, true, true)) {
      delete pVtx;
      pVtx = nullptr;
    }
  }
  return MeshWithBuffer(asName, pVtx, asMaterial);
}

// The tip is vertex 0, the base ring is 1 to n at half the height below the origin, and the base
// centre is n + 1. Four segments make 6 vertices and 8 triangles. Returns nullptr for a segment
// count of 0 or less and when the buffer cannot be made or compiled.
iVertexBuffer* cMeshCreator::CreateConeVertexBuffer(const cVector2f& avSize, int alSegments, bool abVertexBufferFlag) {
  if (alSegments <= 0) return nullptr;
  iVertexBuffer* pVtx = NewBuffer(eVertexBufferUsage_Static, abVertexBufferFlag, 0, 0);
  if (pVtx == nullptr) return nullptr;
  const float h = avSize.y / 2;
  tVector3fVec vRing;
  GetCirclePoints(avSize.x, kTwoPi / static_cast<float>(alSegments), -h, vRing);
  const int n = static_cast<int>(vRing.size());
  AddShapeVertex(pVtx, cVector3f(0, h, 0), cVector3f(0, 1, 0));
  for (const cVector3f& v : vRing) AddShapeVertex(pVtx, v, Normalised(v));
  AddShapeVertex(pVtx, cVector3f(0, -h, 0), cVector3f(0, -1, 0));
  for (int i = 0; i < n - 1; ++i)
    for (int lIdx : {0, i + 1, i + 2}) pVtx->AddIndex(static_cast<uint32_t>(lIdx));
  for (int lIdx : {0, n, 1}) pVtx->AddIndex(static_cast<uint32_t>(lIdx));
  AddFanIndices(pVtx, n + 1, 1, n);
  if (!pVtx->Compile(kTangents, true, true)) {
    delete pVtx;
    return nullptr;
  }
  return pVtx;
}

cMesh* cMeshCreator::CreateCone(const tString& asName, const cVector2f& avSize, int alSegments,
                                const tString& asMaterial, bool abVertexBufferFlag) {
  return MeshWithBuffer(asName, CreateConeVertexBuffer(avSize, alSegments, abVertexBufferFlag), asMaterial);
}

// Makes a rectangle from two opposite corners, which must agree on exactly one axis; that axis is
// the flat one, and the other two become P and Q in x, y, z order. For A = (0, 0, 0) and B = (2,
// 0, 4) the flat axis is y, P is x and Q is z.
cMesh* cMeshCreator::CreatePlane(const tString& asName, const cVector3f& avCornerA, const cVector3f& avCornerB,
                                 const cVector2f& avCorner1UV, const cVector2f& avCorner2UV,
                                 const cVector2f& avCorner3UV, const cVector2f& avCorner4UV,
                                 const tString& asMaterial, bool abVertexBufferFlag) {
  const float vA[3] = {avCornerA.x, avCornerA.y, avCornerA.z};
  const float vB[3] = {avCornerB.x, avCornerB.y, avCornerB.z};
  int lFlat = -1, lFlatNum = 0, lP = -1, lQ = -1;
  for (int i = 0; i < 3; ++i) {
    // The comparison is exact, so corners that differ by the smallest amount on an axis do not
    // count as flat there.
    if (vB[i] - vA[i] == 0) {
      lFlat = i;
      ++lFlatNum;
    } else if (lP < 0) {
      lP = i;
    } else {
      lQ = i;
    }
  }
  if (lFlatNum == 3) {
    Error(eLogLabel_Graphics, "CreatePlane failed: plane corners are coincident. Plane name: %s\n", asName.c_str());
    return nullptr;
  }
  // This also turns away corners that agree on two axes, which span only a line.
  if (lFlatNum != 1) {
    Error(eLogLabel_Graphics, "CreatePlane failed: plane corners are not coplanar. Plane name: %s\n", asName.c_str());
    return nullptr;
  }
  // The two missing corners mix the given ones: C takes P from A and Q from B, D the reverse. In
  // the example they are (0, 0, 4) and (2, 0, 0).
  float vC[3], vD[3];
  vC[lFlat] = vA[lFlat];
  vC[lP] = vA[lP];
  vC[lQ] = vB[lQ];
  vD[lFlat] = vA[lFlat];
  vD[lQ] = vA[lQ];
  vD[lP] = vB[lP];
  const float* vCorners[4] = {vA, vB, vC, vD};
  float vCentre[3];
  for (int i = 0; i < 3; ++i) vCentre[i] = (vA[i] + vB[i]) / 2;
  cVector3f vSlots[4];
  // Each corner goes to a slot by its side of the centre, so the result does not depend on which
  // opposite corners were given or in what order. Slot 0 is low P and high Q, 1 is low on both, 2
  // is high P and low Q, and 3 is high on both. The example gives C, A, D, B, and the four texture
  // coordinates follow that order.
  for (const float* pCorner : vCorners) {
    const bool bP = pCorner[lP] - vCentre[lP] > 0, bQ = pCorner[lQ] - vCentre[lQ] > 0;
    const int lSlot = !bP ? (bQ ? 0 : 1) : (bQ ? 3 : 2);
    vSlots[lSlot] = cVector3f(pCorner[0], pCorner[1], pCorner[2]);
  }
  // Positions are stored relative to the corner that is low on both axes, so the mesh has its
  // origin there and the caller must place it.
  const cVector3f vOrigin = vSlots[1];
  iVertexBuffer* pVtx = NewBuffer(eVertexBufferUsage_Dynamic, abVertexBufferFlag, 4, 6);
  if (pVtx == nullptr) return nullptr;
  const cVector2f* vUvs[4] = {&avCorner1UV, &avCorner2UV, &avCorner3UV, &avCorner4UV};
  for (int i = 0; i < 4; ++i) {
    const float vPos[3] = {vSlots[i].x - vOrigin.x, vSlots[i].y - vOrigin.y, vSlots[i].z - vOrigin.z};
    const float vNormal[3] = {0, 1, 0};
    const float vUv[3] = {vUvs[i]->x, vUvs[i]->y, 0};
    pVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1.0f);
    pVtx->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
    pVtx->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
    pVtx->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
  }
  for (uint32_t lIdx : {0u, 1u, 2u, 2u, 3u, 0u}) pVtx->AddIndex(lIdx);
  pVtx->Compile(kTangents, true, true);
  return MeshWithBuffer(asName, pVtx, asMaterial);
}

// Makes a flat grid centred on the origin, with avSize.y measured along z. A cell size of 0 or
// less gives one quad instead. Each side with a material name becomes a sub-mesh, and a side with
// an empty name is left out, so the mesh can end up with no sub-meshes.
cMesh* cMeshCreator::CreateGridPlane(const tString& asName, bool abTwoSided, const tString& asUpperMaterial,
                                     const tString& asLowerMaterial, const cVector2f& avSize, float afCellSize,
                                     float afTextureSize, bool abVertexBufferFlag) {
  // Texture coordinates divide by the texture size.
  if (!(afTextureSize > 0)) {
    Error(eLogLabel_Graphics, "Could not create gridplane '%s'! The texture size must be above 0.\n", asName.c_str());
    return nullptr;
  }
  int lCols = 1, lRows = 1;
  if (afCellSize > 0) {
    // Adding 0.99 before cutting rounds up, so a part of a cell gets a column of its own: 10 / 4 =
    // 2.5 gives 3.49 and so 3 columns, while 8 / 4 gives 2.99 and stays 2. A leftover of less than
    // about a hundredth of a cell adds none.
    const double fCols = std::trunc(avSize.x * (1.0f / afCellSize) + 0.99f);
    const double fRows = std::trunc(avSize.y * (1.0f / afCellSize) + 0.99f);
    // Counts past what a buffer can index would overflow the vertex and index counts.
    if (!(fCols >= 1 && fRows >= 1 && (fCols + 1) * (fRows + 1) * 6 < INT_MAX)) {
      Error(eLogLabel_Graphics, "Could not create gridplane '%s'! Size %g x %g with cells of %g is no grid.\n",
            asName.c_str(), avSize.x, avSize.y, afCellSize);
      return nullptr;
    }
    lCols = static_cast<int>(fCols);
    lRows = static_cast<int>(fRows);
  }

  cMaterialManager* pMaterials = mpResources ? mpResources->GetMaterialManager() : nullptr;
  const tString* vMaterialNames[2] = {&asUpperMaterial, &asLowerMaterial};
  cMaterial* vMaterials[2] = {nullptr, nullptr};
  const int lSides = abTwoSided ? 2 : 1;
  // Materials are fetched before any geometry is made, so a failure has only the first side's
  // material to give back.
  for (int lSide = 0; lSide < lSides; ++lSide) {
    if (vMaterialNames[lSide]->empty()) continue;
    vMaterials[lSide] = pMaterials ? pMaterials->CreateMaterial(*vMaterialNames[lSide]) : nullptr;
    if (vMaterials[lSide] == nullptr) {
      Error(eLogLabel_Graphics, "Could not create gridplane '%s'!\n", asName.c_str());
      if (vMaterials[0] && pMaterials) pMaterials->Destroy(vMaterials[0]);
      return nullptr;
    }
  }

  std::vector<cVector3f> vPositions;
  std::vector<cVector2f> vUvs;
  std::vector<uint32_t> vIndices;
  const float fHalfX = avSize.x / 2, fHalfZ = avSize.y / 2;
  if (afCellSize > 0) {
    const cVector2f vMaxUv(avSize.x / afTextureSize, avSize.y / afTextureSize);
    const float fUvStep = afCellSize / afTextureSize;
    float fZ = -fHalfZ, fV = 0;
    for (int r = 0; r <= lRows; ++r, fZ += afCellSize, fV += fUvStep) {
      float fX = -fHalfX, fU = 0;
      for (int c = 0; c <= lCols; ++c, fX += afCellSize, fU += fUvStep) {
        // The clamp trims the last column and row to the plane's edge. A width of 10 with cells of
        // 4 puts the columns at -5, -1, 3 and 5 instead of 7, and the texture coordinates are
        // clamped in the same way so that the texture is not squeezed in the cut cell.
        vPositions.emplace_back(std::min(fX, fHalfX), 0.0f, std::min(fZ, fHalfZ));
        vUvs.emplace_back(std::min(fU, vMaxUv.x), std::min(fV, vMaxUv.y));
      }
    }
    const auto Vertex = [lCols](int r, int c) { return static_cast<uint32_t>(r * (lCols + 1) + c); };
    for (int r = 0; r < lRows; ++r) {
      for (int c = 0; c < lCols; ++c) {
        vIndices.insert(vIndices.end(), {Vertex(r, c), Vertex(r, c + 1), Vertex(r + 1, c), Vertex(r + 1, c),
                                         Vertex(r, c + 1), Vertex(r + 1, c + 1)});
      }
    }
  } else {
    const float u = avSize.x / afTextureSize, v = avSize.y / afTextureSize;
    vPositions = {{fHalfX, 0, -fHalfZ}, {fHalfX, 0, fHalfZ}, {-fHalfX, 0, fHalfZ}, {-fHalfX, 0, -fHalfZ}};
    vUvs = {{0, 0}, {u, 0}, {u, v}, {0, v}};
    vIndices = {0, 1, 3, 1, 2, 3};
  }

  auto* pMesh = new cMesh(asName, u"", pMaterials, mpResources ? mpResources->GetAnimationManager() : nullptr);
  pMesh->SetBuiltInCode(true);
  const char* vSubMeshNames[2] = {"Upper", "Lower"};
  for (int lSide = 0; lSide < lSides; ++lSide) {
    if (vMaterials[lSide] == nullptr) continue;
    // Each side has a buffer of its own, since its normals and the turn of its triangles differ
    // although the positions are the same.
    iVertexBuffer* pVtx =
        mpLowLevelGraphics ? mpLowLevelGraphics->CreateVertexBuffer(
                                 eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static,
                                 abVertexBufferFlag, static_cast<int>(vPositions.size()),
                                 static_cast<int>(vIndices.size()))
                           : nullptr;
    cSubMesh* pSub = pMesh->CreateSubMesh(vSubMeshNames[lSide]);
    pSub->SetMaterialName(*vMaterialNames[lSide]);
    pSub->SetMaterial(vMaterials[lSide]);
    // Without a buffer the sub-mesh stays in the mesh with its name and material only.
    if (pVtx == nullptr) continue;
    pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3);
    pVtx->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
    pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
    pVtx->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 2);
    const float vNormal[3] = {0, lSide == 0 ? 1.0f : -1.0f, 0};
    for (size_t i = 0; i < vPositions.size(); ++i) {
      const float vPos[3] = {vPositions[i].x, vPositions[i].y, vPositions[i].z};
      const float vUv[2] = {vUvs[i].x, vUvs[i].y};
      pVtx->AddVertexVec3f(eVertexBufferElement_Position, vPos);
      pVtx->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
      pVtx->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
      pVtx->AddVertexVec2f(eVertexBufferElement_TexCoord0, vUv);
    }
    // The lower side is seen from below, so each triangle turns the other way.
    for (size_t i = 0; i < vIndices.size(); i += 3) {
      pVtx->AddIndex(vIndices[i]);
      pVtx->AddIndex(vIndices[lSide == 0 ? i + 1 : i + 2]);
      pVtx->AddIndex(vIndices[lSide == 0 ? i + 2 : i + 1]);
    }
    pVtx->Compile(kTangents, true, true);
    pSub->SetVertexBuffer(pVtx, 0, -1);
    pSub->SetBoundingBox(pVtx->GetAABBMin(), pVtx->GetAABBMax());
  }
  pMesh->CompileBonesAndSubMeshes();
  return pMesh;
}

// Makes a flat square grid of alCells by alCells at the height avMin.y, together with nine index
// lists over the same vertices, one for each stitching variant. avIndexRanges receives the start
// and count of each list. avMax.y is not used.
iVertexBuffer* cMeshCreator::CreatePatchVertexBuffer(const cVector3f& avMin, const cVector3f& avMax, int alCells,
                                                     tIndexRangeVec& avIndexRanges, eVertexBufferType aType,
                                                     eVertexBufferUsage aUsage, bool abVertexBufferFlag) {
  // Stitching skips every second edge vertex, which only an even cell count has; an odd one
  // would give indices past the last vertex.
  const int n = alCells;
  // The upper limit also keeps the counts within an int: at 4096 one list has up to 100,663,296
  // indices, and nine of them stay below INT_MAX.
  if (n < 2 || n % 2 != 0 || n > 4096) {
    Error(eLogLabel_Graphics, "CreatePatchVertexBuffer: %d cells per side is not an even count from 2 to 4096\n",
          alCells);
    return nullptr;
  }
  if (mpLowLevelGraphics == nullptr) return nullptr;
  iVertexBuffer* pVtx = mpLowLevelGraphics->CreateVertexBuffer(aType, eVertexBufferDrawType_Tri, aUsage,
                                                                abVertexBufferFlag, (n + 1) * (n + 1), n * n * 6);
  if (pVtx == nullptr) return nullptr;
  pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pVtx->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  for (int r = 0; r <= n; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(n);
    for (int c = 0; c <= n; ++c) {
      const float s = static_cast<float>(c) / static_cast<float>(n);
      const float vPos[3] = {(1 - s) * avMin.x + s * avMax.x, avMin.y, (1 - t) * avMin.z + t * avMax.z};
      const float vUv[3] = {s, t, 0};
      pVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1.0f);
      pVtx->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
      pVtx->AddVertexColor(eVertexBufferElement_Color0, cColor(0, 0, 0, 1));
    }
  }
  avIndexRanges.clear();
  for (const tPatchStitch& stitch : kPatchStitches) {
    // The lists stand one after another in a single index array. With 4 cells a side the
    // unstitched one is (0, 96); variant 0 loses two triangles along its stitched edge and is (96,
    // 90), so variant 1 starts at 186.
    const int lFirst = pVtx->GetIndexNum();
    AddPatchIndices(pVtx, n, stitch);
    avIndexRanges.emplace_back(lFirst, pVtx->GetIndexNum() - lFirst);
  }
  pVtx->Compile(0, true, true);
  return pVtx;
}

// Copies the vertices that each piece uses into shared buffers and rewrites the piece to point
// there. Only elements named in alElementMask are kept. A limit of 0 or less for indices or bytes
// means no limit. The pieces are rewritten only after all merged buffers exist, so on a return of
// false they still name their sources.
bool cMeshCreator::MergeVertexBuffers(tVertexBufferPieceVec& avPieces, eVertexBufferDrawType aDrawType,
                                      eVertexBufferUsage aUsage, int alMaxIndices, int alElementMask,
                                      bool abReleaseSources, int64_t alMaxBytes) {
  if (avPieces.empty()) return true;
  if (mpLowLevelGraphics == nullptr) {
    Error(eLogLabel_Graphics, "MergeVertexBuffers: no graphics device to make buffers with\n");
    return false;
  }

  // First pass: each piece's vertex range, the layout and which merged buffer takes the piece.
  std::vector<tMergeElement> vLayout;
  std::vector<tMergeSource> vSources(avPieces.size());
  std::vector<std::pair<int64_t, int64_t>> vBufferSizes(1, {0, 0});  // vertices, indices
  int64_t lBufferBytes = 0;
  for (size_t p = 0; p < avPieces.size(); ++p) {
    cVertexBufferPiece& piece = avPieces[p];
    iVertexBuffer* pVtx = piece.mpVtxBuffer;
    if (pVtx == nullptr) {
      Error(eLogLabel_Graphics, "MergeVertexBuffers: piece %d has no vertex buffer\n", static_cast<int>(p));
      return false;
    }
    pVtx->EnsureCpuData();
    // A count of -1 takes the whole index list of the buffer, which fits only a start of 0.
    const int lIndexCount = piece.mlIndexCount == -1 ? pVtx->GetIndexNum() : piece.mlIndexCount;
    const uint32_t* pIndices = pVtx->GetIndices();
    if (piece.mlIndexStart < 0 || lIndexCount < 0 ||
        int64_t(piece.mlIndexStart) + lIndexCount > pVtx->GetIndexNum() || (lIndexCount > 0 && pIndices == nullptr)) {
      Error(eLogLabel_Graphics, "MergeVertexBuffers: piece %d's indices %d + %d lie outside its buffer\n",
            static_cast<int>(p), piece.mlIndexStart, lIndexCount);
      return false;
    }
    tMergeSource& source = vSources[p];
    if (lIndexCount > 0) {
      // The lowest and highest index bound the vertices to copy, and unused ones in between come
      // along: indices 10, 12 and 14 give a first vertex of 10 and 5 vertices.
      const auto [pMin, pMax] = std::minmax_element(pIndices + piece.mlIndexStart,
                                                    pIndices + piece.mlIndexStart + lIndexCount);
      // The vertices are copied from the buffer, so every index must name one of them.
      if (*pMax >= static_cast<uint32_t>(std::max(pVtx->GetVertexNum(), 0))) {
        Error(eLogLabel_Graphics, "MergeVertexBuffers: piece %d names vertex %u of %d\n", static_cast<int>(p), *pMax,
              pVtx->GetVertexNum());
        return false;
      }
      source.mlFirstVertex = static_cast<int>(*pMin);
      source.mlVertexNum = static_cast<int>(*pMax - *pMin + 1);
    }
    int64_t lVertexBytes = 0;
    for (int lBit = 0; lBit < 16; ++lBit) {
      const int lFlag = 1 << lBit;
      const eVertexBufferElement type = GetVertexElementTypeFromFlag(lFlag);
      if (type == eVertexBufferElement_LastEnum || (alElementMask & lFlag) == 0) continue;
      const int lNum = pVtx->GetElementNum(type);
      if (lNum <= 0) continue;
      lVertexBytes += static_cast<int64_t>(GetVertexElementFormatSize(pVtx->GetElementFormat(type))) * lNum;
      // The layout is the union over all pieces. The first piece with an element sets its format,
      // and the widest one sets its component count.
      auto it = std::find_if(vLayout.begin(), vLayout.end(), [type](const tMergeElement& e) { return e.mType == type; });
      if (it == vLayout.end()) vLayout.push_back({type, pVtx->GetElementFormat(type), lNum});
      else it->mlNum = std::max(it->mlNum, lNum);
    }
    // A piece that would take a buffer past the byte limit opens the next one; a piece larger
    // than the limit has a buffer to itself.
    const int64_t lPieceBytes = lVertexBytes * source.mlVertexNum + static_cast<int64_t>(lIndexCount) * 4;
    // Tested before the piece is added. With a limit of 10000 bytes and pieces of 4800, two make
    // 9600 and the third would make 14400, so it opens a new buffer. The test for a buffer already
    // in use keeps an oversized piece from leaving an empty one behind.
    if (alMaxBytes > 0 && lBufferBytes > 0 && lBufferBytes + lPieceBytes > alMaxBytes) {
      vBufferSizes.emplace_back(0, 0);
      lBufferBytes = 0;
    }
    lBufferBytes += lPieceBytes;
    source.mlIndexCount = lIndexCount;
    source.mlBuffer = static_cast<int>(vBufferSizes.size()) - 1;
    vBufferSizes.back().first += source.mlVertexNum;
    vBufferSizes.back().second += lIndexCount;
    // The index limit is tested after adding, so a buffer may pass it by its last piece: with a
    // limit of 1000 and pieces of 600, the first buffer closes at 1200. No buffer is opened after
    // the final piece.
    if (alMaxIndices > 0 && vBufferSizes.back().second > alMaxIndices && p + 1 < avPieces.size()) {
      vBufferSizes.emplace_back(0, 0);
      lBufferBytes = 0;
    }
  }
  // The totals were kept in 64 bits so that this test sees their true size before they are cut to
  // int below.
  for (const auto& [lVertices, lIndices] : vBufferSizes) {
    if (lVertices > INT_MAX || lIndices > INT_MAX) {
      Error(eLogLabel_Graphics, "MergeVertexBuffers: a merged buffer would pass the largest vertex count\n");
      return false;
    }
  }

  // Second pass: fill the merged buffers and point the pieces into them.
  std::vector<iVertexBuffer*> vSourceBuffers(avPieces.size());
  std::vector<iVertexBuffer*> vMerged(vBufferSizes.size(), nullptr);
  std::vector<int> vVerticesIn(vBufferSizes.size(), 0);
  for (size_t b = 0; b < vBufferSizes.size(); ++b) {
    const int lVertices = static_cast<int>(vBufferSizes[b].first);
    if (lVertices <= 0) continue;
    iVertexBuffer* pMerged = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject, aDrawType,
                                                                     aUsage, true, lVertices,
                                                                     static_cast<int>(vBufferSizes[b].second));
    if (pMerged == nullptr) {
      Error(eLogLabel_Graphics, "MergeVertexBuffers: could not make a buffer of %d vertices\n", lVertices);
      // Buffers not made yet are still nullptr here, and deleting those does nothing.
      for (iVertexBuffer* pMade : vMerged) delete pMade;
      return false;
    }
    for (const tMergeElement& element : vLayout) {
      pMerged->CreateElementArray(element.mType, static_cast<eVertexBufferElementFormat>(element.mFormat),
                                  element.mlNum);
      // The arrays get their full length now, counted in components, because the vertex data is
      // copied straight to its place and not added vertex by vertex. Indices are still appended.
      pMerged->ResizeArray(element.mType, element.mlNum * lVertices);
    }
    vMerged[b] = pMerged;
  }
  for (size_t p = 0; p < avPieces.size(); ++p) {
    cVertexBufferPiece& piece = avPieces[p];
    const tMergeSource& source = vSources[p];
    iVertexBuffer* pSource = piece.mpVtxBuffer;
    iVertexBuffer* pMerged = vMerged[source.mlBuffer];
    // Kept because the piece is about to be overwritten, and the sources are let go only at the
    // end. Several pieces may read the same source, so its CPU data must last through this whole
    // loop.
    vSourceBuffers[p] = pSource;
    if (pMerged == nullptr) {
      // Only pieces without indices share a buffer of no vertices: they keep nothing to draw.
      piece = cVertexBufferPiece{nullptr, 0, 0};
      continue;
    }
    // The vertices already placed in this buffer are the base for the new piece. With a base of
    // 100 and a first vertex of 10, the old index 12 becomes 100 + 12 - 10 = 102.
    const int lBase = vVerticesIn[source.mlBuffer];
    const int lIndexStart = pMerged->GetIndexNum();
    const uint32_t* pIndices = pSource->GetIndices();
    for (int i = piece.mlIndexStart; i < piece.mlIndexStart + source.mlIndexCount; ++i)
      pMerged->AddIndex(static_cast<uint32_t>(lBase + static_cast<int>(pIndices[i]) - source.mlFirstVertex));
    for (const tMergeElement& element : vLayout) {
      const int lNum = pSource->GetElementNum(element.mType);
      // A piece that lacks the element, or has it in another format than the layout, leaves its
      // part of the merged array as ResizeArray left it.
      if (lNum <= 0 || pSource->GetElementFormat(element.mType) != element.mFormat) continue;
      const auto* pFrom = static_cast<const unsigned char*>(ElementData(pSource, element.mType, element.mFormat));
      auto* pTo = static_cast<unsigned char*>(ElementData(pMerged, element.mType, element.mFormat));
      if (pFrom == nullptr || pTo == nullptr) continue;
      const size_t lSize = static_cast<size_t>(GetVertexElementFormatSize(element.mFormat));
      pFrom += static_cast<size_t>(source.mlFirstVertex) * lNum * lSize;
      pTo += static_cast<size_t>(lBase) * element.mlNum * lSize;
      // Equal widths can be copied as one block. Otherwise source and target step by different
      // amounts: a vector of 3 going into an array of 4 has three components copied, and the
      // fourth is not written.
      if (lNum == element.mlNum) {
        std::memcpy(pTo, pFrom, static_cast<size_t>(source.mlVertexNum) * lNum * lSize);
      } else {
        for (int v = 0; v < source.mlVertexNum; ++v)
          std::memcpy(pTo + v * element.mlNum * lSize, pFrom + v * lNum * lSize, lNum * lSize);
      }
    }
    vVerticesIn[source.mlBuffer] += source.mlVertexNum;
    piece = cVertexBufferPiece{pMerged, lIndexStart, source.mlIndexCount};
    // One user is counted for each piece, which matches the one release for each piece below if
    // the result is merged again.
    pMerged->IncUserCount();
  }
  // Compiled only when all pieces are in, since several of them share one buffer.
  for (iVertexBuffer* pMerged : vMerged)
    if (pMerged) pMerged->Compile(0, false, false);

  // Sources listed by several pieces are released once per piece, but deleted only once.
  std::unordered_set<iVertexBuffer*> vDeleted;
  vDeleted.reserve(vSourceBuffers.size());
  for (iVertexBuffer* pSource : vSourceBuffers) {
    // The pointer is looked up before it is used, because an earlier entry may have deleted the
    // buffer it names.
    if (vDeleted.count(pSource) > 0) continue;
    if (abReleaseSources) {
      // The buffer is deleted when DecUserCount returns true. With two users and two pieces, the
      // first release leaves it alive for the second.
      if (pSource->DecUserCount()) {
        vDeleted.insert(pSource);
        delete pSource;
      }
    } else {
      pSource->DestroyCpuDataIfEnabled();
    }
  }
  return true;
}

}  // namespace vyke
