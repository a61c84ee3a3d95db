/*
 * Builds the panel that edits a class instance and keeps it in step with the instance's values. A
 * class instance asks its class for a panel and has Create lay it out: one pane per variable
 * group, with the inputs stacked inside. From then on Update copies values into the inputs and
 * recolours the pane titles, while changes made by the user leave through the two callback
 * runners. The panel holds raw pointers to its inputs and root widget, and its destructor takes
 * them down in that order.
 */
#include "editor/framework/EdVarInputPanel.h"

#include <algorithm>

#include "editor/framework/EdInput.h"
#include "editor/framework/EdUserClass.h"
#include "editor/framework/EdVarInput.h"
#include "editor/framework/EdWindow.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetCollapsiblePane.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

const cColor kChangedColor(1, 0, 0, 1);
const cColor kDefaultColor(0, 0, 0, 1);
constexpr float kTypeVarsLabelFraction = 0.45f;
constexpr float kInstanceVarsLabelFraction = 0.75f;
constexpr int kCategoryTypeVars = 1;
constexpr int kCategoryInstanceVars = 2;

// One variable for which this holds is enough to turn its group's title red.
bool Differs(const cEdVarInstance* apVar) { return apVar->GetValue() != apVar->GetVar()->GetDefaultValue(); }

}  // namespace

// ---- Making panels ----

iEdVarInputPanel* cEdClassInstance::CreateInputPanel(iEdWindow* apWindow, iWidget* apParent) {
  if (mpClass == nullptr || apWindow == nullptr || apParent == nullptr) {
    Error("An input panel needs a class, a window and a parent widget\n");
    return nullptr;
  }
  iEdVarInputPanel* pPanel = mpClass->CreateInputPanel(apWindow, this);
  // Create returns nothing, so a panel that refused to be laid out is still handed back, without a
  // root widget.
  if (pPanel) pPanel->Create(apParent);
  return pPanel;
}

iEdVarInputPanel* cEdUserClass::CreateInputPanel(iEdWindow* apWindow, cEdClassInstance* apInstance) {
  // The category exists only on user-class instances, so any other instance, or null, gets no
  // panel.
  auto* pInstance = dynamic_cast<cEdUserClassInstance*>(apInstance);
  if (pInstance == nullptr) return nullptr;
  float fFraction = 0;
  switch (pInstance->GetCategory()) {
    case kCategoryTypeVars:
      fFraction = kTypeVarsLabelFraction;
      break;
    case kCategoryInstanceVars:
      fFraction = kInstanceVarsLabelFraction;
      break;
    default:
      return nullptr;
  }
  auto* pPanel = new cEdUserClassInputPanel(apWindow, apInstance);
  // Has to be set before Create, which reads the fraction once to size the label column.
  pPanel->SetLabelFraction(fFraction);
  return pPanel;
}

// ---- iEdVarInputPanel ----

iEdVarInputPanel::~iEdVarInputPanel() {
  // Each input has the window delete its editor input, whose widgets stand in the panes below the
  // root widget, so this must come before the root is destroyed.
  for (iEdVarInput* pInput : mvInputs) delete pInput;
  mvInputs.clear();
  cGuiSet* pSet = mpWindow ? mpWindow->GetGuiSet() : nullptr;
  // The root may already be gone, or the whole set may be going down and taking its widgets along;
  // in both cases it is left alone.
  if (mpRootWidget && pSet && !pSet->IsDestroyingAll() && pSet->IsValidWidget(mpRootWidget))
    pSet->DestroyWidget(mpRootWidget, true);
}

void iEdVarInputPanel::Update() {
  for (iEdVarInput* pInput : mvInputs) pInput->UpdateInputFromValue();
  UpdateGroupHighlights();
}

bool iEdVarInputPanel::RunValueChangedCallback(iEdVarInput* apInput) {
  // False means either that no callback is set or that the callback declined; callers can't tell
  // the two apart.
  return mpCallbackObject && mpCallbackFunc && mpCallbackFunc(mpCallbackObject, apInput);
}

bool iEdVarInputPanel::RunLiveChangeCallback(iEdVarInput* apInput, const tWString& asValue) {
  return mpLiveObject && mpLiveFunc && mpLiveFunc(mpLiveObject, apInput, asValue);
}

// ---- cEdUserClassInputPanel ----

