/*
 * Builds the report's three tabs and fills each with a list of the rows given to the constructor.
 * The rows are held by value and read when the layout is created, and one index from 0 to 2 picks
 * the tab name, the rows and the list alike.
 */
#include "editor/map/EdWindowUpdateReport.h"

#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"

namespace vyke {

// The title doubles as the window's name, by which cEdWindowSync recognises a report that is
// already open.
cEdWindowUpdateReport::cEdWindowUpdateReport(iEditor* apEditor, const tRows& avNew, const tRows& avUpdated,
                                             const tRows& avDeleted)
    : iEdPopUp(apEditor, kTitle, true, true), mvRows{avNew, avUpdated, avDeleted} {}

void cEdWindowUpdateReport::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  SetSize(cVector2f(kWidth, kHeight));
  pBG->SetText(GetName());
  mpTabs = pSet->CreateWidgetTabFrame(cVector3f(10, 30, 0.1f), cVector2f(680, 425), pBG);
  if (mpTabs == nullptr) return;
  const char16_t* vNames[3] = {u"New", u"Updated", u"Deleted"};
  for (int i = 0; i < 3; ++i) {
    cWidgetTab* pTab = mpTabs->AddTab(vNames[i]);
    // A tab that could not be made leaves its entry in mpLists null, and the other tabs are still
    // built.
    if (pTab == nullptr) continue;
    // The list lies in the tab's page, below its label: sized by the tab it would reach past the page.
    const cVector2f vSize = pTab->GetContentFrame() ? pTab->GetContentFrame()->GetSize() : pTab->GetSize();
    cWidgetMultiPropertyListBox* pList =
        pSet->CreateWidgetMultiPropertyListBox(cVector3f(5, 5, 1), cVector2f(vSize.x - 10, vSize.y - 10), pTab);
    const struct {
      const char* msName;
      float mfWidth;
    } vColumns[3] = {{"Section", 200}, {"Name", 300}, {"Type", 400}};
    // The column order must match the order of the AddProperty calls below: section, name, type.
    for (int c = 0; c < 3; ++c) {
      pList->AddColumn(vColumns[c].msName, c);
      pList->SetColumnWidth(c, vColumns[c].mfWidth);
    }
    for (const cVykeMapSync::cReportRow& row : mvRows[i]) {
      // The section is passed twice: as the item's own text here and as its first property, for
      // column 0.
      cWidgetItem* pItem = pList->AddItem(row.msSection);
      pItem->AddProperty(row.msSection);
      pItem->AddProperty(row.msName);
      pItem->AddProperty(row.msType);
    }
    mpLists[i] = pList;
  }
}

}  // namespace vyke
