/*
 * Gives the creator modes their object kinds, their tool windows and the values a newly placed
 * object starts with. CreateType and CreateWindow supply the first two; SetUpCreationData lets the
 * shared base fill the data and then writes what the mode's own shape, window or picker decides.
 * Areas, masks and lights read a drawn shape, decals build a mesh on the picked surface, and
 * primitives gather points in a mesh creator. Entities and static objects draw the entry selected
 * in their browser window as a preview. Windows are reached by casting GetWindow(), and a missing
 * one is handled where it is used.
 */
#include "app/MapwrCreatorModes.h"

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/browsers/EdWindowEntities.h"
#include "editor/browsers/EdWindowStaticObjects.h"
#include "editor/editmodes/EdShapeCreator.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/Editor.h"
#include "editor/panes/EdCreatorWindows.h"
#include "editor/panes/EdEditPaneExposureArea.h"
#include "editor/panes/EdWindowDecals.h"
#include "editor/panes/EdWindowLensFlares.h"
#include "editor/panes/EdWindowPrimitives.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjArea.h"
#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjExposureArea.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdObjLensFlare.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjLightMask.h"
#include "editor/world/EdObjLightPoint.h"
#include "editor/world/EdObjLightSpot.h"
#include "editor/world/EdObjParticleSystem.h"
#include "editor/world/EdObjPrimitive.h"
#include "editor/world/EdObjSound.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdSurfacePicker.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/DecalMeshGenerator.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Lookup categories of the browsers' folders.
constexpr int kStaticObjectCategory = 6;
constexpr int kEntityCategory = 7;

// The common set-up of a box-shaped object: the box's centre and size.
bool SetUpFromBox(iEdEditModeScnObjCreator* apMode, iEdObjectData* apData, cBoxCreator* apBox) {
  // The qualified name calls the base version directly. The modes' own overrides call this helper,
  // so a plain virtual call would come back here without end. The base goes first so that the
  // box's values replace its own.
  if (!apMode->iEdEditModeScnObjCreator::SetUpCreationData(apData)) return false;
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, apBox->GetCenter());
  // The box's size is stored as the object's scale: a box of 2 by 3 by 4 gives a scale of (2, 3,
  // 4).
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Scale, apBox->GetSize());
  return true;
}

// The browser's selected entry's bounding box at the preview transform: red where hidden and
// green where seen while pressed, else pale white; the preview entity shows while pressed.
void DrawBrowserPreview(cEdWindowObjectBrowser* apBrowser, cRendererCallbackFunctions* apFunctions,
                        const cMatrixf& a_mtxTransform, bool abPressed) {
  if (apFunctions == nullptr) return;
  // The box is drawn blended, untextured and without a program. It is tested against the depth of
  // the scene but writes none, so it does not hide what is drawn after it.
  apFunctions->SetBlendMode(eMaterialBlendMode_Alpha);
  apFunctions->SetTextureRange(nullptr, 0);
  apFunctions->SetProgram(nullptr);
  apFunctions->SetDepthTest(true);
  apFunctions->SetDepthWrite(false);
  apFunctions->SetMatrix(nullptr);
  iEdObjectBrowserEntry* pEntry = apBrowser ? apBrowser->GetSelectedIndexEntry() : nullptr;
  if (pEntry) {
    cMatrixf mtxModel = a_mtxTransform;
    apFunctions->SetMatrix(&mtxModel);
    if (auto* pPreview = dynamic_cast<cMeshEntity*>(apBrowser->GetPreviewEntity())) {
      // The preview entity is moved only while pressed; when hidden it keeps its last transform.
      // Without a selected entry neither its visibility nor its place is touched here.
      pPreview->SetVisible(abPressed);
      if (abPressed) pPreview->SetMatrix(a_mtxTransform);
    }
    iLowLevelGraphics* pLow = apFunctions->GetLowLevelGfx();
    if (abPressed) {
      // Two passes split the same box by depth. Greater passes where the scene lies in front of
      // the line, which gives the red parts, and Less passes where the line is in front, which
      // gives the green ones. The order leaves Less set for whatever is drawn next.
      apFunctions->SetDepthTestFunc(eDepthTestFunc_Greater);
      pLow->DrawBoxMinMax(pEntry->GetBVMin(), pEntry->GetBVMax(), cColor(1, 0, 0, 0.6f));
      apFunctions->SetDepthTestFunc(eDepthTestFunc_Less);
      pLow->DrawBoxMinMax(pEntry->GetBVMin(), pEntry->GetBVMax(), cColor(0, 1, 0, 0.6f));
    } else {
      pLow->DrawBoxMinMax(pEntry->GetBVMin(), pEntry->GetBVMax(), cColor(1, 1, 1, 0.5f));
    }
  }
  apFunctions->SetBlendMode(eMaterialBlendMode_None);
  // The model matrix was a local of the block above, so its address must not stay set once that
  // block has ended.
  apFunctions->SetMatrix(nullptr);
}

}  // namespace

