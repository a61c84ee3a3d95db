#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/AINodeContainer.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/Node3D.h"
#include "engine/script/Event.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Color.h"
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/SmoothInterpolation.h"
#include "engine/system/XmlNode.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Every log call with its kind and label, read through the log's listener.
struct cLogLine {
  unsigned mlKind;
  tString msText;
  int mlLabel;
};
std::mutex gLogMutex;
std::vector<cLogLine> gvLog;
void ListenToLog(unsigned alKind, const tString& asText, int alLabel, int) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gvLog.push_back({alKind, asText, alLabel});
}

// A back end with the whole API registered, one per test: several tests leave the library's
// configuration failed on purpose.
class ScriptApiFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptApiRegistries();
    mpScript = std::make_unique<cLowLevelScriptAS>();
    SetLogListener(&ListenToLog);
    gvLog.clear();
    mpScript->RegisterScriptApi(nullptr);
    mvApiLog = gvLog;
    gvLog.clear();
    BeginScriptRegistration(mpScript.get());
  }
  void TearDown() override {
    SetLogListener(nullptr);
    SetGlobalFunctionPrefix("");
    BeginScriptRegistration(nullptr);
    mpScript.reset();
    ClearScriptApiRegistries();
  }


 public:
  // Builds one module of one section; null when it does not build.
  asIScriptModule* Build(const char* apCode) {
    asIScriptModule* pModule = mpScript->GetScriptEngine()->GetModule("frame", asGM_ALWAYS_CREATE);
    pModule->AddScriptSection("frame.vks", apCode);
    return pModule->Build() < 0 ? nullptr : pModule;
  }

  // Runs a function returning a float or an int; NaN when it does not finish.
  double Run(asIScriptModule* apModule, const char* apDecl) {
    asIScriptFunction* pFunc = apModule->GetFunctionByDecl(apDecl);
    if (pFunc == nullptr) return std::nan("");
    asIScriptContext* pContext = mpScript->GetScriptEngine()->CreateContext();
    pContext->Prepare(pFunc);
    double fResult = std::nan("");
    if (pContext->Execute() == asEXECUTION_FINISHED) {
      fResult = pFunc->GetReturnTypeId() == asTYPEID_FLOAT ? static_cast<double>(pContext->GetReturnFloat())
                                                           : static_cast<int>(pContext->GetReturnDWord());
    }
    pContext->Release();
    return fResult;
  }

 protected:
  size_t ManifestSize() const { return ScriptRegistrationManifest().size(); }

  std::unique_ptr<cLowLevelScriptAS> mpScript;
  std::vector<cLogLine> mvApiLog;
};

int gSleepArg = 0;
void TestSleep(unsigned alMilliSecs) { gSleepArg = static_cast<int>(alMilliSecs); }
tString gsPlatform = "Linux";
const tString& TestPlatformName() { return gsPlatform; }
int TestPlain(int a) { return a * 2; }

TEST_F(ScriptApiFrameTest, FullOrderRegistersWithoutErrorsAndAnEmptyModuleBuilds) {
  for (const cLogLine& line : mvApiLog) {
    EXPECT_FALSE(line.mlLabel & eLogLabel_Script) << line.msText;
    EXPECT_NE(line.mlKind, 2u) << line.msText;
  }
  const tStringVec& vManifest = ScriptRegistrationManifest();
  ASSERT_FALSE(vManifest.empty());
  EXPECT_EQ(vManifest.front(), "module enums");
  EXPECT_NE(std::find(vManifest.begin(), vManifest.end(), "module cScript"), vManifest.end());
  EXPECT_NE(Build("void main() {}"), nullptr) << mpScript->GetMessageBuffer();
}

// The areas are registered one after the other in a fixed order, each naming only what came
// before it: the manifest's module lines come in that order and each once.
TEST_F(ScriptApiFrameTest, ModulesRegisterInTheirFixedOrder) {
  const tStringVec vExpected = {
      "module enums",   "module math types", "module color",   "module date and id", "module string types",
      "module array",   "module containers", "module graphics", "module sound",      "module input",
      "module gui",     "module scene",      "module physics", "module data",        "module ai and events",
      "module cMath",   "module cString",    "module cSystem", "module engine",      "module cScript"};
  tStringVec vModules;
  for (const tString& sLine : ScriptRegistrationManifest())
    if (sLine.rfind("module ", 0) == 0) vModules.push_back(sLine);
  EXPECT_EQ(vModules, vExpected);
  // The array type is known to the class records right after its module, before the containers.
  const tStringVec& vManifest = ScriptRegistrationManifest();
  const auto itArray = std::find(vManifest.begin(), vManifest.end(), "type array");
  const auto itContainers = std::find(vManifest.begin(), vManifest.end(), "module containers");
  ASSERT_NE(itArray, vManifest.end());
  EXPECT_LT(itArray, itContainers);
}

