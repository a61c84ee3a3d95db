// Calls of the registered script API: the bytes pick a sequence of up to kMaxCalls calls, each a
// registered global function, a method of a fixture object's type called on that object, or a
// walk over one of the scene world's iterators, fill the arguments (numbers, truth values,
// enumerations, strings, vectors, colours, handles: a fixture object of the type or null, null for
// a type without a fixture) and run them one by one as script statements through a script context
// on the same fixtures, so a call may use what an earlier one destroyed. Fixtures:
// - GUI: a new set per input with one widget of each kind, an immediate-mode GUI and the GUI
//   descriptions, made by the module's own Setup();
// - scene: a new world per input (no modules) with one object of each world object kind (lens
//   flare, fog area, force field, beam, exposure area, ropes, environment particles, camera,
//   viewport) and of each scene entity class (mesh entities, billboards, particles, lights, nodes);
// - physics: a new Bullet world per input and its objects, its own step left out (the engine
//   steps it);
// - graphics: a mesh, its sub-mesh, a post-effect composite and a material.
// What is made per input may be destroyed by a call; what only grows a fixture (creators, new
// children) is left out. Other argument types are left to the modules' own targets. Of the engine
// modules only the generate module is there, so the noise functions run on real tables.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include <angelscript.h>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SurfaceData.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/Beam.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/Camera.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/scene/RopeEntityBillboard.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptModule.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/system/Generate.h"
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
  eArgKind_WString,
  eArgKind_Vector2f,
  eArgKind_Vector3f,
  eArgKind_Vector2l,
  eArgKind_Color,
  eArgKind_Handle,      // a handle of a fixture type: the fixture object or null
  eArgKind_Object,      // a constant reference of a fixture type: the fixture object
  eArgKind_NullHandle,  // a handle of a type without a fixture: null
};

constexpr int kMaxCalls = 8;

struct cCallable {
  tString msObject;  // the fixture's global the declaration is called on, empty for a function
  tString msName;    // or, with mbStatement, a whole statement with no arguments to fill
  bool mbStatement = false;
  bool mbScene = false;  // it needs the scene fixture
  std::vector<eArgKind> mvArgs;
  tStringVec mvEnumNames;  // the enum's name, or the global of the handle's fixture
};

