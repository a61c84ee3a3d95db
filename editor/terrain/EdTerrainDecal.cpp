/*
 * Keeps a terrain decal's editable values and mirrors them into an engine decal while the engine
 * terrain it was made in still exists. Saved data carries the material as a number in a
 * per-section file index, or as a path when exporting. Property calls and the placement overrides
 * both end in the same setters, which store the value, pass it to the live engine decal, flag the
 * terrain texture for repainting and, for geometry, update the helper matrix. That matrix serves
 * both the picking test and the selection outline, so it must follow position, size and angle.
 */
#include "editor/terrain/EdTerrainDecal.h"

#include <cmath>

#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditPaneTerrainDecal.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainOwner.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnWorld.h"
#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// The nearest float to a full turn; angles are wrapped against this value, so it is itself outside
// the allowed range.
constexpr float kTwoPi = 6.2831855f;
// Height given to the helper matrix, not to the object: SetTranslation swaps any incoming y for
// the ground height. Picking looks at local x and z alone, so this value does not affect it.
constexpr float kHelperHeight = 0.05f;

cTypeTerrainDecal* DecalType(iEdObjectType* apType) { return dynamic_cast<cTypeTerrainDecal*>(apType); }

// Hands a loaded material back to the material manager. Does nothing for a null material or when
// the editor, engine or resources are absent, so callers need not check first.
void ReleaseMaterial(cMaterial* apMaterial) {
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cResources* pResources = pEngine ? pEngine->GetResources() : nullptr;
  if (apMaterial && pResources && pResources->GetMaterialManager()) pResources->GetMaterialManager()->Destroy(apMaterial);
}

}  // namespace

// ---- Type ----

cTypeTerrainDecal::cTypeTerrainDecal() : iEdScnObjType(u"TerrainDecal", "TDecal") {
  // The path is left out of the saved properties because the data class writes the file number or
  // name itself. Apart from the sub-division, the defaults below equal the initial member values
  // of cEdTerrainDecal; change both together.
  AddStringProperty(eProp_Material, "Material", "", 1, false);
  AddVec2fProperty(eProp_Position, "Position", cVector2f(0, 0), 1, true);
  AddVec2fProperty(eProp_Size, "Size", cVector2f(1, 1), 1, true);
  AddFloatProperty(eProp_Angle, "Angle", 0, 1, true);
  AddColorProperty(eProp_Color, "Color", cColor(1, 1, 1, 1), 1, true);
  AddIntProperty(eProp_CurrentUVSubDiv, "CurrentUVSubDiv", 0, 1, true);
  AddBoolProperty(eProp_UseDetailAmount, "UseDetailAmount", false, 1, true);
  AddVec3fProperty(eProp_DetailAmount, "DetailAmount", cVector3f(1, 0, 0), 1, true);
  AddFloatProperty(eProp_HeightMapScale, "HeightMapScale", 0, 1, true);
}

bool cTypeTerrainDecal::Init() {
  iEdScnObjType::Init();
  // The terrain writes this index in its own element, not among the map's file indices.
  if (mpFileIndex == nullptr && GetWorld()) mpFileIndex = GetWorld()->CreateFileIndex("TerrainDecals", false);
  return true;
}

iEdObjectData* cTypeTerrainDecal::CreateTypeSpecificData() { return new cEdTerrainDecalData(this); }

// ---- Data ----

void cEdTerrainDecalData::CopyFromObject(iEdObject* apObject) {
  // The data borrows the live object's file pointer without adding a user; only the live object
  // counts itself as one.
  iEdScnObjData::CopyFromObject(apObject);
  if (auto* pDecal = dynamic_cast<cEdTerrainDecal*>(apObject)) mpFile = pDecal->GetMaterialFile();
}

