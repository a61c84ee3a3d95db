/*
 * Runs the common behaviour of GUI widgets: a parent-child tree, positions relative to the parent,
 * inherited visibility and enabling, and the delivery of messages. A move marks the widget and
 * everything below it, and GetGlobalPosition works out the cached value again when it is next
 * asked for. A message goes to OnMessage, then to its specific handler if it is still unhandled,
 * and last to the registered callbacks. Focus changes also climb to the ancestors. Init creates
 * the optional child container; children attached while Init runs stay with the widget itself,
 * later ones go to the container. The set may be null, so its calls are guarded.
 */
#include "engine/gui/Widget.h"

#include <algorithm>
#include <iterator>

#include "engine/gui/GuiGlobalShortcut.h"
#include "engine/gui/GuiSet.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

// The callback table gets one list per message value, so a message can be used directly as an
// index once it is known to lie in range.
iWidget::iWidget(eWidgetType aType, cGuiSet* apSet, cGuiSkin* apSkin)
    : mpSet(apSet),
      mpSkin(apSkin),
      mpGui(apSet ? apSet->GetGui() : nullptr),
      mType(aType),
      mvCallbackLists(eGuiMessage_LastEnum) {
  mpPointerGfx = SkinPointerGfx(apSkin);
}

// Undoes the links from outside in: tool tip source and shortcuts in the set, then the children,
// then the parent. Virtual calls made from here no longer reach overrides in derived classes, as
// those parts are already destroyed.
iWidget::~iWidget() {
  if (mpSet) {
    mpSet->ClearToolTipSource(this);
    // Taken out first: destroying a shortcut takes it off its widget's list.
    std::vector<cGuiGlobalShortcut*> vShortcuts;
    // The swap leaves the member list empty, so an entry removed during the loop can't disturb the
    // walk over the local copy.
    vShortcuts.swap(mvShortcuts);
    for (cGuiGlobalShortcut* pShortcut : vShortcuts) mpSet->DestroyGlobalShortcut(pShortcut);
  }
  mvShortcuts.clear();
  // Children stay in the set, parentless, at their global positions.
  while (!mlstChildren.empty()) iWidget::RemoveChild(mlstChildren.front());
  // Takes this widget's entry out of the parent's list, which would otherwise keep a dangling
  // pointer.
  if (mpParent) mpParent->RemoveChild(this);
}

// Lists the base class's members first, one level higher, then its own at alLevel. Each entry
// describes raw memory by offset, size and type tag, so a change to a member's type must be
// matched here.
void iWidget::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iScriptableBaseClass::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "iWidget";
  alstMemberVars.emplace_back(sClass, "msText", alLevel, MemberOffset(msText), sizeof(msText), eSavedVarType_WString);
  alstMemberVars.emplace_back(sClass, "mvPosition", alLevel, MemberOffset(mvPosition), sizeof(mvPosition),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvGlobalPosition", alLevel, MemberOffset(mvGlobalPosition),
                              sizeof(mvGlobalPosition), eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvSize", alLevel, MemberOffset(mvSize), sizeof(mvSize), eSavedVarType_Vector2f);
  alstMemberVars.emplace_back(sClass, "mvChildrenOffset", alLevel, MemberOffset(mvChildrenOffset),
                              sizeof(mvChildrenOffset), eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvScrollAmount", alLevel, MemberOffset(mvScrollAmount),
                              sizeof(mvScrollAmount), eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mbEnabled", alLevel, MemberOffset(mbEnabled), sizeof(mbEnabled),
                              eSavedVarType_Bool);
  alstMemberVars.emplace_back(sClass, "mbVisible", alLevel, MemberOffset(mbVisible), sizeof(mbVisible),
                              eSavedVarType_Bool);
}

//////////////////////////////////////////////////////////////////////////
// Lifecycle and tree
//////////////////////////////////////////////////////////////////////////

void iWidget::Init() {
  // While this flag is set, AttachChild bypasses the child container and marks the child as
  // internal. Parts built in OnInit therefore belong to the widget itself, although the container
  // already exists by then.
  mbInitializing = true;
  LoadGraphics();
  mpChildContainer = CreateChildContainer();
  OnInit();
  mbInitializing = false;
}

