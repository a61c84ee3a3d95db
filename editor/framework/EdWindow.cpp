/*
 * Carries an editor window through its life: staged creation, updates, showing and hiding, and
 * teardown. Creation runs in three stages (0 before the layout, 1 the layout, 2 after it), driven
 * by DispatchMessage. Child windows that still have stages to run wait in mlstPending, indexed by
 * the next stage due, and reach mlstChildren once stage 2 is done. The window deletes its inputs
 * and menu itself and passes its children to the window handler when there is one. Panes and
 * pop-ups differ in the background widget they create, and pop-ups also centre themselves and take
 * the focus when shown.
 */
#include "editor/framework/EdWindow.h"

#include <algorithm>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdInput.h"
#include "editor/framework/EdMenu.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetMainMenu.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

template <class T>
void RemoveFrom(std::list<T*>& alstList, T* apItem) {
  alstList.remove(apItem);
}

}  // namespace

iEdWindow::iEdWindow(iEditor* apEditor, const tWString& asName)
    : iEdModule(apEditor, asName), mpSet(apEditor ? apEditor->GetSet() : nullptr) {}

// The window owns the menu and deletes it in its destructor. Only an iEdMenu is told which window
// it belongs to.
void iEdWindow::SetMenu(iEdModule* apMenu) {
  mpMenu = apMenu;
  if (auto* pMenu = dynamic_cast<iEdMenu*>(apMenu)) pMenu->SetWindow(this);
}

float iEdWindow::GetMenuHeight() const {
  const auto* pMenu = dynamic_cast<const iEdMenu*>(mpMenu);
  cWidgetMainMenu* pBar = pMenu ? pMenu->GetMainMenu() : nullptr;
  return pBar ? pBar->GetSize().y : 0;
}

iEdWindow::~iEdWindow() {
  // Set first, so that a child destroyed while this window is going down does not edit the child
  // lists being torn down here.
  mbDestroying = true;
  if (mpParentWindow && !mpParentWindow->mbDestroying) mpParentWindow->RemoveChildWindow(this);

  bool bSetAlive = mpSet && !mpSet->IsDestroyingAll();
  // The host widget belongs to someone else, so the background is only taken out of it, and only
  // while the host still exists.
  if (mpHostWidget && mpBGWidget && bSetAlive && mpSet->IsValidWidget(mpHostWidget)) {
    mpHostWidget->RemoveChild(mpBGWidget);
  }

  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  // Works on a copy that also takes in the children still waiting for a stage, since they belong
  // to this window just as much.
  std::list<iEdWindow*> lstChildren = mlstChildren;
  for (int i = 0; i < 3; ++i) lstChildren.insert(lstChildren.end(), mlstPending[i].begin(), mlstPending[i].end());
  for (iEdWindow* pChild : lstChildren) {
    // Without a parent pointer the child's destructor won't call back into this window, whenever
    // it runs.
    pChild->mpParentWindow = nullptr;
    if (pChild->mpBGWidget && bSetAlive && mpSet->IsValidWidget(pChild->mpBGWidget)) {
      // Takes the child's background out of its holder, so that destroying this window's
      // background with its descendants leaves it for the child to destroy.
      if (iWidget* pHolder = pChild->mpBGWidget->GetParent()) pHolder->RemoveChild(pChild->mpBGWidget);
    }
    if (pHandler) {
      pHandler->DestroyWindow(pChild);
    } else {
      delete pChild;
    }
  }

  // Inputs and menu go before the background widget, because their widgets may stand inside it.
  for (iEdInput* pInput : mlstInputs) delete pInput;
  mlstInputs.clear();
  delete mpMenu;
  mpMenu = nullptr;

  if (mpBGWidget && bSetAlive && mpSet->IsValidWidget(mpBGWidget)) mpSet->DestroyWidget(mpBGWidget, true);
}

