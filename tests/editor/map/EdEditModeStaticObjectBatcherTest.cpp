// The static-object batcher over a map on a real engine: batch areas hold the sub-meshes of the
// unit cubes they win and are refilled only as static objects and areas come and go; areas
// travel through both map formats; the batch sub-mode turns picks into undoable combo edits.

#include <gtest/gtest.h>

#include <vector>

#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/map/EdEditModeStaticObjectBatcher.h"
#include "editor/map/EdObjStaticObjectBatchArea.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/VykeMap.h"
#include "editor/framework/EdAction.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdTransaction.h"
#include "editor/world/EdViewport.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/editor/map/MapTestSupport.h"
#include "tests/support/ColladaDocuments.h"

namespace vyke::test {
namespace {

// Registers its types in CreateEditModes, which uses mpMap without a check, so the map must
// already exist when that hook runs.
class cBatcherEditor : public cMapDocumentEditor {
 public:
  cBatcherEditor() : cMapDocumentEditor("Batcher Test") {}

 protected:
  // The types the batcher works with, and one it must leave alone.
  void CreateEditModes() override {
    mpMap->AddType(new cTypeStaticObject());
    mpMap->AddType(new cTypeStaticObjectBatchArea());
    mpMap->AddType(new cMapObjectType(u"Crate", "Crate"));
  }
};

// Records the helper draw calls of a drawing.
class cDrawRecorder : public cEdViewport {
 public:
  // Both overrides store what they are given and draw nothing, so an area's drawing can be
  // examined as data. The base gets a null pointer since no test here needs more of the viewport.
  cDrawRecorder() : cEdViewport(nullptr) {}
  void AddDrawCall(iGpuProgram*, iVertexBuffer* apBuffer, const cMatrixf&, const cColor& aColor, int, int, int,
                   eVertexBufferDrawType) override {
    // The buffer tells whose geometry was drawn and the colour tells the state; the matrix and the
    // other arguments are dropped.
    mvCalls.push_back({apBuffer, aColor});
  }
  void DrawLine(const cVector3f&, const cVector3f&, const cColor& aColor) override { mvLines.push_back(aColor); }
  struct sCall {
    iVertexBuffer* mpBuffer;
    cColor mColor;
  };
  std::vector<sCall> mvCalls;
  std::vector<cColor> mvLines;
};

class EdEditModeStaticObjectBatcherTest : public cMapDocumentFixture<cBatcherEditor> {
 protected:
  // The order matters: a failed start leaves SetUp at once, before mpEngine is used, and the
  // resource folder is registered before any test makes a cube, because cubes name their mesh just
  // as "unit.dae".
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cBatcherEditor()));
    mFolder.Write("res/unit.dae", UnitCubeDocument());
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
    mFolder.MakeFolder("levels");
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  }

  cEdObjectContainer* Main() const { return mpMap->GetMainObjectContainer(); }

  // An object made by a create action, as a creator mode makes it; the newest of its type.
  iEdScnObject* Create(const tWString& asType, const tWString& asName, const cVector3f& avPos,
                       const cVector3f& avScale = cVector3f(1, 1, 1)) {
    // The type name must be one registered with the map, as the result is used unchecked. The data
    // is completed first, with name, section, properties and container entry, and then handed to
    // the action, so that each creation is an undo step of its own.
    iEdObjectType* pType = mpMap->GetTypeByName(asType);
    iEdObjectData* pData = pType->CreateData();
    pData->SetName(asName);
    mpMap->AssignCurrentSection(pData);
    if (asType == u"Static Object") pData->SetString(cTypeStaticObject::kPropFilename, "unit.dae");
    // Vector 0 is the position and vector 2 the scale; the save test reads the same values back
    // through GetTranslation and GetScale.
    pData->SetVec3f(0, avPos);
    pData->SetVec3f(2, avScale);
    pData->SetEntry(pType->GetContainerEntry(Main()));
    mpEditor->AddAction(new cEdActionCreateObject(pData, true, false, nullptr));
    // The update runs before the search, so callers see the map as it stands after an editor
    // frame.
    Step();
    // The newest object is taken to be the one with the highest ID, so the order of iteration does
    // not matter. Null comes back when the type has no scene object.
    iEdScnObject* pNewest = nullptr;
    cEdObjectIterator it;
    pType->GetObjectIterator(it);
    while (it.HasNext()) {
      auto* p = dynamic_cast<iEdScnObject*>(it.Next());
      if (p && (pNewest == nullptr || p->GetID() > pNewest->GetID())) pNewest = p;
    }
    return pNewest;
  }
  // A unit cube centred on the point.
  cEdObjStaticObject* Cube(const tWString& asName, const cVector3f& avCentre) {
    // The mesh has its corners at 0 and 1, so its origin lies half a unit below the centre on each
    // axis: a cube centred on (10, 0, 0) is placed at (9.5, -0.5, -0.5).
    return static_cast<cEdObjStaticObject*>(Create(u"Static Object", asName, avCentre - cVector3f(0.5f)));
  }
  // The size is used as the scale on all three axes; an area with different sides has to go
  // through Create directly, as the save test does.
  cEdObjStaticObjectBatchArea* Area(const tWString& asName, const cVector3f& avCentre, float afSize) {
    return static_cast<cEdObjStaticObjectBatchArea*>(Create(u"StaticComboArea", asName, avCentre, cVector3f(afSize)));
  }
  // Needs a cube whose engine mesh is loaded. Index 0 is enough, because the tests expect each
  // unit cube to add exactly one entry to an area.
  static cSubMeshEntity* SubMesh(cEdObjStaticObject* apCube) {
    return apCube->GetEngineMesh()->GetMeshEntity()->GetSubMeshEntity(0);
  }
  void Undo() { mpEditor->GetActionHandler()->Undo(); }
  // One editor update: deleted objects go for good.
  void Step() {
    // The update message carries its time step as a pointer to a float, here a sixtieth of a
    // second.
    float fStep = 1.0f / 60;
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  }
};