// The registration switches single-quoted literals to characters: 'a' is the number 97, not a
// string.
TEST_F(ScriptApiFrameTest, SingleQuotedLiteralsAreCharacters) {
  EXPECT_EQ(mpScript->GetScriptEngine()->GetEngineProperty(asEP_USE_CHARACTER_LITERALS), 1u);
  asIScriptModule* pModule = Build("int Run() { uint8 c = 'a'; return c + 1; }");
  ASSERT_NE(pModule, nullptr) << mpScript->GetMessageBuffer();
  EXPECT_EQ(Run(pModule, "int Run()"), 98);
}

// The reference types scripts create or keep are registered with their own sizes; the other
// reference types with none.
TEST_F(ScriptApiFrameTest, KeptReferenceTypesCarryTheirOwnSize) {
  const std::pair<const char*, size_t> vTypes[] = {
      {"cAINodeIterator", sizeof(cAINodeIterator)},
      {"cXmlNodeListIterator", sizeof(cXmlNodeListIterator)},
      {"cPhysicsContactData", sizeof(cPhysicsContactData)},
      {"cEntity3DIterator", sizeof(cEntity3DIterator)},
      {"cNode3DIterator", sizeof(cNode3DIterator)},
      {"cLinearOscillation", sizeof(cLinearOscillation)},
      {"cSmoothInterpolationf", sizeof(cSmoothInterpolation<float>)},
      {"cSmoothInterpolationVec3", sizeof(cSmoothInterpolation<cVector3f>)},
      {"cEvent", 0},
  };
  for (const auto& [pName, lSize] : vTypes) {
    asITypeInfo* pType = mpScript->GetScriptEngine()->GetTypeInfoByName(pName);
    ASSERT_NE(pType, nullptr) << pName;
    EXPECT_EQ(pType->GetSize(), lSize) << pName;
  }
}

// Each value type is registered with the library's flags for what it is: plain data or not, which
// native constructor, destructor and assignment it has, and whether every member is a float or
// an integer. The matrix alone leaves out "all floats" (see its registration).
TEST_F(ScriptApiFrameTest, ValueTypesCarryTheFlagsOfWhatTheyAre) {
  constexpr asDWORD kPlain = asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS;
  constexpr asDWORD kAssigned = kPlain | asOBJ_APP_CLASS_CONSTRUCTOR | asOBJ_APP_CLASS_ASSIGNMENT;
  constexpr asDWORD kFloats = kAssigned | asOBJ_APP_CLASS_ALLFLOATS;
  constexpr asDWORD kInts = kAssigned | asOBJ_APP_CLASS_ALLINTS;
  constexpr asDWORD kIntsNoAssign = kPlain | asOBJ_APP_CLASS_CONSTRUCTOR | asOBJ_APP_CLASS_ALLINTS;
  constexpr asDWORD kStrings = asOBJ_VALUE | asOBJ_APP_CLASS | asOBJ_APP_CLASS_CONSTRUCTOR |
                               asOBJ_APP_CLASS_DESTRUCTOR | asOBJ_APP_CLASS_COPY_CONSTRUCTOR;
  const std::pair<const char*, asDWORD> vTypes[] = {
      {"cVector2f", kFloats},
      {"cVector3f", kFloats},
      {"cVector4f", kFloats},
      {"cMatrixf", kAssigned},
      {"cQuaternion", kFloats},
      {"cRect2f", kFloats},
      {"cPlanef", kFloats},
      {"cColor", kFloats},
      {"cVector2l", kInts},
      {"cVector3l", kInts},
      {"cDate", kInts},
      {"tID", kInts},
      {"cKeyPress", kIntsNoAssign},
      {"cGamepadInputData", kIntsNoAssign},
      {"cRect2l", kPlain | asOBJ_APP_CLASS_ALLINTS},
      {"tString", kStrings},
      {"tWString", kStrings},
  };
  for (const auto& [pName, lFlags] : vTypes) {
    asITypeInfo* pType = mpScript->GetScriptEngine()->GetTypeInfoByName(pName);
    ASSERT_NE(pType, nullptr) << pName;
    EXPECT_EQ(pType->GetFlags() & asOBJ_MASK_VALID_FLAGS, lFlags) << pName;
  }
}

// Every reference type of the API is a plain reference to the library, kept by the class records
// with no size and no saved code, and hands out its scriptable part, null for null.
TEST_F(ScriptApiFrameTest, EveryReferenceTypeIsAPlainReferenceWithAScriptableGetter) {
  size_t lTypes = 0;
  for (const tString& sLine : ScriptRegistrationManifest()) {
    if (sLine.rfind("type ", 0) != 0 || sLine.substr(sLine.rfind(' ') + 1) != "1") continue;
    const tString sName = sLine.substr(5, sLine.rfind(' ') - 5);
    SCOPED_TRACE(sName);
    ++lTypes;
    asITypeInfo* pType = mpScript->GetScriptEngine()->GetTypeInfoByName(sName.c_str());
    ASSERT_NE(pType, nullptr);
    EXPECT_EQ(pType->GetFlags() & (asOBJ_REF | asOBJ_VALUE | asOBJ_TEMPLATE), static_cast<asDWORD>(asOBJ_REF));
    const cScriptClassInfo* pInfo = FindScriptClassInfo(sName);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->mlKind, eScriptClassKind_Reference);
    EXPECT_EQ(pInfo->mlSize, 0u);
    EXPECT_EQ(pInfo->mlSavedVarType, 0);
    ASSERT_NE(pInfo->mpBaseObjectGetter, nullptr);
    EXPECT_EQ(pInfo->mpBaseObjectGetter(nullptr), nullptr);
  }
  EXPECT_GT(lTypes, 100u);
}

