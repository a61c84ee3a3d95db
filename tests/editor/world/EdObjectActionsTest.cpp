// The object edit actions, aggregates and the selection, on boxes and lamps of a scene world
// without engine, with a small compound kind of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTransaction.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/world/ScnWorldTestSupport.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

// Sends edits through the undo handler and checks the world after doing, undoing and redoing them.
// The compound kind is a small aggregate: its callbacks set the link from a component back to the
// compound, its actions find the owner through that link, and its stored offsets let a move carry
// the components. The fixture registers this kind and builds a selection over the test world,
// which collects components in much the same way. Objects removed by an edit are looked up again
// by ID after the undo, because the old pointers are no longer good by then.
class cCompound;

// Finds an object's present owner through the link that OnComponentAdded sets, so an object
// attached to one compound can be taken out of the compound it was in.
class cAttach : public iEdActionAggregateAddComponents {
 public:
  using iEdActionAggregateAddComponents::iEdActionAggregateAddComponents;
  iBaseAggregateObject* GetOwningAggregate(iEdScnObject* apObject) override { return apObject->GetAggregate(); }
};

// The constructor gets only the objects and no compound, so the owner can come from nowhere but
// the link in each object.
class cDetach : public iEdActionAggregateRemoveComponents {
 public:
  using iEdActionAggregateRemoveComponents::iEdActionAggregateRemoveComponents;
  iBaseAggregateObject* GetOwningAggregate(iEdScnObject* apObject) override { return apObject->GetAggregate(); }
};

// OnComponentAdded and OnComponentRemoved must mirror each other: a link left behind after a
// removal would make the actions take the object for a component still.
class cCompound : public iBaseAggregateObject {
 public:
  explicit cCompound(iEdObjectData* apData) : iBaseAggregateObject(apData) {}
  iEdAction* CreateAddComponentsAction(const tEdScnObjList& alst) override { return new cAttach(this, alst); }
  iEdAction* CreateRemoveComponentsAction(const tEdScnObjList& alst) override { return new cDetach(alst); }
  void OnComponentAdded(iEdScnObject* apObject) override { apObject->SetAggregate(this, true); }
  void OnComponentRemoved(iEdScnObject* apObject) override { apObject->SetAggregate(nullptr, false); }
  // Stores each component's matrix relative to the compound, as inverse compound matrix times
  // component matrix. A component at x = 3 under a compound at x = 2 gets an offset of 1. The list
  // is rebuilt in the order of mlstComponents, so entries of the two lists belong together by
  // position.
  void RebuildRelativeMatrices() override {
    mlstRelMatrices.clear();
    mmtxInvWorld = cMath::MatrixInverse(GetWorldMatrix());
    for (iEdScnObject* pObject : mlstComponents) {
      mlstRelMatrices.push_back(cMath::MatrixMul(mmtxInvWorld, pObject->GetWorldMatrix()));
    }
  }
};

class cCompoundData : public iBaseAggregateObjData {
 public:
  explicit cCompoundData(iEdObjectType* apType) : iBaseAggregateObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cCompound(this); }
};

// The names given here appear in the XML: a compound is written as a Compound element with one
// Component child per component ID. Null engine objects are allowed because this world runs
// without an engine, and destroying a compound takes its components along.
class cCompoundType : public iBaseAggregateType {
 public:
  cCompoundType() : iBaseAggregateType(u"Compound", "Compound", "Component") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cCompoundData(this); }
  bool AllowNullEngineObject() const override { return true; }
  bool DestroyComponentsWithAggregate() const override { return true; }
};

class EdObjectActionsTest : public cScnWorldFixture {
 protected:
  // The order matters: the base creates the world, the type has to be added before the type tree's
  // PostBuild, and the selection needs both the mode and the world. The counter is cleared last so
  // that messages sent during the setup do not count in a test.
  void SetUp() override {
    cScnWorldFixture::SetUp();
    mpWorld->AddType(new cCompoundType());
    mpWorld->GetRootType()->PostBuild();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpMode = std::make_unique<iEdEditMode>(&mEditor, u"Select");
    mpSelection = std::make_unique<cEdSelection>(mpMode.get(), mpWorld);
    mpSelection->SetObjectContainer(Main());
    mpCounter->Clear();
  }
  // Drops the selection while the mode, the editor and the world it was built on are still alive.
  void TearDown() override { mpSelection.reset(); }

