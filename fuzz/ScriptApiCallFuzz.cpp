// Calls of the registered script API: the bytes pick a sequence of up to kMaxCalls calls, each a
// registered global function, a method of a fixture object's type called on that object, or a
// walk over one of the scene world's iterators, fill the arguments (numbers, truth values,
// enumerations, strings, vectors, colours, handles: a fixture object of the type or null, null for
// a type without a fixture; results of value types and numbers go to globals of their type) and
// run them one by one as script statements through a script context on the same fixtures, so a
// call may use what an earlier one destroyed. A returned handle is kept in a global of its type
// ("g_ret_<type>"), on which later calls are made and which they get as handle arguments; casts
// and conversions of the objects are calls too, and the other operators are called by name.
// Fixtures:
// - GUI: a new set per input with one widget of each kind (the value sliders, which scripts do not
//   make, made in C++), an immediate-mode GUI and the GUI descriptions, made by the module's own
//   Setup(); a graphic with an animation, a skin, a skin font, a material, a shortcut and, for an
//   input that names one, the pop-ups;
// - scene: a new world per input (no modules) with one object of each world object kind (lens
//   flare, fog area, force field, beam, exposure area, ropes, environment particles, camera,
//   viewport, a cloth entity on the physics cloth, a GUI set entity on the GUI's set, a terrain),
//   of each scene entity class (mesh entities, billboards, particles, lights, nodes) with a
//   procedural animation and its track and an actor controller, and an iterator of each of the
//   world's lists;
// - physics: a new Bullet world per input and its objects, its own step left out (the engine
//   steps it);
// - sound: the sound module on the mixer back end without an output device, and per input a
//   sound entity in a world of its own, a looping wave's entry, its channel and data, and an
//   event of a small event project with its data, parameter and project;
// - XML: a new document per input with elements, an attribute and a text, and its child iterator;
// - events: a new event database per input with an event, its owner, trigger and scene;
// - data: a resource variables object and a container of two path nodes per input;
// - graphics: a mesh, its sub-mesh, a post-effect composite and a material;
// - the other types the module makes itself, reset for every input: value types by default
//   construction, reference types by their factory without arguments.
// What is made per input may be destroyed by a call; what only grows a fixture (new children) is
// left out. Other argument types are left to the modules' own targets. The module functions act on
// a scene, physics and GUI module new for each input, whose scene takes a logic step after the
// calls, and on lasting sound, resources, AI and generate modules; the graphics, input and engine
// objects need a window and are left out. At start the target prints how many declarations it can
// call, how many registered methods have a fixture and the types without one; at exit, how many
// declarations the inputs called. With VYKE_FUZZ_DICTIONARY set it writes a dictionary of its calls
// to that file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>

#include <angelscript.h>
#include <sanitizer/common_interface_defs.h>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/mixer/FmodLibrary.h"
#include "engine/backends/mixer/LowLevelSoundFmod.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiPopUpColorPicker.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiPopUpMessageBox.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/ImGui.h"
#include "engine/gui/WidgetCollapsiblePane.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/gui/WidgetValueSliders.h"
#include "engine/backends/angelscript/ScriptModuleAS.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Physics.h"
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
#include "engine/scene/AI.h"
#include "engine/scene/AINodeContainer.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/Beam.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClothEntity.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProcAnimation.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/scene/RopeEntityBillboard.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptContext.h"
#include "engine/script/ScriptModule.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundEntity.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/sound/SoundHandler.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/system/Generate.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/SoundFiles.h"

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
  bool mbSound = false;  // it needs the sound fixture
  bool mbPopUps = false;  // it needs the GUI's pop-ups
  std::vector<eArgKind> mvArgs;
  tStringVec mvEnumNames;  // the enum's name, or the global of the handle's fixture
  tStringVec mvResultNames;  // per handle argument: the global of its type's kept results, or empty
  tString msResult;          // the global that keeps the returned handle, empty when it is dropped
  size_t mlDecl = 0;         // the registered declaration it calls, an index of gvDeclarations
};
constexpr size_t kNoDeclaration = ~size_t(0);  // a walk over an iterator, which is no one declaration

// The registered declarations a call can be made of (functions, methods, casts and operators),
// and which of them the inputs run so far have called.
tStringVec gvDeclarations;
std::vector<char> gvDeclarationCalled;

std::map<tString, size_t> gmapDeclarationIndices;

size_t DeclarationIndex(const tString& asDecl) {
  auto [it, bNew] = gmapDeclarationIndices.emplace(asDecl, gvDeclarations.size());
  if (bNew) gvDeclarations.push_back(asDecl);
  return it->second;
}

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
    {"cWidgetCollapsiblePaneContainer", "FuzzPanes()"},
    {"cWidgetCollapsiblePane", "g_cWidgetCollapsiblePaneContainer.AddPane(tWString())"},
    {"cXmlNodeListIterator", "gXmlDocument.GetChildIterator()"},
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

// The scene world's iterators, made by the module's SetupScene() when the input has a scene.
const cFixtureObject kSceneFixtureObjects[] = {
    {"cBeamIterator", "gSceneWorld.GetBeamIterator()"},
    {"cBillboardGroupIterator", "gSceneWorld.GetBillboardGroupIterator()"},
    {"cBillboardIterator", "gSceneWorld.GetBillboardIterator()"},
    {"cClothEntityIterator", "gSceneWorld.GetClothEntityIterator()"},
    {"cExposureAreaIterator", "gSceneWorld.GetExposureAreaIterator()"},
    {"cFogAreaIterator", "gSceneWorld.GetFogAreaIterator()"},
    {"cForceFieldIterator", "gSceneWorld.GetForceFieldIterator()"},
    {"cGuiSetEntityIterator", "gSceneWorld.GetGuiSetEntityIterator()"},
    {"cLensFlareIterator", "gSceneWorld.GetLensFlareIterator()"},
    {"cLightListIterator", "gSceneWorld.GetLightIterator()"},
    {"cLightMaskBoxListIterator", "gSceneWorld.GetLightMaskBoxIterator()"},
    {"cMeshEntityIterator", "gSceneWorld.GetDynamicMeshEntityIterator()"},
    {"cParticleSystemIterator", "gSceneWorld.GetParticleSystemIterator()"},
    {"cRopeEntityIterator", "gSceneWorld.GetRopeEntityIterator()"},
    {"cSoundEntityIterator", "gSceneWorld.GetSoundEntityIterator()"},
};

bool IsSceneFixtureType(const tString& asType) {
  for (const cFixtureObject& object : kSceneFixtureObjects) {
    if (asType == object.mpType) return true;
  }
  return false;
}

bool IsFixtureType(const tString& asType) {
  for (const cFixtureObject& object : kFixtureObjects) {
    if (asType == object.mpType) return true;
  }
  return IsSceneFixtureType(asType);
}

