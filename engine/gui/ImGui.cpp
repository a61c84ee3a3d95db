/*
 * Runs the frame of an immediate-mode GUI context and keeps the state that has to survive until
 * the next one. Input is stored as flags and positions, Begin empties the queues and restores the
 * per-frame defaults, widget calls read the input and fill the queues, and End adds the pointer,
 * moves the focus and wipes the action flags. The queues stay filled after End, so they can be
 * drawn until the next Begin. State variables are looked up by a 64-bit name hash, and each record
 * points at its floats in one shared pool, so records and pool must be dropped together.
 */
#include "engine/gui/ImGui.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/resources/FontData.h"
#include "engine/resources/FontManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
constexpr int kCollisionLogLabel = 8;
}  // namespace

//////////////////////////////////////////////////////////////////////////
// Construction
//////////////////////////////////////////////////////////////////////////

cImGui::cImGui(const tString& asName, cGui* apGui, cGuiSet* apSet, cResources* apResources, cGraphics* apGraphics)
    : mpGui(apGui), mpSet(apSet), mpResources(apResources), mpGraphics(apGraphics), msName(asName) {
  // Without a cGui no element is created and mpBlankGfx keeps its null initialiser.
  if (mpGui) mpBlankGfx = mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha, true);
  mDefaultMouse.SetFile("core_gui_mouse_pointer.tga");
  RegisterSavedClasses();
}

cImGui::~cImGui() {
  DestroyAssets();
  ClearStates();
}

// Public and also run by the destructor: emptying the maps after the destroy calls keeps a second
// run from destroying the same pointers again. The failure maps go too, so a file that failed
// before is no longer remembered as failed.
void cImGui::DestroyAssets() {
  if (mpGui) {
    for (auto& entry : mGfxAssets) mpGui->DestroyGfx(entry.second);
  }
  if (mpResources && mpResources->GetFontManager()) {
    for (auto& entry : mFontAssets) mpResources->GetFontManager()->Destroy(entry.second);
  }
  mGfxAssets.clear();
  mFontAssets.clear();
  mFailedGfxAssets.clear();
  mFailedFontAssets.clear();
}

// Turning the pointer on asks the next SendMouseVirtualPosition to drop the old previous position,
// so the pointer does not start from where it was when hidden. Setting the value it already has
// returns early and triggers no such reset.
void cImGui::SetShowMouse(bool abX) {
  if (abX == mbShowMouse) return;
  mbShowMouse = abX;
  if (abX) mbResetMousePrevPosition = true;
}

//////////////////////////////////////////////////////////////////////////
// Ids
//////////////////////////////////////////////////////////////////////////

uint64_t cImGui::GetIdFromNameAndCheckCollision(const tString& asName, int alTableIdx) {
  // The id is the plain hash whether or not the check runs. The check is on only while
  // mlCollisionCheckCount is 0, which holds in the first frame and then after every 1000 unchecked
  // ones, as End counts them down.
  const uint64_t lId = cString::GetHash64(asName);
  // Scripts pass the table index: one outside the four tables only skips the check.
  if (mlCollisionCheckCount != 0 || alTableIdx < 0 || alTableIdx >= eImGuiHashTable_LastEnum) return lId;

  std::map<uint64_t, tString>& mapTable = mvCollisionTables[alTableIdx];
  auto it = mapTable.find(lId);
  // The first name seen under an id stays in the table, so later names are compared with that one.
  // The same name again is no collision and stays quiet.
  if (it == mapTable.end()) {
    mapTable.emplace(lId, asName);
  } else if (it->second != asName) {
    Error(kCollisionLogLabel, "Hash collision in ImGui %s, in table '%s' between '%s' and '%s'\n", msName.c_str(),
          gvImGuiHashTableNames[alTableIdx].c_str(), asName.c_str(), it->second.c_str());
  }
  return lId;
}

//////////////////////////////////////////////////////////////////////////
// Frame
//////////////////////////////////////////////////////////////////////////