  iEdObject* ByID(uint32_t alID) const { return Main()->GetObjectByID(alID); }
  // Walks the whole container and returns the first match, or null. Where several objects share a
  // name, as the boxes of some tests do, use pointers or IDs instead.
  iEdObject* ByName(const tWString& asName) {
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, true);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      if (pObject->GetName() == asName) return pObject;
    }
    return nullptr;
  }
  // Adds the components directly and not by an action, so joining them leaves no undo step for a
  // test to account for.
  cCompound* MakeCompound(const tEdScnObjList& alstComponents) {
    auto* pCompound =
        dynamic_cast<cCompound*>(MakeNamedObject(mpWorld->GetTypeByName(u"Compound"), Main(), u"Compound"));
    if (pCompound == nullptr) return nullptr;
    for (iEdScnObject* pObject : alstComponents) pCompound->AddComponent(pObject);
    return pCompound;
  }
  // Does it through the editor; false when the handler refused it.
  bool Add(iEdAction* apAction) {
    // A refused action leaves the undo list as long as it was, so a comparison of its length
    // before and after tells whether the edit was taken.
    const size_t lBefore = UndoNum();
    mpHandler->AddAction(apAction);
    return UndoNum() != lBefore;
  }
  // Before there is a context the count is 0, so the first accepted edit also shows as a change.
  size_t UndoNum() const { return mpHandler->GetCurrentContext() ? mpHandler->GetCurrentContext()->GetUndoNum() : 0; }

  // Declared before the selection, which is built on it, so the mode is destroyed after it.
  std::unique_ptr<iEdEditMode> mpMode;
  std::unique_ptr<cEdSelection> mpSelection;
};

TEST_F(EdObjectActionsTest, TheDatasCreateActionBindsItToTheContainersEntry) {
  iEdObjectData* pData = mpWorld->GetTypeByName(u"Box")->CreateData();
  pData->SetName(u"Crate");
  cEdActionCreateObject* pCreate = pData->CreateCreateObjectAction(Main());
  ASSERT_NE(pCreate, nullptr);
  // The test never sets the entry itself; making the action did. The data can still be read after
  // the action has run, as the handler keeps the action for undo.
  EXPECT_EQ(pData->GetEntry(), pData->GetType()->GetContainerEntry(Main()));
  EXPECT_EQ(pCreate->GetName(), u"Create object: Crate");
  ASSERT_TRUE(Add(pCreate));
  ASSERT_NE(ByName(u"Crate"), nullptr);
  EXPECT_EQ(ByName(u"Crate")->GetEntry(), pData->GetEntry());
}

TEST_F(EdObjectActionsTest, CreateDeleteAndCloneKeepIDsAcrossUndoAndRedo) {
  iEdObjectData* pData = mpWorld->GetTypeByName(u"Box")->CreateData();
  pData->SetName(u"Box_1");
  // An action built by hand does not bind the data to the container, so the entry is set here
  // before the data is passed on.
  pData->SetEntry(pData->GetType()->GetContainerEntry(Main()));
  ASSERT_TRUE(Add(new cEdActionCreateObject(pData, true, false, nullptr)));
  // Taken as a number, since the object behind the name is gone after the undo and a redo has to
  // create one with this same ID.
  const uint32_t lID = ByName(u"Box_1")->GetID();
  mpHandler->Undo();
  Step();
  EXPECT_EQ(ByName(u"Box_1"), nullptr);
  mpHandler->Redo();
  ASSERT_NE(ByName(u"Box_1"), nullptr);
  EXPECT_EQ(ByName(u"Box_1")->GetID(), lID);

  // A parent and its child deleted together come back linked.
  cBox* pParent = MakeBox(u"Parent");
  cBox* pChild = MakeBox(u"Child", u"Lamp");
  pParent->AttachChild(pChild);
  const uint32_t lParent = pParent->GetID(), lChild = pChild->GetID();
  // The child is listed before its parent, so the undo cannot rely on the parent being restored
  // first when it links them again.
  ASSERT_TRUE(Add(new cEdActionDeleteObjects({pChild, pParent})));
  Step();
  EXPECT_EQ(ByID(lParent), nullptr);
  mpHandler->Undo();
  auto* pBackParent = dynamic_cast<iEdScnObject*>(ByID(lParent));
  auto* pBackChild = dynamic_cast<iEdScnObject*>(ByID(lChild));
  ASSERT_TRUE(pBackParent && pBackChild);
  EXPECT_EQ(pBackChild->GetParent(), pBackParent);
  EXPECT_EQ(pBackChild->GetName(), u"Child");

  // Clones keep their reserved IDs on redo; Box_3 beside Box_4 clones to Box_5.
  cBox* pThree = MakeBox(u"Box_3");
  MakeBox(u"Box_4");
  auto* pClone = new cEdActionCloneObjects({pThree, pBackParent}, u"", u"");
  ASSERT_TRUE(Add(pClone));
  ASSERT_EQ(pClone->GetClones().size(), 2u);
  // The clones follow the order of the sources, so the front one belongs to Box_3. The action
  // stays alive in the undo list, which is why it can be asked after Add.
  const uint32_t lCloneID = pClone->GetClones().front()->GetID();
  EXPECT_EQ(pClone->GetClones().front()->GetName(), u"Box_5");
  mpHandler->Undo();
  Step();
  EXPECT_EQ(ByID(lCloneID), nullptr);
  mpHandler->Redo();
  ASSERT_NE(ByID(lCloneID), nullptr);
  EXPECT_EQ(ByID(lCloneID)->GetName(), u"Box_5");
}

