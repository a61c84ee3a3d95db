// Calls of the registered script API: the bytes pick a registered global function whose
// arguments are numbers, truth values, enumerations or strings, fill its arguments and call it
// from a script statement through a script context. Declarations with other argument types are
// left to the targets of the modules that register them. Of the engine modules only the generate
// module is there, so the noise functions run on real tables; the others' functions find none.
// The methods of a fixture mesh, its sub-mesh, a post-effect composite and a material are called
// the same way, with fuzzed indices.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/SubMesh.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptModule.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/system/Generate.h"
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

struct cFixture {
  std::unique_ptr<cLowLevelScriptAS> mpScript;
  std::unique_ptr<iScriptModule> mpModule;
  std::unique_ptr<iScriptContext> mpContext;
  std::unique_ptr<cGenerate> mpGenerate;
  std::vector<cCallable> mvCallables;
  // The objects whose methods are called, held in the script globals that name them.
  std::unique_ptr<cMesh> mpMesh;
  cSubMesh* mpSubMesh = nullptr;
  std::unique_ptr<cPostEffectComposite> mpComposite;
  std::unique_ptr<cMaterial> mpMaterial;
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

// asObject: the global through which a method is called, empty for a global function.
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
  // The fixtures keep their size: what adds to them is left out, as are the casts.
  if (!asObject.empty()) {
    if (callable.msName.rfind("Create", 0) == 0 || callable.msName.rfind("op", 0) == 0) return;
    callable.msName = asObject + "." + callable.msName;
  }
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
    // A mesh of two sub-meshes, the first with two colliders; an empty composite and material.
    pFixture->mpMesh = std::make_unique<cMesh>("fuzz", u"", nullptr, nullptr);
    pFixture->mpSubMesh = pFixture->mpMesh->CreateSubMesh("first");
    pFixture->mpSubMesh->CreateCollider(eCollideShapeType_Box);
    pFixture->mpSubMesh->CreateCollider(eCollideShapeType_Sphere);
    pFixture->mpMesh->CreateSubMesh("second");
    pFixture->mpComposite = std::make_unique<cPostEffectComposite>(nullptr);
    pFixture->mpMaterial = std::make_unique<cMaterial>("fuzz", u"", nullptr, nullptr, nullptr);
    static cMesh* gpMesh = pFixture->mpMesh.get();
    static cSubMesh* gpSubMesh = pFixture->mpSubMesh;
    static cPostEffectComposite* gpComposite = pFixture->mpComposite.get();
    static cMaterial* gpMaterial = pFixture->mpMaterial.get();
    const struct {
      const char* mpType;
      const char* mpGlobal;
      void* mpAddress;
    } kObjects[] = {{"cMesh", "gFuzzMesh", &gpMesh},
                    {"cSubMesh", "gFuzzSubMesh", &gpSubMesh},
                    {"cPostEffectComposite", "gFuzzComposite", &gpComposite},
                    {"cMaterial", "gFuzzMaterial", &gpMaterial}};
    for (const auto& object : kObjects) {
      pFixture->mpScript->RegisterGlobalProperty(tString(object.mpType) + "@ " + object.mpGlobal, object.mpAddress);
    }
    pFixture->mpGenerate = std::make_unique<cGenerate>();
    cEngineScriptModules modules;
    modules.mpGenerate = pFixture->mpGenerate.get();
    SetEngineScriptModules(modules);
    const std::string sPath = fuzz::WorkFolder() + "/calls.vks";
    std::ofstream(sPath) << "void main() {}\n";
    const tWString sWidePath = cString::To16Char(sPath);
    pFixture->mpModule.reset(pFixture->mpScript->CreateScriptModule("calls", sWidePath));
    if (pFixture->mpModule) pFixture->mpModule->CreateFromFile(sWidePath, nullptr, nullptr, false);
    pFixture->mpContext.reset(pFixture->mpScript->CreateScriptContext("calls"));
    for (const tString& sLine : ScriptRegistrationManifest()) {
      if (sLine.rfind("function ", 0) == 0) AddCallable(*pFixture, sLine.substr(9));
      for (const auto& object : kObjects) {
        const tString sPrefix = tString("method ") + object.mpType + " ";
        if (sLine.rfind(sPrefix, 0) == 0) AddCallable(*pFixture, sLine.substr(sPrefix.size()), object.mpGlobal);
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
