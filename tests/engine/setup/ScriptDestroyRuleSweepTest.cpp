// A script destroys only what it made, swept over the whole registered API inside a running engine
// that draws frames after every case. The destroys swept are every module function that destroys
// one object ("cResources_Destroy...", "cGraphics_Destroy...", "cScene_DestroyWorld",
// "cPhysics_DestroyWorld", "cGui_DestroySet", "cInput_DestroyAction" and the like); the calls
// reaching them are found from the script engine's own lists:
//  - every function or method handing out such an object that is no module's Create or Load (a
//    billboard's material, a light's gobo, a viewport's composite, the renderer's buffers, a
//    viewport's world and camera, a world's physics world, a GUI set found by its name), called
//    on the objects a level script has, and what it gives destroyed once; and each object the
//    engine made and handed the script (the world it loaded for the map, its main viewport and
//    camera, its GUI set, immediate-mode GUI, input action and event database) destroyed once;
//  - every module Create or Load of one, made once from a file the engine uses too and destroyed
//    three times;
//  - every function or method taking one, given what a module made for the script, which then
//    destroys it.
// A destroy of what the script did not make, or gave back already, must be refused with one
// logged line; under the address sanitizer anything freed that the engine still draws, plays or
// lists ends the test in the frames after the case.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "engine/scene/AI.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/Script.h"
#include "engine/script_api/ScriptMadeObjects.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace AngelScript;

constexpr int kFramesAfterEach = 2;
// The map the engine loads, and a script loads once more.
constexpr const char* kMapFile = "rule.vkm";

// What a level script has in its map: the world the engine loaded for the map, drawn by the
// engine's viewport and camera with the engine's GUI set, immediate-mode GUI, input action and
// event database, all handed to the script (Take); in it the script makes a light, a billboard, a
// lens flare, a mesh entity and a beam from the engine's files, a character body following the
// camera, a button and an image in the GUI set, and an effect running in the viewport's composite.
const char* const kPrelude = R"(
  cWorld@ g_cWorld;
  cCamera@ g_cCamera;
  cViewport@ g_cViewport;
  cGuiSet@ g_cGuiSet;
  cImGui@ g_cImGui;
  cAction@ g_cAction;
  cEventDatabase@ g_cEventDatabase;
  cGuiSkin@ g_cGuiSkin;
  iCharacterBody@ g_iCharacterBody;
  cLightSpot@ g_cLightSpot;
  cLightPoint@ g_cLightPoint;
  cBillboard@ g_cBillboard;
  cLensFlare@ g_cLensFlare;
  cMeshEntity@ g_cMeshEntity;
  cSubMeshEntity@ g_cSubMeshEntity;
  cMesh@ g_cMesh;
  cSubMesh@ g_cSubMesh;
  cBeam@ g_cBeam;
  cPostEffectComposite@ g_cPostEffectComposite;
  cPostEffect_ImageFadeFX@ g_cPostEffect_ImageFadeFX;
  cWidgetButton@ g_cWidgetButton;
  cWidgetImage@ g_cWidgetImage;
  cGuiSkinFont@ g_cGuiSkinFont;
  bool g_null;
  void Take(cWorld@ apWorld, cCamera@ apCamera, cViewport@ apViewport, cGuiSet@ apSet, cImGui@ apImGui,
            cAction@ apAction, cEventDatabase@ apDatabase) {
    @g_cWorld = apWorld;
    @g_cCamera = apCamera;
    @g_cViewport = apViewport;
    @g_cGuiSet = apSet;
    @g_cImGui = apImGui;
    @g_cAction = apAction;
    @g_cEventDatabase = apDatabase;
  }
  void Make() {
    @g_cGuiSkin = cGui_CreateSkin("gui_default.skin");
    @g_iCharacterBody = g_cWorld.GetPhysicsWorld().CreateCharacterBody("walker", cVector3f(0.5f, 1.8f, 0.5f));
    g_iCharacterBody.SetCamera(g_cCamera);
    @g_cLightSpot = g_cWorld.CreateLightSpot("spot", "core_bokeh.tga", false);
    @g_cLightPoint = g_cWorld.CreateLightPoint("point", "", false);
    @g_cBillboard =
        g_cWorld.CreateBillboard("board", cVector2f(1, 1), eBillboardType_Point, "debug_material.mat", false);
    @g_cLensFlare = g_cWorld.CreateLensFlare("flare", cVector2f(1, 1), "debug_material.mat", false);
    @g_cMesh = cResources_CreateMesh("core_box.msh");
    @g_cMeshEntity = g_cWorld.CreateMeshEntity("box", g_cMesh, false);
    @g_cSubMeshEntity = g_cMeshEntity.GetSubMeshEntity(0);
    @g_cSubMesh = g_cMesh.GetSubMesh(0);
    @g_cBeam = g_cWorld.CreateBeam("beam", false);
    @g_cPostEffectComposite = g_cViewport.GetPostEffectComposite();
    @g_cPostEffect_ImageFadeFX = cGraphics_CreatePostEffect_ImageFadeFX();
    g_cPostEffectComposite.AddPostEffect(g_cPostEffect_ImageFadeFX, 10);
    @g_cWidgetButton =
        g_cGuiSet.CreateWidgetButton(cVector3f(10, 10, 1), cVector2f(60, 20), "button", null, false, "button");
    @g_cWidgetImage = g_cGuiSet.CreateWidgetImage("gui_buttonupbackground.tga", cVector3f(10, 40, 1), cVector2f(20, 20),
                                                  eGuiMaterial_Alpha, false, null, "image");
    @g_cGuiSkinFont = g_cGuiSkin.GetFont(eGuiSkinFont(0));
    g_cCamera.SetPosition(cVector3f(0, 0, 4));
  }
)";