TEST_F(ScriptApiFrameTest, PrefixedFunctionsAreCalledByTheirScriptNames) {
  SetGlobalFunctionPrefix("cTest");
  // A global property keeps its name under a prefix, and lands in the list as declared.
  static int lPrefixedProperty = 0;
  RegisterGlobalProperty("int giUnprefixed", &lPrefixedProperty);
  EXPECT_EQ(ScriptRegistrationManifest().back(), "property int giUnprefixed");
  EXPECT_EQ(ScriptGlobalPropertyList().back().msDecl, "int giUnprefixed");
  RegisterGlobalFunction("void Sleep (uint alMilliSecs)", ScriptFunction(&TestSleep));
  RegisterGlobalFunction("const tString& GetPlatformName()", ScriptFunction(&TestPlatformName));
  EXPECT_EQ(ScriptGlobalFunctionList().back().msDecl, "const tString& cTest_GetPlatformName()");
  SetGlobalFunctionPrefix("");
  RegisterGlobalFunction("int TestPlain(int a)", ScriptFunction(&TestPlain));
  const tStringVec& vManifest = ScriptRegistrationManifest();
  ASSERT_GE(vManifest.size(), 3u);
  EXPECT_EQ(vManifest[vManifest.size() - 3], "function void cTest_Sleep (uint alMilliSecs)");
  EXPECT_EQ(vManifest[vManifest.size() - 2], "function const tString& cTest_GetPlatformName()");
  EXPECT_EQ(vManifest.back(), "function int TestPlain(int a)");

  asIScriptModule* pModule =
      Build("int Run() { cTest_Sleep(7); return cTest_GetPlatformName().length() * 100 + TestPlain(4); }");
  ASSERT_NE(pModule, nullptr) << mpScript->GetMessageBuffer();
  EXPECT_EQ(Run(pModule, "int Run()"), 508);
  EXPECT_EQ(gSleepArg, 7);
}

// Every module that names its functions with a class prefix clears it before it ends: after the
// whole API a function registered without setting a prefix keeps its own name.
TEST_F(ScriptApiFrameTest, TheApiLeavesNoPrefixBehindIt) {
  RegisterGlobalFunction("int TestAfterTheApi(int a)", ScriptFunction(&TestPlain));
  EXPECT_EQ(ScriptRegistrationManifest().back(), "function int TestAfterTheApi(int a)");
  asIScriptModule* pModule = Build("int Run() { return TestAfterTheApi(4); }");
  ASSERT_NE(pModule, nullptr) << mpScript->GetMessageBuffer();
  EXPECT_EQ(Run(pModule, "int Run()"), TestPlain(4));
}

int EventIdTimesTen(cEvent* apEvent) { return apEvent->GetId() * 10; }
cEvent* gpEvent = nullptr;
// The script gets a handle of its own.
cEvent* GetTestEvent() {
  gpEvent->AddRef();
  return gpEvent;
}

TEST_F(ScriptApiFrameTest, NamingAKnownTypeAgainReopensItForMoreMembers) {
  cScriptClassInfo* pInfo = FindScriptClassInfo("cEvent");
  ASSERT_NE(pInfo, nullptr);
  const size_t lMethods = pInfo->mvMethodDecls.size();
  const size_t lLines = ManifestSize();
  RegisterType("cEvent", 0, 0, 0);
  EXPECT_TRUE(gvLog.empty());
  EXPECT_EQ(ManifestSize(), lLines);
  EXPECT_EQ(GetCurrentScriptClassInfo(), pInfo);

  // Whatever size, flags and saved code come with the name, a known type keeps its own: a value
  // type named as a reference of another size stays the value type it was.
  cScriptClassInfo* pVector = FindScriptClassInfo("cVector2f");
  ASSERT_NE(pVector, nullptr);
  const int lVectorKind = pVector->mlKind;
  const uint64_t lVectorSize = pVector->mlSize;
  RegisterType("cVector2f", 64, eScriptObj_Ref, 3);
  EXPECT_TRUE(gvLog.empty());
  EXPECT_EQ(ManifestSize(), lLines);
  EXPECT_EQ(GetCurrentScriptClassInfo(), pVector);
  EXPECT_EQ(pVector->mlKind, eScriptClassKind_Value);
  EXPECT_EQ(pVector->mlKind, lVectorKind);
  EXPECT_EQ(pVector->mlSize, lVectorSize);
  EXPECT_EQ(pVector->mlSize, sizeof(cVector2f));
  EXPECT_EQ(pVector->mlSavedVarType, 11);
  EXPECT_EQ(mpScript->GetScriptEngine()->GetTypeInfoByName("cVector2f")->GetSize(), sizeof(cVector2f));

  RegisterType("cEvent", 0, 0, 0);
  RegisterMethodObj("int GetIdTimesTen()", ScriptFunction(&EventIdTimesTen), true);
  EXPECT_EQ(pInfo->mvMethodDecls.size(), lMethods + 1);
  EXPECT_EQ(ScriptRegistrationManifest().back(), "method cEvent int GetIdTimesTen()");
  RegisterGlobalFunction("cEvent@ GetTestEvent()", ScriptFunction(&GetTestEvent));

  gpEvent = new cEvent("greeting", 4, nullptr);
  asIScriptModule* pModule = Build("int Run() { return GetTestEvent().GetIdTimesTen(); }");
  ASSERT_NE(pModule, nullptr) << mpScript->GetMessageBuffer();
  EXPECT_EQ(Run(pModule, "int Run()"), 40);
  gpEvent->Release();
  gpEvent = nullptr;
  EXPECT_TRUE(gvLog.empty());
}

