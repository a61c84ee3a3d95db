// The map's irradiance sets with real box lights over a real engine: membership from the lights'
// data, renaming, the undoable set changes and what the lights' track saves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdPreferences.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdIrradianceSetActions.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdTransaction.h"
#include "engine/graphics/SphericalHarmonicsGenerator.h"
#include "engine/scene/LightBox.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class cMapEditor : public test::cMapDocumentEditor {
 public:
  cMapEditor() : cMapDocumentEditor("Irradiance Set Test") {}
};

class VykeMapIrradianceSets : public test::cMapDocumentFixture<cMapEditor> {
 protected:
  // An ASSERT inside StartEditor would only leave that function, so the wrapper stops the set-up
  // here as well. The reset at the end gives the map its starting state, with "Default" as its
  // only irradiance set.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cMapEditor()));
    ASSERT_NE(mpMap->GetTypeByName(u"Light.Box"), nullptr);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  }

  // Builds the XML a map would hold for a box light and makes the object from it, so that
  // membership comes from the data and not from a call on the set. A set name the map does not
  // know yet is created on the way. Returns null when no object is made or it is not a box light.
  cEdObjBoxLight* LoadBox(const tString& asName, uint32_t alID, const std::vector<tString>& avSets) {
    cXmlElement* pElement = mRoot.CreateChildElement("BoxLight");
    pElement->SetAttributeString("Name", asName);
    pElement->SetAttributeUInt("ID", alID);
    // An empty list leaves the Irradiance element out altogether, which gives a light that belongs
    // to no set.
    if (!avSets.empty()) {
      cXmlElement* pIrradiance = pElement->CreateChildElement("Irradiance");
      for (const tString& sSet : avSets) {
        cXmlElement* pSet = pIrradiance->CreateChildElement("Set");
        pSet->SetAttributeString("SetName", sSet);
        pSet->CreateChildText("1 2 3");
      }
    }
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    if (pObject == nullptr) return nullptr;
    pObject->FinishCreation(true);
    mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
    return dynamic_cast<cEdObjBoxLight*>(pObject);
  }
  // Starts at -1, which none of the tests sets or expects, so a property that was not read cannot
  // pass for a real blend function.
  static int BlendOf(cEdObjBoxLight* apLight) {
    int lBlend = -1;
    apLight->GetPropertyInt(cTypeBoxLight::kPropBlendFunc, lBlend);
    return lBlend;
  }
  // False is also what an unread property gives, so only a true result proves something here.
  static bool SHOf(cEdObjBoxLight* apLight) {
    bool bSH = false;
    apLight->GetPropertyBool(cTypeBoxLight::kPropUseSphericalHarmonics, bSH);
    return bSH;
  }
  // Runs the action as the handler would: made, then done.
  static std::unique_ptr<iEdAction> Done(iEdAction* apAction) {
    // Takes ownership at once, so an action that refuses in Create is deleted. Null then means
    // "nothing to do", and Do has not run. The argument itself must not be null.
    std::unique_ptr<iEdAction> pAction(apAction);
    if (!pAction->Create()) return nullptr;
    pAction->Do();
    return pAction;
  }

  // As a member it exists before SetUp runs, so messages from starting the editor are captured
  // too. Counts should look for a text that only the tested step writes.
  test::cLogCapture mLog;
  // Owns the elements LoadBox makes, which therefore outlive the lights' loading and stay until
  // the fixture goes.
  cXmlElement mRoot{"Objects", nullptr};
};

