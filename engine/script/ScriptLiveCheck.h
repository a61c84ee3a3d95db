#pragma once

// Calls from scripts through handles of destroyed engine objects. A script keeps a handle for as
// long as it likes, while the engine frees the object when it is destroyed; so a function or
// method whose object or handle arguments are engine objects is bound through a thunk that
// refuses the call when one of them no longer lives: a method of a destroyed object stops the
// script with an exception, a destroyed argument gives a logged error and a null or false result
// (so "is this still valid?" functions answer no). A method's object is checked by the check of
// the type it is registered on when the back end has one, so methods written for a base that is
// no engine object (a renderable interface) are refused too. The library calls some functions by
// paths a thunk cannot sit in; those get the same checks through the generic form of the call.
// The thunk's own object (the back end's auxiliary pointer) is the function record, whose bytes
// begin with the bound function's pointer.

#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <tuple>
#include <utility>

#include "engine/system/LiveObject.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// Stops the running script: a call reached an object that was destroyed.
void RaiseDestroyedObjectException();
// Logs that a destroyed object was passed to a call, which then does nothing.
void ReportDestroyedObjectArgument();

// Whether the object a script handle of a registered type points to lives.
using tObjectLiveCheck = bool (*)(const void* apObject);
// The check the back end recorded in a function record for the type it is registered on; null
// for none (defined with the record, in ScriptFuncPtr.h).
inline tObjectLiveCheck RecordObjectCheck(const void* apRecord);

// One call as the back end's generic convention hands it over, for the functions the library
// calls by paths a thunk cannot sit in (casts, operators, indexers, arguments it cleans up). An
// argument's slot holds its value, a handle's pointer, or the address of an object or reference.
class iScriptCallFrame {
 public:
  virtual const void* Record() const = 0;
  virtual void* Object() = 0;
  virtual void* ArgSlot(unsigned alIdx) = 0;
  // Whether the slot holds the address of a reference's object.
  virtual bool ArgIsAddress(unsigned alIdx) = 0;
  // Where the result is constructed (a handle's or a reference's pointer, or the object).
  virtual void* ResultSlot() = 0;

 protected:
  ~iScriptCallFrame() = default;
};

