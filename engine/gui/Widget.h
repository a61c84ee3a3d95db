#pragma once

// iWidget: the base of every widget of the retained-mode GUI. A widget lives in one GUI set, which
// creates, owns and destroys it; widgets form a tree under the set's root widget. A widget owns its
// texts, callback lists and focus-navigation table, not its children (the set owns them) nor its
// shortcuts (the set owns those too).

#include <array>
#include <list>
#include <vector>

#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiSkinTypes.h"
#include "engine/gui/GuiTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGui;
class cGuiClipArea;
class cGuiGfxElement;
class cGuiGlobalShortcut;
class cGuiSet;
class cGuiSkin;
class cGuiSkinFont;
class iFontData;
class iWidget;

using tWidgetList = std::list<iWidget*>;
using tWidgetListIt = tWidgetList::iterator;

class iWidget : public iScriptableBaseClass {
  friend class cGuiSet;

 public:
  ~iWidget() override;
  iWidget(const iWidget&) = delete;
  iWidget& operator=(const iWidget&) = delete;

  tString GetScriptableClassName() const override { return "iWidget"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // ---- Lifecycle and type ----
  // Called once by the set after the widget was attached to its parent.
  void Init();
  eWidgetType GetType() const { return mType; }
  cGuiSet* GetSet() const { return mpSet; }
  cGuiSkin* GetSkin() const { return mpSkin; }
  cGui* GetGui() const { return mpGui; }
  iWidget* GetParent() const { return mpParent; }
  const tWidgetList& GetChildren() const { return mlstChildren; }
  void SetName(const tString& asName) { msName = asName; }
  const tString& GetName() const { return msName; }

  // ---- Tree ----
  virtual void AttachChild(iWidget* apChild);
  virtual void RemoveChild(iWidget* apChild);

  // ---- Geometry ----
  void SetPosition(const cVector3f& avPos);
  const cVector3f& GetLocalPosition() const { return mvPosition; }
  void SetGlobalPosition(const cVector3f& avPos);
  const cVector3f& GetGlobalPosition();
  void SetChildrenOffset(const cVector3f& avOffset);
  const cVector3f& GetChildrenOffset() const { return mvChildrenOffset; }
  void SetScrollAmount(const cVector3f& avAmount);
  const cVector3f& GetScrollAmount() const { return mvScrollAmount; }
  void SetAffectedByScroll(bool abX);
  bool GetAffectedByScroll() const { return mbAffectedByScroll; }
  void SetSize(const cVector2f& avSize);
  const cVector2f& GetSize() const { return mvSize; }
  void CenterGlobalPositionInSet();
  cVector3f GlobalToLocalPosition(const cVector3f& avPos);
  cVector2f GlobalToLocalPosition(const cVector2f& avPos);
  cVector2f GetOffsetFromMouse(const cGuiMessageData& aData);

  // ---- Flags and state ----
  void SetEnabled(bool abX);
  // Own flag and every ancestor's.
  bool IsEnabled() const;
  void SetVisible(bool abX);
  bool IsVisible() const;
  void SetClipActive(bool abX) { mbClipActive = abX; }
  bool GetClipActive() const { return mbClipActive; }
  // The widget or an ancestor clips.
  bool ClipsGraphics() const;
  void SetColorMul(const cColor& aColor) { mColorMul = aColor; }
  const cColor& GetColorMul() const { return mColorMul; }
  bool GetMouseIsOver() const { return mbMouseIsOver; }
  bool IsRightUnderMouse() const;
  bool HasFocus() const;
  bool HasAttention() const;
  bool IsConnectedTo(iWidget* apWidget, bool abIsStartWidget = true);
  void SetConnectedToChildren(bool abX) { mbConnectedToChildren = abX; }
  bool IsConnectedToChildren() const { return mbConnectedToChildren; }
  void SetGlobalKeyPressListener(bool abX) { mbGlobalKeyPressListener = abX; }
  bool IsGlobalKeyPressListener() const { return mbGlobalKeyPressListener; }
  void SetGlobalUIInputListener(bool abX) { mbGlobalUIInputListener = abX; }
  bool IsGlobalUIInputListener() const { return mbGlobalUIInputListener; }
  void SetCallbacksDisabled(bool abX) { mbCallbacksDisabled = abX; }
  bool GetCallbacksDisabled() const { return mbCallbacksDisabled; }
  void SetUserValue(int alX) { mlUserValue = alX; }
  int GetUserValue() const { return mlUserValue; }
  cGuiGfxElement* GetPointerGfx() const { return mpPointerGfx; }
  int GetCursorType() const { return mlCursorType; }
  // Only the four single directions have an entry; diagonals are ignored.
  void SetFocusNavigation(eUIArrow aDir, iWidget* apWidget);
  iWidget* GetFocusNavigation(eUIArrow aDir) const;
  bool HasFocusNavigation() const;

  // ---- Text, tool tip and fonts ----
  void SetText(const tWString& asText);
  const tWString& GetText() const { return msText; }
  void SetToolTip(const tWString& asText);
  // The nearest tool tip on the way to the root, this widget first.
  const tWString& GetToolTip();
  iWidget* GetToolTipWidget();
  void SetToolTipEnabled(bool abX) { mbToolTipEnabled = abX; }
  bool GetToolTipEnabled() const { return mbToolTipEnabled; }
  virtual void SetDefaultFontType(iFontData* apFont) { mpDefaultFontType = apFont; }
  iFontData* GetDefaultFontType() const { return mpDefaultFontType; }
  virtual void SetDefaultFontColor(const cColor& aColor) { mDefaultFontColor = aColor; }
  const cColor& GetDefaultFontColor() const { return mDefaultFontColor; }
  virtual void SetDefaultFontSize(const cVector2f& avSize) { mvDefaultFontSize = avSize; }
  const cVector2f& GetDefaultFontSize() const { return mvDefaultFontSize; }

  // ---- Input ----
  // Both edges count as inside; every clipping ancestor must contain the point too.
  virtual bool PointIsInside(const cVector2f& avPoint, bool abOnlyClipped);
  bool PointIsInsideParentClip(const cVector2f& avPoint);
  virtual cGuiGlobalShortcut* AddShortcut(int alKeyModifiers, eKey aKey, eGuiMessage aMsg = eGuiMessage_ButtonPressed,
                                          const cGuiMessageData& aData = cGuiMessageData(),
                                          bool abBypassVisibility = true, bool abBypassEnabled = true);
  const std::vector<cGuiGlobalShortcut*>& GetShortcuts() const { return mvShortcuts; }

  // ---- Messages ----
  bool ProcessMessage(eGuiMessage aMessage, const cGuiMessageData& aData, bool abSkipVisCheck = false,
                      bool abSkipEnabledCheck = false);
  // No duplicate check and no removal: callbacks live as long as the widget.
  void AddCallback(eGuiMessage aMessage, void* apObject, tGuiCallbackFunc apFunc);
  // Runs the update message (deliverable widgets only) and then OnUpdate in every case.
  void Update(float afTimeStep);
  virtual bool GotFocus(const cGuiMessageData& aData);
  virtual void ChildGotFocus(const cGuiMessageData& aData);
  virtual bool GotTabFocus(const cGuiMessageData& aData);
  virtual void ChildGotTabFocus(iWidget* apChild, const cGuiMessageData& aData);
  virtual bool LostFocus(const cGuiMessageData& aData);
  virtual void ChildLostFocus(const cGuiMessageData& aData);
  void PostSceneDrawPass(float afTimeValue);

  // ---- Drawing ----
  // The recursive draw pass; apClipArea is the area the widget is drawn in.
  void Draw(float afTimeStep, cGuiClipArea* apClipArea);

  // Free pointer for the application; the GUI never reads it.
  void* mpUserData = nullptr;

 protected:
  iWidget(eWidgetType aType, cGuiSet* apSet, cGuiSkin* apSkin);

  // ---- Hooks ----
  virtual void OnAttachChild(iWidget* apChild) { (void)apChild; }
  virtual void OnRemoveChild(iWidget* apChild) { (void)apChild; }
  virtual void OnLoadGraphics() {}
  virtual void OnChangeSize() {}
  virtual void OnChangePosition() {}
  virtual void OnChangeText() {}
  virtual void OnChildUpdate(iWidget* apChild) { (void)apChild; }
  virtual void OnInit() {}
  virtual void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) {
    (void)afTimeStep;
    (void)apClipArea;
  }
  virtual void OnDrawAfterClip(float afTimeStep, cGuiClipArea* apClipArea) {
    (void)afTimeStep;
    (void)apClipArea;
  }
  virtual cGuiClipArea* CreateChildClipRegion(cGuiClipArea* apParentArea);
  virtual void OnUpdate(float afTimeStep) { (void)afTimeStep; }