// Moves a child under this widget or its container. A child that had a parent is first detached,
// so a widget is never in two lists. A child without one keeps its position, which from now on
// counts from this widget: at x 20 under a parent at 100, with no offset or scroll, it lands at
// 120.
void iWidget::AttachChild(iWidget* apChild) {
  if (apChild == nullptr || apChild == this) return;
  if (mpChildContainer && !mbInitializing) {
    mpChildContainer->AttachChild(apChild);
    return;
  }
  // A widget under its own descendant would close a cycle: every walk to the root would never end.
  for (const iWidget* pAncestor = mpParent; pAncestor; pAncestor = pAncestor->mpParent) {
    if (pAncestor == apChild) {
      Error(eLogLabel_Gui, "Widget '%s' can't be attached to '%s', which lies inside it\n", apChild->msName.c_str(),
            msName.c_str());
      return;
    }
  }
  // Remembered now, because RemoveChild clears the parent pointer that the later steps ask about.
  const bool bHadParent = apChild->mpParent != nullptr;
  if (bHadParent) {
    apChild->mpParent->RemoveChild(apChild);
    // RemoveChild left the position in set coordinates; make it relative to this widget.
    const float fOldZ = apChild->mvPosition.z;
    // Example without offsets or scroll: a child at 20 under a parent at 100 was left at 120 by
    // RemoveChild. Under a new parent at 50 it becomes 70 and stays in place on screen.
    apChild->mvPosition -= GetGlobalPosition();
    // The set is told only when z really changed, as that is the coordinate its widget order
    // depends on.
    if (apChild->mvPosition.z != fOldZ && mpSet) mpSet->SetWidgetOrderDirty();
    apChild->SetPositionUpdated();
  }
  apChild->mpParent = this;
  // The first call ran while the child had no parent. This one marks it again now that its global
  // position comes from the new parent.
  if (bHadParent) apChild->SetPositionUpdated();
  mlstChildren.push_back(apChild);
  // The child keeps the place of its own entry, so RemoveChild can erase it without a search.
  apChild->mItInParent = std::prev(mlstChildren.end());
  apChild->mbInternalChild = mbInitializing;
  // The hooks come last, when parent, list entry and internal flag are all in place.
  OnChildUpdate(apChild);
  OnAttachChild(apChild);
}

void iWidget::RemoveChild(iWidget* apChild) {
  if (apChild == nullptr) return;
  // Children that came in through the container are taken out through it; internal ones are in
  // this widget's own list.
  if (mpChildContainer && !apChild->mbInternalChild) {
    mpChildContainer->RemoveChild(apChild);
    return;
  }
  // A child is in the list exactly when this widget is its parent; it knows its own entry.
  if (apChild->mpParent != this) return;
  mlstChildren.erase(apChild->mItInParent);
  apChild->mpParent = nullptr;
  apChild->SetPositionUpdated();
  const float fOldZ = apChild->mvPosition.z;
  // Turns the position into set coordinates, as a widget without a parent reads its position as
  // global. The child stays where it was if no children offset or scroll applied.
  apChild->mvPosition += GetGlobalPosition();
  if (apChild->mvPosition.z != fOldZ && mpSet) mpSet->SetWidgetOrderDirty();
  apChild->SetPositionUpdated();
  apChild->mbInternalChild = false;
  OnRemoveChild(apChild);
}

//////////////////////////////////////////////////////////////////////////
// Geometry
//////////////////////////////////////////////////////////////////////////

void iWidget::SetPositionUpdated() {
  mbGlobalPositionDirty = true;
  OnChangePosition();
  for (iWidget* pChild : mlstChildren) pChild->SetPositionUpdated();
}

void iWidget::NotifyParentChildUpdate() {
  if (mpParent) mpParent->OnChildUpdate(this);
}

