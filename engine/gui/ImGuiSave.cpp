// cImGui: saving and loading of what outlives a frame (widget records, state variables and
// their pool, fades, oscillations, timers, the mouse and navigation memory) through the
// engine's saved class data. The four record classes save their member lists only.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/gui/ImGui.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke {

namespace {

// Moves the GUI context's lasting state to and from saved class data. Plain members travel through
// the lists that AddScriptableMemberVars builds, while vectors and the two maps are written by
// hand in SaveScriptableVars, each map as a key array and a value array that belong together by
// index. LoadScriptableVars reads under the same names and rebuilds the maps. It restores the
// float pool before the state variables, because their positions are checked against the pool's
// size. Array counts from the save are bounded before memory is allocated for them.
const char* const kArrayClass = "ArrayClass";

// Ties one member's saved name to its place in the object: the offset and size say where the bytes
// lie, and the type says how they are stored. The size has to agree with both the C++ member and
// the saved type.
void AddMember(tMemberVarInfoList& alstMemberVars, const tString& asClass, const char* asName, int alLevel,
               size_t alOffset, size_t alSize, int alType) {
  alstMemberVars.emplace_back(asClass, asName, alLevel, alOffset, alSize, alType);
}

// Writes a header with the element count, then one sub-record per item. A single class info serves
// the whole array, since the vector holds its items by value and they all have type T.
template <class T>
void SaveClassArray(cSavedClassData* apData, const tString& asName, std::vector<T>& avItems) {
  cSavedClassData* pElements = iScriptableBaseClass::SaveClassArrayHeader(apData, asName, kArrayClass,
                                                                          static_cast<int>(avItems.size()));
  // The header is already written by now, so an empty vector is saved as a count of 0. Going on
  // would take the address of avItems[0], which does not exist.
  if (avItems.empty()) return;
  cScriptClassInfo* pInfo = iScriptableBaseClass::GetClassInfo(&avItems[0]);
  for (size_t i = 0; i < avItems.size(); ++i) {
    iScriptableBaseClass::SaveClassArrayElement(pInfo, pElements, static_cast<int>(i), &avItems[i]);
  }
}

// The saved element count, bounded by the elements really present, so a damaged count cannot
// make the load allocate without end.
int BoundedCount(int alCount, int alPresent) { return std::clamp(alCount, 0, alPresent); }

// Loads the array into avItems; returns false and leaves avItems alone when the save holds none.
template <class T>
bool LoadClassArray(cSavedClassData* apData, const tString& asName, std::vector<T>& avItems) {
  int lCount = 0;
  cSavedClassData* pElements = nullptr;
  iScriptableBaseClass::LoadClassArrayHeader(apData, asName, kArrayClass, lCount, pElements);
  if (pElements == nullptr) return false;
  // A saved count of 1000 with 3 elements present becomes 3, and a negative count becomes 0, which
  // ends the load on the next line.
  lCount = BoundedCount(lCount, pElements->GetSubClassNum());
  if (lCount <= 0) return false;
  // The old items are dropped and replaced by default-built ones before reading begins. The vector
  // has its final size from here on, so the element addresses passed to the loader stay valid, and
  // avItems[0] exists for the class info lookup.
  avItems.assign(static_cast<size_t>(lCount), T());
  cScriptClassInfo* pInfo = iScriptableBaseClass::GetClassInfo(&avItems[0]);
  for (int i = 0; i < lCount; ++i) {
    iScriptableBaseClass::LoadClassArrayElement(pInfo, pElements, i, &avItems[static_cast<size_t>(i)]);
  }
  return true;
}

// Counterpart of LoadClassArray for simple values. It counts saved variables where the other
// counts sub-classes, and it takes an upper limit from the caller. On false, avItems is unchanged.
template <class T>
bool LoadPlainArray(cSavedClassData* apData, const tString& asName, int alType, std::vector<T>& avItems,
                    int alMaxCount) {
  int lCount = 0;
  cSavedClassData* pElements = nullptr;
  iScriptableBaseClass::LoadArrayHeader(apData, asName, alType, lCount, pElements);
  if (pElements == nullptr) return false;
  // Two limits apply: the values really present and the caller's maximum. With 500 saved, 400
  // present and a maximum of 256, the result is 256.
  lCount = std::min(BoundedCount(lCount, pElements->GetVarNum()), alMaxCount);
  if (lCount <= 0) return false;
  avItems.assign(static_cast<size_t>(lCount), T());
  for (int i = 0; i < lCount; ++i) {
    iScriptableBaseClass::LoadArrayElement(pElements, i, alType, &avItems[static_cast<size_t>(i)]);
  }
  return true;
}

// Needs no early return for an empty vector: the header records 0 and the loop does not run.
// alType must describe T, because the elements are handed over by address.
template <class T>
void SavePlainArray(cSavedClassData* apData, const tString& asName, int alType, const std::vector<T>& avItems) {
  cSavedClassData* pElements =
      iScriptableBaseClass::SaveArrayHeader(apData, asName, alType, static_cast<int>(avItems.size()));
  for (size_t i = 0; i < avItems.size(); ++i) {
    iScriptableBaseClass::SaveArrayElement(pElements, static_cast<int>(i), alType, &avItems[i]);
  }
}

// Gives the number of pool floats a variable occupies from mlPos on. An unknown type also yields
// 1, so the type has to be checked separately, as LoadScriptableVars does.
int VarFloatCount(int alType) { return alType == eImGuiVar_Color ? 4 : (alType == eImGuiVar_Vector3f ? 3 : 1); }

}  // namespace

