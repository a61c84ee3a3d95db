#pragma once

// The path combo of the file-browsing pop-ups: the browser's root label, then the components of
// its current folder below it; picking an item above the last goes up to that folder.

namespace vyke {

class cWidgetComboBox;
class iFileBrowser;

// Refills the combo, the last item selected. abFilling is true meanwhile, for the combo's
// selection callback to pass over the changes; abGenCallback is handed to the last selection.
void FillFileBrowserPathBox(cWidgetComboBox* apBox, const iFileBrowser& aBrowser, bool& abFilling,
                            bool abGenCallback);

// For the combo's selection callback: goes up, without a refresh, to the folder of the item
// picked. False, and no change, when no item above the current folder is picked.
bool GoUpToFileBrowserPathBoxItem(cWidgetComboBox* apBox, iFileBrowser& aBrowser);

}  // namespace vyke
