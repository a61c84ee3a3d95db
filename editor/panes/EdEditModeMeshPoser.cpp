/*
 * Lets the user pose the bones of one skinned mesh in a mode with its own objects and history, and
 * hands the result to the map as a single action. Activation builds one posable bone for the root
 * and for each node that matters to the skin, and remembers the mesh's pose. Clearing and
 * importing then walk those bones parents first, bundling the moves into one transaction. Both
 * ways of leaving go through PopSelf to OnDeactivate, which reads the new pose, restores the
 * remembered one, takes down the poser's history and bones, and only then adds the set-pose action
 * if the changed flag is set.
 */
#include "editor/panes/EdEditModeMeshPoser.h"

#include <cmath>
#include <cstdlib>

#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdDocument.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/Editor.h"
#include "editor/panes/EdEditPane.h"
#include "editor/panes/EdEditPanePosableBone.h"
#include "editor/panes/EdSelectionEditPane.h"
#include "editor/panes/EdWindowMeshPoser.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjBone.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTransaction.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/Mesh.h"
#include "engine/gui/Widget.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Node3D.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Quaternion.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {

namespace {

// Null both for no object and for one whose engine object is not a mesh, so callers need a single
// test.
iEngineMesh* MeshOf(iEdScnObject* apObject) {
  return apObject ? dynamic_cast<iEngineMesh*>(apObject->GetEngineObject()) : nullptr;
}

// One element is enough to differ, and a difference of exactly the tolerance still counts as
// equal.
bool LocalMatricesDiffer(const cMatrixf& a, const cMatrixf& b, float afTolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a.m[r][c] - b.m[r][c]) > afTolerance) return true;
  return false;
}

// The text of a pose file: seven numbers a bone, the rotation w x y z then the translation. False
// at anything but a finite number, at a count that is no multiple of seven, or at a rotation of
// no length.
bool ReadPoseNumbers(const tString& asText, std::vector<cMatrixf>& avPose) {
  tStringVec vWords;
  cString::GetStringVec(asText, vWords);
  // Fourteen words make two bones; fifteen, or none at all, are refused before any number is
  // parsed.
  if (vWords.empty() || vWords.size() % 7 != 0) return false;
  std::vector<float> vNumbers;
  for (const tString& sWord : vWords) {
    char* pEnd = nullptr;
    const float f = std::strtof(sWord.c_str(), &pEnd);
    // The whole word has to be used up: "1.5x" stops at the x and is refused. strtof also accepts
    // "nan" and "inf", which is why the finite test is needed as well.
    if (pEnd == sWord.c_str() || *pEnd != '\0' || !std::isfinite(f)) return false;
    vNumbers.push_back(f);
  }
  // The caller's vector stays untouched until every word has parsed. A bad rotation further on can
  // still leave the earlier bones in it, so the result counts only when true is returned.
  avPose.clear();
  for (size_t i = 0; i < vNumbers.size(); i += 7) {
    cQuaternion qRotation(vNumbers[i], vNumbers[i + 1], vNumbers[i + 2], vNumbers[i + 3]);
    const float fLength = std::sqrt(qRotation.w * qRotation.w + qRotation.v.x * qRotation.v.x +
                                    qRotation.v.y * qRotation.v.y + qRotation.v.z * qRotation.v.z);
    // Must come before Normalize, which would divide by a length near zero. A rotation of 0 0 0 0
    // is refused, while 2 0 0 0 passes and becomes 1 0 0 0.
    if (fLength < 1e-6f) return false;
    qRotation.Normalize();
    cMatrixf mtx = cMath::MatrixQuaternion(qRotation);
    mtx.SetTranslation(cVector3f(vNumbers[i + 4], vNumbers[i + 5], vNumbers[i + 6]));
    avPose.push_back(mtx);
  }
  return true;
}

}  // namespace

