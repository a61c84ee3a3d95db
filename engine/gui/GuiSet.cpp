/*
 * Owns the widgets of one GUI layer and keeps track of focus, attention, window order, tab order
 * and pop-ups among them. Widgets enter through AddWidget and leave through DestroyWidget or
 * DestroyAllWidgets, which also clear the set's own pointers to them. Update works on a cached
 * snapshot of the widget list, and a counter of destructions lets it skip widgets that went while
 * it ran. Pop-ups can be queued for deletion and are then deleted at the start of the next active
 * update, ahead of the widgets' own updates. Pop-ups go before widgets in any full teardown,
 * because their destructors still use their widgets.
 */
#include "engine/gui/GuiSet.h"

#include <algorithm>
#include <iterator>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiPopUp.h"
#include "engine/gui/GuiSetToolTip.h"
#include "engine/gui/GuiSkin.h"

namespace vyke {

namespace {

// The set's root: a plain widget of the root type, created by the set and never in its list.
class cGuiRootWidget : public iWidget {
 public:
  explicit cGuiRootWidget(cGuiSet* apSet) : iWidget(eWidgetType_Root, apSet, nullptr) {}
};

template <class T>
void EraseAll(std::list<T>& alstList, const T& aValue) {
  alstList.remove(aValue);
}

bool Contains(const tWidgetList& alstList, const iWidget* apWidget) {
  return std::find(alstList.begin(), alstList.end(), apWidget) != alstList.end();
}

}  // namespace

cGuiSet::cGuiSet(const tString& asName, cGui* apGui, cGuiSkin* apSkin, cResources* apResources,
                 cGraphics* apGraphics, cSound* apSound, cScene* apScene)
    : mpGui(apGui),
      mpSkin(nullptr),
      msName(asName),
      mpResources(apResources),
      mpGraphics(apGraphics),
      mpSound(apSound),
      mpScene(apScene) {
  if (mpGraphics && mpGraphics->GetLowLevel()) mvVirtualSize = mpGraphics->GetLowLevel()->GetScreenSizeFloat();
  mfMouseZ = mfVirtualMaxZ;
  mpRootWidget = new cGuiRootWidget(this);
  // The mouse pointer is drawn from the root widget's draw message.
  mpRootWidget->AddCallback(eGuiMessage_OnDraw, this, &cGuiSet::DrawPointer);
  mpCurrentClipArea = &mRootClipArea;
  // Has to come before the tool tip is created, which is done only when there is a skin.
  SetSkin(apSkin);
  mfToolTipTimer = 0;
  if (mpSkin) CreateToolTipWidgets();
}

cGuiSet::~cGuiSet() {
  mbDestroyingAll = true;
  // Pop-up destructors hand their widgets back through DestroyWidget, so they must run while the
  // widget list is intact.
  DestroyAllPopUps();
  for (iWidget* pWidget : mlstWidgets) {
    // A widget's destructor reaches back for the tool-tip source and the shortcut list.
    delete pWidget;
  }
  mlstWidgets.clear();
  delete mpRootWidget;
  mpRootWidget = nullptr;
  mbDestroyingAll = false;
  for (cGuiGlobalShortcut* pShortcut : mlstShortcuts) delete pShortcut;
  mlstShortcuts.clear();
  mDrawQueue.clear();
  mRootClipArea.DestroyChildren();
  if (mpProgram && mpGraphics) mpGraphics->DestroyGpuProgram(mpProgram);
  delete mpWhiteTexture;
}

void cGuiSet::SetSkin(cGuiSkin* apSkin) {
  mpSkin = apSkin;
  mpCurrentPointer = mpSkin ? mpSkin->GetGfx(eGuiSkinGfx_PointerNormal) : nullptr;
}

bool cGuiSet::GetMouseButtonDown(eGuiMouseButton aButton) const {
  // A value with no index in the button array reads as not pressed.
  const int lIdx = GuiFlagIndex(aButton, kGuiMouseButtonNum);
  return lIdx >= 0 && mvMouseButtonDown[lIdx];
}

void cGuiSet::SetVirtualSize(const cVector2f& avSize, float afMinZ, float afMaxZ, const cVector2f& avOffset) {
  mvVirtualSize = avSize;
  mfVirtualMinZ = afMinZ;
  mfVirtualMaxZ = afMaxZ;
  mvVirtualSizeOffset = avOffset;
}

void cGuiSet::SetRootWidgetClips(bool abX) {
  mpRootWidget->SetClipActive(abX);
  // Copies the virtual size as it is at this call; SetVirtualSize does not touch the root widget.
  mpRootWidget->SetSize(abX ? mvVirtualSize : cVector2f(0, 0));
}

bool cGuiSet::GetRootWidgetClips() const { return mpRootWidget->GetClipActive(); }

bool cGuiSet::HasFocus() const { return mpGui && mpGui->GetFocusedSet() == this; }

//////////////////////////////////////////////////////////////////////////
// Widgets
//////////////////////////////////////////////////////////////////////////

void cGuiSet::AddWidget(iWidget* apWidget, iWidget* apParent) {
  if (apWidget == nullptr) return;
  // Newest first. The index keeps the list position so that DestroyWidget can erase without a
  // search; list iterators stay valid while other entries come and go.
  mlstWidgets.push_front(apWidget);
  mmapWidgetIndex[apWidget] = mlstWidgets.begin();
  // The next WidgetSnapshot call builds a new copy, while a walk in progress keeps the one it
  // holds.
  mpWidgetSnapshot.reset();
  (apParent ? apParent : mpRootWidget)->AttachChild(apWidget);
  // Runs last, so the widget is already listed and has its parent.
  apWidget->Init();
}

iWidget* cGuiSet::GetWidgetFromName(const tString& asName) const {
  // If several widgets share the name, the one added last is found, since the list runs newest
  // first.
  for (iWidget* pWidget : mlstWidgets)
    if (pWidget->GetName() == asName) return pWidget;
  return nullptr;
}

// Tells whether a widget taken from a snapshot still exists, without reading the widget itself.
// alDestroyCount is the counter's value when the walk began. With a stamp of 7, a widget recorded
// at 8 went during the walk and is dead. One recorded at 6 went earlier, so the pointer now
// belongs to a new widget at the same address and is live. Any stamp older than the last
// DestroyAllWidgets is dead at once.
bool cGuiSet::IsLive(iWidget* apWidget, unsigned alDestroyCount) const {
  if (alDestroyCount == mlWidgetDestroyCount) return true;
  if (alDestroyCount < mlDestroyAllCount) return false;
  auto it = mmapDestroyedInWalk.find(apWidget);
  return it == mmapDestroyedInWalk.end() || it->second <= alDestroyCount;
}

bool cGuiSet::IsValidWidget(iWidget* apWidget) const { return apWidget == nullptr || HasWidget(apWidget); }

void cGuiSet::EraseFromTabOrder(const iWidget* apWidget) {
  auto it = mmapTabOrderIndex.find(apWidget);
  if (it == mmapTabOrderIndex.end()) return;
  mlstTabOrder.erase(it->second);
  mmapTabOrderIndex.erase(it);
}

// Keeps the reverse index from a target to the widgets whose arrows lead to it, which ForgetWidget
// uses to find incoming links. Either target may be null, for a link that is new or is being
// removed.
void cGuiSet::ChangeFocusNavigationLink(iWidget* apSource, iWidget* apOldTarget, iWidget* apNewTarget) {
  if (apOldTarget == apNewTarget) return;
  if (apOldTarget) {
    auto it = mmapFocusNavigationSources.find(apOldTarget);
    if (it != mmapFocusNavigationSources.end()) {
      auto source = it->second.find(apSource);
      if (source != it->second.end()) it->second.erase(source);
      if (it->second.empty()) mmapFocusNavigationSources.erase(it);
    }
  }
  if (apNewTarget) mmapFocusNavigationSources[apNewTarget].insert(apSource);
}

void cGuiSet::ForgetWidget(iWidget* apWidget) {
  // The pointers are cleared directly, so the dying widget gets no lost-focus message.
  if (mpFocusedWidget == apWidget) mpFocusedWidget = nullptr;
  if (mpAttentionWidget == apWidget) mpAttentionWidget = nullptr;
  if (mpWidgetUnderMouse == apWidget) mpWidgetUnderMouse = nullptr;
  if (mpDefaultFocusNavWidget == apWidget) mpDefaultFocusNavWidget = nullptr;
  if (mpToolTipSource == apWidget) mpToolTipSource = nullptr;
  EraseFromTabOrder(apWidget);
  EraseAll(mlstWindows, apWidget);
  // Saved entries would be restored later; a destroyed widget restores as nothing.
  std::replace(mlstFocusStack.begin(), mlstFocusStack.end(), apWidget, static_cast<iWidget*>(nullptr));
  // Entries turn null instead of being removed, so later pops still match their pushes.
  std::replace(mlstAttentionStack.begin(), mlstAttentionStack.end(), apWidget, static_cast<iWidget*>(nullptr));
  std::replace(mlstDefaultFocusNavStack.begin(), mlstDefaultFocusNavStack.end(), apWidget,
               static_cast<iWidget*>(nullptr));
  // The links to the widget, found through their index, and the widget's own links.
  auto sources = mmapFocusNavigationSources.find(apWidget);
  // Edits the sources' links in place: going through ChangeFocusNavigationLink would erase from
  // the container this loop is walking. The whole index entry is dropped afterwards.
  if (sources != mmapFocusNavigationSources.end()) {
    for (iWidget* pSource : sources->second)
      for (iWidget*& pTarget : pSource->mvFocusNavigation)
        if (pTarget == apWidget) pTarget = nullptr;
    mmapFocusNavigationSources.erase(sources);
  }
  for (iWidget*& pTarget : apWidget->mvFocusNavigation) {
    ChangeFocusNavigationLink(apWidget, pTarget, nullptr);
    pTarget = nullptr;
  }
}

void cGuiSet::DestroyWidget(iWidget* apWidget, bool abDestroyChildren) {
  if (apWidget == nullptr || apWidget == mpRootWidget || !HasWidget(apWidget)) return;
  if (mpFocusedWidget == apWidget) mpFocusedWidget = nullptr;
  EraseFromTabOrder(apWidget);
  mpCurrentTabWidget = nullptr;
  ClearToolTipSource(apWidget);

  bool bSubtreeRoot = false;
  if (abDestroyChildren && !apWidget->GetChildren().empty()) {
    // Only the outermost call of a recursive destruction claims the subtree and sets the flag; it
    // alone puts the saved flag back. Inside a full teardown the saved value is already true and
    // stays so.
    if (mpDestroySubtreeRoot == nullptr) {
      mpDestroySubtreeRoot = apWidget;
      mbSavedDestroyingAll = mbDestroyingAll;
      mbDestroyingAll = true;
      bSubtreeRoot = true;
    }
    // Starts from the front again each time, since destroying a child changes this list. The loop
    // ends only because a destroyed child leaves its parent's list.
    while (!apWidget->GetChildren().empty()) {
      iWidget* pChild = apWidget->GetChildren().front();
      if (HasWidget(pChild)) {
        DestroyWidget(pChild, true);
      } else {
        // Not this set's to delete (should not happen); unlink it so the loop ends.
        apWidget->iWidget::RemoveChild(pChild);
      }
    }
  }
  auto entry = mmapWidgetIndex.find(apWidget);
  // Taken off the list before the delete, so a search by name made from the destructor cannot
  // return a half-destroyed widget.
  mlstWidgets.erase(entry->second);
  mmapWidgetIndex.erase(entry);
  mpWidgetSnapshot.reset();
  // Raised before it is recorded: a walk stamped 7 finds 8 and skips the widget. Outside a walk no
  // record is needed.
  ++mlWidgetDestroyCount;
  if (mlWalkDepth > 0) mmapDestroyedInWalk[apWidget] = mlWidgetDestroyCount;
  // Nothing the set keeps may name the widget once it is gone.
  ForgetWidget(apWidget);
  delete apWidget;
  if (bSubtreeRoot) {
    mbDestroyingAll = mbSavedDestroyingAll;
    mpDestroySubtreeRoot = nullptr;
  }
}

void cGuiSet::DestroyAllWidgets() {
  mbDestroyingAll = true;
  // An open pop-up's window is about to go; the pop-up goes first, while its window still exists.
  DestroyAllPopUps();
  // All links are cut in a first pass, before the first delete, because parents and children are
  // freed in list order and not by depth.
  for (iWidget* pWidget : mlstWidgets) {
    // Children are deleted by this loop too; keep their destructors from reaching a freed parent.
    pWidget->mpParent = nullptr;
    pWidget->mlstChildren.clear();
  }
  for (iWidget* pWidget : mlstWidgets) delete pWidget;
  mlstWidgets.clear();
  mmapWidgetIndex.clear();
  mpWidgetSnapshot.reset();
  mmapFocusNavigationSources.clear();
  ++mlWidgetDestroyCount;
  // Marks each widget of earlier walks as dead in IsLive without recording them one by one.
  mlDestroyAllCount = mlWidgetDestroyCount;
  mpRootWidget->mlstChildren.clear();
  mpFocusedWidget = nullptr;
  mpAttentionWidget = nullptr;
  mbDestroyingAll = false;
  mpToolTipSource = nullptr;
  // Every reference into the old widgets goes with them.
  mpWidgetUnderMouse = nullptr;
  mpDefaultFocusNavWidget = nullptr;
  mpCurrentTabWidget = nullptr;
  mlstTabOrder.clear();
  mmapTabOrderIndex.clear();
  mlstWindows.clear();
  // The menus went with the widgets; none holds a z step any more.
  mvContextMenuZHolders.clear();
  mfContextMenuZ = kFirstContextMenuZ;
  mlstFocusStack.clear();
  mlstAttentionStack.clear();
  mlstDefaultFocusNavStack.clear();
  mpToolTipFrame = mpToolTipInnerFrame = mpToolTipLabel = nullptr;
  // Comes after the resets, so the new tool tip widgets are not wiped with the old state. With a
  // skin the set is therefore not left empty.
  if (mpSkin) CreateToolTipWidgets();
}

void cGuiSet::ResetMouseOver() {
  for (iWidget* pWidget : mlstWidgets) pWidget->SetMouseIsOver(false);
}

// The far edge is checked last and wins for a widget larger than the set: 900 wide in a set of 800
// ends at x = -100, with the right edges aligned.
void cGuiSet::ClampWidgetToSet(iWidget* apWidget) {
  if (apWidget == nullptr) return;
  cVector3f vPos = apWidget->GetGlobalPosition();
  const cVector2f& vSize = apWidget->GetSize();
  vPos.x = std::max(vPos.x, 0.0f);
  if (vPos.x + vSize.x > mvVirtualSize.x) vPos.x = mvVirtualSize.x - vSize.x;
  vPos.y = std::max(vPos.y, 0.0f);
  if (vPos.y + vSize.y > mvVirtualSize.y) vPos.y = mvVirtualSize.y - vSize.y;
  apWidget->SetGlobalPosition(vPos);
}

//////////////////////////////////////////////////////////////////////////
// Focus and attention
//////////////////////////////////////////////////////////////////////////

void cGuiSet::SetFocusedWidget(iWidget* apWidget, bool abCheckForValidity) {
  if (apWidget == mpFocusedWidget) return;
  // A widget that is not in the set counts as null, which clears the focus. The comparison is then
  // repeated, as the focus may already be null.
  if (abCheckForValidity && !HasWidget(apWidget)) apWidget = nullptr;
  if (apWidget == mpFocusedWidget) return;
  const cGuiMessageData data(mvMousePos, cVector2f(0, 0));
  iWidget* pOld = mpFocusedWidget;
  // Stored before the messages go out, so handlers asking for the focus see the new widget. The
  // new widget is told before the old one.
  mpFocusedWidget = apWidget;
  if (apWidget) apWidget->GotFocus(data);
  if (pOld) pOld->ProcessMessage(eGuiMessage_LostFocus, data);
}

void cGuiSet::SetAttentionWidget(iWidget* apWidget, bool abClearFocus, bool abCheckForValidity) {
  if (apWidget == mpAttentionWidget) return;
  if (abCheckForValidity && !HasWidget(apWidget)) apWidget = nullptr;
  if (apWidget == mpAttentionWidget) return;
  iWidget* pOldFocus = mpFocusedWidget;
  mpAttentionWidget = apWidget;
  const cGuiMessageData data(mvMousePos, cVector2f(0, 0));
  const bool bConnected = mpFocusedWidget && apWidget && mpFocusedWidget->IsConnectedTo(apWidget);
  // Focus survives only if its widget is connected to the new attention widget. Clearing attention
  // (null) without abClearFocus also leaves the focus alone.
  if (!bConnected && (apWidget || abClearFocus)) mpFocusedWidget = nullptr;
  if (apWidget) {
    if (mpFocusedWidget == nullptr) {
      // Set directly rather than through SetFocusedWidget, so the old widget gets a single
      // lost-focus message, sent at the end.
      mpFocusedWidget = apWidget;
      apWidget->ProcessMessage(eGuiMessage_GotFocus, data);
    }
    if (mpToolTipSource && !mpToolTipSource->IsConnectedTo(apWidget)) mpToolTipSource = nullptr;
  }
  if (pOldFocus && pOldFocus != mpFocusedWidget) pOldFocus->ProcessMessage(eGuiMessage_LostFocus, data);
}

// Null is pushed too, so a pop restores "no focus" as well.
void cGuiSet::PushFocusedWidget() { mlstFocusStack.push_back(mpFocusedWidget); }

void cGuiSet::PopFocusedWidget() {
  if (mlstFocusStack.empty()) return;
  iWidget* pWidget = mlstFocusStack.back();
  mlstFocusStack.pop_back();
  SetFocusedWidget(pWidget, true);
}

void cGuiSet::PushAttentionWidget() { mlstAttentionStack.push_back(mpAttentionWidget); }

void cGuiSet::PopAttentionWidget(bool abClearFocus) {
  if (mlstAttentionStack.empty()) return;
  iWidget* pWidget = mlstAttentionStack.back();
  // Popped before attention changes, so a handler that pushes or pops finds the stack consistent.
  mlstAttentionStack.pop_back();
  SetAttentionWidget(pWidget, abClearFocus, true);
}

void cGuiSet::SetDefaultFocusNavWidget(iWidget* apWidget, bool abCheckForValidity) {
  if (abCheckForValidity && !HasWidget(apWidget)) apWidget = nullptr;
  mpDefaultFocusNavWidget = apWidget;
}

void cGuiSet::PushDefaultFocusNavWidget() { mlstDefaultFocusNavStack.push_back(mpDefaultFocusNavWidget); }

void cGuiSet::PopDefaultFocusNavWidget() {
  if (mlstDefaultFocusNavStack.empty()) return;
  iWidget* pWidget = mlstDefaultFocusNavStack.back();
  mlstDefaultFocusNavStack.pop_back();
  // The saved widget may have left the set since the push.
  mpDefaultFocusNavWidget = HasWidget(pWidget) ? pWidget : nullptr;
}

//////////////////////////////////////////////////////////////////////////
// Windows, tab order and pop-ups
//////////////////////////////////////////////////////////////////////////

void cGuiSet::AddWindow(iWidget* apWindow) {
  if (apWindow) mlstWindows.push_back(apWindow);
}

void cGuiSet::SetWindowOnTop(iWidget* apWindow) {
  if (!Contains(mlstWindows, apWindow)) return;
  EraseAll(mlstWindows, apWindow);
  // The back of the list is the top window. Depths are dealt out anew from 20 in steps of 10, so
  // three windows get 20, 30 and 40; x and y stay.
  mlstWindows.push_back(apWindow);
  float fZ = 20;
  for (iWidget* pWindow : mlstWindows) {
    const cVector3f& vPos = pWindow->GetGlobalPosition();
    pWindow->SetGlobalPosition(cVector3f(vPos.x, vPos.y, fZ));
    fZ += 10;
  }
}

void cGuiSet::RemoveWindow(iWidget* apWindow) { EraseAll(mlstWindows, apWindow); }

void cGuiSet::AddToTabOrder(iWidget* apWidget) {
  // A widget is listed once, at its first position. Adding it again still sends the current tab
  // widget back to the front of the order.
  if (apWidget && mmapTabOrderIndex.count(apWidget) == 0) {
    mlstTabOrder.push_back(apWidget);
    mmapTabOrderIndex[apWidget] = std::prev(mlstTabOrder.end());
  }
  mpCurrentTabWidget = mlstTabOrder.empty() ? nullptr : mlstTabOrder.front();
}

float cGuiSet::GetNextPopUpZ() {
  const float fZ = mfPopUpZ;
  // Depths repeat after 495: that call stores 500, which is turned back to 20 for the next one.
  mfPopUpZ += 5;
  if (mfPopUpZ >= 500) mfPopUpZ = 20;
  return fZ;
}

//////////////////////////////////////////////////////////////////////////
// Per frame
//////////////////////////////////////////////////////////////////////////

void cGuiSet::DestroyPopUpLater(iGuiPopUp* apPopUp) {
  if (apPopUp == nullptr) return;
  // Queued once however often it is asked for, since each entry is deleted.
  if (std::find(mlstPopUpsToDestroy.begin(), mlstPopUpsToDestroy.end(), apPopUp) == mlstPopUpsToDestroy.end())
    mlstPopUpsToDestroy.push_back(apPopUp);
}

void cGuiSet::DestroyPendingPopUps() {
  // Moved out first: a pop-up's destructor may ask for another one to go.
  while (!mlstPopUpsToDestroy.empty()) {
    std::list<iGuiPopUp*> lstPopUps = std::move(mlstPopUpsToDestroy);
    // A moved-from list has no guaranteed content, so it is emptied before destructors add to it.
    mlstPopUpsToDestroy.clear();
    for (iGuiPopUp* pPopUp : lstPopUps) delete pPopUp;
  }
}

void cGuiSet::AddPopUp(iGuiPopUp* apPopUp) {
  if (apPopUp == nullptr) return;
  mlstPopUps.push_back(apPopUp);
  ++mlPopUpCount;
}

void cGuiSet::RemovePopUp(iGuiPopUp* apPopUp) {
  auto it = std::find(mlstPopUps.begin(), mlstPopUps.end(), apPopUp);
  // An unknown pop-up changes nothing, which keeps the count equal to the list's length.
  if (apPopUp == nullptr || it == mlstPopUps.end()) return;
  mlstPopUps.erase(it);
  --mlPopUpCount;
  // A pop-up deleted while it waited for its deletion must not be deleted again.
  mlstPopUpsToDestroy.remove(apPopUp);
}

void cGuiSet::DestroyAllPopUps() {
  // Queued pop-ups go first. The loop after it relies on each pop-up leaving mlstPopUps as it is
  // deleted.
  DestroyPendingPopUps();
  // Newest first, so each gives back the attention and focus the one below it took.
  while (!mlstPopUps.empty()) delete mlstPopUps.back();
}

// The copy is shared between calls and rebuilt only after a widget was added or destroyed. Holding
// the returned pointer keeps that copy alive even if the set drops it.
std::shared_ptr<const std::vector<iWidget*>> cGuiSet::WidgetSnapshot() {
  if (mpWidgetSnapshot == nullptr)
    mpWidgetSnapshot = std::make_shared<const std::vector<iWidget*>>(mlstWidgets.begin(), mlstWidgets.end());
  return mpWidgetSnapshot;
}

void cGuiSet::Update(float afTimeStep) {
  // An inactive set also leaves its queued pop-ups waiting.
  if (!mbActive) return;
  DestroyPendingPopUps();
  // Iterate over a copy: an update may create or destroy widgets.
  const std::shared_ptr<const std::vector<iWidget*>> pWidgets = WidgetSnapshot();
  const cWidgetWalk walk(this);
  const unsigned lStamp = walk.mlStamp;
  // Widgets created by these updates are not in the copy and get their first update in the next
  // call.
  for (iWidget* pWidget : *pWidgets)
    if (IsLive(pWidget, lStamp)) pWidget->Update(afTimeStep);
  UpdateToolTip(afTimeStep);
}

}  // namespace vyke
