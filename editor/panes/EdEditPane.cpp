/*
 * Builds the pane that shows and edits a selected object: a row of manipulator buttons on top and
 * a tab frame with the object's inputs below. The base class handles the buttons, the remembered
 * tab and the refresh; the scene object class adds the common inputs and the compound button. Data
 * runs in a loop: OnRefresh fills the inputs from the object, and a changed input comes back
 * through OnInputValueChange, which wraps the value in an action for the editor rather than
 * writing to the object. The pane holds plain pointers to its object and host, and a flag tells it
 * when the object has left the world.
 */
#include "editor/panes/EdEditPane.h"

#include <algorithm>
#include <cmath>

#include "editor/editmodes/ScnObjManipulator.h"
#include "editor/editmodes/TranslateManipulator.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/editmodes/EdEditPaneHost.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectNameRegistry.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/input/InputTypes.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kButtonSize = 30;
// A button of 30 and a gap of 2.5; the same step serves as the row height under the buttons.
constexpr float kButtonStep = 32.5f;
constexpr float kFontSize = 12;
// Keys go to the buttons by position, so the first manipulator of the host gets Q whatever its
// kind.
const eKey kButtonKeys[] = {eKey_Q, eKey_W, eKey_E, eKey_R, eKey_T};

// "EditPane: " and the name of the edited object's type.
tWString EditPaneName(const iEdObject* apObject) {
  // Without an object or a type the name is just the prefix.
  const iEdObjectType* pType = apObject ? apObject->GetType() : nullptr;
  return u"EditPane: " + (pType ? pType->GetName() : tWString());
}

}  // namespace

// ---- iEdEditPane ----

iEdEditPane::iEdEditPane(iEditor* apEditor, iEdObject* apObject, iEdEditPaneHost* apHost)
    : iEdPane(apEditor, EditPaneName(apObject)), mpObject(apObject), mpHost(apHost) {}

// Remembers the open tab for the next object of the same main type. The tab frame may already be
// destroyed along with the GUI set, so it is asked for its tab only after the set confirms that
// the widget is still valid.
iEdEditPane::~iEdEditPane() {
  cGuiSet* pSet = GetGuiSet();
  const bool bWidgetsAlive = pSet && !pSet->IsDestroyingAll() && mpTabFrame && pSet->IsValidWidget(mpTabFrame);
  // Nothing is stored during shutdown, nor for a pane that was never made active, because
  // mpMainType is set in OnSetActive.
  if (bWidgetsAlive && mpMainType && !(mpEditor && mpEditor->IsShuttingDown())) {
    mmapTabIndices[mpMainType] = mpTabFrame->GetTabOnTopIndex();
  }
}

tWString iEdEditPane::GetEditedObjectName() const { return mpObject ? mpObject->GetName() : tWString(); }

int iEdEditPane::GetRememberedTab(iEdObjectType* apMainType) {
  // Looked up with find rather than the index operator, so asking about an unknown type adds no
  // entry. Such a type starts at tab 0.
  auto it = mmapTabIndices.find(apMainType);
  return it == mmapTabIndices.end() ? 0 : it->second;
}

// Takes over the action in every case: the editor receives it, or it is deleted here when there is
// no editor. The caller must not use it afterwards.
void iEdEditPane::AddAction(iEdAction* apAction) {
  if (apAction == nullptr) return;
  if (mpEditor) {
    mpEditor->AddAction(apAction);
  } else {
    delete apAction;
  }
}

void iEdEditPane::OnCreateLayout() {
  // The host places and sizes the pane first, because the tab frame below is measured from the
  // background's size.
  if (mpHost) mpHost->PlaceEditPane(this);
  cGuiSet* pSet = GetGuiSet();
  iWidget* pRoot = GetBGWidget();
  if (pSet == nullptr || pRoot == nullptr) return;
  cWidgetButton* pFirst = CreateManipulatorButtons(cVector3f(3, 5, 0.1f));
  const cVector2f vSize = pRoot->GetSize();
  // The frame starts under the button row and keeps a margin: a background of 300 by 500 gives a
  // frame of 294 by 430.
  mpTabFrame = pSet->CreateWidgetTabFrame(cVector3f(3, 55, 0.1f), cVector2f(vSize.x - 6, vSize.y - 70), pRoot, false,
                                          true);
  mpTabFrame->SetDefaultFontSize(cVector2f(kFontSize));
  // Comes after the tab frame is made, as the inputs are put on tabs of that frame.
  AddSpecificInputs();
  if (pFirst) {
    // Runs the same path as a click, so the host's manipulator and the button's look agree from
    // the start. With no button to choose, the host's current manipulator is cleared instead.
    OnManipulatorButtonPressed(pFirst);
  } else if (mpHost) {
    mpHost->SetCurrentManipulator(nullptr);
  }
}