// The fixture objects of the GUI types, each a global of the calls module made by its Setup():
// the type and the expression that makes it. The module holds no string constants: the library
// keeps those behind pointers inside the byte code, where the leak checker does not see them.
struct cFixtureObject {
  const char* mpType;
  const char* mpMake;
};
const cFixtureObject kFixtureObjects[] = {
    {"cGuiSet", "FuzzSet()"},
    {"cImGui", "FuzzImGui()"},
    {"cWidgetFrame", "FuzzSet().CreateWidgetFrame(cVector3f(10, 10, 0), cVector2f(300, 200), true, null, true, true, tString())"},
    {"iWidget", "g_cWidgetFrame"},
    {"cWidgetWindow", "FuzzSet().CreateWidgetWindow(0, cVector3f(20, 20, 1), cVector2f(200, 150), tWString(), null, tString())"},
    {"cWidgetButton", "FuzzSet().CreateWidgetButton(cVector3f(5, 5, 1), cVector2f(40, 20), tWString(), g_cWidgetFrame, true, tString())"},
    {"cWidgetLabel", "FuzzSet().CreateWidgetLabel(cVector3f(5, 30, 1), cVector2f(40, 20), tWString(), g_cWidgetFrame, tString())"},
    {"cWidgetSlider", "FuzzSet().CreateWidgetSlider(eWidgetSliderOrientation(0), cVector3f(5, 60, 1), cVector2f(100, 14), 10, g_cWidgetFrame, tString())"},
    {"cWidgetTextBox", "FuzzSet().CreateWidgetTextBox(cVector3f(5, 80, 1), cVector2f(100, 20), tWString(), g_cWidgetFrame, eWidgetTextBoxInputType(0), 1, true, tString())"},
    {"cWidgetCheckBox", "FuzzSet().CreateWidgetCheckBox(cVector3f(5, 110, 1), cVector2f(100, 20), tWString(), g_cWidgetFrame, tString())"},
    {"cWidgetImage", "FuzzSet().CreateWidgetImage(tString(), cVector3f(5, 140, 1), cVector2f(20, 20), eGuiMaterial(0), false, g_cWidgetFrame, tString())"},
    {"cWidgetListBox", "FuzzSet().CreateWidgetListBox(cVector3f(120, 5, 1), cVector2f(100, 80), g_cWidgetFrame, tString())"},
    {"cWidgetItem", "FuzzItem()"},
    {"cWidgetMultiPropertyListBox", "FuzzSet().CreateWidgetMultiPropertyListBox(cVector3f(120, 90, 1), cVector2f(100, 80), g_cWidgetFrame, tString())"},
    {"cWidgetComboBox", "FuzzSet().CreateWidgetComboBox(cVector3f(230, 5, 1), cVector2f(60, 20), tWString(), g_cWidgetFrame, tString())"},
    {"cWidgetContextMenu", "FuzzSet().CreateWidgetContextMenu(cVector3f(0, 0, 5), cVector2f(0, 0), tWString(), null, tString())"},
    {"iWidgetMenu", "g_cWidgetContextMenu"},
    {"cWidgetMenuItem", "g_cWidgetContextMenu.AddMenuItem(tWString())"},
    {"cWidgetMainMenu", "FuzzSet().CreateWidgetMainMenu(null, tString())"},
    {"cWidgetTabFrame", "FuzzSet().CreateWidgetTabFrame(cVector3f(400, 10, 0), cVector2f(200, 150), tWString(), null, true, true, tString())"},
    {"cWidgetTab", "g_cWidgetTabFrame.AddTab(tWString())"},
    {"cWidgetGroup", "FuzzSet().CreateWidgetGroup(cVector3f(400, 200, 0), cVector2f(100, 100), tWString(), null, tString())"},
    {"cWidgetDummy", "FuzzSet().CreateWidgetDummy(cVector3f(0, 0, 0), g_cWidgetGroup, tString())"},
    {"cWidgetTreeView", "FuzzTreeView()"},
    {"cWidgetTreeItem", "g_cWidgetTreeView.AddItem(tWString())"},
    {"cImGuiFont", "cImGuiFont()"},
    {"cImGuiGfx", "cImGuiGfx()"},
    {"cImGuiFrameGfx", "cImGuiFrameGfx()"},
    {"cImGuiButtonData", "cImGuiButtonData()"},
    {"cImGuiSliderData", "cImGuiSliderData()"},
    {"cImGuiLabelData", "cImGuiLabelData()"},
    {"cImGuiCheckBoxData", "cImGuiCheckBoxData()"},
    {"cImGuiTextFrameData", "cImGuiTextFrameData()"},
    {"cImGuiMultiSelectData", "cImGuiMultiSelectData()"},
    {"cImGuiFrameData", "cImGuiFrameData()"},
    {"cImGuiWindowData", "cImGuiWindowData()"},
    {"cImGuiGaugeData", "cImGuiGaugeData()"},
};

bool IsFixtureType(const tString& asType) {
  for (const cFixtureObject& object : kFixtureObjects) {
    if (asType == object.mpType) return true;
  }
  return false;
}

// The GUI of the input being run; the module's Setup() reaches it through these.
cGuiSet* gpSet = nullptr;
cImGui* gpImGui = nullptr;
cWidgetTreeView* gpTreeView = nullptr;
cWidgetItem* gpItem = nullptr;
cGuiSet* FuzzSet() { return gpSet; }
cWidgetItem* FuzzItem() { return gpItem; }
cImGui* FuzzImGui() { return gpImGui; }
cWidgetTreeView* FuzzTreeView() { return gpTreeView; }

// The physics fixture's globals by type, for handle arguments; the objects are made per input.
const struct {
  const char* mpType;
  const char* mpName;
} kPhysicsGlobals[] = {{"iPhysicsWorld", "gWorld"},
                       {"iCollideShape", "gShape"},
                       {"iPhysicsBody", "gBody"},
                       {"iPhysicsJoint", "gJoint"},
                       {"iPhysicsJointHinge", "gHinge"},
                       {"iPhysicsJointSlider", "gSlider"},
                       {"iPhysicsJointBall", "gBall"},
                       {"iPhysicsMaterial", "gMaterial"},
                       {"iVerletParticleContainer", "gContainer"},
                       {"iPhysicsRope", "gRope"},
                       {"iPhysicsCloth", "gCloth"},
                       {"cVerletParticle", "gParticle"},
                       {"iCharacterBody", "gCharacter"},
                       {"cSurfaceData", "gSurface"},
                       {"cCollideData", "gCollideData"}};

