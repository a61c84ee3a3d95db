/*
 * Keeps a scene object's transform, links, appearance, selection and drawing consistent with each
 * other. The transform setters store translation, Euler rotation or scale, mark the matching
 * cached matrix and the world matrix dirty, and notify the compound; the matrix getters rebuild on
 * demand. UpdateEntity then carries the result on: clip planes are tested while the dirty flag
 * still shows a move, and the icon and engine object are updated after that. Drawing and picking
 * go through those same two helpers, either of which may be absent. Parent, compound, set and edit
 * mode references are plain pointers, so the destructor and OnBeforeDelete have to undo them in
 * step with the container's teardown.
 */
#include "editor/world/EdScnObject.h"

#include <algorithm>
#include <cmath>

#include "editor/framework/EdEditMode.h"
#include "editor/world/EdClipPlane.h"
#include "editor/world/EdEngineObject.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdPickMethod.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/gui/WidgetItem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {
namespace {

// An exact comparison without tolerance: the smallest real change gets through the setters, and a
// vector holding NaN never equals anything, itself included, so it always counts as a change.
bool SameVector(const cVector3f& a, const cVector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool SameMatrix(const cMatrixf& a, const cMatrixf& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (a.m[r][c] != b.m[r][c]) return false;
    }
  }
  return true;
}

// Reads the first three columns only, so a translation in the fourth column does not add to the
// length.
float RowLength(const cMatrixf& m, int alRow) {
  return std::sqrt(m.m[alRow][0] * m.m[alRow][0] + m.m[alRow][1] * m.m[alRow][1] + m.m[alRow][2] * m.m[alRow][2]);
}

// A matrix whose upper 3x3 part is singular has no inverse to take the scale from; its row
// lengths are the scale then.
cVector3f ScaleOf(const cMatrixf& m) {
  if (cMath::MatrixDeterminant(m) < 1e-4f) return cVector3f(RowLength(m, 0), RowLength(m, 1), RowLength(m, 2));
  cMatrixf mtxInv = cMath::MatrixInverse(m);
  return cVector3f(1.0f / RowLength(mtxInv, 0), 1.0f / RowLength(mtxInv, 1), 1.0f / RowLength(mtxInv, 2));
}

}  // namespace

iEdScnObject::iEdScnObject(iEdObjectData* apData) : iEdObject(apData) {}

iEdScnObject::~iEdScnObject() {
  // A dying object leaves its sets; a dying set clears its members' references first.
  if (mpGroup) mpGroup->ReleaseObject(this);
  if (mpCombo) mpCombo->ReleaseObject(this);
  // Both helpers go before the parent and child links are undone, the icon first.
  mpIcon.reset();
  mpEngineObject.reset();
  cEdObjectContainer* pContainer = GetContainer();
  // While the container is being torn down, the parent or children may already be deleted, so
  // their links are left untouched. Otherwise both sides are unlinked, and no neighbour keeps a
  // pointer to this object.
  if (pContainer == nullptr || !pContainer->IsDestroying()) {
    if (mpParent) mpParent->DetachChild(this);
    // Walks a copy of the list, because DetachChild removes the child from mlstChildren and would
    // invalidate the iterator of a loop over the list itself.
    for (iEdScnObject* pChild : tEdScnObjList(mlstChildren)) DetachChild(pChild);
  }
}

// Set again to the set it is in, the object stays in it: leaving first would drop it from a set
// it still names.
void iEdScnObject::SetGroup(iEdScnObjectSet* apGroup, bool abLeaveOld) {
  if (abLeaveOld && mpGroup && mpGroup != apGroup) mpGroup->ReleaseObject(this);
  mpGroup = apGroup;
}

void iEdScnObject::SetCombo(iEdScnObjectSet* apCombo, bool abLeaveOld) {
  if (abLeaveOld && mpCombo && mpCombo != apCombo) mpCombo->ReleaseObject(this);
  mpCombo = apCombo;
}

iEdScnObjType* iEdScnObject::GetScnType() const {
  // The entry, when there is one, gives the scene type without a cast. The cast gives null for a
  // missing type or one that is no scene type, so callers have to check the result; most of them
  // here treat null as visible and enabled.
  if (cEdObjectTypeEntry* pEntry = GetEntry()) return pEntry->GetScnType();
  return dynamic_cast<iEdScnObjType*>(GetType());
}