bool StartsWith(const std::string& asText, const char* apPrefix) { return asText.rfind(apPrefix, 0) == 0; }

// The destroys the rule covers: every module function "c<Module>_Destroy..." (a module's
// destroys of unused data take no object, so none of them is taken for one).
bool IsCoveredDestroy(const std::string& asName) {
  const size_t lPrefix = asName.find('_');
  if (asName.empty() || asName[0] != 'c' || lPrefix == std::string::npos) return false;
  return asName.compare(lPrefix + 1, 7, "Destroy") == 0 || asName.compare(lPrefix + 1, 8, "Destoroy") == 0;
}

// The prelude's globals that hold what the engine made and handed the script, as Take names them.
const char* const kEngineGlobals[] = {"g_cWorld",  "g_cCamera", "g_cViewport",      "g_cGuiSet",
                                      "g_cImGui", "g_cAction", "g_cEventDatabase"};

bool IsModuleMaker(const std::string& asName) {
  const size_t lPrefix = asName.find('_');
  if (lPrefix == std::string::npos) return false;
  return asName.compare(lPrefix + 1, 6, "Create") == 0 || asName.compare(lPrefix + 1, 4, "Load") == 0;
}

// A case: statements the script runs ("call"), then the destroy under test ("destroy").
struct cCase {
  std::string msWhat;
  std::string msCall;
  std::string msDestroy;
  // The destroys whose refusal the case expects: the getter's object, when the script does not
  // hold it, or the second and third of three.
  int mlExpectRefused = 0;
  bool mbRefuseUnlessOwn = false;
  // The expected refusals are fewer by the users the script holds before the destroys (the map's
  // own mesh is one more of the same file).
  bool mbLessTheScriptsUsers = false;
};

