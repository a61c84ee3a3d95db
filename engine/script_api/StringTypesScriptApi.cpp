#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <unordered_map>

#include "engine/script/ScriptMemoryBudget.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/script_api/ScriptStringLength.h"
#include "engine/system/Date.h"
#include "engine/system/ID.h"
#include "engine/system/MathText.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

//////////////////////////////////////////////////////////////////////////
// The texts of values: one fixed format per type, the wide one differing only in the decimals of
// plain floats, rectangles and planes.

template <class... tArgs>
tString Format(const char* apFormat, tArgs... aArgs) {
  char vText[1024];
  std::snprintf(vText, sizeof(vText), apFormat, aArgs...);
  return vText;
}

tWString Widen(const tString& asText) {
  tWString sResult;
  sResult.reserve(asText.size());
  for (char c : asText) sResult.push_back(static_cast<tWChar>(static_cast<unsigned char>(c)));
  return sResult;
}

tString FloatText(float afX, bool abWide) { return abWide ? Format("%.*f", 20, double(afX)) : Format("%f", double(afX)); }

tString Text(float afX, bool abWide) { return FloatText(afX, abWide); }
tString Text(int alX, bool) { return Format("%d", alX); }
tString Text(unsigned alX, bool) { return Format("%u", alX); }
tString Text(bool abX, bool) { return abX ? "true" : "false"; }
tString Text(const tID& aId, bool) {
  return "(" + Format("%u %u %u", unsigned(aId.mlSpace), unsigned(aId.mlCheck), unsigned(aId.mlIndex)) + ")";
}
tString Text(const cVector2f& aV, bool) { return "(" + FormatVector2f(aV.x, aV.y) + ")"; }
tString Text(const cVector2l& aV, bool) { return "(" + Format("%d", aV.x) + " : " + Format("%d", aV.y) + ")"; }
tString Text(const cVector3f& aV, bool) {
  return "(" + Format("%f : %f : %f", double(aV.x), double(aV.y), double(aV.z)) + ")";
}
tString Text(const cVector3l& aV, bool) {
  return "(" + Format("%d", aV.x) + " : " + Format("%d", aV.y) + " : " + Format("%d", aV.z) + ")";
}
tString FourFloats(float a, float b, float c, float d) {
  return "(" + Format("%f : %f : %f : %f", double(a), double(b), double(c), double(d)) + ")";
}
tString Text(const cVector4f& aV, bool) { return FourFloats(aV.x, aV.y, aV.z, aV.w); }
tString Text(const cMatrixf& aM, bool) { return "(" + ToBracketedString(aM) + ")"; }
tString Text(const cQuaternion& aQ, bool) { return FourFloats(aQ.v.x, aQ.v.y, aQ.v.z, aQ.w); }
tString Text(const cRect2f& aR, bool abWide) {
  return "((" + FloatText(aR.x, abWide) + " : " + FloatText(aR.y, abWide) + ")(" + FloatText(aR.w, abWide) + " : " +
         FloatText(aR.h, abWide) + "))";
}
tString Text(const cRect2l& aR, bool) {
  return "((" + Format("%d", aR.x) + " : " + Format("%d", aR.y) + ")(" + Format("%d", aR.w) + " : " +
         Format("%d", aR.h) + "))";
}
tString Text(const cPlanef& aP, bool abWide) {
  return "((" + FloatText(aP.a, abWide) + " : " + FloatText(aP.b, abWide) + " : " + FloatText(aP.c, abWide) + " : " +
         FloatText(aP.d, abWide) + "))";
}
tString Text(const cColor& aC, bool) { return FourFloats(aC.r, aC.g, aC.b, aC.a); }
tString Text(const cDate& aD, bool) {
  return "(" +
         Format("%d/%d/%d %d:%02d:%02d", int(int8_t(aD.month_day)), int(int8_t(aD.month)), int(int16_t(aD.year)),
                int(int8_t(aD.hours)), int(int8_t(aD.minutes)), int(int8_t(aD.seconds))) +
         ")";
}