void iEdEditPane::DestroyManipulatorButtons() {
  cGuiSet* pSet = GetGuiSet();
  // The shortcuts came from the buttons, so they are taken off the pane while the buttons still
  // exist.
  for (cGuiGlobalShortcut* pShortcut : mvButtonShortcuts) RemoveShortcut(pShortcut);
  mvButtonShortcuts.clear();
  for (auto& [pButton, pManipulator] : mvButtons) {
    // A button may already have gone with its parent, so only those the set still knows are
    // destroyed.
    if (pSet && pSet->IsValidWidget(pButton)) pSet->DestroyWidget(pButton, true);
  }
  mvButtons.clear();
}

cWidgetButton* iEdEditPane::CreateManipulatorButtons(cVector3f avPos) {
  // Clearing the old row first makes a second call replace the buttons rather than add to them.
  DestroyManipulatorButtons();
  cGuiSet* pSet = GetGuiSet();
  if (pSet == nullptr || mpHost == nullptr) return nullptr;
  const float fStartX = avPos.x;
  cWidgetButton* pFirst = nullptr;
  for (iEdManipulator* pManipulator : mpHost->GetManipulators()) {
    // A null manipulator gets no button and uses up no key, as the key index counts the buttons
    // made so far.
    if (pManipulator == nullptr) continue;
    cWidgetButton* pButton =
        pSet->CreateWidgetButton(avPos, cVector2f(kButtonSize), tWString(), GetBGWidget(), true);
    pButton->mpUserData = pManipulator;
    if (auto* pScnManipulator = dynamic_cast<iScnObjManipulator*>(pManipulator)) {
      pButton->SetImage(pScnManipulator->CreateIcon(pSet->GetGui()), true);
    }
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &iEdEditPane::ManipulatorButtonCallback);
    const size_t lIndex = mvButtons.size();
    // There are five keys, so a sixth button and those after it work by mouse only.
    if (lIndex < std::size(kButtonKeys)) {
      cGuiGlobalShortcut* pShortcut =
          pButton->AddShortcut(0, kButtonKeys[lIndex], eGuiMessage_ButtonPressed, cGuiMessageData(), false, false);
      AddShortcut(pShortcut);
      mvButtonShortcuts.push_back(pShortcut);
    }
    // The first button, unless one of the kind that was current before comes; the last wins.
    if (pFirst == nullptr || pManipulator->GetKind() == mpHost->GetPreviousManipulatorKind()) pFirst = pButton;
    mvButtons.emplace_back(pButton, pManipulator);
    avPos.x += kButtonStep;
  }
  // Back to the left edge, one row down: from (3, 5) the check box lands at (3, 37.5), however
  // many buttons there are.
  avPos.x = fStartX;
  avPos.y += kButtonStep;
  // The check box is not part of the button row that gets destroyed, so it is made once and
  // survives a rebuild of the buttons.
  if (mpLocalCoordBox == nullptr) {
    mpLocalCoordBox = pSet->CreateWidgetCheckBox(avPos, cVector2f(0, 0), u"Local coord system", GetBGWidget());
    mpLocalCoordBox->SetDefaultFontSize(cVector2f(kFontSize));
    mpLocalCoordBox->AddCallback(eGuiMessage_CheckChange, this, &iEdEditPane::OnLocalCoordSystemChange);
  }
  return pFirst;
}

// Makes the buttons act as a group: the host gets the chosen manipulator and the pressed look
// moves to its button alone. A button that is not in the row changes nothing.
void iEdEditPane::OnManipulatorButtonPressed(cWidgetButton* apButton) {
  iEdManipulator* pChosen = nullptr;
  for (auto& [pButton, pManipulator] : mvButtons) {
    if (pButton == apButton) pChosen = pManipulator;
  }
  if (pChosen == nullptr) return;
  if (mpHost) mpHost->SetCurrentManipulator(pChosen);
  for (auto& [pButton, pManipulator] : mvButtons) pButton->SetPressed(pButton == apButton, false);
}