using tSubs = std::vector<cSubMeshEntity*>;

// Separates what refills the areas from what does not: adding or deleting a static object and an
// explicit call do, while moving an area does not, even after an update. Contents are compared as
// whole vectors, so an extra or repeated sub-mesh fails too.
TEST_F(EdEditModeStaticObjectBatcherTest, AreasHoldTheSubMeshesTheyWinAndRefillOnlyAsObjectsComeAndGo) {
  cEdObjStaticObjectBatchArea* pLeft = Area(u"Left", cVector3f(0, 0, 0), 2);
  cEdObjStaticObjectBatchArea* pRight = Area(u"Right", cVector3f(10, 0, 0), 2);
  ASSERT_NE(pLeft, nullptr);
  ASSERT_NE(pRight, nullptr);
  EXPECT_TRUE(pLeft->GetContents().empty());
  cEdObjStaticObject* pA = Cube(u"A", cVector3f(0, 0, 0));
  cEdObjStaticObject* pB = Cube(u"B", cVector3f(10, 0, 0));
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  ASSERT_NE(pA->GetEngineMesh(), nullptr);
  EXPECT_EQ(pLeft->GetContents(), tSubs{SubMesh(pA)});
  EXPECT_EQ(pRight->GetContents(), tSubs{SubMesh(pB)});

  // Moving an area leaves its contents as they were.
  pRight->SetTranslation(cVector3f(0, 0, 0));
  Step();
  EXPECT_EQ(pRight->GetContents(), tSubs{SubMesh(pB)});

  // A static object added far from both refills them: the two areas now cover the same box and
  // the earlier one takes A; B lies in none.
  cEdObjStaticObject* pFar = Cube(u"Far", cVector3f(50, 0, 0));
  ASSERT_NE(pFar, nullptr);
  // A lies inside both boxes now, yet a sub-mesh belongs to one area only, so Left keeps it and
  // Right ends up empty. B at x = 10 was still listed by Right until this refill.
  EXPECT_EQ(pLeft->GetContents(), tSubs{SubMesh(pA)});
  EXPECT_TRUE(pRight->GetContents().empty());

  // Removing static objects takes their sub-meshes out at once.
  mpEditor->AddAction(new cEdActionDeleteObjects({pA, pB}));
  Step();
  // The deleted cubes are gone after the step, so pA and pB must not be used from here on. That is
  // why the lists are checked for being empty and not against the cubes.
  EXPECT_TRUE(pLeft->GetContents().empty());
  EXPECT_TRUE(pRight->GetContents().empty());

  // An explicit refresh after a move gives the contents of the new place.
  cEdObjStaticObject* pC = Cube(u"C", cVector3f(20, 0, 0));
  // Adding C refills the areas as well, but both stand at the origin, far from x = 20. When Left
  // then moves onto C, it stays empty until UpdateAreaContents goes over the map.
  ASSERT_NE(pC, nullptr);
  EXPECT_TRUE(pLeft->GetContents().empty());
  pLeft->SetTranslation(cVector3f(20, 0, 0));
  Step();
  EXPECT_TRUE(pLeft->GetContents().empty());
  cTypeStaticObjectBatchArea::UpdateAreaContents(mpMap);
  EXPECT_EQ(pLeft->GetContents(), tSubs{SubMesh(pC)});
}