//////////////////////////////////////////////////////////////////////////
// Member lists
//////////////////////////////////////////////////////////////////////////

void cImGuiWidgetStateVar::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // The saved types match the narrow fields: mlType is an int8_t and mlPos a uint16_t. Widening
  // either field means changing its saved type here too.
  const tString sClass = GetScriptableClassName();
  AddMember(alstMemberVars, sClass, "mlType", alLevel, MemberOffset(mlType), sizeof(mlType), eSavedVarType_Int8);
  AddMember(alstMemberVars, sClass, "mlPos", alLevel, MemberOffset(mlPos), sizeof(mlPos), eSavedVarType_UInt16);
}

void cImGuiWidgetState::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  AddMember(alstMemberVars, sClass, "mbInFocus", alLevel, MemberOffset(mbInFocus), sizeof(bool), eSavedVarType_Bool);
  AddMember(alstMemberVars, sClass, "mvPos", alLevel, MemberOffset(mvPos), sizeof(cVector3f), eSavedVarType_Vector3f);
  AddMember(alstMemberVars, sClass, "mvSize", alLevel, MemberOffset(mvSize), sizeof(cVector2f),
            eSavedVarType_Vector2f);
}

void cImGuiFade::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  AddMember(alstMemberVars, sClass, "mlVarId", alLevel, MemberOffset(mlVarId), sizeof(uint64_t), eSavedVarType_UInt64);
  AddMember(alstMemberVars, sClass, "mfT", alLevel, MemberOffset(mfT), sizeof(float), eSavedVarType_Float);
  AddMember(alstMemberVars, sClass, "mfSpeed", alLevel, MemberOffset(mfSpeed), sizeof(float), eSavedVarType_Float);
  AddMember(alstMemberVars, sClass, "mbUsed", alLevel, MemberOffset(mbUsed), sizeof(bool), eSavedVarType_Bool);
  AddMember(alstMemberVars, sClass, "mfDir", alLevel, MemberOffset(mfDir), sizeof(float), eSavedVarType_Float);
  // Both type fields are int32_t and are stored as four raw bytes, so their size must stay at 4.
  AddMember(alstMemberVars, sClass, "mVarType", alLevel, MemberOffset(mVarType), 4, eSavedVarType_Memory);
  AddMember(alstMemberVars, sClass, "mType", alLevel, MemberOffset(mType), 4, eSavedVarType_Memory);
  // The two arrays are saved as eight separate floats, each under a name that contains its index.
  // The loops below pair name i with element i, so the name tables and the arrays need the same
  // length.
  static const char* const kStart[4] = {"mfStartData[0]", "mfStartData[1]", "mfStartData[2]", "mfStartData[3]"};
  static const char* const kEnd[4] = {"mfEndData[0]", "mfEndData[1]", "mfEndData[2]", "mfEndData[3]"};
  for (int i = 0; i < 4; ++i) {
    AddMember(alstMemberVars, sClass, kStart[i], alLevel, MemberOffset(mfStartData[i]), sizeof(float),
              eSavedVarType_Float);
  }
  for (int i = 0; i < 4; ++i) {
    AddMember(alstMemberVars, sClass, kEnd[i], alLevel, MemberOffset(mfEndData[i]), sizeof(float),
              eSavedVarType_Float);
  }
}