cEdEditModeMeshPoser::cEdEditModeMeshPoser(iEditor* apEditor, iEngineMesh* apMesh)
    : cEdEditModeSelect(apEditor, u"Entity Poser", true, true), mpMesh(apMesh) {
  auto* pWorld = apEditor ? dynamic_cast<iEdWorld*>(apEditor->GetWorld()) : nullptr;
  mpBoneType = std::make_unique<cTypePosableBone>(pWorld);
  // The maker captures the editor pointer only, not the mode; an object that is not a posable bone
  // gets no pane.
  mpBoneType->SetEditPaneMaker([apEditor](iEdObject* apObject) -> iEdEditPane* {
    auto* pBone = dynamic_cast<cEdObjPosableBone*>(apObject);
    return pBone ? new cEdEditPanePosableBone(apEditor, pBone, nullptr) : nullptr;
  });
  SetEditPaneBuilder([](cEdEditModeSelect* apMode) { return CreateSelectionEditPane(apMode->GetSelection(), apMode); });
}

cEdEditModeMeshPoser::~cEdEditModeMeshPoser() {
  // Deleted while still posing (the editor closing): the bones and their container go now, while
  // their type is still there. The edit modes go before the world.
  cEdObjectContainer* pContainer = GetObjectContainer();
  if (pContainer == nullptr) return;
  // Notification goes off first so that emptying the selection does not call back into a mode that
  // is being destroyed.
  GetSelection()->SetNotify(false);
  GetSelection()->DropComponents();
  GetSelection()->SetObjectContainer(nullptr);
  iEdDocument* pWorld = GetWorld();
  // Pops only when the poser's container is the active one; otherwise the pop would take away a
  // container that belongs to something else.
  if (pWorld && pWorld->GetActiveObjectContainer() == pContainer) pWorld->PopObjectContainer();
}

// All of these are needed: a mesh, a mesh entity, a root bone state and at least one bone state. A
// static mesh fails here, and Open then refuses it.
bool cEdEditModeMeshPoser::CanPose(iEdScnObject* apObject) {
  iEngineMesh* pMesh = MeshOf(apObject);
  cMeshEntity* pEntity = pMesh ? pMesh->GetMeshEntity() : nullptr;
  return pEntity && pEntity->GetBoneStateRoot() && pEntity->GetBoneStateNum() > 0;
}

bool cEdEditModeMeshPoser::Open(iEditor* apEditor, iEdScnObject* apObject) {
  cEdEditModeHandler* pModes = apEditor ? apEditor->GetEditModeHandler() : nullptr;
  if (pModes == nullptr) return false;
  if (!CanPose(apObject)) {
    Error("'%s' has no skeleton to pose\n", apObject ? cString::To8Char(apObject->GetName()).c_str() : "(none)");
    return false;
  }
  // The handler holds the new mode from here on; no pointer to it is kept or returned.
  pModes->PushEditMode(new cEdEditModeMeshPoser(apEditor, MeshOf(apObject)));
  return true;
}

iEdWindow* cEdEditModeMeshPoser::CreateWindow() { return new cEdWindowMeshPoser(this); }

// Null while there is no window or it is of another kind, which the callers test for.
cEdWindowMeshPoser* cEdEditModeMeshPoser::GetPoserWindow() const { return dynamic_cast<cEdWindowMeshPoser*>(mpWindow); }

void cEdEditModeMeshPoser::PlaceEditPane(iEdEditPane* apPane) {
  iWidget* pBG = mpWindow ? mpWindow->GetBGWidget() : nullptr;
  if (apPane == nullptr || pBG == nullptr) return;
  const cVector3f vPos = pBG->GetGlobalPosition();
  const cVector2f vSize = pBG->GetSize();
  // The pane takes the window's left edge and width and starts at its bottom: a window at y 100
  // that is 300 high puts the pane at y 400.
  apPane->SetPosition(cVector3f(vPos.x, vPos.y + vSize.y, vPos.z + 5));
  apPane->SetWidth(vSize.x);
  apPane->SetHeight(-1);
}

// ---- Activation ----