// The create action's validation builds a trial object from the data; data carrying the ID of a
// live object (a pasted or placed copy) must leave that ID with its holder, or a later object
// would be given it too.
TEST_F(EdObjectActionsTest, CreatingFromDataWithATakenIDLeavesTheIDWithItsHolder) {
  cBox* pHolder = MakeBox(u"Holder");
  const uint32_t lTaken = pHolder->GetID();
  cEdObjectIdPool* pPool = Main()->PoolForID(lTaken);
  ASSERT_NE(pPool, nullptr);
  iEdObjectData* pData = mpWorld->GetTypeByName(u"Box")->CreateData();
  pData->SetName(u"Copy");
  // Gives the data an ID that is in use, as data copied from a live object would have.
  pData->SetID(lTaken);
  pData->SetEntry(pData->GetType()->GetContainerEntry(Main()));
  ASSERT_TRUE(Add(new cEdActionCreateObject(pData, true, false, nullptr)));
  EXPECT_EQ(pPool->GetObject(lTaken), pHolder);
  iEdObject* pCopy = ByName(u"Copy");
  ASSERT_NE(pCopy, nullptr);
  EXPECT_NE(pCopy->GetID(), lTaken);
  EXPECT_EQ(pPool->GetObject(pCopy->GetID()), pCopy);
  // Had the trial object released the ID when it was destroyed, the pool could hand it to the next
  // object made.
  EXPECT_NE(MakeBox(u"Next")->GetID(), lTaken);
  mpHandler->Undo();
  Step();
  EXPECT_EQ(ByName(u"Copy"), nullptr);
  // Undoing the creation destroys the copy, which must free the copy's own ID and not the one its
  // data came with.
  EXPECT_EQ(pPool->GetObject(lTaken), pHolder);
}

TEST_F(EdObjectActionsTest, UnchangedNamesAndMatricesAreRefused) {
  cBox* pBox = MakeBox(u"Box");
  pBox->SetTranslation(cVector3f(1, 2, 3));
  // Taken after the position is set, so it is the stamp both undos together have to lead back to.
  const uint64_t lStamp = pBox->GetModStamp();
  // An edit that changes nothing must not reach the undo list, or the user would have to undo
  // steps without effect. An action without an object is refused in the same way.
  EXPECT_FALSE(Add(new cEdActionSetObjectName(pBox, u"Box")));
  EXPECT_FALSE(Add(new cEdActionSetTranslationMatrix(pBox, cMath::MatrixTranslate(cVector3f(1, 2, 3)))));
  EXPECT_FALSE(Add(new cEdActionSetWorldMatrix(nullptr, cMatrixf_Identity)));

  ASSERT_TRUE(Add(new cEdActionSetObjectName(pBox, u"Crate")));
  EXPECT_EQ(pBox->GetName(), u"Crate");
  ASSERT_TRUE(Add(new cEdActionSetTranslationMatrix(pBox, cMath::MatrixTranslate(cVector3f(4, 0, 0)))));
  EXPECT_EQ(pBox->GetTranslation().x, 4.0f);
  // The undos run backwards: the first takes back the position, the second the name.
  mpHandler->Undo();
  mpHandler->Undo();
  EXPECT_EQ(pBox->GetName(), u"Box");
  EXPECT_EQ(pBox->GetTranslation().x, 1.0f);
  EXPECT_EQ(pBox->GetModStamp(), lStamp);
}

TEST_F(EdObjectActionsTest, TheObjectsMatrixMakersGiveUndoableEditsOfEachMatrix) {
  cBox* pBox = MakeBox(u"Box");
  pBox->SetTranslation(cVector3f(1, 2, 3));
  // Position and scale start away from their neutral values, so an action that overwrites a matrix
  // it should leave alone shows up in the table's other columns.
  pBox->SetScale(cVector3f(2, 2, 2));
  const cMatrixf mtxMove = cMath::MatrixTranslate(cVector3f(4, 5, 6));
  const cMatrixf mtxTurn = cMath::MatrixRotate(cVector3f(0, 0.5f, 0), eEulerRotationOrder_XYZ);
  const cMatrixf mtxGrow = cMath::MatrixScale(cVector3f(3, 3, 3));
  // Per case: the maker, the matrix it is given, and what the object shows after the edit.
  struct {
    const char* mpWhat;
    iEdAction* (iEdScnObject::*mpMaker)(const cMatrixf&);
    cMatrixf mmtx;
    cVector3f mvTranslation, mvRotation, mvScale;
  } vCases[] = {
      {"translation", &iEdScnObject::CreateSetTranslationMatrixAction, mtxMove, cVector3f(4, 5, 6), cVector3f(0, 0, 0),
       cVector3f(2, 2, 2)},
      {"rotation", &iEdScnObject::CreateSetRotationMatrixAction, mtxTurn, cVector3f(1, 2, 3), cVector3f(0, 0.5f, 0),
       cVector3f(2, 2, 2)},
      {"scale", &iEdScnObject::CreateSetScaleMatrixAction, mtxGrow, cVector3f(1, 2, 3), cVector3f(0, 0, 0),
       cVector3f(3, 3, 3)},
      {"world", &iEdScnObject::CreateSetWorldMatrixAction, cMath::MatrixMul(mtxMove, mtxGrow), cVector3f(4, 5, 6),
       cVector3f(0, 0, 0), cVector3f(3, 3, 3)},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    // The parentheses are needed, because a call binds tighter than the member pointer operator.
    // In the world case the matrix holds a move of 4 5 6 and a scale of 3 with no turn, and the
    // object must split it into exactly those parts.
    ASSERT_TRUE(Add((pBox->*c.mpMaker)(c.mmtx)));
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(pBox->GetTranslation()[i], c.mvTranslation[i], 1e-5f);
      EXPECT_NEAR(pBox->GetRotation()[i], c.mvRotation[i], 1e-5f);
      EXPECT_NEAR(pBox->GetScale()[i], c.mvScale[i], 1e-5f);
    }
    // Each case starts from the same object. The scale case expects a rotation of 0, so it also
    // shows that the turn before it was undone.
    mpHandler->Undo();
    EXPECT_EQ(pBox->GetTranslation(), cVector3f(1, 2, 3));
    EXPECT_EQ(pBox->GetScale(), cVector3f(2, 2, 2));
  }
}