namespace script_live {

template <class T>
constexpr bool kAlwaysFalse = false;

// A class must be complete where a function taking or returning it is bound: whether it is an
// engine object (and so checked) is only known then.
template <class T>
constexpr bool IsTracked() {
  if constexpr (requires { sizeof(T); }) {
    return std::is_base_of_v<cLiveObject, T>;
  } else if constexpr (std::is_class_v<T>) {
    static_assert(kAlwaysFalse<T>, "include the class's header where its script functions are registered");
    return false;
  } else {
    return false;
  }
}

// A handle (pointer) or reference argument of an engine object's class. A reference's class
// need not be complete: one passed by reference is checked only where its header is included.
template <class A>
constexpr bool IsTrackedArg() {
  if constexpr (std::is_pointer_v<A>) {
    return IsTracked<std::remove_cv_t<std::remove_pointer_t<A>>>();
  } else if constexpr (std::is_lvalue_reference_v<A>) {
    using tClass = std::remove_cvref_t<A>;
    if constexpr (requires { sizeof(tClass); }) {
      return std::is_base_of_v<cLiveObject, tClass>;
    } else {
      return false;
    }
  } else {
    return false;
  }
}

// The object's cLiveObject part, by address arithmetic alone (no read of the object): classes with
// a second cLiveObject base are found through their scriptable part.
template <class T>
const cLiveObject* LivePart(const T* apObject) {
  if constexpr (std::is_base_of_v<iScriptableBaseClass, T>) {
    return static_cast<const iScriptableBaseClass*>(apObject);
  } else {
    return static_cast<const cLiveObject*>(apObject);
  }
}

// True for null (refused elsewhere) and for a live object of the type; a live object of another
// type that took the freed address is not one.
template <class T>
bool IsLiveAs(const T* apObject) {
  if (apObject == nullptr) return true;
  const cLiveObject* pPart = LivePart(apObject);
  if (!cLiveObject::IsLive(pPart)) return false;
  // The last most-derived class seen to hold a T there, which saves the cast on most calls.
  static thread_local const std::type_info* spKnownType = nullptr;
  const std::type_info* pType = &typeid(*pPart);
  if (pType == spKnownType) return true;
  if (dynamic_cast<const T*>(pPart) != apObject) return false;
  spKnownType = pType;
  return true;
}

// The check of a registered type's objects (the address a script handle of the type holds).
template <class T>
bool IsLiveObjectOf(const void* apObject) {
  return IsLiveAs(static_cast<const T*>(apObject));
}

// A is the parameter's own type: a reference of an engine object's class is checked as well.
template <class A>
bool ArgIsLive(const std::remove_reference_t<A>& aArg) {
  if constexpr (!IsTrackedArg<A>()) {
    (void)aArg;
    return true;
  } else if constexpr (std::is_pointer_v<A>) {
    return IsLiveAs(aArg);
  } else {
    return IsLiveAs(&aArg);
  }
}

// The object a method is called on, checked by the check of the type it is registered on when the
// back end recorded one (its methods may be bound on a base that is no engine object, such as a
// renderable interface), else as its own class.
template <class C>
bool ObjectIsLive(const void* apRecord, const C* apObject) {
  if (apObject == nullptr) return true;
  if (tObjectLiveCheck pCheck = RecordObjectCheck(apRecord)) return pCheck(apObject);
  if constexpr (IsTracked<C>()) {
    return IsLiveAs(apObject);
  } else {
    return true;
  }
}
template <class A>
bool ObjectArgIsLive(const void* apRecord, const std::remove_reference_t<A>& aArg) {
  if constexpr (std::is_pointer_v<A>) {
    return ObjectIsLive(apRecord, aArg);
  } else if constexpr (std::is_lvalue_reference_v<A>) {
    return ObjectIsLive(apRecord, &aArg);
  } else {
    (void)apRecord;
    (void)aArg;
    return true;
  }
}

// A value argument a script may pass as an enumeration: the engine takes those as the enumeration
// itself or as a 32-bit integer underneath.
template <class A>
constexpr bool IsEnumLikeArg() {
  return !std::is_reference_v<A> && (std::is_enum_v<A> || std::is_integral_v<A>) && sizeof(A) == 4;
}
// An enumeration's bytes are read as its underlying integer: the number a script passed may be no
// value of the enumeration, which must not be read as one.
template <class A>
void EnumValueOf(const std::remove_reference_t<A>& aArg, int& alValue, bool& abIsValue) {
  if constexpr (std::is_enum_v<A> && IsEnumLikeArg<A>()) {
    std::underlying_type_t<A> lValue;
    std::memcpy(&lValue, &aArg, sizeof(lValue));
    alValue = static_cast<int>(lValue);
    abIsValue = true;
  } else if constexpr (IsEnumLikeArg<A>()) {
    alValue = static_cast<int>(aArg);
    abIsValue = true;
  } else {
    (void)aArg;
    alValue = 0;
    abIsValue = false;
  }
}

// Where a function's record says which argument is the object when it is bound as a method (the
// bytes after the function pointer are free).
constexpr size_t kObjectArgByte = 23;
constexpr unsigned char kObjectFirst = 1;
constexpr unsigned char kObjectLast = 2;

// True when every argument the record's declaration takes as an enumeration is one of its values;
// otherwise logs the first that is not (ScriptEnumCheck.h). The values are the C++ arguments in
// order, the object among them where alObject says so.
bool EnumArgsFit(const void* apRecord, unsigned char alObject, const int* apValues, const bool* apIsValue,
                 size_t alNum);
template <class... A>
bool EnumArgsFitOf(const void* apRecord, unsigned char alObject, const std::remove_reference_t<A>&... aArgs) {
  if constexpr ((IsEnumLikeArg<A>() || ...)) {
    int vValues[sizeof...(A)];
    bool vIsValue[sizeof...(A)];
    size_t lIdx = 0;
    ((EnumValueOf<A>(aArgs, vValues[lIdx], vIsValue[lIdx]), ++lIdx), ...);
    return EnumArgsFit(apRecord, alObject, vValues, vIsValue, sizeof...(A));
  } else {
    (void)apRecord;
    (void)alObject;
    return true;
  }
}

// The same from the slots of a generic call, read as the integers they hold before any argument
// is made from them (the object, first or last, is none of them).
template <class A>
void SlotEnumValueOf(iScriptCallFrame& aFrame, unsigned char alObject, size_t alIdx, size_t alNum, int& alValue,
                     bool& abIsValue) {
  alValue = 0;
  abIsValue = false;
  if constexpr (IsEnumLikeArg<A>()) {
    if ((alObject == kObjectFirst && alIdx == 0) || (alObject == kObjectLast && alIdx + 1 == alNum)) return;
    const unsigned lSlot = static_cast<unsigned>(alObject == kObjectFirst ? alIdx - 1 : alIdx);
    std::memcpy(&alValue, aFrame.ArgSlot(lSlot), sizeof(alValue));
    abIsValue = true;
  } else {
    (void)aFrame;
    (void)alObject;
    (void)alIdx;
    (void)alNum;
  }
}
template <class... A, size_t... I>
bool SlotEnumArgsFit(iScriptCallFrame& aFrame, const void* apRecord, unsigned char alObject,
                     std::index_sequence<I...>) {
  if constexpr ((IsEnumLikeArg<A>() || ...)) {
    int vValues[sizeof...(A)];
    bool vIsValue[sizeof...(A)];
    (SlotEnumValueOf<A>(aFrame, alObject, I, sizeof...(A), vValues[I], vIsValue[I]), ...);
    return EnumArgsFit(apRecord, alObject, vValues, vIsValue, sizeof...(A));
  } else {
    (void)aFrame;
    (void)apRecord;
    (void)alObject;
    return true;
  }
}

template <class R>
constexpr bool CanRefuse() {
  if constexpr (std::is_void_v<R>) {
    return true;
  } else if constexpr (std::is_reference_v<R>) {
    return std::is_default_constructible_v<std::remove_cvref_t<R>>;
  } else {
    return std::is_default_constructible_v<R>;
  }
}

template <class R>
R RefusedResult() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_reference_v<R>) {
    // The script stops before it reads it.
    static std::remove_cvref_t<R> sEmpty{};
    return sEmpty;
  } else {
    return R{};
  }
}