void cImGui::Begin(float afTimeStep) {
  // One step that is not a number would stop every timer and fade for good, and a negative one
  // would run them backwards: the frame runs, its clocks stand still.
  if (!std::isfinite(afTimeStep) || afTimeStep < 0) {
    Error("ImGui %s: time step %g refused; the frame runs with a step of 0\n", msName.c_str(),
          static_cast<double>(afTimeStep));
    afTimeStep = 0;
  }
  mfTimeStep = afTimeStep;
  mfTimeCount += afTimeStep;

  mlUIMoveGroupFlags = 1;
  mUIMoveWrapMode = eImGuiWrap_XY;
  mAlignment = eImGuiAlign_TopLeft;

  mbMouseDrawnThisFrame = false;
  mbPrevPressed = false;
  mbPrevInFocus = false;

  // Modifiers and their stack start fresh, so a PushModifiers left without its pop cannot colour
  // or rotate the next frame. The layout, group and clip stacks below are emptied for the same
  // reason.
  ResetModifiers();
  mvModifierStack.clear();

  mbFocusTakenThisFrame = false;
  // LockMouseFocus sets 2, and the count drops here. A lock taken during one frame is 1 after the
  // next Begin, so still held, and 0 after the one following: it covers the rest of its own frame
  // and the whole next one unless renewed.
  if (mlMouseFocusLock > 0) --mlMouseFocusLock;

  // The queues are emptied here and not in End, because DrawAll reads them after End and may do so
  // more than once.
  mvGfxObjects.clear();
  mvFontObjects.clear();
  mvClipAreas.clear();
  mvDrawEntries.clear();
  mvUIMoveTargets.clear();
  mvLayoutStack.clear();
  mvContainerTypeStack.clear();
  mvGroupStack.clear();
  mvClipAreaStack.clear();

  mCurrentLayout = cImGuiLayout();
  mContainerType = eImGuiOffset_Root;

  // The root group and clip area cover the whole virtual screen; without a set they have size 0.
  const cVector2f vVirtualSize = mpSet ? mpSet->GetVirtualSize() : cVector2f(0, 0);
  mCurrentGroup.mvPos = cVector3f(0, 0, 0);
  mCurrentGroup.mvSize = vVirtualSize;
  mCurrentGroup.mbClip = true;
  mCurrentClipArea.mvPos = cVector3f(0, 0, 0);
  mCurrentClipArea.mvSize = vVirtualSize;
  mCurrentClipArea.mbClip = true;

  UpdateFadesAndTimersBegin();
}

void cImGui::End() {
  mbFirstRun = false;

  // The default pointer is a fallback for frames in which nothing else drew one. Modifiers are
  // reset first so that whatever the script left set does not carry over to it. It is placed at
  // the previous mouse position, the same one GetMousePosition3D returns.
  if (mbShowMouse && mbShowMouseAutomatically && !mbMouseDrawnThisFrame) {
    ResetModifiers();
    DrawGfx(mDefaultMouse, cVector3f(mvMousePrevPosition.x, mvMousePrevPosition.y, mfMouseZ));
  }

  // Must come after the widgets, which register their move targets and may claim actions during
  // the frame, and before the action flags are wiped at the end of this method.
  UpdateUIMoveNavigation();
  UpdateFadesAndTimersEnd();

  if (mlCollisionCheckCount > 0) {
    --mlCollisionCheckCount;
  } else {
    // A checked frame has just ended. Emptying the tables means that only names used within one
    // checked frame are compared with each other, and that they do not pile up.
    mlCollisionCheckCount = kCollisionCheckInterval;
    for (auto& mapTable : mvCollisionTables) mapTable.clear();
  }

  if (mbDrawUIDebugBoxes) {
    // Copied first: drawing appends to nothing the loop reads, but keeps the loop plain.
    const std::vector<cImGuiUIMoveTarget> vTargets = mvUIMoveTargets;
    for (const cImGuiUIMoveTarget& target : vTargets) {
      DrawGfx(mDebugBoxGfx, cVector3f(static_cast<float>(target.x), static_cast<float>(target.y), 100),
              cVector2f(static_cast<float>(target.w), static_cast<float>(target.h)), cColor(1, 0, 1, 0.35f));
    }
  }

  // Down is wiped along with triggered, so a held action has to be sent again for each frame. An
  // action sent between Begin and End is lost to the next frame as well.
  mvActionTriggered.fill(false);
  mvActionDown.fill(false);
  mvActionUsed.fill(false);
}

//////////////////////////////////////////////////////////////////////////
// State store
//////////////////////////////////////////////////////////////////////////