void cImGuiTimer::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  AddMember(alstMemberVars, sClass, "mlId", alLevel, MemberOffset(mlId), sizeof(uint64_t), eSavedVarType_UInt64);
  AddMember(alstMemberVars, sClass, "mfTimeCount", alLevel, MemberOffset(mfTimeCount), sizeof(float),
            eSavedVarType_Float);
  AddMember(alstMemberVars, sClass, "mbRequiresUsage", alLevel, MemberOffset(mbRequiresUsage), sizeof(bool),
            eSavedVarType_Bool);
  AddMember(alstMemberVars, sClass, "mbUsed", alLevel, MemberOffset(mbUsed), sizeof(bool), eSavedVarType_Bool);
}

void cImGui::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  // The entries below give sizes 4 and 8 as plain numbers. This stops the build if either member
  // changes size and the numbers no longer fit.
  static_assert(sizeof(mlVarDataCounter) == 4 && sizeof(mvPreviousMoveDir) == 8);
  AddMember(alstMemberVars, sClass, "mfTimeCount", alLevel, MemberOffset(mfTimeCount), sizeof(float),
            eSavedVarType_Float);
  AddMember(alstMemberVars, sClass, "mlVarDataCounter", alLevel, MemberOffset(mlVarDataCounter), 4,
            eSavedVarType_Int32);
  AddMember(alstMemberVars, sClass, "mvPreviousMoveDir", alLevel, MemberOffset(mvPreviousMoveDir), 8,
            eSavedVarType_Vector2l);
  AddMember(alstMemberVars, sClass, "mbShowMouseAutomatically", alLevel, MemberOffset(mbShowMouseAutomatically),
            sizeof(bool), eSavedVarType_Bool);
  AddMember(alstMemberVars, sClass, "mbShowMouse", alLevel, MemberOffset(mbShowMouse), sizeof(bool),
            eSavedVarType_Bool);
  AddMember(alstMemberVars, sClass, "mfMouseZ", alLevel, MemberOffset(mfMouseZ), sizeof(float), eSavedVarType_Float);
  AddMember(alstMemberVars, sClass, "mvMousePosition", alLevel, MemberOffset(mvMousePosition), sizeof(cVector2f),
            eSavedVarType_Vector2f);
  AddMember(alstMemberVars, sClass, "mvMousePrevPosition", alLevel, MemberOffset(mvMousePrevPosition),
            sizeof(cVector2f), eSavedVarType_Vector2f);
  AddMember(alstMemberVars, sClass, "mvMouseRel", alLevel, MemberOffset(mvMouseRel), sizeof(cVector2f),
            eSavedVarType_Vector2f);
}

// May be called repeatedly and from several threads: call_once runs the registration a single
// time, and concurrent callers wait until it is done. The list names the context and the four
// record classes that its arrays and maps hold.
void cImGui::RegisterSavedClasses() {
  static std::once_flag sOnce;
  std::call_once(sOnce, [] {
    for (const char* sName : {"cImGui", "cImGuiWidgetStateVar", "cImGuiWidgetState", "cImGuiFade", "cImGuiTimer"}) {
      RegisterScriptClassInfo(sName);
    }
  });
}

//////////////////////////////////////////////////////////////////////////
// Save and load
//////////////////////////////////////////////////////////////////////////

void cImGui::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  if (apData == nullptr) return;
  // Writes the members named in the list, among them mlVarDataCounter. The containers are absent
  // from that list and follow by hand.
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  SaveClassArray(apData, "mvTimers", mvTimers);
  SaveClassArray(apData, "mvFaders", mvFaders);
  SaveClassArray(apData, "mvOscillFaders", mvOscillFaders);
  SavePlainArray(apData, "mvVarData", eSavedVarType_Float, mvVarData);

  // The map is split into parallel vectors filled in one pass, so key i and state i come from the
  // same entry. The map's iteration order does not matter, because loading pairs them by index
  // again.
  std::vector<uint64_t> vKeys;
  std::vector<cImGuiWidgetState> vStates;
  for (const auto& entry : mmapWidgetStates) {
    vKeys.push_back(entry.first);
    vStates.push_back(entry.second);
  }
  SavePlainArray(apData, "vWidgetStateKeys", eSavedVarType_UInt64, vKeys);
  SaveClassArray(apData, "vWidgetStateValues", vStates);

  // The key vector is reused, and without this clear the widget keys would come before the
  // variable keys and shift every pair.
  vKeys.clear();
  std::vector<cImGuiWidgetStateVar> vVars;
  for (const auto& entry : mmapStateVars) {
    vKeys.push_back(entry.first);
    vVars.push_back(entry.second);
  }
  SavePlainArray(apData, "vVarKeys", eSavedVarType_UInt64, vKeys);
  SaveClassArray(apData, "vVarValues", vVars);
}

