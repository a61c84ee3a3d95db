#pragma once

// cImGui: the immediate-mode GUI context. A script describes its interface anew every frame:
// input, Begin, widgets and drawing, End, then DrawAll hands the queued drawing to the GUI set.
// What outlives a frame lives here: the focus, one record per named widget, typed state
// variables in one float pool, the loaded images and fonts, the default look of each widget kind
// and the frame's input. Created and owned by cGui; main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/gui/ImGuiGfx.h"
#include "engine/gui/ImGuiTypes.h"
#include "engine/gui/ImGuiWidgetData.h"
#include "engine/scene/GuiSetRenderSource.h"
#include "engine/system/Math.h"

namespace vyke {

class cGraphics;
class cGui;
class cGuiGfxElement;
class cGuiSet;
class cResources;
class iFontData;

// The drawing modifiers: colour multipliers, input and UI-move switches, rotation and an icon.
struct cImGuiModifiers {
  cColor mColorMul = cColor(1, 1, 1, 1);
  cColor mTextColorMul = cColor(1, 1, 1, 1);
  bool mbUseUIPos = true;
  bool mbUseInput = true;
  float mfUISizeExpansionLeft = 0;
  float mfUISizeExpansionRight = 0;
  float mfUISizeExpansionTop = 0;
  float mfUISizeExpansionBottom = 0;
  float mfRotateAngle = 0;
  bool mbRotateCustomPivot = false;
  cVector2f mvRotatePivot = cVector2f(0, 0);
  cImGuiGfx mGfx;
};

class cImGui : public iScriptableBaseClass, public iImmediateGuiSource {
 public:
  // Floats the state-variable pool can address (16-bit positions).
  static constexpr int kMaxVarData = 65536;
  // Frames between two collision-check frames.
  static constexpr int kCollisionCheckInterval = 1000;

  cImGui(const tString& asName, cGui* apGui, cGuiSet* apSet, cResources* apResources, cGraphics* apGraphics);
  ~cImGui() override;
  cImGui(const cImGui&) = delete;
  cImGui& operator=(const cImGui&) = delete;

  tString GetScriptableClassName() const override { return "cImGui"; }
  // ---- Saving (ImGuiSave.cpp) ----
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Makes the context and its four record classes known to the save machinery; runs once.
  static void RegisterSavedClasses();
  // Saves the context into a fresh record of the class, or loads it from one, through the
  // class information as the engine's save does.
  void SaveToClassData(cSavedClassData* apData);
  void LoadFromClassData(cSavedClassData* apData);

  // ---- Frame ----
  void Begin(float afTimeStep);
  void End();
  // Draws what was queued since Begin; may run more than once per frame.
  void DrawAll() override;
  void DestroyAssets();

  const tString& GetName() const { return msName; }
  cGuiSet* GetSet() const { return mpSet; }
  bool IsFirstRun() const { return mbFirstRun; }
  float GetTimeStep() const { return mfTimeStep; }
  float GetTimeCount() const { return mfTimeCount; }
  void SetDrawUIDebugBoxes(bool abX) { mbDrawUIDebugBoxes = abX; }
  void SetShowMouseAutomatically(bool abX) { mbShowMouseAutomatically = abX; }
  bool GetShowMouseAutomatically() const { return mbShowMouseAutomatically; }
  void SetShowMouse(bool abX);
  bool GetShowMouse() const { return mbShowMouse; }
  void SetDefaultMouse(const cImGuiGfx& aGfx) { mDefaultMouse.CopyFrom(aGfx); }
  void SetDefaultFont(const cImGuiFont& aFont) { mDefaultFont.CopyFrom(aFont); }
  const cImGuiFont& GetDefaultFont() const { return mDefaultFont; }

  // The id of the name. While the collision check runs (alTableIdx 0 to 3, eImGuiHashTable) a
  // second name under one id is logged; any other table index skips the check.
  uint64_t GetIdFromNameAndCheckCollision(const tString& asName, int alTableIdx);