// The physics objects the method calls act on, each a global handle of the calls module.
struct cPhysicsFixture {
  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<iPhysicsWorld> mpWorld;
  cSurfaceData mSurface{"fuzz", nullptr, nullptr};
  std::unique_ptr<cCollideData> mpCollideData = std::make_unique<cCollideData>();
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
              {"cCollideData", "gCollideData", mpCollideData.get()}};
  }
  const cVar* Find(const tString& asType) const {
    for (const cVar& var : mvVars) {
      if (asType == var.mpType) return &var;
    }
    return nullptr;
  }
};

// The scene objects whose methods are called: each a global of the script engine and the type
// whose methods are called on it.
struct cSceneObject {
  const char* mpGlobal;
  const char* mpType;
};
const cSceneObject kSceneObjects[] = {
    {"gSceneWorld", "cWorld"},
    {"gFlare", "cLensFlare"},
    {"gFog", "cFogArea"},
    {"gField", "cForceField"},
    {"gBeam", "cBeam"},
    {"gExposure", "cExposureArea"},
    {"gStrip", "cRopeEntityBillboard"},
    {"gTube", "cRopeEntity3D"},
    {"gSnow", "cEnvironmentParticles"},
    {"gCamera", "cCamera"},
    {"gViewport", "cViewport"},
    {"gScene_iEntity3D", "iEntity3D"},
    {"gScene_cNode3D", "cNode3D"},
    {"gScene_cBoneState", "cBoneState"},
    {"gScene_cAnimationState", "cAnimationState"},
    {"gScene_iRenderableEntity", "iRenderableEntity"},
    {"gScene_cSubMeshEntity", "cSubMeshEntity"},
    {"gScene_cMeshEntity", "cMeshEntity"},
    {"gScene_cBillboard", "cBillboard"},
    {"gScene_cBillboardGroup", "cBillboardGroup"},
    {"gScene_cParticleSystem", "cParticleSystem"},
    {"gScene_cLightMaskBox", "cLightMaskBox"},
    {"gScene_iLight", "iLight"},
    {"gScene_cLightSpot", "cLightSpot"},
    {"gScene_cLightPoint", "cLightPoint"},
    {"gScene_cLightBox", "cLightBox"},
    {"gScene_cLightDirectional", "cLightDirectional"},
    {"gScene_cLightDirectional_ShadowSlice", "cLightDirectional_ShadowSlice"},
};
constexpr size_t kSceneObjectNum = sizeof(kSceneObjects) / sizeof(kSceneObjects[0]);
// What the scene globals point at while an input runs; null between inputs.
void* gvSceneHandles[kSceneObjectNum] = {};

// Walks over the scene world's lists, each a whole statement.
const char* const kIteratorWalks[] = {
    "{ cFogAreaIterator@ it = gSceneWorld.GetFogAreaIterator(); while (it.HasNext()) it.Next(); }",
    ("{ cForceFieldIterator@ a = gSceneWorld.GetForceFieldIterator(); cForceFieldIterator@ b = "
     "gSceneWorld.GetForceFieldIterator(); a.Next(); a.Next(); b.PeekNext(); }"),
    "{ cLensFlareIterator@ it = gSceneWorld.GetLensFlareIterator(); while (it.HasNext()) it.Next().FadeIn(1); }",
    "{ cRopeEntityIterator@ it = gSceneWorld.GetRopeEntityIterator(); while (it.HasNext()) it.Next().SetRadius(0.5); }",
    "{ cBeamIterator@ it = gSceneWorld.GetBeamIterator(); it.Next(); it.Next(); it.Next(); it.PeekNext(); }",
    "{ cExposureAreaIterator@ it = gSceneWorld.GetExposureAreaIterator(); while (it.HasNext()) it.Next(); }",
    "{ cSoundEntityIterator@ it = gSceneWorld.GetSoundEntityIterator(); while (it.HasNext()) it.Next(); }",
    "{ cMeshEntityIterator@ it = gSceneWorld.GetDynamicMeshEntityIterator(); it.PeekNext(); it.HasNext(); }",
};

// The scene objects of one input, in a world without modules, made anew for every input so that
// inputs do not depend on each other.
struct cSceneFixture {
  cSceneFixture();
  ~cSceneFixture() {
    for (void*& pHandle : gvSceneHandles) pHandle = nullptr;
  }