TEST_F(VykeMapIrradianceSets, LightsJoinTheSetsTheyNameAndRenamingForcesTheirBlending) {
  cEdObjBoxLight* pA = LoadBox("ProbeA", 301, {"Cave"});
  cEdObjBoxLight* pB = LoadBox("ProbeB", 302, {"Cave", "Default"});
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  // The unknown set was made; both sides know the membership.
  cEdIrradianceSet* pCave = mpMap->GetIrradianceSet("Cave");
  ASSERT_NE(pCave, nullptr);
  EXPECT_EQ(pCave->GetLights(), (std::set<cEdObjBoxLight*>{pA, pB}));
  EXPECT_TRUE(mpMap->GetIrradianceSet("Default")->HasLight(pB));
  EXPECT_FALSE(mpMap->GetIrradianceSet("Default")->HasLight(pA));

  // The user turns a member's blending off; a rename gives it back.
  pA->SetBlendFunc(0);
  pA->SetUseSphericalHarmonics(false);
  // The index counts within the value type: 0 with a tString is the name, while 0 with a float is
  // the light boost. The template argument therefore decides which property changes.
  auto pRename = Done(new cEdActionSetIrradianceSetProperty<tString>(pCave, 0, "Grotto"));
  ASSERT_NE(pRename, nullptr);
  EXPECT_EQ(pCave->GetName(), "Grotto");
  EXPECT_EQ(pA->GetIrradianceSetNames(), (std::set<tString>{"Grotto"}));
  EXPECT_EQ(BlendOf(pA), 2);
  EXPECT_TRUE(SHOf(pA));
  EXPECT_TRUE(pA->GetEngineBoxLight()->GetUseSphericalHarmonics());
  // The same text again is no change.
  EXPECT_EQ(Done(new cEdActionSetIrradianceSetProperty<tString>(pCave, 0, "Grotto")), nullptr);
  pRename->Undo();
  EXPECT_EQ(pA->GetIrradianceSetNames(), (std::set<tString>{"Cave"}));

  // A destroyed light leaves its sets.
  mpMap->GetMainObjectContainer()->DestroyObject(pB, true, false);
  EXPECT_EQ(pCave->GetLights(), (std::set<cEdObjBoxLight*>{pA}));
  EXPECT_TRUE(mpMap->GetIrradianceSet("Default")->GetLights().empty());
  // A removed set lets its members go.
  mpMap->RemoveIrradianceSet("Cave");
  EXPECT_FALSE(pA->IsInIrradianceSet());
  EXPECT_EQ(pA->GetEngineBoxLight()->GetIrradianceSetNum(), 0);
}

TEST_F(VykeMapIrradianceSets, ActionsFindTheirSetByIDAfterOthersWereRemovedAndRestored) {
  cEdObjBoxLight* pA = LoadBox("ProbeA", 301, {"Cave"});
  ASSERT_NE(pA, nullptr);
  // The list is now Default, Cave, Attic. Removing Cave moves Attic into its place, and the undo
  // puts Cave at the end: Default, Attic, Cave. An action that remembered a position would then
  // change the wrong set.
  mpMap->AddIrradianceSet("Attic");
  cEdIrradianceSet* pCave = mpMap->GetIrradianceSet("Cave");
  pCave->SetPriority(4);
  pCave->SetPreview(false);
  pCave->SetLightBoost(2.5f);

  auto pBoost = Done(new cEdActionSetIrradianceSetProperty<float>(pCave, 0, 3.0f));
  ASSERT_NE(pBoost, nullptr);
  auto pRemove = Done(new cEdActionRemoveIrradianceSet(mpMap, pCave));
  ASSERT_NE(pRemove, nullptr);
  EXPECT_EQ(mpMap->GetIrradianceSet("Cave"), nullptr);
  EXPECT_FALSE(pA->IsInIrradianceSet());
  // "Attic" now sits where "Cave" sat; the property action must not reach it.
  const float fAtticBoost = mpMap->GetIrradianceSet("Attic")->GetLightBoost();

  pRemove->Undo();
  cEdIrradianceSet* pBack = mpMap->GetIrradianceSet("Cave");
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(mpMap->GetIrradianceSet(mpMap->GetIrradianceSetNum() - 1), pBack);
  // Undoing a removal brings back the name, the light boost and the members, but not everything:
  // priority 4 returns as 0 and the preview that was off returns as on, the values of a new set.
  EXPECT_EQ(pBack->GetPriority(), 0);
  EXPECT_TRUE(pBack->GetPreview());
  EXPECT_FLOAT_EQ(pBack->GetLightBoost(), 3.0f);
  EXPECT_TRUE(pBack->HasLight(pA));
  // This action was made before the set was removed and restored. It must still reach Cave, taking
  // 3 back to 2.5, and leave Attic's boost alone.
  pBoost->Undo();
  EXPECT_FLOAT_EQ(pBack->GetLightBoost(), 2.5f);
  EXPECT_FLOAT_EQ(mpMap->GetIrradianceSet("Attic")->GetLightBoost(), fAtticBoost);

  // Adding a member again changes nothing; its undo takes it out and restores the blending the
  // light had when the action was made.
  pA->SetBlendFunc(1);
  auto pAdd = Done(new cEdActionIrradianceSetAddLight(pBack, pA));
  ASSERT_NE(pAdd, nullptr);
  EXPECT_EQ(BlendOf(pA), 1);
  pAdd->Undo();
  EXPECT_FALSE(pBack->HasLight(pA));
  EXPECT_EQ(BlendOf(pA), 1);
  EXPECT_TRUE(SHOf(pA));
}