  // ---- Default widget data ----
  void SetDefaultButton(const cImGuiButtonData& aData) { mDefaultButton.CopyFrom(aData); }
  const cImGuiButtonData& GetDefaultButton() const { return mDefaultButton; }
  void SetDefaultSliderHorizontal(const cImGuiSliderData& aData) { mDefaultSliderHori.CopyFrom(aData); }
  const cImGuiSliderData& GetDefaultSliderHorizontal() const { return mDefaultSliderHori; }
  void SetDefaultSliderVertical(const cImGuiSliderData& aData) { mDefaultSliderVert.CopyFrom(aData); }
  const cImGuiSliderData& GetDefaultSliderVertical() const { return mDefaultSliderVert; }
  void SetDefaultLabel(const cImGuiLabelData& aData) { mDefaultLabel.CopyFrom(aData); }
  const cImGuiLabelData& GetDefaultLabel() const { return mDefaultLabel; }
  void SetDefaultCheckBox(const cImGuiCheckBoxData& aData) { mDefaultCheckBox.CopyFrom(aData); }
  const cImGuiCheckBoxData& GetDefaultCheckBox() const { return mDefaultCheckBox; }
  void SetDefaultTextFrame(const cImGuiTextFrameData& aData) { mDefaultTextFrame.CopyFrom(aData); }
  const cImGuiTextFrameData& GetDefaultTextFrame() const { return mDefaultTextFrame; }
  void SetDefaultMultiSelect(const cImGuiMultiSelectData& aData) { mDefaultMultiSelect.CopyFrom(aData); }
  const cImGuiMultiSelectData& GetDefaultMultiSelect() const { return mDefaultMultiSelect; }
  void SetDefaultFrame(const cImGuiFrameData& aData) { mDefaultFrame.CopyFrom(aData); }
  const cImGuiFrameData& GetDefaultFrame() const { return mDefaultFrame; }
  void SetDefaultWindow(const cImGuiWindowData& aData) { mDefaultWindow.CopyFrom(aData); }
  const cImGuiWindowData& GetDefaultWindow() const { return mDefaultWindow; }
  void SetDefaultGauge(const cImGuiGaugeData& aData) { mDefaultGauge.CopyFrom(aData); }
  const cImGuiGaugeData& GetDefaultGauge() const { return mDefaultGauge; }

  // ---- State store ----
  // A Get on a missing id creates the variable with the default; a Get, Set or Inc of another type
  // than the variable's changes nothing (a Get returns its default).
  int GetStateInt(uint64_t alId, int alDefault = 0);
  int GetStateInt(const tString& asVarName, int alDefault = 0);
  float GetStateFloat(uint64_t alId, float afDefault = 0);
  float GetStateFloat(const tString& asVarName, float afDefault = 0);
  cVector3f GetStateVector3f(uint64_t alId, const cVector3f& avDefault = cVector3f(0, 0, 0));
  cVector3f GetStateVector3f(const tString& asVarName, const cVector3f& avDefault = cVector3f(0, 0, 0));
  cColor GetStateColor(uint64_t alId, const cColor& aDefault = cColor(1, 1, 1, 1));
  cColor GetStateColor(const tString& asVarName, const cColor& aDefault = cColor(1, 1, 1, 1));
  void SetStateInt(uint64_t alId, int alVal);
  void SetStateInt(const tString& asVarName, int alVal);
  void SetStateFloat(uint64_t alId, float afVal);
  void SetStateFloat(const tString& asVarName, float afVal);
  void SetStateVector3f(uint64_t alId, const cVector3f& avVal);
  void SetStateVector3f(const tString& asVarName, const cVector3f& avVal);
  void SetStateColor(uint64_t alId, const cColor& aVal);
  void SetStateColor(const tString& asVarName, const cColor& aVal);
  void IncStateInt(uint64_t alId, int alVal);
  void IncStateInt(const tString& asVarName, int alVal);
  void IncStateFloat(uint64_t alId, float afVal);
  void IncStateFloat(const tString& asVarName, float afVal);
  void IncStateVector3f(uint64_t alId, const cVector3f& avVal);
  void IncStateVector3f(const tString& asVarName, const cVector3f& avVal);
  void IncStateColor(uint64_t alId, const cColor& aVal);
  void IncStateColor(const tString& asVarName, const cColor& aVal);
  // Keeps the current value c in step with the caller's default, whose last value d remembers.
  int GetDefaultOrCurrentInt(uint64_t alDefaultVarId, uint64_t alCurrentVarId, int alDefaultValue);
  float GetDefaultOrCurrentFloat(uint64_t alDefaultVarId, uint64_t alCurrentVarId, float afDefaultValue);
  void ClearStates();

  cImGuiWidgetStateVar* FindStateVar(uint64_t alId);
  cImGuiWidgetStateVar* AddStateVar(uint64_t alId);
  // Finds or creates the record of a named widget; null for id 0.
  cImGuiWidgetState* GetWidgetState(uint64_t alId);
  int GetVarDataCount() const { return mlVarDataCounter; }