// ---- Areas ----

cEdEditModeAreas::cEdEditModeAreas(iEditor* apEditor) : iEdEditModeScnShapeObjCreator(apEditor, u"Areas") {
  // The base gets the creator as one of its shapes, and mpBox points to the same object so that
  // the drawn box can be read back with its own type.
  AddShapeCreator(mpBox = new cBoxCreator(apEditor));
}

iEdObjectType* cEdEditModeAreas::CreateType() { return new cTypeRootArea(); }
iEdWindow* cEdEditModeAreas::CreateWindow() { return new cEdWindowAreas(this); }

// Fits the box creator to the selected kind of area. If the selection is not an area, the creator
// keeps its earlier settings.
void cEdEditModeAreas::SetUpShapeCreator() {
  auto* pClass = dynamic_cast<cTypeArea*>(GetSelectedType());
  if (pClass == nullptr) return;
  mpBox->SetDefaultSize(pClass->GetDefaultSize());
  // A box can be drawn just for kinds that are not spheres and can be scaled. The others still get
  // their default size from the line above.
  mpBox->SetEnabled(!pClass->IsSphere() && pClass->GetScaleManipulatorMode() != iEdScnObjType::eScaleMode_None);
}

bool cEdEditModeAreas::SetUpCreationData(iEdObjectData* apData) { return SetUpFromBox(this, apData, mpBox); }

// ---- Exposure areas ----

cEdEditModeExposureAreas::cEdEditModeExposureAreas(iEditor* apEditor)
    : iEdEditModeScnShapeObjCreator(apEditor, u"ExposureAreas") {
  AddShapeCreator(mpBox = new cBoxCreator(apEditor));
}

iEdObjectType* cEdEditModeExposureAreas::CreateType() {
  auto* pType = new cTypeExposureArea();
  // The pane is supplied from here through a function, which captures nothing and so does not
  // depend on this mode staying alive. An object of another class gets no pane.
  pType->SetEditPaneMaker([](iEdObject* apObject) -> iEdEditPane* {
    auto* pArea = dynamic_cast<cEdObjExposureArea*>(apObject);
    return pArea ? new cEdEditPaneExposureArea(pArea) : nullptr;
  });
  return pType;
}

iEdWindow* cEdEditModeExposureAreas::CreateWindow() { return new cEdWindowExposureAreas(this); }

bool cEdEditModeExposureAreas::SetUpCreationData(iEdObjectData* apData) { return SetUpFromBox(this, apData, mpBox); }

// ---- Fog areas ----

cEdEditModeFogAreas::cEdEditModeFogAreas(iEditor* apEditor) : iEdEditModeScnShapeObjCreator(apEditor, u"FogAreas") {
  AddShapeCreator(mpBox = new cBoxCreator(apEditor));
}

iEdObjectType* cEdEditModeFogAreas::CreateType() { return new cTypeFogArea(); }
iEdWindow* cEdEditModeFogAreas::CreateWindow() { return new cEdWindowFogAreas(this); }