// Free functions bound as members, with the object after or before the script's arguments.
int EventHundredsLessLast(int alX, cEvent* apEvent) { return apEvent->GetId() * 100 - alX; }
int EventHundredsLessFirst(cEvent* apEvent, int alX) { return apEvent->GetId() * 100 - alX; }
int EventIdTimesLast(int alX, cEvent* apEvent) { return apEvent->GetId() * alX; }
int EventIdTimesFirst(cEvent* apEvent, int alX) { return apEvent->GetId() * alX; }

// The object-last flag of a free function bound as a method or an operator decides where the
// object arrives: 1 after the arguments, 0 before them. Each binding gets the event's id (4)
// and the script's number, whichever way round.
TEST_F(ScriptApiFrameTest, FreeMethodsAndOperatorsTakeTheObjectWhereTheirFlagSays) {
  RegisterType("cEvent", 0, 0, 0);
  RegisterMethodObj("int HundredsLessLast(int)", ScriptFunction(&EventHundredsLessLast), true);
  RegisterMethodObj("int HundredsLessFirst(int)", ScriptFunction(&EventHundredsLessFirst), false);
  RegisterOperatorObj("int opMul(int)", ScriptFunction(&EventIdTimesLast), true);
  RegisterOperatorObj("int opDiv(int)", ScriptFunction(&EventIdTimesFirst), false);
  // The back end's named-type form always takes the object last.
  ASSERT_TRUE(mpScript->RegisterClassMethodObjLast("cEvent", "int HundredsLessNamed(int)",
                                                   ScriptFunction(&EventHundredsLessLast)));
  RegisterGlobalFunction("cEvent@ GetTestEvent()", ScriptFunction(&GetTestEvent));
  ASSERT_TRUE(gvLog.empty());

  const struct {
    const char* mpCode;
    int mlResult;
  } kCases[] = {
      {"int Run() { return GetTestEvent().HundredsLessLast(3); }", 397},
      {"int Run() { return GetTestEvent().HundredsLessFirst(5); }", 395},
      {"int Run() { cEvent@ e = GetTestEvent(); return e * 6; }", 24},
      {"int Run() { cEvent@ e = GetTestEvent(); return e / 7; }", 28},
      {"int Run() { return GetTestEvent().HundredsLessNamed(9); }", 391},
  };
  gpEvent = new cEvent("greeting", 4, nullptr);
  for (const auto& c : kCases) {
    asIScriptModule* pModule = Build(c.mpCode);
    ASSERT_NE(pModule, nullptr) << c.mpCode << mpScript->GetMessageBuffer();
    EXPECT_EQ(Run(pModule, "int Run()"), c.mlResult) << c.mpCode;
  }
  gpEvent->Release();
  gpEvent = nullptr;
  EXPECT_TRUE(gvLog.empty());
}

// Starting a registration turns on character literals: a quoted single character is its code,
// not a one-letter string.
TEST_F(ScriptApiFrameTest, StartingARegistrationMakesQuotedCharactersNumbers) {
  asIScriptEngine* pEngine = mpScript->GetScriptEngine();
  ASSERT_GE(pEngine->SetEngineProperty(asEP_USE_CHARACTER_LITERALS, false), 0);
  BeginScriptRegistration(mpScript.get());
  EXPECT_EQ(pEngine->GetEngineProperty(asEP_USE_CHARACTER_LITERALS), 1u);
  asIScriptModule* pModule = Build("int Run() { int8 c = 'A'; return c + 1; }");
  ASSERT_NE(pModule, nullptr) << mpScript->GetMessageBuffer();
  EXPECT_EQ(Run(pModule, "int Run()"), 66);
  EXPECT_TRUE(gvLog.empty());
}

