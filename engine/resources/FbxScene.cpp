/*
 * Checks, turns, rescales and samples an FBX scene held as flat arrays that refer to each other by
 * index. Check() has to pass first, because the axis conversion and the transform getters index
 * nodes without range tests. The two conversions rewrite the stored values in place and note the
 * result in mAxis or mfUnitScaleFactor, so a repeated call changes nothing. The transform getters
 * keep no cache: each call computes from the node's values, replaced by sampled keys where the
 * given stack has them.
 */
#include "engine/resources/FbxScene.h"

#include <algorithm>
#include <cmath>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The sign is tested before the cast, since a negative int would become a huge size_t.
bool InRange(int alIndex, size_t alSize) { return alIndex >= 0 && static_cast<size_t>(alIndex) < alSize; }

// Returns the key at or before the time and, in afT, the fraction of the way to the next key. Keys
// at 100 and 300 with time 150 give the first key and 0.25. The keys must be sorted and not empty,
// as front() and back() are read at once.
template <class T>
const tFbxKey<T>* Bracket(const std::vector<tFbxKey<T>>& avKeys, int64_t alTime, float& afT) {
  afT = 0;
  // Times outside the curve hold the end key with afT at 0, which also tells the caller not to
  // read a following key.
  if (alTime <= avKeys.front().mlTime) return &avKeys.front();
  if (alTime >= avKeys.back().mlTime) return &avKeys.back();
  // upper_bound finds the first key strictly later than the time, so the division below never has
  // a zero divisor, even when several keys share one time.
  auto it = std::upper_bound(avKeys.begin(), avKeys.end(), alTime,
                             [](int64_t t, const tFbxKey<T>& k) { return t < k.mlTime; });
  const tFbxKey<T>& a = *(it - 1);
  const tFbxKey<T>& b = *it;
  afT = static_cast<float>(static_cast<double>(alTime - a.mlTime) / static_cast<double>(b.mlTime - a.mlTime));
  return &a;
}

cVector3f Sample(const std::vector<tFbxKey<cVector3f>>& avKeys, int64_t alTime, const cVector3f& avDefault) {
  if (avKeys.empty()) return avDefault;
  float fT;
  const tFbxKey<cVector3f>* pKey = Bracket(avKeys, alTime, fT);
  // Needed beyond saving work: at the last key there is no pKey + 1 to read.
  if (fT == 0) return pKey->mValue;
  return pKey->mValue + ((pKey + 1)->mValue - pKey->mValue) * fT;
}

cQuaternion Sample(const std::vector<tFbxKey<cQuaternion>>& avKeys, int64_t alTime, const cQuaternion& aqDefault) {
  if (avKeys.empty()) return aqDefault;
  float fT;
  const tFbxKey<cQuaternion>* pKey = Bracket(avKeys, alTime, fT);
  if (fT == 0) return pKey->mValue;
  return cMath::QuaternionSlerp(fT, pKey->mValue, (pKey + 1)->mValue, true);
}

}  // namespace

// The root exists from the start with parent -1, so node 0 is valid in a new scene.
cFbxScene::cFbxScene() { mvNodes.emplace_back(); }

