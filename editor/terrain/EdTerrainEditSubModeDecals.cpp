/*
 * Places terrain decals by pressing, dragging and releasing the left button. The press fills
 * object data from the creation pane and the brush, hands it to a create action and finds the
 * resulting decal by its ID. Updates then move that decal directly, and the release copies its
 * last position into the data. A non-null mpData marks a placement in progress, and mpData and
 * mpDecal are set and cleared together.
 */
#include "editor/terrain/EdTerrainEditSubModeDecals.h"

#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainDecal.h"
#include "editor/terrain/EdTerrainDecalCreatePane.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/system/Math.h"

namespace vyke {

cTerrainEditSubModeDecals::cTerrainEditSubModeDecals(cEdEditModeTerrain* apMode)
    : iEdEditModeScnObjCreator(apMode->GetEditor(), u"TerrainDecals"), iTerrainEditSubMode(apMode) {}

iEdObjectType* cTerrainEditSubModeDecals::CreateType() {
  iEdWorld* pWorld = GetEdWorld();
  if (iEdObjectType* pType = pWorld ? pWorld->GetTypeByName(u"TerrainDecal") : nullptr) return pType;
  return new cTypeTerrainDecal();
}

iEdWindow* cTerrainEditSubModeDecals::CreateWindow() { return new cTerrainDecalEditSubModeCreatePane(this); }

cTerrainEditSubModeDecals::~cTerrainEditSubModeDecals() { DestroyUnhostedSubModePane(this); }

cMatrixf cTerrainEditSubModeDecals::OutlineMatrix(const cVector3f& avPos, const cVector2f& avSize, float afAngle) {
  // The translation is written after the product, so the position is neither scaled nor turned.
  // With size (4, 2) and angle 0, the corner (0.5, 0, 0.5) lands 2 along x and 1 along z from
  // avPos.
  cMatrixf mtx = cMath::MatrixMul(cMath::MatrixRotateY(-afAngle), cMath::MatrixScale(cVector3f(avSize.x, 1, avSize.y)));
  mtx.SetTranslation(avPos);
  return mtx;
}

void cTerrainEditSubModeDecals::DrawHelpers(const cEdViewportDrawData* apData) {
  cTerrainDecalEditSubModeCreatePane* pPane = GetPane();
  if (apData == nullptr || apData->mpFunctions == nullptr || pPane == nullptr) return;
  mpTerrainMode->DrawHelpers(apData);
  auto* pViewport = dynamic_cast<iEdViewport*>(apData->mpViewport);
  iGpuProgram* pProgram = pViewport ? pViewport->GetTerrainMouseProgram() : nullptr;
  if (pProgram == nullptr) return;
  // At height 0 under the brush: the program adds the terrain's height, which the brush
  // position already holds.
  const cVector3f& vBrush = mpTerrainMode->GetBrushPosition();
  pProgram->SetMatrixf(4, OutlineMatrix(cVector3f(vBrush.x, 0, vBrush.z), pPane->GetSize(), pPane->GetAngle()));
  const cColor white(1, 1, 1, 1);
  pProgram->SetVec4f(5, white.r, white.g, white.b, white.a);
  // A unit square centred on the origin, so the matrix scale is the full side length: a size of 4
  // puts the edges at -2 and 2.
  const cVector3f vCorners[4] = {cVector3f(-0.5f, 0, -0.5f), cVector3f(0.5f, 0, -0.5f), cVector3f(0.5f, 0, 0.5f),
                                 cVector3f(-0.5f, 0, 0.5f)};
  iLowLevelGraphics* pLowLevel = apData->mpFunctions->GetLowLevelGfx();
  // The modulo closes the outline by joining corner 3 to corner 0. Segmented lines have points
  // along each side that can follow the terrain, where a single straight line would cut through
  // bumps.
  for (int i = 0; i < 4; ++i) iEdViewport::DrawSegmentedLine(pLowLevel, vCorners[i], vCorners[(i + 1) % 4], 32, white);
}

cTerrainDecalEditSubModeCreatePane* cTerrainEditSubModeDecals::GetPane() const {
  return dynamic_cast<cTerrainDecalEditSubModeCreatePane*>(GetWindow());
}

bool cTerrainEditSubModeDecals::SetUpCreationData(iEdObjectData* apData) {
  cTerrainDecalEditSubModeCreatePane* pPane = GetPane();
  if (apData == nullptr || pPane == nullptr) return false;
  if (iEdWorld* pWorld = GetEdWorld()) pWorld->AssignCurrentSection(apData);
  const cVector3f& vPos = mpTerrainMode->GetBrushPosition();
  // The decal's position is two-dimensional: the brush's x and z are kept and its height is
  // dropped.
  apData->SetVec2f(cTypeTerrainDecal::eProp_Position, cVector2f(vPos.x, vPos.z));
  apData->SetVec2f(cTypeTerrainDecal::eProp_Size, pPane->GetSize());
  apData->SetFloat(cTypeTerrainDecal::eProp_Angle, pPane->GetAngle());
  // The path comes from the file index entry found at mouse down, not straight from the pane.
  apData->SetString(cTypeTerrainDecal::eProp_Material, msMaterialPath);
  apData->SetInt(cTypeTerrainDecal::eProp_CurrentUVSubDiv, pPane->GetSubDiv());
  apData->SetBool(cTypeTerrainDecal::eProp_UseDetailAmount, pPane->GetUseDetailAmount());
  apData->SetVec3f(cTypeTerrainDecal::eProp_DetailAmount, pPane->GetDetailAmount());
  apData->SetFloat(cTypeTerrainDecal::eProp_HeightMapScale, pPane->GetHeightMapScale());
  return true;
}

void cTerrainEditSubModeDecals::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (mpDecal == nullptr) return;
  const cVector3f& vPos = mpTerrainMode->GetBrushPosition();
  // The decal is moved directly and not through an action, so dragging adds no undo steps. The
  // position in mpData stays at the press point until the button is released.
  mpDecal->SetDecalPosition(cVector2f(vPos.x, vPos.z));
}

