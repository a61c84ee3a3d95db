/*
 * Keeps a scene world's clip planes, save categories and object import and export, and builds the
 * actions that change level settings. Planes live in a map by ID, from which a flat pointer list
 * is made on demand. CreateClipPlane and DestroyClipPlane mark that list outdated,
 * GetClipPlaneList rebuilds it and marks the culling stale, and OnUpdate answers with one pass
 * over the main container's objects. Import and export run in two halves: a dialog method opens a
 * picker, and a static callback later gets the world back as an untyped pointer.
 */
#include "editor/world/EdScnWorld.h"

#include <algorithm>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdActionWorldSettings.h"
#include "editor/world/EdClipPlane.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdPickMethod.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdSurfacePicker.h"
#include "editor/world/EdViewport.h"
#include "editor/world/EdWorldFileFormat.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

// ---- Save categories ----

cEdSaveCategory::~cEdSaveCategory() {
  // The buffer is freed only when the third flag is set; otherwise it stays the business of
  // whoever supplied it. An owned buffer must come from new[] to match this delete.
  if (mbFlags[2]) delete[] mpBuffer;
}

bool cEdSaveCategory::RegisterType(const tWString& asTypeName) {
  // The cast also gives null for a type that is not a scene object type, so that case ends in
  // FatalError just like an unknown name or a category without a world.
  auto* pType = mpWorld ? dynamic_cast<iEdScnObjType*>(mpWorld->GetTypeByName(asTypeName)) : nullptr;
  if (pType == nullptr) {
    FatalError("ScnWorld: Failed to register type '%s' with save category '%s'", cString::To8Char(asTypeName).c_str(),
               msName.c_str());
  }
  pType->SetSaveCategory(this);
  return true;
}

// ---- Construction ----

iEdScnWorld::iEdScnWorld(iEditor* apEditor, const tWString& asName, const tWString& asDefaultExt,
                         const tString& asWorldTypeName)
    : iEdWorld(apEditor, asName, asDefaultExt, asWorldTypeName, new cEdScnObjRoot()),
      mpSurfacePicker(std::make_unique<cEdSurfacePicker>(this)) {}

iEdScnWorld::~iEdScnWorld() {
  // The planes and the picker were constructed with a pointer to this world, so they are destroyed
  // here, while its other members still exist. The pointer list owns nothing and is merely
  // emptied.
  mmapClipPlanes.clear();
  mvClipPlanes.clear();
  mpSurfacePicker.reset();
  mvSaveCategories.clear();
}

void iEdScnWorld::SendParamsChange() {
  if (GetEditor()) GetEditor()->BroadcastModuleMsg(eEdModuleMsg_WorldParamsChange);
}

// ---- Module messages ----

void iEdScnWorld::OnReset() {
  iEdWorld::OnReset();
  ResetLevelSettings();
  DestroyAllClipPlanes();
  // The cached list still points at the planes just destroyed, so this flag must be set for
  // GetClipPlaneList to rebuild it before anyone reads it.
  mbClipPlanesChanged = true;
  // GetNewClipPlaneID increments before it returns, so the first plane after a reset gets ID 0.
  mlLastClipPlaneID = -1;
}

void iEdScnWorld::OnUpdate(float afTimeStep) {
  iEdWorld::OnUpdate(afTimeStep);
  // Rebuilt when planes came or went, which marks the culling stale.
  const std::vector<cEdClipPlane*>& vPlanes = GetClipPlaneList();
  // Tested after the list is fetched, because the fetch itself can set the flag. Testing first
  // would leave a plane change unnoticed until the next update.
  if (!mbClipCullingStale) return;
  mbClipCullingStale = false;
  ++mlClipCullingPasses;
  cEdObjectContainer* pMain = GetMainObjectContainer();
  if (pMain == nullptr) return;
  cEdObjectIterator it;
  pMain->GetObjectIterator(it, false);
  while (it.HasNext()) {
    if (auto* pObject = dynamic_cast<iEdScnObject*>(it.Next())) pObject->UpdateClipPlaneCulling(vPlanes);
  }
}

