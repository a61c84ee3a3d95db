/*
 * Links box masks with the lights they limit and mirrors each mask in an engine mask box. The
 * connection is always changed through the light's SetConnectedLightMask, and the light then
 * updates the mask's list. Saved data keeps light IDs instead of pointers, and the second copy
 * pass turns them back into connections. The size is stored in the editor object and handed to the
 * engine mask when that is created, and again on later changes.
 */
#include "editor/world/EdObjLightMask.h"

#include <algorithm>

#include "editor/world/EdManipulator.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/World.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

// ---- Types ----

cTypeLightMask::cTypeLightMask() : iEdScnObjType(u"LightMask", "", false, u"__own", u"__own") {}

bool cTypeLightMask::Init() {
  iEdScnObjType::Init();
  // Makes a repeated Init harmless: the box kind is added only while there are no child types.
  if (GetChildTypeNum() > 0) return true;
  return AddChildType(new cTypeLightMaskBox());
}

iLightMaskSubType::iLightMaskSubType(const tWString& asName, const tString& asXmlElementName)
    : iEdScnObjType(asName, asXmlElementName, false, u"__own", u"__own") {}

cTypeLightMaskBox::cTypeLightMaskBox() : iLightMaskSubType(u"Box", "LightMaskBox") {
  SetRotateManipulator(false);
  SetScaleManipulatorMode(eScaleMode_None);
  AddVec3fProperty(kPropSize, "Size", cVector3f(1, 1, 1), 1, true);
}

// Takes the full edge lengths, which DrawShape halves around the centre. Null data is ignored.
void cTypeLightMaskBox::SetUpDataFromBox(iEdObjectData* apData, const cVector3f& avCentre, const cVector3f& avSize) {
  if (apData == nullptr) return;
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, avCentre);
  apData->SetVec3f(kPropSize, avSize);
}

iEdObjectData* cTypeLightMaskBox::CreateTypeSpecificData() { return new cEdObjLightMaskBoxData(this); }

void cTypeLightMaskBox::CreateManipulators(tEdManipulatorVec& avList) {
  iLightMaskSubType::CreateManipulators(avList);
  AddManipulator(iEdManipulator::Make(iEdManipulator::eKind_LightMaskBoxSize), avList);
}

// ---- The data ----

void iEdObjLightMaskData::CopyFromObject(iEdObject* apObject) {
  iEdScnObjData::CopyFromObject(apObject);
  auto* pMask = dynamic_cast<iEdObjLightMask*>(apObject);
  if (pMask == nullptr) return;
  mvLightIDs.clear();
  // IDs outlive the light objects, so a light that was destroyed and made again under the same ID
  // can still be found when this data is copied back.
  for (iEdObjLight* pLight : pMask->GetLights()) mvLightIDs.push_back(pLight->GetID());
}

void iEdObjLightMaskData::CopyToObject(iEdObject* apObject, int alPass) {
  iEdScnObjData::CopyToObject(apObject, alPass);
  auto* pMask = dynamic_cast<iEdObjLightMask*>(apObject);
  cEdObjectContainer* pContainer = pMask ? pMask->GetContainer() : nullptr;
  // Lights are looked up in the mask's container, so they must already be there when pass 2 runs.
  // Earlier passes only do the base's work.
  if (alPass != 2 || pContainer == nullptr) return;
  for (uint32_t lID : mvLightIDs) {
    // An ID that finds nothing, or finds something other than a light, is skipped.
    if (auto* pLight = dynamic_cast<iEdObjLight*>(pContainer->GetObjectByID(lID))) {
      pLight->SetConnectedLightMask(pMask, true);
    }
  }
  iEdWorld* pWorld = pMask->GetWorld();
  iEdObjectType* pLights = pWorld ? pWorld->GetTypeByName(u"Light") : nullptr;
  cEdObjectTypeEntry* pEntry = pLights ? pLights->GetContainerEntry(pContainer) : nullptr;
  if (pEntry == nullptr) return;
  cEdObjectIterator it;
  pEntry->GetObjectIterator(it, true, false);
  while (it.HasNext()) {
    auto* pLight = dynamic_cast<iEdObjLight*>(it.Next());
    // Picks up lights that name this mask but have no live connection. For a mask with ID 40, an
    // unconnected light storing 40 is connected, one storing 41 is left alone, and those joined by
    // the loop above are passed over because their mask is already set.
    if (pLight && pLight->GetConnectedLightMask() == nullptr && pLight->GetConnectedLightMaskID() == pMask->GetID()) {
      pLight->SetConnectedLightMask(pMask, true);
    }
  }
}

cEdObjLightMaskBoxData::cEdObjLightMaskBoxData(iEdObjectType* apType) : iEdObjLightMaskData(apType) {
  SetName(u"LightMaskBox");
}

iEdObject* cEdObjLightMaskBoxData::CreateTypeSpecificObject() { return new cEdObjLightMaskBox(this); }

// ---- The live objects ----

iEdObjLightMask::~iEdObjLightMask() {
  // The lights leave the list as they go, so every listed one is alive.
  const std::vector<iEdObjLight*> vLights = mvLights;
  // Emptied before the loop, which walks the copy: each light may call RemoveLight on this mask
  // while disconnecting, and that must not alter the list being iterated.
  mvLights.clear();
  for (iEdObjLight* pLight : vLights) {
    pLight->SetConnectedLightMask(nullptr, false);
    pLight->SetModified(true);
  }
}