  // ---- Input ----
  // Actions outside 0 to 9 are ignored (the queries return false).
  void SendAction(eImGuiAction aAction, bool abDown, bool abTriggered);
  bool ActionTriggered(eImGuiAction aAction, bool abCheckIfUsed = false);
  bool ActionIsDown(eImGuiAction aAction, bool abCheckIfUsed = false);
  bool CheckIsPressedAction(bool abCheckConfirm, bool abCheckMouseLeft) const;
  bool CheckBecamePressedAction(bool abCheckConfirm, bool abCheckMouseLeft);
  void SendMousePosition(const cVector2l& avPos, const cVector2l& avRel);
  void SendMouseVirtualPosition(const cVector2f& avPos, const cVector2f& avRel);
  const cVector2f& GetMousePosition() const { return mvMousePosition; }
  cVector3f GetMousePosition3D() const { return cVector3f(mvMousePrevPosition.x, mvMousePrevPosition.y, 0); }
  const cVector2f& GetMouseRel() const { return mvMouseRel; }
  cVector3f GetMouseRel3D() const { return cVector3f(mvMouseRel.x, mvMouseRel.y, 0); }
  bool CheckMouseHasMoved() const { return mvMouseRel.x * mvMouseRel.x + mvMouseRel.y * mvMouseRel.y > 0.001f; }
  void LockMouseFocus() { mlMouseFocusLock = 2; }
  bool MouseFocusIsLocked() const { return mlMouseFocusLock > 0; }

  bool PrevPressed() const { return mbPrevPressed; }
  bool PrevBecamePressed() const { return mbPrevBecamePressed; }
  bool PrevInFocus() const { return mbPrevInFocus; }
  bool PrevBecameInFocus() const { return mbPrevBecameInFocus; }
  bool PrevWasInFocus() const { return mbPrevWasInFocus; }
  bool PrevMouseOver() const { return mbPrevMouseOver; }
  bool PrevUpdated() const { return mbPrevUpdated; }
  const cVector3f& PrevPosition() const { return mvPrevPosition; }
  const cVector2f& PrevSize() const { return mvPrevSize; }
  void ClearPrevData();

  // Navigation state, for the widgets that take the focus.
  uint64_t GetFocusedWidgetId() const { return mlFocusedWidgetId; }
  void SetFocusedWidgetId(uint64_t alId) { mlFocusedWidgetId = alId; }
  void AddUIMoveTarget(const cImGuiUIMoveTarget& aTarget) { mvUIMoveTargets.push_back(aTarget); }
  const std::vector<cImGuiUIMoveTarget>& GetUIMoveTargets() const { return mvUIMoveTargets; }

  // ---- Modifiers ----
  void ResetModifiers();
  void PushModifiers() { mvModifierStack.push_back(mModifiers); }
  void PopModifiers();
  void SetModColorMul(const cColor& aCol) { mModifiers.mColorMul = aCol; }
  void SetModTextColorMul(const cColor& aCol) { mModifiers.mTextColorMul = aCol; }
  void SetModUseUIPos(bool abX) { mModifiers.mbUseUIPos = abX; }
  void SetModUseInput(bool abX) { mModifiers.mbUseInput = abX; }
  void SetModUISizeHoriExpansion(float afNeg, float afPos);
  void SetModUISizeVertExpansion(float afNeg, float afPos);
  void SetModRotateAngle(float afX) { mModifiers.mfRotateAngle = afX; }
  void SetModRotateCustomPivot(bool abX) { mModifiers.mbRotateCustomPivot = abX; }
  void SetModRotatePivot(const cVector2f& avPivot) { mModifiers.mvRotatePivot = avPivot; }
  void SetModGfx(const cImGuiGfx& aGfx) { mModifiers.mGfx.CopyFrom(aGfx); }
  const cImGuiModifiers& GetModifiers() const { return mModifiers; }