// An iterator handed to a script walks a copy of its list: the script may destroy the listed
// objects, or their owner, while it holds the iterator.
template <class R>
void PrepareResult(R& aResult) {
  if constexpr (std::is_pointer_v<R> && requires(R pIt) { pIt->DetachFromList(); }) {
    if (aResult != nullptr) aResult->DetachFromList();
  } else {
    (void)aResult;
  }
}
template <class R>
constexpr bool PreparesResult() {
  if constexpr (std::is_pointer_v<R>) {
    return requires(R pIt) { pIt->DetachFromList(); };
  } else {
    return false;
  }
}

template <class R, class tCall>
R CallAndPrepare(tCall&& aCall) {
  if constexpr (std::is_void_v<R> || std::is_reference_v<R>) {
    return aCall();
  } else {
    R result = aCall();
    PrepareResult(result);
    return result;
  }
}

inline unsigned char ObjectArgOf(const void* apRecord) {
  return static_cast<const unsigned char*>(apRecord)[kObjectArgByte];
}

// An argument from its slot: a reference's object lies behind the address the slot holds; an object
// passed by value, or a value, lies in the slot.
template <class A>
A FromSlot(iScriptCallFrame& aFrame, unsigned alIdx) {
  void* pSlot = aFrame.ArgSlot(alIdx);
  if constexpr (std::is_lvalue_reference_v<A> || std::is_class_v<A>) {
    using tValue = std::remove_reference_t<A>;
    if (aFrame.ArgIsAddress(alIdx)) return **static_cast<tValue**>(pSlot);
    return *static_cast<tValue*>(pSlot);
  } else {
    return *static_cast<A*>(pSlot);
  }
}

// A function's argument that is the object it is bound as a method of.
template <class A>
A FromObject(iScriptCallFrame& aFrame, unsigned alIdx) {
  if constexpr (std::is_pointer_v<A>) {
    (void)alIdx;
    return static_cast<A>(aFrame.Object());
  } else if constexpr (std::is_lvalue_reference_v<A>) {
    (void)alIdx;
    return *static_cast<std::remove_reference_t<A>*>(aFrame.Object());
  } else {
    return FromSlot<A>(aFrame, alIdx);
  }
}

template <class R>
void WriteRefused(void* apSlot) {
  if constexpr (std::is_void_v<R>) {
    (void)apSlot;
  } else if constexpr (std::is_reference_v<R>) {
    static std::remove_cvref_t<R> sEmpty{};
    new (apSlot) std::remove_reference_t<R>*(&sEmpty);
  } else {
    new (apSlot) R{};
  }
}

template <class R, class tCall>
void WriteResult(void* apSlot, tCall&& aCall) {
  if constexpr (std::is_void_v<R>) {
    (void)apSlot;
    aCall();
  } else if constexpr (std::is_reference_v<R>) {
    R result = aCall();
    new (apSlot) std::remove_reference_t<R>*(&result);
  } else {
    new (apSlot) R(aCall());
  }
}