template <class S, class T>
S TextOf(const T& aValue) {
  if constexpr (std::is_same_v<S, tString>) {
    return Text(aValue, false);
  } else if constexpr (std::is_same_v<T, tString>) {
    // The engine's own narrow-to-wide conversion: each byte widens to the unit of its value, so
    // no narrow text is refused or comes out empty.
    return cString::To16Char(aValue);
  } else {
    return Widen(Text(aValue, true));
  }
}

//////////////////////////////////////////////////////////////////////////
// The text of a script's strings counts against the scripts' memory budget: the heap bytes each
// string object holds are recorded by its address when an operation of the type sizes it, and
// given back when it is destroyed. A string the engine returns counts once the script assigns it
// somewhere (an array's element, a variable assigned to): a temporary goes uncounted. Guarded by
// its mutex.

struct cTextRecords {
  std::mutex mMutex;
  std::unordered_map<const void*, uint64_t> mmapBytes;
};
cTextRecords& TextRecords() {
  static cTextRecords* gpRecords = new cTextRecords();
  return *gpRecords;
}

uint64_t RecordedText(const void* apStr) {
  std::lock_guard<std::mutex> lock(TextRecords().mMutex);
  auto it = TextRecords().mmapBytes.find(apStr);
  return it == TextRecords().mmapBytes.end() ? 0 : it->second;
}

template <class S>
uint64_t HeapBytes(const S& asStr) {
  static const size_t kInPlace = S().capacity();
  return asStr.capacity() > kInPlace ? (uint64_t(asStr.capacity()) + 1) * sizeof(typename S::value_type) : 0;
}

// True when the string may take a text of alLength code units; otherwise the script stops with
// an "Out of memory" exception and the caller changes nothing.
// A new string has nothing recorded and holds nothing yet (apStr null).
template <class S>
bool TextFits(const S* apStr, uint64_t alLength) {
  if (!ScriptStringLengthFits(alLength)) return false;
  const uint64_t lBytes = (alLength + 1) * sizeof(typename S::value_type);
  const uint64_t lRecorded = apStr ? RecordedText(apStr) : 0;
  const uint64_t lHeld = apStr ? HeapBytes(*apStr) : 0;
  if (lBytes <= lRecorded || lBytes <= lHeld || ScriptMemoryFits(lBytes - lRecorded)) return true;
  RaiseScriptException("Out of memory");
  return false;
}

// Records what the string holds now.
template <class S>
void SettleText(const S* apStr) {
  const uint64_t lBytes = HeapBytes(*apStr);
  uint64_t lOld = 0;
  {
    std::lock_guard<std::mutex> lock(TextRecords().mMutex);
    auto& mapBytes = TextRecords().mmapBytes;
    auto it = mapBytes.find(apStr);
    if (it != mapBytes.end()) lOld = it->second;
    if (lBytes == 0) {
      if (it != mapBytes.end()) mapBytes.erase(it);
    } else if (it != mapBytes.end()) {
      it->second = lBytes;
    } else {
      mapBytes.emplace(apStr, lBytes);
    }
  }
  if (lBytes > lOld) TakeScriptMemory(lBytes - lOld);
  if (lBytes < lOld) GiveBackScriptMemory(lOld - lBytes);
}

void ForgetText(const void* apStr) {
  uint64_t lOld = 0;
  {
    std::lock_guard<std::mutex> lock(TextRecords().mMutex);
    auto it = TextRecords().mmapBytes.find(apStr);
    if (it == TextRecords().mmapBytes.end()) return;
    lOld = it->second;
    TextRecords().mmapBytes.erase(it);
  }
  GiveBackScriptMemory(lOld);
}

//////////////////////////////////////////////////////////////////////////
// The operations of both string types. None makes a string longer than kMaxScriptStringLength:
// doubling a string in a loop would otherwise take all memory.