TEST_F(EdObjectActionsTest, SelectionChangesAreOneStepAndAnnouncedBothWays) {
  cBox* pA = MakeBox(u"A");
  cBox* pB = MakeBox(u"B");
  ASSERT_TRUE(Add(mpSelection->CreateSelectObjectsAction({pB, pA})));
  // B was given first and stays first: the selection keeps the order it was given, not the order
  // in which the objects were made.
  EXPECT_EQ(mpSelection->GetSelectedIDs(), (std::list<uint32_t>{pB->GetID(), pA->GetID()}));
  EXPECT_GT(mpCounter->Count(eEdModuleMsg_SelectionChange), 0);
  // A selection is no change of the map.
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_WorldModify), 0);
  // This step drops B and keeps A, so its undo has to put B back in front of A and not at the end.
  ASSERT_TRUE(Add(mpSelection->CreateSelectObjectsAction({pA})));
  mpCounter->Clear();
  mpHandler->Undo();
  EXPECT_GT(mpCounter->Count(eEdModuleMsg_SelectionChange), 0);
  EXPECT_EQ(mpSelection->GetSelectedIDs(), (std::list<uint32_t>{pB->GetID(), pA->GetID()}));
  EXPECT_TRUE(pA->IsSelectedBy(mpMode.get()));

  // Delete through the selection: undo brings back the objects, then the selection.
  ASSERT_TRUE(Add(mpSelection->CreateDeleteObjectsAction()));
  EXPECT_EQ(mpSelection->GetComponentNum(), 0);
  Step();
  mpHandler->Undo();
  // One undo restores the objects as well as the selection, so both belong to the same step.
  EXPECT_EQ(mpSelection->GetComponentNum(), 2);
}

TEST_F(EdObjectActionsTest, AggregatesTakeIDsSaveComponentsAndDieWithoutThem) {
  cBox* pA = MakeBox(u"A");
  cBox* pB = MakeBox(u"B");
  cBox* pC = MakeBox(u"C");
  cCompound* pCompound = MakeCompound({pA, pB, pC});
  // Adding a component again changes nothing, and the count stays at 3.
  pCompound->AddComponent(pA);
  EXPECT_EQ(pCompound->GetComponentNum(), 3);
  tEdObjectIDVec vIDs;
  pCompound->GetNewIDs(vIDs);
  // One ID for each of the three components and one for the compound itself.
  ASSERT_EQ(vIDs.size(), 4u);
  EXPECT_GT(vIDs.back(), vIDs[2]);

  // Components 12 and 15 are written as two elements; the compound's own ID is skipped on reading.
  iEdObjectData* pData = mpWorld->GetTypeByName(u"Compound")->CreateData();
  cXmlElement root("Root", nullptr);
  cXmlElement* pElement = root.CreateChildElement("Compound");
  pElement->SetAttributeInt("ID", 7);
  // The 7 in the middle is the compound's own ID. Taking it as a component would make the compound
  // contain itself, so 12, 7, 15 is read as 12, 15.
  for (int lID : {12, 7, 15}) pElement->CreateChildElement("Component")->SetAttributeInt("ID", lID);
  ASSERT_TRUE(pData->LoadFromElement(pElement));
  EXPECT_EQ(static_cast<iBaseAggregateObjData*>(pData)->GetComponentIDs(), (std::vector<int>{12, 15}));
  // This data was never handed to an action or made into an object, so the test still owns it.
  delete pData;
  std::unique_ptr<iEdObjectData> pCopy(pCompound->CreateDataCopy());
  cXmlElement saved("Root", nullptr);
  ASSERT_TRUE(pCopy->SaveToElement(&saved));
  cXmlElement* pSaved = saved.GetFirstElement("Compound");
  ASSERT_NE(pSaved, nullptr);
  std::vector<uint32_t> vSaved;
  // Child nodes need not be elements, so ToElement is checked first, and elements other than
  // Component are passed over.
  for (iXmlNode* pNode : pSaved->GetChildren()) {
    if (pNode->ToElement() && pNode->GetValue() == "Component") vSaved.push_back(pNode->ToElement()->GetAttributeUInt("ID"));
  }
  EXPECT_EQ(vSaved, (std::vector<uint32_t>{pA->GetID(), pB->GetID(), pC->GetID()}));

  // Deleting the compound deletes its components.
  const uint32_t lA = pA->GetID();
  Main()->DestroyObject(pCompound, false, true);
  Step();
  Step();
  EXPECT_EQ(ByID(lA), nullptr);
}

