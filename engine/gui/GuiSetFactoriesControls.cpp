// The GUI set's factories of the controls (check box, text box, list boxes, combo box) and of the
// file pickers. As the basic factories: make the widget, add it under its parent (which
// initialises it), then position, size, text, name and the widget's own settings.

#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/gui/WidgetTreeView.h"

namespace vyke {

// Builds the input and list controls and the two file pickers for this set. The controls go
// through AddWidget before their settings, except that the text box receives its text first. The
// pickers take another path: they are constructed, initialised with Init, given the place where
// the result goes, and then given their file categories. Lists, trees and combo boxes are returned
// without entries, which the caller adds. None of these factories reports a failure.
cWidgetCheckBox* cGuiSet::CreateWidgetCheckBox(const cVector3f& avLocalPos, const cVector2f& avSize,
                                               const tWString& asText, iWidget* apParent, const tString& asName) {
  auto* pCheckBox = new cWidgetCheckBox(this, mpSkin);
  AddWidget(pCheckBox, apParent);
  pCheckBox->SetPosition(avLocalPos);
  pCheckBox->SetSize(avSize);
  pCheckBox->SetText(asText);
  pCheckBox->SetName(asName);
  return pCheckBox;
}

cWidgetTextBox* cGuiSet::CreateWidgetTextBox(const cVector3f& avLocalPos, const cVector2f& avSize,
                                             const tWString& asText, iWidget* apParent, int alInputType,
                                             float afNumericAdd, bool abShowButtons, const tString& asName) {
  // The input type arrives as a plain integer. Anything but the numeric value becomes the normal
  // type, so an unknown number never reaches the constructor as an enum value.
  const auto type = alInputType == eWidgetTextBoxInputType_Numeric ? eWidgetTextBoxInputType_Numeric
                                                                    : eWidgetTextBoxInputType_Normal;
  auto* pTextBox = new cWidgetTextBox(this, mpSkin, type);
  // The text is set before AddWidget, so the box already holds it when it is initialised. Moving
  // this line down to the other settings would initialise an empty box.
  pTextBox->SetText(asText);
  AddWidget(pTextBox, apParent);
  pTextBox->SetPosition(avLocalPos);
  pTextBox->SetSize(avSize);
  // The buttons and the numeric step are applied whatever the input type is, so a normal text box
  // receives them too.
  pTextBox->SetShowButtons(abShowButtons);
  pTextBox->SetNumericAdd(afNumericAdd);
  pTextBox->SetName(asName);
  return pTextBox;
}

// There is no text parameter, and the box comes back without entries.
cWidgetListBox* cGuiSet::CreateWidgetListBox(const cVector3f& avLocalPos, const cVector2f& avSize, iWidget* apParent,
                                             const tString& asName) {
  auto* pListBox = new cWidgetListBox(this, mpSkin);
  AddWidget(pListBox, apParent);
  pListBox->SetPosition(avLocalPos);
  pListBox->SetSize(avSize);
  pListBox->SetName(asName);
  return pListBox;
}

cWidgetTreeView* cGuiSet::CreateWidgetTreeView(const cVector3f& avLocalPos, const cVector2f& avSize, iWidget* apParent,
                                               const tString& asName) {
  auto* pTree = new cWidgetTreeView(this, mpSkin);
  AddWidget(pTree, apParent);
  pTree->SetPosition(avLocalPos);
  pTree->SetSize(avSize);
  pTree->SetName(asName);
  return pTree;
}

// Only the general settings are made here; columns and rows are left to the caller.
cWidgetMultiPropertyListBox* cGuiSet::CreateWidgetMultiPropertyListBox(const cVector3f& avLocalPos,
                                                                       const cVector2f& avSize, iWidget* apParent,
                                                                       const tString& asName) {
  auto* pListBox = new cWidgetMultiPropertyListBox(this, mpSkin);
  AddWidget(pListBox, apParent);
  pListBox->SetPosition(avLocalPos);
  pListBox->SetSize(avSize);
  pListBox->SetName(asName);
  return pListBox;
}

cWidgetComboBox* cGuiSet::CreateWidgetComboBox(const cVector3f& avLocalPos, const cVector2f& avSize,
                                               const tWString& asText, iWidget* apParent, const tString& asName) {
  auto* pComboBox = new cWidgetComboBox(this, mpSkin);
  AddWidget(pComboBox, apParent);
  pComboBox->SetPosition(avLocalPos);
  pComboBox->SetSize(avSize);
  // This sets the text of the combo box itself and adds no item to its list.
  pComboBox->SetText(asText);
  pComboBox->SetName(asName);
  return pComboBox;
}

// asFileName is an output: it is a non-const reference handed to the picker as its save
// destination. The name to begin with is asStartFilename, which goes to the constructor instead.
cGuiPopUpFilePicker* cGuiSet::CreatePopUpSaveFilePicker(tWString& asFileName, const tWString& asCategory,
                                                        const tWString& asFilter, const tWString& asStartPath,
                                                        bool abShowHidden, void* apCallbackObject,
                                                        tGuiCallbackFunc apCallback, const tWString& asStartFilename) {
  auto* pPicker = new cGuiPopUpFilePicker(this, eFilePickerType_Save, asStartPath, abShowHidden, apCallbackObject,
                                          apCallback, asStartFilename);
  // Init has to follow the constructor directly, before the destination and the categories are
  // given; the load picker keeps the same order.
  pPicker->Init();
  pPicker->SetSaveFileDest(asFileName);
  // A save picker gets exactly one category here, made of the caller's label and its filter
  // pattern.
  pPicker->AddCategory(asCategory, asFilter);
  return pPicker;
}

// The destination is a vector, so a load can yield several files, where the save picker has a
// single name. No starting file name is passed, which leaves that constructor argument at its
// default.
cGuiPopUpFilePicker* cGuiSet::CreatePopUpLoadFilePicker(std::vector<tWString>& avFileList, bool abAddAllFiles,
                                                        const tWString& asStartPath, bool abShowHidden,
                                                        void* apCallbackObject, tGuiCallbackFunc apCallback) {
  auto* pPicker =
      new cGuiPopUpFilePicker(this, eFilePickerType_Load, asStartPath, abShowHidden, apCallbackObject, apCallback);
  pPicker->Init();
  pPicker->SetLoadFileDest(avFileList);
  // With abAddAllFiles false the picker is returned without a category from this factory, and the
  // caller adds its own through AddCategory.
  if (abAddAllFiles) pPicker->AddCategory(u"All files", u"*.*");
  return pPicker;
}

}  // namespace vyke