// Stops at the first fault found and puts its reason in asError; on success asError is left as it
// was.
bool cFbxScene::Check(tString& asError) const {
  const auto Fail = [&](const char* asWhat) {
    asError = asWhat;
    return false;
  };
  if (mvNodes.empty() || mvNodes[0].mlParent != -1) return Fail("no root node");
  std::vector<int> vSeen(mvNodes.size(), 0);
  std::vector<int> vStack{0};
  vSeen[0] = 1;
  while (!vStack.empty()) {
    const cFbxNode& node = mvNodes[static_cast<size_t>(vStack.back())];
    const int lNode = vStack.back();
    vStack.pop_back();
    for (int lChild : node.mvChildren) {
      if (!InRange(lChild, mvNodes.size())) return Fail("child node index out of range");
      // The post-increment is zero only on the first visit, so a node listed twice, or a cycle, is
      // refused and the walk must end. The child's own parent index has to agree with the list it
      // was found in.
      if (vSeen[static_cast<size_t>(lChild)]++ || mvNodes[static_cast<size_t>(lChild)].mlParent != lNode) {
        return Fail("node tree is not a tree");
      }
      vStack.push_back(lChild);
    }
  }
  for (const cFbxNode& node : mvNodes) {
    if (node.mlMesh != -1 && !InRange(node.mlMesh, mvMeshes.size())) return Fail("mesh index out of range");
    for (int lMaterial : node.mvMaterials) {
      if (!InRange(lMaterial, mvMaterials.size())) return Fail("material index out of range");
    }
  }
  const auto Finite = [](const auto& avValues, int alComponents) {
    for (const auto& v : avValues) {
      for (int c = 0; c < alComponents; ++c) {
        if (!std::isfinite(v[c])) return false;
      }
    }
    return true;
  };
  for (const cFbxMesh& mesh : mvMeshes) {
    // Welding sorts by these values, which needs every one of them to be a number.
    if (!Finite(mesh.mvControlPoints, 3) || !Finite(mesh.mvNormals, 3) || !Finite(mesh.mvUVs, 2)) {
      return Fail("vertex values that are no numbers");
    }
    size_t lCorners = 0;
    for (int lSize : mesh.mvPolygonSizes) {
      // Refused before the cast, which would otherwise wrap the corner sum.
      if (lSize < 0) return Fail("negative polygon size");
      lCorners += static_cast<size_t>(lSize);
    }
    if (lCorners != mesh.mvPolygonVertices.size()) return Fail("polygon sizes do not match the corners");
    for (int lVertex : mesh.mvPolygonVertices) {
      if (!InRange(lVertex, mesh.mvControlPoints.size())) return Fail("polygon corner out of range");
    }
    // Empty layers are allowed; otherwise there is one entry per corner. A quad and a triangle
    // have sizes 4 and 3, so they need 7 corners, 7 normals and 7 texture coordinates, but 2
    // material indices.
    if (!mesh.mvNormals.empty() && mesh.mvNormals.size() != lCorners) return Fail("normals do not match corners");
    if (!mesh.mvUVs.empty() && mesh.mvUVs.size() != lCorners) return Fail("texture coordinates do not match corners");
    if (!mesh.mvMaterialIndices.empty() && mesh.mvMaterialIndices.size() != mesh.mvPolygonSizes.size()) {
      return Fail("material indices do not match polygons");
    }
    for (const cFbxSkin& skin : mesh.mvSkins) {
      for (const cFbxCluster& cluster : skin.mvClusters) {
        if (!InRange(cluster.mlLinkNode, mvNodes.size())) return Fail("cluster link out of range");
        if (cluster.mvWeights.size() != cluster.mvControlPoints.size()) return Fail("cluster weights do not match");
        for (int lPoint : cluster.mvControlPoints) {
          if (!InRange(lPoint, mesh.mvControlPoints.size())) return Fail("cluster control point out of range");
        }
      }
    }
  }
  for (const cFbxAnimStack& stack : mvStacks) {
    for (const cFbxNodeCurves& curves : stack.mvCurves) {
      if (!InRange(curves.mlNode, mvNodes.size())) return Fail("curve node out of range");
      // Equal times pass; only a step backwards fails. The binary search in Bracket() relies on
      // this order.
      const auto Sorted = [](const auto& avKeys) {
        return std::is_sorted(avKeys.begin(), avKeys.end(),
                              [](const auto& a, const auto& b) { return a.mlTime < b.mlTime; });
      };
      if (!Sorted(curves.mvTranslation) || !Sorted(curves.mvRotation) || !Sorted(curves.mvScaling) ||
          !Sorted(curves.mvVisibility)) {
        return Fail("curve keys out of time order");
      }
    }
  }
  return true;
}

