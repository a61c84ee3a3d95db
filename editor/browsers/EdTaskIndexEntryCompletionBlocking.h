#pragma once

// cEdTaskIndexEntryCompletionBlocking: completes the given entries of an object index one per
// frame, reading each file's data and building missing thumbnails, behind a modal "Refreshing
// index" window with an estimate of the time left; writes the index's cache when it ends.

#include <list>

#include "editor/framework/EdTaskHandler.h"

namespace vyke {

class cGuiPopUpCustom;
class cGuiSet;
class cWidgetFrame;
class cWidgetLabel;
class cWidgetWindow;
class iEdObjectIndex;
class iEdObjectIndexEntry;

class cEdTaskIndexEntryCompletionBlocking : public iEdTask {
 public:
  cEdTaskIndexEntryCompletionBlocking(iEdObjectIndex* apIndex, const std::list<iEdObjectIndexEntry*>& alstEntries,
                                      bool abBuildThumbnails);
  ~cEdTaskIndexEntryCompletionBlocking() override;

  void OnStart() override;
  void OnEnd() override;
  void Update(float afTimeStep) override;
  bool IsDone() override;

  // A task over every entry of the index's root folder in map order, building thumbnails; the
  // completion-task factory the texture browser gives its indexes.
  static iEdTask* CreateForAllEntries(iEdObjectIndex* apIndex);
  // "2 minutes, 5 seconds", "45 seconds".
  static tWString FormatEstimate(int alSeconds);

  iEdObjectIndex* GetIndex() const { return mpIndex; }
  cWidgetWindow* GetWindow() const { return mpWindow; }
  cWidgetLabel* GetLabelEntry() const { return mpLabelEntry; }
  cWidgetLabel* GetLabelLeft() const { return mpLabelLeft; }
  cWidgetLabel* GetLabelEstimate() const { return mpLabelEstimate; }
  int GetEntriesLeft() const { return mlEntriesLeft; }
  unsigned int GetEntriesDone() const { return mlEntriesDone; }

 private:
  void DestroyWindow();
  cGuiSet* GetSet() const;

  iEdObjectIndex* mpIndex;
  std::list<iEdObjectIndexEntry*> mlstEntries;
  std::list<iEdObjectIndexEntry*>::iterator mitCurrent;
  bool mbBuildThumbnails;
  cGuiPopUpCustom* mpPopUp = nullptr;
  cWidgetWindow* mpWindow = nullptr;
  cWidgetFrame* mpActivityFrame = nullptr;
  cWidgetLabel* mpLabelEntry = nullptr;
  cWidgetLabel* mpLabelLeft = nullptr;
  cWidgetLabel* mpLabelEstimate = nullptr;
  int mlEntriesLeft = 0;
  unsigned int mlEntriesDone = 0;
  float mfSecondsPerEntry = 0;
};

}  // namespace vyke
