/*
 * Shows a browser's folder path in a combo, root label first, and turns a pick there into upward
 * steps, the distance between two item indices being the number of folders to climb.
 */
#include "editor/browsers/EdFileBrowserPathBox.h"

#include "engine/gui/FileBrowser.h"
#include "engine/gui/WidgetComboBox.h"

namespace vyke {

void FillFileBrowserPathBox(cWidgetComboBox* apBox, const iFileBrowser& aBrowser, bool& abFilling,
                            bool abGenCallback) {
  abFilling = true;
  apBox->ClearItems();
  apBox->AddItem(aBrowser.GetRootLabel());
  for (const tWString& sComponent : aBrowser.GetPathComponents()) apBox->AddItem(sComponent);
  abFilling = false;
  apBox->SetSelectedItem(apBox->GetItemNum() - 1, false, abGenCallback);
}

bool GoUpToFileBrowserPathBoxItem(cWidgetComboBox* apBox, iFileBrowser& aBrowser) {
  const int lSelected = apBox->GetSelectedItem();
  const int lLast = apBox->GetItemNum() - 1;
  if (lSelected < 0 || lSelected >= lLast) return false;
  // Five items with item 1 picked: the last is 4, so three steps up.
  for (int i = lSelected; i < lLast; ++i) aBrowser.GoUp(true);
  return true;
}

}  // namespace vyke
