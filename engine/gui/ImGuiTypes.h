#pragma once

// The enumerations and small records of the immediate-mode GUI context (cImGui): actions,
// alignment, layouts, navigation targets, the queued draw records and the state-store records.

#include <cstdint>

#include "engine/gui/GuiMaterial.h"
#include "engine/gui/GuiTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGuiGfxElement;
class iFontData;

enum eImGuiGfx {
  eImGuiGfx_Image = 0,
  eImGuiGfx_ImageAnimated = 1,
  eImGuiGfx_Texture = 2,
  eImGuiGfx_TextureAnimated = 3,
  eImGuiGfx_Special = 4,
  eImGuiGfx_LastEnum = 5,
};

enum eImGuiWrapMode {
  eImGuiWrapMode_Wrap = 0,
  eImGuiWrapMode_Mirror = 1,
  eImGuiWrapMode_LastEnum = 2,
};

enum eImGuiAction : int {
  eImGuiAction_MouseRight = 0,
  eImGuiAction_MouseLeft = 1,
  eImGuiAction_Confirm = 2,
  eImGuiAction_Cancel = 3,
  eImGuiAction_Up = 4,
  eImGuiAction_Down = 5,
  eImGuiAction_Right = 6,
  eImGuiAction_Left = 7,
  eImGuiAction_ScrollUp = 8,
  eImGuiAction_ScrollDown = 9,
  eImGuiAction_LastEnum = 10,
};

// How directional navigation wraps at the last target of a row or column.
enum eImGuiWrap : int {
  eImGuiWrap_None = 0,
  eImGuiWrap_X = 1,
  eImGuiWrap_Y = 2,
  eImGuiWrap_XY = 3,
  eImGuiWrap_LastEnum = 4,
};

// Which point of a widget's rectangle its position names.
enum eImGuiAlign : int {
  eImGuiAlign_TopLeft = 0,
  eImGuiAlign_BottomLeft = 1,
  eImGuiAlign_CenterLeft = 2,
  eImGuiAlign_TopRight = 3,
  eImGuiAlign_BottomRight = 4,
  eImGuiAlign_CenterRight = 5,
  eImGuiAlign_CenterCenter = 6,
  eImGuiAlign_TopCenter = 7,
  eImGuiAlign_BottomCenter = 8,
  eImGuiAlign_LastEnum = 9,
};

enum eImGuiLayout : int {
  eImGuiLayout_XY = 0,
  eImGuiLayout_X = 1,
  eImGuiLayout_X_Tabbed = 2,
  eImGuiLayout_Y = 3,
  eImGuiLayout_LastEnum = 4,
};

// The kind of the innermost open container.
enum eImGuiOffset {
  eImGuiOffset_Root = 0,
  eImGuiOffset_Group = 1,
  eImGuiOffset_Layout = 2,
  eImGuiOffset_LastEnum = 3,
};

enum eImGuiObjectType {
  eImGuiObjectType_Gfx = 0,
  eImGuiObjectType_Font = 1,
  eImGuiObjectType_ClipAreaBegin = 2,
  eImGuiObjectType_ClipAreaEnd = 3,
  eImGuiObjectType_LastEnum = 4,
};

enum eImGuiVar {
  eImGuiVar_Int = 0,
  eImGuiVar_Float = 1,
  eImGuiVar_Vector3f = 2,
  eImGuiVar_Color = 3,
  eImGuiVar_LastEnum = 4,
};

// Index into the suffix table of widget state-variable names.
enum eImGuiStateVar : int {
  eImGuiStateVar_Triggered = 0,
  eImGuiStateVar_RepeatTimer = 1,
  eImGuiStateVar_Value = 2,
  eImGuiStateVar_ValueDefault = 3,
  eImGuiStateVar_Checked = 4,
  eImGuiStateVar_CheckedDefault = 5,
  eImGuiStateVar_SelectedItem = 6,
  eImGuiStateVar_SelectedItemDefault = 7,
  eImGuiStateVar_LastEnum = 8,
};

enum eImGuiWindowHeader {
  eImGuiWindowHeader_Full = 0,
  eImGuiWindowHeader_FitCaption = 1,
  eImGuiWindowHeader_LastEnum = 2,
};