iEdScnWorld* iEdScnObject::GetScnWorld() const {
  cEdObjectContainer* pContainer = GetContainer();
  return pContainer ? pContainer->GetScnWorld() : nullptr;
}

bool iEdScnObject::PassesPickFilter(cUIPickFilter* apFilter) {
  if (iEdScnWorld* pWorld = GetScnWorld()) return pWorld->PassesPickFilter(this, apFilter);
  // Outside a world there is no compound to pick whole: the filter's type rule alone.
  return apFilter == nullptr || apFilter->PassesMainType(this);
}

iEdScnObject* iEdScnObject::GetSelectableObject() {
  iEdScnWorld* pWorld = GetScnWorld();
  // A component stands for its whole compound while the world lets compounds be selected. The cast
  // goes across to the scene object side of the compound; a compound that is no scene object
  // leaves the component itself as the result.
  if (mpCompound && pWorld && pWorld->CompoundsSelectable()) {
    if (auto* pCompound = dynamic_cast<iEdScnObject*>(mpCompound)) return pCompound;
  }
  return this;
}

bool iEdScnObject::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                                     float* apDistance) {
  // The engine object decides alone when it exists, even if it reports no hit; the icon is tested
  // only in its absence. The icon is not given apTriangle, so on that path the caller's triangle
  // stays as it was.
  if (mpEngineObject) return mpEngineObject->CheckRayIntersect(apViewport, apPos, apTriangle, apDistance);
  if (mpIcon) return mpIcon->CheckRayIntersect(apViewport, apPos, apDistance);
  return false;
}

bool iEdScnObject::CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) {
  if (mpEngineObject) return mpEngineObject->CheckBoxIntersect(apViewport, aRect);
  if (mpIcon) return mpIcon->CheckBoxIntersect(apViewport, aRect);
  return false;
}

// ---- Transform ----

namespace {
// The compound keeps its components' matrices relative to itself, so a component moved on its own
// makes them outdated. While the compound is moving its components the refresh is skipped, since
// each component passes through here in turn and half-moved positions would be recorded.
void AfterTransformChange(iBaseAggregateObject* apCompound) {
  if (apCompound && !apCompound->IsMovingComponents()) apCompound->UpdateRelativeMatrices();
}
}  // namespace

void iEdScnObject::SetTranslation(const cVector3f& avX) {
  // An unchanged value ends here, so setting it again neither marks the object modified nor makes
  // the compound recompute.
  if (SameVector(avX, mvTranslation)) return;
  mvTranslation = avX;
  // Only the translation and world matrices become outdated; the cached rotation and scale
  // matrices stay usable. The flags are set before the compound is told, so a matrix it asks for
  // during the notification is already rebuilt from the new value.
  mbTranslationDirty = mbWorldMatrixDirty = true;
  SetModified(true);
  AfterTransformChange(mpCompound);
}

void iEdScnObject::SetRotation(const cVector3f& avX) {
  if (SameVector(avX, mvRotation)) return;
  mvRotation = avX;
  mbRotationDirty = mbWorldMatrixDirty = true;
  SetModified(true);
  AfterTransformChange(mpCompound);
}

void iEdScnObject::SetScale(const cVector3f& avX) {
  if (SameVector(avX, mvScale)) return;
  mvScale = avX;
  mbScaleDirty = mbWorldMatrixDirty = true;
  SetModified(true);
  AfterTransformChange(mpCompound);
}

void iEdScnObject::SetTranslationMatrix(const cMatrixf& amtxX) {
  if (SameMatrix(amtxX, mmtxTranslation)) return;
  mmtxTranslation = amtxX;
  SetTranslation(amtxX.GetTranslation());
  // SetTranslation has just marked the matrix dirty, but the given matrix is already in the cache.
  // Clearing the flag keeps it instead of rebuilding it from the vector; the world matrix stays
  // dirty.
  mbTranslationDirty = false;
}

