#pragma once

// The FBX scene the FBX loader converts: a node tree with transforms, meshes as polygons with
// per-corner normals and texture coordinates, the diffuse file textures of their materials, skin
// clusters and animation stacks with their curves. An importer (FbxImporter.h) fills it; the
// operations here are the ones the loader runs on every scene before converting it. Every index
// in a scene comes from a file: Check() refuses a scene whose indices point outside their arrays.

#include <cstdint>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// FBX time: ticks of 1/46186158000 s.
constexpr int64_t kFbxTicksPerMillisecond = 46186158;

enum class eFbxTexture { None, File, Other };

struct cFbxMaterial {
  tString msName;
  // What is connected to the diffuse property, and the file name of a file texture.
  eFbxTexture mDiffuse = eFbxTexture::None;
  tString msDiffuseFile;
};

struct cFbxCluster {
  int mlLinkNode = -1;
  // The link node's global matrix at bind time.
  cMatrixf m_mtxTransformLink = cMatrixf_Identity;
  std::vector<int> mvControlPoints;
  std::vector<double> mvWeights;
};

struct cFbxSkin {
  std::vector<cFbxCluster> mvClusters;
};

struct cFbxMesh {
  std::vector<cVector3f> mvControlPoints;
  // Corners per polygon, and the control point of every corner, polygon after polygon.
  std::vector<int> mvPolygonSizes;
  std::vector<int> mvPolygonVertices;
  // One per corner; empty when the layer maps nothing.
  std::vector<cVector3f> mvNormals;
  std::vector<cVector2f> mvUVs;
  // The first material layer: one material index (into the node's materials) per polygon.
  std::vector<int> mvMaterialIndices;
  std::vector<cFbxSkin> mvSkins;
};

struct cFbxNode {
  tString msName;
  int mlParent = -1;
  std::vector<int> mvChildren;
  bool mbSkeleton = false;
  int mlMesh = -1;
  std::vector<int> mvMaterials;
  // The local transform without animation: translate × rotate × scale.
  cVector3f mvTranslation{0, 0, 0};
  cQuaternion mqRotation;
  cVector3f mvScaling{1, 1, 1};
  // Geometric transform: applies to the node's own geometry, not to its children.
  cVector3f mvGeometricTranslation{0, 0, 0};
  cVector3f mvGeometricRotation{0, 0, 0};  // Euler degrees, X then Y then Z
  cVector3f mvGeometricScaling{1, 1, 1};
};

template <class T>
struct tFbxKey {
  int64_t mlTime;
  T mValue;
};

// One node's curves in a stack; empty curves leave the node's own value.
struct cFbxNodeCurves {
  int mlNode = -1;
  std::vector<tFbxKey<cVector3f>> mvTranslation;
  std::vector<tFbxKey<cQuaternion>> mvRotation;
  std::vector<tFbxKey<cVector3f>> mvScaling;
  std::vector<tFbxKey<float>> mvVisibility;
};

struct cFbxAnimStack {
  tString msName;
  // The take information; a stack without it is never converted.
  bool mbHasTakeInfo = true;
  int64_t mlStart = 0;
  int64_t mlStop = 0;
  std::vector<cFbxNodeCurves> mvCurves;
};

// Axis system as the file states it: axis 0, 1, 2 = x, y, z, signs ±1.
struct cFbxAxisSystem {
  int mlUpAxis = 1, mlUpSign = 1;
  int mlFrontAxis = 2, mlFrontSign = 1;
  int mlCoordAxis = 0, mlCoordSign = 1;
  bool operator==(const cFbxAxisSystem&) const = default;
};

class cFbxScene {
 public:
  // Node 0 is the root.
  std::vector<cFbxNode> mvNodes;
  std::vector<cFbxMesh> mvMeshes;
  std::vector<cFbxMaterial> mvMaterials;
  std::vector<cFbxAnimStack> mvStacks;
  cFbxAxisSystem mAxis;
  // Centimetres per unit: 1 for centimetres, 100 for metres.
  double mfUnitScaleFactor = 1;

  cFbxScene();

  // False, with the reason, when any index points outside its array or the node tree is not a
  // tree below node 0.
  bool Check(tString& asError) const;

  // Y up, Z front, X right (right-handed), in metres: the space the engine's meshes live in.
  void ConvertToEngineAxes();
  void ConvertToMetres();

  const cFbxAnimStack* FindStack(const tString& asName) const;
  static const cFbxNodeCurves* FindCurves(const cFbxAnimStack& aStack, int alNode);

  cMatrixf GetLocalTransform(int alNode, const cFbxAnimStack* apStack = nullptr, int64_t alTime = 0) const;
  // Without a stack: the nodes' own transforms (the SDK's "infinite time").
  cMatrixf GetGlobalTransform(int alNode, const cFbxAnimStack* apStack = nullptr, int64_t alTime = 0) const;
  cMatrixf GetGeometricTransform(int alNode) const;
  // The sorted unique key times of a node's translation, rotation and scaling curves.
  static std::vector<int64_t> GetKeyTimes(const cFbxNodeCurves& aCurves);
  // Rotation keys of one stack made continuous, so no two successive keys take the long way.
  static void ApplyGimbalFilter(cFbxNodeCurves& aCurves);
};

}  // namespace vyke