namespace {

// The number of pool floats a type takes; int and float variables fall under the default and take
// one.
int FloatTypeCount(eImGuiVar aType) {
  switch (aType) {
    case eImGuiVar_Vector3f:
      return 3;
    case eImGuiVar_Color:
      return 4;
    default:
      return 1;
  }
}

// Pool values may come from a save: values beyond the int range are clamped to it, NaN reads as 0.
int RoundToNearestEven(float afX) {
  // Only NaN differs from itself.
  if (!(afX == afX)) return 0;
  // With the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The
  // limits are compared as double because 2147483647 has no exact float, and a cast of a value
  // outside the int range would be undefined.
  const double fRounded = std::nearbyint(static_cast<double>(afX));
  if (fRounded >= 2147483647.0) return 2147483647;
  if (fRounded <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(fRounded);
}

}  // namespace

// Null when the id is unknown. The pointer stays valid while other variables are added, since an
// unordered_map does not move its elements, but not past ClearStates.
cImGuiWidgetStateVar* cImGui::FindStateVar(uint64_t alId) {
  auto it = mmapStateVars.find(alId);
  return it == mmapStateVars.end() ? nullptr : &it->second;
}

// On an id that already exists this wipes its type and sends its position to 0, where the first
// variable lives. Look the id up first, as GetOrCreateVar does, and give the record a type and
// position before reading through it.
cImGuiWidgetStateVar* cImGui::AddStateVar(uint64_t alId) {
  cImGuiWidgetStateVar& var = mmapStateVars[alId];
  var.mlType = eImGuiVar_LastEnum;
  var.mlPos = 0;
  return &var;
}

cImGuiWidgetState* cImGui::GetWidgetState(uint64_t alId) {
  if (alId == 0) return nullptr;
  return &mmapWidgetStates[alId];
}

// All typed access goes through here. The first access fixes a variable's type; asking for another
// type gives null, which makes the setters do nothing and the getters return their default.
// apCreated lets a getter tell a new variable, whose floats are 0, from one that holds a value.
cImGuiWidgetStateVar* cImGui::GetOrCreateVar(uint64_t alId, eImGuiVar aType, bool* apCreated) {
  if (apCreated) *apCreated = false;
  if (alId == 0) return nullptr;
  if (cImGuiWidgetStateVar* pVar = FindStateVar(alId)) return pVar->mlType == aType ? pVar : nullptr;

  // Positions are 16 bits: a variable that would reach past the pool's end would alias others.
  const int lCount = FloatTypeCount(aType);
  // Example: with 65534 floats in use a Vector3f would end at 65537 and is refused, while a single
  // float still fits. The error is logged once and can appear again only after ClearStates.
  if (mlVarDataCounter + lCount > kMaxVarData) {
    if (!mbVarPoolFullLogged) {
      Error("ImGui %s: the state-variable pool is full (%d floats); new variables are not created\n",
            msName.c_str(), kMaxVarData);
      mbVarPoolFullLogged = true;
    }
    return nullptr;
  }
  cImGuiWidgetStateVar* pVar = AddStateVar(alId);
  // The position is the count before it grows: if the first variable is a colour it takes floats 0
  // to 3, and the next variable starts at 4.
  pVar->mlPos = static_cast<uint16_t>(mlVarDataCounter);
  mlVarDataCounter += lCount;
  // Growing the vector may move it, so a pointer from VarData must not be kept across a call that
  // can create a variable.
  mvVarData.resize(static_cast<size_t>(mlVarDataCounter), 0.0f);
  pVar->mlType = static_cast<int8_t>(aType);
  if (apCreated) *apCreated = true;
  return pVar;
}

// Integers share the float pool and are exact only up to 16777216; 16777217 reads back as
// 16777216.
void cImGui::SetStateInt(uint64_t alId, int alVal) {
  if (cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Int)) VarData(pVar)[0] = static_cast<float>(alVal);
}

void cImGui::SetStateFloat(uint64_t alId, float afVal) {
  if (cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Float)) VarData(pVar)[0] = afVal;
}

void cImGui::SetStateVector3f(uint64_t alId, const cVector3f& avVal) {
  if (cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Vector3f)) {
    float* pData = VarData(pVar);
    pData[0] = avVal.x;
    pData[1] = avVal.y;
    pData[2] = avVal.z;
  }
}

void cImGui::SetStateColor(uint64_t alId, const cColor& aVal) {
  if (cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Color)) {
    float* pData = VarData(pVar);
    pData[0] = aVal.r;
    pData[1] = aVal.g;
    pData[2] = aVal.b;
    pData[3] = aVal.a;
  }
}