bool cEdTerrainDecalData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdScnObjData::LoadSpecificFromElement(apElement)) return false;
  cTypeTerrainDecal* pType = DecalType(GetType());
  cEdFileIndex* pIndex = pType ? pType->GetFileIndex() : nullptr;
  // File numbers are unique only within a section, so both lookups below need the section as well
  // as the number or name.
  const tString& sSection = GetString(cEdScnObjRoot::eStrProp_Section);
  const int lIndex = apElement->GetAttributeInt("FileIndex", -1);
  mpFile = nullptr;
  if (pIndex) {
    // -1 is what an export writes, and also what a decal without a file gets. Only a non-empty
    // "Filename" tells the two apart.
    if (lIndex == -1) {
      const tString sName = apElement->GetAttributeString("Filename", "");
      if (!sName.empty()) mpFile = pIndex->AddFile(sName, sSection);
    } else {
      mpFile = pIndex->GetFile(lIndex, sSection);
    }
  }
  // The material string is not among the saved properties, so it is rebuilt from the file found
  // here; creation would otherwise see no material path.
  SetString(cTypeTerrainDecal::eProp_Material, mpFile ? mpFile->GetPath() : tString());
  return true;
}

bool cEdTerrainDecalData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdScnObjData::SaveSpecificToElement(apElement)) return false;
  auto* pWorld = dynamic_cast<iEdScnWorld*>(GetType() ? GetType()->GetWorld() : nullptr);
  // An export must not depend on this world's numbering, so it writes the path and forces the
  // number to -1, which sends loading down the "Filename" branch. An ordinary save writes just the
  // number, for example 3, and relies on the index being stored by the terrain.
  if (pWorld && pWorld->IsExporting()) {
    if (mpFile) apElement->SetAttributeString("Filename", mpFile->GetPath());
    apElement->SetAttributeInt("FileIndex", -1);
  } else {
    apElement->SetAttributeInt("FileIndex", mpFile ? mpFile->GetNumber() : -1);
  }
  return true;
}

iEdObject* cEdTerrainDecalData::CreateTypeSpecificObject() { return new cEdTerrainDecal(this); }

// ---- The live object ----

cEdTerrainDecal::cEdTerrainDecal(iEdObjectData* apData) : iEdScnObject(apData), mpEdTerrain(nullptr) {
  // Stays null in a world that owns no terrain; the methods below then keep the values without an
  // engine decal, and the ground height counts as 0.
  if (auto* pOwner = dynamic_cast<iEdTerrainOwner*>(GetWorld())) mpEdTerrain = pOwner->GetTerrain();
}

cEdTerrainDecal::~cEdTerrainDecal() {
  cEdObjectContainer* pContainer = GetContainer();
  // When the whole container is going down, the file and the engine decal are left alone, since
  // the index and terrain they belong to may be going too.
  if (pContainer && pContainer->IsDestroying()) return;
  if (mpFile) mpFile->Release();
  mpFile = nullptr;
  DestroyEngineDecal();
}

// Guards each use of mpDecal after creation: the pointer may only be followed while this returns
// non-null. Comparing the current engine terrain with the one remembered at creation detects a
// replaced terrain, whose decals went with it.
cTerrain* cEdTerrainDecal::GetLiveEngineTerrain() const {
  // A terrain made anew takes its decals with the old engine terrain.
  cTerrain* pTerrain = mpEdTerrain ? mpEdTerrain->GetEngineTerrain() : nullptr;
  return pTerrain && pTerrain == mpDecalTerrain ? pTerrain : nullptr;
}

// Can be called twice, as happens when OnBeforeDelete runs ahead of the destructor: the second
// call finds both pointers null. If the terrain was replaced, the stale pointers are dropped
// without touching the decal.
void cEdTerrainDecal::DestroyEngineDecal() {
  if (cTerrain* pTerrain = GetLiveEngineTerrain()) {
    if (mpDecal) pTerrain->DestroyDecal(mpDecal);
  }
  mpDecal = nullptr;
  mpDecalTerrain = nullptr;
}

iEdEditPane* cEdTerrainDecal::CreateEditPane() {
  iEdWorld* pWorld = GetWorld();
  return new cEdEditPaneTerrainDecal(pWorld ? pWorld->GetEditor() : nullptr, this, nullptr);
}

