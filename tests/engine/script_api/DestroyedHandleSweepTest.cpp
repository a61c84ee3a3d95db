// Handles kept past their objects' destruction, over the whole registered API: the kinds are found
// from the script engine's own lists (every Create method of the physics world, the scene world
// and the GUI set whose result a Destroy method of the same owner takes, and every module function
// "<module>_Create..." or "_Load..." whose result a "Destroy..." of the same module takes), so a
// kind registered later is swept as soon as it is. For each kind the script makes one, destroys it,
// and then calls every method of its type and of each base it converts to, casts it back from each
// base, and passes it to every function, owner method and method of a live object that takes one;
// each call must end in a script exception or a logged error. Each kind a module makes is also
// destroyed while another object uses it, each such case in a process of its own: a frame is
// stepped after it and every method of the user called, which must read nothing freed. Iterators taken before their elements or their list's owner are
// destroyed, and the parts a kind hands out (its bounding volume or frustum, a mesh entity's
// sub-meshes) kept past it, in locals and in globals the module still holds when it is discarded,
// are swept the same way. Sound entities and particle systems are made from the small ".snt" and
// ".ps" files the fixture writes into its resource folder. The objects are real engine objects, so
// a read of freed memory shows under the address sanitizer; a crash names the call it was in.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/backends/mixer/LowLevelSoundFmod.h"
#include "engine/graphics/Mesh.h"
#include "engine/gui/GuiSet.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/FontData.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/sound/Sound.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/gui/GuiModuleFixture.h"
#include "tests/engine/gui/WidgetTestSupport.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundFiles.h"

namespace vyke {
namespace {

using namespace AngelScript;

char gsCurrentCall[2048];

void ReportCrash(int alSignal) {
  const char* const kPrefix = "\nCrashed in the call: ";
  [[maybe_unused]] ssize_t lWritten = write(2, kPrefix, std::strlen(kPrefix));
  lWritten = write(2, gsCurrentCall, std::strlen(gsCurrentCall));
  lWritten = write(2, "\n", 1);
  std::signal(alSignal, SIG_DFL);
  std::raise(alSignal);
}

bool StartsWith(const char* apText, const char* apPrefix) {
  return std::strncmp(apText, apPrefix, std::strlen(apPrefix)) == 0;
}

// A kind: what makes one and what destroys it (the owner's global, or a part's owner kind).
struct cKind {
  asITypeInfo* mpType = nullptr;
  std::string msMake;     // statements declaring "o" (and what it needs)
  std::string msDestroy;  // the statement destroying what "o" is or is part of
  std::string msName;
  bool mbByModule = false;  // made and destroyed by a module's global functions
  bool mbShared = false;    // two made are one object (a resource of the same file)
};

// The frame a destroy statement may need before its object is freed (the GUI frees destroyed
// graphics at its next update); set by the test.
std::function<void()> gStepFrame;
void StepFrame() {
  if (gStepFrame) gStepFrame();
}

class cDestroyedSweep {
 public:
  cDestroyedSweep(asIScriptEngine* apEngine, asIScriptModule* apModule) : mpEngine(apEngine), mpModule(apModule) {}