// A module's start hands over the back end only: the type the previous module left current and
// the prefix it left set carry on into the next, so its members and functions land where the
// earlier module's would.
TEST_F(ScriptApiFrameTest, ANewModuleGoesOnWithTheCurrentTypeAndPrefixLeftBehind) {
  RegisterType("cEvent", 0, 0, 0);
  cScriptClassInfo* pInfo = GetCurrentScriptClassInfo();
  ASSERT_NE(pInfo, nullptr);
  SetGlobalFunctionPrefix("cTest");
  BeginScriptRegistration(mpScript.get());
  EXPECT_EQ(GetCurrentScriptTypeName(), "cEvent");
  EXPECT_EQ(GetCurrentScriptClassInfo(), pInfo);
  RegisterMethodObj("int HundredsLessLast(int)", ScriptFunction(&EventHundredsLessLast), true);
  EXPECT_EQ(ScriptRegistrationManifest().back(), "method cEvent int HundredsLessLast(int)");
  RegisterGlobalFunction("cEvent@ GetTestEvent()", ScriptFunction(&GetTestEvent));
  EXPECT_EQ(ScriptRegistrationManifest().back(), "function cEvent@ cTest_GetTestEvent()");
  SetGlobalFunctionPrefix("");
  ASSERT_TRUE(gvLog.empty()) << gvLog.front().msText;

  gpEvent = new cEvent("greeting", 4, nullptr);
  asIScriptModule* pModule = Build("int Run() { return cTest_GetTestEvent().HundredsLessLast(3); }");
  ASSERT_NE(pModule, nullptr) << mpScript->GetMessageBuffer();
  EXPECT_EQ(Run(pModule, "int Run()"), 397);
  gpEvent->Release();
  gpEvent = nullptr;
}

// The graphics area goes on with the registration the area before it opened: handed another
// back end, it neither switches to that one (whose engine gets none of its types, nor its
// character literals) nor lets go of the current one.
TEST_F(ScriptApiFrameTest, TheGraphicsAreaGoesOnWithTheRegistrationAlreadyOpen) {
  auto pOther = std::make_unique<cLowLevelScriptAS>();
  asIScriptEngine* pOtherEngine = pOther->GetScriptEngine();
  ASSERT_EQ(pOtherEngine->GetEngineProperty(asEP_USE_CHARACTER_LITERALS), 0u);
  RegisterGraphicsScriptApi(pOther.get());
  EXPECT_EQ(GetCurrentScriptRegistration(), mpScript.get());
  EXPECT_EQ(pOtherEngine->GetTypeInfoByName("iVertexBuffer"), nullptr);
  EXPECT_EQ(pOtherEngine->GetTypeInfoByName("iTexture"), nullptr);
  EXPECT_EQ(pOtherEngine->GetEngineProperty(asEP_USE_CHARACTER_LITERALS), 0u);
  EXPECT_NE(mpScript->GetScriptEngine()->GetTypeInfoByName("iVertexBuffer"), nullptr);
}

cAINode* gpNode = nullptr;
cAINode* GetTestNode() { return gpNode; }

// An engine object reached by scripts keeps its own lifetime: handles taken, copied, kept in a
// global and all let go again, with the module that held them discarded, neither keep it nor
// destroy it, and the next script still reaches it.
TEST_F(ScriptApiFrameTest, LettingGoOfTheLastHandleLeavesAnEngineObjectAlone) {
  RegisterGlobalFunction("cAINode@ GetTestNode()", ScriptFunction(&GetTestNode));
  auto pNode = std::make_unique<cAINode>("door", 12, cVector3f(1, 2, 3));
  gpNode = pNode.get();
  asIScriptModule* pModule = Build(R"(
    cAINode@ gKept;
    int Keep() { cAINode@ a = GetTestNode(); cAINode@ b = a; @gKept = b; return gKept.GetID(); }
    int Drop() { @gKept = null; return gKept is null ? 1 : 0; })");
  ASSERT_NE(pModule, nullptr) << mpScript->GetMessageBuffer();
  EXPECT_EQ(Run(pModule, "int Keep()"), 12);
  EXPECT_EQ(Run(pModule, "int Drop()"), 1);
  pModule->Discard();
  mpScript->GetScriptEngine()->GarbageCollect();
  EXPECT_EQ(pNode->GetName(), "door");
  pModule = Build("int Id() { return GetTestNode().GetID(); }");
  ASSERT_NE(pModule, nullptr) << mpScript->GetMessageBuffer();
  EXPECT_EQ(Run(pModule, "int Id()"), 12);
  gpNode = nullptr;
  EXPECT_TRUE(gvLog.empty());
}

iScriptableReferenceClass* gpKeptCopy = nullptr;
// The script passes a handle of its own, which this keeps.
template <class T>
void KeepCopyTarget(T* apObject) {
  gpKeptCopy = apObject;
}