bool iEdEditPane::ManipulatorButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  // The callback is a plain function, so the pane comes back as the pointer that was registered
  // with the button.
  static_cast<iEdEditPane*>(apObject)->OnManipulatorButtonPressed(static_cast<cWidgetButton*>(apWidget));
  return true;
}

bool iEdEditPane::OnLocalCoordSystemChange(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPane = static_cast<iEdEditPane*>(apObject);
  // The setting belongs to the manipulator class and not to this pane, so it carries over to the
  // next pane, whose UpdateInputs shows it again.
  cTranslateManipulator::SetLocalCoordSystem(pPane->mpLocalCoordBox && pPane->mpLocalCoordBox->IsChecked());
  return true;
}

void iEdEditPane::OnSetActive(bool abX) {
  if (abX) {
    iEdObjectType* pType = mpObject ? mpObject->GetType() : nullptr;
    // Stored here because the destructor and the deactivating branch both use it as the key for
    // the remembered tab.
    mpMainType = pType ? pType->GetMainType() : nullptr;
    if (mpMainType && mpTabFrame) {
      const int lIndex = GetRememberedTab(mpMainType);
      // The range test covers a stored -1 and a pane with fewer tabs: a remembered index 3 on a
      // frame of two tabs leaves the current tab alone.
      if (lIndex >= 0 && lIndex < mpTabFrame->GetTabNum()) mpTabFrame->SetFocusedTabByIndex(lIndex);
    }
  } else if (mpMainType) {
    // With no tab frame -1 is stored, which the range test on activation ignores.
    mmapTabIndices[mpMainType] = mpTabFrame ? mpTabFrame->GetTabOnTopIndex() : -1;
  }
}

void iEdEditPane::OnObjectRemove(iEdObject* apObject) {
  // Only a flag is set and the pointer is kept, so that the same object coming back, as an undone
  // delete can bring it, is recognised by OnObjectAdd.
  if (apObject != nullptr && apObject == mpObject) mbObjectRemoved = true;
}

void iEdEditPane::OnObjectAdd(iEdObject* apObject) {
  if (apObject != nullptr && apObject == mpObject) mbObjectRemoved = false;
}

void iEdEditPane::OnRefresh() {
  // An object that left the world is not read. One that moved to another entry is: a class change
  // moves an area or entity to its new class's entry, and this refresh is what shows the new
  // class's variables.
  if (mpObject == nullptr || mbObjectRemoved || mpObject->GetEntry() == nullptr) return;
  UpdateInputs();
}

// ---- iEdScnObjEditPane ----

iEdScnObjEditPane::iEdScnObjEditPane(iEditor* apEditor, iEdScnObject* apObject, iEdEditPaneHost* apHost)
    : iEdEditPane(apEditor, apObject, apHost), mpScnObject(apObject) {}

// Turns a stored angle into degrees from 0 to 360. A quarter turn backwards, -90 degrees, shows as
// 270.
float iEdScnObjEditPane::AngleToShownDegrees(float afRadians) {
  // Rounded first, so a whole turn held in radians shows as 360 and not as a sliver above 0.
  const float fDegrees = cMath::RoundFloatToDecimals(cMath::ToDeg(afRadians), 3);
  return cMath::Wrap(fDegrees, 0, 360);
}

// Moves the position past an input and a gap of 5: an input 20 high at y 10 leaves y 35. A missing
// input still adds the gap.
void iEdScnObjEditPane::Below(iEdInput* apInput, cVector3f& avPos) const {
  float fHeight = 0;
  if (apInput && apInput->GetHandle()) fHeight = apInput->GetHandle()->GetSize().y;
  avPos.y += fHeight + 5;
}

// This and the Add functions after it make one input, keep its pointer for UpdateInputs and
// OnInputValueChange, and move the shared position down. A pane calls only those it wants; the
// others stay null.
void iEdScnObjEditPane::AddNameInput(cWidgetTab* apTab, cVector3f& avPos) {
  mpInpName = CreateInputString(avPos, u"Name", apTab ? apTab->GetContentFrame() : nullptr);
  // A blank never gets into a name typed here; a type may keep its objects' names fixed.
  if (cWidgetTextBox* pBox = mpInpName->GetTextBox()) pBox->SetIllegalChars(u" ");
  iEdObjectType* pType = mpScnObject ? mpScnObject->GetType() : nullptr;
  mpInpName->SetCanEdit(pType == nullptr || pType->CanRename());
  Below(mpInpName, avPos);
}