  // ---- Layout, groups and clip areas ----
  void LayoutBegin(eImGuiLayout aType, const cVector3f& avPos = cVector3f(0, 0, 0),
                   const cVector2f& avSize = cVector2f(-1, -1), const cVector2f& avSpacing = cVector2f(0, 0));
  void LayoutEnd();
  void AddLayoutHorizontalSpace(float afWidth, float afHeight = 0);
  void AddLayoutVerticalSpace(float afHeight);
  void GroupBegin(const cVector3f& avPos, const cVector2f& avSize = cVector2f(0, 0), bool abClip = false);
  void GroupEnd();
  const cVector3f& GetCurrentGroupPos() const { return mCurrentGroup.mvPos; }
  const cVector2f& GetCurrentGroupSize() const { return mCurrentGroup.mvSize; }
  void ClipAreaBegin(const cVector3f& avPos, const cVector2f& avSize);
  void ClipAreaEnd();
  void SetAlignment(eImGuiAlign aAlign) { mAlignment = aAlign; }
  void SetUIMoveGroupFlags(int alGroupFlags) { mlUIMoveGroupFlags = alGroupFlags; }
  void SetUIMoveWrapMode(eImGuiWrap aWrap) { mUIMoveWrapMode = aWrap; }
  int GetUIMoveGroupFlags() const { return mlUIMoveGroupFlags; }
  eImGuiWrap GetUIMoveWrapMode() const { return mUIMoveWrapMode; }
  void SetUpAlignment(const cVector3f& avPos, const cVector2f& avSize, cVector3f& avAlignedPos,
                      eImGuiAlign aAlignment) const;
  cVector2f CalcWidgetSize(const cVector2f& avArgSize, const cVector2f& avDefaultSize) const;
  void SetupWidgetRect(const cVector3f& avInPos, const cVector2f& avInSize, cVector3f& avOutPos,
                       cVector2f& avOutSize, const cVector2f& avDefaultSize, const cImGuiGfx& aGfx);
  cVector2f GetUsedGfxSize(const cImGuiGfx& aGfx, const cVector2f& avCustomSize);
  cVector2f GetGfxSize(const cImGuiGfx& aGfx);
  // The absolute position of a widget at argument position avPos of size avSize; advances the
  // current layout.
  cVector3f GetLayoutPosition(const cVector3f& avPos, const cVector2f& avSize);
  const cImGuiLayout& GetCurrentLayout() const { return mCurrentLayout; }

  // ---- Draw queue ----
  void DrawGfx(const cImGuiGfx& aGfx, const cVector3f& avPos, const cVector2f& avSize = cVector2f(-1, -1),
               const cColor& aCol = cColor(1, 1, 1, 1), const cColor& aColTopLeft = cColor(1, 1, 1, 1),
               const cColor& aColTopRight = cColor(1, 1, 1, 1), const cColor& aColBotRight = cColor(1, 1, 1, 1),
               const cColor& aColBotLeft = cColor(1, 1, 1, 1));
  void DrawFont(const tWString& asText, const cImGuiFont& aFont, const cVector3f& avPos, eFontAlign aAlign,
                const cVector2f& avSizeMul = cVector2f(1, 1), const cColor& aColMul = cColor(1, 1, 1, 1));
  // Never null: the plain element for an empty file name or a file that cannot be loaded.
  cGuiGfxElement* GetGfxElement(const cImGuiGfx& aGfx);
  iFontData* GetFontData(const cImGuiFont& aFont);
  cGuiGfxElement* GetBlankGfx() const { return mpBlankGfx; }
  const std::vector<cImGuiGfxObject>& GetGfxObjects() const { return mvGfxObjects; }
  const std::vector<cImGuiFontObject>& GetFontObjects() const { return mvFontObjects; }
  const std::vector<cImGuiDrawEntry>& GetDrawEntries() const { return mvDrawEntries; }
  const std::vector<cImGuiClipArea>& GetClipAreas() const { return mvClipAreas; }

  // ---- Drawing primitives (ImGuiDraw.cpp) ----
  void DrawAlignedGfx(const cImGuiGfx& aGfx, const cVector3f& avPos, eImGuiAlign aAlignment,
                      const cVector2f& avSize = cVector2f(-1, -1), const cColor& aCol = cColor(1, 1, 1, 1),
                      const cColor& aColTopLeft = cColor(1, 1, 1, 1), const cColor& aColTopRight = cColor(1, 1, 1, 1),
                      const cColor& aColBotRight = cColor(1, 1, 1, 1), const cColor& aColBotLeft = cColor(1, 1, 1, 1));
  void DrawFrame(const cImGuiFrameGfx& aGfx, const cVector3f& avPos, const cVector2f& avSize = cVector2f(-1, -1),
                 const cColor& aCol = cColor(1, 1, 1, 1));
  void DrawLine(const cVector2f& avStart, const cVector2f& avEnd, float afZ, float afThickness = 1.0f,
                const cColor& aCol = cColor(1, 1, 1, 1), const cImGuiGfx& aGfx = cImGuiGfx());
  void AddLineStripVertex(const cVector2f& avVertex) { mvLineStripVertices.push_back(avVertex); }
  void DrawAndClearLineStrip(float afZ, float afThickness, const cColor& aCol = cColor(1, 1, 1, 1),
                             const cImGuiGfx& aGfx = cImGuiGfx());
  int GetLineStripVertexNum() const { return static_cast<int>(mvLineStripVertices.size()); }
  // Tiles per UV axis a tiled DrawGfx queues at most; more become one quad with custom UVs.
  static constexpr int kMaxGfxTilesPerAxis = 64;