void cEdEditModeMeshPoser::OnActivate() {
  cEdObjectContainer* pContainer = GetObjectContainer();
  // The container gets its entry for the bone type before BuildBones puts objects of that type
  // into it.
  if (pContainer) pContainer->CreateRootEntry(mpBoneType.get());
  cEdEditModeSelect::OnActivate();
  cMeshEntity* pEntity = mpMesh ? mpMesh->GetMeshEntity() : nullptr;
  mvSkinBones.clear();
  // The flags are indexed by bone state, so the vector is sized to the entity's bone state count,
  // all false to begin with.
  if (pEntity) {
    // The bones the mesh's vertices are bound to; a skeleton that binds none keeps every node.
    mvSkinBones.assign(static_cast<size_t>(pEntity->GetBoneStateNum()), false);
    bool bAnyBound = false;
    cMesh* pMesh = pEntity->GetMesh();
    for (int s = 0; pMesh && s < pMesh->GetSubMeshNum(); ++s) {
      cSubMesh* pSub = pMesh->GetSubMesh(static_cast<unsigned>(s));
      for (int p = 0; pSub && p < pSub->GetVertexBonePairNum(); ++p) {
        const size_t lBone = pSub->GetVertexBonePair(p).boneIdx;
        // A pair that names a bone outside the entity's range is passed over, which keeps the
        // write inside the vector.
        if (lBone < mvSkinBones.size()) mvSkinBones[lBone] = bAnyBound = true;
      }
    }
    // With no bound bone at all, IsSkeletonBone would reject everything below the root; setting
    // all the flags keeps the full tree posable.
    if (!bAnyBound) mvSkinBones.assign(mvSkinBones.size(), true);
  }
  if (pContainer && pEntity && pEntity->GetBoneStateRoot()) BuildBones(pEntity->GetBoneStateRoot(), nullptr);
  mvBones.clear();
  // Index 0 is the root, which BuildBones adds first. It is left out here, so it cannot be picked
  // in the viewport.
  for (size_t i = 1; i < mvAllBones.size(); ++i) mvBones.push_back(mvAllBones[i]);
  // Taken before the user can move anything; OnDeactivate puts this pose back on the mesh.
  mvStartPose = mpMesh ? mpMesh->GetPose() : std::vector<cMatrixf>();
  if (cEdWindowMeshPoser* pWindow = GetPoserWindow()) pWindow->RebuildBoneList();
}

bool cEdEditModeMeshPoser::IsSkeletonBone(cNode3D* apNode) const {
  cMeshEntity* pEntity = mpMesh ? mpMesh->GetMeshEntity() : nullptr;
  if (pEntity == nullptr) return false;
  const int lIdx = pEntity->GetBoneStateIndexFromPtr(dynamic_cast<cBoneState*>(apNode));
  // A node that is no bone state, or one without bound vertices, is not rejected yet: the search
  // goes on into its children. An unbound joint between the hip and a bound foot is kept this way,
  // and the chain stays whole.
  if (lIdx >= 0 && static_cast<size_t>(lIdx) < mvSkinBones.size() && mvSkinBones[static_cast<size_t>(lIdx)]) return true;
  for (cNode3D* pChild : apNode->GetChildren())
    if (IsSkeletonBone(pChild)) return true;
  return false;
}

void cEdEditModeMeshPoser::BuildBones(cNode3D* apNode, cEdObjPosableBone* apParent) {
  // Below the root, a node that binds no vertex and leads to none (the file's node of the
  // skinned geometry itself) is no bone to pose.
  if (apParent && !IsSkeletonBone(apNode)) return;
  auto* pBone = new cEdObjPosableBone(mpBoneType.get(), GetObjectContainer(), mpMesh, apNode);
  if (apParent == nullptr) mpRootBone = pBone;
  // A bone is added before the recursion into its children, so mvAllBones holds parents ahead of
  // their children. ClearPose and ImportPose rely on that order.
  mvAllBones.push_back(pBone);
  pBone->SetParent(apParent);
  // A node refused above ends its whole branch, which loses nothing, since the refusal means that
  // no descendant is bound either.
  for (cNode3D* pChild : apNode->GetChildren()) BuildBones(pChild, pBone);
}

