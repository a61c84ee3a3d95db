/*
 * Turns mouse input in a viewport into new objects: a left release leads to CreateObject, which
 * has CreateObjectData build, set up and name the data and then passes it to the editor as an
 * action. The scene modes fill in that data from a cached placement point, a final rotation and
 * the creator window's scale. A mouse move only raises two flags; GetCreationPosition lowers one
 * when it takes the new point, and GetPreviewTransform lowers the other when it rebuilds its
 * matrix. OnPreCreateLayoutInit has to store the type beforehand, since without one no data is
 * made. The shape mode holds creation back until its shape creator is done.
 */
#include "editor/editmodes/EdEditModeObjectCreator.h"

#include <map>

#include "editor/editmodes/EdShapeCreator.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdSurfacePicker.h"
#include "editor/world/EdTimeStamp.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

// ---- iEdEditModeObjectCreator ----

void iEdEditModeObjectCreator::SetSelectedTypeIndex(int alIndex) {
  // The index is clamped to -1 up to the number of children. With three children, 7 is stored as
  // 3, for which GetSelectedType returns null, and -4 is stored as -1, the root type.
  if (alIndex == mlSelectedType) return;
  int lIndex = alIndex < -1 ? -1 : alIndex;
  const int lChildren = mpType ? mpType->GetChildTypeNum() : 0;
  if (lIndex >= lChildren) lIndex = lChildren;
  mlSelectedType = lIndex;
  // Overrides receive the index as it was asked for, before clamping: 7 in the example, not 3.
  OnSelectedTypeChange(alIndex);
}

iEdObjectType* iEdEditModeObjectCreator::GetSelectedType() {
  if (mpType == nullptr) return nullptr;
  // A type without children is answered before the range test, because its stored index may be 0,
  // which would otherwise count as past the children.
  if (mlSelectedType == -1 || mpType->GetChildTypeNum() == 0) return mpType;
  if (mlSelectedType >= mpType->GetChildTypeNum()) return nullptr;
  return mpType->GetChildType(mlSelectedType);
}

bool iEdEditModeObjectCreator::IsDisabled() const {
  // Before a type is set, or when it has no main entry, the mode counts as enabled.
  cEdObjectTypeEntry* pEntry = mpType ? mpType->GetMainEntry() : nullptr;
  return pEntry && pEntry->IsLocked();
}

iEdWorld* iEdEditModeObjectCreator::GetEdWorld() const { return dynamic_cast<iEdWorld*>(GetWorld()); }

void iEdEditModeObjectCreator::OnPreCreateLayoutInit() {
  iEdWorld* pWorld = GetEdWorld();
  iEdObjectType* pType = CreateType();
  // A type the world already holds (brought in with the mode) is taken as it is.
  const bool bInWorld = pType && pWorld && pWorld->GetTypeByName(pType->GetName()) == pType;
  // AddType is skipped for a type the world already returns under its own name, so one that is
  // registered is not added a second time.
  if (pType == nullptr || pWorld == nullptr || (!bInWorld && !pWorld->AddType(pType))) {
    // The world took the type, or has none to take it.
    if (pType && pWorld == nullptr) delete pType;
    mpType = nullptr;
    FatalError("%s with NULL type!!\n", cString::To8Char(GetName()).c_str());
  }
  mpType = pType;
}

iEdObjectData* iEdEditModeObjectCreator::CreateObjectData() {
  // Type, world, container, entry and lock are all checked before any data exists, so these early
  // returns have nothing to free.
  iEdObjectType* pType = GetSelectedType();
  iEdWorld* pWorld = GetEdWorld();
  if (pType == nullptr || pWorld == nullptr) return nullptr;
  cEdObjectContainer* pContainer = pWorld->GetActiveObjectContainer();
  cEdObjectTypeEntry* pEntry = pContainer ? pType->GetContainerEntry(pContainer) : nullptr;
  if (pEntry == nullptr || pEntry->IsLocked()) return nullptr;
  iEdObjectData* pData = pType->CreateData();
  if (pData == nullptr) return nullptr;
  // Refused data has not been handed to anyone yet and is still owned here, so it is deleted.
  if (!SetUpCreationData(pData)) {
    delete pData;
    return nullptr;
  }
  pData->SetEntry(pEntry);
  // The base name wins; without one, the name the new data already carries becomes the stem.
  const tWString sStem = msBaseName.empty() ? pData->GetName() : msBaseName;
  cEdObjectNameRegistry* pRegistry = pEntry->GetNameRegistry();
  // Without a registry the suffix is fixed: the stem "Box" becomes "Box_1".
  pData->SetName(pRegistry ? pRegistry->MakeUniqueName(sStem, false, u"_", u"") : sStem + u"_1");
  return pData;
}