// The order matters: first the listed members with the saved pool counter, then the pool, and
// after that the state variables and the counter, which are both checked against the pool's size.
void cImGui::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  if (apData == nullptr) return;
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  LoadClassArray(apData, "mvTimers", mvTimers);
  LoadClassArray(apData, "mvFaders", mvFaders);
  LoadClassArray(apData, "mvOscillFaders", mvOscillFaders);
  // The pool is cut at kMaxVarData floats. A variable whose floats lie behind the cut fails the
  // range check further down and is dropped.
  LoadPlainArray(apData, "mvVarData", eSavedVarType_Float, mvVarData, kMaxVarData);

  std::vector<uint64_t> vKeys;
  std::vector<cImGuiWidgetState> vStates;
  // The limit of 1 << 30 is very loose, so in practice the number of values present bounds this
  // load.
  LoadPlainArray(apData, "vWidgetStateKeys", eSavedVarType_UInt64, vKeys, 1 << 30);
  LoadClassArray(apData, "vWidgetStateValues", vStates);
  mmapWidgetStates.clear();
  // Stops at the shorter array, so a key without a state, or a state without a key, is ignored. If
  // a key occurs twice, emplace keeps the first entry. Both vectors start empty, so absent arrays
  // leave the map empty.
  for (size_t i = 0; i < std::min(vKeys.size(), vStates.size()); ++i) mmapWidgetStates.emplace(vKeys[i], vStates[i]);

  vKeys.clear();
  std::vector<cImGuiWidgetStateVar> vVars;
  LoadPlainArray(apData, "vVarKeys", eSavedVarType_UInt64, vKeys, 1 << 30);
  LoadClassArray(apData, "vVarValues", vVars);
  mmapStateVars.clear();
  // The saved counter and positions are not trusted: every variable must lie inside the pool
  // and have a known type, and new variables go behind the pool.
  const int lPool = static_cast<int>(mvVarData.size());
  int lDropped = 0;
  for (size_t i = 0; i < std::min(vKeys.size(), vVars.size()); ++i) {
    const cImGuiWidgetStateVar& var = vVars[i];
    // With a pool of 10 floats, a colour at position 6 ends at 10 and is kept, while one at 7
    // would end at 11 and is dropped. The type is tested before VarFloatCount uses it. A key of 0
    // is refused as well and counts as dropped.
    if (var.mlType < 0 || var.mlType >= eImGuiVar_LastEnum || var.mlPos + VarFloatCount(var.mlType) > lPool ||
        vKeys[i] == 0) {
      ++lDropped;
      continue;
    }
    mmapStateVars.emplace(vKeys[i], var);
  }
  // One message reports the total, so a badly damaged save does not produce a line per variable.
  if (lDropped > 0) {
    Error("ImGui %s: %d saved state variables lay outside the saved pool or had an unknown type; dropped\n",
          msName.c_str(), lDropped);
  }
  // The counter ends up equal to the pool size in every case. With a pool of 12, a saved 8 is
  // raised to 12 silently, while 20 or -1 is also logged.
  if (mlVarDataCounter != lPool) {
    if (mlVarDataCounter > lPool || mlVarDataCounter < 0) {
      Error("ImGui %s: saved pool counter %d does not match the saved pool of %d floats; using the pool size\n",
            msName.c_str(), mlVarDataCounter, lPool);
    }
    mlVarDataCounter = lPool;
  }
  mbVarPoolFullLogged = false;
}

// Hands the work to the class info of this object. If the lookup returns null, nothing is written
// and the caller is not told.
void cImGui::SaveToClassData(cSavedClassData* apData) {
  if (cScriptClassInfo* pInfo = GetClassInfo(this)) pInfo->Save(this, apData);
}

// Mirrors SaveToClassData: without class info the context keeps its present state.
void cImGui::LoadFromClassData(cSavedClassData* apData) {
  if (cScriptClassInfo* pInfo = GetClassInfo(this)) pInfo->Load(this, apData);
}

}  // namespace vyke