  // ---- Focus, hit tests and presses (ImGuiFocus.cpp) ----
  cImGuiWidgetState* GetWidgetState(const tString& asName, bool abCreate);
  void UpdateWidgetFocus(const tString& asName, const cVector3f& avPos, const cVector2f& avSize);
  bool CheckMouseOver(const cVector3f& avPos, const cVector2f& avSize) const;
  bool CheckCurrentWidgetBecamePressed(const tString& asName, bool abCheckConfirm, bool abCheckMouseLeft);
  bool CheckCurrentWidgetIsPressed(const tString& asName, bool abCheckConfirm, bool abCheckMouseLeft);
  void SetFocus(const tString& asWidgetName);
  // The id of the widget name followed by the suffix of the state variable.
  uint64_t GetStateVarId(const tString& asWidgetName, eImGuiStateVar aVar);

  // ---- Fades and timers (ImGuiFade.cpp) ----
  void FadeStateFloat(const tString& asVarName, float afGoalVal, float afTime, eEasing aType = eEasing_QuadInOut,
                      bool abReplaceIfExist = true);
  void FadeStateVector3f(const tString& asVarName, const cVector3f& avGoalVal, float afTime,
                         eEasing aType = eEasing_QuadInOut, bool abReplaceIfExist = true);
  void FadeStateColor(const tString& asVarName, const cColor& aGoalVal, float afTime,
                      eEasing aType = eEasing_QuadInOut, bool abReplaceIfExist = true);
  void StopFade(const tString& asVarName);
  bool FadeOver(const tString& asVarName) const;
  bool IsFading(const tString& asVarName) const;
  float FadeOscillateFloat(const tString& asVarName, float afStart, float afGoal, float afTime,
                           eEasing aType = eEasing_QuadInOut);
  cVector3f FadeOscillateVector3f(const tString& asVarName, const cVector3f& avStart, const cVector3f& avGoal,
                                  float afTime, eEasing aType = eEasing_QuadInOut);
  cColor FadeOscillateColor(const tString& asVarName, const cColor& aStart, const cColor& aGoal, float afTime,
                            eEasing aType = eEasing_QuadInOut);
  void AddTimer(const tString& asName, float afTime);
  bool RepeatTimer(const tString& asName, float afTime);
  void StopTimer(const tString& asName);
  bool TimerOver(const tString& asName) const;
  bool TimerExists(const tString& asName) const;
  const std::vector<cImGuiFade>& GetFades() const { return mvFaders; }
  const std::vector<cImGuiFade>& GetOscillations() const { return mvOscillFaders; }
  const std::vector<cImGuiTimer>& GetTimers() const { return mvTimers; }

  // ---- Buttons and check boxes (ImGuiButton.cpp) ----
  bool DoButton(const tString& asName, const tWString& asText, const cImGuiButtonData& aData,
                const cVector3f& avPos = cVector3f(0, 0, 0), const cVector2f& avSize = cVector2f(-1, -1));
  bool DoButton(const tString& asName, const tWString& asText, const cVector3f& avPos = cVector3f(0, 0, 0),
                const cVector2f& avSize = cVector2f(-1, -1));
  bool DoRepeatButton(const tString& asName, const tWString& asText, const cImGuiButtonData& aData,
                      const cVector3f& avPos = cVector3f(0, 0, 0), const cVector2f& avSize = cVector2f(-1, -1));
  bool DoRepeatButton(const tString& asName, const tWString& asText, const cVector3f& avPos = cVector3f(0, 0, 0),
                      const cVector2f& avSize = cVector2f(-1, -1));
  bool DoToggleButton(const tString& asName, const tWString& asText, bool abDefaultChecked,
                      const cImGuiButtonData& aData, const cVector3f& avPos = cVector3f(0, 0, 0),
                      const cVector2f& avSize = cVector2f(-1, -1));
  bool DoToggleButton(const tString& asName, const tWString& asText, bool abDefaultChecked,
                      const cVector3f& avPos = cVector3f(0, 0, 0), const cVector2f& avSize = cVector2f(-1, -1));
  bool DoCheckBox(const tString& asName, const tWString& asText, bool abDefaultChecked, const cImGuiCheckBoxData& aData,
                  const cVector3f& avPos = cVector3f(0, 0, 0), const cVector2f& avSize = cVector2f(-1, -1));
  bool DoCheckBox(const tString& asName, const tWString& asText, bool abDefaultChecked,
                  const cVector3f& avPos = cVector3f(0, 0, 0), const cVector2f& avSize = cVector2f(-1, -1));
  // The body of the three buttons and the multi-toggle cells; alChecked: toggle default 0 or 1,
  // -1 for the selected multi-toggle cell, -2 for the others.
  bool DoButtonBase(const tString& asName, const tWString& asText, const cImGuiButtonData& aData,
                    const cVector3f& avPos, const cVector2f& avSize, bool abRepeat, bool abToggle, int alChecked);