bool iEdEditModeObjectCreator::CreateObject() {
  iEdObjectData* pData = CreateObjectData();
  // Refused data adds no action, so a failed creation leaves no undo step.
  if (pData == nullptr) return false;
  // The step is labelled "Create object: " and the new name.
  mpEditor->AddAction(new cEdActionCreateObject(pData, true, false, nullptr));
  return true;
}

void iEdEditModeObjectCreator::OnViewportMouseDown(const cEdViewportClick* apClick) {
  if (apClick && apClick->mbLeft) mbPressed = true;
}

void iEdEditModeObjectCreator::OnViewportMouseUp(const cEdViewportClick* apClick) {
  if (apClick == nullptr || !apClick->mbLeft) return;
  // The result is not looked at: the press ends whether or not an object was made.
  CreateObject();
  mbPressed = false;
}

// ---- iEdEditModeScnObjCreator ----

cEdSurfacePicker* iEdEditModeScnObjCreator::GetSurfacePicker() const {
  // A missing world, or one that is not a scene world, gives no picker, so callers test for null.
  auto* pWorld = dynamic_cast<iEdScnWorld*>(GetWorld());
  return pWorld ? pWorld->GetSurfacePicker() : nullptr;
}

iEdScnObjCreatorValues* iEdEditModeScnObjCreator::GetCreatorValues() const {
  return dynamic_cast<iEdScnObjCreatorValues*>(mpWindow);
}

void iEdEditModeScnObjCreator::SetTerrainIsSurface(bool abX) {
  if (cEdSurfacePicker* pPicker = GetSurfacePicker()) pPicker->SetIncludeTerrain(abX);
}

void iEdEditModeScnObjCreator::SetSurfaceTypeEnabled(iEdObjectType* apType, bool abX) {
  cEdSurfacePicker* pPicker = GetSurfacePicker();
  if (pPicker == nullptr || apType == nullptr) return;
  // The whole map is copied, changed in one entry and set again, so the other types keep their
  // settings.
  std::map<iEdObjectType*, bool> mapTypes = pPicker->GetSurfaceTypes();
  mapTypes[apType] = abX;
  pPicker->SetSurfaceTypes(mapTypes);
}

void iEdEditModeScnObjCreator::UpdateCreationRotation() {
  iEdScnObjCreatorValues* pValues = GetCreatorValues();
  // Asking the window may roll a new random value, so this is called once an object has been made,
  // to get the rotation for the next one. Without a window there is no rotation.
  mvCreationRotation = pValues ? pValues->GetRotation() : cVector3f(0, 0, 0);
  mbPreviewDirty = true;
}

void iEdEditModeScnObjCreator::UpdateCreationScale() {
  iEdScnObjCreatorValues* pValues = GetCreatorValues();
  // The fallback is 1 on each axis; a scale of 0 would flatten the preview matrix to a point.
  mvCreationScale = pValues ? pValues->GetScale() : cVector3f(1, 1, 1);
  mbPreviewDirty = true;
}

bool iEdEditModeScnObjCreator::ReadGridPosition(cVector3f& avPos) {
  // avPos is written only on success, so GetCreationPosition keeps the former point when there is
  // no viewport.
  iEdLayoutViewport* pFocused = mpEditor ? mpEditor->GetFocusedViewport() : nullptr;
  iEdViewport* pViewport = pFocused ? pFocused->GetMessageViewport() : nullptr;
  if (pViewport == nullptr) return false;
  avPos = pViewport->GetMouseWorldPosition(false, false, cPlanef(), false, 0);
  return true;
}

const cVector3f& iEdEditModeScnObjCreator::GetCreationPosition() {
  // Repeated calls between two mouse moves return the same point, which keeps the preview and the
  // created object in one place.
  if (!mbMouseMoved) return mvCreationPos;
  // Lowering this also ends the picking in OnUpdate for this move. The picker is refreshed there
  // and merely read here, so OnUpdate should run between the move and this call.
  mbMouseMoved = false;
  if (mbCreateOnSurface) {
    cEdSurfacePicker* pPicker = GetSurfacePicker();
    // Nothing under the mouse keeps the position of the last hit.
    if (pPicker && pPicker->HasHit()) mvCreationPos = pPicker->GetHitPoint();
  } else {
    cVector3f vPos;
    if (ReadGridPosition(vPos)) mvCreationPos = vPos;
  }
  mbPreviewDirty = true;
  return mvCreationPos;
}