// The Inc methods create a missing variable too, and then add to 0. For a colour that means
// starting from 0, 0, 0, 0 and not from the white that GetStateColor uses as its default.
void cImGui::IncStateInt(uint64_t alId, int alVal) {
  if (cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Int)) VarData(pVar)[0] += static_cast<float>(alVal);
}

void cImGui::IncStateFloat(uint64_t alId, float afVal) {
  if (cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Float)) VarData(pVar)[0] += afVal;
}

void cImGui::IncStateVector3f(uint64_t alId, const cVector3f& avVal) {
  if (cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Vector3f)) {
    float* pData = VarData(pVar);
    pData[0] += avVal.x;
    pData[1] += avVal.y;
    pData[2] += avVal.z;
  }
}

void cImGui::IncStateColor(uint64_t alId, const cColor& aVal) {
  if (cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Color)) {
    float* pData = VarData(pVar);
    pData[0] += aVal.r;
    pData[1] += aVal.g;
    pData[2] += aVal.b;
    pData[3] += aVal.a;
  }
}

int cImGui::GetStateInt(uint64_t alId, int alDefault) {
  bool bCreated = false;
  cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Int, &bCreated);
  if (!pVar) return alDefault;
  // A new variable keeps the default, so later calls return this value even if they pass a
  // different one.
  if (bCreated) {
    VarData(pVar)[0] = static_cast<float>(alDefault);
    return alDefault;
  }
  return RoundToNearestEven(VarData(pVar)[0]);
}

float cImGui::GetStateFloat(uint64_t alId, float afDefault) {
  bool bCreated = false;
  cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Float, &bCreated);
  if (!pVar) return afDefault;
  if (bCreated) VarData(pVar)[0] = afDefault;
  return VarData(pVar)[0];
}

cVector3f cImGui::GetStateVector3f(uint64_t alId, const cVector3f& avDefault) {
  bool bCreated = false;
  cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Vector3f, &bCreated);
  if (!pVar) return avDefault;
  // The variable now exists with the right type, so this finds the same record and cannot grow the
  // pool.
  if (bCreated) SetStateVector3f(alId, avDefault);
  const float* pData = VarData(pVar);
  return cVector3f(pData[0], pData[1], pData[2]);
}

cColor cImGui::GetStateColor(uint64_t alId, const cColor& aDefault) {
  bool bCreated = false;
  cImGuiWidgetStateVar* pVar = GetOrCreateVar(alId, eImGuiVar_Color, &bCreated);
  if (!pVar) return aDefault;
  if (bCreated) SetStateColor(alId, aDefault);
  const float* pData = VarData(pVar);
  return cColor(pData[0], pData[1], pData[2], pData[3]);
}

// The overloads by name hash with the same function as GetIdFromNameAndCheckCollision, so a name
// and its id reach the same variable, but no collision check takes place here.
int cImGui::GetStateInt(const tString& asVarName, int alDefault) {
  return GetStateInt(cString::GetHash64(asVarName), alDefault);
}
float cImGui::GetStateFloat(const tString& asVarName, float afDefault) {
  return GetStateFloat(cString::GetHash64(asVarName), afDefault);
}
cVector3f cImGui::GetStateVector3f(const tString& asVarName, const cVector3f& avDefault) {
  return GetStateVector3f(cString::GetHash64(asVarName), avDefault);
}
cColor cImGui::GetStateColor(const tString& asVarName, const cColor& aDefault) {
  return GetStateColor(cString::GetHash64(asVarName), aDefault);
}
void cImGui::SetStateInt(const tString& asVarName, int alVal) { SetStateInt(cString::GetHash64(asVarName), alVal); }
void cImGui::SetStateFloat(const tString& asVarName, float afVal) {
  SetStateFloat(cString::GetHash64(asVarName), afVal);
}
void cImGui::SetStateVector3f(const tString& asVarName, const cVector3f& avVal) {
  SetStateVector3f(cString::GetHash64(asVarName), avVal);
}
void cImGui::SetStateColor(const tString& asVarName, const cColor& aVal) {
  SetStateColor(cString::GetHash64(asVarName), aVal);
}
void cImGui::IncStateInt(const tString& asVarName, int alVal) { IncStateInt(cString::GetHash64(asVarName), alVal); }
void cImGui::IncStateFloat(const tString& asVarName, float afVal) {
  IncStateFloat(cString::GetHash64(asVarName), afVal);
}
void cImGui::IncStateVector3f(const tString& asVarName, const cVector3f& avVal) {
  IncStateVector3f(cString::GetHash64(asVarName), avVal);
}
void cImGui::IncStateColor(const tString& asVarName, const cColor& aVal) {
  IncStateColor(cString::GetHash64(asVarName), aVal);
}