void iWidget::SetPosition(const cVector3f& avPos) {
  // Compared before the assignment, while the old z is still known.
  if (avPos.z != mvPosition.z && mpSet) mpSet->SetWidgetOrderDirty();
  mvPosition = avPos;
  NotifyParentChildUpdate();
  SetPositionUpdated();
}

// Inverse of GetGlobalPosition apart from the scroll. With the parent at 100 and a children offset
// of 10, a target of 150 gives a local position of 40.
void iWidget::SetGlobalPosition(const cVector3f& avPos) {
  if (mpParent == nullptr) {
    SetPosition(avPos);
    return;
  }
  // The parent's scroll amount is not taken off: a scrolled, affected child lands scrolled.
  SetPosition(avPos - mpParent->GetGlobalPosition() - mpParent->mvChildrenOffset);
}

// The result refers to a member, so copy it if it must outlast a later move. A root returns its
// position directly and leaves the dirty flag alone.
const cVector3f& iWidget::GetGlobalPosition() {
  if (mpParent == nullptr) return mvPosition;
  if (mbGlobalPositionDirty) {
    mbGlobalPositionDirty = false;
    const cVector3f vScroll = mbAffectedByScroll ? mpParent->mvScrollAmount : cVector3f(0, 0, 0);
    // Asking the parent brings a dirty chain above up to date first. For example, parent 100,
    // offset 10, scroll 30 and position 40 give 120; a child not affected by scroll gets 150.
    mvGlobalPosition = mpParent->GetGlobalPosition() + mpParent->mvChildrenOffset - vScroll + mvPosition;
  }
  return mvGlobalPosition;
}

void iWidget::SetChildrenOffset(const cVector3f& avOffset) {
  if (avOffset == mvChildrenOffset) return;
  mvChildrenOffset = avOffset;
  // The widget's own global position doesn't depend on the offset, but those of its children do,
  // and this walk reaches them.
  SetPositionUpdated();
}

void iWidget::SetScrollAmount(const cVector3f& avAmount) {
  if (avAmount == mvScrollAmount) return;
  mvScrollAmount = avAmount;
  SetPositionUpdated();
}

void iWidget::SetAffectedByScroll(bool abX) {
  if (abX == mbAffectedByScroll) return;
  mbAffectedByScroll = abX;
  SetPositionUpdated();
}

// Has no check for an unchanged size, so the hook, the parent and the set are notified on each
// call.
void iWidget::SetSize(const cVector2f& avSize) {
  mvSize = avSize;
  OnChangeSize();
  NotifyParentChildUpdate();
  if (mpSet) mpSet->SetWidgetsChanged();
}

// Centres x and y and keeps the global z. In a set 800 wide, a widget 200 wide gets x 400 - 100 =
// 300.
void iWidget::CenterGlobalPositionInSet() {
  if (mpSet == nullptr) return;
  const cVector2f& vVirtual = mpSet->GetVirtualSize();
  SetGlobalPosition(cVector3f(vVirtual.x * 0.5f - mvSize.x * 0.5f, vVirtual.y * 0.5f - mvSize.y * 0.5f,
                              GetGlobalPosition().z));
}

cVector3f iWidget::GlobalToLocalPosition(const cVector3f& avPos) { return avPos - GetGlobalPosition(); }

// Measured from the widget's own corner; its children offset and scroll amount play no part.
cVector2f iWidget::GlobalToLocalPosition(const cVector2f& avPos) {
  const cVector3f& vGlobal = GetGlobalPosition();
  return cVector2f(avPos.x - vGlobal.x, avPos.y - vGlobal.y);
}

// Widget minus mouse, so adding the result to a later mouse position keeps the grabbed point under
// the pointer. Widget at 100 and mouse at 130 give -30; with the mouse at 150 the widget belongs
// at 120.
cVector2f iWidget::GetOffsetFromMouse(const cGuiMessageData& aData) {
  const cVector3f& vGlobal = GetGlobalPosition();
  return cVector2f(vGlobal.x - aData.mvPos.x, vGlobal.y - aData.mvPos.y);
}

//////////////////////////////////////////////////////////////////////////
// Flags and state
//////////////////////////////////////////////////////////////////////////