tString cEdTerrainDecal::GetMaterialName() const { return mpFile ? mpFile->GetPath() : tString(); }

bool cEdTerrainDecal::CreateAppearance() {
  if (!iEdScnObject::CreateAppearance()) return false;
  cTerrain* pTerrain = mpEdTerrain ? mpEdTerrain->GetEngineTerrain() : nullptr;
  // An existing decal is never made again here. Without an engine terrain the creation still
  // succeeds and the object simply has no engine decal.
  if (pTerrain && mpDecal == nullptr) {
    mpDecal = pTerrain->CreateDecal("");
    mpDecalTerrain = pTerrain;
    // Links the engine decal back to its editor object.
    mpDecal->mpUserData = this;
    // Values set before the engine decal existed reached only the members, so the geometry and
    // colour are copied over now.
    mpDecal->SetPosition(mvPosition);
    mpDecal->SetSize(mvSize);
    mpDecal->SetAngle(mfAngle);
    mpDecal->mColor = mColor;
  }
  RebuildMatrix();
  return true;
}

void cEdTerrainDecal::OnFinishCreation(bool abDeleteData) {
  iEdScnObject::OnFinishCreation(abDeleteData);
  InvalidateArea(mvPosition, mvSize);
}

void cEdTerrainDecal::OnBeforeDelete() {
  iEdScnObject::OnBeforeDelete();
  // The engine decal has to go before the repaint is requested, or the regenerated texture could
  // still contain it. With it gone, InvalidateArea works from these two values instead of the
  // decal's bounding square.
  const cVector2f vPos = mvPosition, vSize = mvSize;
  DestroyEngineDecal();
  InvalidateArea(vPos, vSize);
}

// ---- Refreshing ----

void cEdTerrainDecal::InvalidateArea(const cVector2f& avPos, const cVector2f& avSize) {
  cTerrain* pTerrain = mpEdTerrain ? mpEdTerrain->GetEngineTerrain() : nullptr;
  if (pTerrain == nullptr) return;
  cVector2f vMin, vSide;
  if (mpDecal && GetLiveEngineTerrain()) {
    mpDecal->GetBoundingSquare(vMin, vSide);
  } else {
    // A square with the diagonal as its side covers the rectangle at any angle. Size (3, 4) gives
    // a diagonal of 5, so at position (10, 10) the square runs from (7.5, 7.5) to (12.5, 12.5).
    const float fDiagonal = std::sqrt(avSize.x * avSize.x + avSize.y * avSize.y);
    vSide = cVector2f(fDiagonal, fDiagonal);
    vMin = avPos - vSide * 0.5f;
  }
  pTerrain->InvalidateTexturesInRect(vMin, vMin + vSide);
}

void cEdTerrainDecal::Refresh() {
  if (mpDecal && GetLiveEngineTerrain()) InvalidateArea(mvPosition, mvSize);
}

void cEdTerrainDecal::RebuildMatrix() {
  // Scaling applies first and rotation second, so the unit square is stretched along its own axes
  // before it is turned. The product carries no position, hence the translation must be set again
  // afterwards.
  mmtxDecal = cMath::MatrixMul(cMath::MatrixRotateY(-mfAngle), cMath::MatrixScale(cVector3f(mvSize.x, 1, mvSize.y)));
  SetMatrixTranslation();
}

void cEdTerrainDecal::SetMatrixTranslation() { mmtxDecal.SetTranslation(cVector3f(mvPosition.x, kHelperHeight, mvPosition.y)); }

// ---- Setters ----

void cEdTerrainDecal::SetDecalPosition(const cVector2f& avX) {
  if (avX == mvPosition) return;
  mvPosition = avX;
  if (mpDecal && GetLiveEngineTerrain()) mpDecal->SetPosition(avX);
  // Comes back here with the position already set, and so returns at once.
  SetTranslation(cVector3f(avX.x, kHelperHeight, avX.y));
  Refresh();
  SetMatrixTranslation();
}