// The window handles a message first, then its menu, then its children, so a child's layout finds
// the parent's background already there.
void iEdWindow::DispatchMessage(int alMessage, void* apData) {
  switch (alMessage) {
    case eEdModuleMsg_PreCreateLayoutInit:
      // The same stage can arrive more than once, through the parent's forwarding and through the
      // pending lists; the flag lets the hook run a single time.
      if (!mbStage0Done) {
        OnPreCreateLayoutInit();
        BringOnPendingChildren(0);
        mbStage0Done = true;
      }
      break;
    case eEdModuleMsg_CreateLayout:
      CreateLayout();
      break;
    case eEdModuleMsg_PostCreateLayoutInit:
      if (!mbStage2Done) {
        OnPostCreateLayoutInit();
        BringOnPendingChildren(2);
        mbStage2Done = true;
      }
      break;
    case eEdModuleMsg_Update:
      if (apData) Update(*static_cast<float*>(apData));
      break;
    default:
      iEdModule::DispatchMessage(alMessage, apData);
      break;
  }
  if (mpMenu) mpMenu->DispatchMessage(alMessage, apData);
  // Children don't get these two messages from here. Their stage 2 comes from
  // BringOnPendingChildren or AddChildWindow.
  if (alMessage == eEdModuleMsg_PostCreateLayoutInit || alMessage == eEdModuleMsg_Update) return;
  // A copy, since a child's handling may add or remove children and so change mlstChildren during
  // the walk.
  std::list<iEdWindow*> lstChildren = mlstChildren;
  for (iEdWindow* pChild : lstChildren) pChild->DispatchMessage(alMessage, apData);
}

void iEdWindow::CreateLayout() {
  if (mbLayoutCreated) return;
  cVector3f vPos(0, 0, 0);
  cVector2f vSize(0, 0);
  iWidget* pParent = nullptr;
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  iEdWindow* pMain = pHandler ? pHandler->GetMainWindow() : nullptr;
  if (pMain && pMain != this) pParent = pMain->GetBGWidget();

  // A host widget wins over a layout block, and a block over the parent window. With a block the
  // background still hangs under the main window's background; with only a parent window the size
  // starts at (0, 0).
  if (mpHostWidget) {
    vSize = mpHostWidget->GetSize();
    pParent = mpHostWidget;
  } else if (mpLayoutBlock) {
    vPos = mpLayoutBlock->mvPos;
    vSize = mpLayoutBlock->mvSize;
  } else if (mpParentWindow) {
    pParent = mpParentWindow->GetBGWidget();
  }

  mpBGWidget = CreateBGWidget(vPos, vSize, pParent);
  // mbLayoutCreated stays false here, so a later layout message tries again.
  if (mpBGWidget == nullptr) {
    Error("Window '%s' could not create its background widget\n", cString::To8Char(GetName()).c_str());
    return;
  }
  // The window starts hidden; the suspended flag keeps that first hide from destroying it.
  bool bDestroyOnClose = mbDestroyOnClose;
  mbDestroyOnClose = false;
  // As mbLayoutCreated is still false, SetActive returns before OnSetActive, and a modal pop-up
  // does not pop a focus it never pushed.
  SetActive(false);
  mbDestroyOnClose = bDestroyOnClose;

  OnCreateLayout();
  // Comes after the window's own layout, since a child without host or block takes this window's
  // background as its parent.
  BringOnPendingChildren(1);
  mbLayoutCreated = true;
}

void iEdWindow::Update(float afTimeStep) {
  OnUpdate(afTimeStep);
  OnRefresh();
  // The menu's items follow the window's refresh; the update message itself reaches the menu
  // afterwards through the forwarding in DispatchMessage.
  if (auto* pMenu = dynamic_cast<iEdMenu*>(mpMenu)) pMenu->UpdateItems();
  // Picks up children added after this window's own stages ran. Going through the stages in
  // ascending order takes a child from mlstPending[0] through all three within one update.
  for (int i = 0; i < 3; ++i) BringOnPendingChildren(i);
}

// Runs one stage for each child waiting for it and moves the child to the next list, or to
// mlstChildren after stage 2. The stage number is sent as the message, so the first three message
// values must equal the stage numbers.
void iEdWindow::BringOnPendingChildren(int alStage) {
  std::list<iEdWindow*>& lstFrom = mlstPending[alStage];
  std::list<iEdWindow*>& lstTo = alStage < 2 ? mlstPending[alStage + 1] : mlstChildren;
  while (!lstFrom.empty()) {
    iEdWindow* pChild = lstFrom.front();
    // Taken off the list before the message goes out, so the loop holds no iterator that the
    // child's handling could invalidate.
    lstFrom.pop_front();
    pChild->DispatchMessage(alStage, nullptr);
    // Keeps a child from standing in the list twice.
    lstTo.remove(pChild);
    lstTo.push_back(pChild);
  }
}

