#pragma once

// Function records and type flags through which registration modules declare the engine API to
// scripts without seeing the scripting library; the script back end turns them into its own.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/script/ScriptLiveCheck.h"

namespace vyke {

struct cScriptEnumParams;

// A C++ function or method to bind to a script declaration.
struct cScriptFuncPtr {
  enum eKind : uint8_t { eKind_None = 0, eKind_Function = 2, eKind_Method = 3 };
  static constexpr size_t kMaxBytes = 24;

  // First member: a live-check thunk reads the bound pointer from the record's address.
  alignas(void*) unsigned char mvBytes[kMaxBytes] = {};
  uint8_t mlKind = eKind_None;
  // True when the function's object or a handle or reference argument is an engine object that
  // can be destroyed (or it hands out an iterator): it is bound through a checking thunk.
  bool mbChecks = false;
  // Set for every function that could be bound checked: writes the method pointer of the thunk,
  // and the form of the call the library's generic convention makes (see ScriptLiveCheck.h). A
  // method is bound checked, too, when the type it is registered on has a check of its own.
  void (*mpWriteLiveCheck)(void* apBytes) = nullptr;
  script_live::tScriptFrameCall mpCallFrame = nullptr;
  // The check of the objects of the type the function is registered on, filled in by the back
  // end in the record it binds.
  tObjectLiveCheck mpObjectIsLive = nullptr;
  // The declaration's enumeration parameters, filled in likewise; null for none.
  const cScriptEnumParams* mpEnumParams = nullptr;

  bool IsNull() const { return mlKind == eKind_None; }
};

inline tObjectLiveCheck RecordObjectCheck(const void* apRecord) {
  return static_cast<const cScriptFuncPtr*>(apRecord)->mpObjectIsLive;
}

template <class tFunc>
cScriptFuncPtr ScriptFunction(tFunc* apFunc) {
  static_assert(std::is_function_v<tFunc>, "ScriptFunction takes a free or static function");
  cScriptFuncPtr ptr;
  if (apFunc == nullptr) return ptr;
  std::memcpy(ptr.mvBytes, &apFunc, sizeof(apFunc));
  ptr.mlKind = cScriptFuncPtr::eKind_Function;
  using tThunk = script_live::cFunctionThunk<tFunc>;
  if constexpr (tThunk::kChecks || tThunk::kMayCheckObject || tThunk::kMayCheckEnum) {
    ptr.mbChecks = tThunk::kChecks;
    ptr.mpWriteLiveCheck = &script_live::WriteThunk<tThunk>;
    ptr.mpCallFrame = &tThunk::CallGeneric;
  }
  return ptr;
}

template <class tMethod>
cScriptFuncPtr ScriptMethod(tMethod apMethod) {
  static_assert(std::is_member_function_pointer_v<tMethod>, "ScriptMethod takes a member function");
  static_assert(sizeof(apMethod) <= cScriptFuncPtr::kMaxBytes);
  cScriptFuncPtr ptr;
  std::memcpy(ptr.mvBytes, &apMethod, sizeof(apMethod));
  ptr.mlKind = cScriptFuncPtr::eKind_Method;
  using tThunk = script_live::cMethodThunk<tMethod>;
  if constexpr (tThunk::kChecks || tThunk::kMayCheckObject || tThunk::kMayCheckEnum) {
    ptr.mbChecks = tThunk::kChecks;
    ptr.mpWriteLiveCheck = &script_live::WriteThunk<tThunk>;
    ptr.mpCallFrame = &tThunk::CallGeneric;
  }
  return ptr;
}

// Object-type flags, numbered as the back end's library numbers them (the back end checks this).
enum eScriptObjFlag : uint32_t {
  eScriptObj_Ref = 1u << 0,
  eScriptObj_Value = 1u << 1,
  eScriptObj_GC = 1u << 2,
  eScriptObj_POD = 1u << 3,
  eScriptObj_NoHandle = 1u << 4,
  eScriptObj_Scoped = 1u << 5,
  eScriptObj_Template = 1u << 6,
  eScriptObj_AsHandle = 1u << 7,
  eScriptObj_AppClass = 1u << 8,
  eScriptObj_AppClassConstructor = 1u << 9,
  eScriptObj_AppClassDestructor = 1u << 10,
  eScriptObj_AppClassAssignment = 1u << 11,
  eScriptObj_AppClassCopyConstructor = 1u << 12,
  eScriptObj_AppPrimitive = 1u << 13,
  eScriptObj_AppFloat = 1u << 14,
  eScriptObj_AppArray = 1u << 15,
  eScriptObj_AppClassAllInts = 1u << 16,
  eScriptObj_AppClassAllFloats = 1u << 17,
  eScriptObj_NoCount = 1u << 18,
  eScriptObj_AppClassAlign8 = 1u << 19,
  eScriptObj_AppClassCDAK = eScriptObj_AppClass | eScriptObj_AppClassConstructor | eScriptObj_AppClassDestructor |
                            eScriptObj_AppClassAssignment | eScriptObj_AppClassCopyConstructor,
};

// The native-class flags of a C++ type, worked out from its traits as the scripting library's own
// helper does. A value type registers eScriptObj_Value (and eScriptObj_POD where it is plain
// data) with these, plus eScriptObj_AppClassAllFloats or eScriptObj_AppClassAllInts when every
// member is a float or an integer: the native calls pass and return it by those flags.
template <class T>
constexpr uint32_t ScriptTypeTraits() {
  if constexpr (std::is_floating_point_v<T>) {
    return eScriptObj_AppFloat;
  } else if constexpr (std::is_integral_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>) {
    return eScriptObj_AppPrimitive;
  } else if constexpr (std::is_class_v<T>) {
    uint32_t lFlags = eScriptObj_AppClass;
    if (std::is_default_constructible_v<T> && !std::is_trivially_default_constructible_v<T>) {
      lFlags |= eScriptObj_AppClassConstructor;
    }
    if (std::is_destructible_v<T> && !std::is_trivially_destructible_v<T>) lFlags |= eScriptObj_AppClassDestructor;
    if (std::is_copy_assignable_v<T> && !std::is_trivially_copy_assignable_v<T>) {
      lFlags |= eScriptObj_AppClassAssignment;
    }
    if (std::is_copy_constructible_v<T> && !std::is_trivially_copy_constructible_v<T>) {
      lFlags |= eScriptObj_AppClassCopyConstructor;
    }
    return lFlags;
  } else if constexpr (std::is_array_v<T>) {
    return eScriptObj_AppArray;
  } else {
    return 0;
  }
}

enum class eScriptBehaviour { Factory, Construct, Destruct, AddRef, Release };

enum class eScriptCallConv { CDecl, CDeclObjLast, CDeclObjFirst, ThisCall };

// Access bits of registered declarations. Every script sees the game API; the editor's own
// scripts also see what could reach outside the game (processes, files anywhere).
enum eScriptAccess : uint32_t {
  eScriptAccess_Game = 1u << 0,
  eScriptAccess_EditorOnly = 1u << 1,
  eScriptAccess_LevelScripts = eScriptAccess_Game,
  eScriptAccess_EditorScripts = eScriptAccess_Game | eScriptAccess_EditorOnly,
};

}  // namespace vyke
