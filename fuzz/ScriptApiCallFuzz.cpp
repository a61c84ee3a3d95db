// Calls of the registered script API: the bytes pick a registered global function, or a method of
// a scene entity class called on a fixture world's object of that class, whose arguments are
// numbers, truth values, enumerations, strings, vectors or colours, fill its arguments and call it
// from a script statement through a script context. Declarations with other argument types are
// left to the targets of the modules that register them.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include <angelscript.h>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptModule.h"
#include "engine/system/String.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {

enum eArgKind {
  eArgKind_Int,
  eArgKind_Float,
  eArgKind_Bool,
  eArgKind_Enum,
  eArgKind_String,
  eArgKind_Vector3,
  eArgKind_Color
};

struct cCallable {
  // The script variable the method is called on; empty for a global function.
  tString msObject;
  tString msName;
  std::vector<eArgKind> mvArgs;
  tStringVec mvEnumNames;
};

// The scene entity classes whose methods are called, each on a script global "gFuzz_<class>".
const char* const kSceneTypes[] = {"iEntity3D",         "cNode3D",         "cBoneState",      "cAnimationState",
                                   "iRenderableEntity", "cSubMeshEntity",  "cMeshEntity",     "cBillboard",
                                   "cBillboardGroup",   "cParticleSystem", "cLightMaskBox",   "iLight",
                                   "cLightSpot",        "cLightPoint",     "cLightBox",       "cLightDirectional",
                                   "cLightDirectional_ShadowSlice"};
constexpr size_t kSceneTypeNum = sizeof(kSceneTypes) / sizeof(kSceneTypes[0]);
// What the script globals point at while an input runs; null between inputs.
void* gvSceneHandles[kSceneTypeNum] = {};

// One object of each scene entity class in a world without modules, made anew for every input
// so that inputs do not depend on each other.
struct cSceneObjects {
  cSceneObjects();
  ~cSceneObjects() {
    for (void*& pHandle : gvSceneHandles) pHandle = nullptr;
  }

