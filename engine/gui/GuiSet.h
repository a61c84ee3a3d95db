#pragma once

// cGuiSet: one independent screen of widgets. The GUI module creates sets by name and forwards
// input, update and draw calls to them. A set owns its root widget, every widget created in it,
// its shortcuts, its draw queue and its clip areas; the focus, attention, mouse and tab references
// are not owning. The scene and the renderer see it through iGuiSetRenderSource.

#include <cstdarg>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/gui/GuiDrawObject.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiTypes.h"
#include "engine/gui/Widget.h"
#include "engine/scene/GuiSetRenderSource.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cGraphics;
class cGui;
class cGuiGfxElement;
class cGuiGlobalShortcut;
class cGuiSkin;
class cResources;
class cScene;
class cSound;
class iFontData;
class iGpuProgram;
class iTexture;
class cWidgetWindow;
class cWidgetFrame;
class cWidgetButton;
class cWidgetLabel;
class cWidgetSlider;
class cWidgetImage;
class cWidgetDummy;
class iWidgetMenu;
class cWidgetContextMenu;
class cWidgetMainMenu;
class cWidgetMenuItem;
class cWidgetTabFrame;
class cWidgetTab;
class cWidgetGroup;
class cWidgetCollapsiblePane;
class cWidgetCollapsiblePaneContainer;
class iGuiPopUp;
class cGuiPopUpMessageBox;
class cGuiPopUpCustom;
enum eWidgetSliderOrientation : int;

class cGuiSet : public iGuiSetRenderSource, public iScriptableBaseClass {
 public:
  // Only the GUI module's CreateSet calls this. The virtual size starts at the screen size.
  cGuiSet(const tString& asName, cGui* apGui, cGuiSkin* apSkin, cResources* apResources, cGraphics* apGraphics,
          cSound* apSound, cScene* apScene);
  ~cGuiSet() override;
  cGuiSet(const cGuiSet&) = delete;
  cGuiSet& operator=(const cGuiSet&) = delete;

  tString GetScriptableClassName() const override { return "cGuiSet"; }

