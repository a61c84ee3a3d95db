/*
 * Adds up the bytes of the vertex buffers behind the level's meshes and shows the two totals in a
 * pop-up. The layout step creates two empty labels, and each activation of the window fills them
 * with fresh sums. Both sums walk the objects of one named type through a shared helper and differ
 * in what they add: one takes the buffers of each placed object, the other those of each distinct
 * mesh.
 */
#include "editor/world/EdWindowMemUsage.h"

#include <unordered_set>

#include "editor/framework/Editor.h"
#include "editor/world/EdEngineObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// A missing buffer counts as 0. The size is tested before the cast because a negative one would
// become a huge unsigned number.
uint64_t BufferBytes(iVertexBuffer* apBuffer) {
  return apBuffer && apBuffer->GetMemorySize() > 0 ? static_cast<uint64_t>(apBuffer->GetMemorySize()) : 0;
}

// The mesh entity of every object of the named type, skipping objects without one.
template <class tFunc>
void ForEachMeshEntity(iEditor* apEditor, const tWString& asType, tFunc aFunc) {
  // Every link of the chain may be null: no editor, another kind of document or an unknown type
  // name ends the walk without a call, so the sums come out as 0.
  auto* pWorld = dynamic_cast<iEdWorld*>(apEditor ? apEditor->GetWorld() : nullptr);
  iEdObjectType* pType = pWorld ? pWorld->GetTypeByName(asType) : nullptr;
  if (pType == nullptr) return;
  cEdObjectIterator it;
  pType->GetObjectIterator(it);
  while (it.HasNext()) {
    auto* pObject = dynamic_cast<iEdScnObject*>(it.Next());
    iEngineObject* pEngineObject = pObject ? pObject->GetEngineObject() : nullptr;
    cMeshEntity* pEntity = pEngineObject ? pEngineObject->GetMeshEntity() : nullptr;
    if (pEntity) aFunc(pEntity);
  }
}

}  // namespace

cEdWindowMemUsage::cEdWindowMemUsage(iEditor* apEditor) : iEdPopUp(apEditor, u"Memory Usage", true, false) {}

void cEdWindowMemUsage::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  // Without a background widget or GUI set the labels stay null, which OnSetActive checks for.
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(570, 200));
  pBG->SetText(u"Projected Memory Usage");
  mpStaticLine = pSet->CreateWidgetLabel(cVector3f(25, 35, 0.1f), cVector2f(0, 0), tWString(), pBG);
  mpEntityLine = pSet->CreateWidgetLabel(cVector3f(25, 60, 0.1f), cVector2f(0, 0), tWString(), pBG);
}

// Buffers are not compared between objects: three objects with 1000 bytes each give 3000.
uint64_t cEdWindowMemUsage::CountStaticObjectBytes() const {
  uint64_t lSum = 0;
  ForEachMeshEntity(GetEditor(), u"Static Object", [&](cMeshEntity* apEntity) {
    for (int i = 0; i < apEntity->GetSubMeshEntityNum(); ++i) {
      cSubMeshEntity* pSub = apEntity->GetSubMeshEntity(static_cast<unsigned>(i));
      if (pSub) lSum += BufferBytes(pSub->GetVertexBuffer());
    }
  });
  return lSum;
}

// The set keeps one pointer per mesh, so three entities sharing a mesh of 1000 bytes give 1000.
uint64_t cEdWindowMemUsage::CountEntityBytes() const {
  std::unordered_set<cMesh*> setMeshes;
  ForEachMeshEntity(GetEditor(), u"Entity", [&](cMeshEntity* apEntity) {
    if (apEntity->GetMesh()) setMeshes.insert(apEntity->GetMesh());
  });
  uint64_t lSum = 0;
  for (cMesh* pMesh : setMeshes) {
    for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
      cSubMesh* pSub = pMesh->GetSubMesh(static_cast<unsigned>(i));
      if (pSub) lSum += BufferBytes(pSub->GetVertexBuffer());
    }
  }
  return lSum;
}

void cEdWindowMemUsage::OnSetActive(bool abX) {
  iEdPopUp::OnSetActive(abX);
  // Hiding the window skips the count, which walks every object of both types.
  if (!abX || mpStaticLine == nullptr || mpEntityLine == nullptr) return;
  mpStaticLine->SetText(u"Static object memory usage: " + cString::GetByteSizeStringW(CountStaticObjectBytes()));
  mpEntityLine->SetText(u"Entity memory usage: " + cString::GetByteSizeStringW(CountEntityBytes()));
}

}  // namespace vyke