void cEdUserClassInputPanel::Create(iWidget* apParent) {
  cGuiSet* pSet = mpWindow ? mpWindow->GetGuiSet() : nullptr;
  // mpRootWidget doubles as the mark that the panel has been laid out, so a second call changes
  // nothing.
  if (pSet == nullptr || apParent == nullptr || mpRootWidget) {
    Error("A user-class input panel is laid out once, in a parent widget of the editor's set\n");
    return;
  }
  const cVector2f& vParent = apParent->GetSize();
  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(vParent.x - 4, vParent.y - 4), false,
                                                 apParent, false, true, tString());
  pFrame->SetName("InputPanel");
  mpRootWidget = pFrame;

  cEdInputLayoutDefaults& defaults = mpWindow->GetLayoutDefaults();
  // In a parent 404 wide the frame is 400 wide, which gives a label column of 180 for type
  // variables (0.45) and 300 for instance variables (0.75). The defaults are set before the loop
  // so that they are in place when the inputs are made.
  defaults.mfLabelColumnWidth = mfLabelFraction * pFrame->GetSize().x;
  defaults.mlBoolFlags = eEdInputLayout_Horizontal | eEdInputLayout_LabelBeside;

  mpContainer = pSet->CreateWidgetCollapsiblePaneContainer(cVector3f(0, 0, 0.1f), pFrame, tString());
  mpContainer->SetDefaultFontSize(cVector2f(kEdInputFontSize, kEdInputFontSize));
  mpContainer->SetSize(pFrame->GetSize());

  // The last input placed in each group. Variables of different groups may be interleaved, so one
  // running position would not do.
  std::vector<std::pair<tEdVarGroup, iEdInput*>> vPrevious;
  for (int i = 0; i < mpInstance->GetVarInstanceNum(); ++i) {
    cEdVarInstance* pVar = mpInstance->GetVarInstance(i);
    const tEdVarGroup pGroup = pVar->GetVar()->GetGroup();
    cWidgetCollapsiblePane* pPane = GetGroupPane(pGroup);
    // Panes appear in the order in which their groups are first met among the variables; a null
    // group gets the uncategorized pane.
    if (pPane == nullptr) {
      pPane = mpContainer->AddPane(pGroup ? cString::To16Char(*pGroup) : tWString(u"Uncategorized"));
      mvGroupPanes.emplace_back(pGroup, pPane);
      vPrevious.emplace_back(pGroup, nullptr);
    }
    iEdVarInput* pVarInput = pVar->CreateInput(this, pPane);
    if (pVarInput == nullptr) continue;
    iEdInput* pInput = pVarInput->GetInput();

    auto itPrevious = std::find_if(vPrevious.begin(), vPrevious.end(),
                                   [pGroup](const auto& aEntry) { return aEntry.first == pGroup; });
    // The first input of a pane stands at (5, 5). If its contents are 22 high, the next one goes
    // to y = 5 + 22 + 10 = 37. This relies on the previous input having been positioned already,
    // in an earlier round of the loop.
    cVector3f vPos(kInputMargin, kInputMargin, 0.1f);
    if (iEdInput* pPrevious = itPrevious->second) {
      vPos = pPrevious->GetHandle()->GetLocalPosition();
      vPos.y += pPrevious->GetContents()->GetSize().y + kInputGap;
    }
    itPrevious->second = pInput;

    // DrawInputBackground reads this index back to choose the band's grey.
    pInput->GetContents()->SetUserValue(i);
    pInput->GetContents()->AddCallback(eGuiMessage_OnDraw, this, &cEdUserClassInputPanel::DrawInputBackground);
    pInput->AddCallback(0, this, &cEdUserClassInputPanel::AnswerTrue);
    pInput->SetPosition(vPos);
    // From here on the panel owns the input and deletes it in its destructor.
    mvInputs.push_back(pVarInput);
  }
}

cWidgetCollapsiblePane* cEdUserClassInputPanel::GetGroupPane(tEdVarGroup apGroup) const {
  for (const auto& entry : mvGroupPanes) {
    if (entry.first == apGroup) return entry.second;
  }
  return nullptr;
}

// Appends to the list without clearing it, so the caller passes an empty one to get just the open
// groups.
void cEdUserClassInputPanel::GetExpandedGroups(tEdVarGroupVec& avGroups) {
  for (const auto& entry : mvGroupPanes) {
    if (entry.second->IsExpanded()) avGroups.push_back(entry.first);
  }
}

// Only opens panes: those not listed keep their state, and groups without a pane here are skipped.
void cEdUserClassInputPanel::SetExpandedGroups(const tEdVarGroupVec& avGroups) {
  for (tEdVarGroup pGroup : avGroups) {
    if (cWidgetCollapsiblePane* pPane = GetGroupPane(pGroup)) pPane->SetExpanded(true);
  }
}

void cEdUserClassInputPanel::UpdateGroupHighlights() {
  // All titles are reset first; otherwise a group whose last changed variable went back to its
  // default would stay red.
  for (const auto& entry : mvGroupPanes) entry.second->SetDefaultFontColor(kDefaultColor);
  for (int i = 0; i < mpInstance->GetVarInstanceNum(); ++i) {
    const cEdVarInstance* pVar = mpInstance->GetVarInstance(i);
    if (!Differs(pVar)) continue;
    if (cWidgetCollapsiblePane* pPane = GetGroupPane(pVar->GetVar()->GetGroup()))
      pPane->SetDefaultFontColor(kChangedColor);
  }
}

bool cEdUserClassInputPanel::DrawInputBackground(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPanel = static_cast<cEdUserClassInputPanel*>(apObject);
  cGuiSet* pSet = pPanel->mpWindow->GetGuiSet();
  cGuiGfxElement* pWhite = pSet && pSet->GetGui() ? pSet->GetGui()->GetWhiteRectGfx() : nullptr;
  if (pWhite == nullptr || pPanel->mpRootWidget == nullptr) return true;
  const float fGrey = apWidget->GetUserValue() % 2 == 0 ? kBandGreyEven : kBandGreyOdd;
  // The band reaches 4 above and 4 below the contents: contents 22 high get a band 30 high. With
  // kInputGap at 10, a strip of 2 stays free between neighbouring bands.
  const cVector3f vPos = apWidget->GetGlobalPosition() - cVector3f(2, 4, 0.1f);
  const cVector2f vSize(pPanel->mpRootWidget->GetSize().x + 4, apWidget->GetSize().y + 8);
  pSet->DrawGfx(pWhite, vPos, vSize, cColor(fGrey, fGrey, fGrey, 1), eGuiMaterial_LastEnum);
  return true;
}

bool cEdUserClassInputPanel::AnswerTrue(void*, iWidget*, const cGuiMessageData&) { return true; }

}  // namespace vyke