void iEdWindow::SetActive(bool abX) {
  if (mpBGWidget == nullptr) return;
  mpBGWidget->SetEnabled(abX);
  mpBGWidget->SetVisible(abX);
  for (cGuiGlobalShortcut* pShortcut : mvShortcuts) pShortcut->SetEnabled(abX);
  // Until the layout is done only the widget and the shortcuts are switched; no hook, refresh or
  // destruction follows.
  if (!mbLayoutCreated) return;
  OnSetActive(abX);
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (abX) {
    if (pHandler) pHandler->QueueRefresh(this);
    for (iEdWindow* pChild : mlstChildren) pChild->RequestRefresh();
  } else if (mbDestroyOnClose && pHandler) {
    // Comes last, because the window must not be used once it has been given up for destruction.
    pHandler->DestroyWindow(this);
  }
}

bool iEdWindow::IsActive() const {
  return mpBGWidget && mpBGWidget->IsEnabled() && mpBGWidget->IsVisible();
}

void iEdWindow::SetPosition(const cVector3f& avPos) {
  // Setting the same position again does nothing, so OnPositionChange is raised only for a real
  // move.
  if (mpBGWidget == nullptr || mpBGWidget->GetLocalPosition() == avPos) return;
  mpBGWidget->SetPosition(avPos);
  OnPositionChange(avPos);
}

void iEdWindow::SetSize(const cVector2f& avSize) {
  if (mpBGWidget == nullptr || mpBGWidget->GetSize() == avSize) return;
  mpBGWidget->SetSize(avSize);
  OnSizeChange(avSize);
}

void iEdWindow::SetWidth(float afWidth) {
  if (mpBGWidget == nullptr || mpBGWidget->GetSize().x == afWidth) return;
  // A width of -1 stretches the window to the right edge of the set: in a virtual width of 800, a
  // window at x = 200 becomes 600 wide.
  if (afWidth == -1 && mpSet) afWidth = mpSet->GetVirtualSize().x - mpBGWidget->GetGlobalPosition().x;
  mpBGWidget->SetSize(cVector2f(afWidth, mpBGWidget->GetSize().y));
  OnSizeChange(mpBGWidget->GetSize());
}

void iEdWindow::SetHeight(float afHeight) {
  if (mpBGWidget == nullptr || mpBGWidget->GetSize().y == afHeight) return;
  // Likewise down to the bottom edge: a virtual height of 600 and a window at y = 150 give 450.
  if (afHeight == -1 && mpSet) afHeight = mpSet->GetVirtualSize().y - mpBGWidget->GetGlobalPosition().y;
  mpBGWidget->SetSize(cVector2f(mpBGWidget->GetSize().x, afHeight));
  OnSizeChange(mpBGWidget->GetSize());
}

void iEdWindow::SetShortcutsEnabled(bool abX) {
  for (cGuiGlobalShortcut* pShortcut : mvShortcuts) pShortcut->SetEnabled(abX);
}

void iEdWindow::AddShortcut(cGuiGlobalShortcut* apShortcut) {
  if (apShortcut == nullptr) return;
  // A new shortcut takes on the window's present state; before the layout exists that means
  // disabled.
  apShortcut->SetEnabled(IsActive());
  mvShortcuts.push_back(apShortcut);
}

void iEdWindow::RemoveShortcut(cGuiGlobalShortcut* apShortcut) {
  mvShortcuts.erase(std::remove(mvShortcuts.begin(), mvShortcuts.end(), apShortcut), mvShortcuts.end());
}

void iEdWindow::AddInput(iEdInput* apInput, const cVector3f& avPos, const tWString& asLabel, float afWidth,
                         int alFlags, int alDefaultFlags) {
  if (apInput == nullptr) return;
  apInput->SetPosition(avPos);
  apInput->SetLabel(asLabel);
  // -1 stands for no flags given and selects the defaults. Position, label, flags and width are
  // all set before UpdateLayout, which arranges the input.
  apInput->SetLayoutFlags(alFlags == -1 ? alDefaultFlags : alFlags);
  apInput->SetWidgetWidth(afWidth);
  apInput->UpdateLayout();
  apInput->AddCallback(0, this, &iEdWindow::InputValueChangedCallback);
  mlstInputs.push_back(apInput);
}

bool iEdWindow::InputValueChangedCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  iEdInput* pInput = iEdInput::FromHandle(apWidget);
  return pInput && static_cast<iEdWindow*>(apObject)->OnInputValueChange(pInput);
}

// Inputs that came in through AddInput have to be deleted this way, as one left in mlstInputs
// would be deleted again by the window's destructor.
void iEdWindow::DestroyInput(iEdInput* apInput) {
  if (apInput == nullptr) return;
  mlstInputs.remove(apInput);
  delete apInput;
}

