/*
 * Runs the drawing of one undergrowth area from the first click to a finished undo step. A left
 * press picks the creator for the selected type and makes the area in the world at once through a
 * private transaction. From then on mouse events go to that creator, and OnUpdate polls it until
 * it reports a cancelled or finished shape. The active creator, transaction, object data and area
 * are set together and cleared together, so a non-null mpCreator means that the other three are
 * valid too.
 */
#include "editor/terrain/EdTerrainEditSubModeUndergrowth.h"

#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/terrain/EdTerrainUndergrowthAreaCreator.h"
#include "editor/terrain/EdUndergrowthSubModeCreatePane.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdTransaction.h"
#include "editor/world/EdWorld.h"
#include "engine/system/String.h"

namespace vyke {

cTerrainEditSubModeUndergrowth::cTerrainEditSubModeUndergrowth(cEdEditModeTerrain* apMode)
    : iEdEditModeScnObjCreator(apMode->GetEditor(), u"Undergrowth"),
      iTerrainEditSubMode(apMode),
      mpCircleCreator(std::make_unique<cEdTerrainUndergrowthAreaCreatorCircle>(apMode)),
      mpPolygonCreator(std::make_unique<cEdTerrainUndergrowthAreaCreatorPolygon>(apMode)) {}

cTerrainEditSubModeUndergrowth::~cTerrainEditSubModeUndergrowth() { DestroyUnhostedSubModePane(this); }

iEdObjectType* cTerrainEditSubModeUndergrowth::CreateType() {
  iEdWorld* pWorld = GetEdWorld();
  if (iEdObjectType* pType = pWorld ? pWorld->GetTypeByName(u"Undergrowth Area") : nullptr) return pType;
  return new cEdTerrainUndergrowthAreaType();
}

iEdWindow* cTerrainEditSubModeUndergrowth::CreateWindow() { return new cUndergrowthSubModeCreatePane(this); }

cUndergrowthSubModeCreatePane* cTerrainEditSubModeUndergrowth::GetPane() const {
  return dynamic_cast<cUndergrowthSubModeCreatePane*>(GetWindow());
}

// Matches by name, so a creator must carry the same name as the area type it draws. The result
// stays owned by the sub-mode.
iEdTerrainUndergrowthAreaCreator* cTerrainEditSubModeUndergrowth::GetCreatorFor(const iEdObjectType* apType) const {
  if (apType == nullptr) return nullptr;
  if (apType->GetName() == mpCircleCreator->GetName()) return mpCircleCreator.get();
  if (apType->GetName() == mpPolygonCreator->GetName()) return mpPolygonCreator.get();
  return nullptr;
}

bool cTerrainEditSubModeUndergrowth::SetUpCreationData(iEdObjectData* apData) {
  if (apData == nullptr) return false;
  cUndergrowthSubModeCreatePane* pPane = GetPane();
  cEdTerrain* pTerrain = GetTerrain();
  cEdFileIndex* pIndex = pTerrain ? pTerrain->GetUndergrowthFileIndex() : nullptr;
  const tString sMaterial = pPane ? cString::To8Char(pPane->GetMaterialFile()) : tString();
  // Without a material the area takes the terrain's default one.
  if (cEdIndexedFile* pFile = pIndex && !sMaterial.empty() ? pIndex->AddFile(sMaterial, "") : nullptr) {
    apData->SetInt(cEdTerrainUndergrowthAreaType::eProp_FileIndex, pFile->GetNumber());
    apData->SetString(cEdTerrainUndergrowthAreaType::eProp_Material, pFile->GetPath());
  }
  apData->SetInt(cEdTerrainUndergrowthAreaType::eProp_BlendType, pPane ? pPane->GetBlendType() : 0);
  if (iEdWorld* pWorld = GetEdWorld()) pWorld->AssignCurrentSection(apData);
  return true;
}

void cTerrainEditSubModeUndergrowth::OnReset() { EndCreation(); }

// The members are assigned only at the end, once the area is known to exist. Every earlier return
// leaves the sub-mode idle, and the next left press can try again.
void cTerrainEditSubModeUndergrowth::StartCreation() {
  iEdTerrainUndergrowthAreaCreator* pCreator = GetCreatorFor(GetSelectedType());
  if (pCreator == nullptr) return;
  pCreator->Reset();
  pCreator->SetArea(nullptr);
  iEdObjectData* pData = CreateObjectData();
  iEdWorld* pWorld = GetEdWorld();
  cEdObjectContainer* pContainer = pWorld ? pWorld->GetActiveObjectContainer() : nullptr;
  if (pData == nullptr || pContainer == nullptr) {
    // No create step has taken the data yet, so it is still owned here.
    delete pData;
    return;
  }
  auto pTransaction = std::make_unique<cEdTransaction>(kTransactionName);
  pTransaction->AddAction(new cEdActionCreateObject(pData, true, false, nullptr));
  pTransaction->DoNextAction();
  // A refused step went with its data; a done one gave the data the new object's ID.
  iEdObject* pObject = pTransaction->GetDoneNum() > 0 ? pContainer->GetObjectByID(pData->GetID()) : nullptr;
  auto* pArea = dynamic_cast<iEdTerrainUndergrowthArea*>(pObject);
  if (pArea == nullptr) {
    // Nothing was made: the step is rolled back with whatever it did.
    pTransaction->UndoLastAction();
    return;
  }
  mpTransaction = std::move(pTransaction);
  mpData = pData;
  mpArea = pArea;
  mpCreator = pCreator;
  mpCreator->SetArea(pArea);
}

// After a finished creation the transaction has already been released, so the reset finds nothing
// to delete. After a cancelled one it deletes the undone step, and with it the data that mpData
// points to.
void cTerrainEditSubModeUndergrowth::EndCreation() {
  if (mpCreator) mpCreator->SetArea(nullptr);
  mpCreator = nullptr;
  mpTransaction.reset();
  mpData = nullptr;
  mpArea = nullptr;
}

void cTerrainEditSubModeUndergrowth::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (mpCreator == nullptr) return;
  mpCreator->Update();
  // Cancel is tested first, so a creator that reports both states is rolled back.
  if (mpCreator->IsCancelled()) {
    mpTransaction->UndoLastAction();
  } else if (mpCreator->IsDone()) {
    // A redo builds the area from the data: it comes back with its final shape.
    mpData->CopyFromObject(mpArea);
    // Ownership must leave mpTransaction here, or EndCreation would delete a step that the editor
    // now holds.
    mpEditor->AddAction(mpTransaction.release());
  } else {
    return;
  }
  EndCreation();
}

void cTerrainEditSubModeUndergrowth::OnViewportMouseDown(const cEdViewportClick* apClick) {
  if (apClick == nullptr) return;
  // The press that starts a creation is also handed to the new creator below, so one click both
  // makes the area and begins its shape.
  if (mpCreator == nullptr && apClick->mbLeft) StartCreation();
  if (mpCreator) mpCreator->OnMouseDown(apClick);
}

void cTerrainEditSubModeUndergrowth::OnViewportMouseUp(const cEdViewportClick* apClick) {
  if (mpCreator && apClick) mpCreator->OnMouseUp(apClick);
}

void cTerrainEditSubModeUndergrowth::OnDraw(const cEdViewportDrawData* apData) {
  if (mpCreator) mpCreator->Draw(apData);
}

void cTerrainEditSubModeUndergrowth::DrawHelpers(const cEdViewportDrawData* apData) {
  mpTerrainMode->DrawHelpers(apData);
  if (mpCreator) mpCreator->Draw(apData);
}

}  // namespace vyke