void iEdScnObject::SetRotationMatrix(const cMatrixf& amtxX) {
  if (SameMatrix(amtxX, mmtxRotation)) return;
  mmtxRotation = amtxX;
  cVector3f vCandidates[2];
  // A rotation matrix has two sets of Euler angles that produce it. The one nearest the current
  // rotation is kept, so the angles do not jump while an object is turned. In degrees, with the
  // current rotation at (0, 90, 0), a matrix for (0, 100, 0) can also be read as (180, 80, 180);
  // the summed distances are 10 and 370, so the first is taken.
  cMath::MatrixToEulerAnglesMultiSolution(amtxX, eEulerRotationOrder_XYZ, vCandidates[0], vCandidates[1]);
  int lBest = 0;
  float fBest = 0;
  for (int i = 0; i < 2; ++i) {
    float fSum = 0;
    for (int lAxis = 0; lAxis < 3; ++lAxis) {
      // Measured as an angle distance instead of a plain difference, so that 359 and 1 degrees
      // count as close neighbours.
      fSum += std::fabs(cMath::GetAngleDistanceRad(vCandidates[i][lAxis], mvRotation[lAxis]));
    }
    if (i == 0 || fSum < fBest) {
      lBest = i;
      fBest = fSum;
    }
  }
  SetRotation(vCandidates[lBest]);
  // Keeps the exact matrix that was given, not one rebuilt from the extracted angles, which could
  // differ by rounding.
  mbRotationDirty = false;
}

void iEdScnObject::SetScaleMatrix(const cMatrixf& amtxX) {
  if (SameMatrix(amtxX, mmtxScale)) return;
  mmtxScale = amtxX;
  SetScale(ScaleOf(amtxX));
  mbScaleDirty = false;
}

// A world matrix is T * R * S, so the scale of axis i is the length of column i of its upper
// part. With an inverse that is what the rows of the inverse give; a singular matrix (a zero
// scale) has none, and inverting it gave NaN transforms that were then saved, so its scale is
// read from the column lengths directly. The rotation is the upper part with the scale divided
// out of its columns; a column squashed to zero is rebuilt from the other two.
void iEdScnObject::SetWorldMatrix(const cMatrixf& amtxX) {
  // The rotation is later cut out of this copy and cached as the rotation matrix, so the
  // translation and the bottom row have to be cleared first.
  cMatrixf mtxUpper = amtxX;
  mtxUpper.m[0][3] = mtxUpper.m[1][3] = mtxUpper.m[2][3] = 0;
  mtxUpper.m[3][0] = mtxUpper.m[3][1] = mtxUpper.m[3][2] = 0;
  mtxUpper.m[3][3] = 1;
  cVector3f vScale;
  // The absolute value lets mirrored matrices, whose determinant is negative, use the inverse too.
  // Small scales also land in this branch: a uniform 0.04 has the determinant 0.000064, and its
  // column lengths still give 0.04.
  if (std::fabs(cMath::MatrixDeterminant(mtxUpper)) < 1e-4f) {
    for (int c = 0; c < 3; ++c) {
      vScale[c] = std::sqrt(mtxUpper.m[0][c] * mtxUpper.m[0][c] + mtxUpper.m[1][c] * mtxUpper.m[1][c] +
                            mtxUpper.m[2][c] * mtxUpper.m[2][c]);
    }
  } else {
    // The inverse of R * S has rows of length 1 / scale: a scale of 2 gives a row of length 0.5,
    // and 1 / 0.5 is 2 again. Lengths carry no sign, so a mirror is not visible in vScale until
    // the determinant test below.
    cMatrixf mtxInv = cMath::MatrixInverse(amtxX);
    vScale = cVector3f(1.0f / RowLength(mtxInv, 0), 1.0f / RowLength(mtxInv, 1), 1.0f / RowLength(mtxInv, 2));
  }
  cMatrixf mtxRotation = mtxUpper;
  int lZeroAxis = -1, lZeroCount = 0;
  for (int c = 0; c < 3; ++c) {
    float fS = vScale[c];
    // Dividing by such a scale would put infinities or NaN into the rotation, so the column is
    // left undivided and its axis remembered.
    if (fS < 1e-6f || !std::isfinite(fS)) {
      lZeroAxis = c;
      ++lZeroCount;
      continue;
    }
    for (int r = 0; r < 3; ++r) mtxRotation.m[r][c] /= fS;
  }
  if (lZeroCount == 1) {
    // Taking the two other axes in cyclic order makes the cross product come out right-handed.
    // With y squashed, a is z and b is x, and z cross x gives y.
    int a = (lZeroAxis + 1) % 3, b = (lZeroAxis + 2) % 3;
    cVector3f vA(mtxRotation.m[0][a], mtxRotation.m[1][a], mtxRotation.m[2][a]);
    cVector3f vB(mtxRotation.m[0][b], mtxRotation.m[1][b], mtxRotation.m[2][b]);
    cVector3f vC = cMath::Vector3Cross(vA, vB);
    for (int r = 0; r < 3; ++r) mtxRotation.m[r][lZeroAxis] = vC[r];
  }
  // A mirrored matrix is no rotation: the mirror goes into the scale, on the axes the object's
  // own scale mirrors when those make a mirror, else on x.
  if (cMath::MatrixDeterminant(mtxRotation) < 0) {
    // Read before SetScale below overwrites it. The lengths alone cannot tell which axis was
    // mirrored, so the old signs are the only hint.
    const cVector3f vOld = GetScale();
    int lNegative = 0;
    for (int c = 0; c < 3; ++c) lNegative += vOld[c] < 0 ? 1 : 0;
    for (int c = 0; c < 3; ++c) {
      // An odd number of flips is needed to turn the determinant positive. For an upper part of
      // diag(-2, 3, 4) and an old scale of (1, 1, 1), x is flipped: the scale becomes (-2, 3, 4)
      // and the rotation the identity. With an old scale of (1, 1, -1), z is flipped: the scale
      // becomes (2, 3, -4) and the rotation a half turn about y. Both products give the same
      // matrix.
      const bool bFlip = lNegative % 2 == 1 ? vOld[c] < 0 : c == 0;
      if (!bFlip) continue;
      vScale[c] = -vScale[c];
      // Negating the scale and its column together leaves R * S unchanged.
      for (int r = 0; r < 3; ++r) mtxRotation.m[r][c] = -mtxRotation.m[r][c];
    }
  }
  // The parts go through their own setters, so each one that changes marks its caches, the
  // modified state and the compound as usual.
  SetTranslation(amtxX.GetTranslation());
  SetRotationMatrix(mtxRotation);
  SetScale(vScale);
}

