// COLLADA scene nodes (identity, instance, bound material, transforms and matrices) and the
// bones built from them.

#include "engine/resources/ColladaXml.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/scene/Bone.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

using namespace collada;

namespace {

// A list that is too short is read as if padded with the default: translate with "1 2" gets z = 0,
// while scale with "2" becomes (2, 1, 1) because its default is 1.
float ValueOr(const tFloatVec& avValues, size_t alIndex, float afDefault) {
  return alIndex < avValues.size() ? avValues[alIndex] : afDefault;
}

// Colliders and areas keep their scale out of the matrix: the scale sizes their shape instead.
bool KeepsScaleOut(const cColladaNode& aNode, bool abHasInstance, const std::vector<cColladaLight>* apLights) {
  // A node that instances nothing names no light, even beside a light written without an id; a
  // bare "#" url does name that light, as a bare hash names the record of no id elsewhere.
  if (apLights && abHasInstance) {
    for (const cColladaLight& light : *apLights) {
      if (light.msId == aNode.msSource) return true;
    }
  }
  // A name needs two characters or more, since the first is dropped before the prefix test.
  if (aNode.msName.size() < 2) return false;
  // The match begins at the second character and ignores case: "_Collider_Box" becomes
  // "collider_box" and matches.
  const tString sName = cString::ToLowerCase(aNode.msName.substr(1));
  return sName.rfind("collider", 0) == 0 || sName.rfind("charcollider", 0) == 0 || sName.rfind("area", 0) == 0;
}

}  // namespace

// Recursion builds the tree from the top down. apParent must not be null, because its world matrix
// is read here, and that matrix must be final before its children are loaded.
void cMeshLoaderCollada::LoadSceneNode(cXmlElement* apElement, cColladaNode* apParent, cColladaScene& aScene,
                                       const std::vector<cColladaLight>* apLights) {
  cColladaNode* pNode = aScene.CreateNode(apParent);
  pNode->msId = Attr(apElement, "id");
  pNode->msName = HasAttr(apElement, "name") ? Attr(apElement, "name") : pNode->msId;
  pNode->msSid = HasAttr(apElement, "sid") ? Attr(apElement, "sid") : pNode->msId;
  pNode->msType = Attr(apElement, "type");
  if (pNode->msName.empty()) {
    pNode->msName = pNode->msId;
    Warning("Scene node with id '%s' has empty name! Setting id as name\n", pNode->msId.c_str());
  }
  pNode->mbHasGeometry = Child(apElement, "instance_geometry") != nullptr;

  // One instance is used per node, the first kind found in this order: geometry, light,
  // controller, plain instance. Its url and material fill the node.
  cXmlElement* pInstance = Child(apElement, "instance_geometry");
  if (pInstance == nullptr) pInstance = Child(apElement, "instance_light");
  if (pInstance == nullptr) pInstance = Child(apElement, "instance_controller");
  if (pInstance == nullptr) pInstance = Child(apElement, "instance");
  if (pInstance) {
    const tString sUrl = Attr(pInstance, "url");
    // A url that does not begin with '#' names a file, and so does an empty one; "#lamp" points
    // into this document.
    pNode->mbSourceIsFile = sUrl.empty() || sUrl[0] != '#';
    pNode->msSource = RemoveHash(sUrl);
    cXmlElement* pMaterial = Child(Child(Child(pInstance, "bind_material"), "technique_common"), "instance_material");
    if (pMaterial) pNode->msInstanceMaterial = RemoveHash(Attr(pMaterial, "target"));
  }

  // Each transform is multiplied on the right in document order, so the one written last acts on a
  // point first. Translate 5 followed by scale 2 takes x = 1 to 7, not to 12.
  cMatrixf mtx = cMatrixf_Identity;
  ForEachChild(apElement, nullptr, [&](cXmlElement* pChild) {
    const tString* pText = Text(pChild);
    if (pText == nullptr) return;
    const tFloatVec vValues = Floats(pText);
    const tString& sType = pChild->GetValue();
    if (sType == "translate") {
      const cVector3f vTrans(ValueOr(vValues, 0, 0), ValueOr(vValues, 1, 0), ValueOr(vValues, 2, 0));
      mtx = cMath::MatrixMul(mtx, cMath::MatrixTranslate(vTrans));
    } else if (sType == "rotate") {
      const cVector3f vAxis(ValueOr(vValues, 0, 0), ValueOr(vValues, 1, 0), ValueOr(vValues, 2, 0));
      cQuaternion qRot;
      qRot.FromAngleAxis(cMath::ToRad(ValueOr(vValues, 3, 0)), vAxis);
      mtx = cMath::MatrixMul(mtx, cMath::MatrixQuaternion(qRot));
    } else if (sType == "scale") {
      // The scale is stored even when it stays out of the matrix, so that a collider or area can
      // still be sized from it. KeepsScaleOut reads msName and msSource, which is why both are
      // filled in before this loop.
      pNode->mvScale = cVector3f(ValueOr(vValues, 0, 1), ValueOr(vValues, 1, 1), ValueOr(vValues, 2, 1));
      if (!KeepsScaleOut(*pNode, pInstance != nullptr, apLights)) mtx = cMath::MatrixMul(mtx, cMath::MatrixScale(pNode->mvScale));
    } else if (sType == "matrix") {
      mtx = cMath::MatrixMul(mtx, MatrixFromValues(vValues, 0));
    }
    // Each child with text is recorded, including types that no branch above handles, with its raw
    // values and sid.
    cColladaTransform transform;
    transform.msSid = Attr(pChild, "sid");
    transform.msType = sType;
    transform.mvValues = vValues;
    pNode->mlstTransforms.push_back(std::move(transform));
  });
  pNode->m_mtxTransform = mtx;
  pNode->m_mtxWorldTransform = cMath::MatrixMul(apParent->m_mtxWorldTransform, mtx);

  ForEachChild(apElement, "node", [&](cXmlElement* pChild) { LoadSceneNode(pChild, pNode, aScene, apLights); });
}

// Makes one bone per node, with the node id as its name, and hands over the node's local matrix,
// since the bone hierarchy repeats the node hierarchy.
void cMeshLoaderCollada::CreateBones(const cColladaNode* apNode, cBone* apParentBone) {
  cBone* pBone = apParentBone->CreateChildBone(apNode->msId, apNode->msSid);
  pBone->SetTransform(apNode->m_mtxTransform);
  for (const cColladaNode* pChild : apNode->mlstChildren) CreateBones(pChild, pBone);
}

// Bones marked 1 hold a bind matrix in world space; the inverse of the parent's world matrix turns
// it into a local one. With the parent at x = 3 and the bind at x = 5, the local x is 2.
void cMeshLoaderCollada::MakeBonesLocal(cBone* apBone, const cMatrixf& a_mtxParentWorld) {
  cMatrixf mtxForChildren;
  if (apBone->GetBindPoseMark() == 1) {
    // The bind matrix is copied before SetTransform replaces it, because the children need the
    // world matrix and not the new local one.
    const cMatrixf mtxBind = apBone->GetLocalTransform();
    apBone->SetTransform(cMath::MatrixMul(cMath::MatrixInverse(a_mtxParentWorld), mtxBind));
    mtxForChildren = mtxBind;
  } else {
    // An unmarked bone is already local. Its world transform is read here, after the bones above
    // it have been converted.
    mtxForChildren = apBone->GetWorldTransform();
  }
  for (cBone* pChild : apBone->GetChildren()) MakeBonesLocal(pChild, mtxForChildren);
}

}  // namespace vyke