template <class tFunc>
struct cFunctionThunk {
  static constexpr bool kChecks = false;
  static constexpr bool kMayCheckObject = false;
  static constexpr bool kMayCheckEnum = false;
};
template <class R, class... A>
struct cFunctionThunk<R(A...)> {
  static constexpr size_t kNumArgs = sizeof...(A);
  static constexpr bool kChecks = CanRefuse<R>() && ((IsTrackedArg<A>() || ...) || PreparesResult<R>());
  // Functions that may take an enumeration, which the back end checks when the declaration does.
  static constexpr bool kMayCheckEnum = CanRefuse<R>() && (IsEnumLikeArg<A>() || ...);
  // Functions that may be bound as methods of a type the back end knows a check for.
  static constexpr bool kMayCheckObject =
      CanRefuse<R>() && kNumArgs > 0 &&
      (std::is_pointer_v<std::tuple_element_t<0, std::tuple<A..., void*>>> ||
       std::is_pointer_v<std::tuple_element_t<(kNumArgs > 0 ? kNumArgs - 1 : 0), std::tuple<A..., void*>>>);

  template <class tArg>
  static void CheckOne(const void* apRecord, const std::remove_reference_t<tArg>& aArg, size_t alIdx,
                       unsigned char alObject, bool& abObjectLive, bool& abArgsLive) {
    if ((alObject == kObjectFirst && alIdx == 0) || (alObject == kObjectLast && alIdx + 1 == kNumArgs)) {
      abObjectLive = ObjectArgIsLive<tArg>(apRecord, aArg);
    } else if (!ArgIsLive<tArg>(aArg)) {
      abArgsLive = false;
    }
  }
  // Which arguments are live: the object (first or last) by its own check, the others as handles.
  static bool Check(const void* apRecord, const std::remove_reference_t<A>&... aArgs) {
    const unsigned char lObject = ObjectArgOf(apRecord);
    bool bObjectLive = true;
    bool bArgsLive = true;
    size_t lIdx = 0;
    (CheckOne<A>(apRecord, aArgs, lIdx++, lObject, bObjectLive, bArgsLive), ...);
    if (!bObjectLive) {
      RaiseDestroyedObjectException();
      return false;
    }
    if (!bArgsLive) {
      ReportDestroyedObjectArgument();
      return false;
    }
    return EnumArgsFitOf<A...>(apRecord, lObject, aArgs...);
  }

  static R Invoke(const void* apRecord, A... aArgs) {
    R (*pFunc)(A...) = nullptr;
    std::memcpy(&pFunc, apRecord, sizeof(pFunc));
    return CallAndPrepare<R>([&]() -> R { return pFunc(static_cast<A&&>(aArgs)...); });
  }

  R Call(A... aArgs) {
    if (!Check(this, aArgs...)) return RefusedResult<R>();
    return Invoke(this, static_cast<A&&>(aArgs)...);
  }

  template <size_t I>
  static std::tuple_element_t<I, std::tuple<A...>> ArgAt(iScriptCallFrame& aFrame, unsigned char alObject) {
    using tArg = std::tuple_element_t<I, std::tuple<A...>>;
    if ((alObject == kObjectFirst && I == 0) || (alObject == kObjectLast && I + 1 == kNumArgs)) {
      return FromObject<tArg>(aFrame, static_cast<unsigned>(I));
    }
    return FromSlot<tArg>(aFrame, static_cast<unsigned>(alObject == kObjectFirst ? I - 1 : I));
  }
  template <size_t... I>
  static void CallFrame(iScriptCallFrame& aFrame, std::index_sequence<I...>) {
    const void* pRecord = aFrame.Record();
    const unsigned char lObject = ObjectArgOf(pRecord);
    if (!SlotEnumArgsFit<A...>(aFrame, pRecord, lObject, std::index_sequence<I...>{}) ||
        !Check(pRecord, ArgAt<I>(aFrame, lObject)...)) {
      WriteRefused<R>(aFrame.ResultSlot());
      return;
    }
    WriteResult<R>(aFrame.ResultSlot(), [&]() -> R { return Invoke(pRecord, ArgAt<I>(aFrame, lObject)...); });
  }
  static void CallGeneric(iScriptCallFrame& aFrame) { CallFrame(aFrame, std::index_sequence_for<A...>{}); }
};

template <class tMethod>
struct cMethodThunk {
  static constexpr bool kChecks = false;
  static constexpr bool kMayCheckObject = false;
  static constexpr bool kMayCheckEnum = false;
};
template <class R, class C, class... A>
struct cMethodThunkOf {
  static constexpr bool kChecks = CanRefuse<R>() && (IsTracked<C>() || (IsTrackedArg<A>() || ...) || PreparesResult<R>());
  static constexpr bool kMayCheckObject = CanRefuse<R>();
  static constexpr bool kMayCheckEnum = CanRefuse<R>() && (IsEnumLikeArg<A>() || ...);