// Returns a reference to the cached matrix, so a later rebuild changes what the caller sees; copy
// it to keep a value across a transform change.
const cMatrixf& iEdScnObject::GetTranslationMatrix(bool abForce) {
  if (mbTranslationDirty || abForce) {
    mmtxTranslation = cMath::MatrixTranslate(mvTranslation);
    mbTranslationDirty = false;
  }
  return mmtxTranslation;
}

const cMatrixf& iEdScnObject::GetRotationMatrix(bool abForce) {
  if (mbRotationDirty || abForce) {
    mmtxRotation = cMath::MatrixRotate(mvRotation, eEulerRotationOrder_XYZ);
    mbRotationDirty = false;
  }
  return mmtxRotation;
}

const cMatrixf& iEdScnObject::GetScaleMatrix(bool abForce) {
  if (mbScaleDirty || abForce) {
    mmtxScale = cMath::MatrixScale(mvScale);
    mbScaleDirty = false;
  }
  return mmtxScale;
}

const cMatrixf& iEdScnObject::GetWorldMatrix(bool abForce) {
  // Forcing rebuilds the product only. The three parts are asked for without force and are rebuilt
  // just where their own flag is dirty.
  if (mbWorldMatrixDirty || abForce) {
    const cMatrixf& mtxT = GetTranslationMatrix(false);
    const cMatrixf& mtxR = GetRotationMatrix(false);
    const cMatrixf& mtxS = GetScaleMatrix(false);
    // With the translation in the last column, a point is scaled first, then rotated, then moved,
    // which is the order SetWorldMatrix takes apart.
    mmtxWorld = cMath::MatrixMul(mtxT, cMath::MatrixMul(mtxR, mtxS));
    mbWorldMatrixDirty = false;
  }
  return mmtxWorld;
}

cMatrixf iEdScnObject::MulTranslationMatrix(const cMatrixf& amtxX) {
  return cMath::MatrixMul(amtxX, GetTranslationMatrix());
}

cMatrixf iEdScnObject::MulRotationMatrix(const cMatrixf& amtxX) { return cMath::MatrixMul(amtxX, GetRotationMatrix()); }