void iEdWindow::RequestRefresh() {
  if (cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr) pHandler->QueueRefresh(this);
  // Goes down the whole tree of children, but leaves out those still pending.
  for (iEdWindow* pChild : mlstChildren) pChild->RequestRefresh();
}

// alStage is the last stage to run at once. With 0 the child gets message 0 and waits in
// mlstPending[1]; with 2 it gets all three and goes straight to mlstChildren; any value outside 0
// to 2 runs nothing and queues it from the start.
void iEdWindow::AddChildWindow(iEdWindow* apChild, int alStage) {
  if (apChild == nullptr) return;
  // Set before the messages go out, because the child's CreateLayout looks at its parent's
  // background.
  apChild->mpParentWindow = this;
  bool bKnownStage = alStage >= 0 && alStage <= 2;
  if (bKnownStage) {
    for (int i = 0; i <= alStage; ++i) apChild->DispatchMessage(i, nullptr);
  }
  std::list<iEdWindow*>& lstTo = !bKnownStage ? mlstPending[0] : alStage < 2 ? mlstPending[alStage + 1] : mlstChildren;
  lstTo.remove(apChild);
  lstTo.push_back(apChild);
  if (cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr) pHandler->QueueRefresh(this);
  for (iEdWindow* pChild : mlstChildren) pChild->RequestRefresh();
}

// Only takes the child off the lists, wherever it stands; it is neither deleted nor told.
void iEdWindow::RemoveChildWindow(iEdWindow* apChild) {
  RemoveFrom(mlstChildren, apChild);
  for (int i = 0; i < 3; ++i) RemoveFrom(mlstPending[i], apChild);
}

// ---- Panes and pop-ups ----

iEdEditModePane::iEdEditModePane(iEdEditMode* apEditMode)
    : iEdPane(apEditMode ? apEditMode->GetEditor() : nullptr, apEditMode ? apEditMode->GetName() : tWString()),
      mpEditMode(apEditMode) {}

iWidget* iEdPane::CreateBGWidget(const cVector3f& avPos, const cVector2f& avSize, iWidget* apParent) {
  cGuiSet* pSet = GetGuiSet();
  if (pSet == nullptr) return nullptr;
  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(avPos, avSize, false, apParent, false, false);
  pFrame->SetBackGroundColor(cColor(0.82f, 0.81f, 0.79f, 1.0f));
  pFrame->SetDrawBackground(true);
  return pFrame;
}

iWidget* iEdPopUp::CreateBGWidget(const cVector3f& avPos, const cVector2f& avSize, iWidget* apParent) {
  cGuiSet* pSet = GetGuiSet();
  if (pSet == nullptr) return nullptr;
  cWidgetWindow* pWindow = pSet->CreateWidgetWindow(mlWindowFlags, avPos, avSize, GetName(), apParent);
  pWindow->AddCallback(eGuiMessage_WindowClose, this, &iEdPopUp::WindowCloseCallback);
  return pWindow;
}

bool iEdPopUp::WindowCloseCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  // Goes through SetActive so that a modal pop-up gives back the focus and destroy-on-close takes
  // effect.
  static_cast<iEdPopUp*>(apObject)->SetActive(false);
  return true;
}

void iEdPopUp::OnSetActive(bool abX) {
  cGuiSet* pSet = GetGuiSet();
  iWidget* pBG = GetBGWidget();
  if (pSet == nullptr || pBG == nullptr) return;
  if (abX) {
    const cVector2f& vVirtual = pSet->GetVirtualSize();
    const cVector2f& vSize = pBG->GetSize();
    // Centres the pop-up and keeps its depth: 300 by 200 in a virtual size of 800 by 600 lands at
    // (250, 200).
    pBG->SetGlobalPosition(cVector3f((vVirtual.x - vSize.x) * 0.5f, (vVirtual.y - vSize.y) * 0.5f,
                                     pBG->GetGlobalPosition().z));
    if (mbModal) {
      // The current focus and attention are saved before they are replaced, so that hiding can
      // bring them back.
      pSet->PushFocusedWidget();
      pSet->PushAttentionWidget();
      pSet->SetAttentionWidget(pBG, false);
    }
    pSet->SetFocusedWidget(pBG);
  } else if (mbModal) {
    // Undoes the pushes in reverse order. Each hide takes one entry off both stacks, so shows and
    // hides of a modal pop-up must come in pairs.
    pSet->PopAttentionWidget(false);
    pSet->PopFocusedWidget();
  }
}

}  // namespace vyke