void cEdTerrainDecal::SetDecalSize(const cVector2f& avX) {
  if (avX == mvSize) return;
  mvSize = avX;
  if (mpDecal && GetLiveEngineTerrain()) mpDecal->SetSize(avX);
  Refresh();
  RebuildMatrix();
}

void cEdTerrainDecal::SetDecalAngle(float afX) {
  // fmod keeps the sign of its input, so -1 stays -1 and becomes about 5.283 after adding a turn.
  float fAngle = std::fmod(afX, kTwoPi);
  if (fAngle < 0) fAngle += kTwoPi;
  // A tiny negative angle such as -1e-8 rounds to exactly kTwoPi when the turn is added; this
  // brings it back to 0 and keeps the range half open.
  if (fAngle >= kTwoPi) fAngle = 0;
  if (fAngle == mfAngle) return;
  mfAngle = fAngle;
  if (mpDecal && GetLiveEngineTerrain()) mpDecal->SetAngle(fAngle);
  Refresh();
  RebuildMatrix();
}

void cEdTerrainDecal::SetUVSubDiv(int alX) {
  // The member starts at -1, so a first value of 0 still differs and reaches the engine decal.
  if (alX == mlUVSubDiv) return;
  mlUVSubDiv = alX;
  if (mpDecal && GetLiveEngineTerrain()) mpDecal->SetCurrentUVSubDiv(alX);
  Refresh();
}

void cEdTerrainDecal::SetHeightMapScale(float afX) {
  // There is no equality test here or in the two detail setters, so setting the same value again
  // still requests a repaint.
  mfHeightMapScale = afX;
  if (mpDecal && GetLiveEngineTerrain()) mpDecal->mfHeightMapScale = afX;
  Refresh();
}

void cEdTerrainDecal::SetUseDetailAmount(bool abX) {
  mbUseDetailAmount = abX;
  if (mpDecal && GetLiveEngineTerrain()) mpDecal->mbUseDetailAmount = abX;
  Refresh();
}

void cEdTerrainDecal::SetDetailAmount(const cVector3f& avX) {
  mvDetailAmount = avX;
  if (mpDecal && GetLiveEngineTerrain()) mpDecal->mvDetailAmount = avX;
  Refresh();
}

void cEdTerrainDecal::SetDecalColor(const cColor& aX) {
  if (aX == mColor) return;
  mColor = aX;
  if (mpDecal && GetLiveEngineTerrain()) mpDecal->mColor = aX;
  Refresh();
}

// Loads the material, swaps the indexed file and then gives the material to the engine decal. The
// early return needs a file, so an empty name loads the default material again each time.
void cEdTerrainDecal::SetMaterial(const tString& asName) {
  if (mpFile && mpFile->GetPath() == asName) return;
  cTypeTerrainDecal* pType = DecalType(GetType());
  cEdFileIndex* pIndex = pType ? pType->GetFileIndex() : nullptr;
  cMaterial* pMaterial = nullptr;
  cEdIndexedFile* pFile = nullptr;
  if (asName.empty()) {
    cEdLoader::LoadMaterial(cTypeTerrainDecal::kDefaultMaterial, &pMaterial);
  } else if (cEdLoader::LoadMaterial(asName, &pMaterial) && pIndex) {
    pFile = pIndex->AddFile(asName, GetSection());
  }
  // The user count moves only when the file really changes: the old file loses this decal as a
  // user before the new one gains it.
  if (pFile != mpFile) {
    if (mpFile) mpFile->Release();
    mpFile = pFile;
    if (mpFile) mpFile->AddUser();
  }
  if (mpDecal && GetLiveEngineTerrain()) {
    // The engine decal frees only the material it holds at its end.
    ReleaseMaterial(mpDecal->GetMaterial());
    mpDecal->SetMaterial(pMaterial);
  } else {
    // With no engine decal to take it, the material just loaded would have no holder, so it goes
    // straight back; the file is still remembered for saving.
    ReleaseMaterial(pMaterial);
  }
  Refresh();
}

