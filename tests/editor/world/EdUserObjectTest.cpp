/*
 * Builds a small family of user-defined types from definition files written to a temporary folder,
 * then checks their objects from class lookup to merging. A root type reads a file and makes a
 * node for each class, a node makes data, and the data makes the object. Objects record the values
 * sent to their engine side, so tests can tell a stored value from an applied one. The two roots
 * stand for separate families, which matters wherever a type change may be refused. SetUp must
 * write the files and register their folder before it adds the roots.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdUserClass.h"
#include "editor/framework/EdVar.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdUserObject.h"
#include "editor/world/EdUserType.h"
#include "engine/resources/Resources.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// A user-class family as the entity kinds build one: objects that record what reached their
// engine side.
class cThing : public iUserObject {
 public:
  explicit cThing(iEdObjectData* apData) : iUserObject(apData) {}
  // Both overrides write to one list in the same name=value form, so a test sees what was applied
  // and in what order, but not by which of the two calls.
  void ApplyVarValue(cEdVarInstance* apVar, const tWString& asValue) override {
    mvApplied.push_back(apVar->GetName() + u"=" + asValue);
  }
  void ApplyVarValueByName(const tWString& asName, const tWString& asValue) override {
    mvApplied.push_back(asName + u"=" + asValue);
  }
  std::vector<std::u16string> mvApplied;
};

class cThingData : public iUserObjData {
 public:
  explicit cThingData(iEdObjectType* apType) : iUserObjData(apType) {}
  // The last link of the chain: each object made from this data is a cThing, which is what lets
  // the tests cast to it statically.
  iEdObject* CreateTypeSpecificObject() override { return new cThing(this); }
};

class cThingNode : public iUserTypeNode {
 public:
  cThingNode(iUserTypeRoot* apRoot, cEdUserClass* apClass) : iUserTypeNode(apRoot, apClass) {}
  iEdObjectData* CreateTypeSpecificData() override { return new cThingData(this); }
  // A cThing has no engine object behind it, so the type has to accept objects without one.
  bool AllowNullEngineObject() const override { return true; }
};

class cThingRoot : public iUserTypeRoot {
 public:
  // The one name is given twice, wide and as UTF-8. Nested classes write their objects under the
  // root's name, so a door is saved as a Things element.
  cThingRoot(const tWString& asName, const tString& asFile)
      : iUserTypeRoot(asName, cSystem::WideToUtf8(asName), asFile) {
    SetCategoryName(0, "EditorSetupVars");
    // The definitions in SetUp list their variables under this name; one under a name not set here
    // would not belong to a known category.
    SetCategoryName(2, "InstanceVars");
  }
  iUserTypeNode* CreateTypeNode(cEdUserClass* apClass) override { return new cThingNode(this, apClass); }
};

class EdUserObjectTest : public cEngineScnWorldFixture {
 protected:
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    // Static names Window its default though Door comes first, so Window is the default class.
    mFolder.Write("defs/Things.def", R"(<Defs><Classes>
  <Class Name="Static" DefaultChild="Window">
    <InstanceVars><Var Name="Mass" Type="Float" DefaultValue="1" /><Var Name="Label" /></InstanceVars>
  </Class>
  <Class Name="Door" InheritsFrom="Static"><InstanceVars><Var Name="Locked" Type="Bool" /></InstanceVars></Class>
  <Class Name="Window" InheritsFrom="Static"><InstanceVars><Var Name="Tint" Type="Color" /></InstanceVars></Class>
  <Class Name="Lamp"><InstanceVars><Var Name="Mass" Type="Float" /></InstanceVars></Class>
</Classes></Defs>)");
    mFolder.Write("defs/Others.def", R"(<Defs><Classes><Class Name="Ghost">
  <InstanceVars><Var Name="Label" /></InstanceVars></Class></Classes></Defs>)");
    // The roots give their files by bare name, so the folder has to be a resource directory before
    // they are looked up.
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("defs"), true);
    mpRoot = new cThingRoot(u"Things", "Things.def");
    ASSERT_TRUE(mpWorld->GetRootType()->AddChildType(mpRoot));
    mpOthers = new cThingRoot(u"Others", "Others.def");
    ASSERT_TRUE(mpWorld->GetRootType()->AddChildType(mpOthers));
    Reset();
  }
  void TearDown() override {
    // New still needs the editor and the world, so the fixture's own teardown comes last.
    mpEditor->New();
    cEngineScnWorldFixture::TearDown();
  }

  // Takes a dotted path from the root down. A misspelled class under a root with classes gives the
  // default class, not null, so a null check alone doesn't catch a wrong path.
  iUserTypeNode* Node(const tWString& asPath) { return dynamic_cast<iUserTypeNode*>(mpWorld->GetTypeByName(asPath)); }
  // The static cast holds because the nodes here make only cThing objects. A failed creation stays
  // null, so callers assert on the result before using it.
  cThing* Make(const tWString& asPath) {
    return static_cast<cThing*>(MakeNamedObject(Node(asPath), mpWorld->GetMainObjectContainer(), u"Thing"));
  }
  // The marker text separates a variable the class doesn't have from one that is merely empty.
  static tWString Value(iUserObject* apObject, const tWString& asName) {
    cEdVarInstance* pVar = apObject->GetVar(asName);
    return pVar ? pVar->GetValue() : u"<none>";
  }

  cTempFolder mFolder;
  // Plain pointers for the tests to use; nothing here deletes the roots after AddChildType.
  cThingRoot* mpRoot = nullptr;
  cThingRoot* mpOthers = nullptr;
};

TEST_F(EdUserObjectTest, ClassesBecomeNestedTypesAndUnknownNamesTheDefaultClass) {
  ASSERT_NE(Node(u"Things.Static.Door"), nullptr);
  EXPECT_EQ(Node(u"Things.Static.Door")->GetXmlElementName(), "Things");
  ASSERT_NE(mpRoot->GetDefaultChild(), nullptr);
  // The root names no default of its own, so its first class, Static, is used.
  EXPECT_EQ(mpRoot->GetDefaultChild()->GetName(), u"Static");
  // Window comes second but is named the default.
  EXPECT_EQ(Node(u"Things.Static")->GetDefaultChild()->GetName(), u"Window");
  // An unknown name follows the defaults down to the end: Things.Nonesuch goes to Static, then to
  // Window. Lamp has no classes below it, so Things.Lamp.Nonesuch ends at Lamp itself.
  struct {
    const char16_t* mpName;
    const char16_t* mpType;
  } vCases[] = {{u"Things.Lamp", u"Lamp"},
                {u"Things.Nonesuch", u"Window"},
                {u"Things.Static.Nonesuch", u"Window"},
                {u"Things.Lamp.Nonesuch", u"Lamp"}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(cSystem::WideToUtf8(c.mpName));
    iEdObjectType* pType = mpWorld->GetTypeByName(c.mpName);
    ASSERT_NE(pType, nullptr);
    EXPECT_EQ(pType->GetName(), c.mpType);
  }
  // A definition without classes gives no type for an unknown name.
  auto* pEmpty = new cThingRoot(u"Empties", "Empties.def");
  // No Empties.def was written, so this root has no class to fall back on.
  ASSERT_TRUE(mpWorld->GetRootType()->AddChildType(pEmpty));
  EXPECT_EQ(mpWorld->GetTypeByName(u"Empties.Nonesuch"), nullptr);
}

TEST_F(EdUserObjectTest, VariablesStartAtTheClassDefaultsAndReachTheEngineSide) {
  cThing* pDoor = Make(u"Things.Static.Door");
  ASSERT_NE(pDoor, nullptr);
  // Mass and its default come from Static, the parent class. Locked is Door's own and gives no
  // default, so a Bool starts as false.
  EXPECT_EQ(Value(pDoor, u"Mass"), u"1");
  EXPECT_EQ(Value(pDoor, u"Locked"), u"false");
  EXPECT_FALSE(pDoor->GetUserTypeChanged());

  // Creation may already have applied values and marked the door as modified. Clearing the record
  // and updating the container give the checks below a known start.
  pDoor->mvApplied.clear();
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  // The last argument forces the value through. Without it, setting Mass to the 1 it already has
  // neither reaches the engine side nor marks the door.
  pDoor->SetVar(u"Mass", u"1", false);
  EXPECT_TRUE(pDoor->mvApplied.empty());
  EXPECT_FALSE(pDoor->IsModified());
  pDoor->SetVar(u"Mass", u"1", true);
  pDoor->SetVar(u"Label", u"front", false);
  // Force doesn't help a name the class lacks: nothing is applied for it, so the record holds just
  // the forced Mass and the changed Label.
  pDoor->SetVar(u"Nothing", u"x", true);
  EXPECT_EQ(pDoor->mvApplied, (std::vector<std::u16string>{u"Mass=1", u"Label=front"}));
  EXPECT_TRUE(pDoor->IsModified());
}

TEST_F(EdUserObjectTest, UserVariablesAreWrittenAndReadByName) {
  cThing* pDoor = Make(u"Things.Static.Door");
  ASSERT_NE(pDoor, nullptr);
  pDoor->SetVar(u"Label", u"front", false);
  cXmlElement parent("Objects", nullptr);
  cXmlElement* pElement = nullptr;
  // Saving makes a child under the parent and hands it back through the second argument.
  ASSERT_TRUE(pDoor->SaveToElement(&parent, &pElement));
  cXmlElement* pVars = pElement->GetFirstElement("UserVariables");
  ASSERT_NE(pVars, nullptr);
  std::vector<std::string> vWritten;
  for (iXmlNode* pNode : pVars->GetChildren())
    vWritten.push_back(pNode->ToElement()->GetAttributeString("Name") + "=" +
                       pNode->ToElement()->GetAttributeString("Value"));
  // Inherited variables come before the class's own, and those still at their default are written
  // too.
  EXPECT_EQ(vWritten, (std::vector<std::string>{"Mass=1", "Label=front", "Locked=false"}));

  // A variable the class lacks is ignored; one the file lacks keeps its default.
  pVars->GetFirstElement("Var")->SetAttributeString("Name", "Weight");
  // The first Var was Mass, so the element now holds Weight, Label and Locked. This data never
  // gets an object, so the test owns it.
  std::unique_ptr<iEdObjectData> pData(Node(u"Things.Static.Door")->CreateData());
  ASSERT_TRUE(pData->LoadFromElement(pElement));
  cEdClassInstance* pLoaded = static_cast<iUserObjData*>(pData.get())->GetVariables();
  // The class, not the file, decides which variables exist: still three, with Mass back at its
  // default of 1 and no Weight.
  EXPECT_EQ(pLoaded->GetVarInstanceNum(), 3);
  EXPECT_EQ(pLoaded->GetVarInstanceByName(u"Label")->GetValue(), u"front");
  EXPECT_EQ(pLoaded->GetVarInstanceByName(u"Mass")->GetValue(), u"1");
  EXPECT_EQ(pLoaded->GetVarInstanceByName(u"Weight"), nullptr);
}

TEST_F(EdUserObjectTest, ATypeChangeStaysInTheFamilyAndKeepsSharedValues) {
  cThing* pDoor = Make(u"Things.Static.Door");
  ASSERT_NE(pDoor, nullptr);
  pDoor->SetVar(u"Mass", u"5", false);
  pDoor->SetVar(u"Label", u"front", false);
  cEdObjectContainer* pMain = mpWorld->GetMainObjectContainer();

  // Ghost belongs to the other root, so the call leaves the type as it was.
  pDoor->SetUserType(Node(u"Others.Ghost"), false);
  EXPECT_EQ(pDoor->GetType(), Node(u"Things.Static.Door"));

  // Lamp doesn't inherit from Static, yet the change is allowed: sharing a root is what makes a
  // family.
  pDoor->SetUserType(Node(u"Things.Lamp"), false);
  EXPECT_EQ(pDoor->GetType(), Node(u"Things.Lamp"));
  EXPECT_TRUE(pDoor->GetUserTypeChanged());
  // The container keeps objects by type, so the door has to leave the old type's entry as well as
  // join the new one.
  EXPECT_TRUE(Node(u"Things.Lamp")->GetContainerEntry(pMain)->HasObject(pDoor));
  EXPECT_FALSE(Node(u"Things.Static.Door")->GetContainerEntry(pMain)->HasObject(pDoor));
  // Lamp declares a Mass without a default, so the 5 can only have been carried over. Label and
  // Locked are not in Lamp and are dropped.
  EXPECT_EQ(Value(pDoor, u"Mass"), u"5");
  EXPECT_EQ(Value(pDoor, u"Label"), u"<none>");
  EXPECT_EQ(Value(pDoor, u"Locked"), u"<none>");
}

TEST_F(EdUserObjectTest, VariableAndTypeChangesAreUndoneAndRedoneWithTheirStamps) {
  // Per change: the variable (or, without one, the type) set, whether the editor takes the step,
  // and the values of Mass, Label and the type after it; undo gives back the door as it was.
  struct {
    const char16_t* mpVar;
    const char16_t* mpValue;
    const char16_t* mpType;
    bool mbTaken;
    const char16_t* mpMass;
    const char16_t* mpLabel;
    const char16_t* mpTypeAfter;
  } vCases[] = {
      {u"Mass", u"7", nullptr, true, u"7", u"front", u"Door"},
      {u"Mass", u"5", nullptr, false, u"5", u"front", u"Door"},  // the value it has
      {nullptr, nullptr, u"Things.Lamp", true, u"5", u"<none>", u"Lamp"},
      {nullptr, nullptr, u"Things.Static.Door", false, u"5", u"front", u"Door"},  // the type it has
      {nullptr, nullptr, u"Others.Ghost", false, u"5", u"front", u"Door"},        // another family
  };
  cEdActionHandler* pHandler = mpEditor->GetActionHandler();
  for (const auto& c : vCases) {
    SCOPED_TRACE(cSystem::WideToUtf8(c.mpVar ? c.mpVar : c.mpType));
    cThing* pDoor = Make(u"Things.Static.Door");
    ASSERT_NE(pDoor, nullptr);
    // Kept so that the check can find the object in the container by ID after each step, whatever
    // undo and redo did to it.
    const uint32_t lID = pDoor->GetID();
    pDoor->SetVar(u"Mass", u"5", false);
    pDoor->SetVar(u"Label", u"front", false);
    // A recognisable stamp, set after the values so that those calls can't replace it.
    pDoor->SetModStamp(1234);
    auto* pContext = pHandler->GetCurrentContext();
    // There may be no context before the first action, which counts as no steps. The cases share
    // one handler and its history grows, so the count is compared with this one and not with a
    // fixed number.
    const size_t lSteps = pContext ? pContext->GetUndoNum() : 0;
    mpCounter->Clear();
    pHandler->AddAction(c.mpVar ? pDoor->CreateSetVarAction(c.mpVar, c.mpValue)
                                : pDoor->CreateSetUserTypeAction(Node(c.mpType)));
    pContext = pHandler->GetCurrentContext();
    EXPECT_EQ((pContext ? pContext->GetUndoNum() : 0) != lSteps, c.mbTaken);
    auto check = [&](const char16_t* asMass, const char16_t* asLabel, const char16_t* asType) {
      auto* pObject = static_cast<cThing*>(mpWorld->GetMainObjectContainer()->GetObjectByID(lID));
      ASSERT_NE(pObject, nullptr);
      EXPECT_EQ(Value(pObject, u"Mass"), asMass);
      EXPECT_EQ(Value(pObject, u"Label"), asLabel);
      EXPECT_EQ(pObject->GetType()->GetName(), asType);
    };
    check(c.mpMass, c.mpLabel, c.mpTypeAfter);
    // A refused action must leave the stamp alone as well, and there is no step to undo.
    if (!c.mbTaken) {
      EXPECT_EQ(pDoor->GetModStamp(), 1234u);
      continue;
    }
    EXPECT_NE(pDoor->GetModStamp(), 1234u);
    if (c.mpVar) {
      EXPECT_EQ(mpCounter->Count(eEdModuleMsg_ObjectModify), 1);
    }
    pHandler->Undo();
    check(u"5", u"front", u"Door");
    // Undo brings back the old stamp along with the values, so the door doesn't look newer than it
    // was. Redo moves it off 1234 again.
    EXPECT_EQ(pDoor->GetModStamp(), 1234u);
    pHandler->Redo();
    check(c.mpMass, c.mpLabel, c.mpTypeAfter);
    EXPECT_NE(pDoor->GetModStamp(), 1234u);
  }
}

TEST_F(EdUserObjectTest, MergedVariablesFollowTheNewerSide) {
  // Per variable: base, mine, theirs, whether mine is newer, the result, and whether the data
  // counts as changed.
  struct {
    const char16_t* mpBase;
    const char16_t* mpMine;
    const char16_t* mpTheirs;
    bool mbMineNewer;
    const char16_t* mpResult;
    // Set only where both sides changed the value and theirs won, so that a change made here was
    // lost. Taking their value over an untouched one, as with a, a and c, doesn't count.
    bool mbChanged;
  } vCases[] = {
      {u"a", u"b", u"a", false, u"b", false},  // changed here only
      {u"a", u"a", u"c", true, u"c", false},   // changed there only
      {u"a", u"b", u"c", false, u"c", true},   // both, theirs not older
      {u"a", u"b", u"c", true, u"b", false},   // both, mine newer
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(cSystem::WideToUtf8(c.mpMine) + "/" + cSystem::WideToUtf8(c.mpTheirs));
    auto make = [&](const char16_t* asLabel) {
      auto* pData = static_cast<iUserObjData*>(Node(u"Things.Static.Door")->CreateData());
      // Label is the one variable that differs between the three; Mass and Locked stay at their
      // defaults and give the merge nothing to do.
      pData->GetVariables()->SetVarValue(u"Label", asLabel);
      return std::unique_ptr<iUserObjData>(pData);
    };
    auto pBase = make(c.mpBase), pMine = make(c.mpMine), pTheirs = make(c.mpTheirs);
    // Starts false for each case, since the merge reports through this reference.
    bool bChanged = false;
    // The result is written into mine, the object called; theirs comes before base in the
    // arguments. With a, b and c, mine becomes c, or stays b when it is the newer.
    pMine->MergeChangedValues(pTheirs.get(), pBase.get(), c.mbMineNewer, bChanged);
    EXPECT_EQ(pMine->GetVariables()->GetVarInstanceByName(u"Label")->GetValue(), c.mpResult);
    EXPECT_EQ(bChanged, c.mbChanged);
  }
}

}  // namespace
}  // namespace vyke::test