TEST_F(EdEditModeStaticObjectBatcherTest, AnAreaDrawsItsBoxAndItsSubMeshesInTheColoursOfItsState) {
  cEdObjStaticObjectBatchArea* pArea = Area(u"Area", cVector3f(0, 0, 0), 2);
  cEdObjStaticObject* pA = Cube(u"A", cVector3f(0, 0, 0));
  ASSERT_NE(pArea, nullptr);
  ASSERT_NE(pA, nullptr);
  ASSERT_EQ(pArea->GetContents().size(), 1u);
  // The vertex buffer identifies the cube among the recorded draw calls, so calls for anything
  // else the area draws are not counted.
  iVertexBuffer* pBuffer = SubMesh(pA)->GetVertexBuffer();
  const cColor& c = pArea->GetColor();
  // The test does not choose the area's colour, so it can check only that the channels are in
  // range and that the colour is opaque.
  for (float f : {c.r, c.g, c.b}) {
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_EQ(c.a, 1.0f);

  struct tCase {
    const char* msState;
    int mlState;  // 0 normal, 1 highlighted, 2 selected
    cColor mBox;
    bool mbSubMeshes;
    cColor mSubMeshes;
  };
  // Differs from the yellow, white and green of the other states and is passed in as the highlight
  // colour, so a match in the highlighted case proves that the colour comes from the draw data.
  const cColor kOwn(0.25f, 0.5f, 0.75f, 1);
  for (const tCase& t : {tCase{"normal", 0, cColor(1, 1, 0, 1), false, cColor(0, 0)},
                         tCase{"highlighted", 1, kOwn, true, kOwn},
                         tCase{"selected", 2, cColor(1, 1, 1, 1), true, cColor(0, 1, 0, 1)}}) {
    SCOPED_TRACE(t.msState);
    // Recorder and draw data are new for each state, so the counts start at zero and no colour
    // carries over.
    cDrawRecorder viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    data.mHighlightColor = kOwn;
    if (t.mlState == 0) pArea->DrawNormal(&data);
    if (t.mlState == 1) pArea->DrawHighlighted(&data);
    if (t.mlState == 2) pArea->DrawSelected(&data);
    // Twelve edges of the box in the state's colour.
    int lBoxLines = 0;
    // Lines of other colours are ignored; the box passes with exactly twelve edges in the expected
    // colour.
    for (const cColor& line : viewport.mvLines) lBoxLines += line == t.mBox ? 1 : 0;
    EXPECT_EQ(lBoxLines, 12);
    int lSubMeshes = 0;
    for (const auto& call : viewport.mvCalls) lSubMeshes += call.mpBuffer == pBuffer && call.mColor == t.mSubMeshes;
    EXPECT_EQ(lSubMeshes, t.mbSubMeshes ? 1 : 0);
  }
}

// The same round trip runs once per file extension. New comes before building, so that areas of
// the previous pass are not counted, and again before loading, so that whatever is found must have
// come from the file.
TEST_F(EdEditModeStaticObjectBatcherTest, AreasAreSavedAsPlainObjectsAndReadBackInBothFormats) {
  for (const char* sFile : {"levels/hall.vkm", "levels/hall.map"}) {
    SCOPED_TRACE(sFile);
    mpEditor->New();
    // Hall is there so that loading has to keep two areas apart. Yard has a different scale on
    // each axis, which would reveal swapped or merged values, and cube A sits at its centre to
    // give it one sub-mesh.
    Area(u"Hall", cVector3f(1, 2, 3), 1);
    cEdObjStaticObjectBatchArea* pArea =
        static_cast<cEdObjStaticObjectBatchArea*>(Create(u"StaticComboArea", u"Yard", cVector3f(4, 5, 6),
                                                         cVector3f(7, 8, 9)));
    cEdObjStaticObject* pA = Cube(u"A", cVector3f(4, 5, 6));
    ASSERT_NE(pArea, nullptr);
    ASSERT_NE(pA, nullptr);
    const tWString sPath = mFolder.Path(sFile);
    ASSERT_TRUE(mpMap->Save(sPath));
    mpEditor->New();
    ASSERT_TRUE(mpMap->Load(sPath));
    // Type and areas are fetched again from the map, since the pointers taken before New refer to
    // objects of the cleared document.
    iEdObjectType* pType = mpMap->GetTypeByName(u"StaticComboArea");
    std::vector<cEdObjStaticObjectBatchArea*> vAreas;
    cEdObjectIterator it;
    pType->GetObjectIterator(it);
    while (it.HasNext()) vAreas.push_back(dynamic_cast<cEdObjStaticObjectBatchArea*>(it.Next()));
    ASSERT_EQ(vAreas.size(), 2u);
    // No order of the loaded areas is assumed. If neither is named Yard, the second is taken and
    // the name check below fails.
    cEdObjStaticObjectBatchArea* pYard = vAreas[0]->GetName() == u"Yard" ? vAreas[0] : vAreas[1];
    ASSERT_NE(pYard, nullptr);
    EXPECT_EQ(pYard->GetName(), u"Yard");
    EXPECT_EQ(pYard->GetTranslation(), cVector3f(4, 5, 6));
    EXPECT_EQ(pYard->GetScale(), cVector3f(7, 8, 9));
    // The loaded areas are filled once the objects stand.
    EXPECT_EQ(pYard->GetContents().size(), 1u);
  }
}

// ---- Batch sub-mode ----

class EdEditModeStaticObjectBatcherBatchTest : public EdEditModeStaticObjectBatcherTest {
 protected:
  // A fatal failure in the base SetUp leaves only that function, so it has to be asked for here
  // before mpMap is used. The combo is added before the cubes, so undoing a later edit does not
  // reach it.
  void SetUp() override {
    EdEditModeStaticObjectBatcherTest::SetUp();
    if (HasFatalFailure()) return;
    mpEditor->AddAction(mpMap->CreateActionAddStaticObjectCombo());
    ASSERT_EQ(mpMap->GetCombos().size(), 1u);
    // The map's list owns the combo and this pointer is borrowed: it holds only while the action
    // that added the combo stays done.
    mpCombo = mpMap->GetCombos().front().get();
    for (int i = 0; i < 3; ++i) {
      // The cubes stand at x = 0, 3 and 6, one unit wide, so they never overlap.
      mvCubes.push_back(Cube(u"Cube", cVector3f(3.0f * static_cast<float>(i), 0, 0)));
      ASSERT_NE(mvCubes.back(), nullptr);
    }
  }
  // The list is compared in order, and new members join at the end.
  std::vector<iEdScnObject*> Members() const { return mpCombo->GetObjects(); }

  cEdStaticObjectCombo* mpCombo = nullptr;
  std::vector<iEdScnObject*> mvCubes;
};

// With p1 already a member, adding keeps it first and appends p0 and p2; removing drops p1 and
// passes over the two strangers; toggling takes p1 out and brings the others in, leaving p0, p2.
TEST_F(EdEditModeStaticObjectBatcherBatchTest, ABoxIsOneAddObjectsToComboStepInEveryModeAndUndoesWhole) {
  using tMode = cEdEditModeStaticObjectBatcherBatch;
  iEdScnObject* p0 = mvCubes[0];
  iEdScnObject* p1 = mvCubes[1];
  iEdScnObject* p2 = mvCubes[2];
  struct tCase {
    const char* msMode;
    int mlMode;
    std::vector<iEdScnObject*> mvAfter;
  };
  // Cube 1 is a member before each box over all three.
  for (const tCase& t : {tCase{"add", tMode::eClickMode_Add, {p1, p0, p2}},
                         tCase{"remove", tMode::eClickMode_Remove, {}},
                         tCase{"toggle", tMode::eClickMode_Toggle, {p0, p2}}}) {
    SCOPED_TRACE(t.msMode);
    // The starting members are set directly on the combo and not through the action handler. They
    // make no undo step, so the single Undo below takes back the box edit and nothing else.
    mpCombo->ClearObjects();
    ASSERT_TRUE(mpCombo->AddObject(p1));
    // The last argument selects between a box, where all the objects count, and a click, where
    // only the first does. The result is then given to the action handler, as the editor's other
    // edits are.
    iEdAction* pAction = tMode::CreateEditAction(mpCombo, mvCubes, t.mlMode, true);
    ASSERT_NE(pAction, nullptr);
    EXPECT_NE(dynamic_cast<cEdTransaction*>(pAction), nullptr);
    EXPECT_EQ(pAction->GetName(), u"Add objects to combo");
    mpEditor->AddAction(pAction);
    EXPECT_EQ(Members(), t.mvAfter);
    Undo();
    EXPECT_EQ(Members(), std::vector<iEdScnObject*>{p1});
  }
  // Nothing to change makes no step.
  EXPECT_EQ(tMode::CreateEditAction(mpCombo, {p1}, tMode::eClickMode_Add, true), nullptr);
  // This relies on the loop's last Undo, which left p1 as the only member: p0 is a stranger and
  // cannot be removed. The null result lets a caller avoid an empty undo step, and it also covers
  // an empty pick and a missing combo.
  EXPECT_EQ(tMode::CreateEditAction(mpCombo, {p0}, tMode::eClickMode_Remove, true), nullptr);
  EXPECT_EQ(tMode::CreateEditAction(mpCombo, {}, tMode::eClickMode_Add, true), nullptr);
  EXPECT_EQ(tMode::CreateEditAction(nullptr, mvCubes, tMode::eClickMode_Add, true), nullptr);
}

// Runs each mode against a member and a stranger. Add and remove each have one case that changes
// nothing and must give no action, while toggle always gives one.
TEST_F(EdEditModeStaticObjectBatcherBatchTest, AClickEditsTheClosestObjectOnlyWhenTheModeChangesIt) {
  using tMode = cEdEditModeStaticObjectBatcherBatch;
  iEdScnObject* p0 = mvCubes[0];
  iEdScnObject* p1 = mvCubes[1];
  struct tCase {
    const char* msCase;
    bool mbMember;
    int mlMode;
    bool mbAction;
    bool mbMemberAfter;
  };
  for (const tCase& t : {tCase{"add a stranger", false, tMode::eClickMode_Add, true, true},
                         tCase{"add a member", true, tMode::eClickMode_Add, false, true},
                         tCase{"remove a member", true, tMode::eClickMode_Remove, true, false},
                         tCase{"remove a stranger", false, tMode::eClickMode_Remove, false, false},
                         tCase{"toggle a member", true, tMode::eClickMode_Toggle, true, false},
                         tCase{"toggle a stranger", false, tMode::eClickMode_Toggle, true, true}}) {
    SCOPED_TRACE(t.msCase);
    mpCombo->ClearObjects();
    if (t.mbMember) {
      ASSERT_TRUE(mpCombo->AddObject(p0));
    }
    // Only the first (closest) pick counts.
    iEdAction* pAction = tMode::CreateEditAction(mpCombo, {p0, p1}, t.mlMode, false);
    // Whether an action was made and what became of the membership are checked separately, so an
    // action without effect would be noticed. A null action must not reach the handler.
    EXPECT_EQ(pAction != nullptr, t.mbAction);
    if (pAction) mpEditor->AddAction(pAction);
    EXPECT_EQ(mpCombo->HasObject(p0), t.mbMemberAfter);
    // p1 is second in the pick and stays out in every mode, even when p0 needs no change: the
    // click does not move on to the next object.
    EXPECT_FALSE(mpCombo->HasObject(p1));
  }
  EXPECT_EQ(tMode::CreateObjectAction(mpCombo, nullptr, tMode::eClickMode_Add), nullptr);
}

TEST_F(EdEditModeStaticObjectBatcherBatchTest, ClicksBoxesComboNamesAndThePickFilter) {
  using tMode = cEdEditModeStaticObjectBatcherBatch;
  struct tDrag {
    cVector2l mvSize;
    bool mbClick;
  };
  // Each axis is judged by itself, without regard to sign: up to 4 pixels is a click and 5 on
  // either axis is a box. (4, 4) is still a click although its diagonal is about 5.7, longer than
  // that of (5, 0).
  for (const tDrag& d : {tDrag{{0, 0}, true}, tDrag{{4, 4}, true}, tDrag{{-4, 4}, true}, tDrag{{5, 0}, false},
                         tDrag{{0, -5}, false}, tDrag{{-5, -5}, false}}) {
    EXPECT_EQ(tMode::IsClick(d.mvSize), d.mbClick) << d.mvSize.x << ", " << d.mvSize.y;
  }
  // Numbers are padded to at least two digits, and longer ones are not cut.
  EXPECT_EQ(tMode::GetComboItemText(7), u"Combo_07");
  EXPECT_EQ(tMode::GetComboItemText(123), u"Combo_123");
  EXPECT_EQ(tMode::GetComboItemText(0), u"Combo_00");

  // Static objects pass the batch pick; areas and other kinds never do.
  tMode mode(mpEditor);
  // The mode is a local object that the test does not add to the editor, so its filter has to be
  // set up by hand before it is asked for.
  mode.SetUpFilter();
  cUIPickFilter* pFilter = mode.GetPickFilter();
  EXPECT_EQ(pFilter->GetName(), "EditModeCombine filter");
  iEdScnObject* pArea = Area(u"Area", cVector3f(0, 0, 0), 2);
  iEdScnObject* pCrate = Create(u"Crate", u"Crate", cVector3f(0, 0, 0));
  ASSERT_NE(pArea, nullptr);
  ASSERT_NE(pCrate, nullptr);
  EXPECT_TRUE(pFilter->Passes(mvCubes[0]));
  EXPECT_FALSE(pFilter->Passes(pArea));
  EXPECT_FALSE(pFilter->Passes(pCrate));

  // Without a selected combo a press starts no drag.
  cEdViewportClick click;
  // The same click is sent twice, so the selected combo is the only thing that differs between the
  // press that is ignored and the one that makes the mode busy.
  click.mbLeft = true;
  mode.OnViewportMouseDown(&click);
  EXPECT_FALSE(mode.IsBusy());
  // The selection is made by ID, and GetSelectedCombo turns it back into the map's combo.
  mode.SetSelectedComboID(mpCombo->GetID());
  EXPECT_EQ(mode.GetSelectedCombo(), mpCombo);
  mode.OnViewportMouseDown(&click);
  EXPECT_TRUE(mode.IsBusy());
}

}  // namespace
}  // namespace vyke::test