TEST_F(EdObjectActionsTest, AnAggregateCarriesItsComponentsRigidlyUnlessTheirMovesAreSuspended) {
  cBox* pA = MakeBox(u"A");
  cBox* pB = MakeBox(u"B");
  cBox* pOutside = MakeBox(u"Outside");
  pA->SetTranslation(cVector3f(1, 0, 0));
  pB->SetTranslation(cVector3f(0, 0, 3));
  cCompound* pCompound = MakeCompound({pA, pB});
  ASSERT_NE(pCompound, nullptr);
  // The components joined since the last rebuild: the first move rebuilds their offsets from where
  // they stand before it moves them.
  ASSERT_TRUE(pCompound->RelativeMatricesDirty());
  pCompound->SetTranslation(cVector3f(2, 0, 0));
  // The compound stood at the origin, so A's offset was 1 along x and B's 3 along z. Moving the
  // compound to x = 2 gives A 2 + 1 = 3 and puts B at x = 2 with z still 3.
  EXPECT_EQ(pA->GetTranslation(), cVector3f(3, 0, 0));
  EXPECT_EQ(pB->GetTranslation(), cVector3f(2, 0, 3));

  pCompound->SetSuspendComponentMoves(true);
  pCompound->SetTranslation(cVector3f(5, 0, 0));
  EXPECT_EQ(pCompound->GetTranslation(), cVector3f(5, 0, 0));
  EXPECT_EQ(pA->GetTranslation(), cVector3f(3, 0, 0)) << "suspended moves leave the components";
  pCompound->SetSuspendComponentMoves(false);

  // The moves above have marked the compound as modified. The step clears that mark, so what
  // follows can be put down to RemoveComponent alone.
  Step();
  ASSERT_FALSE(pCompound->IsModified());
  pCompound->RemoveComponent(pOutside);
  EXPECT_FALSE(pCompound->IsModified()) << "an object that is no component changes nothing";
  EXPECT_EQ(pCompound->GetComponentNum(), 2);
  pCompound->RemoveComponent(pB);
  EXPECT_TRUE(pCompound->IsModified());
  EXPECT_EQ(pCompound->GetComponentNum(), 1);
}

TEST_F(EdObjectActionsTest, AttachAndDetachRestoreTheAggregatesTheyEmptied) {
  cBox* pA = MakeBox(u"A");
  cBox* pB = MakeBox(u"B");
  cCompound* pFirst = MakeCompound({pA});
  cCompound* pSecond = MakeCompound({pB});
  // Both compounds are destroyed in the course of the test, so just their IDs are good for finding
  // them again.
  const uint32_t lFirst = pFirst->GetID(), lSecond = pSecond->GetID();

  // Attaching the last component of the first compound to the second destroys the first.
  ASSERT_TRUE(Add(pSecond->CreateAddComponentsAction({pA})));
  Step();
  EXPECT_EQ(ByID(lFirst), nullptr);
  // The emptied compound's type destroys components along with it, yet A survives, because it had
  // already moved to the second compound.
  EXPECT_EQ(pA->GetAggregate(), pSecond);
  mpHandler->Undo();
  auto* pBack = dynamic_cast<cCompound*>(ByID(lFirst));
  ASSERT_NE(pBack, nullptr);
  // A must be linked to the compound that the undo restored; a link to the destroyed pFirst would
  // dangle.
  EXPECT_EQ(pA->GetAggregate(), pBack);
  EXPECT_EQ(pSecond->GetComponentNum(), 1);

  // Detaching gives the compound a new stamp; the undo gives back the one it had before.
  pSecond->SetModStamp(1234);
  ASSERT_TRUE(Add(pSecond->CreateRemoveComponentsAction({pB})));
  Step();
  EXPECT_EQ(ByID(lSecond), nullptr);
  mpHandler->Undo();
  auto* pAgain = dynamic_cast<cCompound*>(ByID(lSecond));
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(pB->GetAggregate(), pAgain);
  EXPECT_EQ(pAgain->GetModStamp(), 1234u);
}