// The GUI of the input being run; the module's Setup() reaches it through these.
cGuiSet* gpSet = nullptr;
cImGui* gpImGui = nullptr;
cWidgetTreeView* gpTreeView = nullptr;
cWidgetItem* gpItem = nullptr;
cWidgetCollapsiblePaneContainer* gpPanes = nullptr;
cGuiSet* FuzzSet() { return gpSet; }
cWidgetCollapsiblePaneContainer* FuzzPanes() { return gpPanes; }
cWidgetItem* FuzzItem() { return gpItem; }
cImGui* FuzzImGui() { return gpImGui; }
cWidgetTreeView* FuzzTreeView() { return gpTreeView; }

// The globals of the objects made in C++ per input, by type, for the calls on them and handle
// arguments: the physics world's objects, the sound objects, an XML document's nodes and the GUI's
// objects that scripts do not make.
// The sound objects and the pop-ups (whole windows of widgets) are made only for an input that
// names one.
enum eGroup { eGroup_Always, eGroup_Sound, eGroup_PopUps };
const struct {
  const char* mpType;
  const char* mpName;
  eGroup mGroup;
} kObjectGlobals[] = {{"iPhysicsWorld", "gWorld", eGroup_Always},
                      {"iCollideShape", "gShape", eGroup_Always},
                      {"iPhysicsBody", "gBody", eGroup_Always},
                      {"iPhysicsJoint", "gJoint", eGroup_Always},
                      {"iPhysicsJointHinge", "gHinge", eGroup_Always},
                      {"iPhysicsJointSlider", "gSlider", eGroup_Always},
                      {"iPhysicsJointBall", "gBall", eGroup_Always},
                      {"iPhysicsMaterial", "gMaterial", eGroup_Always},
                      {"iVerletParticleContainer", "gContainer", eGroup_Always},
                      {"iPhysicsRope", "gRope", eGroup_Always},
                      {"iPhysicsCloth", "gCloth", eGroup_Always},
                      {"cVerletParticle", "gParticle", eGroup_Always},
                      {"iCharacterBody", "gCharacter", eGroup_Always},
                      {"cSurfaceData", "gSurface", eGroup_Always},
                      {"cCollideData", "gCollideData", eGroup_Always},
                      {"cSoundEntity", "gSoundEntity", eGroup_Sound},
                      {"cSoundEntityData", "gSoundEntityData", eGroup_Sound},
                      {"cSoundEntry", "gSoundEntry", eGroup_Sound},
                      {"iSoundChannel", "gSoundChannel", eGroup_Sound},
                      {"iSoundData", "gSoundData", eGroup_Sound},
                      {"iSoundEvent", "gSoundEvent", eGroup_Sound},
                      {"iSoundEventData", "gSoundEventData", eGroup_Sound},
                      {"cSoundEventParamInfo", "gSoundParam", eGroup_Sound},
                      {"iSoundEventProject", "gSoundProject", eGroup_Sound},
                      {"iXmlDocument", "gXmlDocument", eGroup_Always},
                      {"iXmlNode", "gXmlNode", eGroup_Always},
                      {"cXmlElement", "gXmlElement", eGroup_Always},
                      {"cXmlText", "gXmlText", eGroup_Always},
                      {"cWidgetSingleValueSlider", "gSingleSlider", eGroup_Always},
                      {"cWidgetRangeSlider", "gRangeSlider", eGroup_Always},
                      {"cGuiGfxElement", "gGfx", eGroup_Always},
                      {"cGuiGfxAnimation", "gGfxAnimation", eGroup_Always},
                      {"iGuiMaterial", "gGuiMaterial", eGroup_Always},
                      {"cGuiSkin", "gSkin", eGroup_Always},
                      {"cGuiSkinFont", "gSkinFont", eGroup_Always},
                      {"cGuiGlobalShortcut", "gShortcut", eGroup_Always},
                      {"cGuiPopUpMessageBox", "gMessageBox", eGroup_PopUps},
                      {"iGuiPopUp", "gPopUp", eGroup_PopUps},
                      {"cGuiPopUpColorPicker", "gColorPicker", eGroup_PopUps},
                      {"cGuiPopUpFilePicker", "gFilePicker", eGroup_PopUps},
                      {"cSurfaceImpactData", "gImpact", eGroup_Always},
                      {"cEventDatabase", "gEvents", eGroup_Always},
                      {"cFactStateContainer", "gFacts", eGroup_Always},
                      {"cEventOwner", "gEventOwner", eGroup_Always},
                      {"cEventScene", "gEventScene", eGroup_Always},
                      {"cEventTrigger", "gEventTrigger", eGroup_Always},
                      {"cEvent", "gEvent", eGroup_Always},
                      {"cResourceVarsObject", "gResourceVars", eGroup_Always},
                      {"cAINodeContainer", "gNodes", eGroup_Always},
                      {"cAINode", "gNode", eGroup_Always}};

// An object made in C++ for the input and the global of the calls module that holds it.
struct cObjectVar {
  const char* mpType;
  const char* mpName;
  void* mpObject;
};

// The physics objects the method calls act on, each a global handle of the calls module.
struct cPhysicsFixture {
  cLowLevelPhysicsNewton mLowLevel;
  std::unique_ptr<iPhysicsWorld> mpWorld;
  cSurfaceData mSurface{"fuzz", nullptr, nullptr};
  std::unique_ptr<cCollideData> mpCollideData = std::make_unique<cCollideData>();
  std::vector<cObjectVar> mvVars;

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
              {"cCollideData", "gCollideData", mpCollideData.get()},
              {"cSurfaceImpactData", "gImpact", &mSurface.mvImpacts[0]}};
  }
  iPhysicsCloth* Cloth() const { return static_cast<iPhysicsCloth*>(mvVars[11].mpObject); }
};

// The sound module on the mixer back end over a machine without an output device, with a folder
// of a looping wave, a sound entity file and an event project. Made once: the back end's
// machine is process-wide.
struct cSoundModule {
  fmod::tMachine mMachine;
  iLowLevelResources mLowLevel;
  std::unique_ptr<cLowLevelSoundFmod> mpBackEnd;
  std::unique_ptr<cSound> mpSound;
  std::unique_ptr<cResources> mpResources;
  iSoundEventData* mpEventData = nullptr;

