/*
 * Finds the objects that a pick method hits and lists them nearest first, one result for each
 * object. The setters only mark the results stale; Update does the work on its next call,
 * collecting hits through Pick in mmapResults and then sorting them into mvResults.
 */
#include "editor/editmodes/EdObjectPicker.h"

#include <algorithm>

#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"

namespace vyke {

void cEdObjectPicker::SetFilter(cUIPickFilter* apFilter) {
  if (apFilter == mpFilter) return;
  mpFilter = apFilter;
  // Only a newly set filter is told about the change; null is allowed and lets all candidates
  // through.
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

const cEdPickResult* cEdObjectPicker::GetResult(int alIndex) const {
  if (alIndex < 0 || alIndex >= GetResultNum()) return nullptr;
  return &mvResults[static_cast<size_t>(alIndex)];
}

void cEdObjectPicker::Update() {
  if (!mbStale) return;
  // Cleared before the work, so a stale mark set during the pass leads to another one.
  mbStale = false;
  mvResults.clear();
  mmapResults.clear();
  if (mpMethod) mpMethod->Begin(mpViewport);
  if (mpWorld) mpWorld->UpdateCompoundSelection(this);
  Pick();
  for (auto& [pObject, result] : mmapResults) mvResults.push_back(result);
  std::stable_sort(mvResults.begin(), mvResults.end(),
                   [](const cEdPickResult& a, const cEdPickResult& b) { return a.mfDistance < b.mfDistance; });
  // A candidate list serves one pass; the next falls back to the viewport's list unless a new one
  // is set.
  mpCandidates = nullptr;
}

void cEdObjectPicker::Pick() {
  if (mpMethod == nullptr) return;
  // Without a list of its own the picker tests what the world listed for the viewport.
  std::vector<iEdScnObject*> vNone;
  const std::vector<iEdScnObject*>* pObjects = mpCandidates;
  if (pObjects == nullptr) pObjects = mpViewport ? &mpViewport->GetPickCandidates() : &vNone;
  for (iEdScnObject* pObject : *pObjects) {
    if (pObject == nullptr) continue;
    if (std::find(mlstExcluded.begin(), mlstExcluded.end(), pObject) != mlstExcluded.end()) continue;
    if (mpFilter && !mpFilter->Passes(pObject)) continue;
    if (mpMethod->Test(pObject)) {
      cEdPickResult result;
      mpMethod->GetResult(result);
      // Keyed by the object the method reports, which need not be the one tested. Hits at 5 and
      // then 3 on the same object leave 3.
      auto it = mmapResults.find(result.mpObject);
      // The nearest hit of an object wins; on equal distances the first stays.
      if (it == mmapResults.end() || it->second.mfDistance > result.mfDistance) mmapResults[result.mpObject] = result;
    }
    mpMethod->Reset();
  }
}

}  // namespace vyke
