#pragma once

// cEdWindowIrradianceSetsBuildStatus: the "Building irradiance sets" pop-up. It builds a queue of
// the map's irradiance sets one after the other on the map's spherical-harmonics generator, one
// generator step per GUI update, shows the progress of the current set and of the whole queue,
// and previews the sets and closes when all are done. The queue holds set IDs, which are never
// given twice: a set removed meanwhile (an undo while the build runs) is found no more and
// skipped, and a renamed one is still found. Main thread only.

#include <deque>

#include "editor/framework/EdWindow.h"

namespace vyke {

class cGuiMessageData;
class cVykeMap;
class cWidgetFrame;
class cWidgetImage;
class cWidgetLabel;
class cEdIrradianceSet;

class cEdWindowIrradianceSetsBuildStatus : public iEdPopUp {
 public:
  static constexpr const char16_t* kName = u"Building irradiance sets";

  // The layout numbers, read by the window and its tests.
  static constexpr float kWidth = 400, kHeight = 150;
  static constexpr float kBarWidth = 360, kBarHeight = 10;
  static constexpr float kBarX = 20, kSetBarY = 70, kAllBarY = 85;
  static constexpr float kSetLabelY = 35, kProgressLabelY = 50;

  explicit cEdWindowIrradianceSetsBuildStatus(iEditor* apEditor);

  // Queue every set before the window is registered.
  void AddSet(const cEdIrradianceSet* apSet);
  // One step: steps the generator, starts the next queued set, or previews and hides when done.
  void Update();

  size_t GetQueuedNum() const { return mlstQueue.size(); }
  cWidgetLabel* GetSetLabel() const { return mpSetLabel; }
  cWidgetLabel* GetProgressLabel() const { return mpProgressLabel; }
  cWidgetImage* GetSetBar() const { return mpSetBar; }
  cWidgetImage* GetAllBar() const { return mpAllBar; }

 protected:
  void OnCreateLayout() override;
  void OnSetActive(bool abX) override;

 private:
  cVykeMap* GetMap() const;
  // Hands the generator what it must hide: the editor's own lights and the entities whose mesh
  // does not show.
  void HideEditorObjects();
  static bool UpdateCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  std::deque<int> mlstQueue;
  int mlSetsDone = -1;
  float mfSetShare = 1;
  bool mbBackgroundWork = false;
  cWidgetLabel* mpSetLabel = nullptr;
  cWidgetLabel* mpProgressLabel = nullptr;
  cWidgetFrame* mpSetFrame = nullptr;
  cWidgetFrame* mpAllFrame = nullptr;
  cWidgetImage* mpSetBar = nullptr;
  cWidgetImage* mpAllBar = nullptr;
};

}  // namespace vyke