void cEdEditModeMeshPoser::OnDeactivate() {
  cEdEditModeSelect::OnDeactivate();
  // The pane and the selection let go of the bones before they go with the container.
  DestroyEditPane();
  GetSelection()->SetNotify(false);
  GetSelection()->ClearSelection();
  GetSelection()->SetNotify(true);
  // The posed result is copied out before the start pose overwrites it. On a cancel the copy is
  // simply dropped and the mesh stays at its start pose.
  std::vector<cMatrixf> vPose;
  if (mpMesh) {
    vPose = mpMesh->GetPose();
    mpMesh->SetPose(mvStartPose);
  }
  // The poser's own history and bones go first, so the posing becomes one step of the map's
  // history rather than of the history that goes with the poser.
  cEdActionHandler* pActions = mpEditor ? mpEditor->GetActionHandler() : nullptr;
  // The owner test guards the map's history: the context is popped only if it is the one this mode
  // owns.
  if (pActions && pActions->GetCurrentContext() && pActions->GetCurrentContext()->GetOwner() == this) {
    pActions->PopContext();
  }
  GetSelection()->SetObjectContainer(nullptr);
  iEdDocument* pWorld = GetWorld();
  if (pWorld && GetObjectContainer() && pWorld->GetActiveObjectContainer() == GetObjectContainer()) {
    pWorld->PopObjectContainer();
  }
  // The bones go with the container, so the pointers to them are cleared together and none is left
  // dangling.
  mpRootBone = nullptr;
  mvAllBones.clear();
  mvBones.clear();
  mvSkinBones.clear();
  // The flag is set only by CheckPoseChanged, so a cancelled session adds nothing. The mesh
  // pointer and the copied pose do not depend on the bones that are already gone.
  if (mbPoseChanged && mpEditor && mpMesh) mpEditor->AddAction(CreateSetPoseAction(mpMesh, vPose));
}

// ---- Input ----

void cEdEditModeMeshPoser::OnViewportMouseUp(const cEdViewportClick* apClick) {
  // A left click may pick only from mvBones, so neither the root nor an object of the map can be
  // hit. The candidates have to be set before the base class does the picking.
  if (apClick && apClick->mbLeft) GetObjectPicker()->SetCandidates(&mvBones);
  cEdEditModeSelect::OnViewportMouseUp(apClick);
}

void cEdEditModeMeshPoser::OnSelectionChange() {
  cEdEditModeSelect::OnSelectionChange();
  if (cEdWindowMeshPoser* pWindow = GetPoserWindow()) pWindow->UpdateRowSelection();
}

// ---- Commands ----

void cEdEditModeMeshPoser::CheckPoseChanged() {
  for (cEdObjPosableBone* pBone : mvAllBones) {
    cNode3D* pNode = pBone->GetNode();
    // Local matrices are compared, so turning a shoulder marks the shoulder but not the hand that
    // followed it. A shift of 0.00005 stays under the tolerance; one of 0.001 counts as a change.
    if (pNode && LocalMatricesDiffer(pNode->GetLocalMatrix(), pBone->GetStartLocalMatrix(), kPoseTolerance)) {
      mbPoseChanged = true;
      break;
    }
  }
  // The pop can delete this mode, so nothing may touch a member after it.
  PopSelf();
}

// Leaves the changed flag alone; OnDeactivate then restores the start pose and records no step.
void cEdEditModeMeshPoser::Cancel() { PopSelf(); }

void cEdEditModeMeshPoser::PopSelf() {
  cEdEditModeHandler* pModes = mpEditor ? mpEditor->GetEditModeHandler() : nullptr;
  // Does nothing while another mode is on top, since popping would then remove that one.
  if (pModes && pModes->GetActiveEditMode() == this) pModes->PopActiveEditMode();
}

