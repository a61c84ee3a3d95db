/*
 * Drives the map's object groups and static object combos through direct calls and through
 * undoable actions, and compares names, members, order and messages after each step. A Create...
 * call builds an action, mpHandler->AddAction runs it, and Undo must bring the former state back.
 * Groups and Combos are two suite names for one fixture, so both kinds of test work on the same
 * map, editor and action handler members. Broadcasting eEdModuleMsg_Reset empties the map between
 * rounds, and pointers taken before a reset or a removal are looked up again by ID. The later
 * tests also save and load, to check that IDs, colours and member lists survive the way through
 * XML and both map formats.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdEditMode.h"
#include "editor/map/EdObjectGroup.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdWorldFileFormat.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/MapFixture.h"

namespace vyke {
namespace {

using Groups = test::cMapFixture;
using Combos = test::cMapFixture;
using test::cMapObject;

// Returns a copy, so a result stays as it was even when a later action changes the combo.
std::vector<iEdScnObject*> Members(const cEdStaticObjectCombo* apCombo) { return apCombo->GetObjects(); }

TEST_F(Groups, NewGroupsAreNumberedFromOneAndKeepTheirNumberAfterAnUndo) {
  EXPECT_EQ(mpMap->GetDefaultGroup()->GetName(), "None");
  // The default group is not found under ID 0, nor is it in GetGroups(), whose size is 1 after the
  // first add.
  EXPECT_EQ(mpMap->GetGroup(0), nullptr);

  mpHandler->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  EXPECT_EQ(mpMap->GetGroups()[0]->GetID(), 1);
  EXPECT_EQ(mpMap->GetGroups()[0]->GetName(), "Group 1");
  mpHandler->Undo();
  EXPECT_TRUE(mpMap->GetGroups().empty());
  // This is a new action, not a redo. Number 1 was used up by the action just undone, and Undo
  // does not wind the counter back, so this group becomes "Group 2".
  mpHandler->AddAction(mpMap->CreateActionAddGroup());
  ASSERT_EQ(mpMap->GetGroups().size(), 1u);
  EXPECT_EQ(mpMap->GetGroups()[0]->GetName(), "Group 2");

  // A reset starts the numbering again.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_TRUE(mpMap->GetGroups().empty());
  mpHandler->AddAction(mpMap->CreateActionAddGroup());
  EXPECT_EQ(mpMap->GetGroups()[0]->GetName(), "Group 1");
}

TEST_F(Groups, DeletingAGroupAndUndoingBringsBackNameVisibilityAndMembersInIDOrder) {
  // The IDs are added as 5, 2, 9 so that the check for 2, 5, 9 at the end can tell sorting by ID
  // from order of insertion.
  mpMap->AddGroup(5);
  cEdObjectGroup* pGroup = mpMap->AddGroup(2);
  mpMap->AddGroup(9);
  pGroup->SetName("Rocks");
  pGroup->SetVisible(false);
  cMapObject* pA = Make(u"a");
  cMapObject* pB = Make(u"b");
  // pB joins before pA, although pA was made first: member lists follow the order of joining, and
  // the undo has to reproduce it.
  pGroup->AddObject(pB);
  pGroup->AddObject(pA);
  // Joining another group leaves the first.
  mpMap->GetGroup(9)->AddObject(pA);
  EXPECT_EQ(pGroup->GetObjects(), (std::vector<iEdScnObject*>{pB}));
  // Coming back appends: group 2 held {pB} after pA left it, and now holds {pB, pA}. An object is
  // in one group at a time, so group 9 is empty again.
  pGroup->AddObject(pA);
  EXPECT_TRUE(mpMap->GetGroup(9)->GetObjects().empty());
  EXPECT_EQ(pA->GetGroup(), pGroup);

  mpHandler->AddAction(mpMap->CreateActionDeleteGroup(2));
  EXPECT_EQ(mpMap->GetGroup(2), nullptr);
  EXPECT_EQ(pA->GetGroup(), nullptr);
  mpHandler->Undo();
  // The group is fetched anew by ID, because the deletion took the one behind pGroup out of the
  // map.
  cEdObjectGroup* pBack = mpMap->GetGroup(2);
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->GetName(), "Rocks");
  EXPECT_FALSE(pBack->IsVisible());
  EXPECT_EQ(pBack->GetObjects(), (std::vector<iEdScnObject*>{pB, pA}));
  std::vector<int> vIDs;
  for (const auto& p : mpMap->GetGroups()) vIDs.push_back(p->GetID());
  EXPECT_EQ(vIDs, (std::vector<int>{2, 5, 9}));

  // The default group cannot be deleted; a missing group's deletion does nothing either way.
  mpMap->RemoveGroup(0);
  EXPECT_NE(mpMap->GetDefaultGroup(), nullptr);
  mpHandler->AddAction(mpMap->CreateActionDeleteGroup(42));
  mpHandler->Undo();
  EXPECT_EQ(mpMap->GetGroups().size(), 3u);
}

TEST_F(Groups, RenamingAndHidingAreUndoableAndListedAsAddGroup) {
  cEdObjectGroup* pGroup = mpMap->AddGroup(1);
  pGroup->SetName("Old");
  cMapObject* pA = Make(u"a");
  pGroup->AddObject(pA);
  // Both actions are made before either runs. pHide is therefore created while the name is still
  // "Old", and the check for "New" after both have run shows that hiding does not write the
  // earlier name back.
  iEdAction* pRename = pGroup->CreateActionSetName("New");
  iEdAction* pHide = pGroup->CreateActionSetVisible(false);
  EXPECT_EQ(pRename->GetName(), u"Add group");
  EXPECT_EQ(pHide->GetName(), u"Add group");
  mpHandler->AddAction(pRename);
  mpHandler->AddAction(pHide);
  EXPECT_EQ(pGroup->GetName(), "New");
  EXPECT_FALSE(pGroup->IsVisible());
  EXPECT_EQ(pGroup->GetObjects(), (std::vector<iEdScnObject*>{pA}));
  // Hiding a group changes the group's own flag; its members stay active.
  EXPECT_TRUE(pA->IsActive());
  mpHandler->Undo();
  mpHandler->Undo();
  EXPECT_EQ(pGroup->GetName(), "Old");
  EXPECT_TRUE(pGroup->IsVisible());
}

TEST_F(Groups, ADestroyedObjectLeavesItsGroupAndComboAndADestroyedGroupClearsItsMembers) {
  cEdObjectGroup* pGroup = mpMap->AddGroup(1);
  cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(0);
  ASSERT_TRUE(mpMap->AddCombo(pCombo));
  cMapObject* pA = Make(u"a");
  cMapObject* pB = Make(u"b");
  pGroup->AddObject(pA);
  pGroup->AddObject(pB);
  pCombo->AddObject(pA);
  // pA is in a group and in a combo when it is destroyed. Both lists have to drop it, or they
  // would keep a pointer to an object that is gone.
  Main()->DestroyObject(pA, false, false);
  EXPECT_EQ(pGroup->GetObjects(), (std::vector<iEdScnObject*>{pB}));
  EXPECT_TRUE(pCombo->GetObjects().empty());
  mpMap->RemoveGroup(1);
  // The reverse case: pB outlives its group, so its back pointer must be cleared.
  EXPECT_EQ(pB->GetGroup(), nullptr);
}

TEST_F(Groups, AChangeOfTheGroupsIsAnnouncedOnceAtTheNextUpdate) {
  int lCount = 0;
  // Counts the world parameter messages through a pointer to the test's lCount, which lets the
  // test zero the count between steps. Each message is also passed on to the base class, so the
  // module otherwise behaves as a plain iEdModule.
  class cCounter : public iEdModule {
   public:
    cCounter(iEditor* apEditor, int* apCount) : iEdModule(apEditor, u"Counter"), mpCount(apCount) {}
    void DispatchMessage(int alMessage, void* apData) override {
      if (alMessage == eEdModuleMsg_WorldParamsChange) ++*mpCount;
      iEdModule::DispatchMessage(alMessage, apData);
    }
    int* mpCount;
  };
  mEditor.AddModule(new cCounter(&mEditor, &lCount));
  // The default group comes with the map as a new group does: the map's first update says so
  // once more than an update after a reset, which leaves the groups as they are.
  Step();
  const int lFirst = lCount;
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  // Zeroed after the broadcast, so that what the reset itself may send is not counted, just what
  // the next update sends.
  lCount = 0;
  Step();
  // The two counts are compared with each other, not with fixed numbers: announcements both
  // updates make for other reasons cancel out, and the one for the default group remains.
  EXPECT_EQ(lFirst, lCount + 1);
  lCount = 0;
  Step();
  EXPECT_EQ(lCount, 0);
  // Two changes before one update give a single message: the count is 0 until Step, then 1, and
  // the second Step adds nothing.
  mpMap->AddGroup(3);
  mpMap->AddGroup(4);
  EXPECT_EQ(lCount, 0);
  Step();
  Step();
  EXPECT_EQ(lCount, 1);

  // A new name or visibility is a change of the groups too, by hand or by an undoable step; the
  // same name or visibility again is none.
  cEdObjectGroup* pGroup = mpMap->GetGroup(3);
  ASSERT_NE(pGroup, nullptr);
  struct cCase {
    const char* msName;
    std::function<void()> mChange;
    int mlAnnounced;
  };
  // The cases build on each other, so their order matters. "same name" needs the "Doors" set just
  // before it, and "hidden again" needs the hide. The steps then rename to "Windows" and show the
  // group; "undo" takes back the showing, which is why the group ends up named "Windows" and
  // hidden.
  const cCase vCases[] = {
      {"rename", [&] { pGroup->SetName("Doors"); }, 1},
      {"same name", [&] { pGroup->SetName("Doors"); }, 0},
      {"hide", [&] { pGroup->SetVisible(false); }, 1},
      {"hidden again", [&] { pGroup->SetVisible(false); }, 0},
      {"rename step", [&] { mpHandler->AddAction(pGroup->CreateActionSetName("Windows")); }, 1},
      {"show step", [&] { mpHandler->AddAction(pGroup->CreateActionSetVisible(true)); }, 1},
      {"undo", [&] { mpHandler->Undo(); }, 1},
      {"default group renamed", [&] { mpMap->GetDefaultGroup()->SetName("Nothing"); }, 1},
  };
  for (const cCase& c : vCases) {
    lCount = 0;
    c.mChange();
    EXPECT_EQ(lCount, 0) << c.msName << ": not before the update";
    Step();
    // The second update shows that a change is announced once and not again at each update.
    Step();
    EXPECT_EQ(lCount, c.mlAnnounced) << c.msName;
  }
  EXPECT_EQ(pGroup->GetName(), "Windows");
  EXPECT_FALSE(pGroup->IsVisible());
  mpMap->GetDefaultGroup()->SetName("None");
}

TEST_F(Groups, SelectingAndDeselectingAGroupWorkOnTheSelectionInOneUndoableStep) {
  iEdEditMode mode(&mEditor, u"Select");
  cEdSelection selection(&mode, mpMap);
  selection.SetObjectContainer(Main());
  cMapObject* pA = Make(u"a");
  cMapObject* pB = Make(u"b");
  cMapObject* pC = Make(u"c");
  cMapObject* pD = Make(u"d");
  cEdObjectGroup* pGroup = mpMap->AddGroup(1);
  // The group's order is b, a, c, so that objects appended in group order can be told from objects
  // appended in order of creation.
  for (cMapObject* p : {pB, pA, pC}) pGroup->AddObject(p);
  // Copies the selected components into a vector, keeping their order, so that they can be
  // compared with the lists in the cases.
  auto selected = [&] {
    std::vector<iEdScnObject*> v(selection.GetComponents().begin(), selection.GetComponents().end());
    return v;
  };
  // Per case: selected before, whether the group is selected or deselected, selected after.
  struct {
    std::vector<iEdScnObject*> mvBefore;
    bool mbSelect;
    std::vector<iEdScnObject*> mvAfter;
  } vCases[] = {
      {{pA}, true, {pA, pB, pC}},
      {{pD}, true, {pD, pB, pA, pC}},
      {{pA, pD, pC}, false, {pD}},
      {{pD}, false, {pD}},
  };
  // Selecting appends the members not yet selected, in group order: {a} becomes {a, b, c} and {d}
  // becomes {d, b, a, c}. Deselecting drops the members that are selected and passes over the
  // rest: {a, d, c} becomes {d}, though b was not selected. Undo must restore the former order as
  // well, not just the same set.
  for (const auto& c : vCases) {
    // The previous case's undo leaves its objects selected, so each case starts by emptying the
    // selection. These calls are made directly and not through mpHandler, so the single Undo below
    // concerns the group action.
    selection.SelectObjectsByID({});
    std::list<uint32_t> lstIDs;
    for (iEdScnObject* p : c.mvBefore) lstIDs.push_back(p->GetID());
    selection.SelectObjectsByID(lstIDs);
    mpHandler->AddAction(c.mbSelect ? pGroup->CreateSelectObjectsAction(&selection)
                                    : pGroup->CreateDeselectObjectsAction(&selection));
    EXPECT_EQ(selected(), c.mvAfter);
    mpHandler->Undo();
    EXPECT_EQ(selected(), c.mvBefore);
  }
  selection.SetObjectContainer(nullptr);
}

TEST_F(Combos, NewCombosAreNumberedFromZeroWithAnOpaqueRandomColour) {
  mpHandler->AddAction(mpMap->CreateActionAddStaticObjectCombo());
  mpHandler->AddAction(mpMap->CreateActionAddStaticObjectCombo());
  ASSERT_EQ(mpMap->GetCombos().size(), 2u);
  EXPECT_EQ(mpMap->GetCombos()[0]->GetID(), 0);
  EXPECT_EQ(mpMap->GetCombos()[1]->GetID(), 1);
  for (const auto& pCombo : mpMap->GetCombos()) {
    const cColor& c = pCombo->GetColor();
    // The colour is random, so the test can fix the alpha at 1 but can check the other channels
    // just for their range.
    EXPECT_EQ(c.a, 1.0f);
    for (float f : {c.r, c.g, c.b}) {
      EXPECT_GE(f, 0.0f);
      EXPECT_LE(f, 1.0f);
    }
  }
  mpHandler->Undo();
  EXPECT_EQ(mpMap->GetCombo(1), nullptr);
  // Redo brings the combo back under the same ID 1; it does not draw a new number.
  mpHandler->Redo();
  EXPECT_NE(mpMap->GetCombo(1), nullptr);
}

// Both formats leave the same counter after reading the same combos: one above the highest ID
// read, or the reset's -1 when none was.
TEST_F(Combos, BothFormatsLeaveOneComboCounterForTheSameCombos) {
  mFolder.MakeFolder("levels");
  struct tCase {
    std::vector<int> mvIDs;
    int mlCounter;
  };
  // The last case lists the higher ID first: 5 and 2 must give 6, where a counter that followed
  // the last ID read would give 3.
  const tCase vCases[] = {{{}, -1}, {{0}, 1}, {{5, 2}, 6}};
  for (const char* sFile : {"levels/hall.vkm", "levels/hall.map"}) {
    for (const tCase& c : vCases) {
      SCOPED_TRACE(std::string(sFile) + " with " + std::to_string(c.mvIDs.size()) + " combos");
      mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
      for (int lID : c.mvIDs) ASSERT_TRUE(mpMap->AddCombo(mpMap->CreateCombo(lID)));
      const tWString sPath = mFolder.Path(sFile);
      // The path decides which format is used; the same format object then does both the saving
      // and the loading.
      iEdWorldFileFormat* pFormat = mpMap->FindFileFormat(sPath, false);
      ASSERT_NE(pFormat, nullptr);
      ASSERT_TRUE(pFormat->Save(sPath));
      // Clears the combos and the counter before loading, so that what is checked afterwards comes
      // from the file.
      mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
      ASSERT_TRUE(pFormat->Load(sPath));
      EXPECT_EQ(mpMap->GetCombos().size(), c.mvIDs.size());
      EXPECT_EQ(mpMap->GetComboCounter(), c.mlCounter);
    }
  }
}

TEST_F(Combos, MovingAnObjectToAnotherComboAndUndoingPutsItBack) {
  cEdStaticObjectCombo* pA = mpMap->CreateCombo(0);
  cEdStaticObjectCombo* pB = mpMap->CreateCombo(1);
  ASSERT_TRUE(mpMap->AddCombo(pA));
  ASSERT_TRUE(mpMap->AddCombo(pB));
  cMapObject* pObject = Make(u"rock", u"Static Object");
  ASSERT_TRUE(pA->AddObject(pObject));
  // Adding a present member is refused in both ways: the direct call returns false, and the action
  // is not created at all, so a caller must expect a null action.
  EXPECT_FALSE(pA->AddObject(pObject));
  EXPECT_EQ(pA->CreateActionAddObject(pObject), nullptr);

  // One action does the whole move. Adding to pB takes the object out of pA, and undoing has to
  // put it back into pA, not merely take it out of pB.
  iEdAction* pMove = pB->CreateActionAddObject(pObject);
  ASSERT_NE(pMove, nullptr);
  EXPECT_EQ(pMove->GetName(), u"Add object to combo");
  mpHandler->AddAction(pMove);
  EXPECT_TRUE(Members(pA).empty());
  EXPECT_EQ(Members(pB), (std::vector<iEdScnObject*>{pObject}));
  EXPECT_EQ(pObject->GetCombo(), pB);
  mpHandler->Undo();
  EXPECT_EQ(Members(pA), (std::vector<iEdScnObject*>{pObject}));
  EXPECT_TRUE(Members(pB).empty());
  EXPECT_EQ(pObject->GetCombo(), pA);

  iEdAction* pRemove = pA->CreateActionRemoveObject(pObject);
  EXPECT_EQ(pRemove->GetName(), u"Add object to combo");
  mpHandler->AddAction(pRemove);
  EXPECT_EQ(pObject->GetCombo(), nullptr);
  // The object is in no combo now, so there is nothing to remove and no action is made.
  EXPECT_EQ(pA->CreateActionRemoveObject(pObject), nullptr);
  mpHandler->Undo();
  EXPECT_EQ(pObject->GetCombo(), pA);

  // An add action for no object is refused when handed over.
  mpHandler->AddAction(pB->CreateActionAddObject(nullptr));
  // Both earlier actions have already been undone, so this undo must leave the object where it is,
  // in pA.
  mpHandler->Undo();
  EXPECT_EQ(pObject->GetCombo(), pA);
}

TEST_F(Combos, RemovingAComboAndUndoingRestoresIDColourAndTheMembersThatStillExist) {
  cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(4);
  ASSERT_TRUE(mpMap->AddCombo(pCombo));
  // With a second combo behind it, the place of the restored one can be seen: the order 4, 7
  // becomes 7, 4. Combos come back at the end of the list, unlike groups, which are kept in order
  // of ID.
  ASSERT_TRUE(mpMap->AddCombo(mpMap->CreateCombo(7)));
  // An ID in use yields null, so a caller has to check the result before using it.
  EXPECT_EQ(mpMap->CreateCombo(4), nullptr);
  pCombo->SetColor(cColor(0.25f, 0.5f, 0.75f, 1));
  cMapObject* pKept = Make(u"kept");
  cMapObject* pGone = Make(u"gone");
  pCombo->AddObject(pKept);
  pCombo->AddObject(pGone);

  mpHandler->AddAction(mpMap->CreateActionRemoveStaticObjectCombo(4));
  EXPECT_EQ(mpMap->GetCombo(4), nullptr);
  EXPECT_EQ(pKept->GetCombo(), nullptr);
  // pGone is destroyed while its combo is removed. The undo must cope with a member that no longer
  // exists and restore just pKept.
  Main()->DestroyObject(pGone, false, false);
  mpHandler->Undo();
  cEdStaticObjectCombo* pBack = mpMap->GetCombo(4);
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(mpMap->GetCombos().back().get(), pBack);
  EXPECT_EQ(pBack->GetColor(), cColor(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(Members(pBack), (std::vector<iEdScnObject*>{pKept}));
}

TEST_F(Combos, ColourAndDetailMeshRangeChangesAreUndoable) {
  cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(0);
  ASSERT_TRUE(mpMap->AddCombo(pCombo));
  // Kept by value, since the starting colour is random and could not be written down as a
  // constant.
  const cColor old = pCombo->GetColor();
  mpHandler->AddAction(pCombo->CreateActionSetColor(cColor(1, 0, 0, 1)));
  EXPECT_EQ(pCombo->GetColor(), cColor(1, 0, 0, 1));
  mpHandler->Undo();
  EXPECT_EQ(pCombo->GetColor(), old);

  EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), 4000.0f);
  iEdAction* pRange = mpMap->CreateActionSetDetailMeshMaxRange(250);
  EXPECT_EQ(pRange->GetName(), u"Set detail mesh max range");
  mpHandler->AddAction(pRange);
  EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), 250.0f);
  mpHandler->Undo();
  EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), 4000.0f);
  // Set directly, with no action to undo; the reset alone must bring back the default of 4000.
  mpMap->SetDetailMeshMaxRange(10);
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_EQ(mpMap->GetDetailMeshMaxRange(), 4000.0f);
  EXPECT_TRUE(mpMap->GetCombos().empty());
}

TEST(ComboObjIds, PiecesSplitAtBlanksAndCommasAndReadInAnyBase) {
  struct sCase {
    const char* msText;
    std::vector<uint32_t> mvIDs;
  };
  // A prefix sets the base: 0x1F is 31 and 010 is octal, so 8. A piece counts just when all of it
  // is an unsigned number that fits 32 bits: 4294967296 is one too large and is dropped, not
  // wrapped to 0. "3a", a bare "0x" and "09" (9 is no octal digit) are dropped too, as are signed
  // pieces. A dropped piece does not stop the reading, so the 7 behind them is still found.
  const sCase vCases[] = {
      {"3, 7", {3, 7}},
      {"3,7", {3, 7}},
      {" 3 ,\t7\r\n", {3, 7}},
      {"3,,7,", {3, 7}},
      {"0x1F 010 0", {31, 8, 0}},
      {"4294967295 4294967296", {4294967295u}},
      {"-3 +4 3a 0x 09 7", {7}},
      {"", {}},
  };
  for (const sCase& c : vCases) {
    EXPECT_EQ(cEdStaticObjectCombo::ParseObjIds(c.msText), c.mvIDs) << c.msText;
  }
}

TEST_F(Combos, TheComboElementRoundTripsAndRefusesWhatWouldClash) {
  cMapObject* pA = Make(u"a");
  cMapObject* pB = Make(u"b");
  cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(3);
  ASSERT_TRUE(mpMap->AddCombo(pCombo));
  pCombo->SetColor(cColor(0.5f, 0.25f, 1, 1));
  cXmlDocumentTiny doc("Root");
  // This combo is never added to the map, so the unique_ptr has to delete it. The fallback "x"
  // would come back if the attribute were missing, so the check shows that a combo without members
  // still writes "ObjIds".
  std::unique_ptr<cEdStaticObjectCombo>(mpMap->CreateCombo(9))->Save(&doc);
  EXPECT_EQ(doc.GetFirstElement("Combo")->GetAttributeString("ObjIds", "x"), "");
  pCombo->AddObject(pB);
  pCombo->AddObject(pA);
  cXmlDocumentTiny saved("Root");
  pCombo->Save(&saved);
  cXmlElement* pElem = saved.GetFirstElement("Combo");
  EXPECT_EQ(pElem->GetAttributeString("ID"), "3");
  EXPECT_EQ(pElem->GetAttributeString("Color"), "0.5 0.25 1 1");
  EXPECT_EQ(pElem->GetAttributeString("ObjIds"), std::to_string(pB->GetID()) + " " + std::to_string(pA->GetID()));

  // A second combo of the same ID takes nothing from the first.
  std::unique_ptr<cEdStaticObjectCombo> pDuplicate(new cEdStaticObjectCombo(mpMap, -1));
  // The ID has to be checked before any member is taken: the element names pB and pA, and adding
  // an object to one combo takes it out of the one it is in, which would empty pCombo.
  EXPECT_FALSE(pDuplicate->Load(pElem));
  EXPECT_EQ(Members(pCombo), (std::vector<iEdScnObject*>{pB, pA}));
  EXPECT_TRUE(pDuplicate->GetObjects().empty());

  // Without an ID, with a negative one or one the next combo's ID would overflow past, a combo
  // is refused; with a free ID it reads whole.
  cXmlDocumentTiny noID("Combo");
  // Naming a real object here, and in the element with the largest ID, makes a load that takes
  // members before refusing show up in GetObjects().
  noID.SetAttributeString("ObjIds", std::to_string(pA->GetID()));
  cXmlDocumentTiny negative("Combo");
  negative.SetAttributeInt("ID", -4);
  cXmlDocumentTiny largest("Combo");
  // The counter is set to one above the highest ID read, and this is the largest 32-bit int, so no
  // next ID would exist.
  largest.SetAttributeString("ID", "2147483647");
  largest.SetAttributeString("ObjIds", std::to_string(pA->GetID()));
  for (cXmlElement* pBad : {static_cast<cXmlElement*>(&noID), static_cast<cXmlElement*>(&negative),
                            static_cast<cXmlElement*>(&largest)}) {
    cEdStaticObjectCombo refused(mpMap, -1);
    EXPECT_FALSE(refused.Load(pBad));
    EXPECT_TRUE(refused.GetObjects().empty());
  }
  // Frees ID 3, so that the element refused above as a duplicate can now be loaded. pCombo is not
  // used from here on.
  mpMap->RemoveCombo(3);
  std::unique_ptr<cEdStaticObjectCombo> pRead(mpMap->CreateCombo(-1));
  // Mixes both separators, reverses the members and puts in an ID meant to match no object. The
  // load has to skip that one and keep the others in the order written: pA, then pB.
  pElem->SetAttributeString("ObjIds", std::to_string(pA->GetID()) + ",12345, " + std::to_string(pB->GetID()));
  ASSERT_TRUE(pRead->Load(pElem));
  EXPECT_EQ(pRead->GetID(), 3);
  EXPECT_EQ(pRead->GetColor(), cColor(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(Members(pRead.get()), (std::vector<iEdScnObject*>{pA, pB}));
  // release() gives up the unique_ptr's hold as the combo passes to the map, so that it is not
  // deleted at the end of the test as well.
  ASSERT_TRUE(mpMap->AddCombo(pRead.release()));
}


// A member the map's load kept as read (its kind unknown here) is no live object: removing its
// combo and undoing that brings it back into the combo with the live members, in either format,
// so that the next save and a reopen still name it in "ObjIds".
TEST_F(Combos, UndoingAComboRemovalBringsBackTheMembersTheLoadKeptAsRead) {
  mFolder.MakeFolder("levels");
  namespace fs = std::filesystem;
  // Every element of the map's files that passes the test, each with its file's document.
  auto ForEachElement = [&](const std::function<bool(cXmlElement*)>& aVisit) {
    for (const auto& entry : fs::directory_iterator(cSystem::WideToUtf8(mFolder.Path("levels")))) {
      cXmlDocumentTiny doc;
      if (!doc.ParseFile(cSystem::Utf8ToWide(entry.path().string()))) continue;
      bool bChanged = false;
      std::function<void(cXmlElement*)> Walk = [&](cXmlElement* apElem) {
        for (iXmlNode* pNode : apElem->GetChildren()) {
          if (cXmlElement* pChild = pNode->ToElement()) {
            // The visitor stands on the left of || so that it runs for every child. With the
            // operands swapped, the first change would keep it from being called again for that
            // file.
            bChanged = aVisit(pChild) || bChanged;
            Walk(pChild);
          }
        }
      };
      Walk(&doc);
      if (bChanged) doc.SaveToFile(cSystem::Utf8ToWide(entry.path().string()));
    }
  };
  // Reads the combo's member list from the files on disk, not from the map in memory. The visitor
  // returns false, so nothing is rewritten, and "no combo" comes back if no Combo element is
  // found.
  auto SavedObjIds = [&] {
    std::string sIDs = "no combo";
    ForEachElement([&](cXmlElement* apElem) {
      if (apElem->GetValue() == "Combo") sIDs = apElem->GetAttributeString("ObjIds", "");
      return false;
    });
    return sIDs;
  };
  for (const char* sFile : {"levels/hall.vkm", "levels/hall.map"}) {
    SCOPED_TRACE(sFile);
    const tWString sPath = mFolder.Path(sFile);
    // The helpers above walk the whole folder, so files left from the first format's round would
    // be searched, and possibly changed, in the second.
    for (const auto& entry : fs::directory_iterator(cSystem::WideToUtf8(mFolder.Path("levels")))) fs::remove_all(entry);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    cMapObject* pLive = Make(u"live", u"Static Object");
    cMapObject* pGhost = Make(u"ghost", u"Static Object");
    // The IDs are kept as text because they are needed after the reset, when the two object
    // pointers can no longer be used.
    const std::string sLive = std::to_string(pLive->GetID()), sGhost = std::to_string(pGhost->GetID());
    cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(3);
    ASSERT_TRUE(mpMap->AddCombo(pCombo));
    pCombo->AddObject(pLive);
    pCombo->AddObject(pGhost);
    ASSERT_TRUE(mpMap->Save(sPath));
    // The ghost's element becomes one of a kind this editor has no type for.
    bool bRenamed = false;
    ForEachElement([&](cXmlElement* apElem) {
      if (apElem->GetValue() != "StaticObject" || apElem->GetAttributeString("ID", "") != sGhost) return false;
      apElem->SetValue("GhostLamp");
      // Assigns and returns true in one: the flag tells the test that the element was found, and
      // the return value has the file saved with its new name.
      return bRenamed = true;
    });
    ASSERT_TRUE(bRenamed);

    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(mpMap->Load(sPath));
    mpMap->FinishAllObjects(true);
    ASSERT_NE(mpMap->GetCombo(3), nullptr);
    // One of the two saved members is live; the renamed one is not among the objects, though its
    // ID must not be lost.
    ASSERT_EQ(mpMap->GetCombo(3)->GetObjects().size(), 1u);
    mpHandler->AddAction(mpMap->CreateActionRemoveStaticObjectCombo(3));
    ASSERT_EQ(mpMap->GetCombo(3), nullptr);
    mpHandler->Undo();
    ASSERT_NE(mpMap->GetCombo(3), nullptr);
    ASSERT_TRUE(mpMap->Save(sPath));
    // Saved after the removal and its undo, the list must still name both IDs in their former
    // order.
    EXPECT_EQ(SavedObjIds(), sLive + " " + sGhost);

    // A second round through the file shows that the restored entry can be read again and is kept
    // by yet another save.
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(mpMap->Load(sPath));
    mpMap->FinishAllObjects(true);
    ASSERT_NE(mpMap->GetCombo(3), nullptr);
    EXPECT_EQ(mpMap->GetCombo(3)->GetObjects().size(), 1u);
    ASSERT_TRUE(mpMap->Save(sPath));
    EXPECT_EQ(SavedObjIds(), sLive + " " + sGhost);
  }
}

}  // namespace
}  // namespace vyke
