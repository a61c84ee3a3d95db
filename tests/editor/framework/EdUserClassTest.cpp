/*
 * Exercises user class definitions from XML text to saved values. A test writes definition files
 * into the temporary folders "a" and "b", adds both to the engine's resources and then compiles,
 * in that order. A compiled definition gives a tree of classes, a class gives its variables and
 * components by category number, and an instance made from it holds editable values that go to XML
 * or a map and back. Components and enums come from a globals file that SetUp writes and some
 * tests replace or remove. Errors are checked through captured log lines, or through a child
 * process that must end with code 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdUserClass.h"
#include "editor/framework/EdVar.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Definition files written by each test into two resource folders of the editor's engine.
class EdUserClassTest : public test::cEdWindowTest {
 protected:
  void SetUp() override {
    cEdWindowTest::SetUp();
    // A fatal assertion in the base SetUp leaves just that function, so this one has to stop by
    // itself before it uses an engine that may not be there.
    if (HasFatalFailure()) return;
    // Only the definitions each test writes are found, not the program's own.
    mpEngine->GetResources()->GetFileSearcher()->ClearAll();
    // The globals file is looked up as editor/userclasses/Globals.def, so these folders must exist
    // under "a" with just these names. Folder "b" starts empty and serves as the second source of
    // a definition.
    mFolder.MakeFolder("a/editor/userclasses");
    mFolder.MakeFolder("b");
    // Tagged uses Lit, so a class naming Tagged gets Lit's variable too. LoopA and LoopB name each
    // other and serve the recursion test. The enum Mood starts with Calm, the value that stands in
    // for a default the enum lacks.
    mFolder.Write("a/editor/userclasses/Globals.def", R"(<Globals>
  <Components>
    <Comp Name="Lit"><InstanceVars><Var Name="Glow" Type="Float" DefaultValue="0.5" /></InstanceVars></Comp>
    <Comp Name="Tagged" UsesComponents="Lit"><InstanceVars><Var Name="Tag" /></InstanceVars></Comp>
    <Comp Name="LoopA" UsesComponents="LoopB"><InstanceVars><Var Name="A" /></InstanceVars></Comp>
    <Comp Name="LoopB" UsesComponents="LoopA"><InstanceVars><Var Name="B" /></InstanceVars></Comp>
  </Components>
  <Enums>
    <Enum Name="Mood"><V Name="Calm" /><V Name="Angry" /></Enum>
  </Enums>
</Globals>)");
  }
  // Kept out of SetUp so that a test can write its files first. It is also called again after the
  // searcher was cleared, to search the folders afresh.
  void AddFolders() {
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("a"), true);
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("b"), true);
  }
  // Registers the element names of categories 0 and 2; these numbers are what GetVariable and
  // CreateInstance take later. Category 1 stays unnamed. The check is an EXPECT because gtest's
  // ASSERT macros can't be used in a function that returns a value.
  std::unique_ptr<cEdUserClassDefinition> Compile(const std::string& asFile = "Things.def") {
    auto pDef = std::make_unique<cEdUserClassDefinition>(asFile);
    pDef->SetCategoryName(0, "EditorSetupVars");
    pDef->SetCategoryName(2, "InstanceVars");
    EXPECT_TRUE(pDef->Compile());
    return pDef;
  }
  // Gives the names in index order, so that one comparison checks which variables an instance has,
  // their order and that none is there twice.
  static std::vector<std::u16string> Names(const cEdClassInstance* apInstance) {
    std::vector<std::u16string> v;
    for (int i = 0; i < apInstance->GetVarInstanceNum(); ++i) v.push_back(apInstance->GetVarInstance(i)->GetName());
    return v;
  }

  test::cTempFolder mFolder;
};

// No file of that name exists in either folder. Compile still returns true, as the helper expects,
// and leaves an empty tree: callers must be ready for a null default class.
TEST_F(EdUserClassTest, AMissingDefinitionCompilesToNothing) {
  AddFolders();
  auto pDef = Compile("Nowhere.def");
  EXPECT_EQ(pDef->GetTopClassNum(), 0);
  EXPECT_EQ(pDef->GetDefaultClass(), nullptr);
}

// Door's component list has leading blanks, an empty entry and repeats. Commas and blanks both
// separate, empty entries drop out and a repeated name counts once, so " Tagged,,Lit  Tagged ,Lit"
// gives Tagged, then Lit.
TEST_F(EdUserClassTest, ClassesOfBothFilesFormOneTree) {
  // The parent of Door is read later, in the other file; Prop is a base class.
  mFolder.Write("a/Things.def", R"(<Defs><Classes>
  <BaseClass Name="Prop"><InstanceVars><Var Name="Mass" Type="Float" DefaultValue="1" /></InstanceVars></BaseClass>
  <Class Name="Door" InheritsFrom="Static" UsesComponents=" Tagged,,Lit  Tagged ,Lit">
    <InstanceVars>
      <Var Name="Mass" Type="Float" DefaultValue="20" />
      <Group Name="Lock"><Var Name="Locked" Type="Bool" /><Group Name="Key" Type="String" Value="none" /></Group>
      <Var Name="Mood" Type="Enum" EnumType="Mood" DefaultValue="Bored" />
    </InstanceVars>
  </Class>
</Classes></Defs>)");
  // Static opens the group "Lock" that Door also uses in the other file, so both must end up with
  // one shared group. Window is there to give Static a second child.
  mFolder.Write("b/Things.def", R"(<Defs><Classes>
  <Class Name="Static" InheritsFrom="Prop" DefaultChild="Nope">
    <InstanceVars>
      <Group Name="Lock"><Var Name="Code" Type="Int" /></Group><Var Name="Odd" Type="Whatever" />
    </InstanceVars>
  </Class>
  <Class Name="Window" InheritsFrom="Static" />
</Classes></Defs>)");
  AddFolders();
  auto pDef = Compile();
  // Three classes and a base class give one top class: Prop is skipped as a base class, and Door
  // and Window hang below Static.
  ASSERT_EQ(pDef->GetTopClassNum(), 1);
  cEdUserClass* pStatic = pDef->GetTopClass(0);
  EXPECT_EQ(pStatic->GetName(), u"Static");
  // "Nope" names no child: the first attached one is the default.
  ASSERT_EQ(pStatic->GetChildNum(), 2);
  EXPECT_EQ(pStatic->GetDefaultChild()->GetName(), u"Door");
  // The default class is reached by going down from the top class through its default child, so it
  // is Door and not Static.
  EXPECT_EQ(pDef->GetDefaultClass()->GetName(), u"Door");
  cEdUserClass* pDoor = pDef->FindClass(u"Door");
  // The base class is part of the full name even though it is no top class. The second call must
  // give the same text, so building the name may not add to what an earlier call left.
  EXPECT_EQ(pDoor->GetFullName(), u"Prop.Static.Door");
  EXPECT_EQ(pDoor->GetFullName(), u"Prop.Static.Door");
  ASSERT_EQ(pDoor->GetComponents().size(), 2u);
  EXPECT_EQ(pDoor->GetComponents()[0]->GetName(), u"Tagged");
  EXPECT_EQ(pDoor->GetComponents()[1]->GetName(), u"Lit");

  // A type nobody registered reads as text; a group in a group is a variable of the outer one.
  EXPECT_EQ(pStatic->GetVariable(2, u"Odd")->GetType(), eEdVarType_String);
  // Key is written as a Group element inside the group Lock. It becomes a String variable of Door,
  // and its default comes from the attribute Value, where Var elements use DefaultValue.
  iEdVar* pKey = pDoor->GetVariable(2, u"Key");
  ASSERT_NE(pKey, nullptr);
  EXPECT_EQ(pKey->GetDefaultValue(), u"none");
  // These compare addresses, not texts: variables of equally named groups point to one shared
  // name, also across classes and files. The input panels use such pointers as keys of their
  // panes.
  EXPECT_EQ(pKey->GetGroup(), pDoor->GetVariable(2, u"Locked")->GetGroup());
  EXPECT_EQ(pKey->GetGroup(), pStatic->GetVariable(2, u"Code")->GetGroup());
  EXPECT_EQ(*pKey->GetGroup(), "Lock");
  // The global enum's first value replaces a default it lacks.
  EXPECT_EQ(pDoor->GetVariable(2, u"Mood")->GetDefaultValue(), u"Calm");

  // Ancestors first, each followed by its components; a redeclared variable keeps its first
  // place with the derived default.
  std::unique_ptr<cEdUserClassInstance> pValues(pDoor->CreateInstance(2));
  // Prop gives Mass, Static gives Code and Odd, Door gives Locked, Key and Mood, and the
  // components add Tag and Glow. Door's own Mass makes no second entry but turns the default 1
  // into 20. Lit is reached through Tagged and through Door itself, yet Glow comes once.
  EXPECT_EQ(Names(pValues.get()), (std::vector<std::u16string>{u"Mass", u"Code", u"Odd", u"Locked", u"Key", u"Mood",
                                                               u"Tag", u"Glow"}));
  EXPECT_EQ(pValues->GetVarInstanceByName(u"Mass")->GetValue(), u"20");
  // A Bool declared without a default starts as the text "false", not as an empty string.
  EXPECT_EQ(pValues->GetVarInstanceByName(u"Locked")->GetValue(), u"false");
  std::unique_ptr<cEdUserClassInstance> pSetup(pDoor->CreateInstance(0));
  // No class here declares EditorSetupVars. The result is an instance without variables, not a
  // null pointer, so callers can read its count.
  EXPECT_EQ(pSetup->GetVarInstanceNum(), 0);
}

// Loop names LoopA, LoopA names LoopB, and LoopB names LoopA again. Without a stop at the third
// step, creating the components would go on without end.
TEST_F(EdUserClassTest, ComponentsUsingEachOtherAreStopped) {
  mFolder.Write("a/Things.def", R"(<Defs><Classes><Class Name="Loop" UsesComponents="LoopA" /></Classes></Defs>)");
  AddFolders();
  // The capture has to begin before Compile, since the message is logged while the components are
  // created.
  test::cLogCapture log;
  auto pDef = Compile();
  // LoopB names LoopA while LoopA is being read: reported, and the entry skipped.
  EXPECT_EQ(log.CountContaining("on creating component \"LoopA\" - recursively uses itself as component!"), 1);
  cEdUserClass* pLoop = pDef->FindClass(u"Loop");
  // The class lists just the component it names itself. LoopB belongs to LoopA and adds its
  // variable through it, which is why the instance below has both A and B.
  ASSERT_EQ(pLoop->GetComponents().size(), 1u);
  std::unique_ptr<cEdUserClassInstance> pValues(pLoop->CreateInstance(2));
  EXPECT_EQ(Names(pValues.get()), (std::vector<std::u16string>{u"A", u"B"}));
}

// One class holds a variable for each attribute rule, so a single Compile covers them. The static
// casts below rely on the Type given in the XML.
TEST_F(EdUserClassTest, VariableTypesReadTheirOwnAttributes) {
  mFolder.Write("a/Things.def", R"(<Defs><Classes><Class Name="All"><InstanceVars>
  <Var Name="Flat" Type="Float" Min="2" Max="2" Slider="true" UseLogScale="true" />
  <Var Name="Log" Type="Float" Min="0.1" Max="10" Slider="true" UseLogScale="true" StrictRange="true" />
  <Var Name="Zero" Type="Float" Min="0" Max="10" UseLogScale="true" />
  <Var Name="Sound" Type="File" ResType="Sound" Extensions="ogg wav" />
  <Var Name="Any" Type="File" ResType="Odd" Extensions="txt, ,cfg&#9;ini" />
  <Var Name="Local" Type="Enum"><V Name="Up" /><V Name="Down" /></Var>
  <Var Name="Cb" Type="Function" ReturnType="bool" Params="void" />
  <Var Name="Hit" Type="Function" Params="const tString &amp; asName,  float afAmount" />
  <Var Name="Bad" Type="Function" Params="int alX, lonely" />
  <Var Name="Links" Type="Connection" ConnectableTypes="Area, Light Box,," MaxConnections="3" />
  <Var Name="Col" Type="Color" />
</InstanceVars></Class></Classes></Defs>)");
  AddFolders();
  auto pDef = Compile();
  cEdUserClass* pAll = pDef->FindClass(u"All");
  auto get = [&](const char16_t* asName) { return pAll->GetVariable(2, asName); };
  // Min and Max are both 2, which leaves no range to slide over, so the slider request is dropped.
  // The log scale stays, as the minimum is above zero.
  auto* pFlat = static_cast<cEdVarFloat*>(get(u"Flat"));
  EXPECT_FALSE(pFlat->HasSlider());
  EXPECT_TRUE(pFlat->UsesLogScale());
  auto* pLog = static_cast<cEdVarFloat*>(get(u"Log"));
  EXPECT_TRUE(pLog->HasSlider() && pLog->UsesLogScale() && pLog->HasStrictRange());
  // A minimum of 0 has no finite logarithm, so the request for a log scale is dropped, while 0.1
  // in the variable Log keeps it.
  EXPECT_FALSE(static_cast<cEdVarFloat*>(get(u"Zero"))->UsesLogScale());
  auto* pSound = static_cast<cEdVarFile*>(get(u"Sound"));
  EXPECT_EQ(pSound->GetResType(), 5);
  // A known resource type brings its own file kinds, so the "ogg wav" of the definition is not
  // taken over. An unknown one, as for Any below, turns into the custom type and its extensions
  // are read.
  EXPECT_TRUE(pSound->GetExtensions().empty());
  auto* pAny = static_cast<cEdVarFile*>(get(u"Any"));
  EXPECT_EQ(pAny->GetResType(), cEdVarFile::kResTypeCustom);
  // Commas, blanks and the tab written as an XML character reference all separate extensions. The
  // blank entry between two commas leaves nothing behind.
  EXPECT_EQ(pAny->GetExtensions(), (tWStringVec{u"txt", u"cfg", u"ini"}));
  auto* pLocal = static_cast<cEdVarEnum*>(get(u"Local"));
  // No EnumType is named, so the variable makes a type from its own V elements and gives it its
  // own name. Without a DefaultValue the first value, Up, is the default.
  ASSERT_NE(pLocal->GetEnumType(), nullptr);
  EXPECT_EQ(pLocal->GetEnumType()->GetName(), u"Local");
  EXPECT_EQ(pLocal->GetDefaultValue(), u"Up");
  auto* pCb = static_cast<cEdVarFunction*>(get(u"Cb"));
  EXPECT_TRUE(pCb->GetParamTypes().empty());
  // A function returning bool gets a body with "return true;", so the pasted text compiles. A void
  // one, as OnHit below, gets an empty body.
  EXPECT_EQ(pCb->GetDeclaration(u"OnUse"), u"bool OnUse()\n{\n\treturn true;\n}");
  auto* pHit = static_cast<cEdVarFunction*>(get(u"Hit"));
  // The last word of a parameter is its name and the words before it are the type, so "const
  // tString &" stays whole. The two blanks after the comma shrink to one in the output.
  EXPECT_EQ(pHit->GetDeclaration(u"OnHit"), u"void OnHit(const tString & asName, float afAmount)\n{\n}");
  // Reading stops at "lonely", but the parameter before it is kept and the variable stays in its
  // class, although Load reports failure for such a list.
  EXPECT_EQ(static_cast<cEdVarFunction*>(get(u"Bad"))->GetParamNames(), tWStringVec{u"alX"});
  {
    // "void" alone is no parameter; a lone other word is a parameter without a name.
    cXmlElement fn("Var", nullptr);
    fn.SetAttributeString("Name", "OnStart");
    for (auto [pParams, bLoads] : {std::pair{"void", true}, {"lonely", false}, {"int alX, float afY", true}}) {
      fn.SetAttributeString("Params", pParams);
      // A new variable for each case, so that no parameters from an earlier one can be mixed into
      // the result.
      cEdVarFunction var;
      EXPECT_EQ(var.Load(&fn), bLoads) << pParams;
    }
    // The element still carries the Params text of the last case, "int alX, float afY", so this
    // variable reads two parameters.
    cEdVarFunction var;
    var.Load(&fn);
    EXPECT_EQ(var.GetDeclaration(u"OnStart"), u"void OnStart(int alX, float afY)\n{\n}");
  }
  auto* pLinks = static_cast<cEdVarConnection*>(get(u"Links"));
  // Unlike extensions, these are split at commas alone, because a type name may hold a blank. The
  // blank before "Light Box" therefore stays in the name, and the empty entries at the end are
  // dropped.
  EXPECT_EQ(pLinks->GetConnectableTypes(), (tWStringVec{u"Area", u" Light Box"}));
  EXPECT_EQ(pLinks->GetMaxConnections(), 3u);
  // A Color without a default starts as opaque white, written as four numbers.
  EXPECT_EQ(get(u"Col")->GetDefaultValue(), u"1 1 1 1");
}

// An enum type without values is reported and not made. In the globals file it ends the reading
// of the global enums with two more lines, keeping the types read before it; a missing globals
// file gives no global enums and one line. An Enum variable left without a type stays in its class.
TEST_F(EdUserClassTest, EnumTypesWithoutValuesAreReportedAndNotMade) {
  // Replaces the globals from SetUp. Hollow stands between two good types to show that Mood, read
  // before it, is kept and Late, which follows it, is not reached.
  mFolder.Write("a/editor/userclasses/Globals.def", R"(<Globals><Enums>
  <Enum Name="Mood"><V Name="Calm" /><V Name="Angry" /></Enum>
  <Enum Name="Hollow" />
  <Enum Name="Late"><V Name="Soon" /></Enum>
</Enums></Globals>)");
  mFolder.Write("b/Things.def", R"(<Defs><Classes><Class Name="Moody"><InstanceVars>
  <Var Name="Feeling" Type="Enum" EnumType="Mood" />
  <Var Name="Late" Type="Enum" EnumType="Late" />
  <Var Name="Bare" Type="Enum" DefaultValue="x" />
</InstanceVars></Class></Classes></Defs>)");
  AddFolders();
  // Global enums are static and outlive a test. Dropping them makes the next use read this test's
  // globals file, and it must happen before the capture for the messages to fall inside it.
  cEdVarEnum::DestroyGlobalEnums();
  std::unique_ptr<cEdUserClassDefinition> pDef;
  {
    test::cLogCapture log;
    pDef = Compile();
    const std::vector<std::string> vLines = log.Lines();
    const std::vector<std::string> vGlobals = {"ERROR: Could not create Enum type Hollow, no enum values found\n",
                                               "ERROR: Could not create global Enum type\n",
                                               "ERROR: Could not create user variable globals"};
    // Looks for the three messages as neighbouring lines and compares just the beginning of each,
    // since the last one goes on with text that isn't checked here.
    auto itFirst = std::search(vLines.begin(), vLines.end(), vGlobals.begin(), vGlobals.end(),
                               [](const std::string& a, const std::string& b) { return a.rfind(b, 0) == 0; });
    EXPECT_NE(itFirst, vLines.end()) << "the three lines, in this order";
    // "Late" is no global type now, and the variable has no values of its own; nor has "Bare".
    EXPECT_EQ(log.CountContaining("Could not create Enum type Late, no enum values found"), 1);
    EXPECT_EQ(log.CountContaining("Could not create Enum type Bare, no enum values found"), 1);
  }
  const tEdEnumTypeList& vGlobal = cEdVarEnum::GetGlobalEnums();
  ASSERT_EQ(vGlobal.size(), 1u);
  EXPECT_TRUE(vGlobal[0]->IsGlobal());
  EXPECT_EQ(vGlobal[0]->GetValues(), (tWStringVec{u"Calm", u"Angry"}));
  cEdUserClass* pMoody = pDef->FindClass(u"Moody");
  ASSERT_NE(pMoody, nullptr);
  auto* pFeeling = static_cast<cEdVarEnum*>(pMoody->GetVariable(2, u"Feeling"));
  // The variable points to the type in the global list itself and holds no copy of its own; the
  // list owns the type.
  EXPECT_EQ(pFeeling->GetEnumType(), vGlobal[0].get());
  EXPECT_EQ(pFeeling->GetDefaultValue(), u"Calm");
  for (const char16_t* sName : {u"Late", u"Bare"}) {
    auto* pVar = static_cast<cEdVarEnum*>(pMoody->GetVariable(2, sName));
    ASSERT_NE(pVar, nullptr) << cString::To8Char(sName);
    // Both variables stay in the class with a null enum type, so code that uses GetEnumType has to
    // check it first.
    EXPECT_EQ(pVar->GetEnumType(), nullptr);
  }
  // With no type there are no values to check the default against, so "x" stays as written.
  EXPECT_EQ(pMoody->GetVariable(2, u"Bare")->GetDefaultValue(), u"x");

  // Without a globals file.
  mpEngine->GetResources()->GetFileSearcher()->ClearAll();
  // Just "b" is added back, and the globals file lies in "a", so it can't be found any more.
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("b"), true);
  cEdVarEnum::DestroyGlobalEnums();
  test::cLogCapture log;
  // The call itself reads the globals, as they were destroyed above. That is why the capture
  // starts before it and the one error line appears here.
  EXPECT_TRUE(cEdVarEnum::GetGlobalEnums().empty());
  EXPECT_EQ(log.Count("ERROR: Could not create user variable globals"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(EdUserClassTest, ValuesSaveAndLoadByName) {
  mFolder.Write("a/Things.def", R"(<Defs><Classes><Class Name="Crate"><InstanceVars>
  <Var Name="Label" /><Var Name="Count" Type="Int" DefaultValue="3" /></InstanceVars></Class></Classes></Defs>)");
  AddFolders();
  auto pDef = Compile();
  std::unique_ptr<cEdUserClassInstance> pValues(pDef->FindClass(u"Crate")->CreateInstance(2));
  // SetVarValue returns whether something changed: Count is 3 already, so setting 3 gives false,
  // and so does a name the class doesn't have.
  EXPECT_FALSE(pValues->SetVarValue(u"Count", u"3"));
  EXPECT_FALSE(pValues->SetVarValue(u"Nothing", u"1"));
  EXPECT_TRUE(pValues->SetVarValue(u"Label", u"b\u00e4r \u4e00"));

  cXmlElement element("UserVariables", nullptr);
  pValues->SaveValues(&element);
  // Both variables are written, also Count, which still has its default. Saved values thus don't
  // depend on defaults that a definition may change later.
  ASSERT_EQ(element.GetChildren().size(), 2u);
  cXmlElement* pFirst = element.GetFirstElement("Var");
  EXPECT_EQ(pFirst->GetAttributeString("Name"), "Label");
  // The file text is UTF-8: U+00E4 becomes the bytes C3 A4 and U+4E00 becomes E4 B8 80.
  EXPECT_EQ(pFirst->GetAttributeString("Value"), "b\xc3\xa4r \xe4\xb8\x80");
  {
    // Every character comes back, also past 255; a value saved one byte per character still reads.
    std::unique_ptr<cEdUserClassInstance> pCopy(pDef->FindClass(u"Crate")->CreateInstance(2));
    pCopy->LoadValues(&element);
    EXPECT_EQ(pCopy->GetVarInstanceByName(u"Label")->GetValue(), u"b\u00e4r \u4e00");
    cXmlElement old("UserVariables", nullptr);
    cXmlElement* pOld = old.CreateChildElement("Var");
    pOld->SetAttributeString("Name", "Label");
    // E4 followed by "r" is no valid UTF-8 sequence, so the text is read as one character per byte
    // and E4 becomes U+00E4.
    pOld->SetAttributeString("Value", "b\xe4r");
    pCopy->LoadValues(&old);
    EXPECT_EQ(pCopy->GetVarInstanceByName(u"Label")->GetValue(), u"b\u00e4r");
  }

  // A value of a variable the class lost is ignored; one not mentioned keeps its default.
  cXmlElement* pGone = element.CreateChildElement("Var");
  pGone->SetAttributeString("Name", "Gone");
  pGone->SetAttributeString("Value", "x");
  element.GetFirstElement("Var")->SetAttributeString("Value", "lid");
  std::unique_ptr<cEdUserClassInstance> pLoaded(pDef->FindClass(u"Crate")->CreateInstance(2));
  pLoaded->SetVarValue(u"Count", u"3");
  pLoaded->LoadValues(&element);
  EXPECT_EQ(pLoaded->GetVarInstanceByName(u"Label")->GetValue(), u"lid");
  // The saved value of Gone must not add a variable: the class decides which ones exist.
  EXPECT_EQ(pLoaded->GetVarInstanceNum(), 2);

  tWStringMap mapValues;
  pLoaded->GetValueMap(mapValues);
  EXPECT_EQ(mapValues[u"Count"], u"3");
  // The key Count is in the map already, so its 3 is replaced by 9 before the map goes into the
  // other instance.
  mapValues.insert_or_assign(u"Count", tWString(u"9"));
  pValues->SetValuesFromMap(mapValues);
  EXPECT_EQ(pValues->GetVarInstanceByName(u"Count")->GetValue(), u"9");
}

// Uses the definitions and globals that come with the program. AddFolders isn't called, so the
// test globals written by SetUp are not in the search.
TEST_F(EdUserClassTest, TheShippedDefinitionsCompile) {
  mpEngine->GetResources()->AddResourceDir(
      cString::To16Char(std::string(VYKE_TEST_BIN_DIR) + "/../bin/editor/userclasses"), false);
  {
    // The entity definitions use all three categories, so category 1 gets its name here as well,
    // which the Compile helper leaves out.
    auto pDef = std::make_unique<cEdUserClassDefinition>("EntityClasses.def");
    pDef->SetCategoryName(0, "EditorSetupVars");
    pDef->SetCategoryName(1, "TypeVars");
    pDef->SetCategoryName(2, "InstanceVars");
    ASSERT_TRUE(pDef->Compile());
    // The base class is never placed: its two children are the top.
    ASSERT_EQ(pDef->GetTopClassNum(), 2);
    EXPECT_EQ(pDef->GetTopClass(0)->GetName(), u"Prop");
    EXPECT_EQ(pDef->GetTopClass(1)->GetName(), u"StaticCollider");
    // The first top class is Prop and its default child is Object; Base leads the full name
    // without being a top class.
    EXPECT_EQ(pDef->GetDefaultClass()->GetFullName(), u"Base.Prop.Object");
    // A collider hides its mesh; the breakable one gets the globals' damage set and its lighting.
    std::unique_ptr<cEdUserClassInstance> pSetup(pDef->FindClass(u"StaticCollider")->CreateInstance(0));
    EXPECT_EQ(pSetup->GetVarInstanceByName(u"ShowMesh")->GetValue(), u"false");
    std::unique_ptr<cEdUserClassInstance> pType(pDef->FindClass(u"Breakable")->CreateInstance(1));
    EXPECT_EQ(Names(pType.get()), (std::vector<std::u16string>{u"Mass", u"Material", u"Health", u"BreakSound",
                                                               u"BreakEffect"}));
    std::unique_ptr<cEdUserClassInstance> pVars(pDef->FindClass(u"Breakable")->CreateInstance(2));
    EXPECT_EQ(pVars->GetVarInstanceByName(u"Mass")->GetValue(), u"5");
    EXPECT_NE(pVars->GetVarInstanceByName(u"IllumBrightness"), nullptr);
    EXPECT_EQ(pVars->GetVarInstanceByName(u"PlayerInteractCallbackAutoRemove")->GetValue(), u"true");
  }
  auto pDef = std::make_unique<cEdUserClassDefinition>("AreaClasses.def");
  pDef->SetCategoryName(0, "EditorSetupVars");
  // The element name belongs to the definition and the number to the editor: area classes keep
  // their variables under "Vars", yet they are category 2 as well.
  pDef->SetCategoryName(2, "Vars");
  ASSERT_TRUE(pDef->Compile());
  ASSERT_EQ(pDef->GetTopClassNum(), 2);
  std::unique_ptr<cEdUserClassInstance> pVars(pDef->FindClass(u"Liquid")->CreateInstance(2));
  EXPECT_EQ(pVars->GetVarInstanceByName(u"PhysicsMaterial")->GetValue(), u"Stone");
  auto* pEffect = static_cast<cEdVarFile*>(pDef->FindClass(u"Liquid")->GetVariable(2, u"SplashEffect"));
  EXPECT_EQ(pEffect->GetExtensions(), (tWStringVec{u"ps", u"psys"}));
}

// A definition without classes can still make components, because these come from the globals file
// and not from the definition's own files.
TEST_F(EdUserClassTest, AMissingComponentIsReportedAndNull) {
  AddFolders();
  auto pDef = Compile("Nowhere.def");
  {
    test::cLogCapture log;
    EXPECT_EQ(pDef->GetComponent(u"Ghost"), nullptr);
    EXPECT_EQ(log.CountContaining("Could not create component Ghost: definition not found in "), 1);
    EXPECT_EQ(log.CountContaining("Globals.def"), 1);
  }
  // Made once, then found in the definition.
  cEdUserClass* pLit = pDef->GetComponent(u"Lit");
  ASSERT_NE(pLit, nullptr);
  EXPECT_EQ(pDef->GetComponent(u"Lit"), pLit);
  std::filesystem::remove(mFolder.Root() / "a/editor/userclasses/Globals.def");
  // The searcher is emptied and filled again after the removal, so that it can't go on listing the
  // deleted file.
  mpEngine->GetResources()->GetFileSearcher()->ClearAll();
  AddFolders();
  // Lit was made before the file went, and the definition hands out the same object again without
  // reading it. Tagged below was not made yet, so it needs the missing file and gives null.
  EXPECT_EQ(pDef->GetComponent(u"Lit"), pLit);
  test::cLogCapture log;
  EXPECT_EQ(pDef->GetComponent(u"Tagged"), nullptr);
  EXPECT_EQ(log.CountContaining(
                "Could not create component Tagged: globals definition not found (editor/userclasses/Globals.def)"),
            1);
}

using EdUserClassDeathTest = EdUserClassTest;

// These errors exit the process, so each case runs in a child. GoogleTest runs suites whose names
// end in DeathTest before the others, which is what the second name of the fixture is for.
TEST_F(EdUserClassDeathTest, BrokenDefinitionsEndTheProgram) {
  // In this style the child starts the test program anew and runs the test up to its own case,
  // instead of forking a process whose engine may have running threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The defaults let a case give just its file and its message. mpOtherFile goes into folder "a",
  // mbNoGlobals removes the globals file, and mbNoCategories compiles a definition without
  // category names.
  struct {
    const char* mpFile;
    const char* mpMessage;
    const char* mpOtherFile = nullptr;
    bool mbNoGlobals = false;
    bool mbNoCategories = false;
  } vCases[] = {
      {R"(<D><Classes><Class /></Classes></D>)",
       "Definition \"Things.def\" on creating User Class - unnamed class found!"},
      {R"(<D><Classes><Class Name="A" InheritsFrom="A" /></Classes></D>)",
       "on creating User Class \"A\" - inheriting from itself!"},
      {R"(<D><Things /></D>)", "Definition \"Things.def\" failed compilation.\"Classes\" element not found."},
      {R"(<D><Classes><Class Name="A"></Classes></D>)", "Definition \"Things.def\" failed compilation. Check log for details."},
      {R"(<D><Classes><Class Name="A" /></Classes></D>)", "Class Definition Things.def with no registered category names!",
       nullptr, false, true},
      // Without the globals file no component can be made.
      {R"(<D><Classes><Class Name="A" UsesComponents="Lit" /></Classes></D>)",
       "on creating User Class \"A\" - Component 'Lit' is undefined!", nullptr, true},
      {R"(<D><Classes><Class Name="A" /><Class Name="A" /></Classes></D>)",
       "Definition \"Things.def\" on creating User Class A - class with same name found!"},
      {R"(<D><Classes><Klass Name="A" /></Classes></D>)", "illegal declaration \"Klass\""},
      {R"(<D><Classes><Class Name="A" InheritsFrom="Ghost" /></Classes></D>)", "Parent class \"Ghost\" not found!"},
      {R"(<D><Classes><Class Name="A" /><BaseClass Name="B" InheritsFrom="A" /></Classes></D>)",
       "Base class cannot inherit from a non-base class!"},
      {R"(<D><Classes><Class Name="A" UsesComponents="Ghost" /></Classes></D>)", "Component 'Ghost' is undefined!"},
      // Last: the same name in the file of the other folder.
      {R"(<D><Classes><Class Name="A" /></Classes></D>)",
       "Definition \"Things.def\" on creating User Class A - class with same name found!",
       R"(<D><Classes><Class Name="A" /></Classes></D>)"},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpMessage);
    // Each case overwrites the file of the case before. The one in "a" is not removed again, so a
    // case that writes it must come last or the ones after it would read two files.
    mFolder.Write("b/Things.def", c.mpFile);
    if (c.mpOtherFile) mFolder.Write("a/Things.def", c.mpOtherFile);
    // The child must exit with code 1 and its error output must contain the message, which is
    // matched as a regular expression. Folders are added in the child, so the parent's searcher
    // stays empty between cases.
    EXPECT_EXIT(
        {
          if (c.mbNoGlobals) std::filesystem::remove(mFolder.Root() / "a/editor/userclasses/Globals.def");
          AddFolders();
          if (c.mbNoCategories) {
            // Built without the helper, which would register category names and so hide this
            // error.
            cEdUserClassDefinition def("Things.def");
            def.Compile();
          }
          Compile();
        },
        ::testing::ExitedWithCode(1), c.mpMessage);
  }
}

}  // namespace
}  // namespace vyke