cVector3f iEdEditModeScnObjCreator::GetFinalRotation() {
  cEdSurfacePicker* pPicker = GetSurfacePicker();
  if (!mbCreateOnSurface || pPicker == nullptr) {
    mvFinalRotation = mvCreationRotation;
    return mvFinalRotation;
  }
  const cMatrixf mtxRotation = cMath::MatrixRotate(mvCreationRotation, eEulerRotationOrder_XYZ);
  // The object's own rotation applies first and the surface matrix turns the result, so the angles
  // are relative to the surface. If the surface matrix is the identity, the creation rotation
  // comes out unchanged.
  const cMatrixf mtxAligned = cMath::MatrixMul(pPicker->GetSurfaceMatrix(), mtxRotation);
  // The angles must be taken in the same XYZ order in which GetPreviewTransform builds its matrix
  // from them, or the orientation would change on the way.
  mvFinalRotation = cMath::MatrixToEulerAngles(mtxAligned, eEulerRotationOrder_XYZ);
  return mvFinalRotation;
}

const cMatrixf& iEdEditModeScnObjCreator::GetPreviewTransform() {
  // Fetched before the flag is cleared: a pending move raises mbPreviewDirty in there, and raised
  // later it would force another rebuild on the next call.
  const cVector3f vPos = GetCreationPosition();
  if (!mbPreviewDirty) return mmtxPreview;
  mbPreviewDirty = false;
  iEdScnObjCreatorValues* pValues = GetCreatorValues();
  mvCreationScale = pValues ? pValues->GetScale() : cVector3f(1, 1, 1);
  // Scale comes first, then rotation. The translation is written in afterwards, so neither of them
  // moves the placement point.
  mmtxPreview = cMath::MatrixMul(cMath::MatrixRotate(GetFinalRotation(), eEulerRotationOrder_XYZ),
                                 cMath::MatrixScale(mvCreationScale));
  mmtxPreview.SetTranslation(vPos);
  return mmtxPreview;
}

bool iEdEditModeScnObjCreator::SetUpCreationData(iEdObjectData* apData) {
  apData->SetCreStamp(cEdTimeStamp::Now());
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, GetCreationPosition());
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Rotation, GetFinalRotation());
  iEdScnObjCreatorValues* pValues = GetCreatorValues();
  mvCreationScale = pValues ? pValues->GetScale() : cVector3f(1, 1, 1);
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Scale, mvCreationScale);
  if (iEdWorld* pWorld = GetEdWorld()) pWorld->AssignCurrentSection(apData);
  // The type's shape step follows the transform and the section, and the window comes last, so it
  // can still change or refuse what the others set. On false, CreateObjectData deletes the data.
  iEdObjectType* pType = apData->GetType();
  if (pType && !pType->SetUpDataFromShape(apData)) return false;
  return pValues == nullptr || pValues->SetUpCreationData(apData);
}

void iEdEditModeScnObjCreator::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  // The flag is not lowered here, so the pick is repeated on each update until GetCreationPosition
  // takes the point.
  if (!mbCreateOnSurface || !mbMouseMoved) return;
  // The mouse moved: the last pick is out of date.
  if (cEdSurfacePicker* pPicker = GetSurfacePicker()) {
    pPicker->SetStale();
    pPicker->Update();
  }
}

void iEdEditModeScnObjCreator::OnViewportMouseMove(const cEdViewportMouseMove* apData) {
  // The viewport keeps the grid point of the move, which a later release reads even when no
  // frame drew the preview in between.
  if (apData && apData->mpViewport) apData->mpViewport->GetMouseWorldPosition(true);
  mbMouseMoved = true;
  mbPreviewDirty = true;
}

void iEdEditModeScnObjCreator::OnViewportMouseUp(const cEdViewportClick* apClick) {
  if (apClick == nullptr || !apClick->mbLeft) return;
  // New values are taken only after a success; a refused click leaves the rotation for the next
  // attempt as it was.
  if (CreateObject()) {
    UpdateCreationRotation();
    UpdateCreationScale();
  }
  SetPressed(false);
}

void iEdEditModeScnObjCreator::DrawActive(const cEdViewportDrawData* apData, int alFrame) {
  (void)alFrame;
  if (apData == nullptr) return;
  // Nothing is drawn yet: the mode is queued with the viewport, and DrawHelpers then passes on to
  // OnDraw.
  if (auto* pViewport = dynamic_cast<iEdViewport*>(apData->mpViewport)) pViewport->QueueDrawHelpers(this);
}