void iWidget::SetEnabled(bool abX) {
  if (abX == mbEnabled) return;
  mbEnabled = abX;
  if (mpSet) mpSet->SetWidgetsChanged();
}

// One disabled ancestor disables the whole branch. The widget's own flag isn't touched, so it
// applies again once the ancestor is enabled.
bool iWidget::IsEnabled() const {
  for (const iWidget* pWidget = this; pWidget; pWidget = pWidget->mpParent)
    if (!pWidget->mbEnabled) return false;
  return true;
}

// Changes the widget's own flag only, and unlike SetEnabled also informs the parent. Under a
// hidden ancestor, IsVisible stays false even after SetVisible(true).
void iWidget::SetVisible(bool abX) {
  if (abX == mbVisible) return;
  mbVisible = abX;
  NotifyParentChildUpdate();
  if (mpSet) mpSet->SetWidgetsChanged();
}

bool iWidget::IsVisible() const {
  for (const iWidget* pWidget = this; pWidget; pWidget = pWidget->mpParent)
    if (!pWidget->mbVisible) return false;
  return true;
}

// Tells whether this widget or an ancestor clips; PointIsInside uses it to skip the clip test when
// nothing above does.
bool iWidget::ClipsGraphics() const {
  for (const iWidget* pWidget = this; pWidget; pWidget = pWidget->mpParent)
    if (pWidget->mbClipActive) return true;
  return false;
}

bool iWidget::IsRightUnderMouse() const { return mpSet && mpSet->GetWidgetUnderMouse() == this; }

bool iWidget::HasFocus() const { return mpSet && mpSet->GetFocusedWidget() == this; }

bool iWidget::HasAttention() const { return mpSet && mpSet->GetAttentionWidget() == this; }

// Climbs from this widget to apWidget and needs mbConnectedToChildren on each widget on the way,
// the target included. With abIsStartWidget the first widget is excused, so a widget is then
// connected to itself whatever its flag. A null target gives false.
bool iWidget::IsConnectedTo(iWidget* apWidget, bool abIsStartWidget) {
  for (iWidget* pWidget = this; pWidget; pWidget = pWidget->mpParent) {
    if (!(abIsStartWidget && pWidget == this) && !pWidget->mbConnectedToChildren) return false;
    if (apWidget == nullptr) return false;
    if (pWidget == apWidget) return true;
  }
  return false;
}

void iWidget::SetFocusNavigation(eUIArrow aDir, iWidget* apWidget) {
  const int lIdx = GuiFlagIndex(aDir, 4);
  if (lIdx < 0) return;
  // Called before the slot is overwritten, because the set needs both the old and the new link.
  if (mpSet) mpSet->ChangeFocusNavigationLink(this, mvFocusNavigation[lIdx], apWidget);
  mvFocusNavigation[lIdx] = apWidget;
}

iWidget* iWidget::GetFocusNavigation(eUIArrow aDir) const {
  const int lIdx = GuiFlagIndex(aDir, 4);
  return lIdx >= 0 ? mvFocusNavigation[lIdx] : nullptr;
}

bool iWidget::HasFocusNavigation() const {
  return std::any_of(mvFocusNavigation.begin(), mvFocusNavigation.end(), [](iWidget* p) { return p != nullptr; });
}

//////////////////////////////////////////////////////////////////////////
// Text and tool tip
//////////////////////////////////////////////////////////////////////////

void iWidget::SetText(const tWString& asText) {
  if (asText == msText) return;
  // Set while the hooks and callbacks below run, so code called from them can tell that the text
  // is being changed.
  mbSettingText = true;
  msText = asText;
  OnChangeText();
  // The text and OnChangeText don't depend on visibility or enabling; only the message does.
  // Callbacks run even when OnMessage has handled it.
  if (!mbCallbacksDisabled && IsDeliverable()) {
    cGuiMessageData data;
    data.mMessage = eGuiMessage_TextChange;
    OnMessage(eGuiMessage_TextChange, data);
    ProcessCallbacks(eGuiMessage_TextChange, data);
  }
  NotifyParentChildUpdate();
  mbSettingText = false;
}