cMatrixf iEdScnObject::MulScaleMatrix(const cMatrixf& amtxX) { return cMath::MatrixMul(amtxX, GetScaleMatrix()); }

cMatrixf iEdScnObject::MulWorldMatrix(const cMatrixf& amtxX) { return cMath::MatrixMul(amtxX, GetWorldMatrix()); }

// ---- Properties ----

bool iEdScnObject::SetPropertyVector3f(int alId, const cVector3f& avValue) {
  switch (alId) {
    // The ids match cEdScnObjRoot::eVec3fProp. Writing through the setters, not the fields, keeps
    // the cached matrices and the compound up to date.
    case 0: SetTranslation(avValue); return true;
    case 1: SetRotation(avValue); return true;
    case 2: SetScale(avValue); return true;
    default: return false;
  }
}

bool iEdScnObject::GetPropertyVector3f(int alId, cVector3f& avValue) {
  switch (alId) {
    case 0: avValue = mvTranslation; return true;
    case 1: avValue = mvRotation; return true;
    case 2: avValue = mvScale; return true;
    default: return false;
  }
}

bool iEdScnObject::SetPropertyBool(int alId, bool abValue) {
  switch (alId) {
    case kPropActive: mbActive = abValue; return true;
    case kPropCulledByDistance:
      // Both culling values are held by the engine object, not here. The returned true means that
      // the id is known.
      if (mpEngineObject) mpEngineObject->ChangeCulledByDistance(abValue);
      return true;
    case kPropCulledByFog:
      if (mpEngineObject) mpEngineObject->ChangeCulledByFog(abValue);
      return true;
    default: return false;
  }
}

bool iEdScnObject::GetPropertyBool(int alId, bool& abValue) {
  switch (alId) {
    case kPropActive: abValue = mbActive; return true;
    case kPropCulledByDistance: abValue = GetCulledByDistance(); return true;
    case kPropCulledByFog: abValue = GetCulledByFog(); return true;
    default: return false;
  }
}

bool iEdScnObject::SetPropertyInt(int alId, int alValue) {
  if (alId != cEdScnObjRoot::eIntProp_Location) return false;
  mlLocation = alValue;
  return true;
}

bool iEdScnObject::GetPropertyInt(int alId, int& alValue) {
  if (alId != cEdScnObjRoot::eIntProp_Location) return false;
  alValue = mlLocation;
  return true;
}

bool iEdScnObject::SetPropertyString(int alId, const tString& asValue) {
  // Ids other than the section belong to the base class, so they are passed on instead of refused.
  if (alId != cEdScnObjRoot::eStrProp_Section) return iEdObject::SetPropertyString(alId, asValue);
  msSection = asValue;
  return true;
}

bool iEdScnObject::GetPropertyString(int alId, tString& asValue) {
  if (alId != cEdScnObjRoot::eStrProp_Section) return iEdObject::GetPropertyString(alId, asValue);
  asValue = msSection;
  return true;
}

bool iEdScnObject::GetCulledByDistance() const { return mpEngineObject ? mpEngineObject->GetCulledByDistance() : false; }
bool iEdScnObject::GetCulledByFog() const { return mpEngineObject ? mpEngineObject->GetCulledByFog() : false; }

// ---- Appearance and updates ----

bool iEdScnObject::CreateEngineObject() {
  // The culling properties live in the wrapper: a rebuilt one takes them over, so neither the
  // new entity nor the next save loses what the object was set to.
  const bool bKeepCulling = mpEngineObject != nullptr;
  // Both values are read through the old engine object, so this has to happen before the reset
  // below replaces it.
  const bool bCulledByDistance = GetCulledByDistance();
  const bool bCulledByFog = GetCulledByFog();
  mpEngineObject.reset(BuildEngineObject());
  // A wrapper whose Create fails is dropped at once, so the rest of the class can take a non-null
  // pointer as a created one.
  if (mpEngineObject && !mpEngineObject->Create(cString::To8Char(GetName()))) mpEngineObject.reset();
  // On the first creation there is nothing to carry over, and the new wrapper keeps its own
  // initial values.
  if (mpEngineObject && bKeepCulling) {
    mpEngineObject->ChangeCulledByDistance(bCulledByDistance);
    mpEngineObject->ChangeCulledByFog(bCulledByFog);
  }
  // An engine object without an entity counts as success only if the type allows it, or if the
  // object has no scene type.
  if (mpEngineObject && mpEngineObject->HasEntity()) return true;
  iEdScnObjType* pType = GetScnType();
  return pType == nullptr || pType->AllowNullEngineObject();
}

