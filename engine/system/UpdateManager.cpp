/*
 * Hands messages to the registered updateables and changes their flags, while allowing callees to
 * call back into the manager. Each send raises mlSendsInProgress, and sends may nest. While the
 * count is above zero, removals only blank their entry and flag changes wait in mvPendingRequests.
 * The outermost EndSend erases the blanked entries and then carries out the waiting requests. The
 * public flag setters all build a request for ChangeFlag, which queues it or passes it to
 * ApplyFlag.
 */
#include "engine/system/UpdateManager.h"

#include <algorithm>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Updateable.h"

namespace vyke {

namespace {

// An entry is null when its updateable was removed during a send that is still running.
void DeliverTo(iUpdateable* apUpdate, uint32_t alMessage, float afTime) {
  if (apUpdate) apUpdate->RunMessage(alMessage, afTime);
}

}  // namespace

cUpdateManager::cUpdateManager() = default;

cUpdateManager::~cUpdateManager() {
  mvPendingRequests.clear();
  mvGlobalUpdates.clear();
  m_mapContainers.clear();
  mpCurrentContainer = nullptr;
}

bool cUpdateManager::AddContainer(const tString& asName) {
  // A name already present keeps its container and entries, and the call still returns true.
  // Adding to a std::map moves no other element, so mpCurrentContainer stays valid.
  m_mapContainers.try_emplace(asName);
  return true;
}

bool cUpdateManager::SetCurrentContainer(const tString& asName) {
  auto it = m_mapContainers.find(asName);
  if (it == m_mapContainers.end()) return false;
  // Selecting the current container again runs no leave or enter callbacks.
  if (mpCurrentContainer == &it->second) return true;

  tString sOldName = msCurrentContainer;
  msCurrentContainer = asName;

  // Index loops: a callee may add updateables to these lists.
  if (mpCurrentContainer) {
    tUpdateableVec* pOld = mpCurrentContainer;
    for (size_t i = 0; i < pOld->size(); ++i) {
      if ((*pOld)[i]) (*pOld)[i]->OnLeaveContainer(asName);
    }
  }
  // The pointer moves only after the leave callbacks, so a message sent from one of them still
  // goes to the old container.
  mpCurrentContainer = &it->second;
  tUpdateableVec* pNew = mpCurrentContainer;
  for (size_t i = 0; i < pNew->size(); ++i) {
    if ((*pNew)[i]) (*pNew)[i]->OnEnterContainer(sOldName);
  }
  return true;
}

tString cUpdateManager::GetCurrentContainerName() const {
  return mpCurrentContainer ? msCurrentContainer : tString();
}

bool cUpdateManager::AddGlobalUpdate(iUpdateable* apUpdate) {
  if (apUpdate == nullptr) {
    Error("Couldn't add NULL updatable!");
    return false;
  }
  // Duplicates are not filtered: an updateable added twice gets each message twice, and one
  // removal takes out one entry.
  mvGlobalUpdates.push_back(apUpdate);
  return true;
}

bool cUpdateManager::AddUpdate(const tString& asContainer, iUpdateable* apUpdate) {
  if (apUpdate == nullptr) {
    Error("Couldn't add NULL updatable!");
    return false;
  }
  auto it = m_mapContainers.find(asContainer);
  if (it == m_mapContainers.end()) return false;
  it->second.push_back(apUpdate);
  return true;
}

bool cUpdateManager::RemoveGlobalUpdate(iUpdateable* apUpdate) { return RemoveFrom(mvGlobalUpdates, apUpdate); }

bool cUpdateManager::RemoveUpdate(const tString& asContainer, iUpdateable* apUpdate) {
  auto it = m_mapContainers.find(asContainer);
  if (it == m_mapContainers.end()) return false;
  return RemoveFrom(it->second, apUpdate);
}

bool cUpdateManager::RemoveFrom(tUpdateableVec& avList, iUpdateable* apUpdate) {
  if (apUpdate == nullptr) return false;
  auto it = std::find(avList.begin(), avList.end(), apUpdate);
  if (it == avList.end()) return false;
  // Erasing during a send would shift the entries under the running index loop. With A, B, C and
  // the loop at A, erasing A moves B to index 0, and the loop goes on to index 1 and skips B. A
  // null keeps the positions.
  if (mlSendsInProgress == 0) {
    avList.erase(it);
  } else {
    *it = nullptr;
    mbHasRemovedEntries = true;
  }
  return true;
}

void cUpdateManager::RunMessage(uint32_t alMessage, float afTime) {
  ++mlSendsInProgress;
  // The size is read again at each step, so an updateable appended by a callee gets this message
  // too. An iterator could be left dangling when push_back reallocates.
  for (size_t i = 0; i < mvGlobalUpdates.size(); ++i) DeliverTo(mvGlobalUpdates[i], alMessage, afTime);

  // Read after the global updateables ran, so a switch made by one of them decides which container
  // gets this message.
  tUpdateableVec* pContainer = mpCurrentContainer;
  if (pContainer) {
    for (size_t i = 0; i < pContainer->size(); ++i) {
      DeliverTo((*pContainer)[i], alMessage, afTime);
      // An updateable switched containers: the rest of the old one misses this message.
      if (mpCurrentContainer != pContainer) break;
    }
  }
  EndSend();
}

void cUpdateManager::RunMessageToAll(uint32_t alMessage, float afTime) {
  ++mlSendsInProgress;
  for (size_t i = 0; i < mvGlobalUpdates.size(); ++i) DeliverTo(mvGlobalUpdates[i], alMessage, afTime);
  // Adding a container from a callee leaves the map's iterators valid; it gets this message too if
  // its name sorts after the current one.
  for (auto& [sName, vUpdates] : m_mapContainers) {
    for (size_t i = 0; i < vUpdates.size(); ++i) DeliverTo(vUpdates[i], alMessage, afTime);
  }
  EndSend();
}

void cUpdateManager::EndSend() {
  --mlSendsInProgress;
  // An inner send must leave the null entries alone, as the outer loops still count positions in
  // the same lists.
  if (mlSendsInProgress != 0) return;

  if (mbHasRemovedEntries) {
    mbHasRemovedEntries = false;
    std::erase(mvGlobalUpdates, nullptr);
    for (auto& [sName, vUpdates] : m_mapContainers) std::erase(vUpdates, nullptr);
  }
  if (mvPendingRequests.empty()) return;

  std::vector<cPendingRequest> vRequests;
  vRequests.swap(mvPendingRequests);
  // Applied in order of arrival, so the later of two changes to one flag wins. Names are looked up
  // only now, so an updateable added during the send is found as well.
  for (const cPendingRequest& request : vRequests) ApplyFlag(request);
}

void cUpdateManager::ChangeFlag(const cPendingRequest& aRequest) {
  // A change asked for in the middle of a send would otherwise reach some updateables before the
  // current message and others after it.
  if (mlSendsInProgress != 0) {
    mvPendingRequests.push_back(aRequest);
    return;
  }
  ApplyFlag(aRequest);
}

void cUpdateManager::ApplyFlag(const cPendingRequest& aRequest) {
  tUpdateableVec* pList = &mvGlobalUpdates;
  if (!aRequest.mbGlobal) {
    auto it = m_mapContainers.find(aRequest.msContainer);
    // An unknown container name is passed over silently; the setters report nothing back.
    if (it == m_mapContainers.end()) return;
    pList = &it->second;
  }

  for (iUpdateable* pUpdate : *pList) {
    if (pUpdate == nullptr) continue;
    if (!aRequest.mbAll && pUpdate->GetName() != aRequest.msUpdate) continue;
    switch (aRequest.mFlag) {
      case eFlag::UpdatePaused: pUpdate->SetUpdatePaused(aRequest.mbValue); break;
      case eFlag::DrawPaused: pUpdate->SetDrawPaused(aRequest.mbValue); break;
      case eFlag::Active: pUpdate->SetActive(aRequest.mbValue); break;
    }
    // A single-name request stops at the first match, so of several updateables sharing a name
    // only the earliest in the list changes.
    if (!aRequest.mbAll) return;
  }
}

void cUpdateManager::SetUpdaterPaused(const tString& asContainer, const tString& asUpdate, bool abPaused) {
  // The last two values are mbGlobal and mbAll: false, false means one named updateable in a
  // container.
  ChangeFlag({asContainer, asUpdate, abPaused, eFlag::UpdatePaused, false, false});
}
void cUpdateManager::SetAllUpdatersPaused(const tString& asContainer, bool abPaused) {
  // With mbAll set the name is never compared, so its content does not matter.
  ChangeFlag({asContainer, "", abPaused, eFlag::UpdatePaused, false, true});
}
void cUpdateManager::SetGlobalUpdaterPaused(const tString& asUpdate, bool abPaused) {
  // With mbGlobal set ApplyFlag starts from mvGlobalUpdates and does not look up a container.
  ChangeFlag({"", asUpdate, abPaused, eFlag::UpdatePaused, true, false});
}
void cUpdateManager::SetAllGlobalUpdatersPaused(bool abPaused) {
  ChangeFlag({"", "", abPaused, eFlag::UpdatePaused, true, true});
}

// Independent of the update pause: an updateable paused here still gets its update messages.
void cUpdateManager::SetUpdaterDrawPaused(const tString& asContainer, const tString& asUpdate, bool abPaused) {
  ChangeFlag({asContainer, asUpdate, abPaused, eFlag::DrawPaused, false, false});
}
void cUpdateManager::SetAllUpdatersDrawPaused(const tString& asContainer, bool abPaused) {
  ChangeFlag({asContainer, "", abPaused, eFlag::DrawPaused, false, true});
}
void cUpdateManager::SetGlobalUpdaterDrawPaused(const tString& asUpdate, bool abPaused) {
  ChangeFlag({"", asUpdate, abPaused, eFlag::DrawPaused, true, false});
}
void cUpdateManager::SetAllGlobalUpdatersDrawPaused(bool abPaused) {
  ChangeFlag({"", "", abPaused, eFlag::DrawPaused, true, true});
}

// Stronger than both pauses: an inactive updateable drops every message, including start, exit and
// reset.
void cUpdateManager::SetUpdaterActive(const tString& asContainer, const tString& asUpdate, bool abActive) {
  ChangeFlag({asContainer, asUpdate, abActive, eFlag::Active, false, false});
}
void cUpdateManager::SetAllUpdatersActive(const tString& asContainer, bool abActive) {
  ChangeFlag({asContainer, "", abActive, eFlag::Active, false, true});
}
void cUpdateManager::SetGlobalUpdaterActive(const tString& asUpdate, bool abActive) {
  ChangeFlag({"", asUpdate, abActive, eFlag::Active, true, false});
}
void cUpdateManager::SetAllGlobalUpdatersActive(bool abActive) {
  ChangeFlag({"", "", abActive, eFlag::Active, true, true});
}

}  // namespace vyke