TEST_F(VykeMapIrradianceSets, ANewSetIsAddedUnderTheFirstFreeNameOfItsSource) {
  // These names are taken on purpose. An empty source counts on from NewIrrSet_1 to 2, a free name
  // such as Attic is used as it is, and Cave has to pass Cave_clone_1 to reach Cave_clone_2.
  mpMap->AddIrradianceSet("NewIrrSet_1");
  mpMap->AddIrradianceSet("Cave");
  mpMap->AddIrradianceSet("Cave_clone_1");
  struct cCase {
    const char* msSource;
    const char* msName;
  };
  for (const cCase& c : {cCase{"", "NewIrrSet_2"}, cCase{"Attic", "Attic"}, cCase{"Cave", "Cave_clone_2"},
                         cCase{"Default", "Default_clone_1"}}) {
    SCOPED_TRACE(c.msSource);
    tString sName;
    auto pAdd = Done(mpMap->CreateActionAddIrradianceSet(c.msSource, &sName));
    ASSERT_NE(pAdd, nullptr);
    EXPECT_EQ(sName, c.msName);
    EXPECT_NE(mpMap->GetIrradianceSet(c.msName), nullptr);
    // Each case is undone so that the next one starts from the same names.
    pAdd->Undo();
    EXPECT_EQ(mpMap->GetIrradianceSet(c.msName), nullptr) << "undone, the name is free again";
  }
  // Without a place for the name the action is made all the same.
  auto pAdd = Done(mpMap->CreateActionAddIrradianceSet(""));
  ASSERT_NE(pAdd, nullptr);
  EXPECT_NE(mpMap->GetIrradianceSet("NewIrrSet_2"), nullptr);

  auto pRemove = Done(mpMap->CreateActionRemoveIrradianceSet(mpMap->GetIrradianceSet("Cave")));
  ASSERT_NE(pRemove, nullptr);
  EXPECT_EQ(mpMap->GetIrradianceSet("Cave"), nullptr);
  pRemove->Undo();
  EXPECT_NE(mpMap->GetIrradianceSet("Cave"), nullptr);
  // Without a set there is no action at all, so a caller has to check the result before using it.
  EXPECT_EQ(mpMap->CreateActionRemoveIrradianceSet(nullptr), nullptr);
}