  // ---- Text (ImGuiText.cpp) ----
  float GetFontLength(const cImGuiFont& aFont, float afSizeMul, const tWString& asText);
  void GetFontWordWrapRows(const cImGuiFont& aFont, float afSizeMul, const tWString& asText, float afLineWidth,
                           tWStringVec& avLines, std::vector<bool>* apRowEndedWithNewLine = nullptr);
  const cVector2f& GetUsedFontSize(const cImGuiFont& aFont) const;
  void DoLabel(const tWString& asText, const cImGuiLabelData& aData, const cVector3f& avPos = cVector3f(0, 0, 0),
               const cVector2f& avSize = cVector2f(-1, -1), float afFontSizeMul = 1);
  void DoLabel(const tWString& asText, const cVector3f& avPos = cVector3f(0, 0, 0),
               const cVector2f& avSize = cVector2f(-1, -1), float afFontSizeMul = 1);
  float DoTextFrame(const tWString& asText, const cVector2f& avEdgeSpacing, float afRowSpace, float afStartRowOffset,
                    const cImGuiTextFrameData& aData, const cVector3f& avPos, const cVector2f& avSize);
  float DoTextFrame(const tWString& asText, const cVector2f& avEdgeSpacing, float afRowSpace, float afStartRowOffset,
                    const cVector3f& avPos, const cVector2f& avSize);

  // ---- Sliders (ImGuiSlider.cpp) ----
  float DoSliderHorizontal(const tString& asName, float afDefaultValue, float afMin, float afMax, float afStepSize,
                           const cImGuiSliderData& aData, const cVector3f& avPos = cVector3f(0, 0, 0),
                           const cVector2f& avSize = cVector2f(-1, -1));
  float DoSliderHorizontal(const tString& asName, float afDefaultValue, float afMin, float afMax,
                           float afStepSize = -1, const cVector3f& avPos = cVector3f(0, 0, 0),
                           const cVector2f& avSize = cVector2f(-1, -1));
  float DoSliderVertical(const tString& asName, float afDefaultValue, float afMin, float afMax, float afStepSize,
                         const cImGuiSliderData& aData, const cVector3f& avPos = cVector3f(0, 0, 0),
                         const cVector2f& avSize = cVector2f(-1, -1));
  float DoSliderVertical(const tString& asName, float afDefaultValue, float afMin, float afMax, float afStepSize = -1,
                         const cVector3f& avPos = cVector3f(0, 0, 0), const cVector2f& avSize = cVector2f(-1, -1));

  // ---- Item lists (ImGuiItemList.cpp) ----
  void AddItemString(const tWString& asStr) { mvItemStrings.push_back(asStr); }
  void AddItemStringList(const tWString& asStrList);
  void AddItemGfx(const cImGuiGfx& aGfx) { mvItemGfx.push_back(aGfx); }
  void ClearItems();
  const tWStringVec& GetItemStrings() const { return mvItemStrings; }
  const std::vector<cImGuiGfx>& GetItemGfx() const { return mvItemGfx; }
  int DoMultiToggle(const tString& asName, int alDefaultSelectedItem, unsigned alColumnNum, const cVector2f& avSpacing,
                    const cImGuiButtonData& aData, const cVector3f& avPos, const cVector2f& avSize);
  int DoMultiToggle(const tString& asName, int alDefaultSelectedItem, unsigned alColumnNum, const cVector2f& avSpacing,
                    const cVector3f& avPos, const cVector2f& avSize);
  int DoMultiSelect(const tString& asName, int alDefaultSelectedItem, const cImGuiMultiSelectData& aData,
                    const cVector3f& avPos = cVector3f(0, 0, 0), const cVector2f& avSize = cVector2f(-1, -1));
  int DoMultiSelect(const tString& asName, int alDefaultSelectedItem, const cVector3f& avPos = cVector3f(0, 0, 0),
                    const cVector2f& avSize = cVector2f(-1, -1));