void iWidget::SetToolTip(const tWString& asText) {
  msToolTip = asText;
  // An empty text turns the tip off, and GetToolTipWidget then looks further up the tree.
  mbToolTipEnabled = !asText.empty();
  // A widget of size 0 by 0 contains a single point, so it is sized from its own text, not the
  // tip's, to give the mouse an area to hit.
  if (mvSize.x == 0 && mvSize.y == 0) {
    mvSize = cVector2f(TextWidth(mpDefaultFontType, mvDefaultFontSize, msText), mvDefaultFontSize.y);
    OnChangeSize();
    NotifyParentChildUpdate();
  }
  if (mpSet) mpSet->SetWidgetsChanged();
}

iWidget* iWidget::GetToolTipWidget() {
  for (iWidget* pWidget = this; pWidget; pWidget = pWidget->mpParent)
    if (pWidget->mbToolTipEnabled) return pWidget;
  return nullptr;
}

// Uses the nearest widget at or above this one with an enabled tip, else the root's text. The
// reference may therefore belong to another widget.
const tWString& iWidget::GetToolTip() {
  if (iWidget* pWidget = GetToolTipWidget()) return pWidget->msToolTip;
  iWidget* pRoot = this;
  while (pRoot->mpParent) pRoot = pRoot->mpParent;
  return pRoot->msToolTip;
}

//////////////////////////////////////////////////////////////////////////
// Input
//////////////////////////////////////////////////////////////////////////

bool iWidget::PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) {
  if (mpParent && (mpParent->mbClipActive || (mpParent->mpParent && mpParent->mpParent->ClipsGraphics())) &&
      !mpParent->PointIsInside(avPoint, true))
    return false;
  // In clip-only mode a widget that doesn't clip sets no limit of its own; its ancestors have
  // passed by now.
  if (abOnlyClipped && !mbClipActive) return true;
  const cVector3f& vGlobal = GetGlobalPosition();
  // Both edges count: at x 100 with width 50, the points 100 and 150 are inside. Two touching
  // widgets share their common edge.
  return vGlobal.x <= avPoint.x && avPoint.x <= vGlobal.x + mvSize.x && vGlobal.y <= avPoint.y &&
         avPoint.y <= vGlobal.y + mvSize.y;
}

bool iWidget::PointIsInsideParentClip(const cVector2f& avPoint) {
  if (mpParent == nullptr || !mpParent->ClipsGraphics()) return true;
  return mpParent->PointIsInside(avPoint, true);
}

// The shortcut is created and destroyed by the set. The list here records which ones the
// destructor must hand back.
cGuiGlobalShortcut* iWidget::AddShortcut(int alKeyModifiers, eKey aKey, eGuiMessage aMsg, const cGuiMessageData& aData,
                                         bool abBypassVisibility, bool abBypassEnabled) {
  if (mpSet == nullptr) return nullptr;
  cGuiGlobalShortcut* pShortcut =
      mpSet->AddGlobalShortcut(alKeyModifiers, aKey, this, aMsg, aData, abBypassVisibility, abBypassEnabled);
  mvShortcuts.push_back(pShortcut);
  return pShortcut;
}

//////////////////////////////////////////////////////////////////////////
// Messages
//////////////////////////////////////////////////////////////////////////

bool iWidget::IsDeliverable() const { return !mbCallbacksDisabled && IsVisible() && IsEnabled(); }

// Works on a copy of the data, so the message type can be filled in without changing the caller's
// object. The two skip flags lift the visibility and enabled checks, but disabled callbacks stop
// delivery in any case.
bool iWidget::ProcessMessage(eGuiMessage aMessage, const cGuiMessageData& aData, bool abSkipVisCheck,
                             bool abSkipEnabledCheck) {
  if (mbCallbacksDisabled) return false;
  if (!abSkipVisCheck && !IsVisible()) return false;
  if (!abSkipEnabledCheck && !IsEnabled()) return false;
  cGuiMessageData data = aData;
  data.mMessage = aMessage;
  bool bHandled = OnMessage(aMessage, data);
  if (!bHandled) bHandled = CallHandler(aMessage, data);
  // Kept in its own variable so callbacks also run for a message already handled; a short-circuit
  // would skip them.
  const bool bCallbacks = ProcessCallbacks(aMessage, data);
  return bCallbacks || bHandled;
}