TEST_F(VykeMapIrradianceSets, ReadingAndSavingTheSets) {
  // The reset map holds one set with every default.
  cXmlElement saved("IrradianceSets", nullptr);
  ASSERT_EQ(mpMap->GetIrradianceSetNum(), 1);
  mpMap->GetIrradianceSet(0)->Save(&saved);
  cXmlElement* pSet = saved.GetFirstElement("Set");
  ASSERT_NE(pSet, nullptr);
  const std::pair<const char*, const char*> vExpected[] = {
      {"Name", "Default"}, {"Priority", "0"},   {"LightBoost", "1"},      {"MaxDistance", "200"}, {"BounceNum", "3"},
      {"Quality", "Normal"}, {"UseFog", "true"}, {"UseDepthOfField", "true"}, {"UseSkybox", "true"}, {"Preview", "true"}};
  // The fallback "?" makes a missing attribute show up as a mismatch instead of as an empty value.
  for (const auto& [sName, sValue] : vExpected) EXPECT_EQ(pSet->GetAttributeString(sName, "?"), sValue) << sName;
  // In that order, as the element is read by hand as well.
  std::vector<std::string> vOrder, vWritten;
  for (const auto& [sName, sValue] : vExpected) vOrder.push_back(sName);
  for (const tXmlAttribute& attribute : pSet->GetAttributes()) vWritten.push_back(attribute.msName);
  EXPECT_EQ(vWritten, vOrder);

  // A set without a name is skipped, not made a second "Default"; quality reads lower-cased.
  cXmlElement nameless("Set", nullptr);
  // The priority differs from the default set's 0, so the check below would notice if the nameless
  // element had been read into that set.
  nameless.SetAttributeInt("Priority", 7);
  EXPECT_EQ(mpMap->LoadIrradianceSet(&nameless), nullptr);
  EXPECT_EQ(mpMap->GetIrradianceSetNum(), 1);
  EXPECT_EQ(mpMap->GetIrradianceSet(0)->GetPriority(), 0);
  EXPECT_EQ(mLog.CountContaining("Irradiance set without a name skipped"), 1);
  cXmlElement test("Set", nullptr);
  test.SetAttributeString("Name", "Quick");
  test.SetAttributeString("Quality", "TEST");
  ASSERT_NE(mpMap->LoadIrradianceSet(&test), nullptr);
  EXPECT_EQ(mpMap->GetIrradianceSet("Quick")->GetQuality(), 2);

  // A set edit is a change of the lights' entry, so the lights' track is saved again.
  cEdObjectTypeEntry* pEntry = mpMap->GetTypeByName(u"Light")->GetContainerEntry(mpMap->GetMainObjectContainer());
  ASSERT_NE(pEntry, nullptr);
  // The stamp is only compared for being different; how far it moves does not matter.
  const uint32_t lStamp = pEntry->GetChangeStamp();
  auto pBounce = Done(new cEdActionSetIrradianceSetProperty<int>(mpMap->GetIrradianceSet("Quick"), 0, 5));
  ASSERT_NE(pBounce, nullptr);
  EXPECT_NE(pEntry->GetChangeStamp(), lStamp);
}

TEST_F(VykeMapIrradianceSets, AddingLightsToASetTakesThemOutOfTheDefaultSetAsOneStep) {
  // One light starts in the default set and the other in none. After the undo each must be back
  // where it was, so B must not turn up in the default set.
  cEdObjBoxLight* pA = LoadBox("ProbeA", 301, {"Default"});
  cEdObjBoxLight* pB = LoadBox("ProbeB", 302, {});
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  cEdIrradianceSet* pDefault = mpMap->GetIrradianceSet("Default");
  cEdIrradianceSet* pCave = mpMap->AddIrradianceSet("Cave");
  ASSERT_NE(pCave, nullptr);

  std::unique_ptr<iEdAction> pAdd(CreateAddLightsAction(pCave, {pA, pB}));
  ASSERT_NE(pAdd, nullptr);
  EXPECT_EQ(pAdd->GetName(), u"Add lights to IrrSet");
  EXPECT_FALSE(pCave->HasLight(pA)) << "not done yet";
  ASSERT_TRUE(pAdd->Create());
  pAdd->Do();
  EXPECT_TRUE(pCave->HasLight(pA));
  EXPECT_TRUE(pCave->HasLight(pB));
  EXPECT_FALSE(pDefault->HasLight(pA));
  EXPECT_FALSE(pDefault->HasLight(pB));
  pAdd->Undo();
  EXPECT_TRUE(pDefault->HasLight(pA));
  EXPECT_FALSE(pCave->HasLight(pA));
  EXPECT_FALSE(pCave->HasLight(pB));
  EXPECT_FALSE(pDefault->HasLight(pB));

  // Into the default set itself: the lights only join.
  auto pToDefault = Done(CreateAddLightsAction(pDefault, {pB}));
  ASSERT_NE(pToDefault, nullptr);
  EXPECT_TRUE(pDefault->HasLight(pB));
  EXPECT_TRUE(pDefault->HasLight(pA));
}