// A script copying one object it made into another copies the members only: the destination
// keeps its own count, so with more handles to the source than to it, it is released exactly
// when its own handles go.
TEST_F(ScriptApiFrameTest, CopyingAScriptMadeObjectKeepsTheDestinationsCount) {
  const struct {
    const char* msType;
    cScriptFuncPtr mKeep;
  } vTypes[] = {
      {"cFractalNoiseParams", ScriptFunction(&KeepCopyTarget<cFractalNoiseParams>)},
      {"cPhysicsContactData", ScriptFunction(&KeepCopyTarget<cPhysicsContactData>)},
      {"cBoundingVolume", ScriptFunction(&KeepCopyTarget<cBoundingVolume>)},
      {"cFrustum", ScriptFunction(&KeepCopyTarget<cFrustum>)},
      {"cLinearOscillation", ScriptFunction(&KeepCopyTarget<cLinearOscillation>)},
      {"cSmoothInterpolationf", ScriptFunction(&KeepCopyTarget<cSmoothInterpolation<float>>)},
      {"cSmoothInterpolationVec3", ScriptFunction(&KeepCopyTarget<cSmoothInterpolation<cVector3f>>)},
  };
  tString sCode;
  for (const auto& type : vTypes) {
    const tString sType = type.msType;
    RegisterGlobalFunction("void Keep(" + sType + "@ apObject)", type.mKeep);
    sCode += "int Copy" + sType + "() { " + sType + " a; " + sType + "@ h1 = @a; " + sType + "@ h2 = @a; " + sType +
             " b; Keep(@b); b = a; return 1; }\n";
  }
  EXPECT_TRUE(gvLog.empty());
  asIScriptModule* pModule = Build(sCode.c_str());
  ASSERT_NE(pModule, nullptr) << mpScript->GetMessageBuffer();
  for (const auto& type : vTypes) {
    SCOPED_TRACE(type.msType);
    gpKeptCopy = nullptr;
    EXPECT_EQ(Run(pModule, ("int Copy" + tString(type.msType) + "()").c_str()), 1);
    ASSERT_NE(gpKeptCopy, nullptr);
    // Only this test's handle is left.
    EXPECT_EQ(gpKeptCopy->GetRefCount(), 1);
    gpKeptCopy->Release();
  }
  gpKeptCopy = nullptr;
  EXPECT_TRUE(gvLog.empty());
}

cEvent* NewEvent() { return nullptr; }

TEST_F(ScriptApiFrameTest, EmptyArgumentListsAreSentToTheDefaultServices) {
  RegisterType("cEvent", 0, 0, 0);
  const size_t lLines = ManifestSize();
  RegisterFactory("", ScriptFunction(&NewEvent));
  RegisterConstruct("", ScriptFunction(&NewEvent));
  ASSERT_EQ(gvLog.size(), 2u);
  EXPECT_EQ(gvLog[0].msText,
            "ERROR: Default Factory constructor for class cEvent set incorrectly. Use RegisterFactoryDefault() instead \n");
  EXPECT_EQ(gvLog[1].msText,
            "ERROR: Default constructor for class cEvent set incorrectly. Use RegisterConstructDefault() instead \n");
  EXPECT_EQ(gvLog[0].mlLabel, eLogLabel_Script);
  EXPECT_EQ(ManifestSize(), lLines);
  // Nothing reached the library, so scripts still build.
  EXPECT_NE(Build("void f() {}"), nullptr) << mpScript->GetMessageBuffer();
}

void Nothing() {}

TEST_F(ScriptApiFrameTest, RefusedDeclarationIsLoggedTheRestRegistersAndBuildsFailAfterwards) {
  const size_t lLines = ManifestSize();
  RegisterGlobalFunction("void UsesMissing(cNoSuchType@ apThing)", ScriptFunction(&Nothing));
  RegisterGlobalFunction("void StillRegistered()", ScriptFunction(&Nothing));

  // One error line under the script label, then the library's own messages as they came.
  ASSERT_GE(gvLog.size(), 2u);
  EXPECT_EQ(gvLog[0].msText,
            "ERROR: Could not register global function with declaration 'void UsesMissing(cNoSuchType@ apThing)'. "
            "Error code: 'INVALID_DECLARATION'\n");
  EXPECT_EQ(gvLog[0].mlLabel, eLogLabel_Script);
  EXPECT_EQ(gvLog[0].mlKind, 2u);
  int lErrorLines = 0;
  for (const cLogLine& line : gvLog) lErrorLines += line.mlKind == 2 ? 1 : 0;
  EXPECT_EQ(lErrorLines, 1);
  EXPECT_NE(gvLog[1].msText.find(" : ERR  : Identifier 'cNoSuchType' is not a data type"), tString::npos)
      << gvLog[1].msText;
  EXPECT_TRUE(mpScript->GetMessageBuffer().empty());

  ASSERT_EQ(ManifestSize(), lLines + 1);
  EXPECT_EQ(ScriptRegistrationManifest().back(), "function void StillRegistered()");

  EXPECT_EQ(Build("void f() { StillRegistered(); }"), nullptr);
  EXPECT_NE(mpScript->GetMessageBuffer().find("Invalid configuration. Verify the registered application interface."),
            tString::npos)
      << mpScript->GetMessageBuffer();
}

int BrokenGet(void*) { return 1; }

