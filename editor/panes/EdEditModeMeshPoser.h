#pragma once

// cEdEditModeMeshPoser: "Entity Poser", a temporary mode with objects and an undo history of its
// own, on the Select mode's tools. While it is active the bone nodes of one skinned mesh are
// posable bones the user selects, moves and turns; every move is undone one by one here. Saving
// pops the mode and records the new pose as one set-pose step in the map's history; cancelling
// leaves the mesh as it was.

#include <memory>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEdObjPosableBone;
class cNode3D;
class cTypePosableBone;
class cEdWindowMeshPoser;
class iEngineMesh;

class cEdEditModeMeshPoser : public cEdEditModeSelect {
 public:
  // Two local matrices differing by more than this in an element are two poses.
  static constexpr float kPoseTolerance = 1e-4f;

  cEdEditModeMeshPoser(iEditor* apEditor, iEngineMesh* apMesh);
  ~cEdEditModeMeshPoser() override;

  // The object's mesh entity has a skeleton to pose.
  static bool CanPose(iEdScnObject* apObject);
  // A new poser for the object's mesh pushed as the active mode; false, logged, when the object
  // has no skeleton.
  static bool Open(iEditor* apEditor, iEdScnObject* apObject);

  // Sets the changed flag when a bone's node moved away from where posing started, then pops the
  // mode, which deletes it.
  void CheckPoseChanged();
  void Cancel();
  // The bones back at their skeleton's places, as one step of the poser's history.
  void ClearPose();
  // The pose file: "Pose" with the mesh's "File" and seven numbers a bone. False, logged, when
  // it cannot be written.
  bool ExportPose(const tWString& asPath) const;
  // The pose file that ExportPose writes, put on the bones as one step of the poser's history.
  // False, logged, and nothing changed when the file does not read or holds another bone count.
  bool ImportPose(const tWString& asPath);

  iEngineMesh* GetMesh() const { return mpMesh; }
  cTypePosableBone* GetBoneType() const { return mpBoneType.get(); }
  cEdObjPosableBone* GetRootBone() const { return mpRootBone; }
  // Every bone but the root, depth first.
  const std::vector<iEdScnObject*>& GetBones() const { return mvBones; }
  bool IsPoseChanged() const { return mbPoseChanged; }
  cEdWindowMeshPoser* GetPoserWindow() const;

  iEdWindow* CreateWindow() override;
  // The bone's pane stands below the poser's window.
  void PlaceEditPane(iEdEditPane* apPane) override;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnViewportMouseUp(const cEdViewportClick* apClick) override;
  void OnSelectionChange() override;

 private:
  void BuildBones(cNode3D* apNode, cEdObjPosableBone* apParent);
  // The node's bone binds vertices of the mesh, or one of its descendants' does.
  bool IsSkeletonBone(cNode3D* apNode) const;
  void PopSelf();

  iEngineMesh* mpMesh;
  std::unique_ptr<cTypePosableBone> mpBoneType;
  cEdObjPosableBone* mpRootBone = nullptr;
  std::vector<cEdObjPosableBone*> mvAllBones;
  std::vector<iEdScnObject*> mvBones;
  // Per bone state of the mesh entity: whether vertices are bound to it.
  std::vector<bool> mvSkinBones;
  std::vector<cMatrixf> mvStartPose;
  bool mbPoseChanged = false;
};

}  // namespace vyke