void iEdScnObjEditPane::AddActiveInput(cWidgetTab* apTab, cVector3f& avPos) {
  mpInpActive = CreateInputBool(avPos, u"Active", apTab ? apTab->GetContentFrame() : nullptr);
  Below(mpInpActive, avPos);
}

void iEdScnObjEditPane::AddDistanceCullingInput(cWidgetTab* apTab, cVector3f& avPos) {
  mpInpCulledByDistance = CreateInputBool(avPos, u"Distance Culling", apTab ? apTab->GetContentFrame() : nullptr);
  Below(mpInpCulledByDistance, avPos);
}

void iEdScnObjEditPane::AddCulledByFogInput(cWidgetTab* apTab, cVector3f& avPos) {
  mpInpCulledByFog = CreateInputBool(avPos, u"Culled by fog", apTab ? apTab->GetContentFrame() : nullptr);
  Below(mpInpCulledByFog, avPos);
}

cEdInputVec3* iEdScnObjEditPane::AddTransformInput(cWidgetTab* apTab, cVector3f& avPos, const tWString& asLabel,
                                                   float afStep) {
  cEdInputVec3* pInput = CreateInputVec3(avPos, asLabel, u"X Y Z", apTab ? apTab->GetContentFrame() : nullptr, -1,
                                         afStep, eEdInputLayout_Vertical | eEdInputLayout_LabelAbove);
  pInput->SetDecimals(kTransformDecimals);
  // A locked object still shows its transform but does not let it be typed over.
  pInput->SetCanEdit(mpScnObject == nullptr || !mpScnObject->IsLocked());
  Below(pInput, avPos);
  return pInput;
}

void iEdScnObjEditPane::AddPositionInput(cWidgetTab* apTab, cVector3f& avPos) {
  mpInpPosition = AddTransformInput(apTab, avPos, u"Position", kPositionStep);
}

void iEdScnObjEditPane::AddRotationInput(cWidgetTab* apTab, cVector3f& avPos) {
  mpInpRotation = AddTransformInput(apTab, avPos, u"Rotation", kRotationStep);
}

void iEdScnObjEditPane::AddScaleInput(cWidgetTab* apTab, cVector3f& avPos) {
  mpInpScale = AddTransformInput(apTab, avPos, u"Scale", kScaleStep);
  // The bound acts in the input itself; OnInputValueChange applies the same minimum again before
  // the value goes into an action.
  mpInpScale->SetLowerBound(true, kMinScale);
}

// The default set of inputs, on one "General" tab. The position is passed by reference through the
// calls, so their order is the order from top to bottom.
void iEdScnObjEditPane::AddSpecificInputs() {
  cWidgetTab* pTab = GetTabFrame() ? GetTabFrame()->AddTab(u"General") : nullptr;
  if (pTab == nullptr) return;
  cVector3f vPos(10, 10, 0.1f);
  AddNameInput(pTab, vPos);
  AddActiveInput(pTab, vPos);
  AddDistanceCullingInput(pTab, vPos);
  AddCulledByFogInput(pTab, vPos);
  AddPositionInput(pTab, vPos);
  AddRotationInput(pTab, vPos);
  AddScaleInput(pTab, vPos);
  LockTabIfObjectLocked(pTab);
}

void iEdScnObjEditPane::LockTabIfObjectLocked(cWidgetTab* apTab) {
  if (apTab == nullptr || mpScnObject == nullptr || !mpScnObject->IsLocked()) return;
  // Disabling the content frame covers the whole tab in one step, including inputs that have no
  // lock test of their own.
  if (cWidgetFrame* pContent = apTab->GetContentFrame()) pContent->SetEnabled(false);
}

