#pragma once

// The running level editor with a map to place objects in, the Select mode that shows their
// panes in the right-hand column, and the designer's clicks and typing into a pane's inputs.
// A few small resources lie in the home folder: two sound entity files ("door.snt", "hum.snt")
// and a material of 2 x 2 sub-divisions ("grid.mat").

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/map/VykeMap.h"
#include "editor/panes/EdEditPane.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/app/GuiClickFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {

class cObjectPaneFixture : public cGuiClickFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    mpSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
    ASSERT_NE(mpSelect, nullptr);
    ASSERT_NO_FATAL_FAILURE(LoadRectSkin());
    mpSet->SetSkin(mpSkin);
    mHome.Folder().Write("res/door.snt",
                         R"(<SOUNDENTITY><SOUNDS><Main><Sound File="door_open" /></Main></SOUNDS>)"
                         R"(<PROPERTIES Use3D="true" Loop="false" Stream="false" MinDistance="2" MaxDistance="20" />)"
                         R"(</SOUNDENTITY>)");
    mHome.Folder().Write("res/hum.snt",
                         R"(<SOUNDENTITY><SOUNDS><Main><Sound File="hum" /></Main></SOUNDS>)"
                         R"(<PROPERTIES Use3D="false" Loop="true" Stream="true" MinDistance="4" MaxDistance="7.25" />)"
                         R"(</SOUNDENTITY>)");
    mHome.Folder().Write("res/grid.mat",
                         R"(<Material><Main Type="Decal" UVSubDivs="2 2" /><TextureUnits /></Material>)");
    AddFiles();
    mpEngine->GetResources()->AddResourceDir(mHome.Folder().Path("res"), false);
    for (int i = 0; i < 3; ++i) Frame();
  }
  // More files for "res", which the resources index once it is added.
  virtual void AddFiles() {}
  void Frame() {
    Pass();
    float fStep = 1.0f / 60;
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  }
  size_t UndoSteps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  void Undo() {
    mpEditor->GetActionHandler()->Undo();
    for (int i = 0; i < 2; ++i) Frame();
  }

  template <class T>
  T* Make(const tWString& asType, const tWString& asName) {
    iEdObjectType* pType = mpMap->GetTypeByName(asType);
    iEdObjectData* pData = pType ? pType->CreateData() : nullptr;
    if (pData == nullptr) return nullptr;
    pData->SetName(asName);
    mpMap->AssignCurrentSection(pData);
    return dynamic_cast<T*>(CreateFinishedObject(pData, mpMap->GetMainObjectContainer()));
  }
  // An object of the type read from the element, as a map's are.
  template <class T>
  T* Load(const tWString& asType, const cXmlElement* apElement) {
    iEdObjectType* pType = mpMap->GetTypeByName(asType);
    iEdObjectData* pData = pType ? pType->CreateData() : nullptr;
    if (pData == nullptr) return nullptr;
    mpMap->AssignCurrentSection(pData);
    return dynamic_cast<T*>(LoadFinishedObject(pData, apElement, mpMap->GetMainObjectContainer()));
  }
  // The object selected as one undo step, and the pane the Select mode shows for it.
  template <class T>
  T* Select(iEdScnObject* apObject) {
    mpEditor->AddAction(mpSelect->GetSelection()->CreateSelectObjectsAction({apObject}));
    for (int i = 0; i < 3; ++i) Frame();
    return dynamic_cast<T*>(mpSelect->GetEditPane());
  }

  // Brings the tab to the front, clicks into the input's box, replaces its text and presses
  // Enter, as the designer does.
  void Enter(iEdEditPane* apPane, const tWString& asTab, iEdInput* apInput, const char* asText, int alBox = 0) {
    apPane->GetTabFrame()->SetFocusedTab(apPane->GetTabFrame()->GetTab(asTab));
    Pass();
    Click(apInput->GetInputWidget(alBox));
    TypeOver(asText, 40);
    for (int i = 0; i < 2; ++i) Frame();
  }
  template <class T>
  T* Input(iEdEditPane* apPane, const tWString& asLabel) const {
    for (iEdInput* pInput : apPane->GetInputs()) {
      if (pInput->GetLabelWidget() && pInput->GetLabelWidget()->GetText() == asLabel) return dynamic_cast<T*>(pInput);
    }
    return nullptr;
  }
  // In the colour picker in front: its eight-digit hex box and its "Ok" button.
  bool FindPickerHexAndOk(cWidgetTextBox*& apHex, cWidgetButton*& apOk) const {
    apHex = nullptr;
    apOk = nullptr;
    iWidget* pWindow = mpSet->GetAttentionWidget();
    if (pWindow == nullptr) return false;
    for (iWidget* pChild : pWindow->GetChildren()) {
      for (iWidget* pGrand : pChild->GetChildren())
        if (auto* pBox = dynamic_cast<cWidgetTextBox*>(pGrand); pBox && pBox->GetMaxTextLength() == 8) apHex = pBox;
      if (auto* pButton = dynamic_cast<cWidgetButton*>(pChild); pButton && pButton->GetText() == u"Ok") apOk = pButton;
    }
    return apHex && apOk;
  }
  static std::vector<std::string> Rows(cWidgetListBox* apList) {
    std::vector<std::string> vRows;
    for (int i = 0; i < apList->GetItemNum(); ++i) vRows.push_back(cString::To8Char(apList->GetItem(i)->GetText()));
    return vRows;
  }
  cColor SkinColor(eGuiSkinGfx aType) const { return mpSkin->GetGfx(aType)->GetVertex(0).mCol; }

  cVykeMap* mpMap = nullptr;
  cEdEditModeSelect* mpSelect = nullptr;
};

}  // namespace vyke::test
