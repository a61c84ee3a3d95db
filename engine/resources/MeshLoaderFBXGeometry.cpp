// Mesh nodes of an FBX scene: polygons to welded vertices, skin clusters to bind poses and
// weights, and nodes named as colliders to collider descriptions.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MeshLoaderFBX.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr int kLogMask = 36;

struct cColliderName {
  bool mbCollider = false;
  bool mbChar = false;
  tString msShape;
};

// Splits the name at underscores: "Collider_Sphere_01" is a collider of shape "sphere", and
// "charcollider_capsule" one for characters. A name such as "collider_mesh_a" stays ordinary
// geometry, as does any name with fewer than two parts.
cColliderName ClassifyName(const tString& asName) {
  cColliderName result;
  tStringVec vParts;
  static const tString sUnderscore = "_";
  cString::GetStringVec(asName, vParts, &sUnderscore);
  if (vParts.size() < 2) return result;
  const tString sPrefix = cString::ToLowerCase(vParts[0]);
  if ((sPrefix == "collider" || sPrefix == "charcollider") && vParts[1] != "mesh") {
    result.mbCollider = true;
    result.mbChar = sPrefix == "charcollider";
    result.msShape = cString::ToLowerCase(vParts[1]);
  }
  return result;
}

// Exact comparison without tolerance. That is enough here, since corners copy their position from
// the control points unchanged.
bool SamePosition(const cVector3f& aA, const cVector3f& aB) { return aA.x == aB.x && aA.y == aB.y && aA.z == aB.z; }

// Orders by x, then y, then z, so (1, 5, 0) comes before (2, 0, 0).
bool LessPosition(const cVector3f& aA, const cVector3f& aB) {
  if (aA.x != aB.x) return aA.x < aB.x;
  if (aA.y != aB.y) return aA.y < aB.y;
  return aA.z < aB.z;
}

// Has to test the same fields as CompareVertices: welding looks at neighbours in sorted order, so
// equal vertices must end up side by side.
bool SameVertex(const cFbxVertex& aA, const cFbxVertex& aB) {
  return SamePosition(aA.mvPos, aB.mvPos) && SamePosition(aA.mvNorm, aB.mvNorm) && SamePosition(aA.mvTex, aB.mvTex);
}

// Translation, rotation and scaling of an affine matrix without shear, put together again.
cMatrixf BindFromMatrix(const cMatrixf& a_mtx) {
  // The length of each column becomes the scale on that axis, and the column divided by it is the
  // rotation. A column (0, 3, 0) gives scale 3 and axis (0, 1, 0). A zero column keeps scale 0 and
  // is not divided.
  cMatrixf mtxRotation = a_mtx.GetRotation();
  cVector3f vScale;
  for (int c = 0; c < 3; ++c) {
    const float fLength = std::sqrt(mtxRotation.m[0][c] * mtxRotation.m[0][c] + mtxRotation.m[1][c] * mtxRotation.m[1][c] +
                                    mtxRotation.m[2][c] * mtxRotation.m[2][c]);
    vScale[c] = fLength;
    if (fLength > 0) {
      for (int r = 0; r < 3; ++r) mtxRotation.m[r][c] /= fLength;
    }
  }
  cMatrixf mtx = cMath::MatrixMul(cMath::MatrixTranslate(a_mtx.GetTranslation()), mtxRotation);
  return cMath::MatrixMul(mtx, cMath::MatrixScale(vScale));
}

}  // namespace

// Position decides before normal and texture coordinate. FindVerticesAtPosition depends on this,
// as its binary search looks at the position alone.
bool cMeshLoaderFBX::CompareVertices(const cFbxVertex& aA, const cFbxVertex& aB) {
  if (!SamePosition(aA.mvPos, aB.mvPos)) return LessPosition(aA.mvPos, aB.mvPos);
  if (!SamePosition(aA.mvNorm, aB.mvNorm)) return LessPosition(aA.mvNorm, aB.mvNorm);
  return LessPosition(aA.mvTex, aB.mvTex);
}

