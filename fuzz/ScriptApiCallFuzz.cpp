// Calls of the registered script API: the bytes pick a registered global function, or a method of
// the physics types called on an object of a fixture world (on the Bullet layer), whose
// arguments are numbers, truth values, enumerations or strings, fill its arguments and call it
// from a script statement through a script context. Declarations with other argument types are
// left to the targets of the modules that register them; the world's own step is left out (the
// engine steps it, with the time of a frame).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include <angelscript.h>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/newton/LowLevelPhysicsNewton.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SurfaceData.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptModule.h"
#include "engine/system/String.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {

enum eArgKind { eArgKind_Int, eArgKind_Float, eArgKind_Bool, eArgKind_Enum, eArgKind_String };

struct cCallable {
  tString msName;
  std::vector<eArgKind> mvArgs;
  tStringVec mvEnumNames;
};

// The physics objects the method calls act on, each a global handle of the calls module.
struct cPhysicsFixture {
  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<iPhysicsWorld> mpWorld;
  cSurfaceData mSurface{"fuzz", nullptr, nullptr};
  cCollideData* mpCollideData = new cCollideData();
  struct cVar {
    const char* mpType;
    const char* mpName;
    void* mpObject;
  };
  std::vector<cVar> mvVars;

  cPhysicsFixture() : mpWorld(mLowLevel.CreateWorld(false)) {
    iCollideShape* pBox = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
    iCollideShape* pCompound = mpWorld->CreateCompundShape({pBox, mpWorld->CreateSphereShape(0.5f, nullptr)});
    iPhysicsBody* pBody = mpWorld->CreateBody("body", pBox, 1);
    iPhysicsBody* pOther = mpWorld->CreateBody("other", pBox, 0);
    iPhysicsJointHinge* pHinge = mpWorld->CreateJointHinge("hinge", cVector3f(0, 1, 0), cVector3f(1, 0, 0), pOther, pBody);
    iPhysicsJointSlider* pSlider = mpWorld->CreateJointSlider("slider", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pBody);
    iPhysicsJointBall* pBall = mpWorld->CreateJointBall("ball", cVector3f(0, 2, 0), cVector3f(0, 1, 0), nullptr, pOther);
    iPhysicsRope* pRope = mpWorld->CreateRope("rope", cVector3f(0, 4, 0), cVector3f(0, 0, 0));
    iPhysicsCloth* pCloth = mpWorld->CreateCloth("cloth", cVector3f(0, 0, 0), cVector2f(1, 1), 4);
    iCharacterBody* pCharacter = mpWorld->CreateCharacterBody("walker", cVector3f(0.5f, 1.8f, 0.5f));
    mSurface.mvHits.resize(3);
    mSurface.mvImpacts.resize(1);
    mvVars = {{"iPhysicsWorld", "gWorld", mpWorld.get()},
              {"iCollideShape", "gShape", pBox},
              {"iCollideShape", "gCompound", pCompound},
              {"iPhysicsBody", "gBody", pBody},
              {"iPhysicsJoint", "gJoint", static_cast<iPhysicsJoint*>(pSlider)},
              {"iPhysicsJointHinge", "gHinge", pHinge},
              {"iPhysicsJointSlider", "gSlider", pSlider},
              {"iPhysicsJointBall", "gBall", pBall},
              {"iPhysicsMaterial", "gMaterial", pBody->GetMaterial()},
              {"iVerletParticleContainer", "gContainer", static_cast<iVerletParticleContainer*>(pCloth)},
              {"iPhysicsRope", "gRope", pRope},
              {"iPhysicsCloth", "gCloth", pCloth},
              {"cVerletParticle", "gParticle", pCloth->GetParticle(5)},
              {"iCharacterBody", "gCharacter", pCharacter},
              {"cSurfaceData", "gSurface", &mSurface},
              {"cCollideData", "gCollideData", mpCollideData}};
  }
  const cVar* Find(const tString& asType) const {
    for (const cVar& var : mvVars) {
      if (asType == var.mpType) return &var;
    }
    return nullptr;
  }
};

