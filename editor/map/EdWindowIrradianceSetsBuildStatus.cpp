/*
 * Drives the build from the background widget's update message, which reaches Update through
 * UpdateCallback. Each Update either steps the running generator, starts the next queued set that
 * still exists, or applies the results and deactivates the window. AddSet fixes the share of the
 * overall bar that one set takes, and Update multiplies it by mlSetsDone plus the current set's
 * fraction. OnSetActive fills the generator's hidden list when the window shows and keeps the
 * editor's background work on until it hides.
 */
#include "editor/map/EdWindowIrradianceSetsBuildStatus.h"

#include <algorithm>

#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdEngineObject.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/graphics/SphericalHarmonicsGenerator.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/String.h"

namespace vyke {

cEdWindowIrradianceSetsBuildStatus::cEdWindowIrradianceSetsBuildStatus(iEditor* apEditor)
    : iEdPopUp(apEditor, kName, false, false) {
  // mlSetsDone is never set back, so one window serves one run; closing destroys it, and the next
  // build starts from fresh counts.
  SetDestroyOnClose(true);
}

cVykeMap* cEdWindowIrradianceSetsBuildStatus::GetMap() const {
  return GetEditor() ? dynamic_cast<cVykeMap*>(GetEditor()->GetWorld()) : nullptr;
}

void cEdWindowIrradianceSetsBuildStatus::AddSet(const cEdIrradianceSet* apSet) {
  if (apSet == nullptr) return;
  mlstQueue.push_back(apSet->GetID());
  // The total is the sets still waiting plus those already started or skipped, which is mlSetsDone
  // + 1 because the count starts at -1. Three sets added up front give 1/3; a fourth added while
  // the first builds gives 1 / (3 + 1).
  mfSetShare = 1.0f / static_cast<float>(mlstQueue.size() + static_cast<size_t>(mlSetsDone + 1));
}

void cEdWindowIrradianceSetsBuildStatus::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  pBG->SetText(kName);
  SetSize(cVector2f(kWidth, kHeight));
  pBG->AddCallback(eGuiMessage_OnUpdate, this, UpdateCallback);

  mpSetLabel = pSet->CreateWidgetLabel(cVector3f(kBarX, kSetLabelY, 0.1f), cVector2f(-1, -1), u"", pBG);
  mpProgressLabel = pSet->CreateWidgetLabel(cVector3f(kBarX, kProgressLabelY, 0.1f), cVector2f(-1, -1), u"", pBG);
  // Both follow their texts as the build goes on, not only the empty text they start with.
  mpSetLabel->SetAutogenerateSize(true);
  mpProgressLabel->SetAutogenerateSize(true);
  // Both bars share this fill. Each image is a child of its frame, so it sits at the frame's
  // origin and only its width grows, from 0 to the frame's width.
  cGuiGfxElement* pFill = pSet->GetGui()->CreateGfxFilledRect(cColor(0, 0, 0.8f, 1), eGuiMaterial_Diffuse);
  auto MakeBar = [&](float afY, cWidgetFrame*& apFrame, cWidgetImage*& apBar) {
    apFrame = pSet->CreateWidgetFrame(cVector3f(kBarX, afY, 0.1f), cVector2f(kBarWidth, kBarHeight), true, pBG);
    apBar = pSet->CreateWidgetImage(tString(), cVector3f(0, 0, 0.1f), cVector2f(0, kBarHeight), eGuiMaterial_Diffuse,
                                    false, apFrame);
    apBar->SetImage(pFill);
  };
  MakeBar(kSetBarY, mpSetFrame, mpSetBar);
  MakeBar(kAllBarY, mpAllFrame, mpAllBar);
}

void cEdWindowIrradianceSetsBuildStatus::HideEditorObjects() {
  cVykeMap* pMap = GetMap();
  cSphericalHarmonicsGenerator* pGenerator = pMap ? pMap->GetSHGenerator() : nullptr;
  if (pGenerator == nullptr) return;
  // Starts from an empty list, so showing the window again neither piles up entries nor keeps a
  // mesh hidden that shows by now.
  pGenerator->ClearHiddenEntities();
  pGenerator->AddHiddenEntity(pMap->GetAmbientLight());
  pGenerator->AddHiddenEntity(pMap->GetPointLight());
  iEdObjectType* pEntityType = pMap->GetTypeByName(u"Entity");
  cEdObjectTypeEntry* pEntry = pEntityType ? pEntityType->GetMainEntry() : nullptr;
  if (pEntry == nullptr) return;
  cEdObjectIterator it;
  pEntry->GetObjectIterator(it, true, false);
  while (it.HasNext()) {
    auto* pEntity = dynamic_cast<cEdObjEntity*>(it.Next());
    auto* pEngineMesh = pEntity ? dynamic_cast<cEngineLoadedMeshAggregate*>(pEntity->GetEngineObject()) : nullptr;
    cMeshEntity* pMesh = pEngineMesh ? pEngineMesh->GetMeshEntity() : nullptr;
    if (pMesh == nullptr || pEngineMesh->GetShowMesh()) continue;
    // The generator takes sub meshes, not whole entities, so a hidden mesh with three of them adds
    // three entries.
    for (int i = 0; i < pMesh->GetSubMeshEntityNum(); ++i)
      pGenerator->AddHiddenEntity(pMesh->GetSubMeshEntity(static_cast<unsigned int>(i)));
  }
}