// Copies the object's state into whichever inputs exist, which is why each is tested first. It
// must stay free of actions, as it runs on a refresh and not on an edit.
void iEdScnObjEditPane::UpdateInputs() {
  if (mpScnObject == nullptr) return;
  if (mpInpName) mpInpName->SetValueString(mpScnObject->GetName(), false);
  if (mpInpActive) mpInpActive->SetValue(mpScnObject->IsActive(), false);
  if (mpInpCulledByDistance) mpInpCulledByDistance->SetValue(mpScnObject->GetCulledByDistance(), false);
  if (mpInpCulledByFog) mpInpCulledByFog->SetValue(mpScnObject->GetCulledByFog(), false);
  if (mpInpPosition) mpInpPosition->SetValue(mpScnObject->GetTranslation(), false);
  if (mpInpRotation) {
    const cVector3f& vRot = mpScnObject->GetRotation();
    // The object holds radians while the input shows degrees; OnInputValueChange converts the
    // other way.
    mpInpRotation->SetValue(
        cVector3f(AngleToShownDegrees(vRot.x), AngleToShownDegrees(vRot.y), AngleToShownDegrees(vRot.z)), false);
  }
  if (mpInpScale) mpInpScale->SetValue(mpScnObject->GetScale(), false);
  if (cWidgetCheckBox* pBox = GetLocalCoordSystemBox()) pBox->SetChecked(cTranslateManipulator::IsLocalCoordSystem(), false);
}

bool iEdScnObjEditPane::CheckNameEntry(const tWString& asName) {
  if (mpScnObject == nullptr) return false;
  // The object's own name passes before the registry is asked, since there it would be found in
  // use and be refused as a duplicate.
  if (asName == mpScnObject->GetName()) return true;
  tWString sRefusal;
  if (cEdActionSetObjectName::IsBlank(asName)) {
    sRefusal = u"Name must not be empty";
  } else {
    cEdObjectTypeEntry* pEntry = mpScnObject->GetEntry();
    cEdObjectNameRegistry* pRegistry = pEntry ? pEntry->GetNameRegistry() : nullptr;
    // An object without an entry or a registry skips the duplicate test; a blank name is refused
    // either way.
    if (pRegistry && !pRegistry->IsNameFree(asName)) sRefusal = u"There is an object with same name";
  }
  if (sRefusal.empty()) return true;
  OnNameEntryRefused(sRefusal);
  return false;
}

void iEdScnObjEditPane::OnNameEntryRefused(const tWString& asMessage) {
  if (cGuiSet* pSet = GetGuiSet()) pSet->CreatePopUpMessageBox(u"Error", asMessage, u"OK", u"", nullptr, nullptr);
  // The refused text is replaced by the object's present name, so the input does not go on showing
  // a name that was never set.
  if (mpInpName && mpScnObject) mpInpName->SetValueString(mpScnObject->GetName(), false);
}

// Compares the input with the known ones and adds the matching action. True means the input was
// one of these, even when a name was refused; false leaves it for other code to handle.
bool iEdScnObjEditPane::OnInputValueChange(iEdInput* apInput) {
  if (mpScnObject == nullptr || apInput == nullptr) return false;
  iEdScnObject* pSelection = GetHost() ? GetHost()->GetSelectionObject() : nullptr;
  // The transform goes to the host's selection object, so a typed value can act on the whole
  // selection. Without a host or a selection it falls back to the pane's object. The name and the
  // flags always go to the pane's object.
  if (pSelection == nullptr) pSelection = mpScnObject;
  if (apInput == mpInpName) {
    const tWString& sName = mpInpName->GetValueText();
    if (CheckNameEntry(sName)) AddAction(mpScnObject->CreateSetNameAction(sName));
    return true;
  }
  if (apInput == mpInpActive) {
    AddAction(mpScnObject->CreateSetPropertyActionBool(iEdScnObject::kPropActive, mpInpActive->GetValue()));
    return true;
  }
  if (apInput == mpInpCulledByDistance) {
    AddAction(mpScnObject->CreateSetPropertyActionBool(iEdScnObject::kPropCulledByDistance,
                                                       mpInpCulledByDistance->GetValue()));
    return true;
  }
  if (apInput == mpInpCulledByFog) {
    AddAction(mpScnObject->CreateSetPropertyActionBool(iEdScnObject::kPropCulledByFog, mpInpCulledByFog->GetValue()));
    return true;
  }
  if (apInput == mpInpPosition) {
    // The first argument picks the vector property: 0 is the position here, 1 the rotation and 2
    // the scale.
    AddAction(pSelection->CreateSetPropertyActionVector3f(0, mpInpPosition->GetValue()));
    return true;
  }
  if (apInput == mpInpRotation) {
    // Typed degrees become radians: 90 is stored as about 1.5708.
    AddAction(pSelection->CreateSetPropertyActionVector3f(1, cMath::Vector3ToRad(mpInpRotation->GetValue())));
    return true;
  }
  if (apInput == mpInpScale) {
    cVector3f vScale = mpInpScale->GetValue();
    // Each axis is raised to the minimum separately, so a typed 0 or negative scale becomes
    // kMinScale and the other axes keep their values.
    for (int i = 0; i < 3; ++i) vScale[i] = std::max(vScale[i], kMinScale);
    AddAction(pSelection->CreateSetPropertyActionVector3f(2, vScale));
    return true;
  }
  return false;
}

