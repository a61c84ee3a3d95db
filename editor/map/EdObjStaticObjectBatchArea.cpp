/*
 * Works out which sub-meshes of static objects belong to each batch area and draws the areas with
 * what they hold. The type rebuilds the contents of all its areas together: it empties them, lets
 * each static object assign its sub-meshes among them, then hands every area its share. The areas
 * keep plain pointers to those sub-meshes, so the contents have to be rebuilt or emptied when a
 * static object goes, with that object passed as the leaving one.
 */
#include "editor/map/EdObjStaticObjectBatchArea.h"

#include "editor/map/EdEditPaneStaticObjectBatchArea.h"
#include "editor/world/EdEngineObject.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdViewport.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/Math.h"

namespace vyke {

cTypeStaticObjectBatchArea::cTypeStaticObjectBatchArea()
    : iEdScnObjType(u"StaticComboArea", "StaticComboArea", false, u"__own", u"__own") {
  SetRotateManipulator(false);
}

iEdObjectData* cTypeStaticObjectBatchArea::CreateTypeSpecificData() { return new cEdObjStaticObjectBatchAreaData(this); }

// apLeaving may be an area or a static object on its way out. A leaving area is emptied and gets
// nothing new; a leaving static object is passed over, so no area keeps pointers to its
// sub-meshes. With abEmptyOnly the areas are just emptied.
void cTypeStaticObjectBatchArea::UpdateAreaContents(iEdObject* apLeaving, bool abEmptyOnly) {
  iEdWorld* pWorld = GetWorld();
  iEdObjectType* pStaticType = pWorld ? pWorld->GetTypeByName(u"Static Object") : nullptr;

  // The areas by ID, so that of two equal areas the same one wins every time.
  std::vector<cEdBatchAreaFill> vAreas;
  cEdObjectIterator it;
  if (GetMainEntry()) it = cEdObjectIterator(GetMainEntry(), true, true);
  while (it.HasNext()) {
    auto* pArea = dynamic_cast<cEdObjStaticObjectBatchArea*>(it.Next());
    if (pArea == nullptr) continue;
    // Comes before the test for the leaving area, so that one lets go of its sub-meshes too.
    pArea->SetContents({});
    if (pArea == apLeaving) continue;
    cEdBatchAreaFill fill;
    fill.mpArea = pArea;
    vAreas.push_back(std::move(fill));
  }
  // Without areas there is nothing to fill: the static objects are not walked.
  if (pStaticType == nullptr || abEmptyOnly || vAreas.empty()) return;

  cEdObjectIterator itStatic;
  pStaticType->GetObjectIterator(itStatic);
  while (itStatic.HasNext()) {
    auto* pStatic = dynamic_cast<cEdObjStaticObject*>(itStatic.Next());
    if (pStatic == nullptr || pStatic == apLeaving) continue;
    // An object just added has not had its transform applied to its mesh yet.
    if (iEngineObject* pEngine = pStatic->GetEngineObject()) pEngine->SetWorldMatrix(pStatic->GetWorldMatrix(true));
    pStatic->AssignSubMeshesToBatchAreas(vAreas);
  }
  for (cEdBatchAreaFill& fill : vAreas) {
    // The cast needs no check, as the loop above puts only areas of this class into vAreas.
    static_cast<cEdObjStaticObjectBatchArea*>(fill.mpArea)->SetContents(std::move(fill.mvSubMeshes));
  }
}

void cTypeStaticObjectBatchArea::UpdateAreaContents(iEdWorld* apWorld, iEdObject* apLeaving, bool abEmptyOnly) {
  // Finds the type by name in the given world; a null world, or one without this type, makes the
  // call do nothing.
  auto* pType = dynamic_cast<cTypeStaticObjectBatchArea*>(apWorld ? apWorld->GetTypeByName(u"StaticComboArea") : nullptr);
  if (pType) pType->UpdateAreaContents(apLeaving, abEmptyOnly);
}

iEdObject* cEdObjStaticObjectBatchAreaData::CreateTypeSpecificObject() { return new cEdObjStaticObjectBatchArea(this); }

cEdObjStaticObjectBatchArea::cEdObjStaticObjectBatchArea(iEdObjectData* apData)
    : iEdScnObject(apData), mColor(cMath::RandRectColor(cColor(0, 0, 0, 1), cColor(1, 1, 1, 1))) {}

cObjectIcon* cEdObjStaticObjectBatchArea::BuildIcon() { return new cObjectIcon(this, "BatchArea"); }

void cEdObjStaticObjectBatchArea::DrawHelpers(const cEdViewportDrawData* apData) {
  if (apData && apData->mpFunctions) {
    apData->mpFunctions->SetDepthTest(true);
    // Helpers are hidden by nearer geometry but write no depth, so they hide nothing drawn after
    // them.
    apData->mpFunctions->SetDepthWrite(false);
  }
}

void cEdObjStaticObjectBatchArea::DrawNormal(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawNormal(apData);
  DrawWorldUnitBox(this, apData, cColor(1, 1, 0, 1));
}

void cEdObjStaticObjectBatchArea::DrawHighlighted(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawHighlighted(apData);
  if (apData) DrawContents(apData, apData->mHighlightColor);
}

void cEdObjStaticObjectBatchArea::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  if (apData == nullptr) return;
  DrawWorldUnitBox(this, apData, cColor(1, 1, 1, 1));
  DrawSubMeshes(apData, cColor(0, 1, 0, 1));
}

void cEdObjStaticObjectBatchArea::DrawContents(const cEdViewportDrawData* apData, const cColor& aColor) {
  DrawWorldUnitBox(this, apData, aColor);
  DrawSubMeshes(apData, aColor);
}

// Reads apData without a test, so callers check it first, as DrawHighlighted and DrawSelected do.
void cEdObjStaticObjectBatchArea::DrawSubMeshes(const cEdViewportDrawData* apData, const cColor& aColor) {
  if (apData->mpViewport == nullptr) return;
  for (cSubMeshEntity* pSub : mvContents) {
    if (pSub == nullptr || pSub->GetVertexBuffer() == nullptr) continue;
    const cMatrixf* pModel = pSub->GetModelMatrix(nullptr);
    // A sub-mesh without a model matrix is drawn with the identity, which takes its vertices as
    // world positions.
    apData->mpViewport->AddDrawCall(nullptr, pSub->GetVertexBuffer(), pModel ? *pModel : cMatrixf_Identity, aColor, 0,
                                    -1, 0, eVertexBufferDrawType_LastEnum);
  }
}

iEdEditPane* cEdObjStaticObjectBatchArea::CreateEditPane() {
  iEdWorld* pWorld = GetWorld();
  return new cEdEditPaneStaticObjectBatchArea(pWorld ? pWorld->GetEditor() : nullptr, this, nullptr);
}

}  // namespace vyke
