#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iUpdateable;

// Sends the engine's update messages to the global updateables and to named containers.
// Owned by the engine; it never owns the updateables. Main thread only.
class cUpdateManager {
 public:
  cUpdateManager();
  ~cUpdateManager();

  bool AddContainer(const tString& asName);
  bool SetCurrentContainer(const tString& asName);
  tString GetCurrentContainerName() const;

  bool AddGlobalUpdate(iUpdateable* apUpdate);
  bool AddUpdate(const tString& asContainer, iUpdateable* apUpdate);
  // Remove the first entry of apUpdate; safe during a send, after which the entry is not
  // reached again. False when it is not in that list.
  bool RemoveGlobalUpdate(iUpdateable* apUpdate);
  bool RemoveUpdate(const tString& asContainer, iUpdateable* apUpdate);

  const std::vector<iUpdateable*>& GetGlobalUpdates() const { return mvGlobalUpdates; }

  // Global updateables, then the current container.
  void RunMessage(uint32_t alMessage, float afTime);
  // Global updateables, then every container in name order.
  void RunMessageToAll(uint32_t alMessage, float afTime);

  void SetUpdaterPaused(const tString& asContainer, const tString& asUpdate, bool abPaused);
  void SetAllUpdatersPaused(const tString& asContainer, bool abPaused);
  void SetGlobalUpdaterPaused(const tString& asUpdate, bool abPaused);
  void SetAllGlobalUpdatersPaused(bool abPaused);

  void SetUpdaterDrawPaused(const tString& asContainer, const tString& asUpdate, bool abPaused);
  void SetAllUpdatersDrawPaused(const tString& asContainer, bool abPaused);
  void SetGlobalUpdaterDrawPaused(const tString& asUpdate, bool abPaused);
  void SetAllGlobalUpdatersDrawPaused(bool abPaused);

  void SetUpdaterActive(const tString& asContainer, const tString& asUpdate, bool abActive);
  void SetAllUpdatersActive(const tString& asContainer, bool abActive);
  void SetGlobalUpdaterActive(const tString& asUpdate, bool abActive);
  void SetAllGlobalUpdatersActive(bool abActive);

 private:
  enum class eFlag { UpdatePaused, DrawPaused, Active };
  using tUpdateableVec = std::vector<iUpdateable*>;

  // A flag change that arrived during a send; carried out when the send is over.
  struct cPendingRequest {
    tString msContainer;
    tString msUpdate;
    bool mbValue;
    eFlag mFlag;
    bool mbGlobal;
    // Kept apart from the name: a queued single-name request with an empty name must still
    // change only an updateable of that name, as it would outside a send, not every one.
    bool mbAll;
  };

  void ChangeFlag(const cPendingRequest& aRequest);
  void ApplyFlag(const cPendingRequest& aRequest);
  bool RemoveFrom(tUpdateableVec& avList, iUpdateable* apUpdate);
  void EndSend();

  tString msCurrentContainer;
  std::map<tString, tUpdateableVec> m_mapContainers;
  tUpdateableVec* mpCurrentContainer = nullptr;
  tUpdateableVec mvGlobalUpdates;
  std::vector<cPendingRequest> mvPendingRequests;
  int mlSendsInProgress = 0;
  // Removals during a send leave null entries; they are erased when the send is over.
  bool mbHasRemovedEntries = false;
};

}  // namespace vyke