  // ---- Frames, windows, gauges, images, the pointer (ImGuiPassive.cpp) ----
  void DoFrame(const cImGuiFrameData& aData, const cVector3f& avPos = cVector3f(0, 0, 0),
               const cVector2f& avSize = cVector2f(-1, -1));
  void DoFrame(const cVector3f& avPos = cVector3f(0, 0, 0), const cVector2f& avSize = cVector2f(-1, -1));
  void DoWindowStart(const tWString& asCaption, const cImGuiWindowData& aData,
                     const cVector3f& avPos = cVector3f(0, 0, 0), const cVector2f& avSize = cVector2f(-1, -1),
                     bool abClip = true);
  void DoWindowStart(const tWString& asCaption, const cVector3f& avPos = cVector3f(0, 0, 0),
                     const cVector2f& avSize = cVector2f(-1, -1), bool abClip = true);
  void DoWindowEnd() { GroupEnd(); }
  void DoGauge(const cImGuiGaugeData& aData, float afFillAmount, const cVector3f& avPos = cVector3f(0, 0, 0),
               const cVector2f& avSize = cVector2f(-1, -1));
  void DoGauge(float afFillAmount, const cVector3f& avPos = cVector3f(0, 0, 0),
               const cVector2f& avSize = cVector2f(-1, -1));
  void DoImage(const cImGuiGfx& aGfxImage, const cVector3f& avPos = cVector3f(0, 0, 0),
               const cVector2f& avSize = cVector2f(-1, -1));
  void DoMouse(const cImGuiGfx& aGfx, const cVector3f& avOffset = cVector3f(0, 0, 0),
               const cVector2f& avSize = cVector2f(-1, -1));

 private:
  void DrawGfxTiled(const cImGuiGfx& aGfx, const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol);
  void DrawLineStrip(float afZ, float afThickness, const cColor& aCol, const cImGuiGfx& aGfx);
  // Gives an animated element the frame length and crossfade of the gfx drawn with it; the
  // element is shared by every gfx of its file, so the last one drawn decides.
  void ApplyGfxAnimation(cGuiGfxElement* apElement, const cImGuiGfx& aGfx);
  // The step of every fade, oscillation and timer in Begin, and the removals in End.
  void UpdateFadesAndTimersBegin();
  void UpdateFadesAndTimersEnd();
  template <class T>
  void FadeState(const tString& asVarName, const T& aGoal, float afTime, eEasing aType, bool abReplaceIfExist);
  template <class T>
  T FadeOscillate(const tString& asVarName, const T& aStart, const T& aGoal, float afTime, eEasing aType);
  float DoSliderBase(const tString& asName, float afDefaultValue, float afMin, float afMax, float afStepSize,
                     const cImGuiSliderData& aData, const cVector3f& avPos, const cVector2f& avSize,
                     bool abHorizontal);
  // The font height a widget text is centred with: the widget font's, or the default font's.
  float GetUsedFontHeight(const cImGuiFont& aFont) const { return GetUsedFontSize(aFont).y; }
  // Colour-multiplier alpha as an overlay colour.
  cColor OverlayColor() const { return cColor(1, 1, 1, mModifiers.mColorMul.a); }

  // The variable of the id with the type, created when missing; null for id 0, another type or a
  // full pool.
  cImGuiWidgetStateVar* GetOrCreateVar(uint64_t alId, eImGuiVar aType, bool* apCreated = nullptr);
  float* VarData(const cImGuiWidgetStateVar* apVar) { return &mvVarData[apVar->mlPos]; }
  void UpdateUIMoveNavigation();
  uint64_t ResourceChangeCount() const;
  // False, with a line, for a timer length that would never run out.
  bool IsTimerLengthValid(const tString& asName, float afTime) const;
  // True while the asset of alId failed since the resource folders last changed.
  bool FailedSinceLastChange(std::unordered_map<uint64_t, uint64_t>& aFailed, uint64_t alId) const;
  bool IsActionValid(eImGuiAction aAction) const { return aAction >= 0 && aAction < eImGuiAction_LastEnum; }

  cGui* mpGui;
  cGuiSet* mpSet;
  cResources* mpResources;
  cGraphics* mpGraphics;
  cGuiGfxElement* mpBlankGfx = nullptr;
  cImGuiGfx mDefaultMouse;
  cImGuiFont mDefaultFont;
  std::unordered_map<uint64_t, cGuiGfxElement*> mGfxAssets;
  std::unordered_map<uint64_t, iFontData*> mFontAssets;
  // The assets that failed to load, by id, with the resource index's change count at the failure:
  // drawn as null (the blank element, no font) without asking again, and so without a log line
  // per draw, until the resource folders change.
  std::unordered_map<uint64_t, uint64_t> mFailedGfxAssets;
  std::unordered_map<uint64_t, uint64_t> mFailedFontAssets;
  cImGuiGfx mDebugBoxGfx;

