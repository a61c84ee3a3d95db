#pragma once

// The bones of a skinned mesh as editor objects, while the mesh poser has them in its own object
// container. iEdObjBone links a bone to its parent and children and picks it by a small sphere
// at its joint and by the cones that join it to its children. cEdObjPosableBone stands for one
// bone node of a mesh entity: moving or turning it writes the node's world matrix, and the
// child bones follow their nodes. Bones are never saved.

#include <memory>
#include <vector>

#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

class cEdObjectContainer;
class cNode3D;
class iEdWorld;
class iEngineMesh;
class iVertexBuffer;

class iEdObjBone : public iEdScnObject {
 public:
  // The joint sphere, and the link cone's base radius.
  static constexpr float kJointRadius = 0.01f;
  static constexpr float kLinkRadius = 0.02f;
  static constexpr float kNoHit = 9999;

  explicit iEdObjBone(cNode3D* apNode);
  ~iEdObjBone() override;

  // Leaves the old parent's children, joins the new one's and, with a parent, builds the link
  // cone between the two joints as they stand now; later moves do not update it.
  void SetParent(iEdObjBone* apParent);
  iEdObjBone* GetParentBone() const { return mpParentBone; }
  const std::vector<iEdObjBone*>& GetChildBones() const { return mvChildBones; }
  // From the parent's joint to this one's: translation x basis with the joint direction as y x
  // a shift of half the distance down y x a stretch of the distance along y.
  void UpdateLinkTransform();
  const cMatrixf& GetLinkMatrix() const { return mmtxLink; }
  iVertexBuffer* GetLinkShape() const { return mpLinkShape.get(); }
  cNode3D* GetNode() const { return mpNode; }

  // The joint sphere, then the children's link cones; the nearest hit, or kNoHit.
  bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                         float* apDistance) override;
  cObjectIcon* BuildIcon() override;

  // Bones have no data, no pane of their own type's making and nothing to set up later.
  bool CanBeSaved() const override { return false; }
  void OnFinishCreation(bool abDeleteData) override { (void)abDeleteData; }

 protected:
  cNode3D* mpNode;

 private:
  void BuildLinkShape();

  iEdObjBone* mpParentBone = nullptr;
  std::vector<iEdObjBone*> mvChildBones;
  std::unique_ptr<iVertexBuffer> mpLinkShape;
  cMatrixf mmtxLink = cMatrixf_Identity;
};

class cTypePosableBone : public iEdScnObjType {
 public:
  explicit cTypePosableBone(iEdWorld* apWorld);
  // Bones are made by the poser, never from data.
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
  bool AllowNullEngineObject() const override { return true; }
  iEdWorld* GetPosedWorld() const { return mpPosedWorld; }

 private:
  iEdWorld* mpPosedWorld;
};

class cEdObjPosableBone : public iEdObjBone {
 public:
  // Joins the type's entry of the container under a new ID and the node's name, and takes the
  // node's world matrix as its own.
  cEdObjPosableBone(cTypePosableBone* apType, cEdObjectContainer* apContainer, iEngineMesh* apMesh, cNode3D* apNode);
  ~cEdObjPosableBone() override;

  // The stored value, then (unless following a moved parent) the node's world matrix; the mesh
  // recomputes its bone matrices and every child takes its node's new place.
  void SetTranslation(const cVector3f& avX) override;
  void SetRotation(const cVector3f& avX) override;
  // Only while the bone is being placed; scaling a bone afterwards is ignored.
  void SetScale(const cVector3f& avX) override;

  // A bone shows only its marker, drawn after the scene: neither its icon nor anything else is
  // drawn in the object passes.
  void DrawNormal(const cEdViewportDrawData* apData) override;
  void DrawSelected(const cEdViewportDrawData* apData) override;
  void DrawHelpers(const cEdViewportDrawData* apData) override { DrawMarker(apData); }
  // The marker of this bone, then those of its children, recursively.
  void DrawObjectHelpers(const cEdViewportDrawData* apData) override;

  // The skeleton bone's world place within the entity, or the identity for a node the skeleton
  // does not know; and the node's local matrix when posing began.
  const cMatrixf& GetBindWorldMatrix() const { return mmtxBindWorld; }
  const cMatrixf& GetStartLocalMatrix() const { return mmtxStartLocal; }
  iEngineMesh* GetMesh() const { return mpMesh; }

 private:
  void AfterMove();
  void FollowNode();
  // A line to the parent (white while the parent is selected, magenta otherwise), a sphere at the
  // joint (white selected, red otherwise) and the bone's axes in red, green, blue.
  void DrawMarker(const cEdViewportDrawData* apData);

  iEngineMesh* mpMesh;
  bool mbFollowing = false;
  bool mbNoWriteBack = false;
  bool mbConstructing = false;
  cMatrixf mmtxBindWorld = cMatrixf_Identity;
  cMatrixf mmtxStartLocal = cMatrixf_Identity;
};

}  // namespace vyke