TEST_F(VykeMapIrradianceSets, PreviewFadesToTheLastPreviewedSetByPriority) {
  cEdObjBoxLight* pA = LoadBox("ProbeA", 301, {"Cave", "Attic"});
  ASSERT_NE(pA, nullptr);
  cLightBox* pBox = pA->GetEngineBoxLight();
  ASSERT_NE(pBox, nullptr);
  cEdIrradianceSet* pCave = mpMap->GetIrradianceSet("Cave");
  cEdIrradianceSet* pAttic = mpMap->GetIrradianceSet("Attic");
  ASSERT_NE(pCave, nullptr);
  ASSERT_NE(pAttic, nullptr);
  // "Cave" comes first in the list but has the higher priority, so it is applied last.
  pCave->SetPriority(5);
  pAttic->SetPriority(1);
  // Sets are applied from low to high priority and the last one stays: Attic with 1, then Cave
  // with 5. With Cave's preview off, Attic is the last that applies.
  mpMap->ApplyIrradianceSets();
  EXPECT_EQ(pBox->GetCurrentIrradianceSet(), "Cave");
  pCave->SetPreview(false);
  mpMap->ApplyIrradianceSets();
  EXPECT_EQ(pBox->GetCurrentIrradianceSet(), "Attic");
  // Equal priorities keep the list order.
  pCave->SetPreview(true);
  pCave->SetPriority(1);
  mpMap->ApplyIrradianceSets();
  // With both at 1 the later one in the list wins. Its name is read from the end of the list, so
  // the check follows the order the sets were made in.
  EXPECT_EQ(pBox->GetCurrentIrradianceSet(), mpMap->GetIrradianceSet(mpMap->GetIrradianceSetNum() - 1)->GetName());
}

TEST_F(VykeMapIrradianceSets, ABuildRendersTheGivenLightsOrEveryMemberWithTheSetsSettings) {
  cEdObjBoxLight* pA = LoadBox("ProbeA", 301, {"Cave"});
  cEdObjBoxLight* pB = LoadBox("ProbeB", 302, {"Cave"});
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  cEdIrradianceSet* pCave = mpMap->GetIrradianceSet("Cave");
  // Differs from the default of 3, so the totals show that the set's own setting is used: one
  // light gives (1 × 2 + 1) × 2 = 6 steps, where 3 bounces would give 9.
  pCave->SetBounceNum(2);
  cSphericalHarmonicsGenerator generator(mpEngine->GetScene(), mpEngine->GetGraphics(), 8);
  generator.SetWorld(mpMap->GetEngineWorld());
  // Steps: (lights with spherical harmonics × 2 + 1) × bounces.
  pCave->StartBuild(&generator, 3, {pA});
  EXPECT_EQ(generator.GetProgressTotal(), 6);
  generator.Reset();
  // An empty list means every member, not none: two lights give (2 × 2 + 1) × 2 = 10. The reset
  // before it ends the first build, so its steps are not part of this total.
  pCave->StartBuild(&generator, 3, {});
  EXPECT_EQ(generator.GetProgressTotal(), 10);
  generator.Reset();
}

}  // namespace
}  // namespace vyke