// A type the library refuses takes its declarations down with it, each with its own error line:
// its method, and a global function that names it.
TEST_F(ScriptApiFrameTest, DeclarationsNamingARefusedTypeFailEachLogged) {
  RegisterType("cBroken", 0, eScriptObj_Ref | eScriptObj_Value, 0);
  RegisterMethodObj("int Get()", ScriptFunction(&BrokenGet), true);
  RegisterGlobalFunction("void UsesBroken(cBroken@ apThing)", ScriptFunction(&Nothing));
  const char* vStarts[] = {"ERROR: Could not register type 'cBroken' with size 0 and internal flags 3. Error code: '",
                           "ERROR: Could not register method 'int Get()' in type 'cBroken'. Error code: '",
                           "ERROR: Could not register global function with declaration 'void UsesBroken(cBroken@ "
                           "apThing)'. Error code: '"};
  std::vector<tString> vErrors;
  for (const cLogLine& line : gvLog)
    if (line.mlKind == 2) vErrors.push_back(line.msText);
  ASSERT_EQ(vErrors.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(vErrors[i].rfind(vStarts[i], 0), 0u) << vErrors[i];
  EXPECT_EQ(FindScriptClassInfo("cBroken"), nullptr);
}

// A callback interface whose name is taken fails alone: the viewport is registered with every
// declaration that does not name it.
TEST(ScriptApiViewportTest, ATakenCallbackInterfaceNameLeavesTheViewportsOtherDeclarations) {
  ClearScriptApiRegistries();
  auto pScript = std::make_unique<cLowLevelScriptAS>();
  static int lTaken = 0;
  ASSERT_GE(pScript->GetScriptEngine()->RegisterGlobalProperty("int iRendererCallback", &lTaken), 0);
  SetLogListener(&ListenToLog);
  gvLog.clear();
  pScript->RegisterScriptApi(nullptr);
  SetLogListener(nullptr);
  const auto Count = [](const tString& asPiece) {
    return std::count_if(gvLog.begin(), gvLog.end(),
                         [&](const cLogLine& aLine) { return aLine.msText.find(asPiece) != tString::npos; });
  };
  EXPECT_EQ(Count("Could not register interface 'iRendererCallback'. Error code: '"), 1);
  EXPECT_EQ(Count("Could not register method 'void AddRendererCallback("), 1);
  EXPECT_EQ(Count("Could not register method 'void RemoveRendererCallback("), 1);
  EXPECT_EQ(Count("Could not register"), 3);
  const cScriptClassInfo* pViewport = FindScriptClassInfo("cViewport");
  ASSERT_NE(pViewport, nullptr);
  EXPECT_EQ(pViewport->mvMethodDecls.size(), 26u);
  EXPECT_NE(FindScriptInterfaceInfo("iViewportCallback"), nullptr);
  BeginScriptRegistration(nullptr);
  pScript.reset();
  ClearScriptApiRegistries();
}

TEST_F(ScriptApiFrameTest, DuplicateRegistrationsAreRefusedAndTheOthersStay) {
  mpScript->RegisterEnum("eKey");
  ASSERT_FALSE(gvLog.empty());
  EXPECT_EQ(gvLog[0].msText, "ERROR: Could not register enum 'eKey'. Error code: 'ALREADY_REGISTERED'\n");

  // A refused value leaves the values before it, and those after it are still registered.
  gvLog.clear();
  EXPECT_TRUE(mpScript->RegisterEnum("eTwice"));
  EXPECT_TRUE(mpScript->RegisterEnumValue("eTwice", "eTwice_A", 1));
  EXPECT_FALSE(mpScript->RegisterEnumValue("eTwice", "eTwice_A", 2));
  EXPECT_TRUE(mpScript->RegisterEnumValue("eTwice", "eTwice_B", 3));
  ASSERT_FALSE(gvLog.empty());
  EXPECT_EQ(gvLog[0].msText,
            "ERROR: Could not register enum value 'eTwice_A' with value 2 in enum 'eTwice'. Error code: "
            "'ALREADY_REGISTERED'\n");
  EXPECT_EQ(FindScriptEnum("eTwice")->mvValues, (std::vector<int>{1, 3}));
  const tStringVec& vManifest = ScriptRegistrationManifest();
  EXPECT_EQ(vManifest[vManifest.size() - 2], "enumvalue eTwice eTwice_A 1");
  EXPECT_EQ(vManifest.back(), "enumvalue eTwice eTwice_B 3");

  gvLog.clear();
  RegisterGlobalFunction("void Twice()", ScriptFunction(&Nothing));
  RegisterGlobalFunction("void Twice()", ScriptFunction(&Nothing));
  ASSERT_FALSE(gvLog.empty());
  EXPECT_EQ(gvLog[0].msText,
            "ERROR: Could not register global function with declaration 'void Twice()'. Error code: "
            "'ALREADY_REGISTERED'\n");
}

// ---- Value types by value through native calls ----

template <class tType, class tElem>
struct cRoundTrip {
  static inline std::vector<size_t> mvOffsets;
  static inline std::vector<double> mvReceived;

  static void Construct(void* apMemory) { new (apMemory) tType(); }
  // Records what arrived and returns each member plus one.
  static tType Pass(tType aValue) {
    mvReceived.clear();
    tType result = aValue;
    for (size_t lOffset : mvOffsets) {
      tElem member;
      std::memcpy(&member, reinterpret_cast<const char*>(&aValue) + lOffset, sizeof(member));
      mvReceived.push_back(static_cast<double>(member));
      member = static_cast<tElem>(member + 1);
      std::memcpy(reinterpret_cast<char*>(&result) + lOffset, &member, sizeof(member));
    }
    return result;
  }
};

template <class tType, class tElem>
void CheckRoundTrip(ScriptApiFrameTest* apTest, cLowLevelScriptAS* apScript, const tString& asName,
                    const std::vector<std::pair<const char*, size_t>>& avMembers, uint32_t alAllFlag) {
  using tTrip = cRoundTrip<tType, tElem>;
  EXPECT_EQ(ScriptTypeTraits<tType>(), asGetTypeTraits<tType>()) << asName;
  RegisterType(asName, sizeof(tType), eScriptObj_Value | eScriptObj_POD | ScriptTypeTraits<tType>() | alAllFlag, 0);
  RegisterConstructDefault(ScriptFunction(&tTrip::Construct));
  const tString sElem = std::is_floating_point_v<tElem> ? "float" : "int";
  tTrip::mvOffsets.clear();
  tString sFill, sSum;
  double fExpected = 0;
  double fWeight = 1;
  for (size_t i = 0; i < avMembers.size(); ++i) {
    RegisterProperty(sElem + " " + avMembers[i].first, static_cast<int>(avMembers[i].second));
    tTrip::mvOffsets.push_back(avMembers[i].second);
    sFill += tString("v.") + avMembers[i].first + " = " + std::to_string(i + 1) + "; ";
    sSum += tString(i ? " + " : "") + "r." + avMembers[i].first + " * " + std::to_string(static_cast<int>(fWeight));
    fExpected += static_cast<double>(i + 2) * fWeight;
    fWeight *= 10;
  }
  RegisterGlobalFunction(asName + " Pass" + asName + "(" + asName + " aValue)", ScriptFunction(&tTrip::Pass));
  const tString sCode = "float Run() { " + asName + " v; " + sFill + asName + " r = Pass" + asName + "(v); return " +
                        sSum + "; }";
  asIScriptModule* pModule = apTest->Build(sCode.c_str());
  ASSERT_NE(pModule, nullptr) << apScript->GetMessageBuffer();
  EXPECT_EQ(apTest->Run(pModule, "float Run()"), fExpected) << asName;
  std::vector<double> vSent;
  for (size_t i = 0; i < avMembers.size(); ++i) vSent.push_back(static_cast<double>(i + 1));
  EXPECT_EQ(tTrip::mvReceived, vSent) << asName;
}

TEST_F(ScriptApiFrameTest, ValueTypesWithTraitFlagsPassAndReturnByValue) {
  CheckRoundTrip<cVector2f, float>(this, mpScript.get(), "tTestVector2f",
                                   {{"x", offsetof(cVector2f, x)}, {"y", offsetof(cVector2f, y)}},
                                   eScriptObj_AppClassAllFloats);
  CheckRoundTrip<cVector3f, float>(
      this, mpScript.get(), "tTestVector3f",
      {{"x", offsetof(cVector3f, x)}, {"y", offsetof(cVector3f, y)}, {"z", offsetof(cVector3f, z)}},
      eScriptObj_AppClassAllFloats);
  CheckRoundTrip<cVector4f, float>(this, mpScript.get(), "tTestVector4f",
                                   {{"x", offsetof(cVector4f, x)},
                                    {"y", offsetof(cVector4f, y)},
                                    {"z", offsetof(cVector4f, z)},
                                    {"w", offsetof(cVector4f, w)}},
                                   eScriptObj_AppClassAllFloats);
  CheckRoundTrip<cColor, float>(
      this, mpScript.get(), "tTestColor",
      {{"r", offsetof(cColor, r)}, {"g", offsetof(cColor, g)}, {"b", offsetof(cColor, b)}, {"a", offsetof(cColor, a)}},
      eScriptObj_AppClassAllFloats);
  CheckRoundTrip<cVector2l, int>(this, mpScript.get(), "tTestVector2l",
                                 {{"x", offsetof(cVector2l, x)}, {"y", offsetof(cVector2l, y)}},
                                 eScriptObj_AppClassAllInts);
  CheckRoundTrip<cVector3l, int>(
      this, mpScript.get(), "tTestVector3l",
      {{"x", offsetof(cVector3l, x)}, {"y", offsetof(cVector3l, y)}, {"z", offsetof(cVector3l, z)}},
      eScriptObj_AppClassAllInts);
  for (const cLogLine& line : gvLog) ADD_FAILURE() << line.msText;
}

}  // namespace
}  // namespace vyke
