#pragma once

// The map document's background tasks on the editor's task queue: the check for track files
// changed on disk, and the warning that follows it, which saves the tracks not changed outside
// and reloads the map with the outside changes.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "editor/framework/EdTaskHandler.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {

class cGuiMessageData;
class cVykeMap;
class iEdObjectBrowserIndex;
class iThread;
class cGuiPopUpCustom;
class cVykeMapFileFormatSplit;
class cWidgetListBox;
class cWidgetWindow;
class iWidget;

// Does its work when it ends, at the queue's first update after it started: flags every track
// whose file changed on disk and, when any did, makes the save-and-reload task its follow-up.
class cEdTaskVykeMapCheckForUpdatedTracks : public iEdTask {
 public:
  explicit cEdTaskVykeMapCheckForUpdatedTracks(cVykeMapFileFormatSplit* apFormat);

  void OnEnd() override;
  void Update(float afTimeStep) override { (void)afTimeStep; }
  bool IsDone() override { return true; }

 private:
  cVykeMapFileFormatSplit* mpFormat;
};

// Shows "Warning" with the changed tracks until "Load changes" is pressed; then saves the map,
// which leaves the tracks changed outside as they are on disk, and loads it again. A failed
// save keeps the map as it is: reloading then would drop the edits.
class cEdTaskVykeMapSaveLocalTracksAndReloadMap : public iEdTask {
 public:
  explicit cEdTaskVykeMapSaveLocalTracksAndReloadMap(cVykeMapFileFormatSplit* apFormat);
  ~cEdTaskVykeMapSaveLocalTracksAndReloadMap() override;

  void OnStart() override;
  void OnEnd() override;
  void Update(float afTimeStep) override { (void)afTimeStep; }
  bool IsDone() override { return mbDone; }

  // What "Load changes" does.
  void LoadChanges() { mbDone = true; }
  cWidgetWindow* GetWindow() const { return mpWindow; }
  cWidgetListBox* GetTrackList() const { return mpTrackList; }
  // The names listed in the warning, also without a GUI set.
  const tWStringVec& GetListedTracks() const { return mvListed; }
  // Whether the save before the reload succeeded; false until it ran.
  bool GetSaveSucceeded() const { return mbSaveSucceeded; }

 private:
  static bool LoadChangesPressed(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  void DestroyWarning();

  cVykeMapFileFormatSplit* mpFormat;
  bool mbDone = false;
  bool mbSaveSucceeded = false;
  tWStringVec mvListed;
  cWidgetWindow* mpWindow = nullptr;
  cWidgetListBox* mpTrackList = nullptr;
  cGuiPopUpCustom* mpPopUp = nullptr;
};

// Refreshes object browser indexes one after the other on the thread "VYKE3Thread", each under
// its own lock. True when any index changed.
class cIndexRefreshFunc : public iThreadedFunc {
 public:
  explicit cIndexRefreshFunc(const std::vector<iEdObjectBrowserIndex*>& avIndices) : mvIndices(avIndices) {}
  int RunThreadedFunc(iThread* apThread) override;
  bool HasChanged() const { return mbChanged.load(); }
  bool IsFinished() const { return mbFinished.load(); }

 private:
  std::vector<iEdObjectBrowserIndex*> mvIndices;
  std::atomic<bool> mbChanged{false};
  std::atomic<bool> mbFinished{false};
};

// Runs cIndexRefreshFunc on its own thread; when it ends on the main thread and something
// changed, the browsers are told (the callback stands for their windows' refresh).
class cEdTaskVykeMapRefreshObjectIndices : public iEdTask {
 public:
  cEdTaskVykeMapRefreshObjectIndices(cVykeMap* apMap, const std::vector<iEdObjectBrowserIndex*>& avIndices);
  ~cEdTaskVykeMapRefreshObjectIndices() override;

  void OnStart() override;
  void OnEnd() override;
  void Update(float afTimeStep) override { (void)afTimeStep; }
  bool IsDone() override;

  void SetOnChanged(std::function<void()> aCallback) { mOnChanged = std::move(aCallback); }
  bool HasChanged() const { return mpFunc && mpFunc->HasChanged(); }

 private:
  cVykeMap* mpMap;
  std::unique_ptr<cIndexRefreshFunc> mpFunc;
  std::unique_ptr<iThread> mpThread;
  bool mbStarted = false;
  bool mbJoined = false;
  std::function<void()> mOnChanged;
};

}  // namespace vyke