template <class S>
struct cStringOps {
  static void Construct(S* apMem) { new (apMem) S(); }
  // A copy past the budget is made empty, the script stopped.
  static void CopyConstruct(const S& asOther, S* apMem) {
    if (HeapBytes(asOther) == 0 || TextFits(static_cast<const S*>(nullptr), asOther.size())) {
      new (apMem) S(asOther);
      SettleText(apMem);
    } else {
      new (apMem) S();
    }
  }
  static void Destruct(S* apStr) {
    if (HeapBytes(*apStr) > 0) ForgetText(apStr);
    apStr->~S();
  }
  static S& Assign(const S& asOther, S* apStr) {
    if (!TextFits(apStr, asOther.size())) return *apStr;
    *apStr = asOther;
    SettleText(apStr);
    return *apStr;
  }
  static S& AddAssign(const S& asOther, S* apStr) {
    if (!TextFits(apStr, uint64_t(apStr->size()) + asOther.size())) return *apStr;
    *apStr += asOther;
    SettleText(apStr);
    return *apStr;
  }
  static bool Equals(const S& asOther, const S* apStr) { return *apStr == asOther; }
  // Code units compare as unsigned numbers; a prefix sorts first.
  static int Compare(const S& asOther, const S* apStr) {
    const int lResult = apStr->compare(asOther);
    return lResult < 0 ? -1 : (lResult > 0 ? 1 : 0);
  }
  static S Add(const S& asOther, const S* apStr) {
    if (!ScriptStringLengthFits(uint64_t(apStr->size()) + asOther.size())) return S();
    return *apStr + asOther;
  }
  static uint64_t Length(const S* apStr) { return apStr->size(); }
  // A size no string can take stops the script instead of throwing through it; so does one past
  // kMaxScriptStringLength, which a script's text never needs and whose memory the process may
  // not have to give.
  static void Resize(uint64_t alSize, S* apStr) {
    if (!TextFits(apStr, alSize)) return;
    try {
      apStr->resize(alSize);
    } catch (const std::exception&) {
      RaiseScriptException("Out of memory");
    }
    SettleText(apStr);
  }
  static typename S::value_type* Index(unsigned alIdx, S* apStr) {
    if (alIdx >= apStr->size()) {
      RaiseScriptException("Out of range");
      return nullptr;
    }
    return &(*apStr)[alIdx];
  }

  template <class T>
  static S& AssignValue(const T& aValue, S* apStr) {
    *apStr = TextOf<S>(aValue);
    SettleText(apStr);
    return *apStr;
  }
  template <class T>
  static S& AddAssignValue(const T& aValue, S* apStr) {
    const S sText = TextOf<S>(aValue);
    if (!TextFits(apStr, uint64_t(apStr->size()) + sText.size())) return *apStr;
    *apStr += sText;
    SettleText(apStr);
    return *apStr;
  }
  template <class T>
  static S AddValue(const T& aValue, const S* apStr) {
    const S sText = TextOf<S>(aValue);
    if (!ScriptStringLengthFits(uint64_t(apStr->size()) + sText.size())) return S();
    return *apStr + sText;
  }
  template <class T>
  static S AddValueRight(const T& aValue, const S* apStr) {
    const S sText = TextOf<S>(aValue);
    if (!ScriptStringLengthFits(uint64_t(apStr->size()) + sText.size())) return S();
    return sText + *apStr;
  }
};

void WideFromNarrow(const tString& asText, tWString* apMem) { new (apMem) tWString(cString::To16Char(asText)); }

template <class S, class T>
void RegisterConversion(const tString& asType, const char* apValueType) {
  using Ops = cStringOps<S>;
  const tString sV = apValueType;
  RegisterOperatorObj(asType + " &opAssign(const " + sV + " &in)", ScriptFunction(&Ops::template AssignValue<T>), true);
  RegisterOperatorObj(asType + " &opAddAssign(const " + sV + " &in)",
                      ScriptFunction(&Ops::template AddAssignValue<T>), true);
  RegisterOperatorObj(asType + " opAdd(const " + sV + " &in) const", ScriptFunction(&Ops::template AddValue<T>),
                      true);
  RegisterOperatorObj(asType + " opAdd_r(const " + sV + " &in) const",
                      ScriptFunction(&Ops::template AddValueRight<T>), true);
}