// Sorts a list of indices rather than the vertices, so the old place of each vertex is still known
// for the remapping. The vertices B, A, B become A, B, the index map is 1, 0, 1, and the result is
// 1 removed.
int cMeshLoaderFBX::WeldVertices(std::vector<cFbxVertex>& avVertices, std::vector<uint32_t>& avIndices) {
  std::vector<size_t> vOrder(avVertices.size());
  std::iota(vOrder.begin(), vOrder.end(), size_t{0});
  std::stable_sort(vOrder.begin(), vOrder.end(),
                   [&](size_t a, size_t b) { return CompareVertices(avVertices[a], avVertices[b]); });
  std::vector<cFbxVertex> vWelded;
  std::vector<uint32_t> vNewIndex(avVertices.size());
  for (size_t lOld : vOrder) {
    if (vWelded.empty() || !SameVertex(vWelded.back(), avVertices[lOld])) vWelded.push_back(avVertices[lOld]);
    vNewIndex[lOld] = static_cast<uint32_t>(vWelded.size() - 1);
  }
  for (uint32_t& lIndex : avIndices) {
    // An index outside the old list is left as it is.
    if (lIndex < vNewIndex.size()) lIndex = vNewIndex[lIndex];
  }
  // Counted before the move below replaces the old list.
  const int lRemoved = static_cast<int>(avVertices.size() - vWelded.size());
  avVertices = std::move(vWelded);
  return lRemoved;
}

std::optional<std::pair<size_t, size_t>> cMeshLoaderFBX::FindVerticesAtPosition(
    const std::vector<cFbxVertex>& avVertices, const cVector3f& avPos) {
  // The list must be sorted by position, as WeldVertices leaves it. One position can hold several
  // vertices that differ in normal or texture coordinate; they form one run, which is counted from
  // its first entry.
  const auto lower = std::lower_bound(avVertices.begin(), avVertices.end(), avPos,
                                      [](const cFbxVertex& v, const cVector3f& p) { return LessPosition(v.mvPos, p); });
  auto upper = lower;
  while (upper != avVertices.end() && SamePosition(upper->mvPos, avPos)) ++upper;
  if (upper == lower) return std::nullopt;
  return std::make_pair(static_cast<size_t>(lower - avVertices.begin()), static_cast<size_t>(upper - lower));
}

// Visits the nodes depth first in file order, using its own stack in place of recursion. aBindPose
// gathers the bones whose transform is now a global bind matrix.
void cMeshLoaderFBX::CollectMeshNodes(const cFbxScene& aScene, std::vector<cFbxSubMeshData>* apOutput,
                                      cSkeleton* apSkeleton, bool abSkipWeights, std::set<cBone*>& aBindPose) {
  std::vector<int> vStack{0};
  while (!vStack.empty()) {
    const int lNode = vStack.back();
    vStack.pop_back();
    const cFbxNode& node = aScene.mvNodes[static_cast<size_t>(lNode)];
    if (node.mlMesh >= 0) ConvertMeshNode(aScene, lNode, apSkeleton, apOutput, abSkipWeights, aBindPose);
    vStack.insert(vStack.end(), node.mvChildren.rbegin(), node.mvChildren.rend());
  }
}