  // ---- Handlers: true when the message was handled ----
  virtual bool OnMessage(eGuiMessage aMessage, const cGuiMessageData& aData) {
    (void)aMessage;
    (void)aData;
    return false;
  }
  virtual bool OnMouseMove(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnMouseDown(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnMouseUp(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnMouseDoubleClick(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnMouseEnter(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnMouseLeave(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnGotFocus(const cGuiMessageData& aData) {
    (void)aData;
    return mbEnabled;
  }
  virtual bool OnChildGotFocus(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnGotTabFocus(const cGuiMessageData& aData) {
    (void)aData;
    return mbEnabled;
  }
  virtual bool OnLostFocus(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnChildLostFocus(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnKeyPress(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnKeyRelease(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnUIArrowPress(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnUIArrowRelease(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnUIButtonPress(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnUIButtonRelease(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnUIButtonDoublePress(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnGetUINavFocus(const cGuiMessageData& aData) { return Unhandled(aData); }
  virtual bool OnLoseUINavFocus(const cGuiMessageData& aData) { return Unhandled(aData); }
  // A widget whose content lives in an inner widget creates and returns it here.
  virtual iWidget* CreateChildContainer() { return nullptr; }

  // ---- Drawing for subclasses ----
  // Borders: right, left, up, down; corners: left-up, right-up, right-down, left-down.
  void DrawBordersAndCorners(cGuiGfxElement* apBackground, cGuiGfxElement* const apBorders[4],
                             cGuiGfxElement* const apCorners[4], const cVector3f& avPos, const cVector2f& avSize,
                             bool abBordersOutside);
  void DrawDefaultText(const tWString& asText, const cVector3f& avPos, eFontAlign aAlign);
  void DrawDefaultText(const tWString& asText, const cVector3f& avPos, eFontAlign aAlign, const cColor& aColor);
  void DrawDefaultTextHighlighted(const tWString& asText, const cVector3f& avPos, eFontAlign aAlign);
  void DrawSkinFontText(const tWString& asText, eGuiSkinFont aFont, const cVector3f& avPos, eFontAlign aAlign);

  bool IsSettingText() const { return mbSettingText; }
  bool IsInitializing() const { return mbInitializing; }
  bool IsInternalChild() const { return mbInternalChild; }

  cGuiSet* mpSet;
  cGuiSkin* mpSkin;
  cGui* mpGui;
  tWString msText;
  cVector3f mvPosition = cVector3f(0, 0, 0);
  cVector3f mvGlobalPosition = cVector3f(0, 0, 0);
  cVector2f mvSize = cVector2f(0, 0);
  cVector3f mvChildrenOffset = cVector3f(0, 0, 0);
  cVector3f mvScrollAmount = cVector3f(0, 0, 0);
  bool mbAffectedByScroll = true;
  tString msName;
  eWidgetType mType;
  cGuiSkinFont* mpDefaultSkinFont = nullptr;
  iFontData* mpDefaultFontType = nullptr;
  cColor mDefaultFontColor = cColor(0, 0, 0, 1);
  cColor mDefaultFontHighlightColor = cColor(0, 0, 0, 1);
  cVector2f mvDefaultFontSize = cVector2f(0, 0);
  iWidget* mpParent = nullptr;
  // This widget's entry in its parent's mlstChildren, valid while mpParent is set.
  tWidgetListIt mItInParent;
  tWidgetList mlstChildren;
  iWidget* mpChildContainer = nullptr;
  bool mbInitializing = false;
  bool mbInternalChild = false;
  bool mbEnabled = true;
  bool mbVisible = true;
  cColor mColorMul = cColor(1, 1, 1, 1);
  bool mbMouseIsOver = false;
  bool mbClipActive = false;
  cGuiGfxElement* mpPointerGfx = nullptr;
  // 0 arrow, 1 text beam.
  int mlCursorType = 0;
  bool mbConnectedToChildren = true;
  bool mbToolTipEnabled = false;
  tWString msToolTip;
  std::vector<cGuiGlobalShortcut*> mvShortcuts;
  bool mbGlobalKeyPressListener = false;
  bool mbGlobalUIInputListener = false;
  bool mbSettingText = false;
  bool mbCallbacksDisabled = false;
  std::vector<tGuiCallbackList> mvCallbackLists;
  bool mbGlobalPositionDirty = true;
  int mlUserValue = 0;
  // Index = base-2 logarithm of the arrow: up, right, down, left.
  std::array<iWidget*, 4> mvFocusNavigation = {nullptr, nullptr, nullptr, nullptr};

 private:
  static bool Unhandled(const cGuiMessageData& aData) {
    (void)aData;
    return false;
  }
  // Deliverable: callbacks on, the widget and every ancestor visible and enabled.
  bool IsDeliverable() const;
  // Runs the callbacks of the message; true when any returned true.
  bool ProcessCallbacks(eGuiMessage aMessage, const cGuiMessageData& aData);
  // The per-message handler; false for messages without one.
  bool CallHandler(eGuiMessage aMessage, const cGuiMessageData& aData);
  // Marks the widget and its subtree dirty and tells each of them it moved.
  void SetPositionUpdated();
  void NotifyParentChildUpdate();
  void SetMouseIsOver(bool abX) { mbMouseIsOver = abX; }
  // Takes the default font from the skin and lets the subclass load its graphics.
  void LoadGraphics();
  static cGuiGfxElement* SkinPointerGfx(cGuiSkin* apSkin);
  static float TextWidth(iFontData* apFont, const cVector2f& avSize, const tWString& asText);
};

}  // namespace vyke
