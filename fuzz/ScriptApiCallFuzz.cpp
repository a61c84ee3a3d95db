// Calls of the registered script API: the bytes pick a registered global function, or a method
// of one of the fixture world's objects, whose arguments are numbers, truth values,
// enumerations, strings, vectors or colours, fill its arguments and call it from a script
// statement through a script context; or they pick a walk over one of the world's iterators.
// Declarations with other argument types are left to the targets of the modules that register
// them.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <angelscript.h>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "engine/scene/Beam.h"
#include "engine/scene/Camera.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/RopeEntity.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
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
  eArgKind_Vector2f,
  eArgKind_Vector3f,
  eArgKind_Vector2l,
  eArgKind_Color
};

struct cCallable {
  tString msName;
  // A whole statement with no arguments to fill.
  bool mbStatement = false;
  std::vector<eArgKind> mvArgs;
  tStringVec mvEnumNames;
};

// The world the method calls act on, with one object of each kind whose methods are called.
struct cFixtureWorld {
  cWorld mWorld{"fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cCamera mCamera;
  cViewport mViewport{nullptr};
};

// The script global of each object and the type whose methods are called on it.
struct cFixtureObject {
  const char* mpGlobal;
  const char* mpType;
};
const cFixtureObject kFixtureObjects[] = {
    {"gWorld", "cWorld"},         {"gFlare", "cLensFlare"},        {"gFog", "cFogArea"},
    {"gField", "cForceField"},    {"gBeam", "cBeam"},              {"gExposure", "cExposureArea"},
    {"gStrip", "cRopeEntityBillboard"}, {"gTube", "cRopeEntity3D"}, {"gSnow", "cEnvironmentParticles"},
    {"gCamera", "cCamera"},       {"gViewport", "cViewport"},
};

// Walks over the world's lists, each a whole statement.
const char* const kIteratorWalks[] = {
    "{ cFogAreaIterator@ it = gWorld.GetFogAreaIterator(); while (it.HasNext()) it.Next(); }",
    ("{ cForceFieldIterator@ a = gWorld.GetForceFieldIterator(); cForceFieldIterator@ b = "
     "gWorld.GetForceFieldIterator(); a.Next(); a.Next(); b.PeekNext(); }"),
    "{ cLensFlareIterator@ it = gWorld.GetLensFlareIterator(); while (it.HasNext()) it.Next().FadeIn(1); }",
    "{ cRopeEntityIterator@ it = gWorld.GetRopeEntityIterator(); while (it.HasNext()) it.Next().SetRadius(0.5); }",
    "{ cBeamIterator@ it = gWorld.GetBeamIterator(); it.Next(); it.Next(); it.Next(); it.PeekNext(); }",
    "{ cExposureAreaIterator@ it = gWorld.GetExposureAreaIterator(); while (it.HasNext()) it.Next(); }",
    "{ cSoundEntityIterator@ it = gWorld.GetSoundEntityIterator(); while (it.HasNext()) it.Next(); }",
    "{ cMeshEntityIterator@ it = gWorld.GetDynamicMeshEntityIterator(); it.PeekNext(); it.HasNext(); }",
};

struct cFixture {
  std::unique_ptr<cLowLevelScriptAS> mpScript;
  std::unique_ptr<iScriptModule> mpModule;
  std::unique_ptr<iScriptContext> mpContext;
  std::vector<cCallable> mvCallables;
  std::unique_ptr<cFixtureWorld> mpWorld;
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
  // Values and in-references of the value types; out-references are left out.
  const bool bOut = sType.find("&out") != tString::npos || sType.find("&inout") != tString::npos ||
                    (vWords.size() > 1 && (vWords[1].rfind("&out", 0) == 0 || vWords[1].rfind("&inout", 0) == 0));
  tString sValueType = sType;
  if (sValueType.size() > 3 && sValueType.compare(sValueType.size() - 3, 3, "&in") == 0)
    sValueType.resize(sValueType.size() - 3);
  const bool bInRef = sValueType != sType || (vWords.size() > 1 && vWords[1] == "&in");
  if (!bOut && (bInRef || vWords.size() == 1 || vWords[1].find('&') == tString::npos)) {
    if (sValueType == "cVector2f") return *apKind = eArgKind_Vector2f, true;
    if (sValueType == "cVector3f") return *apKind = eArgKind_Vector3f, true;
    if (sValueType == "cVector2l") return *apKind = eArgKind_Vector2l, true;
    if (sValueType == "cColor") return *apKind = eArgKind_Color, true;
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

// asPrefix goes before the name in the call ("gFlare." for a method).
void AddCallable(cFixture& aFixture, const tString& asDecl, const tString& asPrefix = "") {
  const size_t lOpen = asDecl.find('(');
  const size_t lClose = asDecl.rfind(')');
  if (lOpen == tString::npos || lClose == tString::npos || lClose < lOpen) return;
  const tString sHead = Trim(asDecl.substr(0, lOpen));
  const size_t lNameStart = sHead.find_last_of(" \t&");
  cCallable callable;
  callable.msName = asPrefix + (lNameStart == tString::npos ? sHead : sHead.substr(lNameStart + 1));
  // Ending the process and waiting for as long as asked are those functions' jobs, not faults.
  if (callable.msName == "FatalError" || callable.msName == "cSystem_Sleep") return;
  // Casts are no calls, and the world's creators would make the fixture grow without end.
  if (callable.msName.find("opCast") != tString::npos || callable.msName.find("opImplCast") != tString::npos) return;
  if (asPrefix == "gWorld." && callable.msName.find(".Create") != tString::npos) return;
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

void SetGlobal(cFixture& aFixture, const char* apName, void* apObject) {
  auto* pModule = static_cast<cScriptModuleAS*>(aFixture.mpModule.get());
  AngelScript::asIScriptModule* pCompiled = pModule ? pModule->GetCompiledModule() : nullptr;
  const int lIdx = pCompiled ? pCompiled->GetGlobalVarIndexByName(apName) : -1;
  if (lIdx >= 0) *static_cast<void**>(pCompiled->GetAddressOfGlobalVar(lIdx)) = apObject;
}

std::unique_ptr<cFixtureWorld>* gpFixtureWorld = nullptr;

void SetUpWorld(cFixture& aFixture) {
  aFixture.mpWorld = std::make_unique<cFixtureWorld>();
  gpFixtureWorld = &aFixture.mpWorld;
  cWorld& world = aFixture.mpWorld->mWorld;
  SetGlobal(aFixture, "gWorld", &world);
  SetGlobal(aFixture, "gFlare", world.CreateLensFlare("flare", cVector2f(1, 1), "", false));
  SetGlobal(aFixture, "gFog", world.CreateFogArea("fog", false));
  SetGlobal(aFixture, "gField", world.CreateForceField("field", false, false));
  world.CreateForceField("field2", false, false);
  SetGlobal(aFixture, "gBeam", world.CreateBeam("beam", false));
  SetGlobal(aFixture, "gExposure", world.CreateExposureArea("exposure"));
  SetGlobal(aFixture, "gStrip", world.CreateRopeEntity("strip", eRopeType_Billboard, nullptr, 4));
  SetGlobal(aFixture, "gTube", world.CreateRopeEntity("tube", eRopeType_3D, nullptr, 4));
  SetGlobal(aFixture, "gSnow", world.CreateEnvironmentParticles("snow"));
  SetGlobal(aFixture, "gCamera", &aFixture.mpWorld->mCamera);
  aFixture.mpWorld->mViewport.SetWorld(&world);
  aFixture.mpWorld->mViewport.SetCamera(&aFixture.mpWorld->mCamera);
  SetGlobal(aFixture, "gViewport", &aFixture.mpWorld->mViewport);
}

cFixture* Fixture() {
  static cFixture* gpFixture = [] {
    auto* pFixture = new cFixture();
    pFixture->mpScript = std::make_unique<cLowLevelScriptAS>();
    pFixture->mpScript->RegisterScriptApi(nullptr);
    const std::string sPath = fuzz::WorkFolder() + "/calls.vks";
    std::ofstream file(sPath);
    for (const cFixtureObject& object : kFixtureObjects) file << object.mpType << "@ " << object.mpGlobal << ";\n";
    file << "void main() {}\n";
    file.close();
    const tWString sWidePath = cString::To16Char(sPath);
    pFixture->mpModule.reset(pFixture->mpScript->CreateScriptModule("calls", sWidePath));
    if (pFixture->mpModule) pFixture->mpModule->CreateFromFile(sWidePath, nullptr, nullptr, false);
    pFixture->mpContext.reset(pFixture->mpScript->CreateScriptContext("calls"));
    for (const tString& sLine : ScriptRegistrationManifest()) {
      if (sLine.rfind("function ", 0) == 0) AddCallable(*pFixture, sLine.substr(9));
      for (const cFixtureObject& object : kFixtureObjects) {
        const tString sHead = tString("method ") + object.mpType + " ";
        if (sLine.rfind(sHead, 0) == 0) AddCallable(*pFixture, sLine.substr(sHead.size()), tString(object.mpGlobal) + ".");
      }
    }
    for (const char* pWalk : kIteratorWalks) {
      cCallable walk;
      walk.msName = pWalk;
      walk.mbStatement = true;
      pFixture->mvCallables.push_back(walk);
    }
    SetUpWorld(*pFixture);
    // The world's entities go before the leak check looks at what is left.
    std::atexit([] {
      if (gpFixtureWorld) gpFixtureWorld->reset();
    });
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
    case eArgKind_Vector2f:
      return "cVector2f(" + Literal(eArgKind_Float, asEnum, aReader) + ", " + Literal(eArgKind_Float, asEnum, aReader) +
             ")";
    case eArgKind_Vector3f:
      return "cVector3f(" + Literal(eArgKind_Float, asEnum, aReader) + ", " + Literal(eArgKind_Float, asEnum, aReader) +
             ", " + Literal(eArgKind_Float, asEnum, aReader) + ")";
    case eArgKind_Vector2l:
      return "cVector2l(" + Literal(eArgKind_Int, asEnum, aReader) + ", " + Literal(eArgKind_Int, asEnum, aReader) + ")";
    case eArgKind_Color:
      return "cColor(" + Literal(eArgKind_Float, asEnum, aReader) + ", " + Literal(eArgKind_Float, asEnum, aReader) +
             ", " + Literal(eArgKind_Float, asEnum, aReader) + ", " + Literal(eArgKind_Float, asEnum, aReader) + ")";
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
  if (callable.mbStatement) {
    pFixture->mpContext->RunString(pFixture->mpModule.get(), callable.msName);
    pFixture->mpScript->GetMessageBuffer().clear();
    return 0;
  }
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