  // ---- Identity and settings ----
  const tString& GetName() const override { return msName; }
  cGui* GetGui() const { return mpGui; }
  cGraphics* GetGraphics() const { return mpGraphics; }
  void SetSkin(cGuiSkin* apSkin);
  cGuiSkin* GetSkin() const { return mpSkin; }
  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }
  void SetDrawMouse(bool abX) { mbDrawMouse = abX; }
  bool GetDrawMouse() const { return mbDrawMouse; }
  void SetMouseZ(float afZ) { mfMouseZ = afZ; }
  float GetMouseZ() const { return mfMouseZ; }
  void SetCurrentPointer(cGuiGfxElement* apGfx) { mpCurrentPointer = apGfx; }
  cGuiGfxElement* GetCurrentPointer() const { return mpCurrentPointer; }
  int GetCurrentCursorType() const { return mlCurrentCursorType; }
  void SetMouseMovementEnabled(bool abX) { mbMouseMovementEnabled = abX; }
  bool GetMouseMovementEnabled() const { return mbMouseMovementEnabled; }
  const cVector2f& GetMousePos() const { return mvMousePos; }
  // Which buttons are held; false for values that are not one button flag.
  bool GetMouseButtonDown(eGuiMouseButton aButton) const;

  // The root widget's size does not follow; see SetRootWidgetClips.
  void SetVirtualSize(const cVector2f& avSize, float afMinZ, float afMaxZ,
                      const cVector2f& avOffset = cVector2f(0, 0));
  const cVector2f& GetVirtualSize() const override { return mvVirtualSize; }
  const cVector2f& GetVirtualSizeOffset() const { return mvVirtualSizeOffset; }
  float GetVirtualMinZ() const { return mfVirtualMinZ; }
  float GetVirtualMaxZ() const { return mfVirtualMaxZ; }
  void SetRootWidgetClips(bool abX);
  bool GetRootWidgetClips() const;

  void SetIs3D(bool abX) { mbIs3D = abX; }
  bool Is3D() const override { return mbIs3D; }
  void Set3DSize(const cVector3f& avSize) { mv3DSize = avSize; }
  const cVector3f& Get3DSize() const { return mv3DSize; }
  void Set3DTransform(const cMatrixf& aMtx) { m3DTransform = aMtx; }
  const cMatrixf& Get3DTransform() const { return m3DTransform; }
  void SetCullBackface(bool abX) { mbCullBackface = abX; }
  bool GetCullBackface() const { return mbCullBackface; }
  void SetDrawPriority(int alX) { mlDrawPriority = alX; }
  int GetDrawPriority() const override { return mlDrawPriority; }
  void SetLastWindowZ(float afZ) { mfLastWindowZ = afZ; }
  float GetLastWindowZ() const { return mfLastWindowZ; }
  void SetRenderClearColor(const cColor& aColor) { mRenderClearColor = aColor; }
  const cColor& GetRenderClearColor() const override { return mRenderClearColor; }
  bool GetScaleInputToVirtualSize() const { return mbScaleInputToVirtualSize; }
  // This set is the GUI module's focused set.
  bool HasFocus() const;

  // ---- Widgets ----
  iWidget* GetRootWidget() const { return mpRootWidget; }
  // Puts the widget at the front of the widget list, attaches it (to the root when apParent is null)
  // and initialises it. The widget factories and the tests' own widget kinds come through here.
  void AddWidget(iWidget* apWidget, iWidget* apParent);
  iWidget* GetWidgetFromName(const tString& asName) const;
  void DestroyWidget(iWidget* apWidget, bool abDestroyChildren = false);
  void DestroyAllWidgets();
  // True for null and for widgets of the widget list (the root widget is not in it).
  bool IsValidWidget(iWidget* apWidget) const;
  void ResetMouseOver();
  const tWidgetList& GetWidgetList() const { return mlstWidgets; }
  bool IsDestroyingAll() const { return mbDestroyingAll; }
  // Keeps the set's index of navigation links up to date: a widget of this set now links to
  // apNewTarget instead of apOldTarget (either may be null). iWidget::SetFocusNavigation calls it.
  void ChangeFocusNavigationLink(iWidget* apSource, iWidget* apOldTarget, iWidget* apNewTarget);
  // Moves the widget inside the virtual screen, z unchanged.
  void ClampWidgetToSet(iWidget* apWidget);

  // ---- Widget and pop-up factories (GuiSetFactories.cpp) ----
  cWidgetWindow* CreateWidgetWindow(int alFlags = 0, const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                    const cVector2f& avSize = cVector2f(0, 0), const tWString& asText = tWString(),
                                    iWidget* apParent = nullptr, const tString& asName = tString());
  cWidgetFrame* CreateWidgetFrame(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                  const cVector2f& avSize = cVector2f(0, 0), bool abDrawFrame = false,
                                  iWidget* apParent = nullptr, bool abHScrollBar = false, bool abVScrollBar = false,
                                  const tString& asName = tString());
  cWidgetButton* CreateWidgetButton(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                    const cVector2f& avSize = cVector2f(0, 0), const tWString& asText = tWString(),
                                    iWidget* apParent = nullptr, bool abToggleable = false,
                                    const tString& asName = tString());
  cWidgetLabel* CreateWidgetLabel(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                  const cVector2f& avSize = cVector2f(-1, -1), const tWString& asText = tWString(),
                                  iWidget* apParent = nullptr, const tString& asName = tString());
  cWidgetSlider* CreateWidgetSlider(eWidgetSliderOrientation aOrientation,
                                    const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                    const cVector2f& avSize = cVector2f(0, 0), int alMaxValue = 10,
                                    iWidget* apParent = nullptr, const tString& asName = tString());
  cWidgetImage* CreateWidgetImage(const tString& asFile = tString(), const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                  const cVector2f& avSize = cVector2f(-1, -1),
                                  eGuiMaterial aMaterial = eGuiMaterial_Alpha, bool abAnimate = false,
                                  iWidget* apParent = nullptr, const tString& asName = tString());
  cWidgetDummy* CreateWidgetDummy(const cVector3f& avLocalPos = cVector3f(0, 0, 0), iWidget* apParent = nullptr,
                                  const tString& asName = tString());
  // ---- Menus, tabs, collapsible panes and groups (GuiSetFactoriesMenus.cpp) ----
  // Hidden and of size zero until shown.
  cWidgetContextMenu* CreateWidgetContextMenu(iWidget* apParent = nullptr, const tString& asName = tString());
  cWidgetMainMenu* CreateWidgetMainMenu(iWidget* apParent = nullptr, const tString& asName = tString());
  // Null (logged) for a menu of no set or another set.
  cWidgetMenuItem* CreateWidgetMenuItem(iWidgetMenu* apParentMenu, const tWString& asText);
  cWidgetTabFrame* CreateWidgetTabFrame(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                        const cVector2f& avSize = cVector2f(0, 0), iWidget* apParent = nullptr,
                                        bool abAllowHScroll = false, bool abAllowVScroll = false,
                                        const tString& asName = tString());
  // Null (logged) for a frame of no set or another set.
  cWidgetTab* CreateWidgetTab(cWidgetTabFrame* apFrame, const tWString& asText = tWString(),
                              const tString& asName = tString());
  cWidgetGroup* CreateWidgetGroup(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                  const cVector2f& avSize = cVector2f(0, 0), const tWString& asText = tWString(),
                                  iWidget* apParent = nullptr, const tString& asName = tString());
  cWidgetCollapsiblePaneContainer* CreateWidgetCollapsiblePaneContainer(
      const cVector3f& avLocalPos = cVector3f(0, 0, 0), iWidget* apParent = nullptr,
      const tString& asName = tString());
  cWidgetCollapsiblePane* CreateWidgetCollapsiblePane(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                                      const tWString& asText = tWString(),
                                                      iWidget* apParent = nullptr, const tString& asName = tString());
  cGuiPopUpMessageBox* CreatePopUpMessageBox(const tWString& asLabel, const tWString& asText,
                                             const tWString& asButton1, const tWString& asButton2,
                                             void* apCallbackObject, tGuiCallbackFunc apCallback);
  cGuiPopUpCustom* CreatePopUpCustom(cWidgetWindow* apWindow);
  // The on-screen keyboard for a text box of this set; null (logged) for any other box.
  class cGuiPopUpUIKeyboard* CreatePopUpUIKeyboard(class cWidgetTextBox* apTextBox);
  // The colour picker on the caller's colour (GuiSetColorPicker.cpp).
  class cGuiPopUpColorPicker* CreatePopUpColorPicker(cColor* apDestColor, void* apResultObject,
                                                     tGuiCallbackFunc apResultCallback, void* apChangeObject,
                                                     tGuiCallbackFunc apChangeCallback);
  // ---- Control and file-picker factories (GuiSetFactoriesControls.cpp) ----
  // The classes are declared where they are first used.
  class cWidgetCheckBox* CreateWidgetCheckBox(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                              const cVector2f& avSize = cVector2f(0, 0),
                                              const tWString& asText = tWString(), iWidget* apParent = nullptr,
                                              const tString& asName = tString());
  class cWidgetTextBox* CreateWidgetTextBox(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                            const cVector2f& avSize = cVector2f(0, 0),
                                            const tWString& asText = tWString(), iWidget* apParent = nullptr,
                                            // An eWidgetTextBoxInputType.
                                            int alInputType = 0, float afNumericAdd = 0.1f, bool abShowButtons = true,
                                            const tString& asName = tString());
  class cWidgetTreeView* CreateWidgetTreeView(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                              const cVector2f& avSize = cVector2f(0, 0), iWidget* apParent = nullptr,
                                              const tString& asName = tString());
  class cWidgetListBox* CreateWidgetListBox(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                            const cVector2f& avSize = cVector2f(0, 0), iWidget* apParent = nullptr,
                                            const tString& asName = tString());
  class cWidgetMultiPropertyListBox* CreateWidgetMultiPropertyListBox(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                                                      const cVector2f& avSize = cVector2f(0, 0),
                                                                      iWidget* apParent = nullptr,
                                                                      const tString& asName = tString());
  class cWidgetComboBox* CreateWidgetComboBox(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                              const cVector2f& avSize = cVector2f(0, 0),
                                              const tWString& asText = tWString(), iWidget* apParent = nullptr,
                                              const tString& asName = tString());
  // Lays the picker out, points it at the destination, whose file name fills the name box, and
  // adds the one category.
  class cGuiPopUpFilePicker* CreatePopUpSaveFilePicker(tWString& asFileName, const tWString& asCategory,
                                                       const tWString& asFilter, const tWString& asStartPath,
                                                       bool abShowHidden, void* apCallbackObject,
                                                       tGuiCallbackFunc apCallback,
                                                       const tWString& asStartFilename = tWString());
  // With abAddAllFiles the category "All files" ("*.*") is added.
  class cGuiPopUpFilePicker* CreatePopUpLoadFilePicker(std::vector<tWString>& avFileList, bool abAddAllFiles,
                                                       const tWString& asStartPath, bool abShowHidden,
                                                       void* apCallbackObject, tGuiCallbackFunc apCallback);
  // The z the next pop-up would get, without taking it.
  float GetPopUpZ() const { return mfPopUpZ; }
  // Appends unless listed already; the next Update deletes the listed pop-ups first.
  void DestroyPopUpLater(iGuiPopUp* apPopUp);

  // ---- Focus and attention ----
  void SetFocusedWidget(iWidget* apWidget, bool abCheckForValidity = false);
  iWidget* GetFocusedWidget() const { return mpFocusedWidget; }
  void SetAttentionWidget(iWidget* apWidget, bool abClearFocus, bool abCheckForValidity = false);
  iWidget* GetAttentionWidget() const { return mpAttentionWidget; }
  void PushFocusedWidget();
  void PopFocusedWidget();
  void PushAttentionWidget();
  void PopAttentionWidget(bool abClearFocus);
  size_t GetAttentionStackSize() const { return mlstAttentionStack.size(); }
  void SetDefaultFocusNavWidget(iWidget* apWidget, bool abCheckForValidity = false);
  iWidget* GetDefaultFocusNavWidget() const { return mpDefaultFocusNavWidget; }
  void PushDefaultFocusNavWidget();
  void PopDefaultFocusNavWidget();
  iWidget* GetWidgetUnderMouse() const { return mpWidgetUnderMouse; }

  // ---- Windows, tab order and pop-ups ----
  // The window factory appends each window it creates; bottom first.
  void AddWindow(iWidget* apWindow);
  void SetWindowOnTop(iWidget* apWindow);
  void RemoveWindow(iWidget* apWindow);
  const tWidgetList& GetWindows() const { return mlstWindows; }
  void AddToTabOrder(iWidget* apWidget);
  const tWidgetList& GetTabOrder() const { return mlstTabOrder; }
  iWidget* GetCurrentTabWidget() const { return mpCurrentTabWidget; }
  // The z of the next pop-up window: 20, 25, ... 495, then 20 again.
  float GetNextPopUpZ();
  // Every pop-up of the set counts itself in when made and out when destroyed; the set deletes the
  // ones still open when it destroys all its widgets or itself.
  void AddPopUp(iGuiPopUp* apPopUp);
  void RemovePopUp(iGuiPopUp* apPopUp);
  int GetPopUpCount() const { return mlPopUpCount; }
  const std::list<iGuiPopUp*>& GetPopUps() const { return mlstPopUps; }

  // ---- Input (Forwarded by the GUI module to its focused set) ----
  // True when a widget handled the message; input messages only.
  bool SendMessage(eGuiMessage aMessage, const cGuiMessageData& aData);
  cGuiGlobalShortcut* AddGlobalShortcut(int alKeyModifiers, eKey aKey, iWidget* apWidget, eGuiMessage aMsg,
                                        const cGuiMessageData& aData, bool abBypassVisibility, bool abBypassEnabled);
  void DestroyGlobalShortcut(cGuiGlobalShortcut* apShortcut);
  void SetGlobalShortcutsActive(bool abX) { mbGlobalShortcutsActive = abX; }
  bool GetGlobalShortcutsActive() const { return mbGlobalShortcutsActive; }
  // Places a context menu at the position, inside the virtual screen's right and bottom edges, and
  // gives its top-most menu the attention and it the focus. A sub-menu of a context menu stands at
  // its parent menu's z; any other menu on top of every earlier menu, one z step higher. Any widget
  // is taken, not only a menu: one that is no menu is placed and shown like a top menu, with no
  // highlight to clear, instead of being refused.
  void ShowContextMenu(iWidget* apMenu, const cVector3f& avPosition);
  // The z the next menu on top opens at.
  float GetContextMenuZ() const { return mfContextMenuZ; }
  // A menu that took a z step gives it back when it hides, so that opening and closing menus
  // never climbs out of the z range. The next menu then opens one step above the highest menu
  // still holding a step (at the first z when none does), never at the z of one still shown.
  void ReleaseContextMenuZ(const iWidgetMenu* apMenu);
  void SetWidgetOrderDirty() { mbWidgetOrderDirty = true; }
  void SetWidgetsChanged() { mbWidgetsChanged = true; }
  iWidget* GetToolTipSource() const { return mpToolTipSource; }
  // Forgets the widget as tool-tip source when it is the source.
  void ClearToolTipSource(iWidget* apWidget);
  iWidget* GetToolTipFrame() const { return mpToolTipFrame; }
  iWidget* GetToolTipLabel() const { return mpToolTipLabel; }

  // ---- Per frame ----
  void Update(float afTimeStep);

  // ---- Drawing (the draw pass, Render and ClearDrawQueue frame it) ----
  void DrawGfx(cGuiGfxElement* apGfx, const cVector3f& avPos, const cVector2f& avSize = cVector2f(-1, -1),
               const cColor& aColor = cColor(1, 1, 1, 1), eGuiMaterial aMaterial = eGuiMaterial_LastEnum,
               float afRotationAngle = 0, bool abUseCustomPivot = false,
               const cVector3f& avCustomPivot = cVector3f(0, 0, 0), bool abUseCustomUv = false,
               const cVector2f& avUvMin = cVector2f(0, 0), const cVector2f& avUvMax = cVector2f(1, 1),
               const cColor& aVtxColor0 = cColor(1, 1, 1, 1), const cColor& aVtxColor1 = cColor(1, 1, 1, 1),
               const cColor& aVtxColor2 = cColor(1, 1, 1, 1), const cColor& aVtxColor3 = cColor(1, 1, 1, 1));
  // avSize is the glyph size.
  void DrawFont(const tWString& asText, iFontData* apFont, const cVector3f& avPos, const cVector2f& avSize,
                const cColor& aColor, eFontAlign aAlign = eFontAlign_Left,
                eGuiMaterial aMaterial = eGuiMaterial_FontNormal);
  void DrawFontFormatted(iFontData* apFont, const cVector3f& avPos, const cVector2f& avSize, const cColor& aColor,
                         const wchar_t* asFormat, ...);
  void DrawAll(float afTimeStep) override;
  void PostSceneDrawAll(float afTimeValue);
  void Render(cFrustum* apFrustum) override;
  void ClearDrawQueue();
  void SetRenderToTexture(bool abX) override { mbRenderToTexture = abX; }
  bool GetRenderToTexture() const { return mbRenderToTexture; }
  // Ratio = pixel size / virtual size per axis, at most afScale; the pixel offset places the
  // virtual origin at the pixel position.
  void SetTexturePixelMapping(const cVector2f& avPixelPos, const cVector2f& avPixelSize, float afScale) override;
  const cVector2f& GetPixelRatio() const { return mvPixelRatio; }
  const cVector2f& GetPixelOffset() const { return mvPixelOffset; }
  const tGuiDrawQueue& GetDrawQueue() const { return mDrawQueue; }
  cGuiClipArea* GetRootClipArea() { return &mRootClipArea; }
  cGuiClipArea* GetCurrentClipArea() const { return mpCurrentClipArea; }
  void SetCurrentClipArea(cGuiClipArea* apArea) { mpCurrentClipArea = apArea; }
  // Added to every queued position; the border drawing moves it.
  void SetDrawOffset(const cVector3f& avOffset) { mvDrawOffset = avOffset; }
  const cVector3f& GetDrawOffset() const { return mvDrawOffset; }

  static constexpr float kToolTipDelay = 0.5f;
  static constexpr float kFirstContextMenuZ = 500;
  static constexpr float kContextMenuZStep = 5;

 private:
  void SortWidgets();
  // Whether a widget met in a walk over a copy of the widget list still exists; the list is
  // searched only when some widget was destroyed since the walk began.
  // A walk over a copy of the widget list, from construction to destruction: the widgets
  // destroyed meanwhile are noted so that the walk can skip them without searching the list.
  struct cWidgetWalk {
    explicit cWidgetWalk(cGuiSet* apSet) : mpSet(apSet), mlStamp(apSet->mlWidgetDestroyCount) {
      ++apSet->mlWalkDepth;
    }
    ~cWidgetWalk() {
      if (--mpSet->mlWalkDepth == 0) mpSet->mmapDestroyedInWalk.clear();
    }
    cWidgetWalk(const cWidgetWalk&) = delete;
    cWidgetWalk& operator=(const cWidgetWalk&) = delete;
    cGuiSet* mpSet;
    unsigned mlStamp;
  };
  std::shared_ptr<const std::vector<iWidget*>> WidgetSnapshot();
  // The widget of a walk that began at alDestroyCount is still alive.
  bool IsLive(iWidget* apWidget, unsigned alDestroyCount) const;
  bool IsAdmitted(iWidget* apWidget);
  bool OnMouseMove(const cGuiMessageData& aData);
  bool OnMouseDown(const cGuiMessageData& aData);
  bool OnMouseUp(const cGuiMessageData& aData);
  bool OnMouseDoubleClick(const cGuiMessageData& aData);
  bool OnKeyPress(const cGuiMessageData& aData);
  bool OnKeyRelease(const cGuiMessageData& aData);
  bool OnGamepadInput(const cGuiMessageData& aData);
  bool OnUIArrowPress(const cGuiMessageData& aData);
  bool OnUIArrowRelease(const cGuiMessageData& aData);
  bool OnUIButtonPress(eGuiMessage aMessage, const cGuiMessageData& aData);
  bool OnUIButtonDoublePress(const cGuiMessageData& aData);
  bool TabNavigate(const cGuiMessageData& aData);
  bool RunShortcut(const cKeyPress& aKey);
  // Drops every reference a destroyed widget may leave behind.
  void ForgetWidget(iWidget* apWidget);
  // The widget is in the widget list: one look-up in its index.
  bool HasWidget(const iWidget* apWidget) const { return mmapWidgetIndex.count(apWidget) != 0; }
  void EraseFromTabOrder(const iWidget* apWidget);
  void DestroyPendingPopUps();
  // The pending ones first, then the ones still open.
  void DestroyAllPopUps();
  void CreateToolTipWidgets();
  void UpdateToolTip(float afTimeStep);
  // The program GUI quads are drawn with and the white texel plain quads sample; made on first use.
  bool CreateRenderObjects();
  void RenderQueue(const cMatrixf& a_mtxModelViewProjection);
  void ApplyScissor(cGuiClipArea* apArea);
  // The pixels the scissor of a limited clip area lets through.
  cGuiPixelRect ScissorPixels(const cGuiClipArea* apArea) const;
  // The draws of the queue, in its order, without what later opaque quads paint over: an item
  // partly under them is drawn once per rectangle left of its scissor, one wholly under them, or
  // painting no pixel inside its scissor, not at all; one its scissor cannot cut is drawn without it.
  void ListVisibleDraws(std::vector<tGuiDraw>& avDraws) const;
  static bool DrawPointer(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cGui* mpGui;
  cGuiSkin* mpSkin;
  tString msName;
  cResources* mpResources;
  cGraphics* mpGraphics;
  cSound* mpSound;
  cScene* mpScene;

  iWidget* mpAttentionWidget = nullptr;
  tWidgetList mlstAttentionStack;
  iWidget* mpFocusedWidget = nullptr;
  tWidgetList mlstFocusStack;
  iWidget* mpWidgetUnderMouse = nullptr;
  iWidget* mpRootWidget = nullptr;
  tWidgetList mlstWidgets;
  // mlstWidgets as it stands, for the walks of updates; made again after the list changes. A walk
  // keeps the copy it began with alive however the list changes under it.
  std::shared_ptr<const std::vector<iWidget*>> mpWidgetSnapshot;
  // Where each widget of mlstWidgets stands in it; sorting the list moves no entry's node.
  std::unordered_map<const iWidget*, tWidgetListIt> mmapWidgetIndex;
  // Per link target, the widgets whose navigation table names it (once per link).
  std::unordered_map<const iWidget*, std::unordered_multiset<iWidget*>> mmapFocusNavigationSources;
  // Grows with every destruction of widgets.
  unsigned mlWidgetDestroyCount = 0;
  // mlWidgetDestroyCount just after the last destruction of all widgets.
  unsigned mlDestroyAllCount = 0;
  // Walks running (they nest when a delivery dispatches again) and the widgets destroyed since
  // the outermost began, each with mlWidgetDestroyCount just after its destruction: a walk that
  // began before it skips the address, one that began later (a widget made again there) does not.
  int mlWalkDepth = 0;
  std::unordered_map<const iWidget*, unsigned> mmapDestroyedInWalk;
  tGuiDrawQueue mDrawQueue;
  int mlPopUpCount = 0;
  float mfPopUpZ = 20;
  float mfLastWindowZ = -1;
  float mfContextMenuZ = kFirstContextMenuZ;
  // The menus holding a z step, with the z each took.
  std::vector<std::pair<const iWidgetMenu*, float>> mvContextMenuZHolders;
  cVector2f mvVirtualSize = cVector2f(0, 0);
  cVector2f mvVirtualSizeOffset = cVector2f(0, 0);
  float mfVirtualMinZ = -1000;
  float mfVirtualMaxZ = 1000;
  cVector2f mvPixelRatio = cVector2f(1, 1);
  cVector2f mvPixelOffset = cVector2f(0, 0);
  bool mbRenderToTexture = false;
  cVector3f mvDrawOffset = cVector3f(0, 0, 0);
  bool mbCullBackface = false;
  bool mbIs3D = false;
  cVector3f mv3DSize = cVector3f(1, 1, 1);
  cMatrixf m3DTransform = cMatrixf_Identity;
  int mlDrawPriority = 0;
  bool mbActive = true;
  bool mbDrawMouse = true;
  float mfMouseZ = 1000;
  cGuiGfxElement* mpCurrentPointer = nullptr;
  int mlCurrentCursorType = 0;
  bool mvMouseButtonDown[kGuiMouseButtonNum] = {};
  cVector2f mvMousePos = cVector2f(0, 0);
  bool mbMouseMovementEnabled = true;
  cColor mRenderClearColor = cColor(0, 0, 0, 1);
  cGuiClipArea mRootClipArea;
  cGuiClipArea* mpCurrentClipArea = nullptr;
  bool mbGlobalShortcutsActive = true;
  std::list<cGuiGlobalShortcut*> mlstShortcuts;
  tWidgetList mlstWindows;
  bool mbWidgetOrderDirty = false;
  bool mbWidgetsChanged = false;
  bool mbScaleInputToVirtualSize = true;
  float mfToolTipTimer = 0;
  float mfToolTipDelay = kToolTipDelay;
  iWidget* mpToolTipSource = nullptr;
  bool mbToolTipBlocked = false;
  iWidget* mpToolTipFrame = nullptr;
  iWidget* mpToolTipInnerFrame = nullptr;
  iWidget* mpToolTipLabel = nullptr;
  tWidgetList mlstTabOrder;
  std::unordered_map<const iWidget*, tWidgetListIt> mmapTabOrderIndex;
  iWidget* mpCurrentTabWidget = nullptr;
  bool mbDestroyingAll = false;
  bool mbSavedDestroyingAll = false;
  iWidget* mpDestroySubtreeRoot = nullptr;
  iWidget* mpDefaultFocusNavWidget = nullptr;
  tWidgetList mlstDefaultFocusNavStack;
  std::list<iGuiPopUp*> mlstPopUpsToDestroy;
  std::list<iGuiPopUp*> mlstPopUps;
  iGpuProgram* mpProgram = nullptr;
  iTexture* mpWhiteTexture = nullptr;
  bool mbRenderObjectsTried = false;
};

}  // namespace vyke