  void FindKinds() {
    for (const char* pOwner : {"cWorld", "iPhysicsWorld", "cGuiSet"}) {
      asITypeInfo* pOwnerType = mpEngine->GetTypeInfoByName(pOwner);
      ASSERT_NE(pOwnerType, nullptr) << pOwner;
      mmapOwners[pOwnerType->GetTypeId()] = std::string("g_") + pOwner;
    }
    for (const auto& [lOwnerId, sOwner] : mmapOwners) {
      asITypeInfo* pOwnerType = mpEngine->GetTypeInfoById(lOwnerId);
      for (asUINT i = 0; i < pOwnerType->GetMethodCount(); ++i) {
        asIScriptFunction* pCreate = pOwnerType->GetMethodByIndex(i, false);
        if (!StartsWith(pCreate->GetName(), "Create")) continue;
        const int lMade = pCreate->GetReturnTypeId();
        if ((lMade & asTYPEID_OBJHANDLE) == 0) continue;
        asIScriptFunction* pDestroy = DestroyTaking(pOwnerType, lMade & ~asTYPEID_OBJHANDLE);
        if (pDestroy == nullptr) continue;
        mvCreates.push_back({pCreate, pDestroy, sOwner});
      }
    }
    // Kinds a module makes: a global "<module>_Create..." or "_Load..." whose result a "Destroy..."
    // of the same module takes (scene worlds, cameras, viewports, GUI sets, physics worlds,
    // resources, ...).
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) {
      asIScriptFunction* pCreate = mpEngine->GetGlobalFunctionByIndex(i);
      const std::string sName = pCreate->GetName();
      const size_t lPrefix = sName.find('_');
      if (lPrefix == std::string::npos) continue;
      const char* pVerb = sName.c_str() + lPrefix + 1;
      if (!StartsWith(pVerb, "Create") && !StartsWith(pVerb, "Load")) continue;
      const int lMade = pCreate->GetReturnTypeId();
      if ((lMade & asTYPEID_OBJHANDLE) == 0) continue;
      asIScriptFunction* pDestroy = GlobalDestroyTaking(sName.substr(0, lPrefix + 1), lMade & ~asTYPEID_OBJHANDLE);
      if (pDestroy == nullptr) continue;
      mvCreates.push_back({pCreate, pDestroy, ""});
    }
    // Two rounds: the second makes the handle arguments of creators (a body's shape) from kinds
    // found in the first.
    for (int lRound = 0; lRound < 2; ++lRound) {
      for (const cCreate& create : mvCreates) {
        const int lType = create.mpCreate->GetReturnTypeId() & ~asTYPEID_OBJHANDLE;
        const std::string sName = Callee(create.msOwner, create.mpCreate);
        if (mapMade.count(sName)) continue;
        std::string sLocals, sArgs;
        if (!Arguments(create.mpCreate, -1, sLocals, sArgs)) continue;
        cKind kind;
        kind.mpType = mpEngine->GetTypeInfoById(lType);
        kind.msName = sName;
        kind.mbByModule = create.msOwner.empty();
        kind.msMake = sLocals + TypeName(lType) + "@ o = " + sName + "(" + sArgs + ");\n";
        std::string sDestroyLocals, sDestroyArgs;
        if (!Arguments(create.mpDestroy, 0, sDestroyLocals, sDestroyArgs)) continue;
        sDestroyArgs.replace(sDestroyArgs.find("$"), 1, "o");
        kind.msMake += sDestroyLocals;
        kind.msDestroy = Callee(create.msOwner, create.mpDestroy) + "(" + sDestroyArgs + ");\n";
        if (!MakesOne(kind)) {
          if (lRound == 1 && kind.mbByModule) mvNotMade.push_back(sName);
          continue;
        }
        if (kind.mbByModule && !FreedByItsDestroy(kind)) continue;
        mapMade[sName] = mvKinds.size();
        mvKinds.push_back(kind);
      }
    }
    // Parts: what a kind hands out (through a method of no argument or one index) that dies with
    // it, such as its bounding volume or frustum or a mesh entity's sub-meshes.
    const size_t lKinds = mvKinds.size();
    for (size_t k = 0; k < lKinds; ++k) {
      for (asITypeInfo* pType : TypeAndBases(mvKinds[k].mpType)) {
        for (asUINT i = 0; i < pType->GetMethodCount(); ++i) {
          asIScriptFunction* pGet = pType->GetMethodByIndex(i, false);
          const int lPart = pGet->GetReturnTypeId() & ~asTYPEID_OBJHANDLE;
          if ((pGet->GetReturnTypeId() & asTYPEID_OBJHANDLE) == 0 || mmapOwners.count(lPart) ||
              StartsWith(pGet->GetName(), "op")) {
            continue;
          }
          int lParamType = 0;
          if (pGet->GetParamCount() == 1) pGet->GetParam(0, &lParamType);
          const bool bIndexed = lParamType == asTYPEID_INT32 || lParamType == asTYPEID_UINT32;
          if (pGet->GetParamCount() > 1 || (pGet->GetParamCount() == 1 && !bIndexed)) continue;
          // A resource shared by its file (a light's gobo texture) is no part of its user.
          if (IsSharedType(lPart)) continue;
          const bool bCounted = IsCountedPartType(lPart);
          cKind part;
          part.mpType = mpEngine->GetTypeInfoById(lPart);
          if (!bCounted && !HasLiveCheck(part.mpType)) continue;
          const std::string sKept = KeptGlobal(lPart);
          part.msName = mvKinds[k].msName + "()." + pGet->GetName();
          part.msMake = Rename(mvKinds[k].msMake, "owner") + TypeName(pType->GetTypeId()) + "@ ownerAs = owner;\n" +
                        TypeName(lPart) + "@ o = ownerAs." + pGet->GetName() + (bIndexed ? "(0)" : "()") +
                        ";\n@" + sKept + " = o;\n";
          part.msDestroy = Rename(mvKinds[k].msDestroy, "owner");
          if (!MakesOne(part)) continue;
          // Only what died with its owner is a part (a widget's parent, say, lives on).
          void* pKept = *static_cast<void**>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName(sKept.c_str())));
          if (!bCounted && FindScriptClassInfo(part.mpType->GetName())->mpIsLiveObject(pKept)) continue;
          mvParts.push_back(part);
        }
      }
    }
  }

  // Every method of the kind's type and bases, casts, and every call taking one.
  void SweepKind(const cKind& aKind) {
    std::vector<asITypeInfo*> vTypes = TypeAndBases(aKind.mpType);
    for (asITypeInfo* pType : vTypes) {
      const std::string sAs = pType == aKind.mpType ? "o" : "b";
      const std::string sView =
          pType == aKind.mpType ? "" : TypeName(pType->GetTypeId()) + "@ b = o;\n";
      for (asUINT i = 0; i < pType->GetMethodCount(); ++i) {
        asIScriptFunction* pFunc = pType->GetMethodByIndex(i, false);
        if (StartsWith(pFunc->GetName(), "opImplCast")) continue;
        std::string sLocals, sArgs;
        if (!Arguments(pFunc, -1, sLocals, sArgs)) {
          ++mlLeftOut;
          continue;
        }
        const std::string sName = pFunc->GetName();
        std::string sCall;
        if (sName == "opCast") {
          sCall = "cast<" + TypeName(pFunc->GetReturnTypeId() & ~asTYPEID_OBJHANDLE) + ">(" + sAs + ");";
        } else if (StartsWith(sName.c_str(), "op")) {
          // Operators are reached through their own forms of call, which the script cannot name.
          ++mlLeftOut;
          continue;
        } else {
          sCall = sAs + "." + sName + "(" + sArgs + ");";
        }
        Call(aKind, sView + sLocals, sCall, pFunc, false);
      }
    }
    // Functions, owner methods and the methods of a live object of every kind that take one.
    auto takes = [&](asIScriptFunction* apFunc, const std::string& asPrefix, const std::string& asUser = "") {
      for (asUINT p = 0; p < apFunc->GetParamCount(); ++p) {
        int lTypeId = 0;
        asDWORD lFlags = 0;
        apFunc->GetParam(p, &lTypeId, &lFlags);
        if (lFlags & asTM_OUTREF) continue;
        const int lBare = lTypeId & ~asTYPEID_OBJHANDLE;
        asITypeInfo* pTaken = nullptr;
        for (asITypeInfo* pType : vTypes) {
          if (pType->GetTypeId() == lBare) pTaken = pType;
        }
        if (pTaken == nullptr) continue;
        std::string sLocals, sArgs;
        if (!Arguments(apFunc, static_cast<int>(p), sLocals, sArgs)) {
          ++mlLeftOut;
          continue;
        }
        const std::string sView = pTaken == aKind.mpType ? "" : TypeName(lBare) + "@ b = o;\n";
        sArgs.replace(sArgs.find("$"), 1, pTaken == aKind.mpType ? "o" : "b");
        Call(aKind, asUser + sView + sLocals, asPrefix + apFunc->GetName() + "(" + sArgs + ");", apFunc, true);
      }
    };
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) takes(mpEngine->GetGlobalFunctionByIndex(i), "");
    for (const auto& [lOwnerId, sOwner] : mmapOwners) {
      asITypeInfo* pOwnerType = mpEngine->GetTypeInfoById(lOwnerId);
      for (asUINT i = 0; i < pOwnerType->GetMethodCount(); ++i) takes(pOwnerType->GetMethodByIndex(i, false), sOwner + ".");
    }
    std::set<int> setUserTypes;
    for (const cKind& user : mvKinds) {
      asITypeInfo* pUserType = user.mpType;
      if (user.mbShared || mmapOwners.count(pUserType->GetTypeId()) ||
          !setUserTypes.insert(pUserType->GetTypeId()).second) {
        continue;
      }
      for (asUINT i = 0; i < pUserType->GetMethodCount(); ++i) {
        asIScriptFunction* pFunc = pUserType->GetMethodByIndex(i, false);
        if (!StartsWith(pFunc->GetName(), "op")) takes(pFunc, "u.", LiveUser(user, "u"));
      }
    }
  }

  // Each kind a module makes, destroyed through its module while another engine object uses it
  // (whatever is given it by a function, an owner method or a method of a live object): the
  // destroy is refused with a logged error or the user lets it go first, so the frame stepped
  // after it and every method of the user read nothing freed. The user is what the function
  // returned, else the live object it was called on.
  void SweepInUse(const std::function<void()>& aStepFrame) {
    for (const cKind& kind : mvKinds) {
      if (!kind.mbByModule) continue;
      std::vector<asITypeInfo*> vTypes = TypeAndBases(kind.mpType);
      auto uses = [&](asIScriptFunction* apFunc, const std::string& asPrefix, const cKind* apUser) {
        if (StartsWith(apFunc->GetName(), "Destroy") || StartsWith(apFunc->GetName(), "op")) return;
        for (asUINT p = 0; p < apFunc->GetParamCount(); ++p) {
          int lTypeId = 0;
          asDWORD lFlags = 0;
          apFunc->GetParam(p, &lTypeId, &lFlags);
          if ((lFlags & asTM_OUTREF) || (lTypeId & asTYPEID_OBJHANDLE) == 0) continue;
          asITypeInfo* pTaken = nullptr;
          for (asITypeInfo* pType : vTypes) {
            if (pType->GetTypeId() == (lTypeId & ~asTYPEID_OBJHANDLE)) pTaken = pType;
          }
          if (pTaken == nullptr) continue;
          std::string sLocals, sArgs;
          if (!Arguments(apFunc, static_cast<int>(p), sLocals, sArgs)) continue;
          sArgs.replace(sArgs.find("$"), 1, "o");
          const int lResult = apFunc->GetReturnTypeId();
          asITypeInfo* pResult = mpEngine->GetTypeInfoById(lResult & ~asTYPEID_OBJHANDLE);
          const bool bReturnsUser = (lResult & asTYPEID_OBJHANDLE) && pResult && !mmapOwners.count(pResult->GetTypeId());
          asITypeInfo* pUserType = bReturnsUser ? pResult : (apUser ? apUser->mpType : nullptr);
          std::string sCode = "void call() {\n" + kind.msMake + (apUser ? LiveUser(*apUser, "u") : "") + sLocals;
          std::string sKeep;
          if (pUserType) sKeep = "@" + KeptGlobal(pUserType->GetTypeId(), "g_user_") + " = ";
          sCode += (bReturnsUser ? sKeep : "") + asPrefix + apFunc->GetName() + "(" + sArgs + ");\n";
          if (!bReturnsUser && pUserType) sCode += sKeep + "u;\n";
          sCode += kind.msDestroy + "}\n";
          UseAfterDestroy(sCode, kind.msName + " used by " + apFunc->GetDeclaration(true, true, true), pUserType,
                          aStepFrame);
        }
      };
      for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) uses(mpEngine->GetGlobalFunctionByIndex(i), "", nullptr);
      for (const auto& [lOwnerId, sOwner] : mmapOwners) {
        asITypeInfo* pOwnerType = mpEngine->GetTypeInfoById(lOwnerId);
        for (asUINT i = 0; i < pOwnerType->GetMethodCount(); ++i) uses(pOwnerType->GetMethodByIndex(i, false), sOwner + ".", nullptr);
      }
      std::set<int> setUserTypes;
      for (const cKind& user : mvKinds) {
        if (user.mbShared || mmapOwners.count(user.mpType->GetTypeId()) ||
            !setUserTypes.insert(user.mpType->GetTypeId()).second) {
          continue;
        }
        for (asUINT i = 0; i < user.mpType->GetMethodCount(); ++i) uses(user.mpType->GetMethodByIndex(i, false), "u.", &user);
      }
    }
  }

  // Each iterator an owner or a kind hands out, walked after what it lists, or its list's owner,
  // was destroyed: the walk ends, and nothing the script destroyed comes out of it.
  void SweepIterators() {
    auto isIterator = [&](int alTypeId) {
      asITypeInfo* pType = mpEngine->GetTypeInfoById(alTypeId & ~asTYPEID_OBJHANDLE);
      return pType && (alTypeId & asTYPEID_OBJHANDLE) && pType->GetMethodByDecl("bool HasNext()") != nullptr &&
             pType->GetMethodByName("Next") != nullptr;
    };
    for (const auto& [lOwnerId, sOwner] : mmapOwners) {
      asITypeInfo* pOwnerType = mpEngine->GetTypeInfoById(lOwnerId);
      for (asUINT i = 0; i < pOwnerType->GetMethodCount(); ++i) {
        asIScriptFunction* pGet = pOwnerType->GetMethodByIndex(i, false);
        if (pGet->GetParamCount() != 0 || !isIterator(pGet->GetReturnTypeId())) continue;
        asITypeInfo* pIt = mpEngine->GetTypeInfoById(pGet->GetReturnTypeId() & ~asTYPEID_OBJHANDLE);
        const int lElement = pIt->GetMethodByName("Next")->GetReturnTypeId() & ~asTYPEID_OBJHANDLE;
        for (const cKind& kind : mvKinds) {
          if (kind.msName.compare(0, sOwner.size(), sOwner) != 0 || !ConvertsTo(kind.mpType, lElement)) continue;
          // Two made, the iterator taken, both destroyed, the rest walked: neither comes out of it.
          const std::string sType = TypeName(kind.mpType->GetTypeId());
          const std::string sElement = TypeName(lElement);
          const std::string sCode =
              "void call() {\n" + sType + "@ p;\n{\n" + Rename(kind.msMake, "m") + "@p = m;\n}\n" + kind.msMake +
              sElement + "@ eo = o;\n" + sElement + "@ ep = p;\n" + TypeName(pIt->GetTypeId()) + "@ it = " + sOwner +
              "." + pGet->GetName() + "();\n" + kind.msDestroy + Rename(kind.msDestroy, "p") +
              "while (it.HasNext()) { " + sElement + "@ e = it.Next(); if (e is eo || e is ep) g_listed++; }\n}\n";
          RunIterator(sCode, kind.msName + " listed by " + sOwner + "." + pGet->GetName());
        }
      }
    }
    for (const cKind& kind : mvKinds) {
      for (asITypeInfo* pType : TypeAndBases(kind.mpType)) {
        for (asUINT i = 0; i < pType->GetMethodCount(); ++i) {
          asIScriptFunction* pGet = pType->GetMethodByIndex(i, false);
          if (pGet->GetParamCount() != 0 || !isIterator(pGet->GetReturnTypeId())) continue;
          const std::string sCode = "void call() {\n" + kind.msMake + TypeName(pType->GetTypeId()) + "@ b = o;\n" +
                                    TypeName(pGet->GetReturnTypeId() & ~asTYPEID_OBJHANDLE) + "@ it = b." +
                                    pGet->GetName() + "();\n" + kind.msDestroy +
                                    "while (it.HasNext()) { it.PeekNext(); it.Next(); }\n}\n";
          RunIterator(sCode, kind.msName + "'s " + pGet->GetName());
        }
      }
    }
  }

  std::vector<cKind> mvKinds;
  std::vector<cKind> mvParts;
  int mlCalls = 0;
  int mlIteratorWalks = 0;
  int mlLeftOut = 0;
  int mlInUse = 0;          // module destroys of a used object
  int mlInUseRefused = 0;   // of which the module refused with a logged error
  int mlUserCalls = 0;      // calls on the users after those destroys
  std::vector<std::string> mvSilent;        // calls that neither raised nor logged
  std::vector<std::string> mvNotCompiled;
  std::vector<std::string> mvIteratorFaults;
  std::vector<std::string> mvKeptByModule;  // module kinds their destroy leaves alive (kept for reuse)
  std::vector<std::string> mvNotMade;       // module creators that made nothing here
  std::vector<std::string> mvInUseFaults;   // destroys under use whose process crashed
  std::map<std::string, int> mmapInUse;     // module kind -> its destroys under use

 private:
  struct cCreate {
    asIScriptFunction* mpCreate;
    asIScriptFunction* mpDestroy;
    std::string msOwner;
  };

  std::string TypeName(int alTypeId) const { return mpEngine->GetTypeDeclaration(alTypeId, true); }

  static std::string Callee(const std::string& asOwner, asIScriptFunction* apFunc) {
    return asOwner.empty() ? std::string(apFunc->GetName()) : asOwner + "." + apFunc->GetName();
  }

  // The module's global "<prefix>Destroy..." taking a handle the made type converts to.
  asIScriptFunction* GlobalDestroyTaking(const std::string& asPrefix, int alMade) const {
    asITypeInfo* pMade = mpEngine->GetTypeInfoById(alMade);
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) {
      asIScriptFunction* pFunc = mpEngine->GetGlobalFunctionByIndex(i);
      if (!StartsWith(pFunc->GetName(), (asPrefix + "Destroy").c_str()) || pFunc->GetParamCount() != 1) continue;
      int lTypeId = 0;
      pFunc->GetParam(0, &lTypeId);
      if ((lTypeId & asTYPEID_OBJHANDLE) && ConvertsTo(pMade, lTypeId & ~asTYPEID_OBJHANDLE)) return pFunc;
    }
    return nullptr;
  }

  // Statements declaring asName, a live object of the kind.
  std::string LiveUser(const cKind& aUser, const std::string& asName) const {
    return TypeName(aUser.mpType->GetTypeId()) + "@ " + asName + ";\n{\n" + Rename(aUser.msMake, "m") + "@" + asName +
           " = m;\n}\n";
  }

  // Runs the destroy under use, steps a frame, then calls every method of the kept user.
  // Each case runs in a process of its own, so what it made and destroyed ends with it and a crash
  // (or the address sanitizer's report) fails that case alone, named.
  void UseAfterDestroy(const std::string& asCode, const std::string& asWhat, asITypeInfo* apUserType,
                       const std::function<void()>& aStepFrame) {
    int vPipe[2];
    ASSERT_EQ(pipe(vPipe), 0);
    std::fflush(nullptr);
    const pid_t lChild = fork();
    ASSERT_GE(lChild, 0);
    if (lChild == 0) {
      close(vPipe[0]);
      mlInUse = mlInUseRefused = mlUserCalls = 0;
      mvNotCompiled.clear();
      RunUseAfterDestroy(asCode, asWhat, apUserType, aStepFrame);
      const int vCounts[4] = {mlInUse, mlInUseRefused, mlUserCalls, static_cast<int>(mvNotCompiled.size())};
      [[maybe_unused]] ssize_t lWritten = write(vPipe[1], vCounts, sizeof(vCounts));
      _exit(0);
    }
    close(vPipe[1]);
    int vCounts[4] = {0, 0, 0, 0};
    const bool bRead = read(vPipe[0], vCounts, sizeof(vCounts)) == static_cast<ssize_t>(sizeof(vCounts));
    close(vPipe[0]);
    int lStatus = 0;
    waitpid(lChild, &lStatus, 0);
    if (!bRead || !WIFEXITED(lStatus) || WEXITSTATUS(lStatus) != 0) {
      mvInUseFaults.push_back(asWhat + (WIFSIGNALED(lStatus) ? ": crashed with signal " + std::to_string(WTERMSIG(lStatus))
                                                             : ": ended with status " + std::to_string(WEXITSTATUS(lStatus))) +
                              "\n" + asCode);
    }
    if (vCounts[3] > 0) mvNotCompiled.push_back(asWhat + ":\n" + asCode);
    mmapInUse[asWhat.substr(0, asWhat.find(' '))] += vCounts[0];
    mlInUse += vCounts[0];
    mlInUseRefused += vCounts[1];
    mlUserCalls += vCounts[2];
  }

  void RunUseAfterDestroy(const std::string& asCode, const std::string& asWhat, asITypeInfo* apUserType,
                          const std::function<void()>& aStepFrame) {
    int lResult = 0;
    const std::vector<std::string> vLines = Execute(asCode, asWhat, &lResult);
    if (lResult < 0) return;
    ++mlInUse;
    for (const std::string& sLine : vLines) {
      if (sLine.find("Can't destroy") != std::string::npos) {
        ++mlInUseRefused;
        break;
      }
    }
    std::strncpy(gsCurrentCall, ("the frame after " + asWhat + ":\n" + asCode).c_str(), sizeof(gsCurrentCall) - 1);
    aStepFrame();
    if (apUserType == nullptr) return;
    const std::string sUser = KeptGlobal(apUserType->GetTypeId(), "g_user_");
    for (asITypeInfo* pType : TypeAndBases(apUserType)) {
      const std::string sView = pType == apUserType ? sUser : "b";
      const std::string sBefore = pType == apUserType ? "" : TypeName(pType->GetTypeId()) + "@ b = " + sUser + ";\n";
      for (asUINT i = 0; i < pType->GetMethodCount(); ++i) {
        asIScriptFunction* pFunc = pType->GetMethodByIndex(i, false);
        if (StartsWith(pFunc->GetName(), "op")) continue;
        std::string sLocals, sArgs;
        if (!Arguments(pFunc, -1, sLocals, sArgs)) continue;
        int lCallResult = 0;
        Execute("void call() {\n" + sBefore + sLocals + sView + "." + pFunc->GetName() + "(" + sArgs + ");\n}\n",
                asWhat + ", then " + pFunc->GetDeclaration(true, true, true), &lCallResult);
        if (lCallResult >= 0) ++mlUserCalls;
      }
    }
  }

  // The owner method "Destroy..." taking a handle the made type converts to.
  asIScriptFunction* DestroyTaking(asITypeInfo* apOwner, int alMade) const {
    asITypeInfo* pMade = mpEngine->GetTypeInfoById(alMade);
    for (asUINT i = 0; i < apOwner->GetMethodCount(); ++i) {
      asIScriptFunction* pFunc = apOwner->GetMethodByIndex(i, false);
      if (!StartsWith(pFunc->GetName(), "Destroy") || pFunc->GetParamCount() == 0) continue;
      int lTypeId = 0;
      pFunc->GetParam(0, &lTypeId);
      if ((lTypeId & asTYPEID_OBJHANDLE) && ConvertsTo(pMade, lTypeId & ~asTYPEID_OBJHANDLE)) {
        // Extra parameters (a widget's children) must have defaults or be simple.
        return pFunc;
      }
    }
    return nullptr;
  }

  // The type and every registered type it converts to implicitly, the nearest first.
  std::vector<asITypeInfo*> TypeAndBases(asITypeInfo* apType) const {
    std::vector<asITypeInfo*> vTypes{apType};
    for (size_t k = 0; k < vTypes.size(); ++k) {
      for (asUINT i = 0; i < vTypes[k]->GetMethodCount(); ++i) {
        asIScriptFunction* pFunc = vTypes[k]->GetMethodByIndex(i, false);
        if (std::strcmp(pFunc->GetName(), "opImplCast") != 0) continue;
        asITypeInfo* pBase = mpEngine->GetTypeInfoById(pFunc->GetReturnTypeId() & ~asTYPEID_OBJHANDLE);
        if (pBase == nullptr) continue;
        bool bSeen = false;
        for (asITypeInfo* pType : vTypes) bSeen = bSeen || pType == pBase;
        if (!bSeen) vTypes.push_back(pBase);
      }
    }
    return vTypes;
  }

  bool ConvertsTo(asITypeInfo* apType, int alTarget) const {
    for (asITypeInfo* pType : TypeAndBases(apType)) {
      if (pType->GetTypeId() == alTarget) return true;
    }
    return false;
  }

  // Counted types a script can also make on its own: those a kind hands out are its parts.
  bool IsCountedPartType(int alTypeId) const {
    asITypeInfo* pType = mpEngine->GetTypeInfoById(alTypeId);
    if (pType == nullptr) return false;
    const std::string sName = pType->GetName();
    return sName == "cBoundingVolume" || sName == "cFrustum";
  }

  bool IsSharedType(int alTypeId) const {
    for (const cKind& kind : mvKinds) {
      if (kind.mbShared && kind.mpType->GetTypeId() == alTypeId) return true;
    }
    return false;
  }

  static bool HasLiveCheck(asITypeInfo* apType) {
    const cScriptClassInfo* pInfo = FindScriptClassInfo(apType->GetName());
    return pInfo != nullptr && pInfo->mpIsLiveObject != nullptr;
  }

  // The module's global that keeps a part of the type past its owner (and past the sweep).
  std::string KeptGlobal(int alTypeId, const char* apPrefix = "g_kept_") {
    const std::string sName = std::string(apPrefix) + mpEngine->GetTypeInfoById(alTypeId)->GetName();
    if (mpModule->GetGlobalVarIndexByName(sName.c_str()) < 0) {
      mpModule->CompileGlobalVar("kept", (TypeName(alTypeId) + "@ " + sName + ";").c_str(), 0);
    }
    return sName;
  }

  static std::string Rename(std::string asCode, const std::string& asName) {
    // "o" is the only name the statements use for the made object ("@ o =", "(o)", "(o, ...").
    for (const char* pFrom : {"@ o =", "(o)", "(o,"}) {
      const std::string sTo = pFrom[0] == '@' ? "@ " + asName + " =" : "(" + asName + (pFrom[2] == ')' ? ")" : ",");
      for (size_t lPos = asCode.find(pFrom); lPos != std::string::npos; lPos = asCode.find(pFrom, lPos + sTo.size())) {
        asCode.replace(lPos, std::strlen(pFrom), sTo);
      }
    }
    return asCode;
  }

  // Arguments for every parameter but alSkip (left as "$"); false when one cannot be made.
  bool Arguments(asIScriptFunction* apFunc, int alSkip, std::string& asLocals, std::string& asArgs) const {
    mpArgumentsOf = apFunc;
    for (asUINT k = 0; k < apFunc->GetParamCount(); ++k) {
      int lTypeId = 0;
      asDWORD lFlags = 0;
      const char* pName = nullptr;
      const char* pDefault = nullptr;
      apFunc->GetParam(k, &lTypeId, &lFlags, &pName, &pDefault);
      std::string sArg = "$";
      if (static_cast<int>(k) != alSkip && !Argument(lTypeId, lFlags, pName, asLocals, sArg)) return false;
      mpArgumentsOf = apFunc;  // a handle argument's kind was made through other functions
      if (k > 0) asArgs += ", ";
      asArgs += sArg;
    }
    return true;
  }

  bool Argument(int alTypeId, asDWORD alFlags, const char* apName, std::string& asLocals, std::string& asArg) const {
    const std::string sLocal = "a" + std::to_string(mlNextLocal++);
    if ((alTypeId & asTYPEID_MASK_OBJECT) == 0) {
      if (alTypeId == asTYPEID_VOID) return false;
      if (alTypeId > asTYPEID_DOUBLE) {
        asITypeInfo* pEnum = mpEngine->GetTypeInfoById(alTypeId);
        if (pEnum == nullptr || (pEnum->GetFlags() & asOBJ_ENUM) == 0) return false;
        asArg = TypeName(alTypeId) + "(0)";
      } else {
        asArg = alTypeId == asTYPEID_BOOL ? "false" : "1";
      // A module's streamed sound data goes with its destroy; kept sound data stays for reuse.
      const bool bModule = mpArgumentsOf && mpArgumentsOf->GetObjectType() == nullptr &&
                           std::strchr(mpArgumentsOf->GetName(), '_') != nullptr;
      if (bModule && apName && std::strcmp(apName, "abStream") == 0) asArg = "true";
      }
      if (alFlags & asTM_OUTREF) {
        asLocals += TypeName(alTypeId) + " " + sLocal + ";\n";
        asArg = sLocal;
      }
      return true;
    }
    asITypeInfo* pType = mpEngine->GetTypeInfoById(alTypeId);
    if (pType == nullptr || (pType->GetFlags() & asOBJ_FUNCDEF)) return false;
    const int lBare = alTypeId & ~asTYPEID_OBJHANDLE;
    const std::string sType = TypeName(lBare);
    if (mmapOwners.count(lBare)) {
      asArg = mmapOwners.at(lBare);
      return true;
    }
    if (sType == "cMesh" && (alTypeId & asTYPEID_OBJHANDLE)) {
      asArg = "g_cMesh";
      return true;
    }
    if (alTypeId & asTYPEID_OBJHANDLE) {
      if (alFlags & asTM_OUTREF) {
        asLocals += sType + "@ " + sLocal + ";\n";
        asArg = sLocal;
        return true;
      }
      // A live object of a kind made before, or null.
      for (const cKind& kind : mvKinds) {
        if (kind.mbShared || !ConvertsTo(kind.mpType, lBare)) continue;
        asLocals += "{\n" + Rename(kind.msMake, "m") + "@" + sLocal + " = m;\n}\n";
        asLocals = sType + "@ " + sLocal + ";\n" + asLocals;
        asArg = sLocal;
        return true;
      }
      asArg = "null";
      return true;
    }
    const bool bValue = (pType->GetFlags() & asOBJ_VALUE) != 0;
    bool bDefault = false;
    if (bValue) {
      for (asUINT i = 0; i < pType->GetBehaviourCount(); ++i) {
        asEBehaviours eBehaviour;
        asIScriptFunction* pFunc = pType->GetBehaviourByIndex(i, &eBehaviour);
        bDefault = bDefault || (eBehaviour == asBEHAVE_CONSTRUCT && pFunc->GetParamCount() == 0);
      }
    } else {
      for (asUINT i = 0; i < pType->GetFactoryCount(); ++i) bDefault = bDefault || pType->GetFactoryByIndex(i)->GetParamCount() == 0;
    }
    if (pType->GetSubTypeCount() > 0 && !bValue) {
      asLocals += sType + " " + sLocal + ";\n";
      asArg = sLocal;
      return true;
    }
    if (!bDefault) return false;
    if (!bValue) {
      asLocals += sType + "@ " + sLocal + " = " + sType + "();\n";
    } else if (sType == "tString") {
      asLocals += sType + " " + sLocal + " = \"" + StringArgument(apName, mpArgumentsOf) + "\";\n";
    } else {
      asLocals += sType + " " + sLocal + ";\n";
    }
    asArg = sLocal;
    return true;
  }

  // The resource files the fixture wrote, for the parameters naming one (a module's functions name
  // theirs by what they load); any other text elsewhere.
  static std::string StringArgument(const char* apName, const asIScriptFunction* apFunc) {
    const std::string sName = apName ? apName : "";
    if (sName == "asSoundDataFile") return "swept.snt";
    if (sName == "asType") return "swept.ps";
    const std::string sFunc = apFunc && apFunc->GetObjectType() == nullptr ? apFunc->GetName() : "";
    if (sFunc.find('_') != std::string::npos && (sName == "asName" || sName == "asFile" || sName == "asFileName")) {
      static const std::pair<const char*, const char*> kFiles[] = {
          {"SoundEntityData", "swept_data.snt"}, {"SoundData", "swept.wav"}, {"Material", "swept.mat"},
          {"Mesh", "swept.msh"},            {"Xml", "swept.xml"},       {"Texture", "swept_texture.png"},
          {"Image", "swept.png"},           {"Gfx", "swept.png"},       {"Font", "swept.fnt"}};
      for (const auto& [pWhat, pFile] : kFiles) {
        if (sFunc.find(pWhat) != std::string::npos) return pFile;
      }
    }
    return "swept";
  }

  // Whether the kind's statements make an object (and destroy it again without complaint).
  bool MakesOne(const cKind& aKind) {
    const std::string sCode = "void call() {\n" + aKind.msMake + "g_made = o !is null;\n" + aKind.msDestroy + "}\n";
    *static_cast<bool*>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName("g_made"))) = false;
    int lResult = 0;
    Execute(sCode, "making " + aKind.msName, &lResult);
    return lResult == asEXECUTION_FINISHED &&
           *static_cast<bool*>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName("g_made")));
  }

  // Whether a module's kind is freed by its destroy statement, or by the frame after it (then
  // the statement steps one); and whether two made are one object, which the sweep then never
  // makes as another call's argument or user, since that one would keep the swept one alive.
  bool FreedByItsDestroy(cKind& aKind) {
    if (!HasLiveCheck(aKind.mpType)) return true;
    const std::string sProbe = KeptGlobal(aKind.mpType->GetTypeId(), "g_probe_");
    void** ppProbe = static_cast<void**>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName(sProbe.c_str())));
    const cScriptClassInfo* pInfo = FindScriptClassInfo(aKind.mpType->GetName());
    for (const char* pFrame : {"", "SweepStepFrame();\n"}) {
      int lResult = 0;
      Execute("void call() {\n" + aKind.msMake + "@" + sProbe + " = o;\n" + aKind.msDestroy + pFrame + "}\n",
              "destroying " + aKind.msName, &lResult);
      const bool bLive = *ppProbe != nullptr && pInfo->mpIsLiveObject(*ppProbe);
      // A live one's handle is given back as the script would; a freed one's is only forgotten.
      if (bLive) mpEngine->ReleaseScriptObject(*ppProbe, aKind.mpType);
      *ppProbe = nullptr;
      if (lResult != asEXECUTION_FINISHED) return false;
      if (bLive) continue;
      aKind.msDestroy += pFrame;
      int lShared = 0;
      Execute("void call() {\n" + aKind.msMake + LiveUser(aKind, "p") + "g_made = o is p;\n" + aKind.msDestroy +
                  Rename(aKind.msDestroy, "p") + "}\n",
              "making two of " + aKind.msName, &lShared);
      aKind.mbShared = *static_cast<bool*>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName("g_made")));
      return true;
    }
    if (std::find(mvKeptByModule.begin(), mvKeptByModule.end(), aKind.msName) == mvKeptByModule.end()) {
      mvKeptByModule.push_back(aKind.msName);
    }
    return false;
  }

  // Compiles and runs one function "call"; the log lines it wrote.
  std::vector<std::string> Execute(const std::string& asCode, const std::string& asWhat, int* apResult,
                                   std::string* apException = nullptr) {
    const std::string sWhat = asWhat + ":\n" + asCode;
    std::strncpy(gsCurrentCall, sWhat.c_str(), sizeof(gsCurrentCall) - 1);
    asIScriptFunction* pCall = nullptr;
    *apResult = -1;
    if (mpModule->CompileFunction("call", asCode.c_str(), 0, 0, &pCall) < 0) {
      mvNotCompiled.push_back(sWhat);
      return {};
    }
    test::cLogCapture log;
    asIScriptContext* pContext = mpEngine->CreateContext();
    pContext->Prepare(pCall);
    *apResult = pContext->Execute();
    if (*apResult == asEXECUTION_EXCEPTION && apException) *apException = pContext->GetExceptionString();
    pContext->Release();
    pCall->Release();
    // The local handles of the call are gone; a kept part goes with the next one.
    mpEngine->GarbageCollect();
    return log.Lines();
  }

  void Call(const cKind& aKind, const std::string& asBefore, const std::string& asAfter, asIScriptFunction* apFunc,
            bool abPassed) {
    const std::string sCode = "void call() {\n" + aKind.msMake + asBefore + aKind.msDestroy + asAfter + "\n}\n";
    const std::string sWhat = aKind.msName + (apFunc ? std::string(" ") + apFunc->GetDeclaration(true, true, true) : "");
    int lResult = 0;
    std::string sException;
    const std::vector<std::string> vLines = Execute(sCode, sWhat, &lResult, &sException);
    if (lResult < 0) return;
    ++mlCalls;
    bool bLogged = false;
    for (const std::string& sLine : vLines) bLogged = bLogged || sLine.find("destroyed object") != std::string::npos;
    const bool bRaised = lResult == asEXECUTION_EXCEPTION && sException.find("destroyed object") != std::string::npos;
    (void)abPassed;
    if (!bLogged && !bRaised) mvSilent.push_back(sWhat + "\n" + sCode + (sException.empty() ? "" : "  " + sException));
  }

  void RunIterator(const std::string& asCode, const std::string& asWhat) {
    *static_cast<int*>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName("g_listed"))) = 0;
    int lResult = 0;
    std::string sException;
    Execute(asCode, asWhat, &lResult, &sException);
    if (lResult < 0) return;
    ++mlIteratorWalks;
    const int lListed = *static_cast<int*>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName("g_listed")));
    if (lResult != asEXECUTION_FINISHED || lListed != 0) {
      mvIteratorFaults.push_back(asWhat + ": " + std::to_string(lListed) + " destroyed listed " + sException + "\n" +
                                 asCode);
    }
  }

  asIScriptEngine* mpEngine;
  asIScriptModule* mpModule;
  std::map<int, std::string> mmapOwners;  // owner type id -> its global
  std::vector<cCreate> mvCreates;
  std::map<std::string, size_t> mapMade;
  mutable int mlNextLocal = 0;  // every local an argument needs has a name of its own
  mutable const asIScriptFunction* mpArgumentsOf = nullptr;  // whose arguments are being made
};