enum eImGuiGaugeOrientation {
  eImGuiGaugeOrientation_Hori = 0,
  eImGuiGaugeOrientation_Vert = 1,
  eImGuiGaugeOrientation_LastEnum = 2,
};

// The id tables of the name-collision check.
enum eImGuiHashTable {
  eImGuiHashTable_GfxAssets = 0,
  eImGuiHashTable_FontAssets = 1,
  eImGuiHashTable_WidgetState = 2,
  eImGuiHashTable_StateVar = 3,
  eImGuiHashTable_LastEnum = 4,
};

// One navigable widget of the frame.
struct cImGuiUIMoveTarget {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  eImGuiWrap mWrapMode = eImGuiWrap_XY;
  int mlGroupFlags = 1;
  uint64_t mlId = 0;
};

struct cImGuiLayout {
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector3f mvCursor = cVector3f(0, 0, 0);
  cVector2f mvSize = cVector2f(0, 0);
  float mfUsedHeight = 0;
  float mfRowHeight = 0;
  eImGuiLayout mType = eImGuiLayout_LastEnum;
  cVector2f mvSpacing = cVector2f(0, 0);
};

struct cImGuiGroup {
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector2f mvSize = cVector2f(0, 0);
  bool mbClip = false;
};

// A clip rectangle in absolute virtual coordinates; the flag is that of the group that opened it.
struct cImGuiClipArea {
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector2f mvSize = cVector2f(0, 0);
  bool mbClip = true;
};

struct cImGuiGfxObject {
  cGuiGfxElement* mpElement = nullptr;
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector2f mvSize = cVector2f(-1, -1);
  eGuiMaterial mMaterial = eGuiMaterial_LastEnum;
  cColor mColor = cColor(1, 1, 1, 1);
  float mfRotationAngle = 0;
  bool mbCustomPivot = false;
  cVector2f mvPivot = cVector2f(0, 0);
  bool mbCustomUVs = false;
  cVector2f mvUVMin = cVector2f(0, 0);
  cVector2f mvUVMax = cVector2f(1, 1);
  cColor mvCornerColors[4] = {cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), cColor(1, 1, 1, 1)};
};

struct cImGuiFontObject {
  tWString msText;
  iFontData* mpFont = nullptr;
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector2f mvSize = cVector2f(16, 16);
  eGuiMaterial mMaterial = eGuiMaterial_FontNormal;
  cColor mColor = cColor(1, 1, 1, 1);
  eFontAlign mAlign = eFontAlign_Left;
};

struct cImGuiDrawEntry {
  int mlIndex = 0;
  eImGuiObjectType mType = eImGuiObjectType_Gfx;
};

// What a named widget remembers between its calls.
class cImGuiWidgetState : public iScriptableBaseClass {
 public:
  tString GetScriptableClassName() const override { return "cImGuiWidgetState"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  bool mbInFocus = false;
  cVector3f mvPos = cVector3f(0, 0, 0);
  cVector2f mvSize = cVector2f(0, 0);
};

// A typed state variable: its values live in the context's float pool from mlPos on.
class cImGuiWidgetStateVar : public iScriptableBaseClass {
 public:
  tString GetScriptableClassName() const override { return "cImGuiWidgetStateVar"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  int8_t mlType = eImGuiVar_LastEnum;
  uint16_t mlPos = 0;
};

// A fade or an oscillation of one state variable along an easing curve.
class cImGuiFade : public iScriptableBaseClass {
 public:
  tString GetScriptableClassName() const override { return "cImGuiFade"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  uint64_t mlVarId = 0;
  float mfT = 0;
  float mfSpeed = 0;
  bool mbUsed = false;
  float mfDir = 0;
  int32_t mVarType = eImGuiVar_Float;
  // An eEasing value.
  int32_t mType = 0;
  float mfStartData[4] = {0, 0, 0, 0};
  float mfEndData[4] = {0, 0, 0, 0};
};

// A named count-down.
class cImGuiTimer : public iScriptableBaseClass {
 public:
  tString GetScriptableClassName() const override { return "cImGuiTimer"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  uint64_t mlId = 0;
  float mfTimeCount = 0;
  bool mbRequiresUsage = false;
  bool mbUsed = false;
};

}  // namespace vyke
