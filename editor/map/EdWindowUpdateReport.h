#pragma once

// cEdWindowUpdateReport: the "Update report" pop-up of a map sync, listing what the merge of a
// repository's revision brought, one tab each: the objects it added ("New"), those it changed
// ("Updated") and those it deleted ("Deleted"), each row the object's section, name and type.

#include <vector>

#include "editor/framework/EdWindow.h"
#include "editor/map/VykeMapSync.h"

namespace vyke {

class cWidgetMultiPropertyListBox;
class cWidgetTabFrame;

class cEdWindowUpdateReport : public iEdPopUp {
 public:
  static constexpr const char16_t* kTitle = u"Update report";
  static constexpr float kWidth = 700, kHeight = 500;
  using tRows = std::vector<cVykeMapSync::cReportRow>;

  // The rows are copied: the report outlives the merge that made them.
  cEdWindowUpdateReport(iEditor* apEditor, const tRows& avNew, const tRows& avUpdated, const tRows& avDeleted);

  cWidgetTabFrame* GetTabFrame() const { return mpTabs; }
  // 0 "New", 1 "Updated", 2 "Deleted".
  cWidgetMultiPropertyListBox* GetList(int alTab) const { return alTab >= 0 && alTab < 3 ? mpLists[alTab] : nullptr; }
  const tRows& GetRows(int alTab) const { return mvRows[alTab < 0 || alTab > 2 ? 0 : alTab]; }

 protected:
  void OnCreateLayout() override;

 private:
  tRows mvRows[3];
  cWidgetTabFrame* mpTabs = nullptr;
  cWidgetMultiPropertyListBox* mpLists[3] = {nullptr, nullptr, nullptr};
};

}  // namespace vyke