// Example: a first call with default 3 stores 3 in both variables and returns 3. If the current
// value then becomes 5, further calls with 3 return 5. A call with 4 differs from the remembered
// default, so both become 4 and the 5 is dropped.
int cImGui::GetDefaultOrCurrentInt(uint64_t alDefaultVarId, uint64_t alCurrentVarId, int alDefaultValue) {
  cImGuiWidgetStateVar* pDefault = FindStateVar(alDefaultVarId);
  if (!pDefault) {
    SetStateInt(alDefaultVarId, alDefaultValue);
  } else if (pDefault->mlType == eImGuiVar_Int && RoundToNearestEven(VarData(pDefault)[0]) != alDefaultValue) {
    SetStateInt(alDefaultVarId, alDefaultValue);
    SetStateInt(alCurrentVarId, alDefaultValue);
    return alDefaultValue;
  }
  // Reached when the default is unchanged, was just stored for the first time, or has another
  // type. An existing current value wins in these cases, even if no default was remembered for it
  // yet.
  cImGuiWidgetStateVar* pCurrent = FindStateVar(alCurrentVarId);
  if (!pCurrent) {
    SetStateInt(alCurrentVarId, alDefaultValue);
    return alDefaultValue;
  }
  if (pCurrent->mlType == eImGuiVar_Int) return RoundToNearestEven(VarData(pCurrent)[0]);
  return alDefaultValue;
}

// Follows the int version, with care for NaN. A NaN default compares neither below nor above a
// stored number, so it does not count as a change and an existing current value is kept.
float cImGui::GetDefaultOrCurrentFloat(uint64_t alDefaultVarId, uint64_t alCurrentVarId, float afDefaultValue) {
  cImGuiWidgetStateVar* pDefault = FindStateVar(alDefaultVarId);
  if (!pDefault) {
    SetStateFloat(alDefaultVarId, afDefaultValue);
  } else if (pDefault->mlType == eImGuiVar_Float) {
    const float fStored = VarData(pDefault)[0];
    // A stored NaN that a number replaces counts as a change too: else it would stay for good.
    if (fStored < afDefaultValue || fStored > afDefaultValue || (std::isnan(fStored) && !std::isnan(afDefaultValue))) {
      SetStateFloat(alDefaultVarId, afDefaultValue);
      SetStateFloat(alCurrentVarId, afDefaultValue);
      return afDefaultValue;
    }
  }
  cImGuiWidgetStateVar* pCurrent = FindStateVar(alCurrentVarId);
  if (!pCurrent) {
    SetStateFloat(alCurrentVarId, afDefaultValue);
    return afDefaultValue;
  }
  if (pCurrent->mlType == eImGuiVar_Float) {
    // A current value that is not a number reads as the default, which replaces it.
    if (std::isnan(VarData(pCurrent)[0])) {
      SetStateFloat(alCurrentVarId, afDefaultValue);
      return afDefaultValue;
    }
    return VarData(pCurrent)[0];
  }
  return afDefaultValue;
}

// Records hold positions into mvVarData, so map, pool and counter have to be cleared together.
// Pointers from FindStateVar and GetWidgetState are invalid afterwards. A target count of 0 also
// turns off the step back in UpdateUIMoveNavigation, which never compares it with an empty list.
void cImGui::ClearStates() {
  mlFocusedWidgetId = 0;
  mlPrevFocusedWidgetId = 0;
  mvPreviousMoveDir = cVector2l(0, 0);
  mlPrevUIMoveTargetCount = 0;
  mmapWidgetStates.clear();
  mlVarDataCounter = 0;
  mvVarData.clear();
  mmapStateVars.clear();
  mbVarPoolFullLogged = false;
  mvLineStripVertices.clear();
  mvFaders.clear();
  mvOscillFaders.clear();
  mvTimers.clear();
}

//////////////////////////////////////////////////////////////////////////
// Input
//////////////////////////////////////////////////////////////////////////