class cRuleSweep {
 public:
  cRuleSweep(asIScriptEngine* apEngine, asIScriptModule* apModule) : mpEngine(apEngine), mpModule(apModule) {
    for (asUINT i = 0; i < mpModule->GetGlobalVarCount(); ++i) {
      const char* pName = nullptr;
      int lTypeId = 0;
      mpModule->GetGlobalVar(i, &pName, nullptr, &lTypeId);
      if (lTypeId & asTYPEID_OBJHANDLE) mvGlobals.push_back({pName, lTypeId & ~asTYPEID_OBJHANDLE});
    }
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) {
      asIScriptFunction* pFunc = mpEngine->GetGlobalFunctionByIndex(i);
      if (!IsCoveredDestroy(pFunc->GetName()) || pFunc->GetParamCount() != 1) continue;
      int lTypeId = 0;
      pFunc->GetParam(0, &lTypeId);
      if (lTypeId & asTYPEID_OBJHANDLE) mvDestroys.push_back({pFunc->GetName(), lTypeId & ~asTYPEID_OBJHANDLE});
    }
  }

  // The module destroy that takes an object of the type, or empty.
  std::string DestroyOf(int alTypeId) const {
    for (asITypeInfo* pType : TypeAndBases(mpEngine->GetTypeInfoById(alTypeId))) {
      for (const auto& [sName, lTaken] : mvDestroys)
        if (pType->GetTypeId() == lTaken) return sName;
    }
    return "";
  }

  // Every call handing out a destroyable object that no module made for the script.
  std::vector<cCase> GetterCases() {
    std::vector<cCase> vCases;
    auto add = [&](asIScriptFunction* apFunc, const std::string& asReceiver) {
      const int lResult = apFunc->GetReturnTypeId();
      if ((lResult & asTYPEID_OBJHANDLE) == 0) return;
      const std::string sDestroy = DestroyOf(lResult & ~asTYPEID_OBJHANDLE);
      if (sDestroy.empty() || IsModuleMaker(apFunc->GetName()) || StartsWith(apFunc->GetName(), "op")) return;
      std::string sLocals, sArgs;
      if (!Arguments(apFunc, -1, sLocals, sArgs)) return;
      const std::string sType = TypeName(lResult & ~asTYPEID_OBJHANDLE);
      const std::string sKept = KeptGlobal(lResult & ~asTYPEID_OBJHANDLE);
      cCase aCase;
      const std::string sDecl = apFunc->GetDeclaration(true, false, true);
      aCase.msWhat = sDestroy + " of " + asReceiver + sDecl;
      aCase.msCall = sLocals + "@" + sKept + " = " + asReceiver + apFunc->GetName() + "(" + sArgs + ");\ng_null = " +
                     sKept + " is null;\n";
      aCase.msDestroy = sDestroy + "(" + sKept + ");\n@" + sKept + " = null;\n";
      aCase.mlExpectRefused = 1;
      aCase.mbRefuseUnlessOwn = true;
      vCases.push_back(aCase);
    };
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) add(mpEngine->GetGlobalFunctionByIndex(i), "");
    ForEachReceiverMethod([&](asIScriptFunction* apFunc, const std::string& asReceiver) { add(apFunc, asReceiver); });
    // What the engine handed the script, as a level script gets its map's world.
    for (const auto& [sGlobal, lTypeId] : mvGlobals) {
      const std::string sDestroy = DestroyOf(lTypeId);
      if (sDestroy.empty() || std::find(std::begin(kEngineGlobals), std::end(kEngineGlobals), sGlobal) ==
                                  std::end(kEngineGlobals))
        continue;
      const std::string sKept = KeptGlobal(lTypeId);
      cCase aCase;
      aCase.msWhat = sDestroy + " of the engine's " + TypeName(lTypeId) + " " + sGlobal;
      aCase.msCall = "@" + sKept + " = " + sGlobal + ";\ng_null = " + sKept + " is null;\n";
      aCase.msDestroy = sDestroy + "(" + sKept + ");\n@" + sKept + " = null;\n";
      aCase.mlExpectRefused = 1;
      aCase.mbRefuseUnlessOwn = true;
      vCases.push_back(aCase);
    }
    return vCases;
  }

  // Every module Create or Load of a destroyable object, made once and destroyed three times.
  std::vector<cCase> ThriceCases() {
    std::vector<cCase> vCases;
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) {
      asIScriptFunction* pMake = mpEngine->GetGlobalFunctionByIndex(i);
      const int lResult = pMake->GetReturnTypeId();
      if (!IsModuleMaker(pMake->GetName()) || (lResult & asTYPEID_OBJHANDLE) == 0) continue;
      const std::string sDestroy = DestroyOf(lResult & ~asTYPEID_OBJHANDLE);
      if (sDestroy.empty()) continue;
      std::string sLocals, sArgs;
      if (!Arguments(pMake, -1, sLocals, sArgs)) continue;
      cCase aCase;
      const std::string sDecl = pMake->GetDeclaration(true, false, true);
      aCase.msWhat = sDecl + ", then " + sDestroy + " three times";
      const std::string sKept = KeptGlobal(lResult & ~asTYPEID_OBJHANDLE);
      aCase.msCall = sLocals + "@" + sKept + " = " + pMake->GetName() + "(" + sArgs + ");\ng_null = " + sKept +
                     " is null;\n";
      aCase.msDestroy = sDestroy + "(" + sKept + ");\n" + sDestroy + "(" + sKept + ");\n" + sDestroy + "(" + sKept +
                        ");\n@" + sKept + " = null;\n";
      aCase.mlExpectRefused = 3;
      aCase.mbLessTheScriptsUsers = true;
      vCases.push_back(aCase);
    }
    return vCases;
  }

  // Every call taking a destroyable object, handed one a module made for the script, which the
  // script then destroys.
  std::vector<cCase> HolderCases() {
    std::vector<cCase> vCases;
    auto add = [&](asIScriptFunction* apFunc, const std::string& asReceiver) {
      const std::string sName = apFunc->GetName();
      if (StartsWith(sName, "Destroy") || StartsWith(sName, "op") || IsCoveredDestroy(sName)) return;
      for (asUINT p = 0; p < apFunc->GetParamCount(); ++p) {
        int lTypeId = 0;
        asDWORD lFlags = 0;
        apFunc->GetParam(p, &lTypeId, &lFlags);
        if ((lFlags & asTM_OUTREF) || (lTypeId & asTYPEID_OBJHANDLE) == 0) continue;
        const int lTaken = lTypeId & ~asTYPEID_OBJHANDLE;
        if (DestroyOf(lTaken).empty()) continue;
        std::string sMakeLocals, sMake;
        int lMadeType = 0;
        if (!MakerOf(lTaken, sMakeLocals, sMake, lMadeType)) continue;
        std::string sLocals, sArgs;
        if (!Arguments(apFunc, static_cast<int>(p), sLocals, sArgs)) continue;
        const std::string sKept = KeptGlobal(lMadeType);
        sArgs.replace(sArgs.find("$"), 1, sKept);
        cCase aCase;
        const std::string sDecl = apFunc->GetDeclaration(true, false, true);
        const std::string sMadeType = TypeName(lMadeType);
        aCase.msWhat = "a made " + sMadeType + " handed to " + asReceiver + sDecl + ", then destroyed";
        aCase.msCall = sMakeLocals + "@" + sKept + " = " + sMake + ";\ng_null = " + sKept +
                       " is null;\nif (g_null) return;\n" +
                       sLocals + asReceiver + sName + "(" + sArgs + ");\n";
        aCase.msDestroy = DestroyOf(lMadeType) + "(" + sKept + ");\n@" + sKept + " = null;\n";
        vCases.push_back(aCase);
      }
    };
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) add(mpEngine->GetGlobalFunctionByIndex(i), "");
    ForEachReceiverMethod(add);
    return vCases;
  }

 private:
  std::string TypeName(int alTypeId) const { return mpEngine->GetTypeDeclaration(alTypeId, true); }

  // The methods of every type a global of the prelude converts to, each once, called on that global.
  void ForEachReceiverMethod(const std::function<void(asIScriptFunction*, const std::string&)>& aVisit) const {
    std::set<const asIScriptFunction*> setSeen;
    for (const auto& [sGlobal, lTypeId] : mvGlobals) {
      for (asITypeInfo* pType : TypeAndBases(mpEngine->GetTypeInfoById(lTypeId))) {
        const std::string sReceiver =
            pType->GetTypeId() == lTypeId ? sGlobal + "."
                                          : "cast<" + TypeName(pType->GetTypeId()) + ">(" + sGlobal + ").";
        for (asUINT i = 0; i < pType->GetMethodCount(); ++i) {
          asIScriptFunction* pFunc = pType->GetMethodByIndex(i, false);
          if (setSeen.insert(pFunc).second) aVisit(pFunc, sReceiver);
        }
      }
    }
  }

  std::vector<asITypeInfo*> TypeAndBases(asITypeInfo* apType) const {
    std::vector<asITypeInfo*> vTypes;
    if (apType == nullptr) return vTypes;
    vTypes.push_back(apType);
    for (size_t k = 0; k < vTypes.size(); ++k) {
      for (asUINT i = 0; i < vTypes[k]->GetMethodCount(); ++i) {
        asIScriptFunction* pFunc = vTypes[k]->GetMethodByIndex(i, false);
        if (std::strcmp(pFunc->GetName(), "opImplCast") != 0) continue;
        asITypeInfo* pBase = mpEngine->GetTypeInfoById(pFunc->GetReturnTypeId() & ~asTYPEID_OBJHANDLE);
        bool bSeen = pBase == nullptr;
        for (asITypeInfo* pType : vTypes) bSeen = bSeen || pType == pBase;
        if (!bSeen) vTypes.push_back(pBase);
      }
    }
    return vTypes;
  }

  bool ConvertsTo(int alTypeId, int alTarget) const {
    for (asITypeInfo* pType : TypeAndBases(mpEngine->GetTypeInfoById(alTypeId)))
      if (pType->GetTypeId() == alTarget) return true;
    return false;
  }

  // The first module Create or Load whose object converts to the type.
  bool MakerOf(int alTypeId, std::string& asLocals, std::string& asCall, int& alMadeType) const {
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) {
      asIScriptFunction* pMake = mpEngine->GetGlobalFunctionByIndex(i);
      const int lResult = pMake->GetReturnTypeId();
      if (!IsModuleMaker(pMake->GetName()) || (lResult & asTYPEID_OBJHANDLE) == 0) continue;
      if (!ConvertsTo(lResult & ~asTYPEID_OBJHANDLE, alTypeId) || DestroyOf(lResult & ~asTYPEID_OBJHANDLE).empty())
        continue;
      std::string sArgs;
      if (!Arguments(pMake, -1, asLocals, sArgs)) continue;
      asCall = std::string(pMake->GetName()) + "(" + sArgs + ")";
      alMadeType = lResult & ~asTYPEID_OBJHANDLE;
      return true;
    }
    return false;
  }

  // The global that keeps an object of the type between the case's two functions.
  std::string KeptGlobal(int alTypeId) {
    const std::string sName = std::string("g_kept_") + mpEngine->GetTypeInfoById(alTypeId)->GetName();
    if (mpModule->GetGlobalVarIndexByName(sName.c_str()) < 0)
      mpModule->CompileGlobalVar("kept", (TypeName(alTypeId) + "@ " + sName + ";").c_str(), 0);
    return sName;
  }

  // Arguments for every parameter but alSkip (left as "$"); false when one cannot be made.
  bool Arguments(asIScriptFunction* apFunc, int alSkip, std::string& asLocals, std::string& asArgs) const {
    for (asUINT k = 0; k < apFunc->GetParamCount(); ++k) {
      int lTypeId = 0;
      asDWORD lFlags = 0;
      const char* pName = nullptr;
      apFunc->GetParam(k, &lTypeId, &lFlags, &pName);
      std::string sArg = "$";
      if (static_cast<int>(k) != alSkip && !Argument(apFunc, lTypeId, lFlags, pName ? pName : "", asLocals, sArg))
        return false;
      asArgs += (k > 0 ? ", " : "") + sArg;
    }
    return true;
  }

  bool Argument(asIScriptFunction* apFunc, int alTypeId, asDWORD alFlags, const std::string& asName,
                std::string& asLocals, std::string& asArg) const {
    const std::string sLocal = "a" + std::to_string(mlNextLocal++);
    if ((alTypeId & asTYPEID_MASK_OBJECT) == 0) {
      if (alTypeId == asTYPEID_VOID) return false;
      if (alTypeId > asTYPEID_DOUBLE) {
        asITypeInfo* pEnum = mpEngine->GetTypeInfoById(alTypeId);
        if (pEnum == nullptr || (pEnum->GetFlags() & asOBJ_ENUM) == 0) return false;
        // The buffers the renderer shares are of its picture's format; textures are flat pictures.
        const std::string sEnum = TypeName(alTypeId);
        asArg = sEnum == "ePixelFormat"   ? "ePixelFormat_RGBA"
                : sEnum == "eTextureType" ? "eTextureType_2D"
                                          : sEnum + "(0)";
      } else if (asName == "alId" && IsModuleMaker(apFunc->GetName())) {
        // An id none of the engine's objects has (its action's is 0).
        asArg = "7";
      } else {
        asArg = alTypeId == asTYPEID_BOOL ? "false" : "0";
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
    if (alTypeId & asTYPEID_OBJHANDLE) {
      if (alFlags & asTM_OUTREF) {
        asLocals += sType + "@ " + sLocal + ";\n";
        asArg = sLocal;
        return true;
      }
      asArg = "null";
      for (const auto& [sGlobal, lGlobalType] : mvGlobals) {
        if (ConvertsTo(lGlobalType, lBare)) {
          asArg = lGlobalType == lBare ? sGlobal : "cast<" + sType + ">(" + sGlobal + ")";
          break;
        }
      }
      return true;
    }
    const bool bValue = (pType->GetFlags() & asOBJ_VALUE) != 0;
    if (pType->GetSubTypeCount() > 0) {
      asLocals += sType + " " + sLocal + ";\n";
      asArg = sLocal;
      return true;
    }
    bool bDefault = false;
    if (bValue) {
      for (asUINT i = 0; i < pType->GetBehaviourCount(); ++i) {
        asEBehaviours eBehaviour;
        asIScriptFunction* pFunc = pType->GetBehaviourByIndex(i, &eBehaviour);
        bDefault = bDefault || (eBehaviour == asBEHAVE_CONSTRUCT && pFunc->GetParamCount() == 0);
      }
    } else {
      for (asUINT i = 0; i < pType->GetFactoryCount(); ++i)
        bDefault = bDefault || pType->GetFactoryByIndex(i)->GetParamCount() == 0;
    }
    if (!bDefault) return false;
    if (!bValue) {
      asLocals += sType + "@ " + sLocal + " = " + sType + "();\n";
    } else if (sType == "tString") {
      asLocals += sType + " " + sLocal + " = \"" + FileFor(apFunc, asName) + "\";\n";
    } else if (sType == "cVector2l") {
      // The size of the engine's screen, which its own buffers have.
      asLocals += sType + " " + sLocal + "(320, 240);\n";
    } else {
      asLocals += sType + " " + sLocal + ";\n";
    }
    asArg = sLocal;
    return true;
  }

  // The engine's own files, which its renderer, world and GUI use too, for the parameters that
  // name a file; any other text elsewhere.
  static std::string FileFor(asIScriptFunction* apFunc, const std::string& asName) {
    const std::string sFunc = apFunc->GetName();
    if (asName == "asVtxShader") return "base_vtx.vksl";
    if (asName == "asFragShader") return "base_frag.vksl";
    if (apFunc->GetObjectType() != nullptr || sFunc.find('_') == std::string::npos) return "rule";
    // A script's action is named apart from the engine's, which the getters find by "rule".
    static const std::pair<const char*, const char*> kFiles[] = {
        {"LoadWorld", kMapFile}, {"CreateAction", "made"}, {"Material", "debug_material.mat"}, {"Mesh", "core_box.msh"},     {"Texture", "core_bokeh.tga"},
        {"Image", "gui_buttonupbackground.tga"}, {"Gfx", "gui_buttonupbackground.tga"},
        {"Font", "gui_sans.fnt"},             {"GpuShader", "base_vtx.vksl"}, {"Xml", "resources.cfg"}};
    for (const auto& [pWhat, pFile] : kFiles)
      if (sFunc.find(pWhat) != std::string::npos) return pFile;
    return "rule";
  }

  asIScriptEngine* mpEngine;
  asIScriptModule* mpModule;
  std::vector<std::pair<std::string, int>> mvGlobals;   // the prelude's handles and their types
  std::vector<std::pair<std::string, int>> mvDestroys;  // module destroy -> the type it takes
  mutable int mlNextLocal = 0;
};

struct cTally {
  int mlCalls = 0;        // cases whose calls ran
  int mlNull = 0;         // of which the call handed out nothing to destroy
  int mlRefused = 0;      // destroys refused with a logged line
  int mlOwnGivenBack = 0;  // getter results the script held, whose destroy went through
  std::vector<std::string> mvFaults;
  std::vector<std::string> mvRun;  // the cases whose calls ran
};

// Runs the prelude's Make(), then each case, kFramesAfterEach drawn frames apart; ends the engine
// after the last case's frames.
class cSweepRunner : public iUpdateable {
 public:
  cSweepRunner(cEngine* apEngine, asIScriptModule* apModule, std::vector<cCase> avCases,
               std::function<void()> aBeforeCase)
      : iUpdateable("RuleSweep"),
        mpEngine(apEngine),
        mpModule(apModule),
        mvCases(std::move(avCases)),
        mBeforeCase(std::move(aBeforeCase)) {
    mpContext = apModule->GetEngine()->CreateContext();
  }
  ~cSweepRunner() override { mpContext->Release(); }

  void OnPostBufferSwap() override {
    if (mbFinished || mlSwaps++ % (kFramesAfterEach + 1) != 0) return;
    if (!mbMade) {
      mbMade = true;
      test::cLogCapture log;
      Run("void Make()", nullptr);
      for (const std::string& sLine : log.Lines())
        if (sLine.find("ERROR") != std::string::npos) mTally.mvFaults.push_back("making the map: " + sLine);
      return;
    }
    if (mlNext == mvCases.size()) {
      mbFinished = true;
      mpEngine->Exit();
      return;
    }
    mBeforeCase();
    RunCase(mvCases[mlNext++]);
  }

  cTally mTally;
  bool mbFinished = false;

 private:
  void RunCase(const cCase& aCase) {
    const std::string sCode = "void call() {\n" + aCase.msCall + "}\nvoid destroy() {\n" + aCase.msDestroy + "}\n";
    std::fprintf(stderr, "case: %s\n", aCase.msWhat.c_str());
    asIScriptFunction* pCall = nullptr;
    asIScriptFunction* pDestroy = nullptr;
    const std::string sCall = "void call() {\n" + aCase.msCall + "}\n";
    const std::string sDestroyCode = "void destroy() {\n" + aCase.msDestroy + "}\n";
    // Added to the module, as a level script's functions are, so what they make is the module's.
    if (mpModule->CompileFunction("call", sCall.c_str(), 0, asCOMP_ADD_TO_MODULE, &pCall) < 0 ||
        mpModule->CompileFunction("destroy", sDestroyCode.c_str(), 0, asCOMP_ADD_TO_MODULE, &pDestroy) < 0) {
      mTally.mvFaults.push_back("does not compile: " + aCase.msWhat + "\n" + sCode);
      Remove(pCall);
      return;
    }
    *NullFlag() = false;
    const int lCallResult = Run(nullptr, pCall);
    Remove(pCall);
    if (lCallResult != asEXECUTION_FINISHED || *NullFlag()) {
      // A call that refused its arguments or handed out nothing leaves nothing to destroy.
      std::fprintf(stderr, "  nothing to destroy\n");
      ++mTally.mlNull;
      Remove(pDestroy);
      return;
    }
    ++mTally.mlCalls;
    mTally.mvRun.push_back(aCase.msWhat);
    // Whether the script holds what the getter handed out (one of its own, as the composite's
    // effect the script added).
    const uint32_t lHeld = ScriptUserCount(KeptObject(aCase.msDestroy));
    const bool bOwn = aCase.mbRefuseUnlessOwn && lHeld > 0;
    test::cLogCapture log;
    Run(nullptr, pDestroy);
    Remove(pDestroy);
    const int lRefused = log.CountContaining("Can't destroy") + log.CountContaining("destroyed object");
    mTally.mlRefused += lRefused;
    int lExpected = aCase.mlExpectRefused;
    if (bOwn) {
      ++mTally.mlOwnGivenBack;
      lExpected = 0;
    }
    if (aCase.mbLessTheScriptsUsers) lExpected -= static_cast<int>(std::min<uint32_t>(lHeld, 3));
    std::fprintf(stderr, "  %d refused\n", lRefused);
    if (aCase.mbRefuseUnlessOwn || aCase.mlExpectRefused > 0) {
      if (lRefused != lExpected)
        mTally.mvFaults.push_back(aCase.msWhat + ": " + std::to_string(lRefused) + " refusals logged, not " +
                                  std::to_string(lExpected) + "\n" + sCode);
    }
  }

  void Remove(asIScriptFunction* apFunc) {
    if (apFunc == nullptr) return;
    // The module keeps a reference of its own until the function is removed from it.
    apFunc->Release();
    mpModule->RemoveFunction(apFunc);
  }

  bool* NullFlag() {
    return static_cast<bool*>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName("g_null")));
  }

  // The object in the global the case's destroy names first.
  const void* KeptObject(const std::string& asDestroy) {
    const size_t lOpen = asDestroy.find('(');
    if (lOpen == std::string::npos) return nullptr;
    const std::string sGlobal = asDestroy.substr(lOpen + 1, asDestroy.find(')') - lOpen - 1);
    const int lIdx = mpModule->GetGlobalVarIndexByName(sGlobal.c_str());
    return lIdx < 0 ? nullptr : *static_cast<void**>(mpModule->GetAddressOfGlobalVar(lIdx));
  }

  int Run(const char* apDecl, asIScriptFunction* apFunc) {
    asIScriptFunction* pFunc = apFunc ? apFunc : mpModule->GetFunctionByDecl(apDecl);
    if (pFunc == nullptr) {
      ADD_FAILURE() << apDecl;
      return -1;
    }
    mpContext->Prepare(pFunc);
    const int lResult = mpContext->Execute();
    mpContext->Unprepare();
    return lResult;
  }

  cEngine* mpEngine;
  asIScriptModule* mpModule;
  asIScriptContext* mpContext;
  std::vector<cCase> mvCases;
  std::function<void()> mBeforeCase;
  size_t mlNext = 0;
  int mlSwaps = 0;
  bool mbMade = false;
};