template <class S>
void RegisterStringType(const char* apName, const char* apUnit, int alSavedVarType) {
  using Ops = cStringOps<S>;
  const tString sT = apName;
  RegisterType(sT, sizeof(S),
               eScriptObj_Value | eScriptObj_AppClass | eScriptObj_AppClassConstructor |
                   eScriptObj_AppClassDestructor | eScriptObj_AppClassCopyConstructor,
               alSavedVarType);
  RegisterConstructDefault(ScriptFunction(&Ops::Construct));
  RegisterConstruct("const " + sT + " &in", ScriptFunction(&Ops::CopyConstruct));
  RegisterDestruct(ScriptFunction(&Ops::Destruct));
  RegisterOperatorObj(sT + " &opAssign(const " + sT + " &in)", ScriptFunction(&Ops::Assign), true);
  RegisterOperatorObj(sT + " &opAddAssign(const " + sT + " &in)", ScriptFunction(&Ops::AddAssign), true);
  RegisterOperatorObj("bool opEquals(const " + sT + " &in) const", ScriptFunction(&Ops::Equals), true);
  RegisterOperatorObj("int opCmp(const " + sT + " &in) const", ScriptFunction(&Ops::Compare), true);
  RegisterOperatorObj(sT + " opAdd(const " + sT + " &in) const", ScriptFunction(&Ops::Add), true);
  RegisterMethodObj("uint64 length() const", ScriptFunction(&Ops::Length), true);
  RegisterMethodObj("void resize(uint64)", ScriptFunction(&Ops::Resize), true);
  const tString sUnit = apUnit;
  if constexpr (std::is_same_v<S, tString>) {
    // Literals are made by the back end's own factory of the engine's narrow string.
    RegisterStringFactory(cScriptFuncPtr());
  } else {
    RegisterConstruct("const tString &in", ScriptFunction(&WideFromNarrow));
  }
  RegisterOperatorObj(sUnit + " &opIndex(uint)", ScriptFunction(&Ops::Index), true);
  RegisterOperatorObj("const " + sUnit + " &opIndex(uint) const", ScriptFunction(&Ops::Index), true);

  RegisterConversion<S, float>(sT, "float");
  RegisterConversion<S, int>(sT, "int");
  RegisterConversion<S, unsigned>(sT, "uint");
  RegisterConversion<S, bool>(sT, "bool");
  RegisterConversion<S, tID>(sT, "tID");
  if constexpr (std::is_same_v<S, tWString>) RegisterConversion<S, tString>(sT, "tString");
  RegisterConversion<S, cVector2f>(sT, "cVector2f");
  RegisterConversion<S, cVector2l>(sT, "cVector2l");
  RegisterConversion<S, cVector3f>(sT, "cVector3f");
  RegisterConversion<S, cVector3l>(sT, "cVector3l");
  RegisterConversion<S, cVector4f>(sT, "cVector4f");
  RegisterConversion<S, cMatrixf>(sT, "cMatrixf");
  RegisterConversion<S, cQuaternion>(sT, "cQuaternion");
  RegisterConversion<S, cRect2f>(sT, "cRect2f");
  RegisterConversion<S, cRect2l>(sT, "cRect2l");
  RegisterConversion<S, cPlanef>(sT, "cPlanef");
  RegisterConversion<S, cColor>(sT, "cColor");
  RegisterConversion<S, cDate>(sT, "cDate");
}

}  // namespace

void RegisterStringTypesScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  RegisterStringType<tString>("tString", "uint8", eSavedVarType_String);
  RegisterStringType<tWString>("tWString", "uint16", eSavedVarType_WString);
}

}  // namespace vyke