bool iEdScnObject::IsListedElsewhere(int alIndent, const tEdScnObjVec& avListed) const {
  // At the top level an object with a parent is passed over, because it is listed beneath that
  // parent instead.
  if (alIndent == 0 && mpParent) return true;
  return std::find(avListed.begin(), avListed.end(), this) != avListed.end();
}

void iEdScnObject::AddToHierarchyList(iWidgetItemContainer* apList, int alIndent, tEdScnObjVec& avListed) {
  if (apList == nullptr || IsListedElsewhere(alIndent, avListed)) return;
  tWString sText;
  for (int i = 0; i < alIndent; ++i) sText += u"   ";
  cWidgetItem* pItem = apList->AddItem(sText + GetName());
  pItem->SetUserData(this);
  // Recorded before the children are visited, so a chain of links that leads back here ends at the
  // check above instead of recursing without end.
  avListed.push_back(this);
  OnAddedToHierarchyList(apList, alIndent, avListed);
  for (iEdScnObject* pChild : mlstChildren) pChild->AddToHierarchyList(apList, alIndent + 1, avListed);
}

bool iEdScnObject::CreateIcon() {
  mpIcon.reset(BuildIcon());
  return mpIcon != nullptr;
}

bool iEdScnObject::CreateAppearance() {
  mpIcon.reset(BuildIcon());
  // Called even when an icon was built, since an object can have both. Either one is enough for
  // success.
  bool bEngine = CreateEngineObject();
  return bEngine || mpIcon != nullptr;
}

void iEdScnObject::UpdateVisibility() {
  iEdScnObjType* pType = GetScnType();
  // The icon has no knowledge of the type or the clip planes, so both conditions are combined
  // here; the engine object works out its own visibility.
  if (mpIcon) mpIcon->SetVisible((pType == nullptr || pType->IsVisible()) && !mbClipped);
  if (mpEngineObject) mpEngineObject->UpdateVisibility();
}

bool iEdScnObject::UpdateEntity(bool abForce) {
  (void)abForce;
  iEdScnWorld* pWorld = GetScnWorld();
  // The dirty flag serves as the sign of a move. This has to come before GetWorldMatrix(true)
  // below, which clears it; in the other order a moved object would keep its old clipped state.
  if (mbWorldMatrixDirty && pWorld) UpdateClipPlaneCulling(pWorld->GetClipPlaneList());
  if (mpIcon) mpIcon->Update();
  if (mpEngineObject) {
    const cMatrixf& mtxWorld = GetWorldMatrix(true);
    mpEngineObject->UpdateEnabledState();
    mpEngineObject->UpdateVisibility();
    mpEngineObject->SetWorldMatrix(mtxWorld);
    return true;
  }
  iEdScnObjType* pType = GetScnType();
  return pType == nullptr || pType->AllowNullEngineObject();
}

void iEdScnObject::OnBeforeDelete() {
  // Every mode that selected the object lets go of it before it goes, also while the container
  // is being torn down: a selection that outlives the container must not keep a deleted object.
  const std::list<iEdEditMode*> lstModes = mlstSelectingModes;
  for (iEdEditMode* pMode : lstModes) pMode->OnSelectedObjectDeleted(this);
  mlstSelectingModes.clear();
  MarkHelpersStale();
  if (mpCompound) {
    iBaseAggregateObject* pCompound = mpCompound;
    auto* pCompoundObject = dynamic_cast<iEdScnObject*>(pCompound);
    cEdObjectContainer* pContainer = pCompoundObject ? pCompoundObject->GetContainer() : nullptr;
    // The compound is told only while its container still holds it and is not being torn down. A
    // compound with no container, or one that is no scene object, has nothing to check against and
    // is told in any case.
    bool bHeld = pContainer == nullptr || pContainer->HasObject(pCompoundObject);
    if (bHeld && (pContainer == nullptr || !pContainer->IsDestroying())) pCompound->RemoveComponent(this);
  }
}