  cMesh mMesh{"fuzz.msh", u"/fuzz.msh", nullptr, nullptr};
  cAnimation mAnimation{"walk", u"/walk.anm", "walk.anm"};
  cWorld mWorld{"fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cParticleSystem mParticles{"particles", nullptr, nullptr, nullptr};
  cLightDirectional mSun{"sun", nullptr};
  cNode3D mNode{"node", true};
  cBoneState mBone{"bone", false};
};

cSceneObjects::cSceneObjects() {
  mMesh.CreateSubMesh("body");
  mMesh.CreateSubMesh("lid");
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("mesh", &mMesh, false);
  cAnimationState* pState = pMesh ? pMesh->AddAnimation(&mAnimation, "walk", 1) : nullptr;
  if (pMesh) pMesh->CreateProcAnimation("shake");
  cSubMeshEntity* pSub = pMesh ? pMesh->GetSubMeshEntity(0) : nullptr;
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
  cLightPoint* pPoint = mWorld.CreateLightPoint("point", "", false);
  cLightMaskBox* pMask = mWorld.CreateLightMaskBox("mask");
  if (pPoint && pMask) pPoint->SetMask(pMask);
  mNode.CreateChild("child");
  void* const vObjects[kSceneTypeNum] = {
      static_cast<iEntity3D*>(pPoint),
      &mNode,
      &mBone,
      pState,
      static_cast<iRenderableEntity*>(pSub),
      pSub,
      pMesh,
      mWorld.CreateBillboard("billboard", cVector2f(1, 1), eBillboardType_Point, "", false),
      mWorld.CreateBillboardGroup("group", "", false),
      &mParticles,
      pMask,
      static_cast<iLight*>(pSpot),
      pSpot,
      pPoint,
      mWorld.CreateLightBox("box", false),
      &mSun,
      mSun.GetShadowSliceProperties(0),
  };
  for (size_t i = 0; i < kSceneTypeNum; ++i) gvSceneHandles[i] = vObjects[i];
}

struct cFixture {
  std::unique_ptr<cLowLevelScriptAS> mpScript;
  std::unique_ptr<iScriptModule> mpModule;
  std::unique_ptr<iScriptContext> mpContext;
  std::vector<cCallable> mvCallables;
};

tString Trim(const tString& asText) {
  const size_t lStart = asText.find_first_not_of(" \t");
  if (lStart == tString::npos) return "";
  return asText.substr(lStart, asText.find_last_not_of(" \t") - lStart + 1);
}

// The argument kind of one parameter declaration, or false for a kind this target leaves out.
bool ArgKind(tString asParam, eArgKind* apKind, tString* apEnum) {
  const size_t lDefault = asParam.find('=');
  if (lDefault != tString::npos) asParam = asParam.substr(0, lDefault);
  tStringVec vWords;
  size_t lStart = 0;
  asParam = Trim(asParam);
  while (lStart < asParam.size()) {
    size_t lEnd = asParam.find_first_of(" \t", lStart);
    if (lEnd == tString::npos) lEnd = asParam.size();
    if (lEnd > lStart) vWords.push_back(asParam.substr(lStart, lEnd - lStart));
    lStart = lEnd + 1;
  }
  if (!vWords.empty() && vWords[0] == "const") vWords.erase(vWords.begin());
  if (vWords.empty()) return false;
  tString sType = vWords[0];
  // Values passed in: "T", "T&in", "T &in"; never an output.
  if (vWords.size() > 1 && (vWords[1] == "&out" || vWords[1] == "&inout" || vWords[1] == "&")) return false;
  if (sType.size() > 3 && sType.compare(sType.size() - 3, 3, "&in") == 0) sType.resize(sType.size() - 3);
  if (sType == "cVector3f") {
    *apKind = eArgKind_Vector3;
    return true;
  }
  if (sType == "cColor") {
    *apKind = eArgKind_Color;
    return true;
  }
  if (sType == "int" || sType == "uint" || sType == "int8" || sType == "uint8" || sType == "int16" ||
      sType == "uint16" || sType == "int64" || sType == "uint64" || sType == "int32" || sType == "uint32") {
    *apKind = eArgKind_Int;
  } else if (sType == "float" || sType == "double") {
    *apKind = eArgKind_Float;
  } else if (sType == "bool") {
    *apKind = eArgKind_Bool;
  } else if (sType == "tString&in" || (sType == "tString" && (vWords.size() < 2 || vWords[1] != "&out"))) {
    *apKind = eArgKind_String;
  } else if (FindScriptEnum(sType) != nullptr) {
    *apKind = eArgKind_Enum;
    *apEnum = sType;
  } else {
    return false;
  }
  return true;
}

// Methods that only grow the fixture without bound (a new child, animation or socket per call)
// or take apart what the other calls stand on.
bool LeftOutMethod(const tString& asName) {
  for (const char* pName : {"CreateChild", "CreateProcAnimation", "AddSocket", "ClearEntities", "ClearSockets",
                            "GetChildIterator"}) {
    if (asName == pName) return true;
  }
  return false;
}

void AddCallable(cFixture& aFixture, const tString& asDecl, const tString& asObject = "") {
  const size_t lOpen = asDecl.find('(');
  const size_t lClose = asDecl.rfind(')');
  if (lOpen == tString::npos || lClose == tString::npos || lClose < lOpen) return;
  const tString sHead = Trim(asDecl.substr(0, lOpen));
  const size_t lNameStart = sHead.find_last_of(" \t&");
  cCallable callable;
  callable.msName = lNameStart == tString::npos ? sHead : sHead.substr(lNameStart + 1);
  // Ending the process and waiting for as long as asked are those functions' jobs, not faults.
  if (callable.msName == "FatalError" || callable.msName == "cSystem_Sleep") return;
  if (!asObject.empty() && (LeftOutMethod(callable.msName) || callable.msName.rfind("op", 0) == 0)) return;
  callable.msObject = asObject;
  const tString sParams = Trim(asDecl.substr(lOpen + 1, lClose - lOpen - 1));
  size_t lStart = 0;
  while (!sParams.empty() && lStart <= sParams.size()) {
    size_t lEnd = sParams.find(',', lStart);
    if (lEnd == tString::npos) lEnd = sParams.size();
    eArgKind kind;
    tString sEnum;
    if (!ArgKind(sParams.substr(lStart, lEnd - lStart), &kind, &sEnum)) return;
    callable.mvArgs.push_back(kind);
    callable.mvEnumNames.push_back(sEnum);
    lStart = lEnd + 1;
  }
  aFixture.mvCallables.push_back(std::move(callable));
}

void RegisterSceneGlobals(cFixture& aFixture) {
  for (size_t i = 0; i < kSceneTypeNum; ++i) {
    const tString sType = kSceneTypes[i];
    aFixture.mpScript->GetScriptEngine()->RegisterGlobalProperty((sType + "@ gFuzz_" + sType).c_str(),
                                                                 &gvSceneHandles[i]);
  }
}

cFixture* Fixture() {
  static cFixture* gpFixture = [] {
    auto* pFixture = new cFixture();
    pFixture->mpScript = std::make_unique<cLowLevelScriptAS>();
    pFixture->mpScript->RegisterScriptApi(nullptr);
    const std::string sPath = fuzz::WorkFolder() + "/calls.vks";
    std::ofstream(sPath) << "void main() {}\n";
    const tWString sWidePath = cString::To16Char(sPath);
    pFixture->mpModule.reset(pFixture->mpScript->CreateScriptModule("calls", sWidePath));
    if (pFixture->mpModule) pFixture->mpModule->CreateFromFile(sWidePath, nullptr, nullptr, false);
    pFixture->mpContext.reset(pFixture->mpScript->CreateScriptContext("calls"));
    RegisterSceneGlobals(*pFixture);
    for (const tString& sLine : ScriptRegistrationManifest()) {
      if (sLine.rfind("function ", 0) == 0) {
        AddCallable(*pFixture, sLine.substr(9));
        continue;
      }
      if (sLine.rfind("method ", 0) != 0) continue;
      const size_t lTypeEnd = sLine.find(' ', 7);
      if (lTypeEnd == tString::npos) continue;
      const tString sType = sLine.substr(7, lTypeEnd - 7);
      for (const char* pType : kSceneTypes) {
        if (sType == pType) AddCallable(*pFixture, sLine.substr(lTypeEnd + 1), "gFuzz_" + sType);
      }
    }
    return pFixture;
  }();
  return gpFixture;
}

// Reads bytes from the input, zeros past its end.
class cReader {
 public:
  cReader(const uint8_t* apData, size_t alSize) : mpData(apData), mlSize(alSize) {}
  uint32_t Next32() {
    uint32_t lValue = 0;
    for (int i = 0; i < 4; ++i) lValue |= static_cast<uint32_t>(NextByte()) << (8 * i);
    return lValue;
  }
  uint8_t NextByte() { return mlPos < mlSize ? mpData[mlPos++] : 0; }
  bool AtEnd() const { return mlPos >= mlSize; }