void cImGui::SendAction(eImGuiAction aAction, bool abDown, bool abTriggered) {
  // IsActionValid guards the array index. Repeated calls overwrite each other, so the last one
  // before the query counts.
  if (!IsActionValid(aAction)) return;
  mvActionDown[aAction] = abDown;
  mvActionTriggered[aAction] = abTriggered;
}

bool cImGui::ActionTriggered(eImGuiAction aAction, bool abCheckIfUsed) {
  if (!IsActionValid(aAction)) return false;
  if (abCheckIfUsed && mvActionUsed[aAction]) return false;
  // Asking marks the action as used even when it was not triggered. A widget that merely queries
  // Up in a frame therefore keeps UpdateUIMoveNavigation from acting on Up in that frame.
  mvActionUsed[aAction] = true;
  return mvActionTriggered[aAction];
}

// Unlike ActionTriggered, this leaves the action unmarked, so polling a held action takes it from
// nobody.
bool cImGui::ActionIsDown(eImGuiAction aAction, bool abCheckIfUsed) {
  if (!IsActionValid(aAction)) return false;
  if (abCheckIfUsed && mvActionUsed[aAction]) return false;
  return mvActionDown[aAction];
}

bool cImGui::CheckIsPressedAction(bool abCheckConfirm, bool abCheckMouseLeft) const {
  return (abCheckConfirm && mvActionDown[eImGuiAction_Confirm]) ||
         (abCheckMouseLeft && mvActionDown[eImGuiAction_MouseLeft]);
}

bool cImGui::CheckBecamePressedAction(bool abCheckConfirm, bool abCheckMouseLeft) {
  bool bPressed = false;
  if (abCheckConfirm) bPressed = ActionTriggered(eImGuiAction_Confirm) || bPressed;
  // The call stands left of the || so that it runs even when Confirm was already pressed; the
  // other way round, MouseLeft would not be marked as used.
  if (abCheckMouseLeft) bPressed = ActionTriggered(eImGuiAction_MouseLeft) || bPressed;
  return bPressed;
}

// Scales screen pixels to the set's virtual size. Example: on a 1920 by 1080 screen with a virtual
// size of 800 by 600 and no offset, 960, 540 becomes 400, 300. Without graphics the screen counts
// as 1 by 1, so positions act as fractions of the virtual size.
void cImGui::SendMousePosition(const cVector2l& avPos, const cVector2l& avRel) {
  cVector2f vScreen(1, 1);
  if (mpGraphics && mpGraphics->GetLowLevel()) vScreen = mpGraphics->GetLowLevel()->GetScreenSizeFloat();
  // A screen side of 0 would divide by zero. On this path the last known mouse position stays in
  // place.
  if (vScreen.x <= 0 || vScreen.y <= 0 || !mpSet) {
    Error("ImGui %s: no screen or set to map the mouse position onto\n", msName.c_str());
    return;
  }
  const cVector2f& vVirtual = mpSet->GetVirtualSize();
  const cVector2f& vOffset = mpSet->GetVirtualSizeOffset();
  const cVector2f vPos(static_cast<float>(avPos.x) / vScreen.x * vVirtual.x - vOffset.x,
                       static_cast<float>(avPos.y) / vScreen.y * vVirtual.y - vOffset.y);
  // A movement is a difference between two positions, so the offset cancels out and is not
  // subtracted.
  const cVector2f vRel(static_cast<float>(avRel.x) / vScreen.x * vVirtual.x,
                       static_cast<float>(avRel.y) / vScreen.y * vVirtual.y);
  SendMouseVirtualPosition(vPos, vRel);
}

void cImGui::SendMouseVirtualPosition(const cVector2f& avPos, const cVector2f& avRel) {
  mvMousePrevPosition = mvMousePosition;
  mvMousePosition = avPos;
  mvMouseRel = avRel;
  // After the pointer was switched on, and for the very first position, previous and current are
  // made equal.
  if (mbResetMousePrevPosition) {
    mbResetMousePrevPosition = false;
    mvMousePrevPosition = mvMousePosition;
  }
}

void cImGui::ClearPrevData() {
  mbPrevPressed = false;
  mbPrevBecamePressed = false;
  mbPrevInFocus = false;
  mbPrevBecameInFocus = false;
  mbPrevWasInFocus = false;
  mbPrevMouseOver = false;
  mbPrevUpdated = false;
}