// ---- iEdScnObjEditPane: compound button ----

void iEdScnObjEditPane::AddCompoundControls(cWidgetTab* apTab, cVector3f& avPos) {
  // Reset first, so each early return below leaves a null pointer rather than one to an earlier
  // button.
  mpCompoundButton = nullptr;
  cGuiSet* pSet = GetGuiSet();
  iEdWorld* pWorld = mpScnObject ? mpScnObject->GetWorld() : nullptr;
  iEdObjectType* pType = pWorld ? pWorld->GetTypeByName(u"Compound") : nullptr;
  if (pSet == nullptr || pType == nullptr) return;
  // A locked "Compound" entry means no button at all, neither to create nor to detach.
  if (pType->GetMainEntry() && pType->GetMainEntry()->IsLocked()) return;
  cWidgetFrame* pPage = apTab ? apTab->GetContentFrame() : nullptr;
  // A margin of 10 on both sides: a page 300 wide gives a button of 280.
  const float fWidth = pPage ? pPage->GetSize().x - 20 : 0;
  // Decided once, when the button is made, and kept so that a press does what the label says.
  mbCompoundButtonDetaches = mpScnObject->GetAggregate() != nullptr;
  mpCompoundButton = pSet->CreateWidgetButton(avPos, cVector2f(fWidth, kFontSize + 4),
                                              mbCompoundButtonDetaches ? u"Detach from Compound" : u"Create Compound",
                                              pPage, false);
  mpCompoundButton->SetDefaultFontSize(cVector2f(kFontSize));
  mpCompoundButton->AddCallback(eGuiMessage_ButtonPressed, this, &iEdScnObjEditPane::CompoundButtonCallback);
  if (!mbCompoundButtonDetaches) {
    // Only creating has the B key; detaching has to be clicked.
    AddShortcut(mpCompoundButton->AddShortcut(0, eKey_B, eGuiMessage_ButtonPressed, cGuiMessageData(), false, false));
  }
  avPos.y += mpCompoundButton->GetSize().y + 5;
}

bool iEdScnObjEditPane::CompoundButtonCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pPane = static_cast<iEdScnObjEditPane*>(apObject);
  if (pPane->mbCompoundButtonDetaches) {
    pPane->OnDetachFromCompoundPressed();
  } else {
    pPane->OnCreateCompoundPressed();
  }
  return true;
}

void iEdScnObjEditPane::OnCreateCompoundPressed() {
  // The compound is made from the whole selection, not from the pane's object alone. If the host's
  // selection object is not a cEdSelection, the press does nothing.
  auto* pSelection = GetHost() ? dynamic_cast<cEdSelection*>(GetHost()->GetSelectionObject()) : nullptr;
  if (pSelection) AddAction(pSelection->CreateCompoundAction());
}

void iEdScnObjEditPane::OnDetachFromCompoundPressed() {
  // Asked again at the press, because the object may have left its compound since the button was
  // made.
  iBaseAggregateObject* pCompound = mpScnObject ? mpScnObject->GetAggregate() : nullptr;
  if (pCompound == nullptr) return;
  AddAction(pCompound->CreateRemoveComponentsAction(tEdScnObjList{mpScnObject}));
  // The label and the flag are set only when the controls are built, so the pane has to be rebuilt
  // to offer "Create Compound" again. The request follows the action, so the rebuild is asked for
  // once the removal has been handed over.
  if (GetHost()) GetHost()->RequestEditPaneRebuild();
}

}  // namespace vyke