  cSoundModule() {
    mMachine.mlDrivers = 0;
    fmod::SetMachine(&mMachine);
    const std::string sFolder = fuzz::WorkFolder() + "/sounds";
    std::filesystem::create_directories(sFolder);
    const std::vector<uint8_t> vWave = test::WavBytes(1, 8000, test::ConstantSamples(1, 0.5f, 800));
    std::ofstream(sFolder + "/hum.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(vWave.data()), static_cast<std::streamsize>(vWave.size()));
    std::ofstream(sFolder + "/near.snt") << "<S><SOUNDS><Main><A File=\"hum.wav\" /></Main></SOUNDS>"
                                            "<PROPERTIES Stream=\"false\" Use3D=\"true\" Loop=\"true\" "
                                            "MinDistance=\"2\" MaxDistance=\"50\" /></S>";
    std::ofstream(sFolder + "/music.fev")
        << "<EventProject><WaveBank Name=\"w\"><Wave Name=\"half\" File=\"hum.wav\"/></WaveBank>"
           "<Group Name=\"g\"><Event Name=\"Engine\"><Parameter Name=\"rpm\" Min=\"0\" Max=\"2\"/>"
           "<Layer Wave=\"w/half\" Loop=\"true\" Param=\"rpm\" Min=\"0\" Max=\"2\"/></Event></Group>"
           "</EventProject>";
    mpBackEnd = std::make_unique<cLowLevelSoundFmod>();
    mpSound = std::make_unique<cSound>(mpBackEnd.get());
    mpResources = std::make_unique<cResources>(&mLowLevel, nullptr);
    mpResources->AddResourceDir(cString::To16Char(sFolder), false);
    mpResources->Init(nullptr, nullptr, mpSound.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
    mpSound->Init(mpResources.get(), -1, 32, 32);
    mpEventData = mpBackEnd->GetEventSystem()->CreateEventData("music/g/engine", 0, false);
  }
};
cSoundModule* gpSoundModule = nullptr;

// The sound objects of one input: an entity of a sound entity file in a world of its own, a
// looping wave's entry with its channel and data, and an event with its data, parameter and
// project. What a call stopped is let go here, by the handler's update after the input.
struct cSoundFixture {
  std::unique_ptr<cWorld> mpWorld;
  iSoundEvent* mpEvent = nullptr;
  std::vector<cObjectVar> mvVars;

  cSoundFixture() {
    cSoundModule& module = *gpSoundModule;
    mpWorld = std::make_unique<cWorld>("sound", nullptr, module.mpResources.get(), module.mpSound.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    cSoundEntity* pEntity = mpWorld->CreateSoundEntity("near", "near.snt", false);
    cSoundEntry* pEntry = module.mpSound->GetSoundHandler()->PlayGui("hum.wav", true, 1);
    iSoundChannel* pChannel = pEntry ? pEntry->GetChannel() : nullptr;
    iSoundEventData* pData = module.mpEventData;
    mpEvent = pData ? module.mpBackEnd->GetEventSystem()->CreateEvent(pData, nullptr) : nullptr;
    mvVars = {{"cSoundEntity", "gSoundEntity", pEntity},
              {"cSoundEntityData", "gSoundEntityData", pEntity ? pEntity->GetSoundEntityData() : nullptr},
              {"cSoundEntry", "gSoundEntry", pEntry},
              {"iSoundChannel", "gSoundChannel", pChannel},
              {"iSoundData", "gSoundData", pChannel ? pChannel->GetData() : nullptr},
              {"iSoundEvent", "gSoundEvent", mpEvent},
              {"iSoundEventData", "gSoundEventData", pData},
              {"cSoundEventParamInfo", "gSoundParam",
               pData ? const_cast<cSoundEventParamInfo*>(pData->GetParam(0)) : nullptr},
              {"iSoundEventProject", "gSoundProject", pData ? pData->GetProject() : nullptr}};
  }
  ~cSoundFixture() {
    mpWorld.reset();
    cSoundModule& module = *gpSoundModule;
    if (mpEvent) module.mpBackEnd->GetEventSystem()->DestroyEvent(mpEvent);
    module.mpSound->GetSoundHandler()->StopAll(eSoundEntryType_All, false);
    module.mpSound->PostUpdate(0.01f);
  }
};

// An event database with an event of an owner, a trigger and a scene, and its fact memory. The
// database counts its users: the script globals take their own references.
struct cEventFixture {
  cEventDatabase* mpDatabase = new cEventDatabase("fuzz");
  std::vector<cObjectVar> mvVars;

  cEventFixture() {
    mvVars = {{"cEventDatabase", "gEvents", mpDatabase},
              {"cFactStateContainer", "gFacts", mpDatabase->GetDefaultMemory()},
              {"cEventOwner", "gEventOwner", mpDatabase->GetOwner("owner", true)},
              {"cEventScene", "gEventScene", mpDatabase->GetScene("scene", true)},
              {"cEventTrigger", "gEventTrigger", mpDatabase->GetTrigger("trigger", true)},
              {"cEvent", "gEvent", mpDatabase->AddEvent("event", "owner", "trigger", "scene")}};
  }
  ~cEventFixture() { mpDatabase->Release(); }
};

// A document of two elements, the first with an attribute and a text.
struct cXmlFixture {
  cXmlDocumentTiny mDocument{"fuzz"};
  std::vector<cObjectVar> mvVars;

  cXmlFixture() {
    cXmlElement* pFirst = mDocument.CreateChildElement("first");
    pFirst->SetAttributeInt("n", 5);
    cXmlText* pText = pFirst->CreateChildText("words");
    mDocument.CreateChildElement("second");
    mvVars = {{"iXmlDocument", "gXmlDocument", static_cast<iXmlDocument*>(&mDocument)},
              {"iXmlNode", "gXmlNode", static_cast<iXmlNode*>(pFirst)},
              {"cXmlElement", "gXmlElement", pFirst},
              {"cXmlText", "gXmlText", pText}};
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
    {"gClothEntity", "cClothEntity"},
    {"gScene_iRopeEntity", "iRopeEntity"},
    {"gBeamEnd", "cBeamEnd"},
    {"gGuiSetEntity", "cGuiSetEntity"},
    {"gProcAnimation", "cProcAnimation"},
    {"gProcTrack", "cProcAnimationTrack"},
    {"gActorController", "cActorAnimController"},
    {"gTerrain", "cTerrain"},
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
  // apCloth: the physics fixture's cloth, which the cloth entity draws; apSet: the GUI's set,
  // which the GUI set entity shows.
  cSceneFixture(iPhysicsCloth* apCloth, cGuiSet* apSet);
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

cSceneFixture::cSceneFixture(iPhysicsCloth* apCloth, cGuiSet* apSet) {
  mMesh.CreateSubMesh("body");
  mMesh.CreateSubMesh("lid");
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("mesh", &mMesh, false);
  cAnimationState* pState = pMesh ? pMesh->AddAnimation(&mAnimation, "walk", 1) : nullptr;
  cProcAnimation* pProc = pMesh ? &pMesh->CreateProcAnimation("shake") : nullptr;
  cProcAnimationTrack* pTrack = pProc ? &pProc->CreateTrack(0) : nullptr;
  cBeam* pBeam = mWorld.CreateBeam("beam", false);
  iRopeEntity* pTube = mWorld.CreateRopeEntity("tube", eRopeType_3D, nullptr, 4);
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
      pBeam,
      mWorld.CreateExposureArea("exposure"),
      static_cast<cRopeEntityBillboard*>(mWorld.CreateRopeEntity("strip", eRopeType_Billboard, nullptr, 4)),
      static_cast<cRopeEntity3D*>(pTube),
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
      mWorld.CreateClothEntity("cloth", apCloth),
      pTube,
      pBeam ? pBeam->GetEnd() : nullptr,
      mWorld.CreateGuiSetEntity("gui", apSet, false),
      pProc,
      pTrack,
      pMesh ? pMesh->GetActorAnimController() : nullptr,
      mWorld.CreateTerrain(16, 32),
  };
  for (size_t i = 0; i < kSceneObjectNum; ++i) gvSceneHandles[i] = vObjects[i];
}

// Scene methods that only grow the fixture without bound (a new child, animation or socket per
// call) or take apart what the other calls stand on. The world's creators stay: what they make is
// kept for the later calls, which may destroy it and use it again.
bool LeftOutSceneMethod(const tString& asName) {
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
  std::unique_ptr<cSoundModule> mpSound;
  std::unique_ptr<cAI> mpAI;
};

// The modules scripts act on: the lasting ones and the input's scene, physics and GUI modules.
cEngineScriptModules InputModules(const cFixture& aFixture, cScene* apScene, cPhysics* apPhysics, cGui* apGui) {
  cEngineScriptModules modules;
  modules.mpGenerate = aFixture.mpGenerate.get();
  modules.mpAI = aFixture.mpAI.get();
  if (aFixture.mpSound) {
    modules.mpSound = aFixture.mpSound->mpSound.get();
    modules.mpResources = aFixture.mpSound->mpResources.get();
  }
  modules.mpScene = apScene;
  modules.mpPhysics = apPhysics;
  modules.mpGui = apGui;
  return modules;
}

// The types whose fixture the calls module makes itself, as a global of the module reset for
// every input: value types by default construction, reference types by their factory without
// arguments. By type: the global's declaration; the value types also in the set.
std::map<tString, tString> gmapMadeTypes;
std::set<tString> gsetMadeValueTypes;
// The primitive types that have a global of the module to take "&out" and "&inout" arguments.
const char* const kOutPrimitives[] = {"int",   "uint",  "int8",  "uint8", "int16", "uint16", "int64",
                                      "uint64", "float", "double", "bool"};

bool IsOutPrimitive(const tString& asType) {
  for (const char* pType : kOutPrimitives) {
    if (asType == pType) return true;
  }
  return false;
}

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
  if (IsFixtureType(asType) || gmapMadeTypes.count(asType)) return "g_" + asType;
  for (const auto& var : kObjectGlobals) {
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

// The reference types whose returned handles are kept, each in a global "g_ret_<type>" of the
// calls module, so that later calls of the input use (and misuse) what earlier ones made or got:
// iterators, created objects and the results of casts.
std::set<tString> gsetResultTypes;

tString ResultGlobal(const tString& asType) { return gsetResultTypes.count(asType) ? "g_ret_" + asType : ""; }

// The type of the handle a declaration returns, or empty: "T@ Name(...)", "T @Name(...)"; constant
// handles and references to handles are left out.
tString ReturnedHandleType(const tString& asDecl) {
  const size_t lOpen = asDecl.find('(');
  if (lOpen == tString::npos) return "";
  const tString sHead = Trim(asDecl.substr(0, lOpen));
  const size_t lNameStart = sHead.find_last_of(" \t&@");
  if (lNameStart == tString::npos) return "";
  const tString sReturn = Trim(sHead.substr(0, lNameStart + 1));
  if (sReturn.find('@') == tString::npos || sReturn.find('&') != tString::npos || sReturn.rfind("const", 0) == 0)
    return "";
  return sReturn.substr(0, sReturn.find_first_of(" \t@"));
}

// A registered reference type whose handles a global can hold.
bool HoldsHandles(AngelScript::asIScriptEngine* apEngine, const tString& asType) {
  AngelScript::asITypeInfo* pType = apEngine->GetTypeInfoByName(asType.c_str());
  if (pType == nullptr || pType->GetSubTypeCount() > 0) return false;
  const char* pNamespace = pType->GetNamespace();
  if (pNamespace && *pNamespace) return false;
  const AngelScript::asQWORD lFlags = pType->GetFlags();
  return (lFlags & AngelScript::asOBJ_REF) && !(lFlags & AngelScript::asOBJ_NOHANDLE) &&
         !(lFlags & AngelScript::asOBJ_SCOPED);
}

// The name of a declaration: "opCast" of "cLightPoint@ opCast()".
tString DeclName(const tString& asDecl) {
  const size_t lOpen = asDecl.find('(');
  const tString sHead = Trim(asDecl.substr(0, lOpen == tString::npos ? asDecl.size() : lOpen));
  const size_t lNameStart = sHead.find_last_of(" \t&@");
  return lNameStart == tString::npos ? sHead : sHead.substr(lNameStart + 1);
}

bool IsConversion(const tString& asName) {
  return asName == "opCast" || asName == "opImplCast" || asName == "opConv" || asName == "opImplConv";
}

// The argument kind of one parameter declaration, or false for a kind this target leaves out.
eGroup GroupOf(const tString& asGlobal) {
  for (const auto& var : kObjectGlobals) {
    if (asGlobal == var.mpName) return var.mGroup;
  }
  return eGroup_Always;
}

bool ArgKind(tString asParam, eArgKind* apKind, tString* apEnum, tString* apResult) {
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
    *apResult = ResultGlobal(sType);
    *apKind = apEnum->empty() && apResult->empty() ? eArgKind_NullHandle : eArgKind_Handle;
    return true;
  }
  if (bOut) {
    // A result goes to a global of its type: a primitive's or a value type's fixture.
    if (IsOutPrimitive(sType)) {
      *apKind = eArgKind_Object;
      *apEnum = "g_out_" + sType;
      return true;
    }
    if (!gsetMadeValueTypes.count(sType)) return false;
    *apKind = eArgKind_Object;
    *apEnum = FixtureGlobal(sType);
    return true;
  }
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
  } else if (!FixtureGlobal(sType).empty() &&
             (asParam.find("&in") != tString::npos || gsetMadeValueTypes.count(sType))) {
    // A constant reference or a copy of a fixture type: the fixture object.
    *apKind = eArgKind_Object;
    *apEnum = FixtureGlobal(sType);
  } else {
    return false;
  }
  return true;
}

bool IsSceneGlobal(const tString& asGlobal) {
  for (const cSceneObject& object : kSceneObjects) {
    if (asGlobal == object.mpGlobal) return true;
  }
  return asGlobal.rfind("g_", 0) == 0 && IsSceneFixtureType(asGlobal.substr(2));
}

// asObject: the global through which a method is called, empty for a global function; asType:
// the method's type. abScene: the object is one of the scene fixture's.
void AddCallable(cFixture& aFixture, const tString& asDecl, const tString& asObject = "", bool abScene = false,
                 const tString& asType = "") {
  const size_t lOpen = asDecl.find('(');
  const size_t lClose = asDecl.rfind(')');
  if (lOpen == tString::npos || lClose == tString::npos || lClose < lOpen) return;
  const tString sHead = Trim(asDecl.substr(0, lOpen));
  const size_t lNameStart = sHead.find_last_of(" \t&@");
  cCallable callable;
  callable.msObject = asObject;
  callable.mbScene = abScene;
  callable.mbSound = GroupOf(asObject) == eGroup_Sound;
  callable.mbPopUps = GroupOf(asObject) == eGroup_PopUps;
  callable.msName = lNameStart == tString::npos ? sHead : sHead.substr(lNameStart + 1);
  // Casts and conversions are written as such (AddConversion); other operators are called by name.
  if (IsConversion(callable.msName)) return;
  callable.msResult = ResultGlobal(ReturnedHandleType(asDecl));
  // Ending the process and waiting for as long as asked are those functions' jobs, not faults;
  // the world's step and a character's step take the time of a frame from the engine.
  if (callable.msName == "FatalError" || callable.msName == "cSystem_Sleep") return;
  if (!abScene && !asObject.empty() && (callable.msName == "PostUpdate" || callable.msName == "Update")) return;
  if (abScene && LeftOutSceneMethod(callable.msName)) return;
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
    tString sEnum, sResult;
    if (!ArgKind(sParams.substr(lStart, lEnd - lStart), &kind, &sEnum, &sResult)) return;
    callable.mvArgs.push_back(kind);
    callable.mvEnumNames.push_back(sEnum);
    callable.mvResultNames.push_back(sResult);
    for (const cSceneObject& object : kSceneObjects) {
      if ((kind == eArgKind_Handle || kind == eArgKind_Object) && sEnum == object.mpGlobal) callable.mbScene = true;
    }
    if ((kind == eArgKind_Handle || kind == eArgKind_Object) && sEnum.rfind("g_", 0) == 0 &&
        IsSceneFixtureType(sEnum.substr(2)))
      callable.mbScene = true;
    if (kind == eArgKind_Handle || kind == eArgKind_Object) {
      callable.mbSound = callable.mbSound || GroupOf(sEnum) == eGroup_Sound;
      callable.mbPopUps = callable.mbPopUps || GroupOf(sEnum) == eGroup_PopUps;
    }
    lStart = lEnd + 1;
  }
  callable.mlDecl = DeclarationIndex(asType.empty() ? asDecl : asType + " " + asDecl);
  aFixture.mvCallables.push_back(std::move(callable));
}

// A cast or conversion registered on asType, applied to the object in the global asObject: a
// handle cast keeps its result, a value conversion drops it.
void AddConversion(cFixture& aFixture, const tString& asType, const tString& asDecl, const tString& asObject) {
  if (asObject.empty()) return;
  cCallable callable;
  callable.mbStatement = true;
  callable.mbScene = IsSceneGlobal(asObject);
  callable.mbSound = GroupOf(asObject) == eGroup_Sound;
  callable.mbPopUps = GroupOf(asObject) == eGroup_PopUps;
  const tString sTarget = ReturnedHandleType(asDecl);
  if (!sTarget.empty()) {
    if (ResultGlobal(sTarget).empty()) return;
    callable.msName = "@" + ResultGlobal(sTarget) + " = cast<" + sTarget + ">(" + asObject + ");";
  } else {
    const size_t lOpen = asDecl.find('(');
    const tString sHead = Trim(asDecl.substr(0, lOpen));
    tString sValue = Trim(sHead.substr(0, sHead.find_last_of(" \t")));
    if (sValue.rfind("const ", 0) == 0) sValue = Trim(sValue.substr(6));
    if (sValue.empty() || sValue.find_first_of("&@") != tString::npos) return;
    const tString sGuard = gsetMadeValueTypes.count(asType) ? "" : "if (" + asObject + " !is null) ";
    callable.msName = sGuard + "{ " + sValue + " v = " + sValue + "(" + asObject + "); }";
  }
  callable.mlDecl = DeclarationIndex(asType + " " + asDecl);
  aFixture.mvCallables.push_back(std::move(callable));
}

// The module's globals of the fixture types and the Setup() that makes them.
tString FixtureScript() {
  tString sGlobals, sSetup;
  for (const auto& var : kObjectGlobals) sGlobals += tString(var.mpType) + "@ " + var.mpName + ";\n";
  for (const auto& [sType, sDecl] : gmapMadeTypes) sGlobals += sDecl + "\n";
  for (const char* pType : kOutPrimitives) sGlobals += tString(pType) + " g_out_" + pType + ";\n";
  for (const cFixtureObject& object : kFixtureObjects) {
    sGlobals += tString(object.mpType) + "@ g_" + object.mpType + ";\n";
    sSetup += tString("  @g_") + object.mpType + " = " + object.mpMake + ";\n";
  }
  tString sClear;
  for (const tString& sType : gsetResultTypes) {
    sGlobals += sType + "@ " + ResultGlobal(sType) + ";\n";
    sClear += "  @" + ResultGlobal(sType) + " = null;\n";
  }
  tString sSceneSetup;
  for (const cFixtureObject& object : kSceneFixtureObjects) {
    sGlobals += tString(object.mpType) + "@ g_" + object.mpType + ";\n";
    sSceneSetup += tString("  @g_") + object.mpType + " = " + object.mpMake + ";\n";
  }
  return sGlobals + "void Setup() {\n" + sSetup + "}\nvoid SetupScene() {\n" + sSceneSetup +
         "}\nvoid ClearResults() {\n" + sClear + "}\nvoid main() {}\n";
}

// Prints how much of the registered API the target reaches: the methods on a type with a fixture
// object of all registered methods, the calls made of them, and the types left without one.
void PrintFixtureCoverage(const cFixture& aFixture) {
  size_t lMethods = 0, lCovered = 0, lMethodCalls = 0;
  std::map<tString, int> mapLeftOut;
  for (const tString& sLine : ScriptRegistrationManifest()) {
    if (sLine.rfind("method ", 0) != 0) continue;
    const size_t lTypeEnd = sLine.find(' ', 7);
    if (lTypeEnd == tString::npos) continue;
    const tString sType = sLine.substr(7, lTypeEnd - 7);
    ++lMethods;
    if (FixtureGlobal(sType).empty()) {
      ++mapLeftOut[sType];
    } else {
      ++lCovered;
    }
  }
  size_t lDeclarations = 0;
  for (const tString& sLine : ScriptRegistrationManifest())
    lDeclarations += sLine.rfind("function ", 0) == 0 || sLine.rfind("method ", 0) == 0 ? 1 : 0;
  for (const cCallable& callable : aFixture.mvCallables) lMethodCalls += callable.msObject.empty() ? 0 : 1;
  std::fprintf(stderr, "script api calls: %zu of %zu registered declarations can be called (%zu calls, %zu result types kept)\n",
               gvDeclarations.size(), lDeclarations, aFixture.mvCallables.size(), gsetResultTypes.size());
  std::fprintf(stderr, "script api calls: %zu of %zu registered methods have a fixture (%zu callable), %zu types without:",
               lCovered, lMethods, lMethodCalls, mapLeftOut.size());
  for (const auto& [sType, lNum] : mapLeftOut) std::fprintf(stderr, " %s(%d)", sType.c_str(), lNum);
  std::fprintf(stderr, "\n");
}

bool HasDefaultConstructor(AngelScript::asITypeInfo* apType) {
  for (AngelScript::asUINT i = 0; i < apType->GetBehaviourCount(); ++i) {
    AngelScript::asEBehaviours eBehaviour;
    AngelScript::asIScriptFunction* pFunc = apType->GetBehaviourByIndex(i, &eBehaviour);
    if (eBehaviour == AngelScript::asBEHAVE_CONSTRUCT && pFunc->GetParamCount() == 0) return true;
  }
  return false;
}

bool HasDefaultFactory(AngelScript::asITypeInfo* apType) {
  for (AngelScript::asUINT i = 0; i < apType->GetFactoryCount(); ++i) {
    if (apType->GetFactoryByIndex(i)->GetParamCount() == 0) return true;
  }
  return false;
}

// The registered types without a fixture object that the module can make on its own.
void FindMadeTypes(AngelScript::asIScriptEngine* apEngine) {
  for (AngelScript::asUINT i = 0; i < apEngine->GetObjectTypeCount(); ++i) {
    AngelScript::asITypeInfo* pType = apEngine->GetObjectTypeByIndex(i);
    const char* pNamespace = pType->GetNamespace();
    if (pType->GetSubTypeCount() > 0 || (pNamespace && *pNamespace)) continue;
    const tString sType = pType->GetName();
    if (!FixtureGlobal(sType).empty()) continue;
    const AngelScript::asQWORD lFlags = pType->GetFlags();
    if ((lFlags & AngelScript::asOBJ_VALUE) && HasDefaultConstructor(pType)) {
      gmapMadeTypes[sType] = sType + " g_" + sType + ";";
      gsetMadeValueTypes.insert(sType);
    } else if ((lFlags & AngelScript::asOBJ_REF) && !(lFlags & AngelScript::asOBJ_NOHANDLE) && HasDefaultFactory(pType)) {
      gmapMadeTypes[sType] = (lFlags & AngelScript::asOBJ_SCOPED) ? sType + " g_" + sType + ";"
                                                                   : sType + "@ g_" + sType + " = " + sType + "();";
    }
  }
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
    pFixture->mpSound = std::make_unique<cSoundModule>();
    gpSoundModule = pFixture->mpSound.get();
    pFixture->mpAI = std::make_unique<cAI>();
    SetEngineScriptModules(InputModules(*pFixture, nullptr, nullptr, nullptr));
    AngelScript::asIScriptEngine* pEngine = pFixture->mpScript->GetScriptEngine();
    pEngine->RegisterGlobalFunction("cGuiSet@ FuzzSet()", AngelScript::asFUNCTION(FuzzSet), AngelScript::asCALL_CDECL);
    pEngine->RegisterGlobalFunction("cImGui@ FuzzImGui()", AngelScript::asFUNCTION(FuzzImGui), AngelScript::asCALL_CDECL);
    pEngine->RegisterGlobalFunction("cWidgetTreeView@ FuzzTreeView()", AngelScript::asFUNCTION(FuzzTreeView),
                                    AngelScript::asCALL_CDECL);
    pEngine->RegisterGlobalFunction("cWidgetCollapsiblePaneContainer@ FuzzPanes()", AngelScript::asFUNCTION(FuzzPanes),
                                    AngelScript::asCALL_CDECL);
    // Scripts make no list items; the fixture's comes from a list box made here.
    pEngine->RegisterGlobalFunction("cWidgetItem@ FuzzItem()", AngelScript::asFUNCTION(FuzzItem), AngelScript::asCALL_CDECL);
    // Every handle type a registered function or method returns, or a cast gives, keeps its results.
    for (const tString& sLine : ScriptRegistrationManifest()) {
      tString sDecl;
      if (sLine.rfind("function ", 0) == 0) sDecl = sLine.substr(9);
      if (sLine.rfind("method ", 0) == 0 && sLine.find(' ', 7) != tString::npos) sDecl = sLine.substr(sLine.find(' ', 7) + 1);
      const tString sType = ReturnedHandleType(sDecl);
      if (!sType.empty() && HoldsHandles(pEngine, sType)) gsetResultTypes.insert(sType);
    }
    const std::string sPath = fuzz::WorkFolder() + "/calls.vks";
    {
      std::ofstream file(sPath);
      FindMadeTypes(pEngine);
      file << FixtureScript();
    }
    const tWString sWidePath = cString::To16Char(sPath);
    pFixture->mpModule.reset(pFixture->mpScript->CreateScriptModule("calls", sWidePath));
    if (pFixture->mpModule && !pFixture->mpModule->CreateFromFile(sWidePath, nullptr, nullptr, false)) {
      // Every method call stands on the module's globals: a module that does not build is the
      // target's own fault.
      std::fprintf(stderr, "the calls module does not build:\n%s\n", pFixture->mpScript->GetMessageBuffer().c_str());
      std::abort();
    }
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
      const tString sDecl = sLine.substr(lTypeEnd + 1);
      // The globals holding an object of the type, and whether each is the scene fixture's.
      std::vector<std::pair<tString, bool>> vObjectsOfType;
      if (IsFixtureType(sType)) {
        vObjectsOfType.push_back({"g_" + sType, IsSceneFixtureType(sType)});
      } else {
        for (const auto& var : kObjectGlobals) {
          if (pCompiled && sType == var.mpType) vObjectsOfType.push_back({var.mpName, false});
        }
        if (pCompiled && gmapMadeTypes.count(sType)) vObjectsOfType.push_back({"g_" + sType, false});
      }
      for (const auto& object : kObjects) {
        // The graphics fixtures: a mesh, a sub-mesh, a composite and a material.
        if (sType == object.mpType) vObjectsOfType.push_back({object.mpGlobal, false});
      }
      for (const cSceneObject& object : kSceneObjects) {
        if (sType == object.mpType) vObjectsOfType.push_back({object.mpGlobal, true});
      }
      if (pCompiled && !ResultGlobal(sType).empty()) vObjectsOfType.push_back({ResultGlobal(sType), false});
      for (const auto& [sObject, bScene] : vObjectsOfType) {
        if (IsConversion(DeclName(sDecl))) {
          AddConversion(*pFixture, sType, sDecl, sObject);
        } else {
          AddCallable(*pFixture, sDecl, sObject, bScene, sType);
        }
      }
    }
    for (const char* pWalk : kIteratorWalks) {
      cCallable walk;
      walk.msName = pWalk;
      walk.mbStatement = true;
      walk.mbScene = true;
      walk.mlDecl = kNoDeclaration;
      pFixture->mvCallables.push_back(walk);
    }
    gvDeclarationCalled.assign(gvDeclarations.size(), 0);
    PrintFixtureCoverage(*pFixture);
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

tString Literal(eArgKind aKind, const tString& asEnum, cReader& aReader, const tString& asResult = "") {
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
    case eArgKind_Handle: {
      // An odd byte gives the fixture object (or the kept result without one), an even one the kept
      // result when its second bit is set, else null.
      const uint8_t lByte = aReader.NextByte();
      if (lByte & 1) return asEnum.empty() ? asResult : asEnum;
      return (lByte & 2) && !asResult.empty() ? asResult : "null";
    }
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

// How many of the declarations the inputs called, printed as the process ends.
void PrintDeclarationsCalled() {
  size_t lCalled = 0;
  for (char bCalled : gvDeclarationCalled) lCalled += bCalled ? 1 : 0;
  std::fprintf(stderr, "script api calls: %zu of %zu declarations called\n", lCalled, gvDeclarations.size());
}

// One dictionary word per call the target can make: its pick and the argument bytes the reader
// takes for it (odd handle bytes, empty strings, zeros), so a mutation adds or swaps whole calls.
void WriteDictionary(const cFixture& aFixture, const char* apPath) {
  std::ofstream file(apPath);
  for (size_t i = 0; i < aFixture.mvCallables.size() && i < 0x10000; ++i) {
    std::string sWord = {static_cast<char>(i & 0xff), static_cast<char>((i >> 8) & 0xff)};
    for (eArgKind kind : aFixture.mvCallables[i].mvArgs) {
      switch (kind) {
        case eArgKind_Int: case eArgKind_Float: case eArgKind_Enum: sWord.append(4, '\0'); break;
        case eArgKind_Bool: case eArgKind_String: case eArgKind_WString: sWord.push_back('\0'); break;
        case eArgKind_Vector2f: case eArgKind_Vector2l: sWord.append(8, '\0'); break;
        case eArgKind_Vector3f: sWord.append(12, '\0'); break;
        case eArgKind_Color: sWord.append(16, '\0'); break;
        case eArgKind_Handle: sWord.push_back('\1'); break;
        case eArgKind_Object: case eArgKind_NullHandle: break;
      }
    }
    // libFuzzer takes words of up to 64 bytes.
    if (sWord.size() > 64) continue;
    const cCallable& callable = aFixture.mvCallables[i];
    file << "# " << (callable.msObject.empty() ? "" : callable.msObject + ".") << callable.msName << "\n";
    file << "call" << i << "=\"";
    for (unsigned char c : sWord) {
      char vHex[5];
      std::snprintf(vHex, sizeof(vHex), "\\x%02x", c);
      file << vHex;
    }
    file << "\"\n";
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  cFixture* pFixture = Fixture();
  // VYKE_FUZZ_DICTIONARY names the file the dictionary of calls is written to.
  if (const char* pPath = std::getenv("VYKE_FUZZ_DICTIONARY")) WriteDictionary(*pFixture, pPath);
  // At the normal end and at a sanitizer's report of a fault.
  std::atexit(PrintDeclarationsCalled);
  __sanitizer_set_death_callback(PrintDeclarationsCalled);
  return 0;
}

// Points the module's object globals at the input's objects, or at nothing, as a handle
// assignment does: most of the types count nothing (their worlds, modules and documents own
// them), the event database's parts count their users.
void SetObjectGlobals(cFixture* apFixture, std::initializer_list<const std::vector<cObjectVar>*> avVars) {
  if (apFixture->mpCompiled == nullptr) return;
  for (const auto& global : kObjectGlobals) {
    void* pObject = nullptr;
    for (const std::vector<cObjectVar>* pVars : avVars) {
      for (const cObjectVar& var : pVars ? *pVars : std::vector<cObjectVar>()) {
        if (std::strcmp(var.mpName, global.mpName) == 0) pObject = var.mpObject;
      }
    }
    const int lIdx = apFixture->mpCompiled->GetGlobalVarIndexByName(global.mpName);
    if (lIdx < 0) continue;
    const auto lIndex = static_cast<AngelScript::asUINT>(lIdx);
    int lTypeId = 0;
    apFixture->mpCompiled->GetGlobalVar(lIndex, nullptr, nullptr, &lTypeId);
    AngelScript::asIScriptEngine* pEngine = apFixture->mpCompiled->GetEngine();
    AngelScript::asITypeInfo* pType = pEngine->GetTypeInfoById(lTypeId);
    void** pHandle = static_cast<void**>(apFixture->mpCompiled->GetAddressOfGlobalVar(lIndex));
    if (*pHandle) pEngine->ReleaseScriptObject(*pHandle, pType);
    *pHandle = pObject;
    if (pObject) pEngine->AddRefScriptObject(pObject, pType);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::RunSignalHandlersOnOwnStack();
  cFixture* pFixture = Fixture();
  if (pFixture->mvCallables.empty() || !pFixture->mpContext || !pFixture->mpModule || alSize < 2) return 0;
  cReader reader(apData, alSize);
  tStringVec vCalls;
  bool bScene = false, bSound = false, bPopUps = false;
  while (!reader.AtEnd() && vCalls.size() < static_cast<size_t>(kMaxCalls)) {
    const uint32_t lPick = static_cast<uint32_t>(reader.NextByte()) | (static_cast<uint32_t>(reader.NextByte()) << 8);
    const cCallable& callable = pFixture->mvCallables[lPick % pFixture->mvCallables.size()];
    tString sCall = callable.msName;
    if (!callable.mbStatement) {
      // A kept result is null until a call returned one: a method call on null is left out, since the
      // library then leaks the temporaries of the value arguments it made.
      const bool bOnResult = callable.msObject.rfind("g_ret_", 0) == 0;
      sCall = (bOnResult ? "if (" + callable.msObject + " !is null) " : tString()) +
              (callable.msResult.empty() ? "" : "@" + callable.msResult + " = ") +
              (callable.msObject.empty() ? "" : callable.msObject + ".") + sCall + "(";
      for (size_t i = 0; i < callable.mvArgs.size(); ++i) {
        if (i > 0) sCall += ", ";
        sCall += Literal(callable.mvArgs[i], callable.mvEnumNames[i], reader, callable.mvResultNames[i]);
      }
      sCall += ");";
    }
    vCalls.push_back(sCall);
    if (callable.mlDecl < gvDeclarationCalled.size()) gvDeclarationCalled[callable.mlDecl] = 1;
    bScene = bScene || callable.mbScene;
    bSound = bSound || callable.mbSound;
    bPopUps = bPopUps || callable.mbPopUps;
  }
  // The module's own fixtures start anew: value types default-constructed, factories' objects
  // new, every handle null until set below.
  if (pFixture->mpCompiled && pFixture->mpCompiled->ResetGlobalVars(nullptr) < 0) {
    std::fprintf(stderr, "the calls module's globals do not reset\n");
    std::abort();
  }
  // A new GUI for the input: a set of 800 x 600 with its widgets, an immediate-mode GUI and a tree;
  // the set owns what is added to it, the GUI its graphics.
  cGui gui;
  gpSet = gui.CreateSet("fuzz", nullptr);
  gpSet->SetVirtualSize(cVector2f(800, 600), -1000, 1000);
  gpImGui = gui.CreateImGui("fuzz", gpSet);
  gpTreeView = gpSet->CreateWidgetTreeView(cVector3f(600, 300, 0), cVector2f(150, 150));
  gpItem = gpSet->CreateWidgetListBox(cVector3f(600, 500, 0), cVector2f(100, 80))->AddItem(tString("item"));
  gpPanes = gpSet->CreateWidgetCollapsiblePaneContainer(cVector3f(600, 10, 0));
  auto* pSingleSlider = new cWidgetSingleValueSlider(gpSet, nullptr, 0);
  gpSet->AddWidget(pSingleSlider, nullptr);
  auto* pRangeSlider = new cWidgetRangeSlider(gpSet, nullptr, 1);
  gpSet->AddWidget(pRangeSlider, nullptr);
  cGuiGfxElement* pGfx = gui.CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha);
  cGuiSkin skin("fuzz", &gui);
  cGuiSkinFont skinFont(&gui);
  const std::vector<cObjectVar> vGuiVars = {
      {"cWidgetSingleValueSlider", "gSingleSlider", pSingleSlider},
      {"cWidgetRangeSlider", "gRangeSlider", pRangeSlider},
      {"cGuiGfxElement", "gGfx", pGfx},
      {"cGuiGfxAnimation", "gGfxAnimation", pGfx ? pGfx->CreateAnimtion("anim") : nullptr},
      {"iGuiMaterial", "gGuiMaterial", gui.GetMaterial(eGuiMaterial_Alpha)},
      {"cGuiSkin", "gSkin", &skin},
      {"cGuiSkinFont", "gSkinFont", &skinFont},
      {"cGuiGlobalShortcut", "gShortcut", gpTreeView->AddShortcut(0, eKey_A)}};

  auto pPhysics = std::make_unique<cPhysicsFixture>();
  // The engine modules the module functions act on, new for the input (the sound and resources
  // modules, the generate module and the AI stay): worlds, cameras, viewports and physics worlds
  // made by a call go with the input.
  auto pPhysicsModule = std::make_unique<cPhysics>(&pPhysics->mLowLevel);
  auto pSceneModule = std::make_unique<cScene>(nullptr, pFixture->mpSound->mpResources.get(),
                                               pFixture->mpSound->mpSound.get(), pPhysicsModule.get(), nullptr,
                                               pFixture->mpAI.get(), &gui, nullptr, pFixture->mpGenerate.get(),
                                               nullptr);
  SetEngineScriptModules(InputModules(*pFixture, pSceneModule.get(), pPhysicsModule.get(), &gui));
  std::unique_ptr<cSceneFixture> pScene;
  if (bScene) pScene = std::make_unique<cSceneFixture>(pPhysics->Cloth(), gpSet);
  std::unique_ptr<cSoundFixture> pSound;
  if (bSound) pSound = std::make_unique<cSoundFixture>();
  auto pXml = std::make_unique<cXmlFixture>();
  auto pEvents = std::make_unique<cEventFixture>();
  cResourceVarsObject resourceVars;
  cAINodeContainer nodes("fuzz", "node", cVector3f(0.5f, 1, 0.5f));
  nodes.AddNode("first", 1, cVector3f(0, 0, 0));
  nodes.AddNode("second", 2, cVector3f(3, 0, 0));
  nodes.Compile();
  const std::vector<cObjectVar> vDataVars = {{"cResourceVarsObject", "gResourceVars", &resourceVars},
                                             {"cAINodeContainer", "gNodes", &nodes},
                                             {"cAINode", "gNode", nodes.GetNode(0)}};
  cColor pickedColor(1, 1);
  std::vector<tWString> vPickedFiles;
  std::vector<cObjectVar> vPopUps;
  if (bPopUps) {
    cGuiPopUpMessageBox* pBox = gpSet->CreatePopUpMessageBox(u"label", u"text", u"ok", u"", nullptr, nullptr);
    vPopUps = {{"cGuiPopUpMessageBox", "gMessageBox", pBox},
               {"iGuiPopUp", "gPopUp", static_cast<iGuiPopUp*>(pBox)},
               {"cGuiPopUpColorPicker", "gColorPicker",
                gpSet->CreatePopUpColorPicker(&pickedColor, nullptr, nullptr, nullptr, nullptr)},
               {"cGuiPopUpFilePicker", "gFilePicker",
                gpSet->CreatePopUpLoadFilePicker(vPickedFiles, false, cString::To16Char(fuzz::WorkFolder()), false,
                                                 nullptr, nullptr)}};
  }
  SetObjectGlobals(pFixture, {&vGuiVars, &pPhysics->mvVars, pSound ? &pSound->mvVars : nullptr, &pXml->mvVars,
                              &pEvents->mvVars, &vDataVars, &vPopUps});
  pFixture->mpContext->RunString(pFixture->mpModule.get(), "Setup();");
  if (pScene) pFixture->mpContext->RunString(pFixture->mpModule.get(), "SetupScene();");
  // One statement each, so a call refused or throwing does not keep the next from running. With
  // VYKE_FUZZ_SHOW_CALLS set, each is printed before it runs, for reading a found input.
  static const bool gbShowCalls = std::getenv("VYKE_FUZZ_SHOW_CALLS") != nullptr;
  for (const tString& sCall : vCalls) {
    if (gbShowCalls) std::fprintf(stderr, "call: %s\n", sCall.c_str());
    pFixture->mpContext->RunString(pFixture->mpModule.get(), sCall);
  }
  // A logic step of the scene after the calls, as the engine's next frame would take, reads what
  // they left; the kept results are let go while what they point at still stands.
  pSceneModule->Update(1.0f / 60);
  pSceneModule->PostUpdate(1.0f / 60);
  pFixture->mpContext->RunString(pFixture->mpModule.get(), "ClearResults();");
  // The widget handles own nothing; the descriptions are released by the next reset.
  pFixture->mpScript->GetMessageBuffer().clear();
  SetObjectGlobals(pFixture, {});
  SetEngineScriptModules(InputModules(*pFixture, nullptr, nullptr, nullptr));
  // The scene module's worlds and viewports go first, then the scene fixture, before the physics
  // world its cloth entity draws and the set its GUI set entity shows; the set before the skin a
  // call may have given it.
  pSceneModule.reset();
  pPhysicsModule.reset();
  pScene.reset();
  gui.DestroyImGui(gpImGui);
  gui.DestroySet(gpSet);
  gpImGui = nullptr;
  gpTreeView = nullptr;
  gpItem = nullptr;
  gpPanes = nullptr;
  gpSet = nullptr;
  return 0;
}