// Messages without a handler of their own, such as text changes, return false and reach OnMessage
// and the callbacks only.
bool iWidget::CallHandler(eGuiMessage aMessage, const cGuiMessageData& aData) {
  switch (aMessage) {
    case eGuiMessage_MouseMove: return OnMouseMove(aData);
    case eGuiMessage_MouseDown: return OnMouseDown(aData);
    case eGuiMessage_MouseUp: return OnMouseUp(aData);
    case eGuiMessage_MouseDoubleClick: return OnMouseDoubleClick(aData);
    case eGuiMessage_MouseEnter: return OnMouseEnter(aData);
    case eGuiMessage_MouseLeave: return OnMouseLeave(aData);
    case eGuiMessage_GotFocus: return OnGotFocus(aData);
    case eGuiMessage_GotTabFocus: return OnGotTabFocus(aData);
    case eGuiMessage_ChildGotFocus: return OnChildGotFocus(aData);
    case eGuiMessage_LostFocus: return OnLostFocus(aData);
    case eGuiMessage_ChildLostFocus: return OnChildLostFocus(aData);
    case eGuiMessage_KeyPress: return OnKeyPress(aData);
    case eGuiMessage_KeyRelease: return OnKeyRelease(aData);
    case eGuiMessage_UIArrowPress: return OnUIArrowPress(aData);
    case eGuiMessage_UIArrowRelease: return OnUIArrowRelease(aData);
    case eGuiMessage_UIButtonPress: return OnUIButtonPress(aData);
    case eGuiMessage_UIButtonRelease: return OnUIButtonRelease(aData);
    case eGuiMessage_UIButtonDoublePress: return OnUIButtonDoublePress(aData);
    case eGuiMessage_GetUINavFocus: return OnGetUINavFocus(aData);
    case eGuiMessage_LoseUINavFocus: return OnLoseUINavFocus(aData);
    default: return false;
  }
}

bool iWidget::ProcessCallbacks(eGuiMessage aMessage, const cGuiMessageData& aData) {
  if (aMessage < 0 || aMessage >= eGuiMessage_LastEnum) return false;
  bool bResult = false;
  // A callback may add callbacks to this list; std::list keeps the walk valid.
  for (const cGuiCallback& callback : mvCallbackLists[aMessage]) {
    if (callback.mpObject == nullptr || callback.mpFunc == nullptr) continue;
    if (callback.mpFunc(callback.mpObject, this, aData)) bResult = true;
  }
  return bResult;
}

// Adding the same pair twice makes it run twice per message. Entries with a null object or
// function are stored, but skipped when called.
void iWidget::AddCallback(eGuiMessage aMessage, void* apObject, tGuiCallbackFunc apFunc) {
  if (aMessage < 0 || aMessage >= eGuiMessage_LastEnum) return;
  mvCallbackLists[aMessage].push_back(cGuiCallback{apObject, apFunc});
}

void iWidget::Update(float afTimeStep) {
  if (IsDeliverable()) {
    cGuiMessageData data(afTimeStep);
    data.mMessage = eGuiMessage_OnUpdate;
    OnMessage(eGuiMessage_OnUpdate, data);
    ProcessCallbacks(eGuiMessage_OnUpdate, data);
  }
  // Runs even for a hidden or disabled widget; only the update message above depends on those
  // states.
  OnUpdate(afTimeStep);
}