TEST_F(EdObjectActionsTest, SelectionSitsAtTheCentreAndTurnsInPlaceOrAsOne) {
  std::vector<cBox*> vBoxes;
  // The positions are uneven so that the two ideas of a centre differ: halfway between 0 and 10 is
  // 5, while the average of 0, 2 and 10 would be 4.
  for (float fX : {0.0f, 2.0f, 10.0f}) {
    vBoxes.push_back(MakeBox(u"Box"));
    vBoxes.back()->SetTranslation(cVector3f(fX, 0, 0));
    vBoxes.back()->SetRotation(cVector3f(0.3f, 0, 0));
  }
  ASSERT_TRUE(Add(mpSelection->CreateSelectObjectsAction({vBoxes[0], vBoxes[1], vBoxes[2]})));
  mpSelection->RebuildRelativeMatricesIfDirty();
  EXPECT_FLOAT_EQ(mpSelection->GetTranslation().x, 5.0f);
  // Each box is turned by 0.3, but a fresh selection starts with no turn and unit scale of its
  // own, so later values are relative to the boxes as they stand.
  EXPECT_EQ(mpSelection->GetRotation(), cVector3f(0, 0, 0));
  EXPECT_EQ(mpSelection->GetScale(), cVector3f(1, 1, 1));

  // Two objects at x = 0 and 2: a quarter turn about y in place, then about their centre.
  Add(mpSelection->CreateSelectObjectsAction({vBoxes[0], vBoxes[1]}));
  const float fQuarter = 1.57079632679f;
  // Property 1 is the rotation; 0 is the translation and 2 the scale. With the global transform
  // off, each object turns about its own position, so x stays at 0 and 2.
  ASSERT_TRUE(Add(mpSelection->CreateSetPropertyActionVector3f(1, cVector3f(0, fQuarter, 0))));
  EXPECT_NEAR(vBoxes[0]->GetTranslation().x, 0.0f, 1e-5f);
  EXPECT_NEAR(vBoxes[1]->GetTranslation().x, 2.0f, 1e-5f);
  EXPECT_NEAR(vBoxes[1]->GetWorldMatrix().GetTranslation().z, 0.0f, 1e-5f);
  mpHandler->Undo();
  // The undo also resets the turn that the selection shows, or the next edit to the same quarter
  // turn would be no change.
  EXPECT_NEAR(mpSelection->GetRotation().y, 0.0f, 1e-6f);

  mpSelection->SetGlobalTransform(true);
  // Now the boxes turn about their common centre at x = 1. Each was 1 away from it along x and
  // ends 1 away along z, so both have x = 1 and lie 2 apart in z. The absolute value leaves the
  // direction of the turn open.
  ASSERT_TRUE(Add(mpSelection->CreateSetPropertyActionVector3f(1, cVector3f(0, fQuarter, 0))));
  EXPECT_NEAR(vBoxes[0]->GetTranslation().x, 1.0f, 1e-4f);
  EXPECT_NEAR(vBoxes[1]->GetTranslation().x, 1.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(vBoxes[0]->GetTranslation().z - vBoxes[1]->GetTranslation().z), 2.0f, 1e-4f);
  mpHandler->Undo();
  EXPECT_NEAR(vBoxes[0]->GetTranslation().x, 0.0f, 1e-4f);
  EXPECT_NEAR(vBoxes[1]->GetTranslation().x, 2.0f, 1e-4f);
}

TEST_F(EdObjectActionsTest, AMoveOfTheSelectionGivesEachObjectItsOwnStampBackOnEveryUndo) {
  // Moved one by one, and as a whole with the global transform; moved, turned and scaled.
  for (const bool bGlobal : {false, true}) {
    for (const int lProperty : {0, 1, 2}) {
      SCOPED_TRACE(std::string(bGlobal ? "global" : "local") + " property " + std::to_string(lProperty));
      // One digit per case keeps the names unique, as the boxes of earlier cases stay in the
      // world: 0 to 2 for local and 3 to 5 for global, so a global rotation uses 4.
      const tWString sCase(1, static_cast<char16_t>(u'0' + (bGlobal ? 3 : 0) + lProperty));
      cBox* pA = MakeBox(u"A" + sCase);
      cBox* pB = MakeBox(u"B" + sCase);
      cBox* pC = MakeBox(u"C" + sCase);
      // Three different stamps, so an undo that gave all the objects the stamp of one would be
      // noticed.
      pA->SetModStamp(111);
      pB->SetModStamp(222);
      pC->SetModStamp(333);
      ASSERT_TRUE(Add(mpSelection->CreateSelectObjectsAction({pA, pB, pC})));
      mpSelection->SetGlobalTransform(bGlobal);
      mpSelection->RebuildRelativeMatricesIfDirty();
      // The translation is a target for the selection's centre, so it is built from where the
      // centre is now. Rotation and scale are given as plain values.
      const cVector3f vValue = lProperty == 0   ? mpSelection->GetTranslation() + cVector3f(1, 0, 0)
                               : lProperty == 1 ? cVector3f(0, 0.5f, 0)
                                                : cVector3f(2, 2, 2);
      ASSERT_TRUE(Add(mpSelection->CreateSetPropertyActionVector3f(lProperty, vValue)));
      const uint64_t lMoved = pA->GetModStamp();
      EXPECT_NE(lMoved, 111u);
      // The edit is one step, and the three objects share the single new stamp it made.
      EXPECT_EQ(pB->GetModStamp(), lMoved);
      EXPECT_EQ(pC->GetModStamp(), lMoved);
      // A second round is needed because a redo could overwrite the remembered stamps with the
      // moved one; the first undo would still be right and the second wrong.
      for (int lRound = 0; lRound < 2; ++lRound) {
        mpHandler->Undo();
        EXPECT_EQ(pA->GetModStamp(), 111u) << "round " << lRound;
        EXPECT_EQ(pB->GetModStamp(), 222u) << "round " << lRound;
        EXPECT_EQ(pC->GetModStamp(), 333u) << "round " << lRound;
        mpHandler->Redo();
        EXPECT_EQ(pA->GetModStamp(), lMoved) << "round " << lRound;
        EXPECT_EQ(pB->GetModStamp(), lMoved) << "round " << lRound;
        EXPECT_EQ(pC->GetModStamp(), lMoved) << "round " << lRound;
      }
      // Puts the setting and the selection back to their starting state, so no box of this case
      // takes part in the next.
      mpSelection->SetGlobalTransform(false);
      ASSERT_TRUE(Add(mpSelection->CreateSelectObjectsAction({})));
    }
  }
}