  std::vector<cImGuiGfxObject> mvGfxObjects;
  std::vector<cImGuiFontObject> mvFontObjects;
  std::vector<cImGuiClipArea> mvClipAreas;
  std::vector<cImGuiDrawEntry> mvDrawEntries;
  std::vector<cImGuiUIMoveTarget> mvUIMoveTargets;

  uint64_t mlCurrentWidgetId = 0;
  bool mbCurrentWidgetUsesInput = true;
  bool mbFocusTakenThisFrame = false;
  int mlMouseFocusLock = 0;

  std::vector<cImGuiLayout> mvLayoutStack;
  cImGuiLayout mCurrentLayout;
  eImGuiOffset mContainerType = eImGuiOffset_Root;
  std::vector<eImGuiOffset> mvContainerTypeStack;
  std::vector<cImGuiGroup> mvGroupStack;
  std::vector<cImGuiClipArea> mvClipAreaStack;
  cImGuiGroup mCurrentGroup;
  cImGuiClipArea mCurrentClipArea;

  std::vector<cVector2f> mvLineStripVertices;
  tWStringVec mvItemStrings;
  std::vector<cImGuiGfx> mvItemGfx;
  std::vector<cImGuiFade> mvFaders;
  std::vector<cImGuiFade> mvOscillFaders;
  std::vector<cImGuiTimer> mvTimers;

  int mlCollisionCheckCount = 0;
  std::array<std::map<uint64_t, tString>, eImGuiHashTable_LastEnum> mvCollisionTables;

  float mfTimeStep = 0;
  uint64_t mlFocusedWidgetId = 0;
  uint64_t mlPrevFocusedWidgetId = 0;
  cVector2l mvPreviousMoveDir = cVector2l(0, 0);
  uint64_t mlPrevUIMoveTargetCount = 0;
  eImGuiAlign mAlignment = eImGuiAlign_TopLeft;
  int mlUIMoveGroupFlags = 1;
  eImGuiWrap mUIMoveWrapMode = eImGuiWrap_XY;
  bool mbMouseDrawnThisFrame = false;
  bool mbFirstRun = true;

  bool mbPrevPressed = false;
  bool mbPrevBecamePressed = false;
  bool mbPrevInFocus = false;
  bool mbPrevBecameInFocus = false;
  bool mbPrevWasInFocus = false;
  bool mbPrevMouseOver = false;
  bool mbPrevUpdated = false;
  bool mbPrevUnused = false;
  cVector3f mvPrevPosition = cVector3f(0, 0, 0);
  cVector2f mvPrevSize = cVector2f(0, 0);

  cImGuiModifiers mModifiers;
  std::vector<cImGuiModifiers> mvModifierStack;

  tString msName;
  bool mbShowMouseAutomatically = true;
  bool mbShowMouse = true;
  float mfMouseZ = 100;

  cImGuiButtonData mDefaultButton;
  cImGuiSliderData mDefaultSliderHori;
  cImGuiSliderData mDefaultSliderVert;
  cImGuiLabelData mDefaultLabel;
  cImGuiCheckBoxData mDefaultCheckBox;
  cImGuiTextFrameData mDefaultTextFrame;
  cImGuiMultiSelectData mDefaultMultiSelect;
  cImGuiFrameData mDefaultFrame;
  cImGuiWindowData mDefaultWindow;
  cImGuiGaugeData mDefaultGauge;

  float mfTimeCount = 0;
  cVector2f mvMousePosition = cVector2f(0, 0);
  cVector2f mvMousePrevPosition = cVector2f(0, 0);
  cVector2f mvMouseRel = cVector2f(0, 0);
  std::array<bool, eImGuiAction_LastEnum> mvActionTriggered{};
  std::array<bool, eImGuiAction_LastEnum> mvActionDown{};
  std::array<bool, eImGuiAction_LastEnum> mvActionUsed{};
  bool mbResetMousePrevPosition = true;

  std::unordered_map<uint64_t, cImGuiWidgetState> mmapWidgetStates;
  std::unordered_map<uint64_t, cImGuiWidgetStateVar> mmapStateVars;
  std::vector<float> mvVarData;
  int mlVarDataCounter = 0;
  bool mbVarPoolFullLogged = false;
  bool mbDrawUIDebugBoxes = false;
};

}  // namespace vyke