iEdEditPane* iEdScnObject::CreateEditPane() {
  iEdObjectType* pType = GetType();
  return pType ? pType->MakeEditPane(this) : nullptr;
}

bool iEdScnObject::CanBeSelected() const {
  iEdScnObjType* pType = GetScnType();
  return (pType == nullptr || pType->IsVisible()) && !mbClipped;
}

bool iEdScnObject::IsInsideVolume(cEdClipPlane* apPlane) {
  // Tests the object's position alone, not its extent: a large mesh reaching across the plane is
  // culled or kept by its origin.
  return apPlane && apPlane->IsCulled(mvTranslation);
}

void iEdScnObject::UpdateClipPlaneCulling(const std::vector<cEdClipPlane*>& avPlanes) {
  bool bClipped = false;
  for (cEdClipPlane* pPlane : avPlanes) {
    // One active plane that culls the object is enough, so the rest need no test.
    if (pPlane->IsActive() && IsInsideVolume(pPlane)) {
      bClipped = true;
      break;
    }
  }
  // Visibility is pushed on only when the state flips, which keeps repeated tests with the same
  // outcome cheap.
  if (bClipped == mbClipped) return;
  mbClipped = bClipped;
  UpdateVisibility();
}

// ---- Links ----

void iEdScnObject::AttachChild(iEdScnObject* apChild) {
  if (apChild == nullptr || apChild == this || apChild->mpParent == this) return;
  iEdScnObjType* pType = GetScnType();
  // Attachability is decided by the child's main type, so a subtype is accepted wherever its main
  // type is.
  iEdObjectType* pChildType = apChild->GetType() ? apChild->GetType()->GetMainType() : nullptr;
  if (pType == nullptr || !pType->IsAttachable(pChildType)) return;
  // The old parent has to let go before mpParent is overwritten: DetachChild ignores a child that
  // names another parent, and the old list would keep the pointer. Linking changes no transform,
  // as positions are not stored relative to the parent.
  if (apChild->mpParent) apChild->mpParent->DetachChild(apChild);
  apChild->mpParent = this;
  mlstChildren.push_back(apChild);
}

void iEdScnObject::DetachChild(iEdScnObject* apChild) {
  if (apChild == nullptr || apChild->mpParent != this) return;
  apChild->mpParent = nullptr;
  mlstChildren.remove(apChild);
}

void iEdScnObject::SetAggregate(iBaseAggregateObject* apCompound, bool abRemoveFromOld) {
  // The old compound is left while mpCompound still names it, and the new value is written
  // afterwards.
  if (abRemoveFromOld && mpCompound) mpCompound->RemoveComponent(this);
  mpCompound = apCompound;
  // Membership of a compound is one of the conditions in SkipsHelperPass, so the list of objects
  // needing the helper pass has to be worked out again.
  MarkHelpersStale();
}

void iEdScnObject::AddSelectingEditMode(iEdEditMode* apMode) {
  // The order matters: the last entry is the latest mode to select the object, and IsSelected
  // looks at that one only.
  mlstSelectingModes.push_back(apMode);
  MarkHelpersStale();
}

void iEdScnObject::RemoveSelectingEditMode(iEdEditMode* apMode) {
  mlstSelectingModes.remove(apMode);
  MarkHelpersStale();
}

void iEdScnObject::MarkHelpersStale() const {
  // Without an entry there is no helper state to mark.
  if (cEdObjectTypeEntry* pEntry = GetEntry()) pEntry->MarkHelpersStale();
}

bool iEdScnObject::IsSelectedBy(iEdEditMode* apMode) const {
  // True for any mode in the list, whether or not it is active.
  return std::find(mlstSelectingModes.begin(), mlstSelectingModes.end(), apMode) != mlstSelectingModes.end();
}

bool iEdScnObject::IsSelected() const {
  // If mode A and then mode B select the object, only B counts: with A active and B not, the
  // object is not drawn as selected, though IsSelectedBy(A) is true.
  return !mlstSelectingModes.empty() && mlstSelectingModes.back() && mlstSelectingModes.back()->IsActive();
}

// ---- Drawing ----

void iEdScnObject::PreDraw(const cEdViewportDrawData* apData) {
  if (mpIcon) mpIcon->PreDraw(apData);
  if (mpEngineObject) mpEngineObject->PreDraw(apData);
}