// What the engine makes for a map and hands its level script: the world it loaded for the map
// (with the map's physics world), its main viewport and camera, a GUI set shown in the viewport
// with an immediate-mode GUI in it, an input action and an event database.
struct cEngineMap {
  cWorld* mpWorld = nullptr;
  cCamera* mpCamera = nullptr;
  cViewport* mpViewport = nullptr;
  cGuiSet* mpSet = nullptr;
  cImGui* mpImGui = nullptr;
  cAction* mpAction = nullptr;
  cEventDatabase* mpDatabase = nullptr;
  iPhysicsWorld* mpPhysicsWorld = nullptr;

  bool Make(cEngine* apEngine) {
    cScene* pScene = apEngine->GetScene();
    cGui* pGui = apEngine->GetGui();
    mpWorld = pScene->LoadWorld(kMapFile, 0);
    mpCamera = pScene->CreateCamera(eCameraMoveMode_Walk);
    mpCamera->SetPosition(cVector3f(0, 0, 4));
    mpViewport = pScene->CreateViewport(mpCamera, mpWorld, true);
    mpSet = pGui->CreateSet("rule", pGui->CreateSkin("gui_default.skin"));
    mpViewport->AddGuiSet(mpSet);
    mpImGui = pGui->CreateImGui("rule", mpSet);
    mpAction = apEngine->GetInput()->CreateAction("rule", 0);
    mpDatabase = apEngine->GetAI()->CreateEventDatabase("rule");
    mpPhysicsWorld = mpWorld ? mpWorld->GetPhysicsWorld() : nullptr;
    return mpPhysicsWorld && mpSet && mpImGui && mpAction && mpDatabase;
  }