bool cEdEditModeFogAreas::SetUpCreationData(iEdObjectData* apData) {
  if (!SetUpFromBox(this, apData, mpBox)) return false;
  // The window's colour goes in after the common values. Without a fog window the data keeps the
  // colour it already had, and the set-up still succeeds.
  if (auto* pWindow = dynamic_cast<cEdWindowFogAreas*>(GetWindow()))
    apData->SetColor(cTypeFogArea::eProp_Color, pWindow->GetFogColor());
  return true;
}

// ---- Light masks ----

// The mode owns the box creator and applies the box itself, as the other shape modes do, rather
// than the box kind keeping one: with a single kind there is no creator to switch between.
cEdEditModeLightMasks::cEdEditModeLightMasks(iEditor* apEditor) : iEdEditModeScnShapeObjCreator(apEditor, u"LightMasks") {
  AddShapeCreator(mpBox = new cBoxCreator(apEditor));
}

iEdObjectType* cEdEditModeLightMasks::CreateType() {
  // The world's own kind of this name is used if there is one, so that a second kind with the same
  // name is not made. The result may therefore be an object the world already holds, not a new
  // one.
  iEdWorld* pWorld = GetEdWorld();
  iEdObjectType* pType = pWorld ? pWorld->GetTypeByName(u"LightMask") : nullptr;
  return pType ? pType : new cTypeLightMask();
}

iEdWindow* cEdEditModeLightMasks::CreateWindow() { return new cEdWindowLightMasks(this); }

bool cEdEditModeLightMasks::SetUpCreationData(iEdObjectData* apData) {
  if (!iEdEditModeScnObjCreator::SetUpCreationData(apData)) return false;
  // How a box becomes mask data is left to the box kind, so centre and size are handed over as
  // drawn and not written as translation and scale here.
  cTypeLightMaskBox::SetUpDataFromBox(apData, mpBox->GetCenter(), mpBox->GetSize());
  return true;
}

// ---- Lights ----

cEdEditModeLights::cEdEditModeLights(iEditor* apEditor) : iEdEditModeScnShapeObjCreator(apEditor, u"Lights") {
  // The order of these three calls matters: OnSelectedTypeChange uses the index of the selected
  // kind as the index of the shape creator. Box is 0, sphere is 1 and vector is 2, so the light
  // kinds must be listed in the same order.
  AddShapeCreator(new cBoxCreator(apEditor));
  AddShapeCreator(new cSphereCreator(apEditor));
  AddShapeCreator(new cEdShapeCreatorVector(apEditor));
}

iEdObjectType* cEdEditModeLights::CreateType() { return new cTypeLight(); }
iEdWindow* cEdEditModeLights::CreateWindow() { return new cEdWindowLights(this); }

// Selecting the kind at index 1, for example, makes the sphere creator the current one.
void cEdEditModeLights::OnSelectedTypeChange(int alIndex) { SetCurrentShapeCreator(alIndex); }

// The kind decides which shape is expected, and the cast checks that the current creator is that
// shape. If the two do not match, the data keeps the placement from the base and the result is
// still true.
bool cEdEditModeLights::SetUpCreationData(iEdObjectData* apData) {
  if (!iEdEditModeScnObjCreator::SetUpCreationData(apData)) return false;
  iEdObjectType* pType = GetSelectedType();
  iShapeCreator* pShape = GetShapeCreator();
  if (dynamic_cast<cTypeBoxLight*>(pType)) {
    if (auto* pBox = dynamic_cast<cBoxCreator*>(pShape))
      cTypeBoxLight::SetUpDataFromBox(apData, pBox->GetCenter(), pBox->GetSize());
  } else if (dynamic_cast<cTypePointLight*>(pType)) {
    if (auto* pSphere = dynamic_cast<cSphereCreator*>(pShape))
      cTypePointLight::SetUpDataFromSphere(apData, pSphere->GetCenter(), pSphere->GetRadius());
  } else if (dynamic_cast<cTypeSpotLight*>(pType)) {
    // A spot light is given by the two ends of the drawn vector, with the start passed first;
    // swapping them would turn the vector round.
    if (auto* pVector = dynamic_cast<cEdShapeCreatorVector*>(pShape))
      cTypeSpotLight::SetUpDataFromVector(apData, pVector->GetStart(), pVector->GetEnd());
  }
  return true;
}