// Builds a rotation from the file's axes to the engine's and applies it to the root's children
// only, as deeper nodes inherit it through their parents. Mesh vertices stay untouched because
// they are in node space.
void cFbxScene::ConvertToEngineAxes() {
  const cFbxAxisSystem target;
  if (mAxis == target) return;
  const auto Valid = [](int alAxis, int alSign) { return alAxis >= 0 && alAxis <= 2 && (alSign == 1 || alSign == -1); };
  cFbxAxisSystem axis = mAxis;
  // The three axes must be distinct, or the matrix would have two parallel rows and be no
  // rotation. An invalid system leaves the scene's values alone and is marked as converted.
  if (!Valid(axis.mlUpAxis, axis.mlUpSign) || !Valid(axis.mlFrontAxis, axis.mlFrontSign) ||
      !Valid(axis.mlCoordAxis, axis.mlCoordSign) || axis.mlUpAxis == axis.mlFrontAxis ||
      axis.mlUpAxis == axis.mlCoordAxis || axis.mlFrontAxis == axis.mlCoordAxis) {
    Warning("FBX axis system is not valid, taken as Y up\n");
    mAxis = target;
    return;
  }
  cMatrixf mtx = cMatrixf_Identity;
  // Each row picks the file axis that feeds one engine axis. With Z up, front -Y and right X the
  // rows are (1,0,0), (0,0,1), (0,-1,0), so the file's point (1,2,3) becomes (1,3,-2).
  const auto Row = [&](int alRow, int alAxis, int alSign) {
    for (int c = 0; c < 3; ++c) mtx.m[alRow][c] = c == alAxis ? static_cast<float>(alSign) : 0.0f;
  };
  Row(0, axis.mlCoordAxis, axis.mlCoordSign);
  Row(1, axis.mlUpAxis, axis.mlUpSign);
  Row(2, axis.mlFrontAxis, axis.mlFrontSign);
  // A left-handed file would need a mirror, which node rotations cannot hold: its right axis is
  // turned round instead, as converting nodes (not their vertices) does.
  if (cMath::MatrixDeterminant(mtx) < 0) {
    // For Y up, front -Z and right X this turns the first row into (-1,0,0), which makes the
    // matrix a half turn about Y.
    for (int c = 0; c < 3; ++c) mtx.m[0][c] = -mtx.m[0][c];
  }
  // Taken after the sign correction, since a quaternion can only hold a proper rotation.
  const cQuaternion qAxis = cMath::QuaternionMatrix(mtx);
  for (int lChild : mvNodes[0].mvChildren) {
    cFbxNode& node = mvNodes[static_cast<size_t>(lChild)];
    // Rotating translate × rotate × scale from the left changes the translation and the rotation;
    // the scaling stays as it is.
    node.mvTranslation = cMath::MatrixMul3x3(mtx, node.mvTranslation);
    node.mqRotation = cMath::QuaternionNormalize(cMath::QuaternionMul(qAxis, node.mqRotation));
    // Keys replace the node's own values when sampled, so they need the same turn, in every stack.
    for (cFbxAnimStack& stack : mvStacks) {
      for (cFbxNodeCurves& curves : stack.mvCurves) {
        if (curves.mlNode != lChild) continue;
        for (auto& key : curves.mvTranslation) key.mValue = cMath::MatrixMul3x3(mtx, key.mValue);
        for (auto& key : curves.mvRotation) {
          key.mValue = cMath::QuaternionNormalize(cMath::QuaternionMul(qAxis, key.mValue));
        }
      }
    }
  }
  for (cFbxMesh& mesh : mvMeshes) {
    for (cFbxSkin& skin : mesh.mvSkins) {
      for (cFbxCluster& cluster : skin.mvClusters) {
        // Link matrices are global, so each one takes the turn directly, whatever the depth of its
        // node.
        cluster.m_mtxTransformLink = cMath::MatrixMul(mtx, cluster.m_mtxTransformLink);
      }
    }
  }
  mAxis = target;
}

// Scales every stored length; rotations and scalings have no unit and stay. The result is the same
// before or after ConvertToEngineAxes(), since a uniform scale and a rotation commute.
void cFbxScene::ConvertToMetres() {
  // The negated comparison also catches NaN, besides zero and negative factors. Such a factor is
  // replaced by 100 and no value is scaled.
  if (mfUnitScaleFactor == 100 || !(mfUnitScaleFactor > 0) || !std::isfinite(mfUnitScaleFactor)) {
    mfUnitScaleFactor = 100;
    return;
  }
  // A file in centimetres has factor 1 and gets 0.01, so a length of 250 becomes 2.5.
  const float fScale = static_cast<float>(mfUnitScaleFactor / 100.0);
  for (cFbxNode& node : mvNodes) {
    node.mvTranslation = node.mvTranslation * fScale;
    node.mvGeometricTranslation = node.mvGeometricTranslation * fScale;
  }
  for (cFbxMesh& mesh : mvMeshes) {
    for (cVector3f& vPoint : mesh.mvControlPoints) vPoint = vPoint * fScale;
    for (cFbxSkin& skin : mesh.mvSkins) {
      for (cFbxCluster& cluster : skin.mvClusters) {
        // Only the translation is a length; scaling the whole matrix would also shrink the bind
        // pose's axes.
        cluster.m_mtxTransformLink.SetTranslation(cluster.m_mtxTransformLink.GetTranslation() * fScale);
      }
    }
  }
  for (cFbxAnimStack& stack : mvStacks) {
    for (cFbxNodeCurves& curves : stack.mvCurves) {
      for (auto& key : curves.mvTranslation) key.mValue = key.mValue * fScale;
    }
  }
  mfUnitScaleFactor = 100;
}

