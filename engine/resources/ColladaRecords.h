#pragma once

// The plain records a COLLADA load fills, from the document or from its dae_cache, before any
// engine object is built. The builder that starts a load owns one cColladaRecordSet and drops it
// when the load ends; the scene's nodes are owned through its node list.

#include <cstdint>
#include <list>
#include <vector>

#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cColladaImage {
 public:
  tString msId;
  tString msName;
  tString msSource;
};

// One effect, reduced to the image it samples as diffuse texture.
class cColladaTexture {
 public:
  tString msId;
  tString msName;
  tString msImage;
};

class cColladaMaterial {
 public:
  tString msId;
  tString msName;
  tString msTexture;
  cColor mColor = cColor(0, 0, 0, 1);
};

class cColladaLight {
 public:
  tString msId;
  tString msName;
  tString msType;
  cColor mDiffuseColor = cColor(0, 0, 0, 1);
  float mfAngle = 0;
};

class cColladaTransform {
 public:
  tString msSid;
  tString msType;
  tFloatVec mvValues;
};

class cColladaNode {
 public:
  tString msId;
  tString msName;
  tString msSid;
  tString msType;
  tString msInstanceMaterial;
  tString msSource;
  bool mbSourceIsFile = false;
  cMatrixf m_mtxTransform;
  cMatrixf m_mtxWorldTransform;
  // Not owned: the scene owns every node through its node list.
  cColladaNode* mpParent = nullptr;
  cVector3f mvScale = cVector3f(1, 1, 1);
  bool mbHasGeometry = false;
  int32_t mlCount = 0;
  std::list<cColladaNode*> mlstChildren;
  std::list<cColladaTransform> mlstTransforms;
};

class cColladaScene {
 public:
  cColladaScene() = default;
  ~cColladaScene() { Clear(); }
  // Unlike the other records the scene is not copied: its node list owns the nodes, and a copy
  // field by field would share them and delete them twice.
  cColladaScene(const cColladaScene&) = delete;
  cColladaScene& operator=(const cColladaScene&) = delete;

  // A new node linked under the parent and appended to the node list, which owns it.
  cColladaNode* CreateNode(cColladaNode* apParent) {
    auto* pNode = new cColladaNode();
    pNode->mpParent = apParent;
    apParent->mlstChildren.push_back(pNode);
    mlstNodes.push_back(pNode);
    return pNode;
  }
  // Deletes every node once and empties the root's children.
  void Clear() {
    for (cColladaNode* pNode : mlstNodes) delete pNode;
    mlstNodes.clear();
    mRoot.mlstChildren.clear();
  }

  float mfStartTime = 0;
  float mfEndTime = 0;
  float mfDeltaTime = 0;
  cColladaNode mRoot;
  std::list<cColladaNode*> mlstNodes;
};

class cColladaChannel {
 public:
  tString msId;
  tString msTarget;
  tString msSource;
};

class cColladaSampler {
 public:
  tString msId;
  tString msTimeArray;
  tString msValueArray;
  tString msTarget;
};

class cColladaAnimSource {
 public:
  tString msId;
  tFloatVec mvValues;
};

// Everything that animates one node, all animation elements targeting it merged.
class cColladaAnimation {
 public:
  tString msId;
  tString msTargetNode;
  std::vector<cColladaChannel> mvChannels;
  std::vector<cColladaSampler> mvSamplers;
  std::vector<cColladaAnimSource> mvSources;

  // The values of the first source of this id, or null.
  const tFloatVec* GetSource(const tString& asId) const {
    for (const cColladaAnimSource& source : mvSources) {
      if (source.msId == asId) return &source.mvValues;
    }
    return nullptr;
  }
};

class cColladaJointPair {
 public:
  int32_t mlJoint = 0;
  int32_t mlWeight = 0;
};

class cColladaController {
 public:
  tString msTarget;
  tString msId;
  cMatrixf m_mtxBindShape;
  int32_t mlJointPairIdx = -1;
  int32_t mlWeightPairIdx = -1;
  tStringVec mvJoints;
  tFloatVec mvWeights;
  std::vector<cMatrixf> mvMatrices;
  std::vector<std::vector<cColladaJointPair>> mvPairs;
};

class cColladaVertex {
 public:
  cVector3f pos = cVector3f(0, 0, 0);
  cVector3f tex = cVector3f(0, 0, 0);
  cVector3f tan = cVector3f(0, 0, 0);
  cVector3f norm = cVector3f(0, 0, 1);
  cColor col = cColor(1, 1, 1, 1);
};

class cColladaExtraVertex {
 public:
  int32_t mlVtx = 0;
  int32_t mlNorm = 0;
  int32_t mlTex = 0;
  int32_t mlNewVtx = 0;
};

class cColladaVtxArray {
 public:
  tString msId;
  tString msType;
  bool mbIsInVertex = false;
  std::vector<cVector3f> mvArray;
};

class cColladaVtxIndex {
 public:
  int32_t mlVtx = 0;
  int32_t mlNorm = 0;
  int32_t mlTex = 0;
};

class cColladaGeometry {
 public:
  tString msId;
  tString msName;
  std::vector<cColladaVertex> mvVertexVec;
  tUIntVec mvIndexVec;
  std::vector<std::vector<cColladaExtraVertex>> mvExtraVertexVec;
  tFloatVec mvTangents;
  tString msMaterial;
  std::vector<cColladaVtxArray> mvArrays;
  std::vector<cColladaVtxIndex> mvIndices;
  int32_t mlPosOffset = -1;
  int32_t mlNormOffset = -1;
  int32_t mlTexOffset = -1;
  int32_t mlPosArrayIdx = -1;
  int32_t mlNormArrayIdx = -1;
  int32_t mlTexArrayIdx = -1;
  bool mbHasErrors = false;
  tIntVec mvVertexMap;
};

// One load's records; a member a builder does not want is simply not passed on.
class cColladaRecordSet {
 public:
  std::vector<cColladaImage> mvImages;
  std::vector<cColladaTexture> mvTextures;
  std::vector<cColladaMaterial> mvMaterials;
  std::vector<cColladaLight> mvLights;
  std::vector<cColladaGeometry> mvGeometries;
  std::vector<cColladaController> mvControllers;
  std::vector<cColladaAnimation> mvAnimations;
  cColladaScene mScene;
};

}  // namespace vyke