// ---- Billboards, lens flares, particle systems, sounds ----

iEdObjectType* cEdEditModeBillboards::CreateType() { return new cTypeBillboard(); }
iEdWindow* cEdEditModeBillboards::CreateWindow() { return new cEdWindowBillboards(this); }

iEdObjectType* cEdEditModeLensFlares::CreateType() { return new cTypeLensFlare(); }
iEdWindow* cEdEditModeLensFlares::CreateWindow() { return new cEdWindowLensFlares(this); }

iEdObjectType* cEdEditModeParticleSystems::CreateType() { return new cTypeParticleSystem(); }
iEdWindow* cEdEditModeParticleSystems::CreateWindow() { return new cEdWindowParticleSystems(this); }

iEdObjectType* cEdEditModeSounds::CreateType() { return new cTypeSound(); }
iEdWindow* cEdEditModeSounds::CreateWindow() { return new cEdWindowSounds(this); }

bool cEdEditModeSounds::SetUpCreationData(iEdObjectData* apData) {
  if (!iEdEditModeScnObjCreator::SetUpCreationData(apData)) return false;
  // The sound file chosen in the window is stored in the object's data. Without a sound window the
  // property stays as the base left it.
  if (auto* pWindow = dynamic_cast<cEdWindowSounds*>(GetWindow()))
    apData->SetString(cTypeSound::eProp_SoundEntityFile, pWindow->GetSoundFile());
  return true;
}

// ---- Decals ----

cEdEditModeDecals::cEdEditModeDecals(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Decals") {
  SetCreateOnSurface(true);
}

iEdObjectType* cEdEditModeDecals::CreateType() { return new cTypeDecal(); }

iEdWindow* cEdEditModeDecals::CreateWindow() {
  auto* pWindow = new cEdWindowDecals(this);
  // The handler holds this mode's address, so the window must not call it after the mode is gone.
  pWindow->SetSubDivChangeHandler([this](int alSubDiv) { SetSubDiv(alSubDiv); });
  return pWindow;
}

// The mode's number is the one used for both the preview and the created decal; the window is told
// so that it shows the same one.
void cEdEditModeDecals::SetSubDiv(int alX) {
  mlSubDiv = alX;
  if (auto* pWindow = dynamic_cast<cEdWindowDecals*>(GetWindow())) pWindow->SetCurrentSubDiv(alX);
}

// Picks the variation for the next decal: subdivision, offset, rotation and scale. The values are
// kept until the next roll, so the preview shows what the created decal will get. The offset is
// drawn between 0.01 and 0.1.
void cEdEditModeDecals::RollValues() {
  if (auto* pWindow = dynamic_cast<cEdWindowDecals*>(GetWindow())) SetSubDiv(pWindow->GetSubDiv());
  mfOffset = cMath::RandRectf(0.01f, 0.1f);
  UpdateCreationRotation();
  UpdateCreationScale();
}