TEST_F(EdObjectActionsTest, TheSelectionHoldsEachObjectOnceAndAnnouncesEveryRemoval) {
  cBox* pA = MakeBox(u"A");
  ASSERT_FALSE(mpSelection->GetNotify());
  mpSelection->AddComponent(pA);
  mpSelection->AddComponent(pA);
  EXPECT_EQ(mpSelection->GetComponentNum(), 1);
  EXPECT_EQ(mpSelection->GetSelectedIDs().size(), 1u) << "one OnComponentAdded";
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_SelectionChange), 0) << "an addition is announced only with notify on";
  mpSelection->RemoveComponent(pA);
  EXPECT_EQ(mpCounter->Count(eEdModuleMsg_SelectionChange), 1) << "a removal is announced even with notify off";
  EXPECT_FALSE(pA->IsSelectedBy(mpMode.get()));
}

// A select step is announced once, whatever it adds and removes, with notify on or off; a
// single removal on its own still is.
TEST_F(EdObjectActionsTest, ASelectStepIsAnnouncedOnceWhateverItChanges) {
  tEdScnObjList lstBoxes;
  for (int i = 0; i < 5; ++i) lstBoxes.push_back(MakeBox(u"Box"));
  for (bool bNotify : {false, true}) {
    mpSelection->SetNotify(bNotify);
    mpCounter->Clear();
    ASSERT_TRUE(Add(mpSelection->CreateSelectObjectsAction(lstBoxes)));
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_SelectionChange), 1) << "notify " << bNotify;
    mpCounter->Clear();
    // This step removes four of the five boxes, and its undo adds the four again. Both are one
    // change to a listener, however many components move.
    ASSERT_TRUE(Add(mpSelection->CreateSelectObjectsAction({lstBoxes.back()})));
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_SelectionChange), 1) << "notify " << bNotify;
    mpCounter->Clear();
    mpHandler->Undo();
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_SelectionChange), 1) << "notify " << bNotify;
    // The single message must not come from restoring just part of the selection, so the number is
    // checked too.
    EXPECT_EQ(mpSelection->GetComponentNum(), 5);
    mpCounter->Clear();
    mpSelection->ClearSelection();
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_SelectionChange), 1) << "notify " << bNotify;
    mpSelection->AddComponent(lstBoxes.front());
    // With notify on, the addition just above is announced as well, so it is cleared away before
    // the removal is counted. The removal also leaves the selection empty for the second pass.
    mpCounter->Clear();
    mpSelection->RemoveComponent(lstBoxes.front());
    EXPECT_EQ(mpCounter->Count(eEdModuleMsg_SelectionChange), 1) << "notify " << bNotify;
  }
}

// Objects leave the selection from its middle, end and front and come back at its end; the
// others keep their order in the objects and in the IDs.
TEST_F(EdObjectActionsTest, ObjectsLeaveTheSelectionFromAnyPlaceAndRejoinAtItsEnd) {
  cBox* pA = MakeBox(u"A");
  cBox* pB = MakeBox(u"B");
  cBox* pC = MakeBox(u"C");
  cBox* pD = MakeBox(u"D");
  for (cBox* pBox : {pA, pB, pC, pD}) mpSelection->AddComponent(pBox);
  // Compares the component list, the ID list and the lookups with one expected order. An assert in
  // here ends only this lambda, not the test.
  auto expectSelected = [&](const std::vector<cBox*>& avBoxes) {
    ASSERT_EQ(mpSelection->GetComponentNum(), static_cast<int>(avBoxes.size()));
    std::list<uint32_t> lstIDs;
    for (size_t i = 0; i < avBoxes.size(); ++i) {
      EXPECT_EQ(mpSelection->GetComponent(static_cast<int>(i)), avBoxes[i]);
      lstIDs.push_back(avBoxes[i]->GetID());
    }
    EXPECT_EQ(mpSelection->GetSelectedIDs(), lstIDs);
    // Asks for all four boxes, including those not selected, so a lookup that still finds a
    // removed object fails.
    for (cBox* pBox : {pA, pB, pC, pD}) {
      const bool bIn = std::find(avBoxes.begin(), avBoxes.end(), pBox) != avBoxes.end();
      EXPECT_EQ(mpSelection->HasObject(pBox), bIn);
      EXPECT_EQ(mpSelection->HasComponent(pBox), bIn);
    }
  };
  // B leaves the middle and A, C, D close up. It then rejoins at the end, so its next removal is
  // from the end and that of A from the front, leaving C, D.
  mpSelection->RemoveComponent(pB);
  expectSelected({pA, pC, pD});
  mpSelection->AddComponent(pB);
  expectSelected({pA, pC, pD, pB});
  mpSelection->RemoveComponent(pB);
  mpSelection->RemoveComponent(pA);
  expectSelected({pC, pD});
  mpSelection->AddComponent(pA);
  // The second call must not add A twice, even though A has been selected and removed before.
  mpSelection->AddComponent(pA);
  expectSelected({pC, pD, pA});
  mpSelection->ClearSelection();
  expectSelected({});
  // After a clear the selection has to work as if new, with no trace of an object's former place.
  mpSelection->AddComponent(pD);
  expectSelected({pD});
}

