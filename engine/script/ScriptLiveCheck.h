#pragma once

// Calls from scripts through handles of destroyed engine objects. A script keeps a handle for as
// long as it likes, while the engine frees the object when it is destroyed; so a function or
// method whose object or handle arguments are engine objects is bound through a thunk that
// refuses the call when one of them no longer lives: a method of a destroyed object stops the
// script with an exception, a destroyed argument gives a logged error and a null or false result
// (so "is this still valid?" functions answer no).
// The thunk's own object (the back end's auxiliary pointer) is the function record, whose bytes
// begin with the bound function's pointer.

#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/system/LiveObject.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

// Stops the running script: a call reached an object that was destroyed.
void RaiseDestroyedObjectException();
// Logs that a destroyed object was passed to a call, which then does nothing.
void ReportDestroyedObjectArgument();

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

template <class A>
constexpr bool IsTrackedArg() {
  if constexpr (std::is_pointer_v<A>) {
    return IsTracked<std::remove_cv_t<std::remove_pointer_t<A>>>();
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

template <class A>
bool ArgIsLive(const A& aArg) {
  if constexpr (IsTrackedArg<A>()) {
    return IsLiveAs(aArg);
  } else {
    (void)aArg;
    return true;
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

// Where a function's record says which argument is the object when it is bound as a method (the
// bytes after the function pointer are free).
constexpr size_t kObjectArgByte = 23;
constexpr unsigned char kObjectFirst = 1;
constexpr unsigned char kObjectLast = 2;

template <class tFunc>
struct cFunctionThunk {
  static constexpr bool kChecks = false;
};
template <class R, class... A>
struct cFunctionThunk<R(A...)> {
  static constexpr bool kChecks = (IsTrackedArg<A>() || ...);
  R Call(A... aArgs) {
    const bool vLive[] = {ArgIsLive(aArgs)...};
    constexpr size_t lNum = sizeof...(A);
    // A function bound as a method: its object is the first or last argument.
    const unsigned char lObject = static_cast<const unsigned char*>(static_cast<const void*>(this))[kObjectArgByte];
    if ((lObject == kObjectFirst && !vLive[0]) || (lObject == kObjectLast && !vLive[lNum - 1])) {
      RaiseDestroyedObjectException();
      return RefusedResult<R>();
    }
    for (bool bLive : vLive) {
      if (!bLive) {
        ReportDestroyedObjectArgument();
        return RefusedResult<R>();
      }
    }
    R (*pFunc)(A...) = nullptr;
    std::memcpy(&pFunc, static_cast<const void*>(this), sizeof(pFunc));
    return pFunc(static_cast<A&&>(aArgs)...);
  }
};

template <class tMethod>
struct cMethodThunk {
  static constexpr bool kChecks = false;
};
template <class R, class C, class... A>
struct cMethodThunk<R (C::*)(A...)> {
  static constexpr bool kChecks = IsTracked<C>() || (IsTrackedArg<A>() || ...);
  // The object comes last, as the back end passes it to a thunk.
  R Call(A... aArgs, C* apThis) {
    if (!ArgIsLive(apThis)) {
      RaiseDestroyedObjectException();
      return RefusedResult<R>();
    }
    if (!(ArgIsLive(aArgs) && ...)) {
      ReportDestroyedObjectArgument();
      return RefusedResult<R>();
    }
    R (C::*pMethod)(A...) = nullptr;
    std::memcpy(&pMethod, static_cast<const void*>(this), sizeof(pMethod));
    return (apThis->*pMethod)(static_cast<A&&>(aArgs)...);
  }
};
template <class R, class C, class... A>
struct cMethodThunk<R (C::*)(A...) const> {
  static constexpr bool kChecks = IsTracked<C>() || (IsTrackedArg<A>() || ...);
  R Call(A... aArgs, const C* apThis) {
    if (!ArgIsLive(apThis)) {
      RaiseDestroyedObjectException();
      return RefusedResult<R>();
    }
    if (!(ArgIsLive(aArgs) && ...)) {
      ReportDestroyedObjectArgument();
      return RefusedResult<R>();
    }
    R (C::*pMethod)(A...) const = nullptr;
    std::memcpy(&pMethod, static_cast<const void*>(this), sizeof(pMethod));
    return (apThis->*pMethod)(static_cast<A&&>(aArgs)...);
  }
};

// Writes the thunk's method pointer (kMaxBytes at most) for the back end.
template <class tThunk>
void WriteThunk(void* apBytes) {
  auto pCall = &tThunk::Call;
  static_assert(sizeof(pCall) <= 24);
  std::memcpy(apBytes, &pCall, sizeof(pCall));
}

}  // namespace script_live

}  // namespace vyke