// Runs in three stages: build and weld the vertices, let the skin clusters set bones and weights,
// then produce either a collider or a vertex buffer. With apOutput null the first two stages and
// the colliders still take effect.
void cMeshLoaderFBX::ConvertMeshNode(const cFbxScene& aScene, int alNode, cSkeleton* apSkeleton,
                                     std::vector<cFbxSubMeshData>* apOutput, bool abSkipWeights,
                                     std::set<cBone*>& aBindPose) {
  // Check() holds every index below in range.
  const cFbxNode& node = aScene.mvNodes[static_cast<size_t>(alNode)];
  const cFbxMesh& mesh = aScene.mvMeshes[static_cast<size_t>(node.mlMesh)];

  tString sTextureFile;
  // The material of the first polygon stands for the whole mesh.
  if (!mesh.mvMaterialIndices.empty() && mesh.mvMaterialIndices[0] >= 0 &&
      static_cast<size_t>(mesh.mvMaterialIndices[0]) < node.mvMaterials.size()) {
    // Two lookups: the polygon's index selects an entry in the node's list, and that entry selects
    // the scene material. Index 1 with a node list of 4, 7 means scene material 7.
    const cFbxMaterial& material =
        aScene.mvMaterials[static_cast<size_t>(node.mvMaterials[static_cast<size_t>(mesh.mvMaterialIndices[0])])];
    if (material.mDiffuse == eFbxTexture::File) {
      sTextureFile = material.msDiffuseFile;
    } else if (material.mDiffuse == eFbxTexture::Other) {
      Error(kLogMask, "Not material for submesh '%s' in file '%s'\n", node.msName.c_str(),
            cString::To8Char(msCurrentFile).c_str());
    }
  }

  const bool bNormals = !mesh.mvNormals.empty();
  const bool bUVs = !mesh.mvUVs.empty();
  std::vector<cFbxVertex> vVertices;
  std::vector<uint32_t> vIndices;
  const auto AddCorner = [&](size_t alCorner) {
    cFbxVertex v;
    // Positions are shared through control points, while normals and texture coordinates are
    // stored per corner. So each corner starts as a vertex of its own and welding merges the equal
    // ones.
    v.mvPos = mesh.mvControlPoints[static_cast<size_t>(mesh.mvPolygonVertices[alCorner])];
    if (bNormals) v.mvNorm = mesh.mvNormals[alCorner];
    // V is turned upside down: 0.25 becomes 0.75.
    if (bUVs) v.mvTex = cVector3f(mesh.mvUVs[alCorner].x, 1 - mesh.mvUVs[alCorner].y, 0);
    vIndices.push_back(static_cast<uint32_t>(vVertices.size()));
    vVertices.push_back(v);
  };
  size_t lFirstCorner = 0;
  for (int lSize : mesh.mvPolygonSizes) {
    // A polygon of any corner count is fanned out from its first corner, as exporters write
    // quads and larger polygons; one with fewer than three corners makes no triangle.
    for (size_t c = 1; c + 1 < static_cast<size_t>(std::max(lSize, 0)); ++c) {
      AddCorner(lFirstCorner);
      AddCorner(lFirstCorner + c);
      AddCorner(lFirstCorner + c + 1);
    }
    // Advances for polygons that made no triangle too, or all corners after them would be read
    // from the wrong place.
    lFirstCorner += static_cast<size_t>(lSize);
  }
  // Has to come before the weights: they are matched by a search in the sorted list, and their
  // pairs store the final vertex numbers.
  WeldVertices(vVertices, vIndices);

  std::vector<cVertexBonePair> vPairs;
  if (apSkeleton) {
    // A count other than one is logged but does not stop the load; whatever skins there are get
    // processed.
    if (mesh.mvSkins.size() != 1) Error(kLogMask, "No or multiple skin deformers assigned to mesh!\n");
    for (const cFbxSkin& skin : mesh.mvSkins) {
      for (const cFbxCluster& cluster : skin.mvClusters) {
        const tString& sLink = aScene.mvNodes[static_cast<size_t>(cluster.mlLinkNode)].msName;
        cBone* pBone = apSkeleton->GetBoneByName(sLink);
        if (pBone == nullptr) {
          Error("Bone %s in skeleton doesnt exist for FBX mesh %s\n", sLink.c_str(), node.msName.c_str());
          continue;
        }
        const cMatrixf mtxLink =
            cMath::MatrixMul(cluster.m_mtxTransformLink, aScene.GetGeometricTransform(cluster.mlLinkNode));
        // The matrix stored here is global, though bones normally hold local ones. If several
        // clusters link to the same bone, the last one written stays.
        pBone->SetTransform(BindFromMatrix(mtxLink));
        // Marks the bone for ConvertBindPosesToLocal, which treats bones outside this set as
        // already local.
        aBindPose.insert(pBone);
        if (abSkipWeights) continue;
        const int lBone = apSkeleton->GetBoneIndexByName(sLink);
        for (size_t k = 0; k < cluster.mvControlPoints.size(); ++k) {
          const float fWeight = static_cast<float>(cluster.mvWeights[k]);
          const cVector3f& vPos = mesh.mvControlPoints[static_cast<size_t>(cluster.mvControlPoints[k])];
          // Welding has lost the control point numbers, so vertices are found again by position.
          // Every vertex there gets the weight, so copies split by normal or texture coordinate
          // move together.
          const auto found = FindVerticesAtPosition(vVertices, vPos);
          // A control point that no triangle uses has no vertex to weight.
          if (!found) continue;
          for (size_t v = found->first; v < found->first + found->second; ++v) {
            vPairs.emplace_back(static_cast<uint32_t>(v), static_cast<uint32_t>(lBone), fWeight);
          }
        }
      }
    }
  }

  const cColliderName name = ClassifyName(node.msName);
  const cMatrixf mtxGlobal = aScene.GetGlobalTransform(alNode);
  if (name.mbCollider) {
    cBoundingVolume bv;
    std::vector<float> vPositions;
    vPositions.reserve(vVertices.size() * 3);
    for (const cFbxVertex& v : vVertices) vPositions.insert(vPositions.end(), {v.mvPos.x, v.mvPos.y, v.mvPos.z});
    // The box is measured in the node's own space, before the global matrix. A mesh without
    // vertices gives a collider of size and centre zero.
    if (!vVertices.empty()) bv.AddArrayPoints({{vPositions.data(), static_cast<int>(vVertices.size())}}, 3);
    const cVector3f vSize = vVertices.empty() ? cVector3f(0, 0, 0) : bv.GetLocalMax() - bv.GetLocalMin();
    // Box is the fallback for any shape name not tested below, and it keeps the full extents.
    eCollideShapeType shape = eCollideShapeType_Box;
    cVector3f vShapeSize = vSize;
    if (name.msShape == "sphere") {
      shape = eCollideShapeType_Sphere;
      // Half the extents serve as radii: a size of (2, 2, 2) becomes (1, 1, 1).
      vShapeSize = vSize * 0.5f;
    } else if (name.msShape == "capsule" || name.msShape == "cylinder") {
      shape = name.msShape == "capsule" ? eCollideShapeType_Capsule : eCollideShapeType_Cylinder;
      // Only x is halved, as the radius; y keeps the full length. A size of (2, 6, 2) becomes (1,
      // 6, 2).
      vShapeSize.x *= 0.5f;
    }
    auto pCollider = std::make_unique<cMeshCollider>(shape);
    pCollider->mvSize = vShapeSize;
    cMatrixf mtx = mtxGlobal;
    const cVector3f vCentre = vVertices.empty() ? cVector3f(0, 0, 0) : bv.GetLocalCenter();
    // Moves the origin to the centre of the mesh, which need not be the node's pivot. An
    // unrotated, unscaled node at (10, 0, 0) with its centre at (0, 1, 0) gives (10, 1, 0).
    mtx.SetTranslation(mtx.GetTranslation() + cMath::MatrixMul3x3(mtxGlobal, vCentre));
    if (shape == eCollideShapeType_Capsule || shape == eCollideShapeType_Cylinder) {
      // Multiplied on the right, so the quarter turn happens in the shape's own space, before the
      // node's placement.
      mtx = cMath::MatrixMul(mtx, cMath::MatrixRotateZ(cMath::ToRad(90)));
    }
    pCollider->m_mtxOffset = mtx;
    pCollider->mbCharCollider = name.mbChar;
    // LoadMesh looks up the sub-mesh by this name, so a collider node has to be a child of the
    // mesh node it belongs to.
    pCollider->msName = node.mlParent >= 0 ? aScene.mvNodes[static_cast<size_t>(node.mlParent)].msName : tString();
    mvColliders.push_back(std::move(pCollider));
    // A collider node ends here and never becomes a visible sub-mesh.
    return;
  }
  // Animation loads pass no list; the bones were already set above.
  if (apOutput == nullptr) return;

  const cMatrixf mtxLocal = aScene.GetLocalTransform(alNode);
  // Normals follow the vertices, which the global matrix places.
  cMatrixf mtxNormal = cMath::MatrixInverse(mtxGlobal).GetTranspose();
  // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
  // takes (1, 1, 0) to (0.5, 1, 0) before it is normalised. Normals are directions, so no
  // translation may remain.
  mtxNormal.SetTranslation(cVector3f(0, 0, 0));

  iLowLevelGraphics* pDevice = GetLowLevelGraphics();
  iVertexBuffer* pBuffer =
      pDevice ? pDevice->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                            eVertexBufferUsage_Static, !vVertices.empty(),
                                            static_cast<int>(vVertices.size()), static_cast<int>(vIndices.size()))
              : nullptr;
  if (pBuffer == nullptr) {
    // The other nodes are still converted and the mesh is returned, but this flag stops LoadMesh
    // from caching it.
    mbLoadComplete = false;
    Error(kLogMask, "Couldn't create a vertex buffer for FBX mesh %s\n", node.msName.c_str());
    return;
  }
  const struct {
    eVertexBufferElement mType;
    int mlNum;
  } vElements[] = {{eVertexBufferElement_Position, 4},
                   {eVertexBufferElement_Normal, 3},
                   {eVertexBufferElement_TexCoord0, 3},
                   {eVertexBufferElement_Color0, 4}};
  for (const auto& element : vElements) {
    pBuffer->CreateElementArray(element.mType, eVertexBufferElementFormat_Float, element.mlNum);
    // Sizes count floats, not vertices: 10 vertices with 4 position values need 40.
    pBuffer->ResizeArray(element.mType, static_cast<int>(vVertices.size()) * element.mlNum);
  }
  float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pNorm = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  float* pTex = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  float* pCol = pBuffer->GetFloatArray(eVertexBufferElement_Color0);
  for (size_t i = 0; pPos && pNorm && pTex && pCol && i < vVertices.size(); ++i) {
    const cFbxVertex& v = vVertices[i];
    // The global matrix goes into the vertices themselves, so the finished sub-mesh needs no node
    // transform to be in place.
    const cVector3f vPos = cMath::MatrixMul(mtxGlobal, v.mvPos);
    cVector3f vNorm = cMath::MatrixMul3x3(mtxNormal, v.mvNorm);
    const float fLength = vNorm.Length();
    // A normal of almost no length is kept as it is, since dividing by it would blow up the
    // values.
    if (fLength > 1e-8f) vNorm = vNorm / fLength;
    for (int c = 0; c < 3; ++c) {
      pPos[i * 4 + c] = vPos[c];
      pNorm[i * 3 + c] = vNorm[c];
      pTex[i * 3 + c] = v.mvTex[c];
    }
    // Positions take four floats with the last at 1; the vertex colour is plain white, as no
    // colours are read from the mesh.
    pPos[i * 4 + 3] = 1;
    for (int c = 0; c < 4; ++c) pCol[i * 4 + c] = 1;
  }
  // The engine winds its triangles the other way round.
  pBuffer->ResizeIndices(static_cast<int>(vIndices.size()));
  if (uint32_t* pIndices = pBuffer->GetIndices()) {
    // Swapping the last two indices turns triangle (0, 1, 2) into (0, 2, 1) and so reverses its
    // winding.
    for (size_t k = 0; k + 2 < vIndices.size(); k += 3) {
      pIndices[k] = vIndices[k];
      pIndices[k + 1] = vIndices[k + 2];
      pIndices[k + 2] = vIndices[k + 1];
    }
  }

  cFbxSubMeshData data;
  // A plain pointer that this struct does not free; LoadMesh passes it on to the sub-mesh.
  data.mpVertexBuffer = pBuffer;
  data.m_mtxGlobal = mtxGlobal;
  data.m_mtxLocal = mtxLocal;
  data.msName = node.msName;
  data.msTextureFile = sTextureFile;
  data.mvVertexBonePairs = std::move(vPairs);
  apOutput->push_back(std::move(data));
}

}  // namespace vyke