// Builds the decal mesh at the picked point into the decal kind's generator, which OnDraw then
// draws from. The result is returned and also kept in mbPreviewValid.
bool cEdEditModeDecals::BuildPreview() {
  auto* pWindow = dynamic_cast<cEdWindowDecals*>(GetWindow());
  auto* pWorld = dynamic_cast<iEdScnWorld*>(GetWorld());
  cDecalMeshGenerator* pGenerator = cTypeDecal::GetGenerator();
  cEdSurfacePicker* pPicker = GetSurfacePicker();
  // If a part is missing or the picker has no hit, the flag is cleared too, so OnDraw does not go
  // on showing an older mesh.
  if (pWindow == nullptr || pWorld == nullptr || pGenerator == nullptr || pPicker == nullptr || !pPicker->HasHit())
    return mbPreviewValid = false;
  // The creation rotation is applied first, within the surface's own frame, and the surface matrix
  // then carries it into the world. Swapping the factors would turn the decal about the world's
  // axes instead.
  const cMatrixf mtxFrame = cMath::MatrixMul(pPicker->GetSurfaceMatrix(),
                                             cMath::MatrixRotate(GetCreationRotation(), eEulerRotationOrder_XYZ));
  // The frame's axes are its columns, so each vector takes one column index over three rows.
  // Without any rotation they are the surface matrix's own axes.
  const cVector3f vRight(mtxFrame.m[0][0], mtxFrame.m[1][0], mtxFrame.m[2][0]);
  const cVector3f vUp(mtxFrame.m[0][1], mtxFrame.m[1][1], mtxFrame.m[2][1]);
  const cVector3f vForward(mtxFrame.m[0][2], mtxFrame.m[1][2], mtxFrame.m[2][2]);
  iVertexBuffer* pBuffer = SetUpDecalMeshGenerator(
      pWorld->GetEngineWorld(), pGenerator, pPicker->GetHitPoint(), GetCreationScale(), mfOffset, vRight, vUp, vForward,
      pWindow->GetMaterial(), pWindow->GetColor(), mlSubDiv, iEdScnWorld::GetDefaultDecalMaxTriangles(), pPicker,
      pPicker->GetSurfaceTypes());
  // A null buffer means that no mesh came out, which counts as no valid preview and so as nothing
  // to create.
  return mbPreviewValid = pBuffer != nullptr;
}

void cEdEditModeDecals::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (cEdSurfacePicker* pPicker = GetSurfacePicker()) {
    // Marking the picker stale before its update makes it look again even if the mouse has not
    // moved. This must come before BuildPreview, which reads the hit.
    pPicker->SetStale();
    pPicker->Update();
  }
  GetCreationPosition();
  BuildPreview();
}

void cEdEditModeDecals::OnViewportMouseUp(const cEdViewportClick* apClick) {
  if (apClick == nullptr || !apClick->mbLeft) return;
  // The preview is built once more so that the decision rests on the present hit. Creation must
  // come before RollValues, or the decal would get other values than the preview showed. Without a
  // valid preview nothing is created, but new values are rolled and the press ends all the same.
  if (BuildPreview()) CreateObject();
  RollValues();
  SetPressed(false);
}

void cEdEditModeDecals::OnDraw(const cEdViewportDrawData* apData) {
  // The flag guards against drawing a mesh left in the generator by an earlier build.
  if (apData == nullptr || apData->mpFunctions == nullptr || !mbPreviewValid) return;
  if (cDecalMeshGenerator* pGenerator = cTypeDecal::GetGenerator()) pGenerator->RenderDebug(apData->mpFunctions, false, false);
}

bool cEdEditModeDecals::SetUpCreationData(iEdObjectData* apData) {
  auto* pWindow = dynamic_cast<cEdWindowDecals*>(GetWindow());
  // Without a material there is no decal to make, so this is settled before the base fills in
  // anything.
  if (pWindow == nullptr || pWindow->GetMaterial().empty()) return false;
  if (!iEdEditModeScnObjCreator::SetUpCreationData(apData)) return false;
  const tString sMaterial = pWindow->GetMaterial();
  if (auto* pData = dynamic_cast<cEdObjDecalData*>(apData)) {
    // These are the same surface types that BuildPreview gave the generator, so the object is set
    // to the surfaces the preview was built for.
    if (cEdSurfacePicker* pPicker = GetSurfacePicker()) pData->SetTargets(pPicker->GetSurfaceTypes());
  }
  auto* pType = dynamic_cast<cTypeDecal*>(GetType());
  cEdFileIndex* pIndex = pType ? pType->GetFileIndex() : nullptr;
  // The object stores the material as a number from the kind's file index, not as a path. The file
  // is added under the section read from the data, which is why this follows the base call. If the
  // index or the file is missing, the number is -1.
  cEdIndexedFile* pFile = pIndex ? pIndex->AddFile(sMaterial, apData->GetString(cEdScnObjRoot::eStrProp_Section)) : nullptr;
  apData->SetInt(cTypeDecal::eProp_MaterialIndex, pFile ? pFile->GetNumber() : -1);
  // Offset and subdivision are taken from the last roll, as the preview used them; drawing new
  // ones here would make the two differ.
  apData->SetFloat(cTypeDecal::eProp_Offset, mfOffset);
  apData->SetInt(cTypeDecal::eProp_CurrentSubDiv, mlSubDiv);
  return true;
}