void iEdScnWorld::OnDraw(const cEdViewportDrawData* apData) {
  iEdWorld::OnDraw(apData);
  // The base class has already drawn by now; only the planes are skipped when there is no viewport
  // to give a camera target or no functions to draw with.
  if (apData == nullptr || apData->mpViewport == nullptr || apData->mpFunctions == nullptr) return;
  const cVector3f vTarget = apData->mpViewport->GetCameraTarget();
  for (cEdClipPlane* pPlane : GetClipPlaneList()) pPlane->Draw(apData->mpFunctions, vTarget);
}

void iEdScnWorld::OnViewportMouseMove(const cEdViewportMouseMove* apData) {
  (void)apData;
  mpSurfacePicker->SetStale();
}

// ---- Clip planes ----

cEdClipPlane* iEdScnWorld::CreateClipPlane(int alID) {
  // An ID already in use yields null and leaves the existing plane untouched, so callers must
  // check the result.
  if (mmapClipPlanes.count(alID)) return nullptr;
  auto* pPlane = new cEdClipPlane(this, alID);
  // The map owns the plane; the returned pointer is borrowed and ends with the map entry.
  mmapClipPlanes[alID].reset(pPlane);
  mbClipPlanesChanged = true;
  return pPlane;
}

void iEdScnWorld::DestroyClipPlane(int alID) {
  auto it = mmapClipPlanes.find(alID);
  if (it == mmapClipPlanes.end()) return;
  // From here until the next rebuild the cached list holds a pointer to a destroyed plane, so the
  // list must be read through GetClipPlaneList. An unknown ID returns earlier and causes no
  // rebuild.
  mbClipPlanesChanged = true;
  mmapClipPlanes.erase(it);
}

void iEdScnWorld::DestroyAllClipPlanes() { mmapClipPlanes.clear(); }

iEdAction* iEdScnWorld::CreateAddClipPlaneAction() { return new cEdActionClipPlaneAdd(this); }

iEdAction* iEdScnWorld::CreateRemoveClipPlaneAction(int alID) { return new cEdActionClipPlaneRemove(this, alID); }

cEdClipPlane* iEdScnWorld::GetClipPlane(int alID) const {
  // Uses find because the index operator would insert a null entry for an unknown ID, and that
  // null would then end up in the plane list.
  auto it = mmapClipPlanes.find(alID);
  return it == mmapClipPlanes.end() ? nullptr : it->second.get();
}

// Whoever rebuilds the list (an object re-testing itself in the container's update, a viewport
// drawing the planes) leaves the objects to re-test for the world's next update.
const std::vector<cEdClipPlane*>& iEdScnWorld::GetClipPlaneList() {
  if (mbClipPlanesChanged) {
    // Cleared before the broadcast at the end of this block, so a listener that asks for the list
    // during the message gets the finished one and does not start another rebuild.
    mbClipPlanesChanged = false;
    mbClipCullingStale = true;
    mvClipPlanes.clear();
    // The map is sorted by key, so planes created with IDs 5, 0 and 2 are listed as 0, 2, 5.
    for (auto& [lID, pPlane] : mmapClipPlanes) mvClipPlanes.push_back(pPlane.get());
    SendParamsChange();
  }
  return mvClipPlanes;
}

// ---- Save categories ----

cEdSaveCategory* iEdScnWorld::GetSaveCategory(const tString& asName) {
  if (cEdSaveCategory* pCategory = FindSaveCategory(asName)) return pCategory;
  // Each category is held through its own pointer, so addresses handed out earlier stay valid when
  // the vector grows.
  mvSaveCategories.push_back(std::make_unique<cEdSaveCategory>(this, asName));
  return mvSaveCategories.back().get();
}

cEdSaveCategory* iEdScnWorld::FindSaveCategory(const tString& asName) const {
  for (auto& pCategory : mvSaveCategories) {
    if (pCategory->GetName() == asName) return pCategory.get();
  }
  return nullptr;
}

// ---- Export ----

std::vector<iEdObject*> iEdScnWorld::GetExportSelection() const {
  std::vector<iEdObject*> vObjects;
  cEdEditModeHandler* pModes = GetEditor() ? GetEditor()->GetEditModeHandler() : nullptr;
  // The mode may be missing or may not hold a selection. Either way the chain of nulls ends in an
  // empty list, which ShowExportDialog treats as nothing to export.
  auto* pHolder = pModes ? dynamic_cast<iEdSelectionHolder*>(pModes->GetEditMode(u"Select")) : nullptr;
  cEdSelection* pSelection = pHolder ? pHolder->GetSelection() : nullptr;
  if (pSelection == nullptr) return vObjects;
  for (iEdScnObject* pObject : pSelection->GetComponents()) vObjects.push_back(pObject);
  return vObjects;
}