// ---- Placement ----

void cEdTerrainDecal::SetTranslation(const cVector3f& avX) {
  // The caller's y is ignored, so a decal always sits on the ground: (3, 9, 4) becomes the terrain
  // height at (3, 4).
  const float fHeight = mpEdTerrain ? mpEdTerrain->GetHeightAtPosition(cVector2f(avX.x, avX.z)) : 0;
  iEdScnObject::SetTranslation(cVector3f(avX.x, fHeight, avX.z));
  SetDecalPosition(cVector2f(avX.x, avX.z));
}

void cEdTerrainDecal::SetRotation(const cVector3f& avX) {
  iEdScnObject::SetRotation(avX);
  // Only the turn about the vertical axis reaches the decal; x and z stay with the base object.
  SetDecalAngle(avX.y);
}

void cEdTerrainDecal::SetScale(const cVector3f& avX) {
  iEdScnObject::SetScale(avX);
  SetDecalSize(cVector2f(avX.x, avX.z));
}

bool cEdTerrainDecal::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                                        float* apDistance) {
  (void)apViewport, (void)apTriangle, (void)apDistance;
  auto* pOwner = dynamic_cast<iEdTerrainOwner*>(GetWorld());
  cVector3f vPoint;
  if (pOwner == nullptr || !pOwner->GetTerrainPickPoint(vPoint)) return false;
  // The inverse matrix takes the picked ground point into the decal's own space, where the
  // rectangle is the unit square around the origin whatever its size and angle. With size (4, 2)
  // and angle 0, a point 1.5 along x from the centre lands at 0.375 and hits, while 3 lands at
  // 0.75 and misses.
  const cVector3f vLocal = cMath::MatrixMul(cMath::MatrixInverse(mmtxDecal), vPoint);
  if (vLocal.x < -0.5f || vLocal.x > 0.5f || vLocal.z < -0.5f || vLocal.z > 0.5f) return false;
  if (apPos) *apPos = vPoint;
  return true;
}

bool cEdTerrainDecal::CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) {
  (void)apViewport, (void)aRect;
  // Box selection never catches decals; they are picked by ray alone.
  return false;
}

void cEdTerrainDecal::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  if (apData == nullptr || !IsSelected()) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  cMatrixf mtx = mmtxDecal;
  pFunctions->SetMatrix(&mtx);
  // The same unit square as in the picking test, so the outline shows exactly the area that can be
  // clicked. The modulo in the loop joins the last corner to the first.
  const cVector3f vCorners[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
  for (int i = 0; i < 4; ++i)
    iEdViewport::DrawSegmentedLine(pGfx, vCorners[i], vCorners[(i + 1) % 4], 32, cColor(1, 1, 1, 1));
  // Matrix, program and the 16 texture units are cleared so that later helper drawing does not
  // inherit this state.
  pFunctions->SetMatrix(nullptr);
  pFunctions->SetProgram(nullptr);
  for (int i = 0; i < 16; ++i) pFunctions->SetTexture(i, nullptr);
}

// ---- Properties ----

bool cEdTerrainDecal::SetPropertyString(int alId, const tString& asValue) {
  if (alId != cTypeTerrainDecal::eProp_Material) return iEdScnObject::SetPropertyString(alId, asValue);
  // The result tells only that the id was recognised. A name that fails to load also returns true,
  // and reading the property back then gives an empty string.
  SetMaterial(asValue);
  return true;
}

bool cEdTerrainDecal::GetPropertyString(int alId, tString& asValue) {
  if (alId != cTypeTerrainDecal::eProp_Material) return iEdScnObject::GetPropertyString(alId, asValue);
  asValue = GetMaterialName();
  return true;
}

bool cEdTerrainDecal::SetPropertyVector2f(int alId, const cVector2f& avValue) {
  if (alId == cTypeTerrainDecal::eProp_Position) {
    SetDecalPosition(avValue);
  } else if (alId == cTypeTerrainDecal::eProp_Size) {
    SetDecalSize(avValue);
  } else {
    return iEdScnObject::SetPropertyVector2f(alId, avValue);
  }
  return true;
}