TEST_F(EdObjectActionsTest, ClonesOfTheSelectionAreSelectedInsteadOfTheirSources) {
  cBox* pA = MakeBox(u"A");
  cBox* pB = MakeBox(u"B");
  ASSERT_TRUE(Add(mpSelection->CreateSelectObjectsAction({pA, pB})));
  ASSERT_TRUE(Add(mpSelection->CreateCloneObjectsAction(true)));
  ASSERT_EQ(mpSelection->GetComponentNum(), 2);
  // The sources must be out of the selection and the clones marked as selected by the mode. The
  // mark on each object and the component list are separate states and have to agree.
  for (iEdScnObject* pObject : mpSelection->GetComponents()) {
    EXPECT_NE(pObject, pA);
    EXPECT_NE(pObject, pB);
    EXPECT_TRUE(pObject->IsSelectedBy(mpMode.get()));
  }
  EXPECT_FALSE(pA->IsSelectedBy(mpMode.get()));
  EXPECT_FALSE(pB->IsSelectedBy(mpMode.get()));
  mpHandler->Undo();
  // Cloning never touched the sources, so the same pointers come back, in their first order, with
  // one undo.
  EXPECT_EQ(mpSelection->GetComponents(), (tEdScnObjList{pA, pB}));
}

TEST_F(EdObjectActionsTest, GlobalTransformKeepsTheSelectionsTurnAndATransformIsRedoneWithItsOwnSetting) {
  cBox* pA = MakeBox(u"A");
  cBox* pB = MakeBox(u"B");
  pB->SetTranslation(cVector3f(2, 0, 0));
  ASSERT_TRUE(Add(mpSelection->CreateSelectObjectsAction({pA, pB})));
  mpSelection->RebuildRelativeMatricesIfDirty();
  const float fQuarter = 1.57079632679f;
  // The turn and the scaling are two steps of their own, which the two undos further down rely on.
  ASSERT_TRUE(Add(mpSelection->CreateSetPropertyActionVector3f(1, cVector3f(0, fQuarter, 0))));
  ASSERT_TRUE(Add(mpSelection->CreateSetPropertyActionVector3f(2, cVector3f(2, 2, 2))));
  Step();
  mpSelection->RebuildRelativeMatricesIfDirty();
  const cVector3f vRotation = mpSelection->GetRotation(), vScale = mpSelection->GetScale();
  // Asserted, because comparing with these values after the switch would prove nothing if the
  // selection had no turn or scale to lose.
  ASSERT_NEAR(vRotation.y, fQuarter, 1e-5f);
  ASSERT_NEAR(vScale.x, 2.0f, 1e-5f);
  // Switches the setting on and off again. A rebuild after either switch must keep the selection's
  // turn and scale and not start afresh as for a new selection.
  for (bool bGlobal : {true, false}) {
    mpSelection->SetGlobalTransform(bGlobal);
    Step();
    mpSelection->RebuildRelativeMatricesIfDirty();
    EXPECT_LT(cMath::Vector3Dist(mpSelection->GetRotation(), vRotation), 1e-5f) << bGlobal;
    EXPECT_LT(cMath::Vector3Dist(mpSelection->GetScale(), vScale), 1e-5f) << bGlobal;
  }

  // Turned in place with global transform off; the user switches it on before the redo.
  mpHandler->Undo();
  mpHandler->Undo();
  mpSelection->SetGlobalTransform(true);
  // Redoes the turn alone. If it followed the current setting, both boxes would swing about their
  // centre and land at x = 1; they stay at 0 and 2 because the action remembers that it was made
  // with global transform off.
  mpHandler->Redo();
  EXPECT_NEAR(pA->GetTranslation().x, 0.0f, 1e-4f);
  EXPECT_NEAR(pB->GetTranslation().x, 2.0f, 1e-4f);
  EXPECT_NEAR(pB->GetTranslation().z, 0.0f, 1e-4f) << "each object turned about its own position";
  EXPECT_NEAR(pB->GetRotation().y, fQuarter, 1e-4f);
  EXPECT_TRUE(mpSelection->GetGlobalTransform()) << "the user's setting comes back";
}

}  // namespace
}  // namespace vyke::test