  // Whatever the script asked, each of the engine's objects is still there.
  void ExpectAllLive(cEngine* apEngine) const {
    EXPECT_TRUE(apEngine->GetScene()->WorldExists(mpWorld));
    EXPECT_TRUE(apEngine->GetScene()->ViewportExists(mpViewport));
    EXPECT_TRUE(cLiveObject::IsLive(mpCamera));
    EXPECT_TRUE(apEngine->GetPhysics()->HasWorld(mpPhysicsWorld));
    EXPECT_EQ(apEngine->GetGui()->GetSetFromName("rule"), mpSet);
    const std::list<cImGui*>& lstImGuis = apEngine->GetGui()->GetImGuis();
    EXPECT_NE(std::find(lstImGuis.begin(), lstImGuis.end(), mpImGui), lstImGuis.end());
    EXPECT_EQ(apEngine->GetInput()->GetAction("rule"), mpAction);
    EXPECT_FALSE(mpDatabase->IsRetired());
  }

  // A case that handed the viewport a world or camera of the script's and destroyed it left the
  // viewport without one: the map is shown again for the next case.
  void ShowAgain() const {
    if (mpViewport->GetWorld() == nullptr) mpViewport->SetWorld(mpWorld, true);
    if (mpViewport->GetCamera() == nullptr) mpViewport->SetCamera(mpCamera);
  }
};