bool cEdTerrainDecal::GetPropertyVector2f(int alId, cVector2f& avValue) {
  if (alId == cTypeTerrainDecal::eProp_Position) {
    avValue = mvPosition;
  } else if (alId == cTypeTerrainDecal::eProp_Size) {
    avValue = mvSize;
  } else {
    return iEdScnObject::GetPropertyVector2f(alId, avValue);
  }
  return true;
}

bool cEdTerrainDecal::SetPropertyFloat(int alId, float afValue) {
  // The value kind is part of the key: 500 is the angle here but the sub-division in
  // SetPropertyInt. Ids not handled go to the base class, which the other accessors do too.
  if (alId == cTypeTerrainDecal::eProp_Angle) {
    SetDecalAngle(afValue);
  } else if (alId == cTypeTerrainDecal::eProp_HeightMapScale) {
    SetHeightMapScale(afValue);
  } else {
    return iEdScnObject::SetPropertyFloat(alId, afValue);
  }
  return true;
}

bool cEdTerrainDecal::GetPropertyFloat(int alId, float& afValue) {
  if (alId == cTypeTerrainDecal::eProp_Angle) {
    // Returns the wrapped angle in radians, which can differ from the value set: -1 reads back as
    // about 5.283.
    afValue = mfAngle;
  } else if (alId == cTypeTerrainDecal::eProp_HeightMapScale) {
    afValue = mfHeightMapScale;
  } else {
    return iEdScnObject::GetPropertyFloat(alId, afValue);
  }
  return true;
}

bool cEdTerrainDecal::SetPropertyInt(int alId, int alValue) {
  if (alId != cTypeTerrainDecal::eProp_CurrentUVSubDiv) return iEdScnObject::SetPropertyInt(alId, alValue);
  SetUVSubDiv(alValue);
  return true;
}

bool cEdTerrainDecal::GetPropertyInt(int alId, int& alValue) {
  if (alId != cTypeTerrainDecal::eProp_CurrentUVSubDiv) return iEdScnObject::GetPropertyInt(alId, alValue);
  alValue = mlUVSubDiv;
  return true;
}

bool cEdTerrainDecal::SetPropertyBool(int alId, bool abValue) {
  if (alId != cTypeTerrainDecal::eProp_UseDetailAmount) return iEdScnObject::SetPropertyBool(alId, abValue);
  SetUseDetailAmount(abValue);
  return true;
}

bool cEdTerrainDecal::GetPropertyBool(int alId, bool& abValue) {
  if (alId != cTypeTerrainDecal::eProp_UseDetailAmount) return iEdScnObject::GetPropertyBool(alId, abValue);
  abValue = mbUseDetailAmount;
  return true;
}

bool cEdTerrainDecal::SetPropertyVector3f(int alId, const cVector3f& avValue) {
  if (alId != cTypeTerrainDecal::eProp_DetailAmount) return iEdScnObject::SetPropertyVector3f(alId, avValue);
  SetDetailAmount(avValue);
  return true;
}

bool cEdTerrainDecal::GetPropertyVector3f(int alId, cVector3f& avValue) {
  if (alId != cTypeTerrainDecal::eProp_DetailAmount) return iEdScnObject::GetPropertyVector3f(alId, avValue);
  avValue = mvDetailAmount;
  return true;
}

bool cEdTerrainDecal::SetPropertyColor(int alId, const cColor& aValue) {
  if (alId != cTypeTerrainDecal::eProp_Color) return iEdScnObject::SetPropertyColor(alId, aValue);
  SetDecalColor(aValue);
  return true;
}

bool cEdTerrainDecal::GetPropertyColor(int alId, cColor& aValue) {
  if (alId != cTypeTerrainDecal::eProp_Color) return iEdScnObject::GetPropertyColor(alId, aValue);
  aValue = mColor;
  return true;
}

}  // namespace vyke