// ---- Primitives ----

iEdObjectType* cEdEditModePrimitives::CreateType() { return new cTypePrimitive(); }

iEdWindow* cEdEditModePrimitives::CreateWindow() {
  auto* pWindow = new cEdWindowPrimitives(this);
  pWindow->SetSubTypeChangeHandler([this](iPrimitiveSubType* apType) { SetSubType(apType); });
  return pWindow;
}

// Makes the data for one primitive from the current sub type, or returns null if a part is
// missing, the container's entry is locked or the set-up fails. Data that has been made but is
// then refused is deleted here, so a null result leaves nothing for the caller to free.
iEdObjectData* cEdEditModePrimitives::CreateObjectData() {
  iPrimitiveMeshCreator* pCreator = mpSubType ? mpSubType->GetMeshCreator() : nullptr;
  iEdWorld* pWorld = GetEdWorld();
  if (pCreator == nullptr || pWorld == nullptr) return nullptr;
  cEdObjectContainer* pContainer = pWorld->GetActiveObjectContainer();
  cEdObjectTypeEntry* pEntry = pContainer ? mpSubType->GetContainerEntry(pContainer) : nullptr;
  if (pEntry == nullptr || pEntry->IsLocked()) return nullptr;
  iEdObjectData* pData = mpSubType->CreateData();
  if (pData == nullptr) return nullptr;
  // The entry is set before the set-up below, so that the data already belongs to its container's
  // entry when it is filled.
  pData->SetEntry(pEntry);
  if (!SetUpCreationData(pData)) {
    delete pData;
    return nullptr;
  }
  if (auto* pWindow = dynamic_cast<cEdWindowPrimitives*>(GetWindow())) {
    // The window's choices must reach the mesh creator before its SetUpCreationData call, as that
    // is the step that fills the data from the creator.
    pCreator->SetMaterial(pWindow->GetMaterial());
    pCreator->SetCastShadows(pWindow->GetCastShadows());
    pCreator->SetCollides(pWindow->GetCollides());
  }
  pCreator->SetUpCreationData(pData);
  // The material is checked in the finished data and not in the window, so this also covers the
  // case without a window. A primitive without a material is dropped.
  if (pData->GetString(cTypePrimitive::eProp_Material).empty()) {
    delete pData;
    return nullptr;
  }
  return pData;
}

void cEdEditModePrimitives::OnViewportMouseDown(const cEdViewportClick* apClick) {
  iPrimitiveMeshCreator* pCreator = mpSubType ? mpSubType->GetMeshCreator() : nullptr;
  if (pCreator == nullptr || apClick == nullptr || !apClick->mbLeft) return;
  // The viewport's grid point, which every mouse move refreshes on the whole line of the mouse
  // ray: a point looked for a distance along that ray would be the same one.
  cVector3f vPos;
  // Without a grid point nothing is begun and the mode does not become pressed.
  if (!ReadGridPosition(vPos)) return;
  pCreator->Begin(vPos);
  SetPressed(true);
}