  cMesh mMesh{"fuzz.msh", u"/fuzz.msh", nullptr, nullptr};
  cAnimation mAnimation{"walk", u"/walk.anm", "walk.anm"};
  cWorld mWorld{"fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cCamera mCamera;
  cViewport mViewport{nullptr};
  cParticleSystem mParticles{"particles", nullptr, nullptr, nullptr};
  cLightDirectional mSun{"sun", nullptr};
  cNode3D mNode{"node", true};
  cBoneState mBone{"bone", false};
};

cSceneFixture::cSceneFixture() {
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
  mWorld.CreateForceField("field2", false, false);
  mViewport.SetWorld(&mWorld);
  mViewport.SetCamera(&mCamera);
  void* const vObjects[kSceneObjectNum] = {
      &mWorld,
      mWorld.CreateLensFlare("flare", cVector2f(1, 1), "", false),
      mWorld.CreateFogArea("fog", false),
      mWorld.CreateForceField("field", false, false),
      mWorld.CreateBeam("beam", false),
      mWorld.CreateExposureArea("exposure"),
      static_cast<cRopeEntityBillboard*>(mWorld.CreateRopeEntity("strip", eRopeType_Billboard, nullptr, 4)),
      static_cast<cRopeEntity3D*>(mWorld.CreateRopeEntity("tube", eRopeType_3D, nullptr, 4)),
      mWorld.CreateEnvironmentParticles("snow"),
      &mCamera,
      &mViewport,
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
  for (size_t i = 0; i < kSceneObjectNum; ++i) gvSceneHandles[i] = vObjects[i];
}

// Scene methods that only grow the fixture without bound (a new child, animation or socket per
// call) or take apart what the other calls stand on.
bool LeftOutSceneMethod(const tString& asObject, const tString& asName) {
  if (asObject == "gSceneWorld" && asName.rfind("Create", 0) == 0) return true;
  for (const char* pName : {"CreateChild", "CreateProcAnimation", "AddSocket", "ClearEntities", "ClearSockets",
                            "GetChildIterator"}) {
    if (asName == pName) return true;
  }
  return false;
}

struct cFixture {
  std::unique_ptr<cLowLevelScriptAS> mpScript;
  std::unique_ptr<iScriptModule> mpModule;
  AngelScript::asIScriptModule* mpCompiled = nullptr;
  std::unique_ptr<iScriptContext> mpContext;
  std::unique_ptr<cGenerate> mpGenerate;
  std::vector<cCallable> mvCallables;
  // The objects whose methods are called, held in the script globals that name them.
  std::unique_ptr<cMesh> mpMesh;
  cSubMesh* mpSubMesh = nullptr;
  std::unique_ptr<cPostEffectComposite> mpComposite;
  std::unique_ptr<cMaterial> mpMaterial;
};

// The graphics fixtures, globals of the script engine.
const struct {
  const char* mpType;
  const char* mpGlobal;
} kGraphicsGlobals[] = {{"cMesh", "gFuzzMesh"},
                        {"cSubMesh", "gFuzzSubMesh"},
                        {"cPostEffectComposite", "gFuzzComposite"},
                        {"cMaterial", "gFuzzMaterial"}};

// The global holding the fixture object of the type, empty when there is none.
tString FixtureGlobal(const tString& asType) {
  if (IsFixtureType(asType)) return "g_" + asType;
  for (const auto& var : kPhysicsGlobals) {
    if (asType == var.mpType) return var.mpName;
  }
  for (const cSceneObject& object : kSceneObjects) {
    if (asType == object.mpType) return object.mpGlobal;
  }
  for (const auto& object : kGraphicsGlobals) {
    if (asType == object.mpType) return object.mpGlobal;
  }
  return "";
}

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
  // "T &in a", "T&in a", "T @a", "T@ a": the type without its reference or handle mark.
  const bool bOut = asParam.find("&out") != tString::npos || asParam.find("&inout") != tString::npos;
  const bool bHandle = asParam.find('@') != tString::npos;
  const size_t lMark = sType.find_first_of("&@");
  if (lMark != tString::npos) sType = sType.substr(0, lMark);
  if (bHandle) {
    // "T@&out" and the like are results, not arguments to fill.
    if (bOut) return false;
    *apEnum = FixtureGlobal(sType);
    *apKind = apEnum->empty() ? eArgKind_NullHandle : eArgKind_Handle;
    return true;
  }
  if (bOut) return false;
  if (sType == "tWString") {
    *apKind = eArgKind_WString;
    return true;
  }
  if (sType == "cVector2l") {
    *apKind = eArgKind_Vector2l;
    return true;
  }
  if (sType == "cVector2f" || sType == "cVector3f" || sType == "cColor") {
    *apKind = sType == "cVector2f" ? eArgKind_Vector2f : sType == "cVector3f" ? eArgKind_Vector3f : eArgKind_Color;
    return true;
  }
  if (!FixtureGlobal(sType).empty() && asParam.find("&in") != tString::npos) {
    *apKind = eArgKind_Object;
    *apEnum = FixtureGlobal(sType);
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

// asObject: the global through which a method is called, empty for a global function.
// abScene: the object is one of the scene fixture's.
void AddCallable(cFixture& aFixture, const tString& asDecl, const tString& asObject = "", bool abScene = false) {
  const size_t lOpen = asDecl.find('(');
  const size_t lClose = asDecl.rfind(')');
  if (lOpen == tString::npos || lClose == tString::npos || lClose < lOpen) return;
  const tString sHead = Trim(asDecl.substr(0, lOpen));
  const size_t lNameStart = sHead.find_last_of(" \t&@");
  cCallable callable;
  callable.msObject = asObject;
  callable.mbScene = abScene;
  callable.msName = lNameStart == tString::npos ? sHead : sHead.substr(lNameStart + 1);
  // Operators and casts are no calls by name.
  if (callable.msName.rfind("op", 0) == 0) return;
  // Ending the process and waiting for as long as asked are those functions' jobs, not faults;
  // the world's step and a character's step take the time of a frame from the engine.
  if (callable.msName == "FatalError" || callable.msName == "cSystem_Sleep") return;
  if (!abScene && !asObject.empty() && (callable.msName == "PostUpdate" || callable.msName == "Update")) return;
  if (abScene && LeftOutSceneMethod(asObject, callable.msName)) return;
  // The graphics fixtures keep their size: what adds to them is left out.
  if (asObject.rfind("gFuzz", 0) == 0 && callable.msName.rfind("Create", 0) == 0) return;
  const tString sParams = Trim(asDecl.substr(lOpen + 1, lClose - lOpen - 1));
  size_t lStart = 0;
  while (!sParams.empty() && lStart <= sParams.size()) {
    // The next comma outside the parentheses of a default value.
    size_t lEnd = lStart;
    for (int lDepth = 0; lEnd < sParams.size() && (sParams[lEnd] != ',' || lDepth > 0); ++lEnd) {
      if (sParams[lEnd] == '(') ++lDepth;
      if (sParams[lEnd] == ')') --lDepth;
    }
    eArgKind kind;
    tString sEnum;
    if (!ArgKind(sParams.substr(lStart, lEnd - lStart), &kind, &sEnum)) return;
    callable.mvArgs.push_back(kind);
    callable.mvEnumNames.push_back(sEnum);
    for (const cSceneObject& object : kSceneObjects) {
      if (kind == eArgKind_Handle && sEnum == object.mpGlobal) callable.mbScene = true;
    }
    lStart = lEnd + 1;
  }
  aFixture.mvCallables.push_back(std::move(callable));
}

// The module's globals of the fixture types and the Setup() that makes them.
tString FixtureScript() {
  tString sGlobals, sSetup;
  for (const cFixtureObject& object : kFixtureObjects) {
    sGlobals += tString(object.mpType) + "@ g_" + object.mpType + ";\n";
    sSetup += tString("  @g_") + object.mpType + " = " + object.mpMake + ";\n";
  }
  return sGlobals + "void Setup() {\n" + sSetup + "}\nvoid main() {}\n";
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
    for (size_t i = 0; i < kSceneObjectNum; ++i) {
      pFixture->mpScript->RegisterGlobalProperty(tString(kSceneObjects[i].mpType) + "@ " + kSceneObjects[i].mpGlobal,
                                                 &gvSceneHandles[i]);
    }
    pFixture->mpGenerate = std::make_unique<cGenerate>();
    cEngineScriptModules modules;
    modules.mpGenerate = pFixture->mpGenerate.get();
    SetEngineScriptModules(modules);
    AngelScript::asIScriptEngine* pEngine = pFixture->mpScript->GetScriptEngine();
    pEngine->RegisterGlobalFunction("cGuiSet@ FuzzSet()", AngelScript::asFUNCTION(FuzzSet), AngelScript::asCALL_CDECL);
    pEngine->RegisterGlobalFunction("cImGui@ FuzzImGui()", AngelScript::asFUNCTION(FuzzImGui), AngelScript::asCALL_CDECL);
    pEngine->RegisterGlobalFunction("cWidgetTreeView@ FuzzTreeView()", AngelScript::asFUNCTION(FuzzTreeView),
                                    AngelScript::asCALL_CDECL);
    // Scripts make no list items; the fixture's comes from a list box made here.
    pEngine->RegisterGlobalFunction("cWidgetItem@ FuzzItem()", AngelScript::asFUNCTION(FuzzItem), AngelScript::asCALL_CDECL);
    const std::string sPath = fuzz::WorkFolder() + "/calls.vks";
    {
      std::ofstream file(sPath);
      for (const auto& var : kPhysicsGlobals) file << var.mpType << "@ " << var.mpName << ";\n";
      file << FixtureScript();
    }
    const tWString sWidePath = cString::To16Char(sPath);
    pFixture->mpModule.reset(pFixture->mpScript->CreateScriptModule("calls", sWidePath));
    if (pFixture->mpModule) pFixture->mpModule->CreateFromFile(sWidePath, nullptr, nullptr, false);
    AngelScript::asIScriptModule* pCompiled =
        pFixture->mpModule ? static_cast<cScriptModuleAS*>(pFixture->mpModule.get())->GetCompiledModule() : nullptr;
    pFixture->mpCompiled = pCompiled;
    pFixture->mpContext.reset(pFixture->mpScript->CreateScriptContext("calls"));
    for (const tString& sLine : ScriptRegistrationManifest()) {
      if (sLine.rfind("function ", 0) == 0) AddCallable(*pFixture, sLine.substr(9));
      if (sLine.rfind("method ", 0) != 0) continue;
      const size_t lTypeEnd = sLine.find(' ', 7);
      if (lTypeEnd == tString::npos) continue;
      const tString sType = sLine.substr(7, lTypeEnd - 7);
      if (IsFixtureType(sType)) {
        AddCallable(*pFixture, sLine.substr(lTypeEnd + 1), "g_" + sType);
      } else {
        for (const auto& var : kPhysicsGlobals) {
          if (pCompiled && sType == var.mpType) AddCallable(*pFixture, sLine.substr(lTypeEnd + 1), var.mpName);
        }
      }
      for (const auto& object : kObjects) {
        // The graphics fixtures: a mesh, a sub-mesh, a composite and a material.
        const tString sPrefix = tString("method ") + object.mpType + " ";
        if (sLine.rfind(sPrefix, 0) == 0) AddCallable(*pFixture, sLine.substr(sPrefix.size()), object.mpGlobal);
      }
      for (const cSceneObject& object : kSceneObjects) {
        if (sType == object.mpType) AddCallable(*pFixture, sLine.substr(lTypeEnd + 1), object.mpGlobal, true);
      }
    }
    for (const char* pWalk : kIteratorWalks) {
      cCallable walk;
      walk.msName = pWalk;
      walk.mbStatement = true;
      walk.mbScene = true;
      pFixture->mvCallables.push_back(walk);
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

tString FloatLiteral(cReader& aReader);

tString Literal(eArgKind aKind, const tString& asEnum, cReader& aReader) {
  switch (aKind) {
    case eArgKind_WString: return "tWString(" + Literal(eArgKind_String, asEnum, aReader) + ")";
    case eArgKind_Vector2f: return "cVector2f(" + FloatLiteral(aReader) + ", " + FloatLiteral(aReader) + ")";
    case eArgKind_Vector3f:
      return "cVector3f(" + FloatLiteral(aReader) + ", " + FloatLiteral(aReader) + ", " + FloatLiteral(aReader) + ")";
    case eArgKind_Vector2l:
      return "cVector2l(" + Literal(eArgKind_Int, asEnum, aReader) + ", " + Literal(eArgKind_Int, asEnum, aReader) + ")";
    case eArgKind_Color:
      return "cColor(" + FloatLiteral(aReader) + ", " + FloatLiteral(aReader) + ", " + FloatLiteral(aReader) + ", " +
             FloatLiteral(aReader) + ")";
    case eArgKind_Handle:
      // A handle argument may be null; a constant reference gets the fixture object.
      return (aReader.NextByte() & 1) ? asEnum : "null";
    case eArgKind_Object: return asEnum;
    case eArgKind_NullHandle: return "null";
    case eArgKind_Int: return std::to_string(static_cast<int32_t>(aReader.Next32()));
    case eArgKind_Enum: return asEnum + "(" + std::to_string(static_cast<int32_t>(aReader.Next32())) + ")";
    case eArgKind_Bool: return (aReader.NextByte() & 1) ? "true" : "false";
    case eArgKind_Float: return FloatLiteral(aReader);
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

tString FloatLiteral(cReader& aReader) {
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  Fixture();
  return 0;
}

// Points the module's physics globals at the fixture's objects, or at nothing. The handles count
// nothing: the world owns every object but the collide data, which the fixture keeps.
void SetPhysicsGlobals(cFixture* apFixture, const cPhysicsFixture* apPhysics) {
  if (apFixture->mpCompiled == nullptr) return;
  for (const auto& var : kPhysicsGlobals) {
    const cPhysicsFixture::cVar* pVar = apPhysics ? apPhysics->Find(var.mpType) : nullptr;
    const int lIdx = apFixture->mpCompiled->GetGlobalVarIndexByName(var.mpName);
    if (lIdx < 0) continue;
    *static_cast<void**>(apFixture->mpCompiled->GetAddressOfGlobalVar(static_cast<AngelScript::asUINT>(lIdx))) =
        pVar ? pVar->mpObject : nullptr;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  cFixture* pFixture = Fixture();
  if (pFixture->mvCallables.empty() || !pFixture->mpContext || !pFixture->mpModule || alSize < 2) return 0;
  cReader reader(apData, alSize);
  tStringVec vCalls;
  bool bScene = false;
  while (!reader.AtEnd() && vCalls.size() < static_cast<size_t>(kMaxCalls)) {
    const uint32_t lPick = static_cast<uint32_t>(reader.NextByte()) | (static_cast<uint32_t>(reader.NextByte()) << 8);
    const cCallable& callable = pFixture->mvCallables[lPick % pFixture->mvCallables.size()];
    tString sCall = callable.msName;
    if (!callable.mbStatement) {
      sCall = (callable.msObject.empty() ? "" : callable.msObject + ".") + sCall + "(";
      for (size_t i = 0; i < callable.mvArgs.size(); ++i) {
        if (i > 0) sCall += ", ";
        sCall += Literal(callable.mvArgs[i], callable.mvEnumNames[i], reader);
      }
      sCall += ");";
    }
    vCalls.push_back(sCall);
    bScene = bScene || callable.mbScene;
  }
  std::unique_ptr<cSceneFixture> pScene;
  if (bScene) pScene = std::make_unique<cSceneFixture>();
  auto pPhysics = std::make_unique<cPhysicsFixture>();
  SetPhysicsGlobals(pFixture, pPhysics.get());

  // A new GUI for the input: a set of 800 x 600 with its widgets, an immediate-mode GUI and a tree.
  cGui gui;
  gpSet = gui.CreateSet("fuzz", nullptr);
  gpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  gpImGui = gui.CreateImGui("fuzz", gpSet);
  gpTreeView = gpSet->CreateWidgetTreeView(cVector3f(600, 300, 0), cVector2f(150, 150));
  gpItem = gpSet->CreateWidgetListBox(cVector3f(600, 500, 0), cVector2f(100, 80))->AddItem(tString("item"));
  pFixture->mpContext->RunString(pFixture->mpModule.get(), "Setup();");
  // One statement each, so a call refused or throwing does not keep the next from running.
  for (const tString& sCall : vCalls) pFixture->mpContext->RunString(pFixture->mpModule.get(), sCall);
  // The widget handles own nothing; the descriptions are released by the next Setup().
  pFixture->mpScript->GetMessageBuffer().clear();
  gui.DestroyImGui(gpImGui);
  gpImGui = nullptr;
  gpTreeView = nullptr;
  gpItem = nullptr;
  gpSet = nullptr;
  SetPhysicsGlobals(pFixture, nullptr);
  return 0;
}