void iEdObjLightMask::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  DrawShape(apData);
}

void iEdObjLightMask::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawObjectHelpers(apData);
  if (apData == nullptr || !IsSelected()) return;
  if (cRendererCallbackFunctions* pFunctions = apData->mpFunctions) {
    pFunctions->SetDepthTest(true);
    pFunctions->SetDepthWrite(false);
    pFunctions->SetMatrix(nullptr);
  }
  // Reached even when there are no renderer functions, so an override has to test mpFunctions
  // itself.
  DrawShapeHelpers(apData);
}

void iEdObjLightMask::AddLight(iEdObjLight* apLight) {
  if (apLight == nullptr) return;
  // Removing first keeps a light from being listed twice; adding one again moves it to the end.
  RemoveLight(apLight);
  mvLights.push_back(apLight);
}

// Does nothing when the light is not listed, which AddLight relies on.
void iEdObjLightMask::RemoveLight(iEdObjLight* apLight) { std::erase(mvLights, apLight); }

bool cEdObjLightMaskBox::SetPropertyVector3f(int alId, const cVector3f& avValue) {
  if (alId != cTypeLightMaskBox::kPropSize) return iEdObjLightMask::SetPropertyVector3f(alId, avValue);
  SetBoxSize(avValue);
  return true;
}

bool cEdObjLightMaskBox::GetPropertyVector3f(int alId, cVector3f& avValue) {
  if (alId != cTypeLightMaskBox::kPropSize) return iEdObjLightMask::GetPropertyVector3f(alId, avValue);
  avValue = mvSize;
  return true;
}

iEngineObject* cEdObjLightMaskBox::BuildEngineObject() { return new cIconObjectLightMaskBox(this); }

// Null until the engine object exists and has made its mask, so callers must test the result.
cLightMaskBox* cEdObjLightMaskBox::GetEngineMask() const {
  auto* pIcon = dynamic_cast<cIconObjectLightMaskBox*>(GetEngineObject());
  return pIcon ? pIcon->GetMask() : nullptr;
}

void cEdObjLightMaskBox::SetBoxSize(const cVector3f& avSize) {
  // Stored even without an engine mask, because Create reads the size from here later.
  mvSize = avSize;
  if (cLightMaskBox* pMask = GetEngineMask()) pMask->SetBoxSize(avSize);
}

void cEdObjLightMaskBox::DrawShape(const cEdViewportDrawData* apData) {
  cEdViewport* pViewport = apData ? apData->mpViewport : nullptr;
  if (pViewport == nullptr) return;
  const cVector3f vHalf = mvSize * 0.5f;
  const cVector3f& vCentre = GetTranslation();
  cVector3f vCorners[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index choose the positive side in x, y and z. With size (2, 4, 6)
    // around the origin, corner 5 (binary 101) is (1, -2, 3).
    vCorners[i] = vCentre + cVector3f((i & 1) ? vHalf.x : -vHalf.x, (i & 2) ? vHalf.y : -vHalf.y,
                                      (i & 4) ? vHalf.z : -vHalf.z);
  }
  for (int i = 0; i < 8; ++i) {
    for (int lBit : {1, 2, 4}) {
      // Joins corners that differ in one bit, and only from the one where that bit is clear, so
      // each of the 12 edges is drawn once. Corner 5, for example, draws just the line to corner
      // 7.
      if ((i & lBit) == 0) pViewport->DrawLine(vCorners[i], vCorners[i | lBit], cColor(1, 1, 1, 1));
    }
  }
}

// ---- The engine object ----

namespace {

// Gives null if the object, its editor world or the engine world is absent, so callers need a
// single test.
cWorld* EngineWorldOf(iEdScnObject* apObject) {
  iEdScnWorld* pWorld = apObject ? apObject->GetScnWorld() : nullptr;
  return pWorld ? pWorld->GetEngineWorld() : nullptr;
}

}  // namespace

cIconObjectLightMaskBox::~cIconObjectLightMaskBox() {
  if (mpMask == nullptr) return;
  // The world made the mask and has to destroy it; with no world left, the pointer is simply
  // dropped.
  if (cWorld* pWorld = EngineWorldOf(GetParent())) pWorld->DestroyLightMaskBox(mpMask, true);
}

bool cIconObjectLightMaskBox::Create(const tString& asName) {
  cWorld* pWorld = EngineWorldOf(GetParent());
  if (pWorld == nullptr) return false;
  mpMask = pWorld->CreateLightMaskBox(asName);
  // The cast holds because the constructor accepts only a cEdObjLightMaskBox as parent. Sizes set
  // before this point reached only the editor object, so the current one is handed over here.
  if (mpMask) mpMask->SetBoxSize(static_cast<cEdObjLightMaskBox*>(GetParent())->GetBoxSize());
  return mpMask != nullptr;
}

void cIconObjectLightMaskBox::SetWorldMatrix(const cMatrixf& amtxX) {
  if (mpMask) mpMask->SetMatrix(amtxX);
}

}  // namespace vyke