bool iEdScnWorld::ShowExportDialog() {
  if (GetExportSelection().empty()) return false;
  cEdWindowHandler* pWindows = GetEditor() ? GetEditor()->GetWindowHandler() : nullptr;
  if (pWindows == nullptr || GetEditor()->GetSet() == nullptr) {
    Log("Export: no file picker without the editor's GUI\n");
    return false;
  }
  // The picker is given msExportPath itself, which OnExportFileChosen reads afterwards. A true
  // result means that the picker opened, not that a file was written.
  return pWindows->CreateSaveFilePicker(msExportPath, GetLastFolder(), this, &iEdScnWorld::OnExportFileChosen,
                                        u"Exported Objects", u"*.expobj") != nullptr;
}

bool iEdScnWorld::OnExportFileChosen(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pWorld = static_cast<iEdScnWorld*>(apObject);
  // Only the value 1 leads to an export. The selection is gathered again here, so the file
  // receives what is selected when the callback runs, not what was selected when the dialog
  // opened.
  if (aData.mlVal == 1) pWorld->ExportObjects(pWorld->GetExportSelection(), pWorld->msExportPath);
  return true;
}

bool iEdScnWorld::ShowImportDialog() {
  cEdWindowHandler* pWindows = GetEditor() ? GetEditor()->GetWindowHandler() : nullptr;
  if (pWindows == nullptr || GetEditor()->GetSet() == nullptr) {
    Log("Import: no file picker without the editor's GUI\n");
    return false;
  }
  // Drops the previous choice, so a callback that arrives without a new one finds the list empty
  // and does not import the last file again.
  mvImportDialogResult.clear();
  return pWindows->CreateLoadFilePicker(mvImportDialogResult, GetLastFolder(), this, &iEdScnWorld::OnImportFileChosen,
                                        u"Exported Objects", tWStringVec{u"*.expobj"}) != nullptr;
}

bool iEdScnWorld::OnImportFileChosen(void* apObject, iWidget*, const cGuiMessageData& aData) {
  auto* pWorld = static_cast<iEdScnWorld*>(apObject);
  if (aData.mlVal != 1 || pWorld->mvImportDialogResult.empty()) return true;
  iEdWorldFileFormat* pFormat = pWorld->GetFirstFileFormat();
  cEdObjectContainer* pContainer = pWorld->GetMainObjectContainer();
  if (pFormat == nullptr || pContainer == nullptr) {
    Error("No file format to import objects with\n");
    return true;
  }
  // Imported IDs are redirected to fresh ones; the map from one import must not leak into the next.
  pContainer->GetRedirectionsPool()->Reset();
  std::vector<iEdObject*> vObjects;
  // Only the first chosen path is imported, even if the list holds several.
  pFormat->ImportObjects(pWorld->mvImportDialogResult.front(), vObjects);
  pContainer->GetRedirectionsPool()->Reset();
  return true;
}

bool iEdScnWorld::ExportObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPath) {
  if (avObjects.empty()) return false;
  iEdWorldFileFormat* pFormat = GetFirstFileFormat();
  if (pFormat == nullptr) {
    Error("No file format to export objects with\n");
    return false;
  }
  // IsExporting answers true just for the duration of the format's call, so code reached from it
  // can ask whether an export is running.
  mbExporting = true;
  // The format works on a copy, so the caller's list keeps its contents and order.
  std::vector<iEdObject*> vCopy = avObjects;
  bool bResult = pFormat->ExportObjects(vCopy, asPath);
  mbExporting = false;
  return bResult;
}

// ---- Actions on the level settings ----