// Returns whether a hook, handler or callback accepted the focus. The ancestors hear of it only in
// that case.
bool iWidget::GotFocus(const cGuiMessageData& aData) {
  if (!IsDeliverable()) return false;
  cGuiMessageData data = aData;
  data.mMessage = eGuiMessage_GotFocus;
  bool bHandled = OnMessage(eGuiMessage_GotFocus, data);
  if (!bHandled) bHandled = OnGotFocus(data);
  const bool bCallbacks = ProcessCallbacks(eGuiMessage_GotFocus, data);
  if ((bHandled || bCallbacks) && mpParent) {
    cGuiMessageData childData;
    // The ancestors get fresh data whose mpData names the widget that took the focus, not the data
    // passed in.
    childData.mpData = this;
    mpParent->ChildGotFocus(childData);
  }
  return bCallbacks || bHandled;
}

void iWidget::ChildGotFocus(const cGuiMessageData& aData) {
  if (IsDeliverable()) {
    cGuiMessageData data = aData;
    data.mMessage = eGuiMessage_ChildGotFocus;
    if (!OnMessage(eGuiMessage_ChildGotFocus, data)) OnChildGotFocus(data);
    ProcessCallbacks(eGuiMessage_ChildGotFocus, data);
  }
  // An ancestor that can't receive messages is passed over, but the climb goes on. The unchanged
  // aData keeps naming the original widget.
  if (mpParent) mpParent->ChildGotFocus(aData);
}

bool iWidget::GotTabFocus(const cGuiMessageData& aData) {
  if (!IsDeliverable()) return false;
  cGuiMessageData data = aData;
  data.mMessage = eGuiMessage_GotTabFocus;
  bool bHandled = OnMessage(eGuiMessage_GotTabFocus, data);
  if (!bHandled) bHandled = OnGotTabFocus(data);
  const bool bCallbacks = ProcessCallbacks(eGuiMessage_GotTabFocus, data);
  if (bHandled || bCallbacks) ChildGotTabFocus(this, aData);
  return bCallbacks || bHandled;
}

// Only hands the call upward; it ends at the root without effect.
void iWidget::ChildGotTabFocus(iWidget* apChild, const cGuiMessageData& aData) {
  if (mpParent) mpParent->ChildGotTabFocus(apChild, aData);
}

bool iWidget::LostFocus(const cGuiMessageData& aData) {
  // Visibility and enabling aren't checked, unlike in GotFocus, so a widget hidden or disabled
  // while focused still learns that it lost the focus.
  if (mbCallbacksDisabled) return false;
  cGuiMessageData data = aData;
  data.mMessage = eGuiMessage_LostFocus;
  bool bHandled = OnMessage(eGuiMessage_LostFocus, data);
  if (!bHandled) bHandled = OnLostFocus(data);
  const bool bCallbacks = ProcessCallbacks(eGuiMessage_LostFocus, data);
  // The parent is told whether or not the loss was handled here.
  if (mpParent) {
    cGuiMessageData childData;
    childData.mpData = this;
    mpParent->ChildLostFocus(childData);
  }
  return bCallbacks || bHandled;
}

void iWidget::ChildLostFocus(const cGuiMessageData& aData) {
  if (IsDeliverable()) {
    cGuiMessageData data = aData;
    data.mMessage = eGuiMessage_ChildLostFocus;
    if (!OnMessage(eGuiMessage_ChildLostFocus, data)) OnChildLostFocus(data);
    ProcessCallbacks(eGuiMessage_ChildLostFocus, data);
  }
  if (mpParent) mpParent->ChildLostFocus(aData);
}

void iWidget::PostSceneDrawPass(float afTimeValue) {
  // Returning here skips the whole subtree, so nothing below a hidden widget is visited.
  if (!mbVisible) return;
  if (IsDeliverable()) {
    cGuiMessageData data(afTimeValue);
    data.mMessage = eGuiMessage_OnPostSceneDraw;
    OnMessage(eGuiMessage_OnPostSceneDraw, data);
    ProcessCallbacks(eGuiMessage_OnPostSceneDraw, data);
  }
  // Reached even when this widget can't receive the message itself, for example because its
  // callbacks are disabled; each child is checked in its own call.
  for (iWidget* pChild : mlstChildren) pChild->PostSceneDrawPass(afTimeValue);
}

}  // namespace vyke