// Moves the focus by one step among the targets registered this frame. It first tries to step back
// to the widget just left, then searches in widening passes, and leaves focus and history alone if
// nothing fits.
void cImGui::UpdateUIMoveNavigation() {
  cVector2l vDir(0, 0);
  const eImGuiAction vDirActions[4] = {eImGuiAction_Up, eImGuiAction_Down, eImGuiAction_Right, eImGuiAction_Left};
  const cVector2l vDirs[4] = {cVector2l(0, -1), cVector2l(0, 1), cVector2l(1, 0), cVector2l(-1, 0)};
  // The first triggered direction in the order up, down, right, left wins, so up and right
  // together move up only. Y grows downwards, which makes up 0, -1. Actions a widget already
  // claimed are passed over.
  for (int i = 0; i < 4; ++i) {
    const eImGuiAction action = vDirActions[i];
    if (mvActionUsed[action]) continue;
    mvActionUsed[action] = true;
    if (mvActionTriggered[action]) {
      vDir = vDirs[i];
      break;
    }
  }
  bool bConfirm = false;
  if (!mvActionUsed[eImGuiAction_Confirm]) {
    mvActionUsed[eImGuiAction_Confirm] = true;
    bConfirm = mvActionTriggered[eImGuiAction_Confirm];
  }
  const bool bHasDir = vDir.x != 0 || vDir.y != 0;
  if ((!bHasDir && !bConfirm) || mvUIMoveTargets.empty()) return;

  int lCurrent = -1;
  for (size_t i = 0; i < mvUIMoveTargets.size(); ++i) {
    if (mvUIMoveTargets[i].mlId == mlFocusedWidgetId) lCurrent = static_cast<int>(i);
  }
  // The focused widget is not among this frame's targets. The key press is spent on focusing the
  // first one, and the history is cleared because it describes moves from elsewhere. Confirm has
  // an effect in this method only here.
  if (lCurrent < 0) {
    mlFocusedWidgetId = mvUIMoveTargets[0].mlId;
    mlPrevFocusedWidgetId = mlFocusedWidgetId;
    mvPreviousMoveDir = cVector2l(0, 0);
    mlPrevUIMoveTargetCount = 0;
    return;
  }
  if (mvUIMoveTargets.size() < 2 || !bHasDir) return;

  const cImGuiUIMoveTarget current = mvUIMoveTargets[static_cast<size_t>(lCurrent)];
  // The search works on two axes: A is the one travelled along and P the one across it, so one
  // piece of code serves all four directions.
  const bool bAxisX = vDir.x != 0;
  const int lSign = bAxisX ? vDir.x : vDir.y;
  // Sums and distances of targets anywhere in the int range are worked out in 64 bits.
  auto PosA = [bAxisX](const cImGuiUIMoveTarget& t) { return static_cast<int64_t>(bAxisX ? t.x : t.y); };
  auto PosP = [bAxisX](const cImGuiUIMoveTarget& t) { return static_cast<int64_t>(bAxisX ? t.y : t.x); };
  auto SizeP = [bAxisX](const cImGuiUIMoveTarget& t) { return static_cast<int64_t>(bAxisX ? t.h : t.w); };

  bool bFound = false;
  uint64_t lNewFocus = 0;
  // Reversing the last move returns to the widget it came from, even if another target is nearer.
  // An unchanged number of targets is taken as the sign that the list is still the same, and the
  // old widget must still be in it.
  if (mvUIMoveTargets.size() == mlPrevUIMoveTargetCount && vDir.x == -mvPreviousMoveDir.x &&
      vDir.y == -mvPreviousMoveDir.y) {
    for (const cImGuiUIMoveTarget& target : mvUIMoveTargets) {
      if (target.mlId == mlPrevFocusedWidgetId) {
        bFound = true;
        lNewFocus = mlPrevFocusedWidgetId;
        break;
      }
    }
  }

  // The wrap mode comes from the target being left, not from the one being reached.
  const bool bWrap = current.mWrapMode == eImGuiWrap_XY || (current.mWrapMode == eImGuiWrap_X && bAxisX) ||
                     (current.mWrapMode == eImGuiWrap_Y && !bAxisX);

  // One search: overlap plain or widened on axis p; ahead (nearest) or level-or-behind (farthest).
  auto Search = [&](bool abWidened, bool abForward) {
    int lBest = -1;
    int64_t lBestDist = 0;
    for (size_t i = 0; i < mvUIMoveTargets.size(); ++i) {
      const cImGuiUIMoveTarget& target = mvUIMoveTargets[i];
      // Targets are reachable only if they share a group bit: flags 3 and 2 do, flags 1 and 2 do
      // not.
      if (target.mlId == current.mlId || (target.mlGroupFlags & current.mlGroupFlags) == 0) continue;
      int64_t lStart = PosP(target);
      int64_t lSize = SizeP(target);
      // Doubles the target around its centre: start 100 with size 40 becomes 80 to 160.
      if (abWidened) {
        lStart = lStart - lSize / 2;
        lSize = lSize * 2;
      }
      // Both ranges must truly overlap; ranges that only touch at an edge do not count.
      if (!(lStart < PosP(current) + SizeP(current) && PosP(current) < lStart + lSize)) continue;
      const int64_t lDist = PosA(target) - PosA(current);
      // Multiplying by the sign makes ahead positive in either direction: moving left, a target 50
      // to the left gives -50 * -1 = 50. A target level with the current one gives 0 and counts as
      // not ahead.
      const bool bAhead = lDist * lSign > 0;
      if (bAhead != abForward) continue;
      const int64_t lAbs = lDist < 0 ? -lDist : lDist;
      // Strict comparisons keep the earliest registered target on a tie. Taking the farthest one
      // behind is what wraps: in a row at x 0, 100 and 200, moving right from 200 picks 0.
      if (lBest < 0 || (abForward ? lAbs < lBestDist : lAbs > lBestDist)) {
        lBest = static_cast<int>(i);
        lBestDist = lAbs;
      }
    }
    if (lBest >= 0) {
      bFound = true;
      lNewFocus = mvUIMoveTargets[static_cast<size_t>(lBest)].mlId;
    }
  };
  // The order sets the priority: wrapping around within the exact row or column comes before a
  // step ahead to a target that lines up only when widened.
  if (!bFound) Search(false, true);
  if (!bFound && bWrap) Search(false, false);
  if (!bFound) Search(true, true);
  if (!bFound && bWrap) Search(true, false);
  if (!bFound) return;

  // The old focus must be saved before it is overwritten. Since a step back is recorded like any
  // other move, pressing left and right in turn swaps between the same two widgets.
  mlPrevFocusedWidgetId = mlFocusedWidgetId;
  mlFocusedWidgetId = lNewFocus;
  mvPreviousMoveDir = vDir;
  mlPrevUIMoveTargetCount = mvUIMoveTargets.size();
}