void cTerrainEditSubModeDecals::OnViewportMouseDown(const cEdViewportClick* apClick) {
  // A second press during a placement is ignored. Otherwise mpData and mpDecal would be
  // overwritten and the first decal's drop position would not reach its data.
  if (apClick == nullptr || !apClick->mbLeft || mpData) return;
  cTerrainDecalEditSubModeCreatePane* pPane = GetPane();
  cEdTerrain* pTerrain = GetTerrain();
  cEdFileIndex* pIndex = pTerrain ? pTerrain->GetDecalFileIndex() : nullptr;
  const tString sMaterial = pPane ? pPane->GetMaterialFile() : tString();
  // No material chosen: nothing to place.
  cEdIndexedFile* pFile = pIndex && !sMaterial.empty() ? pIndex->AddFile(sMaterial, "") : nullptr;
  if (pFile == nullptr) return;
  // This has to be set before the data is built, because SetUpCreationData copies it into the
  // material property.
  msMaterialPath = pFile->GetPath();
  iEdObjectData* pData = CreateObjectData();
  if (pData == nullptr) return;
  // From here on the data belongs to the action, and this class only borrows the pointer.
  mpEditor->AddAction(new cEdActionCreateObject(pData, true, false, nullptr));
  iEdWorld* pWorld = GetEdWorld();
  cEdObjectContainer* pContainer = pWorld ? pWorld->GetActiveObjectContainer() : nullptr;
  auto* pDecal = pContainer ? dynamic_cast<cEdTerrainDecal*>(pContainer->GetObjectByID(pData->GetID())) : nullptr;
  // Without a decal in the active container the mode stays idle: the release then finds mpData
  // null and the pane keeps its current random values.
  if (pDecal == nullptr) return;
  mpData = pData;
  mpDecal = pDecal;
  SetPressed(true);
}

void cTerrainEditSubModeDecals::OnViewportMouseUp(const cEdViewportClick* apClick) {
  // Testing mpData also covers mpDecal, which is dereferenced below, since both are set in the
  // same place.
  if (apClick == nullptr || !apClick->mbLeft || mpData == nullptr) return;
  // A redo builds the decal from the data: it comes back where it was dropped.
  mpData->SetVec2f(cTypeTerrainDecal::eProp_Position, mpDecal->GetDecalPosition());
  // The rolls come after the drop, so they affect the next decal and its outline, not the one just
  // placed.
  if (cTerrainDecalEditSubModeCreatePane* pPane = GetPane()) {
    pPane->RollAngle();
    pPane->RollSize();
    pPane->RollSubDiv();
  }
  // Both objects are owned elsewhere, so the pointers are dropped without deleting anything. This
  // also stops OnUpdate from moving the decal.
  mpData = nullptr;
  mpDecal = nullptr;
  SetPressed(false);
}

}  // namespace vyke