class ScriptDestroyRuleSweepTest : public ::testing::Test {
 protected:
  // An engine on the program's data, whose log goes to the test's folder.
  cLowLevelScriptAS* StartEngine() {
    SetLogFile(mFolder.Path("engine.log"));
    msOldWorkingDir = cSystem::GetWorkingDir();
    EXPECT_TRUE(cSystem::SetWorkingDir(cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin")));
    cEngineInitVars vars;
    vars.mlScreenWidth = 320;
    vars.mlScreenHeight = 240;
    vars.msWindowCaption = "Script destroy rule sweep";
    vars.msResourceDirsFile = "resources.cfg";
    mpEngine = CreateEngine(0, -1, vars);
    if (mpEngine == nullptr) return nullptr;
    return dynamic_cast<cLowLevelScriptAS*>(mpEngine->GetScript()->GetLowLevel());
  }
  void TearDown() override {
    if (mpEngine == nullptr) return;
    delete mpEngine;
    EXPECT_TRUE(cSystem::SetWorkingDir(msOldWorkingDir));
    SetLogFile(u"vyke.log");
  }

  // Starts an engine, builds the prelude, runs the shape's cases, prints its row of the table.
  cTally Sweep(const char* apShape, const std::function<std::vector<cCase>(cRuleSweep&)>& aCases) {
    cTally tally;
    cLowLevelScriptAS* pLowLevel = StartEngine();
    EXPECT_NE(pLowLevel, nullptr);
    if (pLowLevel == nullptr) return tally;
    cEngine* pEngine = mpEngine;
    asIScriptModule* pModule = pLowLevel->GetScriptEngine()->GetModule("rule", asGM_ALWAYS_CREATE);
    pModule->AddScriptSection("rule", kPrelude);
    EXPECT_GE(pModule->Build(), 0) << pLowLevel->GetMessageBuffer();
    mFolder.Write(std::string("maps/") + kMapFile, "<VykeMap />");
    EXPECT_TRUE(pEngine->GetResources()->AddResourceDir(mFolder.Path("maps"), false));
    cEngineMap map;
    EXPECT_TRUE(map.Make(pEngine));
    GiveTheScript(pModule, map);
    cRuleSweep sweep(pLowLevel->GetScriptEngine(), pModule);
    auto pRunner =
        std::make_unique<cSweepRunner>(pEngine, pModule, aCases(sweep), [&map] { map.ShowAgain(); });
    pEngine->GetUpdateManager()->AddUpdate("Default", pRunner.get());
    pEngine->Run();
    EXPECT_TRUE(pRunner->mbFinished) << apShape;
    map.ExpectAllLive(pEngine);
    pEngine->GetUpdateManager()->RemoveUpdate("Default", pRunner.get());
    tally = pRunner->mTally;
    pRunner.reset();
    pModule->Discard();
    std::printf("%s | %d calls made (%d more handed out nothing) | %d refused with a line | %d of the script's own "
                "given back\n",
                apShape, tally.mlCalls, tally.mlNull, tally.mlRefused, tally.mlOwnGivenBack);
    for (const std::string& sFault : tally.mvFaults) ADD_FAILURE() << sFault;
    return tally;
  }

  // The engine's objects, handed to the script as a level script is handed its map's.
  static void GiveTheScript(asIScriptModule* apModule, const cEngineMap& aMap) {
    asIScriptContext* pContext = apModule->GetEngine()->CreateContext();
    pContext->Prepare(apModule->GetFunctionByName("Take"));
    const void* vArgs[] = {aMap.mpWorld, aMap.mpCamera, aMap.mpViewport, aMap.mpSet,
                           aMap.mpImGui, aMap.mpAction, aMap.mpDatabase};
    for (asUINT i = 0; i < std::size(vArgs); ++i) pContext->SetArgObject(i, const_cast<void*>(vArgs[i]));
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    pContext->Release();
  }

  test::cTempFolder mFolder;
  tWString msOldWorkingDir;
  cEngine* mpEngine = nullptr;
};

// Whether a case whose calls ran names each of the calls.
void ExpectReached(const cTally& aTally, std::initializer_list<const char*> alstCalls) {
  for (const char* pCall : alstCalls) {
    bool bReached = false;
    for (const std::string& sCase : aTally.mvRun) bReached = bReached || sCase.find(pCall) != std::string::npos;
    EXPECT_TRUE(bReached) << pCall << " is no longer swept";
  }
}

TEST_F(ScriptDestroyRuleSweepTest, WhatEveryGetterHandsOutIsNotDestroyedByTheScript) {
  const cTally tally =
      Sweep("destroy what every getter returns", [](cRuleSweep& aSweep) { return aSweep.GetterCases(); });
  // The getters of the engine's own objects named when this was written are reached: a sweep that
  // silently shrank would pass on nothing.
  ExpectReached(tally, {"GetTempFrameBuffer", "FindDepthStencilBuffer", "cViewport::GetPostEffectComposite",
                        "cViewport::GetToneMappingEffect", "cGuiSkin::GetGfx", "cLightSpot::GetGoboTexture",
                        "cBillboard::GetMaterial", "cLensFlare::GetMaterial", "cPostEffectComposite::GetPostEffect",
                        "cViewport::GetWorld", "cViewport::GetCamera", "cWorld::GetPhysicsWorld",
                        "cGui_GetSetFromName", "cImGui::GetSet", "cInput_GetAction", "iCharacterBody::GetCamera"});
  // And what the engine handed the script, each kind a module destroys.
  ExpectReached(tally, {"cScene_DestroyWorld of the engine's", "cScene_DestroyViewport of the engine's",
                        "cScene_DestroyCamera of the engine's", "cGui_DestroySet of the engine's",
                        "cGui_DestroyImGui of the engine's", "cInput_DestroyAction of the engine's",
                        "cAI_DestroyEventDatabase of the engine's"});
  // The composite's effect the script added and the map's mesh are the script's own.
  EXPECT_GE(tally.mlOwnGivenBack, 1);
}

TEST_F(ScriptDestroyRuleSweepTest, WhatAScriptMadeOnceIsDestroyedOnce) {
  const cTally tally =
      Sweep("make once, destroy three times", [](cRuleSweep& aSweep) { return aSweep.ThriceCases(); });
  EXPECT_GE(tally.mlCalls, 15);
  EXPECT_GE(tally.mlRefused, 2 * tally.mlCalls - 1);
  ExpectReached(tally, {"cResources_CreateTexture2D", "cResources_CreateMaterial", "cResources_CreateMesh",
                        "cResources_CreateFontData", "cResources_CreateImage", "cGraphics_CreateFrameBuffer",
                        "cGraphics_CreateDepthStencilBuffer", "cGraphics_CreatePostEffectComposite",
                        "cGraphics_CreatePostEffect_ToneMapping", "cGui_CreateGfxImage", "cScene_CreateWorld",
                        "cScene_LoadWorld", "cScene_CreateViewport", "cScene_CreateCamera", "cPhysics_CreateWorld",
                        "cGui_CreateSet", "cGui_CreateImGui", "cAI_CreateEventDatabase", "cInput_CreateAction"});
}

TEST_F(ScriptDestroyRuleSweepTest, WhatAHolderWasHandedOutlivesTheScriptsDestroy) {
  const cTally tally =
      Sweep("hand every holder a resource, destroy it", [](cRuleSweep& aSweep) { return aSweep.HolderCases(); });
  ExpectReached(tally, {"cPostEffect_ImageFadeFX::SetParams", "cGui_CreateGfxTexture(iTexture", "SetCustomMaterial",
                        "cLensFlare::SetMaterial", "cGuiSet::DrawFont", "cLightSpot::SetGoboTexture",
                        "cViewport::SetFrameBuffer", "cViewport::SetPostEffectComposite",
                        "cPostEffectComposite::AddPostEffect", "cWorld::SetSkyBox", "cViewport::SetWorld",
                        "cViewport::SetCamera", "cViewport::AddGuiSet", "iCharacterBody::SetCamera",
                        "cWorld::SetPhysicsWorld", "cWorld::CreateGuiSetEntity", "cScene_SetCurrentListener",
                        "cGui_CreateImGui(const tString&in asName, cGuiSet"});
}

// Each script holds the users it took: one script's destroy of what another made is refused, and
// the maker's own destroy still gives its user back.
TEST_F(ScriptDestroyRuleSweepTest, AScriptDestroysNothingAnotherScriptMade) {
  cLowLevelScriptAS* pLowLevel = StartEngine();
  ASSERT_NE(pLowLevel, nullptr);
  asIScriptEngine* pScripts = pLowLevel->GetScriptEngine();
  asIScriptModule* pMaker = pScripts->GetModule("maker", asGM_ALWAYS_CREATE);
  pMaker->AddScriptSection("maker", R"(
    iTexture@ g_made;
    void Make() { @g_made = cResources_CreateTexture2D("core_bokeh.tga", false); }
    void Destroy() { cResources_DestroyTexture(g_made); }
  )");
  ASSERT_GE(pMaker->Build(), 0) << pLowLevel->GetMessageBuffer();
  asIScriptModule* pOther = pScripts->GetModule("other", asGM_ALWAYS_CREATE);
  pOther->AddScriptSection("other", "void Destroy(iTexture@ apTexture) { cResources_DestroyTexture(apTexture); }");
  ASSERT_GE(pOther->Build(), 0) << pLowLevel->GetMessageBuffer();
  asIScriptContext* pContext = pScripts->CreateContext();
  auto run = [&](asIScriptModule* apModule, const char* apDecl, void* apArg) {
    pContext->Prepare(apModule->GetFunctionByDecl(apDecl));
    if (apArg) pContext->SetArgObject(0, apArg);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED) << apDecl;
  };
  run(pMaker, "void Make()", nullptr);
  void* pMade = *static_cast<void**>(pMaker->GetAddressOfGlobalVar(pMaker->GetGlobalVarIndexByName("g_made")));
  ASSERT_NE(pMade, nullptr);
  {
    test::cLogCapture log;
    run(pOther, "void Destroy(iTexture@)", pMade);
    EXPECT_EQ(log.CountContaining("cResources_DestroyTexture: Can't destroy texture 'core_bokeh.tga'"), 1);
    EXPECT_EQ(ScriptUserCount(pMade), 1u);
  }
  {
    test::cLogCapture log;
    run(pMaker, "void Destroy()", nullptr);
    EXPECT_EQ(log.CountContaining("Can't destroy"), 0);
    EXPECT_EQ(ScriptUserCount(pMade), 0u);
  }
  pContext->Release();
  pOther->Discard();
  pMaker->Discard();
}

// The renderer's data made again between two frames of a game, twice: the frames after it draw
// with nothing the reload freed.
TEST_F(ScriptDestroyRuleSweepTest, ReloadingTheRendererDataMidGameLeavesNothingFreedInUse) {
  const cTally tally = Sweep("reload the renderer's data", [](cRuleSweep&) {
    cCase reload;
    reload.msWhat = "cGraphics_ReloadRendererData()";
    reload.msCall = "cGraphics_ReloadRendererData();\n";
    return std::vector<cCase>{reload, reload};
  });
  EXPECT_EQ(tally.mlCalls, 2);
}

}  // namespace
}  // namespace vyke