namespace {

// The same draw data with another highlight colour.
cEdViewportDrawData WithColor(const cEdViewportDrawData* apData, const cColor& aColor) {
  // Works on a copy, so the caller's colour survives for the next object. Null input gives default
  // data, so the icon and engine object receive a valid pointer.
  cEdViewportDrawData data = apData ? *apData : cEdViewportDrawData();
  data.mHighlightColor = aColor;
  return data;
}

}  // namespace

void iEdScnObject::DrawNormal(const cEdViewportDrawData* apData) {
  const cEdViewportDrawData data = WithColor(apData, cColor(1, 1, 1, 1));
  if (mpIcon) mpIcon->DrawNormal(&data);
  if (mpEngineObject) mpEngineObject->DrawNormal(&data);
}

void iEdScnObject::DrawHighlighted(const cEdViewportDrawData* apData) {
  // The caller's highlight colour passes through unchanged here, while the normal and selected
  // states replace it with white.
  if (mpIcon) mpIcon->DrawHighlighted(apData);
  if (mpEngineObject) mpEngineObject->DrawHighlighted(apData);
}

void iEdScnObject::DrawSelected(const cEdViewportDrawData* apData) {
  const cEdViewportDrawData data = WithColor(apData, cColor(1, 1, 1, 1));
  if (mpIcon) mpIcon->DrawSelected(&data);
  if (mpEngineObject) mpEngineObject->DrawSelected(&data);
  // Taken from the original pointer, because the link lines need a viewport; without one only the
  // icon and engine object are drawn.
  cEdViewport* pViewport = apData ? apData->mpViewport : nullptr;
  if (pViewport == nullptr) return;
  if (mpParent) pViewport->DrawLine(mvTranslation, mpParent->GetTranslation(), cColor(1, 0, 0, 1));
  for (iEdScnObject* pChild : mlstChildren)
    pViewport->DrawLine(mvTranslation, pChild->GetTranslation(), cColor(0, 1, 0, 1));
}

void iEdScnObject::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  if (apData == nullptr || apData->mlStage != 3) return;
  // A component also counts as selected when its compound is, so the whole compound shows as
  // selected together.
  const bool bSelected = IsSelected() || (mpCompound && mpCompound->IsSelected());
  // The colour reaches only the engine object's outline, red for a component and white otherwise;
  // an icon is drawn with its own two greys.
  const cColor color = mpCompound ? cColor(1, 0, 0, 1) : cColor(1, 1, 1, 1);
  DrawIcon(apData, bSelected, color);
  if (mpCompound == nullptr && bSelected) DrawLinks(apData);
}

bool iEdScnObject::SkipsHelperPass() const {
  // Tests for any selecting mode, not IsSelected, so switching the active mode does not change the
  // answer. Every change to the list or to mpCompound in this class has to be followed by
  // MarkHelpersStale.
  return mlstSelectingModes.empty() && mpCompound == nullptr && !DrawsHelpersUnselected();
}

void iEdScnObject::DrawIcon(const cEdViewportDrawData* apData, bool abSelected, const cColor& aColor) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  if (mpIcon) {
    iEdScnObjType* pType = GetScnType();
    mpIcon->DrawIcon(apData, pFunctions, abSelected, pType == nullptr || pType->IsEnabled(),
                     cColor(0.8f, 0.8f, 0.8f, 1), cColor(0.1f, 0.1f, 0.1f, 1));
  } else if (mpEngineObject) {
    mpEngineObject->DrawOutline(apData, pFunctions, abSelected, aColor);
  }
}

void iEdScnObject::DrawLinks(const cEdViewportDrawData* apData) {
  // Lines are drawn directly through the low-level graphics, which exist only while the draw data
  // carries renderer functions.
  iLowLevelGraphics* pLow = apData && apData->mpFunctions ? apData->mpFunctions->GetLowLevelGfx() : nullptr;
  if (pLow == nullptr) return;
  if (mpParent) pLow->DrawLine(mvTranslation, mpParent->GetTranslation(), cColor(1, 0, 0, 1));
  for (iEdScnObject* pChild : mlstChildren)
    pLow->DrawLine(mvTranslation, pChild->GetTranslation(), cColor(0, 1, 0, 1));
}

}  // namespace vyke