iEdAction* iEdScnWorld::CreateSetFogBoolAction(int alKind, bool abX, bool abSecondary) { return new cEdActionWorldSetFogBool(this, alKind, abX, abSecondary); }
// Like its neighbours, this only binds the world, a setting selector and the new value into a new
// action. The selector is passed on unread, so the action class decides which values it accepts.
// Methods without an alKind parameter pass 0 in its place.
iEdAction* iEdScnWorld::CreateSetFogFloatAction(int alKind, float afX, bool abSecondary) { return new cEdActionWorldSetFogFloat(this, alKind, afX, abSecondary); }
iEdAction* iEdScnWorld::CreateSetFogVec3Action(int alKind, const cVector3f& avX) { return new cEdActionWorldSetFogVec3(this, alKind, avX); }
iEdAction* iEdScnWorld::CreateSetFogColorAction(const cColor& aX, bool abSecondary) { return new cEdActionWorldSetFogColor(this, 0, aX, abSecondary); }
iEdAction* iEdScnWorld::CreateSetSkyboxActiveAction(bool abX) { return new cEdActionWorldSetSkyboxActive(this, 0, abX); }
iEdAction* iEdScnWorld::CreateSetSkyboxColorAction(const cColor& aX) { return new cEdActionWorldSetSkyboxColor(this, 0, aX); }
iEdAction* iEdScnWorld::CreateSetSkyboxTextureAction(const tString& asFile) { return new cEdActionWorldSetSkyboxTexture(this, 0, asFile); }
iEdAction* iEdScnWorld::CreateSetSkyboxFloatAction(int alKind, float afX) { return new cEdActionWorldSetSkyboxFloat(this, alKind, afX); }
iEdAction* iEdScnWorld::CreateSetDirLightBoolAction(int alKind, bool abX) { return new cEdActionSetDirLightBool(this, alKind, abX); }
iEdAction* iEdScnWorld::CreateSetDirLightDirectionAction(const cVector3f& avX) { return new cEdActionSetDirLightDirection(this, 0, avX); }
iEdAction* iEdScnWorld::CreateSetDirLightFloatAction(int alKind, float afX) { return new cEdActionSetDirLightFloat(this, alKind, afX); }
iEdAction* iEdScnWorld::CreateSetDirLightVec2Action(int alKind, const cVector2f& avX) { return new cEdActionSetDirLightVec2(this, alKind, avX); }
iEdAction* iEdScnWorld::CreateSetDirLightStrAction(int alKind, const tString& asX) { return new cEdActionSetDirLightStr(this, alKind, asX); }
iEdAction* iEdScnWorld::CreateSetDirLightColAction(int alKind, const cColor& aX) { return new cEdActionSetDirLightCol(this, alKind, aX); }
iEdAction* iEdScnWorld::CreateSetToneMappingFloatAction(int alKind, float afX) { return new cEdActionSetToneMappingFloat(this, alKind, afX); }
iEdAction* iEdScnWorld::CreateSetColorGradingTextureAction(const tString& asFile) { return new cEdActionSetColorGradingTexture(this, 0, asFile); }
iEdAction* iEdScnWorld::CreateSetSSAOBoolAction(int alKind, bool abX) { return new cEdActionWorldSetSSAOBool(this, alKind, abX); }
iEdAction* iEdScnWorld::CreateSetSSAOFloatAction(int alKind, float afX) { return new cEdActionWorldSetSSAOFloat(this, alKind, afX); }
iEdAction* iEdScnWorld::CreateSetSSAOIntAction(int alKind, int alX) { return new cEdActionWorldSetSSAOInt(this, alKind, alX); }
iEdAction* iEdScnWorld::CreateSetDistanceCullActiveAction(bool abX) { return new cEdActionWorldSetDistanceCullActive(this, 0, abX); }
iEdAction* iEdScnWorld::CreateSetDistanceCullFloatAction(int alKind, float afX) { return new cEdActionWorldSetDistanceCullFloat(this, alKind, afX); }

bool iEdScnWorld::PassesPickFilter(iEdScnObject* apObject, cUIPickFilter* apFilter) {
  if (apObject == nullptr) return false;
  // Asked before the filter, so a component passes even if the filter rejects its main type. For
  // example, a light inside a compound passes a filter that excludes lights while compounds are
  // selectable, but is rejected by it once they are not.
  if (CompoundsSelectable() && apObject->GetAggregate()) return true;
  return apFilter == nullptr || apFilter->PassesMainType(apObject);
}

}  // namespace vyke