void cEdWindowIrradianceSetsBuildStatus::OnSetActive(bool abX) {
  if (abX) {
    HideEditorObjects();
    // The engine keeps running while the program is out of focus.
    if (!mbBackgroundWork && GetEditor()) {
      // The flag pairs one Begin with one End: a second activation begins nothing more, and hiding
      // a window that never began ends nothing.
      GetEditor()->BeginBackgroundWork();
      mbBackgroundWork = true;
    }
  } else if (mbBackgroundWork && GetEditor()) {
    GetEditor()->EndBackgroundWork();
    mbBackgroundWork = false;
  }
  iEdPopUp::OnSetActive(abX);
}

bool cEdWindowIrradianceSetsBuildStatus::UpdateCallback(void* apObject, iWidget* apWidget,
                                                       const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pWindow = static_cast<cEdWindowIrradianceSetsBuildStatus*>(apObject);
  // An update that reaches a hidden window is dropped; with the queue empty it would otherwise
  // apply the sets to the map again.
  if (pWindow->IsActive()) pWindow->Update();
  return true;
}

void cEdWindowIrradianceSetsBuildStatus::Update() {
  cVykeMap* pMap = GetMap();
  if (pMap == nullptr) return;
  cSphericalHarmonicsGenerator* pGenerator = pMap->GetSHGenerator();
  int lDone = pGenerator ? pGenerator->GetProgressDone() : 0;
  int lTotal = pGenerator ? pGenerator->GetProgressTotal() : 0;
  // A set is finished when the generator is idle or done has reached total; the other branch then
  // moves on within the same update. The counts were read before this step, so the labels and bars
  // show the state it started from.
  if (pGenerator && pGenerator->IsActive() && lDone < lTotal) {
    pGenerator->Update();
  } else {
    // A queued set that was removed meanwhile is not built; it still counts as one share done.
    cEdIrradianceSet* pNext = nullptr;
    while (!mlstQueue.empty() && pNext == nullptr) {
      pNext = pMap->GetIrradianceSetByID(mlstQueue.front());
      if (pNext == nullptr) {
        mlstQueue.pop_front();
        ++mlSetsDone;
      }
    }
    if (pNext == nullptr) {
      // Reached only when the last set is finished and no queued ID names a set any more, so the
      // map applies all results at once.
      pMap->ApplyIrradianceSets();
      SetActive(false);
      return;
    }
    pNext->StartBuild(pGenerator, 3, {});
    // The counts read above belong to the finished set, say 10/10; without reading them again the
    // new set would first show a full bar.
    lDone = pGenerator ? pGenerator->GetProgressDone() : 0;
    lTotal = pGenerator ? pGenerator->GetProgressTotal() : 0;
    mlstQueue.pop_front();
    ++mlSetsDone;
    if (mpSetLabel) {
      mpSetLabel->SetText(u"Building set " + cString::To16Char(pNext->GetName()) + u", " +
                          cString::To16Char(std::to_string(mlstQueue.size())) + u" left");
    }
  }
  if (mpProgressLabel) {
    mpProgressLabel->SetText(u"Progress: " + cString::To16Char(std::to_string(lDone)) + u"/" +
                             cString::To16Char(std::to_string(lTotal)));
  }
  // A total of 0 gives an empty bar instead of a division by zero.
  const float fSet = lTotal < 1 ? 0.0f : static_cast<float>(lDone) / static_cast<float>(lTotal);
  if (mpSetBar && mpSetFrame) mpSetBar->SetSize(cVector2f(fSet * mpSetFrame->GetSize().x, kBarHeight));
  if (mpAllBar && mpAllFrame) {
    // With three sets and the second at 5/10 this is (1 + 0.5) / 3 = 0.5, or 180 of the 360 units.
    // The max covers the initial -1, met when the generator was already running before the first
    // queued set started.
    const float fAll = (static_cast<float>(std::max(mlSetsDone, 0)) + fSet) * mfSetShare;
    mpAllBar->SetSize(cVector2f(fAll * mpAllFrame->GetSize().x, kBarHeight));
  }
}

}  // namespace vyke