  static bool Check(const void* apRecord, const C* apThis, const std::remove_reference_t<A>&... aArgs) {
    if (!ObjectIsLive(apRecord, apThis)) {
      RaiseDestroyedObjectException();
      return false;
    }
    if (!(ArgIsLive<A>(aArgs) && ...)) {
      ReportDestroyedObjectArgument();
      return false;
    }
    return EnumArgsFitOf<A...>(apRecord, 0, aArgs...);
  }
};
template <class R, class C, class... A>
struct cMethodThunk<R (C::*)(A...)> : cMethodThunkOf<R, C, A...> {
  using tMethod = R (C::*)(A...);
  static R Invoke(const void* apRecord, C* apThis, A... aArgs) {
    tMethod pMethod = nullptr;
    std::memcpy(&pMethod, apRecord, sizeof(pMethod));
    return CallAndPrepare<R>([&]() -> R { return (apThis->*pMethod)(static_cast<A&&>(aArgs)...); });
  }
  // The object comes last, as the back end passes it to a thunk.
  R Call(A... aArgs, C* apThis) {
    if (!cMethodThunkOf<R, C, A...>::Check(this, apThis, aArgs...)) return RefusedResult<R>();
    return Invoke(this, apThis, static_cast<A&&>(aArgs)...);
  }
  template <size_t... I>
  static void CallFrame(iScriptCallFrame& aFrame, std::index_sequence<I...>) {
    const void* pRecord = aFrame.Record();
    C* pThis = static_cast<C*>(aFrame.Object());
    if (!SlotEnumArgsFit<A...>(aFrame, pRecord, 0, std::index_sequence<I...>{}) ||
        !cMethodThunkOf<R, C, A...>::Check(pRecord, pThis, FromSlot<A>(aFrame, I)...)) {
      WriteRefused<R>(aFrame.ResultSlot());
      return;
    }
    WriteResult<R>(aFrame.ResultSlot(),
                   [&]() -> R { return Invoke(pRecord, pThis, FromSlot<A>(aFrame, I)...); });
  }
  static void CallGeneric(iScriptCallFrame& aFrame) { CallFrame(aFrame, std::index_sequence_for<A...>{}); }
};
template <class R, class C, class... A>
struct cMethodThunk<R (C::*)(A...) const> : cMethodThunkOf<R, C, A...> {
  using tMethod = R (C::*)(A...) const;
  static R Invoke(const void* apRecord, const C* apThis, A... aArgs) {
    tMethod pMethod = nullptr;
    std::memcpy(&pMethod, apRecord, sizeof(pMethod));
    return CallAndPrepare<R>([&]() -> R { return (apThis->*pMethod)(static_cast<A&&>(aArgs)...); });
  }
  R Call(A... aArgs, const C* apThis) {
    if (!cMethodThunkOf<R, C, A...>::Check(this, apThis, aArgs...)) return RefusedResult<R>();
    return Invoke(this, apThis, static_cast<A&&>(aArgs)...);
  }
  template <size_t... I>
  static void CallFrame(iScriptCallFrame& aFrame, std::index_sequence<I...>) {
    const void* pRecord = aFrame.Record();
    const C* pThis = static_cast<const C*>(aFrame.Object());
    if (!SlotEnumArgsFit<A...>(aFrame, pRecord, 0, std::index_sequence<I...>{}) ||
        !cMethodThunkOf<R, C, A...>::Check(pRecord, pThis, FromSlot<A>(aFrame, I)...)) {
      WriteRefused<R>(aFrame.ResultSlot());
      return;
    }
    WriteResult<R>(aFrame.ResultSlot(),
                   [&]() -> R { return Invoke(pRecord, pThis, FromSlot<A>(aFrame, I)...); });
  }
  static void CallGeneric(iScriptCallFrame& aFrame) { CallFrame(aFrame, std::index_sequence_for<A...>{}); }
};

// Writes the thunk's method pointer (kMaxBytes at most) for the back end.
template <class tThunk>
void WriteThunk(void* apBytes) {
  auto pCall = &tThunk::Call;
  static_assert(sizeof(pCall) <= 24);
  std::memcpy(apBytes, &pCall, sizeof(pCall));
}

using tScriptFrameCall = void (*)(iScriptCallFrame& aFrame);

}  // namespace script_live

}  // namespace vyke