 private:
  const uint8_t* mpData;
  size_t mlSize;
  size_t mlPos = 0;
};

tString Literal(eArgKind aKind, const tString& asEnum, cReader& aReader) {
  switch (aKind) {
    case eArgKind_Int: return std::to_string(static_cast<int32_t>(aReader.Next32()));
    case eArgKind_Enum: return asEnum + "(" + std::to_string(static_cast<int32_t>(aReader.Next32())) + ")";
    case eArgKind_Bool: return (aReader.NextByte() & 1) ? "true" : "false";
    case eArgKind_Vector3:
    case eArgKind_Color: {
      tString sText = aKind == eArgKind_Vector3 ? "cVector3f(" : "cColor(";
      for (int i = 0; i < (aKind == eArgKind_Vector3 ? 3 : 4); ++i) {
        if (i > 0) sText += ", ";
        sText += Literal(eArgKind_Float, "", aReader);
      }
      return sText + ")";
    }
    case eArgKind_Float: {
      const uint32_t lBits = aReader.Next32();
      float fValue;
      std::memcpy(&fValue, &lBits, sizeof(fValue));
      if (!std::isfinite(fValue)) fValue = 0;
      char vText[64];
      std::snprintf(vText, sizeof(vText), "%.9g", static_cast<double>(fValue));
      tString sText = vText;
      if (sText.find_first_of(".e") == tString::npos) sText += ".0";
      return sText + "f";
    }
    case eArgKind_String: {
      // Up to 32 characters of a plain alphabet, so the literal always parses.
      static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789 ./_-*";
      const int lLength = aReader.NextByte() % 33;
      tString sText = "\"";
      for (int i = 0; i < lLength; ++i) sText += kAlphabet[aReader.NextByte() % (sizeof(kAlphabet) - 1)];
      return sText + "\"";
    }
  }
  return "0";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  Fixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  cFixture* pFixture = Fixture();
  if (pFixture->mvCallables.empty() || !pFixture->mpContext || !pFixture->mpModule || alSize < 2) return 0;
  cReader reader(apData, alSize);
  const uint32_t lPick = static_cast<uint32_t>(reader.NextByte()) | (static_cast<uint32_t>(reader.NextByte()) << 8);
  const cCallable& callable = pFixture->mvCallables[lPick % pFixture->mvCallables.size()];
  tString sCall = (callable.msObject.empty() ? "" : callable.msObject + ".") + callable.msName + "(";
  for (size_t i = 0; i < callable.mvArgs.size(); ++i) {
    if (i > 0) sCall += ", ";
    sCall += Literal(callable.mvArgs[i], callable.mvEnumNames[i], reader);
  }
  sCall += ");";
  std::unique_ptr<cSceneObjects> pScene;
  if (!callable.msObject.empty()) pScene = std::make_unique<cSceneObjects>();
  pFixture->mpContext->RunString(pFixture->mpModule.get(), sCall);
  pFixture->mpScript->GetMessageBuffer().clear();
  return 0;
}