void cEdEditModeMeshPoser::ClearPose() {
  if (mpEditor == nullptr) return;
  auto* pClear = new cEdTransaction(u"Clear pose");
  // Parents first: a child is placed once its parent stands where it will stay.
  for (cEdObjPosableBone* pBone : mvAllBones) {
    // The root has no parent bone and keeps its place.
    if (pBone->GetParentBone() == nullptr) continue;
    pClear->AddAction(pBone->CreateSetWorldMatrixAction(pBone->GetBindWorldMatrix()));
    // The action is carried out at once rather than when the transaction is added, because the
    // next bone in the list may be a child that needs its parent already moved.
    pClear->DoNextAction();
  }
  mpEditor->AddAction(pClear);
}

bool cEdEditModeMeshPoser::ExportPose(const tWString& asPath) const {
  if (mpMesh == nullptr || mpMesh->GetMesh() == nullptr) return false;
  cXmlDocumentTiny doc("Pose");
  doc.SetAttributeStringW("File", mpMesh->GetMesh()->GetFullPath());
  // The pose is written for all of the mesh's bone states, in the mesh's order, and not for the
  // posable bones only. ImportPose indexes the file in the same way.
  doc.CreateChildText(PoseToString(mpMesh->GetPose()));
  if (!doc.SaveToFile(asPath)) {
    Error("Could not save pose file '%s'\n", cString::To8Char(asPath).c_str());
    return false;
  }
  return true;
}

bool cEdEditModeMeshPoser::ImportPose(const tWString& asPath) {
  const tString sPath = cString::To8Char(asPath);
  cMeshEntity* pEntity = mpMesh ? mpMesh->GetMeshEntity() : nullptr;
  if (mpEditor == nullptr || pEntity == nullptr) return false;
  cXmlDocumentTiny doc;
  // Every check on the file comes before the transaction is made, so a refused file leaves the
  // bones and the history untouched.
  if (!doc.CreateFromFile(asPath) || doc.GetValue() != "Pose") {
    Error("Pose file '%s' does not read as a pose\n", sPath.c_str());
    return false;
  }
  std::vector<cMatrixf> vPose;
  cXmlText* pText = doc.GetFirstText();
  if (pText == nullptr || !ReadPoseNumbers(pText->GetValue(), vPose)) {
    Error("Pose file '%s' holds no pose of seven numbers a bone\n", sPath.c_str());
    return false;
  }
  // Poses are matched by index alone, so the counts must be equal: a file of 20 bones is refused
  // on a mesh with 22.
  if (static_cast<int>(vPose.size()) != pEntity->GetBoneStateNum()) {
    Error("Pose file '%s' holds %d bones; the mesh has %d\n", sPath.c_str(), static_cast<int>(vPose.size()),
          pEntity->GetBoneStateNum());
    return false;
  }
  // As "Clear pose" does: each bone set in the world where its parent, already placed, puts the
  // file's local matrix, all in one step of the poser's history.
  auto* pImport = new cEdTransaction(u"Import pose");
  for (cEdObjPosableBone* pBone : mvAllBones) {
    cNode3D* pNode = pBone->GetNode();
    if (pBone->GetParentBone() == nullptr || pNode == nullptr) continue;
    // The file's index is the bone state's index, not the position in mvAllBones, which leaves out
    // nodes that lead to no bound vertex.
    const int lIdx = pEntity->GetBoneStateIndexFromPtr(dynamic_cast<cBoneState*>(pNode));
    if (lIdx < 0) continue;
    // The parent node's world matrix is used if there is one, then the parent entity's, and
    // identity for a node that hangs on nothing.
    cMatrixf mtxParent = cMatrixf_Identity;
    if (pNode->GetParent())
      mtxParent = pNode->GetParent()->GetWorldMatrix();
    else if (pNode->GetParentEntity())
      mtxParent = pNode->GetParentEntity()->GetWorldMatrix();
    // The file holds local matrices while the action takes a world one. With an unrotated parent
    // at (0, 2, 0) and a local translation of (0, 1, 0), the bone is set at (0, 3, 0).
    pImport->AddAction(pBone->CreateSetWorldMatrixAction(cMath::MatrixMul(mtxParent, vPose[static_cast<size_t>(lIdx)])));
    pImport->DoNextAction();
  }
  mpEditor->AddAction(pImport);
  return true;
}

}  // namespace vyke
