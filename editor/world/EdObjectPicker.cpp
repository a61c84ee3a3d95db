/*
 * Tests scene objects with the caller's pick method and filter and keeps the hits sorted by
 * distance. The setters only mark the picker stale; Update does the work, once, and returns at
 * once while nothing has changed. Pick gathers hits in a map keyed by object, from which Update
 * builds the sorted list that GetResult and DrawDebug read.
 */
#include "editor/world/EdObjectPicker.h"

#include <algorithm>

#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"

namespace vyke {

void cEdObjectPicker::SetFilter(cUIPickFilter* apFilter) {
  // Setting the same filter again keeps the results, so a change inside the filter needs SetStale.
  if (apFilter == mpFilter) return;
  mpFilter = apFilter;
  if (mpFilter) mpFilter->OnAttach();
  mbStale = true;
}

void cEdObjectPicker::SetPickMethod(cUIPickMethod* apMethod) {
  if (apMethod == mpMethod) return;
  mpMethod = apMethod;
  if (mpMethod) mpMethod->OnAttach();
  mbStale = true;
}

void cEdObjectPicker::SetViewport(cEdViewport* apViewport) {
  if (apViewport == mpViewport) return;
  mpViewport = apViewport;
  mbStale = true;
}

cEdViewport* cEdObjectPicker::GetPickViewport() const {
  if (mpViewport) return mpViewport;
  iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr;
  // Null as well when the focused viewport is of another type.
  return pEditor ? dynamic_cast<cEdViewport*>(pEditor->GetFocusedViewport()) : nullptr;
}

// The pointer goes into mvResults, which the next Update that picks clears.
const cEdPickResult* cEdObjectPicker::GetResult(int alIndex) const {
  if (alIndex < 0 || alIndex >= GetResultNum()) return nullptr;
  return &mvResults[static_cast<size_t>(alIndex)];
}

void cEdObjectPicker::DrawDebug(cRendererCallbackFunctions* apFunctions) {
  iLowLevelGraphics* pLow = apFunctions ? apFunctions->GetLowLevelGfx() : nullptr;
  if (pLow == nullptr) return;
  apFunctions->SetMatrix(nullptr);
  const cColor green(0, 1, 0, 1);
  for (const cEdPickResult& result : mvResults) pLow->DrawSphere(result.mvPosition, 2.0f, green, 32);
  // Results are sorted nearest first, so this is the farthest hit.
  if (!mvResults.empty() && mvResults.back().mvTriangle.size() >= 3) {
    const std::vector<cVector3f>& vTriangle = mvResults.back().mvTriangle;
    for (size_t i = 0; i < 3; ++i) pLow->DrawLine(vTriangle[i], vTriangle[(i + 1) % 3], green);
  }
  Draw(apFunctions);
}

void cEdObjectPicker::Update() {
  if (!mbStale) return;
  // Cleared before the work, so a SetStale made during the pick holds for the next Update.
  mbStale = false;
  mvResults.clear();
  mmapResults.clear();
  if (mpMethod) mpMethod->Begin(GetPickViewport());
  if (mpWorld) mpWorld->UpdateCompoundSelection(this);
  Pick();
  for (auto& [pObject, result] : mmapResults) mvResults.push_back(result);
  std::stable_sort(mvResults.begin(), mvResults.end(),
                   [](const cEdPickResult& a, const cEdPickResult& b) { return a.mfDistance < b.mfDistance; });
  // The caller's list need only live until here; the next pick uses the frustum again unless given
  // a new list.
  mpCandidates = nullptr;
}

void cEdObjectPicker::Pick() {
  if (mpMethod == nullptr) return;
  // Without a list of its own the picker tests what the world shows in the viewport's view.
  std::vector<iEdScnObject*> vInView;
  // An empty list from the caller tests nothing; only a null one falls back to the view.
  const std::vector<iEdScnObject*>* pObjects = mpCandidates;
  if (pObjects == nullptr) {
    if (mpWorld) mpWorld->CollectObjectsInFrustum(GetPickViewport(), 0, vInView);
    pObjects = &vInView;
  }
  for (iEdScnObject* pObject : *pObjects) {
    if (pObject == nullptr) continue;
    if (std::find(mlstExcluded.begin(), mlstExcluded.end(), pObject) != mlstExcluded.end()) continue;
    if (mpFilter && !mpFilter->Passes(pObject)) continue;
    if (mpMethod->Test(pObject)) {
      cEdPickResult result;
      mpMethod->GetResult(result);
      // Keyed by the object the method reports, so hits from several tested objects can share one
      // entry: distance 5 followed by 3 leaves 3.
      auto it = mmapResults.find(result.mpObject);
      // The nearest hit of an object wins; on equal distances the first stays.
      if (it == mmapResults.end() || it->second.mfDistance > result.mfDistance) mmapResults[result.mpObject] = result;
    }
    // Runs after a miss too, so each object is tested from a reset method.
    mpMethod->Reset();
  }
}

}  // namespace vyke