// A right release throws the points away. Another release adds a point, and until the creator
// reports the shape complete, the points are kept and the mode stays pressed, so a shape may take
// several clicks.
void cEdEditModePrimitives::OnViewportMouseUp(const cEdViewportClick* apClick) {
  iPrimitiveMeshCreator* pCreator = mpSubType ? mpSubType->GetMeshCreator() : nullptr;
  if (pCreator == nullptr || apClick == nullptr) return;
  if (apClick->mbRight) {
    pCreator->Reset();
    return;
  }
  cVector3f vPos;
  if (!ReadGridPosition(vPos)) return;
  pCreator->AddPoint(vPos);
  if (!pCreator->IsComplete()) return;
  // The object must be created before the reset, since its data is filled from the creator's
  // points. The result is not looked at, so the points are cleared even if no object was made.
  CreateObject();
  pCreator->Reset();
  SetPressed(false);
}

void cEdEditModePrimitives::OnDraw(const cEdViewportDrawData* apData) {
  iEdEditModeScnObjCreator::OnDraw(apData);
  iPrimitiveMeshCreator* pCreator = mpSubType ? mpSubType->GetMeshCreator() : nullptr;
  cVector3f vMouse;
  // The current grid point is passed as the loose end of the shape, so the preview follows the
  // mouse before that point is added.
  if (pCreator && apData && apData->mpFunctions && ReadGridPosition(vMouse)) pCreator->DrawPreview(vMouse, apData->mpFunctions);
}

// ---- Entities ----

iEdObjectType* cEdEditModeEntities::CreateType() { return new cTypeRootEntity(); }

iEdWindow* cEdEditModeEntities::CreateWindow() {
  return new cEdWindowEntities(this, GetEditor()->GetLookupDirs(kEntityCategory));
}

// The kind follows from the selected file: the root kind picks it by the entry's full path, so
// changing the selection can change the kind. The result is null without a browser, a selected
// entry, its file or a root kind, and callers must expect that.
iEdObjectType* cEdEditModeEntities::GetSelectedType() {
  auto* pBrowser = dynamic_cast<cEdWindowObjectBrowser*>(GetWindow());
  iEdObjectBrowserEntry* pEntry = pBrowser ? pBrowser->GetSelectedIndexEntry() : nullptr;
  auto* pType = dynamic_cast<cTypeRootEntity*>(GetType());
  if (pEntry == nullptr || pEntry->GetFile() == nullptr || pType == nullptr) return nullptr;
  return pType->GetTypeForEntityFile(cString::To8Char(pEntry->GetFile()->GetFullPath()));
}

void cEdEditModeEntities::DrawObjectPreview(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions,
                                            const cMatrixf& a_mtxTransform, bool abPressed) {
  (void)apViewport;
  // If the window is not an object browser, the cast gives null, and the helper then sets and
  // restores the drawing state without drawing a box.
  DrawBrowserPreview(dynamic_cast<cEdWindowObjectBrowser*>(GetWindow()), apFunctions, a_mtxTransform, abPressed);
}

// ---- Static objects ----

// The constructor, which brings the kind into the world, is beside the other modes'.

iEdObjectType* cEdEditModeStaticObjects::CreateType() {
  // As with the light masks, a kind the world already has under this name is used again, and a new
  // one is made just when there is no world or no such kind.
  iEdWorld* pWorld = GetEdWorld();
  iEdObjectType* pType = pWorld ? pWorld->GetTypeByName(u"Static Object") : nullptr;
  return pType ? pType : new cTypeStaticObject();
}

iEdWindow* cEdEditModeStaticObjects::CreateWindow() {
  return new cEdWindowStaticObjects(this, GetEditor()->GetLookupDirs(kStaticObjectCategory));
}

void cEdEditModeStaticObjects::DrawObjectPreview(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions,
                                                 const cMatrixf& a_mtxTransform, bool abPressed) {
  (void)apViewport;
  DrawBrowserPreview(dynamic_cast<cEdWindowObjectBrowser*>(GetWindow()), apFunctions, a_mtxTransform, abPressed);
}

}  // namespace vyke