struct cFixture {
  std::unique_ptr<cPhysicsFixture> mpPhysics;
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
  const tString& sType = vWords[0];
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

void AddCallable(cFixture& aFixture, const tString& asDecl, const tString& asObject = "") {
  const size_t lOpen = asDecl.find('(');
  const size_t lClose = asDecl.rfind(')');
  if (lOpen == tString::npos || lClose == tString::npos || lClose < lOpen) return;
  const tString sHead = Trim(asDecl.substr(0, lOpen));
  const size_t lNameStart = sHead.find_last_of(" \t&");
  cCallable callable;
  callable.msName = lNameStart == tString::npos ? sHead : sHead.substr(lNameStart + 1);
  // Ending the process and waiting for as long as asked are those functions' jobs, not faults;
  // the world's step and a character's step take the time of a frame from the engine.
  if (callable.msName == "FatalError" || callable.msName == "cSystem_Sleep") return;
  if (!asObject.empty() && (callable.msName == "PostUpdate" || callable.msName == "Update")) return;
  if (!asObject.empty()) callable.msName = asObject + "." + callable.msName;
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

cFixture* Fixture() {
  static cFixture* gpFixture = [] {
    auto* pFixture = new cFixture();
    pFixture->mpScript = std::make_unique<cLowLevelScriptAS>();
    pFixture->mpScript->RegisterScriptApi(nullptr);
    pFixture->mpPhysics = std::make_unique<cPhysicsFixture>();
    const std::string sPath = fuzz::WorkFolder() + "/calls.vks";
    {
      std::ofstream file(sPath);
      for (const cPhysicsFixture::cVar& var : pFixture->mpPhysics->mvVars) file << var.mpType << "@ " << var.mpName << ";\n";
      file << "void main() {}\n";
    }
    const tWString sWidePath = cString::To16Char(sPath);
    pFixture->mpModule.reset(pFixture->mpScript->CreateScriptModule("calls", sWidePath));
    if (pFixture->mpModule) pFixture->mpModule->CreateFromFile(sWidePath, nullptr, nullptr, false);
    AngelScript::asIScriptModule* pCompiled =
        pFixture->mpModule ? static_cast<cScriptModuleAS*>(pFixture->mpModule.get())->GetCompiledModule() : nullptr;
    if (pCompiled) {
      // The handles count nothing: the world owns every object but the collide data, which the
      // fixture keeps.
      for (const cPhysicsFixture::cVar& var : pFixture->mpPhysics->mvVars) {
        const int lIdx = pCompiled->GetGlobalVarIndexByName(var.mpName);
        if (lIdx >= 0) *static_cast<void**>(pCompiled->GetAddressOfGlobalVar(static_cast<AngelScript::asUINT>(lIdx))) = var.mpObject;
      }
    }
    pFixture->mpContext.reset(pFixture->mpScript->CreateScriptContext("calls"));
    for (const tString& sLine : ScriptRegistrationManifest()) {
      if (sLine.rfind("function ", 0) == 0) {
        AddCallable(*pFixture, sLine.substr(9));
      } else if (sLine.rfind("method ", 0) == 0 && pCompiled) {
        const size_t lTypeEnd = sLine.find(' ', 7);
        if (lTypeEnd == tString::npos) continue;
        const cPhysicsFixture::cVar* pVar = pFixture->mpPhysics->Find(sLine.substr(7, lTypeEnd - 7));
        if (pVar) AddCallable(*pFixture, sLine.substr(lTypeEnd + 1), pVar->mpName);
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
  tString sCall = callable.msName + "(";
  for (size_t i = 0; i < callable.mvArgs.size(); ++i) {
    if (i > 0) sCall += ", ";
    sCall += Literal(callable.mvArgs[i], callable.mvEnumNames[i], reader);
  }
  sCall += ");";
  pFixture->mpContext->RunString(pFixture->mpModule.get(), sCall);
  pFixture->mpScript->GetMessageBuffer().clear();
  return 0;
}