void iEdEditModeScnObjCreator::DrawHelpers(const cEdViewportDrawData* apData) { OnDraw(apData); }

void iEdEditModeScnObjCreator::OnDraw(const cEdViewportDrawData* apData) {
  if (apData == nullptr || apData->mpFunctions == nullptr) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  // Matrix, textures and program left by earlier drawing are cleared. With the depth test on and
  // depth writes off, the level can hide the preview, but the preview does not hide what is drawn
  // later.
  pFunctions->SetMatrix(nullptr);
  pFunctions->SetBlendMode(eMaterialBlendMode_None);
  pFunctions->SetTextureRange(nullptr, 0, 15);
  pFunctions->SetProgram(nullptr);
  pFunctions->SetDepthTest(true);
  pFunctions->SetDepthWrite(false);
  // A copy, so the sphere and the object preview share one transform even if the member is rebuilt
  // in between.
  const cMatrixf mtxPreview = GetPreviewTransform();
  const bool bPressed = IsPressed();
  pFunctions->GetLowLevelGfx()->DrawSphere(mtxPreview.GetTranslation(), 0.1f,
                                           bPressed ? cColor(0, 1, 0, 1) : cColor(1, 0, 0, 1), 32);
  if (mbCreateOnSurface) {
    if (cEdSurfacePicker* pPicker = GetSurfacePicker()) pPicker->DrawDebug(pFunctions);
    // The picker draws over everything; the preview is depth-tested again.
    pFunctions->SetDepthTest(true);
  }
  DrawObjectPreview(dynamic_cast<iEdViewport*>(apData->mpViewport), pFunctions, mtxPreview, bPressed);
}

// ---- iEdEditModeScnShapeObjCreator ----

iEdEditModeScnShapeObjCreator::~iEdEditModeScnShapeObjCreator() = default;

void iEdEditModeScnShapeObjCreator::AddShapeCreator(iShapeCreator* apCreator) {
  if (apCreator == nullptr) return;
  // The list takes ownership. mpShapeCreator stays valid when the vector grows, since only the
  // owning pointers move, not the creators.
  mvShapeCreators.emplace_back(apCreator);
  if (mpShapeCreator == nullptr) mpShapeCreator = apCreator;
}

void iEdEditModeScnShapeObjCreator::SetCurrentShapeCreator(int alIndex) {
  if (alIndex < 0 || alIndex >= GetShapeCreatorNum()) return;
  // The outgoing creator is reset first, so it keeps no half-made shape. Choosing the current one
  // again resets it too.
  if (mpShapeCreator) mpShapeCreator->Reset();
  mpShapeCreator = mvShapeCreators[static_cast<size_t>(alIndex)].get();
}

void iEdEditModeScnShapeObjCreator::OnUpdate(float afTimeStep) {
  // The base goes first, so the surface pick is up to date before the shape creator updates.
  iEdEditModeScnObjCreator::OnUpdate(afTimeStep);
  if (mpShapeCreator) mpShapeCreator->Update();
}

void iEdEditModeScnShapeObjCreator::OnViewportMouseDown(const cEdViewportClick* apClick) {
  if (mpShapeCreator == nullptr || apClick == nullptr) return;
  // Set up only while the shape has no points, so later clicks on the same shape do not configure
  // it again; and before the click is passed on, so the first point already finds the settings.
  if (apClick->mbLeft && mpShapeCreator->GetPoints().empty()) SetUpShapeCreator();
  mpShapeCreator->OnMouseDown(apClick);
  SetPressed(true);
}

void iEdEditModeScnShapeObjCreator::OnViewportMouseUp(const cEdViewportClick* apClick) {
  if (mpShapeCreator == nullptr || apClick == nullptr) return;
  mpShapeCreator->OnMouseUp(apClick);
  // Until the shape is done the mode stays pressed, so it keeps getting the releases.
  if (!mpShapeCreator->IsDone()) return;
  if (CreateObject()) {
    UpdateCreationRotation();
    UpdateCreationScale();
  }
  // The reset waits until CreateObject has run SetUpDataFromShape on the new data, and it happens
  // even when creation fails, so the next press starts an empty shape.
  mpShapeCreator->Reset();
  SetPressed(false);
}

void iEdEditModeScnShapeObjCreator::DrawObjectPreview(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions,
                                                      const cMatrixf& a_mtxTransform, bool abPressed) {
  (void)apViewport, (void)a_mtxTransform, (void)abPressed;
  if (mpShapeCreator) mpShapeCreator->Draw(apFunctions);
}

}  // namespace vyke