const cFbxAnimStack* cFbxScene::FindStack(const tString& asName) const {
  for (const cFbxAnimStack& stack : mvStacks) {
    if (stack.msName == asName) return &stack;
  }
  return nullptr;
}

// The first entry for the node wins; null means the stack does not animate it.
const cFbxNodeCurves* cFbxScene::FindCurves(const cFbxAnimStack& aStack, int alNode) {
  for (const cFbxNodeCurves& curves : aStack.mvCurves) {
    if (curves.mlNode == alNode) return &curves;
  }
  return nullptr;
}

// Each channel falls back by itself: a node with only rotation keys keeps its own translation and
// scaling. Without a stack alTime has no effect. alNode must be a valid index.
cMatrixf cFbxScene::GetLocalTransform(int alNode, const cFbxAnimStack* apStack, int64_t alTime) const {
  const cFbxNode& node = mvNodes[static_cast<size_t>(alNode)];
  cVector3f vT = node.mvTranslation, vS = node.mvScaling;
  cQuaternion qR = node.mqRotation;
  if (const cFbxNodeCurves* pCurves = apStack ? FindCurves(*apStack, alNode) : nullptr) {
    vT = Sample(pCurves->mvTranslation, alTime, vT);
    qR = Sample(pCurves->mvRotation, alTime, qR);
    vS = Sample(pCurves->mvScaling, alTime, vS);
  }
  return cMath::MatrixMul(cMath::MatrixMul(cMath::MatrixTranslate(vT), cMath::MatrixQuaternion(qR)),
                          cMath::MatrixScale(vS));
}

cMatrixf cFbxScene::GetGlobalTransform(int alNode, const cFbxAnimStack* apStack, int64_t alTime) const {
  cMatrixf mtx = GetLocalTransform(alNode, apStack, alTime);
  // Check() made the parents a chain that ends at the root.
  for (int lParent = mvNodes[static_cast<size_t>(alNode)].mlParent; lParent >= 0;
       lParent = mvNodes[static_cast<size_t>(lParent)].mlParent) {
    // The parent goes on the left, so a point passes through the node's own transform first and
    // the root's last.
    mtx = cMath::MatrixMul(GetLocalTransform(lParent, apStack, alTime), mtx);
  }
  return mtx;
}

// Scale acts first, then the rotations about X, Y and Z, then the translation. The local and
// global transforms leave this matrix out, so a caller placing geometry has to apply it
// separately.
cMatrixf cFbxScene::GetGeometricTransform(int alNode) const {
  const cFbxNode& node = mvNodes[static_cast<size_t>(alNode)];
  const cVector3f vR = node.mvGeometricRotation;
  cMatrixf mtx = cMath::MatrixTranslate(node.mvGeometricTranslation);
  mtx = cMath::MatrixMul(mtx, cMath::MatrixRotateZ(cMath::ToRad(vR.z)));
  mtx = cMath::MatrixMul(mtx, cMath::MatrixRotateY(cMath::ToRad(vR.y)));
  mtx = cMath::MatrixMul(mtx, cMath::MatrixRotateX(cMath::ToRad(vR.x)));
  return cMath::MatrixMul(mtx, cMath::MatrixScale(node.mvGeometricScaling));
}

// Visibility keys add no times. Translation keys at 0 and 10 with rotation keys at 10 and 20 give
// 0, 10, 20.
std::vector<int64_t> cFbxScene::GetKeyTimes(const cFbxNodeCurves& aCurves) {
  std::vector<int64_t> vTimes;
  for (const auto& key : aCurves.mvTranslation) vTimes.push_back(key.mlTime);
  for (const auto& key : aCurves.mvRotation) vTimes.push_back(key.mlTime);
  for (const auto& key : aCurves.mvScaling) vTimes.push_back(key.mlTime);
  // Sorting must come first, because std::unique drops only neighbouring duplicates.
  std::sort(vTimes.begin(), vTimes.end());
  vTimes.erase(std::unique(vTimes.begin(), vTimes.end()), vTimes.end());
  return vTimes;
}

// q and -q are the same rotation, so flipping the sign changes no key's pose, only the path
// between keys. The loop must run forwards: each key is compared with its predecessor after that
// one may have been flipped. Fewer than two keys are left alone.
void cFbxScene::ApplyGimbalFilter(cFbxNodeCurves& aCurves) {
  for (size_t i = 1; i < aCurves.mvRotation.size(); ++i) {
    cQuaternion& q = aCurves.mvRotation[i].mValue;
    if (cMath::QuaternionDot(aCurves.mvRotation[i - 1].mValue, q) < 0) q = q * -1.0f;
  }
}

}  // namespace vyke