// Pictures and meshes: meshes are the tests' CPU box, whatever the file holds.
class cSweptBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDevilMisc()); }
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { apHandler->AddLoader(new test::cCoreBoxStandInLoader()); }
};

// The unit font under the name it is asked for, made whatever its bitmap file holds.
class cSweptFont : public test::cUnitFont {
 public:
  using test::cUnitFont::cUnitFont;
  bool CreateFromBitmapFile(const tWString&) override { return true; }
};

// The GUI fixture's device, whose textures take the pictures they are loaded from and whose
// fonts are the unit font.
class cSweptDevice : public test::cGuiTestDevice {
 public:
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    auto* pTexture = new cTestTexture(1, asName, cVector3l(4, 4, 1));
    pTexture->mbAcceptsData = true;
    return pTexture;
  }
  iFontData* CreateFontData(const tString& asName) override { return new cSweptFont(asName); }
};

// The GUI fixture's modules, the resources with a sound module on the mixer over a machine
// without an output device, so the resources' sounds load.
class DestroyedHandleSweepTest : public test::GuiModuleFixture {
 protected:
  void SetUp() override {
    // What sound entities, particle systems and the modules' resources are made from.
    mFolder.Write("swept.snt",
                  "<S><SOUNDS><Main><A File=\"swept.wav\" /></Main></SOUNDS>"
                  "<PROPERTIES Stream=\"false\" Use3D=\"false\" MinDistance=\"2\" MaxDistance=\"50\" /></S>");
    mFolder.Write("swept.ps",
                  "<ParticleSystem Version=\"1\"><ParticleEmitter MaxParticleNum=\"2\" MinLifeSpan=\"100\" "
                  "MaxLifeSpan=\"100\" /></ParticleSystem>");
    // The module's own copy: the world's sound entities hold users of the first.
    mFolder.Write("swept_data.snt",
                  "<S><SOUNDS><Main><A File=\"swept.wav\" /></Main></SOUNDS>"
                  "<PROPERTIES Stream=\"false\" Use3D=\"false\" MinDistance=\"2\" MaxDistance=\"50\" /></S>");
    const std::vector<uint8_t> vWave = test::WavBytes(1, 8000, test::ConstantSamples(1, 0.5f, 800));
    mFolder.Write("swept.wav", std::string(vWave.begin(), vWave.end()));
    WriteImage("swept.png", 4, 4);
    // The module's textures have a file of their own: the world's lights hold the first as gobos.
    WriteImage("swept_texture.png", 4, 4);
    mFolder.Write("swept.msh", "box");
    mFolder.Write("swept.mat",
                  "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits><Diffuse File=\"swept.png\" />"
                  "</TextureUnits></Material>");
    mFolder.Write("swept.xml", "<Swept Value=\"1\" />");
    mFolder.Write("swept.fnt", "font");
    mMachine.mlDrivers = 0;
    fmod::SetMachine(&mMachine);
    mpSoundBackEnd = std::make_unique<cLowLevelSoundFmod>();
    mpSound = std::make_unique<cSound>(mpSoundBackEnd.get());
    mpResources = std::make_unique<cResources>(&mSweptBackEnd, &mSweptDevice);
    mpResources->AddResourceDir(mFolder.Path(""), true);
    mpGraphics = std::make_unique<cGraphics>(&mSweptDevice, nullptr);
    mpResources->Init(mpGraphics.get(), &mSystem, mpSound.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
    mpSound->Init(mpResources.get(), -1, 32, 32);
    mpGui = std::make_unique<cGui>();
    mpGui->Init(mpResources.get(), mpGraphics.get(), nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    mpGui.reset();
    mpSound.reset();
    mpResources.reset();
    mpSoundBackEnd.reset();
    mpGraphics.reset();
    fmod::SetMachine(nullptr);
  }

  cSweptBackEnd mSweptBackEnd;
  cSweptDevice mSweptDevice;
  fmod::tMachine mMachine;
  std::unique_ptr<cLowLevelSoundFmod> mpSoundBackEnd;
  std::unique_ptr<cSound> mpSound;
};

TEST_F(DestroyedHandleSweepTest, EveryCallReachingADestroyedObjectIsRefused) {
  test::cScriptApiTestEngine script;
  cLowLevelPhysicsNewton bullet;
  // Mesh entities need a mesh, which a script cannot make; it outlives the world's entities.
  cMesh mesh{"sweep.msh", u"/sweep.msh", nullptr, nullptr};
  mesh.CreateSubMesh("body");
  // Each mesh entity gives a use of its mesh back to the resources' mesh manager when it goes, as
  // it would the use a script took with the mesh: the sweep's many entities never use it all up.
  for (int i = 0; i < (1 << 20); ++i) mesh.IncUserCount();
  // The modules the scripts' module functions make and destroy through; the scene's worlds, the
  // swept one among them, go before the physics module's.
  cPhysics physicsModule{&bullet};
  cScene scene{nullptr, mpResources.get(), mpSound.get(), &physicsModule, &mSystem, nullptr, mpGui.get(), nullptr,
               nullptr, nullptr};
  cWorld& world = *scene.CreateWorld("sweep");
  iPhysicsWorld* pPhysics = physicsModule.CreateWorld(true);
  cGuiSet* pSet = mpGui->CreateSet("sweep", nullptr);
  ASSERT_NE(pSet, nullptr);
  cEngineScriptModules modules;
  modules.mpScene = &scene;
  modules.mpResources = mpResources.get();
  modules.mpPhysics = &physicsModule;
  modules.mpGui = mpGui.get();
  modules.mpSound = mpSound.get();
  modules.mpGraphics = mpGraphics.get();
  SetEngineScriptModules(modules);
  ASSERT_GE(script.Engine()->RegisterGlobalFunction("void SweepStepFrame()", asFUNCTION(StepFrame), asCALL_CDECL), 0);
  // A frame of every module, as the engine takes after a script ran: the logic step, and the GUI
  // sets' drawing into their queues.
  const float kStep = 1.0f / 60;
  auto stepFrame = [&] {
    scene.Update(kStep);
    scene.PostUpdate(kStep);
    physicsModule.Update(kStep);
    mpGui->Update(kStep);
    mpGui->OnDraw(kStep);
    mpGui->OnPostBufferSwap();
    mpSound->Update(kStep);
    mpSound->PostUpdate(kStep);
  };
  gStepFrame = stepFrame;
  asIScriptModule* pModule = script.Build(
      "sweep", "cWorld@ g_cWorld; iPhysicsWorld@ g_iPhysicsWorld; cGuiSet@ g_cGuiSet; bool g_made; int g_listed;\n"
               "cMesh@ g_cMesh;\n");
  ASSERT_NE(pModule, nullptr);
  auto set = [&](const char* apName, void* apObject) {
    *static_cast<void**>(pModule->GetAddressOfGlobalVar(pModule->GetGlobalVarIndexByName(apName))) = apObject;
  };
  set("g_cWorld", &world);
  set("g_iPhysicsWorld", pPhysics);
  set("g_cGuiSet", pSet);
  set("g_cMesh", &mesh);

  for (int lSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(lSignal, ReportCrash);
  cDestroyedSweep sweep(script.Engine(), pModule);
  sweep.FindKinds();
  for (const cKind& kind : sweep.mvKinds) sweep.SweepKind(kind);
  for (const cKind& part : sweep.mvParts) sweep.SweepKind(part);
  sweep.SweepIterators();
  sweep.SweepInUse(stepFrame);
  // The module goes with parts still held in its globals.
  pModule->Discard();
  script.Engine()->GarbageCollect();
  std::strncpy(gsCurrentCall, "the modules' end", sizeof(gsCurrentCall) - 1);
  SetEngineScriptModules(cEngineScriptModules());
  gStepFrame = nullptr;
  for (int lSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(lSignal, SIG_DFL);

  std::string sKinds;
  for (const cKind& kind : sweep.mvKinds) sKinds += " " + std::string(kind.mpType->GetName());
  std::set<std::string> setPartTypes;
  for (const cKind& part : sweep.mvParts) setPartTypes.insert(part.mpType->GetName());
  std::string sParts;
  for (const std::string& sType : setPartTypes) sParts += " " + sType;
  std::string sModuleKinds;
  for (const cKind& kind : sweep.mvKinds) sModuleKinds += kind.mbByModule ? " " + kind.msName : "";
  std::printf("%zu kinds (%s ), %zu parts (of the types%s ), %d calls on destroyed objects, %d iterator walks, %d "
              "declarations left out\n",
              sweep.mvKinds.size(), sKinds.c_str(), sweep.mvParts.size(), sParts.c_str(), sweep.mlCalls,
              sweep.mlIteratorWalks, sweep.mlLeftOut);
  std::printf("made by modules:%s; %d module destroys of a used object (%d refused with a logged error), then %d "
              "calls on their users\n",
              sModuleKinds.c_str(), sweep.mlInUse, sweep.mlInUseRefused, sweep.mlUserCalls);
  std::string sInUse;
  for (const auto& [sKind, lCount] : sweep.mmapInUse) sInUse += " " + sKind + " " + std::to_string(lCount);
  std::printf("destroys under use by kind:%s\n", sInUse.c_str());
  std::string sKept;
  for (const std::string& sName : sweep.mvKeptByModule) sKept += " " + sName;
  std::printf("kept alive by their module after the destroy (not swept as destroyed):%s\n", sKept.c_str());
  std::string sNotMade;
  for (const std::string& sName : sweep.mvNotMade) sNotMade += " " + sName;
  std::printf("module creators that make nothing here:%s\n", sNotMade.c_str());
  for (const std::string& sCall : sweep.mvNotCompiled) ADD_FAILURE() << "does not compile: " << sCall;
  for (const std::string& sCall : sweep.mvSilent) ADD_FAILURE() << "neither refused nor logged: " << sCall;
  for (const std::string& sWalk : sweep.mvIteratorFaults) ADD_FAILURE() << "iterator: " << sWalk;
  for (const std::string& sCase : sweep.mvInUseFaults) ADD_FAILURE() << "destroyed while used: " << sCase;
  // The kinds the registration had when this was written are found: a sweep that silently shrank
  // would pass on nothing.
  std::set<std::string> setFound;
  for (const cKind& kind : sweep.mvKinds) setFound.insert(kind.mpType->GetName());
  for (const char* pKind : {"cLightPoint", "cLightSpot", "cLightBox", "cBeam", "cFogArea", "cLensFlare", "iPhysicsBody",
                            "iCollideShape", "iPhysicsJointBall", "iCharacterBody", "cWidgetButton", "cMeshEntity",
                            "cSoundEntity", "cParticleSystem"}) {
    EXPECT_TRUE(setFound.count(pKind) > 0) << pKind << " is no longer swept";
  }
  // The same for the kinds the modules make, each destroyed under a user too.
  for (const char* pKind : {"cScene_CreateWorld", "cScene_CreateCamera", "cScene_CreateViewport", "cGui_CreateSet",
                            "cGui_CreateImGui", "cPhysics_CreateWorld", "cResources_CreateMesh",
                            "cResources_CreateTexture2D"}) {
    EXPECT_GT(sweep.mmapInUse[pKind], 0) << pKind << " is no longer swept";
  }
  EXPECT_GE(sweep.mlInUseRefused, 2);
  for (const char* pPart : {"cBoundingVolume", "cFrustum", "cSubMeshEntity"}) {
    EXPECT_TRUE(setPartTypes.count(pPart) > 0) << pPart << " is no longer swept as a part";
  }
  EXPECT_GT(sweep.mlIteratorWalks, 5);
}

// The walks the sweep cannot make from the registration alone: a child destroyed under its
// parent's iterator, the list's own world destroyed, and live elements that still come out.
TEST_F(DestroyedHandleSweepTest, IteratorsHeldAcrossDestroysListOnlyWhatLives) {
  test::cScriptApiTestEngine script;
  auto pWorld = std::make_unique<cWorld>("walk", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
  asIScriptModule* pModule = script.Build("walk", R"(
    cWorld@ gWorld;
    cBeamIterator@ gKept;
    int Children() {
      cLightPoint@ p = gWorld.CreateLightPoint("p", "", false);
      cLightPoint@ a = gWorld.CreateLightPoint("a", "", false);
      cLightPoint@ b = gWorld.CreateLightPoint("b", "", false);
      p.AddChild(a);
      p.AddChild(b);
      iEntity3D@ ea = a;
      cEntity3DIterator@ it = p.GetChildIterator();
      gWorld.DestroyLight(a);
      int lLive = 0;
      while (it.HasNext()) {
        iEntity3D@ e = it.Next();
        if (e is ea) return -1;
        lLive++;
      }
      return lLive;
    }
    int Beams() {
      cBeam@ a = gWorld.CreateBeam("a", false);
      cBeam@ b = gWorld.CreateBeam("b", false);
      cBeam@ c = gWorld.CreateBeam("c", false);
      cBeamIterator@ it = gWorld.GetBeamIterator();
      it.Next();
      gWorld.DestroyBeam(b);
      gWorld.DestroyBeam(a);
      int lListed = 0;
      while (it.HasNext()) {
        cBeam@ e = it.PeekNext();
        if (e !is it.Next() || e is a || e is b) return -1;
        lListed++;
      }
      @gKept = gWorld.GetBeamIterator();
      return lListed;
    }
    int KeptPastTheWorld() {
      int lListed = 0;
      while (gKept.HasNext()) { if (gKept.Next() !is null) lListed++; }
      return lListed;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  *static_cast<void**>(pModule->GetAddressOfGlobalVar(pModule->GetGlobalVarIndexByName("gWorld"))) = pWorld.get();
  // The live child comes out, the destroyed one does not.
  EXPECT_EQ(script.Call<int>(pModule, "int Children()"), 1);
  // Of three beams, the first walked already and the second destroyed: the third is left.
  EXPECT_EQ(script.Call<int>(pModule, "int Beams()"), 1);
  // The world goes with its beams while the script holds an iterator over them.
  pWorld.reset();
  EXPECT_EQ(script.Call<int>(pModule, "int KeptPastTheWorld()"), 0);
}

}  // namespace
}  // namespace vyke