//////////////////////////////////////////////////////////////////////////
// Modifiers
//////////////////////////////////////////////////////////////////////////

void cImGui::ResetModifiers() {
  // Sets the current modifiers only; entries saved by PushModifiers are untouched, and a later pop
  // brings them back.
  mModifiers.mColorMul = cColor(1, 1, 1, 1);
  mModifiers.mTextColorMul = cColor(1, 1, 1, 1);
  mModifiers.mbUseUIPos = true;
  mModifiers.mbUseInput = true;
  mModifiers.mfUISizeExpansionLeft = 0;
  mModifiers.mfUISizeExpansionRight = 0;
  mModifiers.mfUISizeExpansionTop = 0;
  mModifiers.mfUISizeExpansionBottom = 0;
  mModifiers.mfRotateAngle = 0;
  mModifiers.mbRotateCustomPivot = false;
  mModifiers.mvRotatePivot = cVector2f(0, 0);
  // Only the file goes; the gfx's other settings stay for the next SetModGfx to replace.
  mModifiers.mGfx.SetFile("");
}

void cImGui::PopModifiers() {
  // A pop without a matching push leaves the current modifiers as they are.
  if (mvModifierStack.empty()) return;
  mModifiers = mvModifierStack.back();
  mvModifierStack.pop_back();
}

// Replaces the left and right values without touching the vertical pair; both pairs last until
// ResetModifiers or a pop.
void cImGui::SetModUISizeHoriExpansion(float afNeg, float afPos) {
  mModifiers.mfUISizeExpansionLeft = afNeg;
  mModifiers.mfUISizeExpansionRight = afPos;
}

void cImGui::SetModUISizeVertExpansion(float afNeg, float afPos) {
  mModifiers.mfUISizeExpansionTop = afNeg;
  mModifiers.mfUISizeExpansionBottom = afPos;
}

}  // namespace vyke
