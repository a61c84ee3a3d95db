// Picking and the Select mode on boxes whose ray and box hits the test sets, in a scene world
// of an editor without engine: the pick filters, the object picker, and the clicks and boxes
// of the main selector through the mode's mouse events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjectPicker.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdViewport.h"
#include "engine/gui/GuiMessageData.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdObjectContainer.h"
#include "tests/editor/editmodes/SelectTestWorld.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

// A box at a depth along the ray that a click hits when it is marked so, and a rectangle when
// it lies inside.
class cPickBox : public iEdScnObject {
 public:
  explicit cPickBox(iEdObjectData* apData) : iEdScnObject(apData) {}
  // Answers from the fields the test sets, without geometry. A hit lies at (0, 0, -depth), so with
  // a ray from the origin the depth is also the distance.
  bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>* apTriangle,
                         float*) override {
    mpAskedIn = apViewport;
    if (!mbUnderMouse) return false;
    *apPos = cVector3f(0, 0, -mfDepth);
    // The triangle is optional for the caller, so it is written only when there is somewhere to
    // put it.
    if (apTriangle) *apTriangle = mvTriangle;
    return true;
  }
  // Keeps the viewport and the rectangle it was asked with, so that a test can check that the box
  // method passes both on unchanged.
  bool CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) override {
    mpAskedIn = apViewport;
    mAskedRect = aRect;
    return mbInBox;
  }
  bool IsLocked() const override { return mbLocked; }
  // The box's own refusal comes first. Otherwise the base class decides, which brings in the
  // filter's judgement by type.
  bool PassesPickFilter(cUIPickFilter* apFilter) override {
    return !mbRefusesPicks && iEdScnObject::PassesPickFilter(apFilter);
  }
  // Notes the colour instead of drawing, so one entry stands for one draw. The draw data is
  // ignored, which is why the tests can pass null.
  void DrawIcon(const cEdViewportDrawData*, bool, const cColor& aColor) override { mvDrawn.push_back(aColor); }
  std::vector<cColor> mvDrawn;
  bool mbLocked = false;
  bool mbRefusesPicks = false;
  // A new box is hit by clicks and by rectangles alike. Tests switch off what they do not want.
  bool mbUnderMouse = true;
  bool mbInBox = true;
  float mfDepth = 1;
  std::vector<cVector3f> mvTriangle;
  cEdViewport* mpAskedIn = nullptr;
  cRect2l mAskedRect;
};

class cPickBoxData : public iEdScnObjData {
 public:
  explicit cPickBoxData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cPickBox(this); }
};

// The type makes the data and the data makes the box, so objects come into being through the same
// chain as in the editor.
class cPickBoxType : public iEdScnObjType {
 public:
  explicit cPickBoxType(const tWString& asName) : iEdScnObjType(asName, "PickBox") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cPickBoxData(this); }
  // The boxes have nothing behind them in an engine, so the type has to permit objects without an
  // engine object.
  bool AllowNullEngineObject() const override { return true; }
};

// A compound that only holds its components.
class cPickCompound : public iBaseAggregateObject {
 public:
  explicit cPickCompound(iEdObjectData* apData) : iBaseAggregateObject(apData) {}
  // No actions are offered: the tests add and remove components directly, outside the undo
  // history.
  iEdAction* CreateAddComponentsAction(const tEdScnObjList&) override { return nullptr; }
  iEdAction* CreateRemoveComponentsAction(const tEdScnObjList&) override { return nullptr; }
  // The back link from component to compound is what lets a pick on a component lead to the whole
  // compound. Removal has to undo it, or the component would go on naming a compound that may be
  // gone.
  void OnComponentAdded(iEdScnObject* apObject) override { apObject->SetAggregate(this, true); }
  void OnComponentRemoved(iEdScnObject* apObject) override { apObject->SetAggregate(nullptr, false); }
  void RebuildRelativeMatrices() override {}
};

// Holds an editor with one scene world, a type tree three levels deep and an active Select mode.
// Boxes are made with Make, and Drag and Click then pick among the boxes made so far.
class EdEditModeSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mEditor.CreateModules();
    mpWorld = mEditor.mpScnWorld;
    mpType = new cPickBoxType(u"PickBox");
    mpSubType = new cPickBoxType(u"Crate");
    mpSmallType = new cPickBoxType(u"Small crate");
    // PickBox has the child Crate, which has the child Small crate. PickBox is the main type of
    // all three, and that is the type the filters look up.
    mpType->AddChildType(mpSubType);
    mpSubType->AddChildType(mpSmallType);
    mpWorld->AddType(mpType);
    // The whole tree is in place before PostBuild runs on the root.
    mpWorld->GetRootType()->PostBuild();
    mpMode = new cEdEditModeSelect(&mEditor);
    mEditor.GetEditModeHandler()->AddEditMode(mpMode);
    // The reset goes out after the mode is added, so the mode receives it too. It leaves the
    // selection empty and the main selector in charge before the first click.
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    mEditor.GetEditModeHandler()->ActivateFirstEditMode();
  }

  // Makes a box at the given depth, of the main type when none is named, and remembers it as a
  // candidate for later drags and clicks.
  cPickBox* Make(float afDepth, iEdObjectType* apType = nullptr) {
    auto* pBox =
        dynamic_cast<cPickBox*>(MakeNamedObject((apType ? apType : mpType), mpWorld->GetMainObjectContainer(), u"Box"));
    pBox->mfDepth = afDepth;
    mvAll.push_back(pBox);
    return pBox;
  }
  // A press and a release with the drag between them, over every box made.
  void Drag(const cVector2l& avFrom, const cVector2l& avTo) {
    mpMode->MouseDown(&mViewport, avFrom, 1);
    mpMode->MouseMove(&mViewport, avTo);
    // Candidates serve a single picker update, so they are handed over again for each drag, just
    // before the release that picks from them.
    mpMode->GetObjectPicker()->SetCandidates(&mvAll);
    mpMode->MouseUp(avTo);
  }
  // A drag of no length, at the same spot each time, which is what lets repeated clicks walk
  // through one pick list.
  void Click() { Drag(cVector2l(50, 50), cVector2l(50, 50)); }
  // The message carries a pointer to the time step, so the step has to be a variable that lives
  // through the call.
  void Update() {
    float fStep = 0.1f;
    mpMode->DispatchMessage(eEdModuleMsg_Update, &fStep);
  }
  // Goes through an action, so setting up a selection this way is itself an undo step. Tests take
  // their step count after it.
  void Select(const tEdScnObjList& alstObjects) {
    mEditor.AddAction(mpMode->GetSelection()->CreateSelectObjectsAction(alstObjects));
  }
  const tWString& LastStep() const {
    // The name is returned by reference, so the answer for an empty history needs a string that
    // outlives the call.
    static const tWString sNone;
    iEdAction* pLast = mEditor.GetActionHandler()->GetCurrentContext()->GetLastUndo();
    return pLast ? pLast->GetName() : sNone;
  }
  // Deleted objects are parked until the container's next update.
  size_t BoxNum() const {
    // Without this update an object deleted a moment ago could still be counted.
    mpWorld->GetMainObjectContainer()->Update();
    return mpType->GetMainEntry()->GetObjectNum(false);
  }
  // Tests compare this number before and after an operation to see whether it made one undo step
  // or none.
  size_t Steps() const { return mEditor.GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  const tEdScnObjList& Selected() const { return mpMode->GetSelection()->GetComponents(); }

  cSelectTestEditor mEditor;
  cSelectTestWorld* mpWorld = nullptr;
  cPickBoxType* mpType = nullptr;
  cPickBoxType* mpSubType = nullptr;
  cPickBoxType* mpSmallType = nullptr;
  cEdEditModeSelect* mpMode = nullptr;
  cEdViewport mViewport{nullptr};
  std::vector<iEdScnObject*> mvAll;
};

// Covers the filter alone, then the ray method and the picker together, then the box method alone.
TEST_F(EdEditModeSelectTest, FiltersPassByMainTypeAndPickersKeepTheNearestFirst) {
  cPickBox* pNear = Make(1);
  cPickBox* pCrate = Make(3, mpSubType);
  cUIPickFilter filter("Test filter");
  // A type that has no stored value is refused, so a new filter lets nothing through.
  EXPECT_FALSE(filter.Passes(pNear));
  filter.SetTypeFilter(mpSubType, true);
  EXPECT_FALSE(filter.Passes(pCrate)) << "a sub-type is judged by its main type";
  filter.SetTypeFilter(mpType, true);
  EXPECT_TRUE(filter.Passes(pCrate));
  filter.SetAllPass(true);
  // With all-pass on, the type is not looked at, and even a null type gets a yes.
  EXPECT_TRUE(filter.GetTypeFilter(nullptr));
  // The filter asks the object, which may refuse whatever its type.
  pNear->mbRefusesPicks = true;
  EXPECT_FALSE(filter.Passes(pNear));
  pNear->mbRefusesPicks = false;
  EXPECT_TRUE(filter.Passes(pNear));

  cUIPickMethodRay ray;
  EXPECT_TRUE(ray.Test(pNear));
  EXPECT_EQ(ray.GetPickedObject(), pNear);
  ray.Reset();
  EXPECT_EQ(ray.GetPickedObject(), nullptr);

  cEdObjectPicker picker(mpWorld);
  picker.SetPickMethod(&ray);
  picker.SetFilter(&filter);
  picker.SetViewport(&mViewport);
  // The farther box comes first in the list, so finding the near one in front shows that the
  // results are sorted by distance.
  std::vector<iEdScnObject*> vCandidates{pCrate, pNear};
  picker.SetCandidates(&vCandidates);
  picker.Update();
  ASSERT_EQ(picker.GetResultNum(), 2);
  EXPECT_EQ(picker.GetFirstObject(), pNear);
  EXPECT_FLOAT_EQ(picker.GetResult(1)->mfDistance, 3.0f) << "from the ray start";
  // An index past the last result gives null and not an error.
  EXPECT_EQ(picker.GetResult(2), nullptr);
  // The candidates served one update.
  picker.SetStale();
  picker.Update();
  EXPECT_EQ(picker.GetResultNum(), 0);

  // A box pick's hit is the object's place, its distance from the ray start to there.
  pCrate->SetTranslation(cVector3f(0, 4, 0));
  pNear->mbInBox = false;
  cUIPickMethodBox box;
  // The rectangle keeps a negative width, as a drag to the left makes it. It is not turned round
  // here.
  box.SetRect(10, 20, -5, 7);
  EXPECT_EQ(box.GetRect().x, 10);
  EXPECT_EQ(box.GetRect().y, 20);
  EXPECT_EQ(box.GetRect().w, -5);
  EXPECT_EQ(box.GetRect().h, 7);
  box.Begin(&mViewport);
  EXPECT_FALSE(box.Test(pNear));
  ASSERT_TRUE(box.Test(pCrate));
  // The object is asked with the method's viewport and its rectangle as set, the negative offset kept.
  EXPECT_EQ(pCrate->mpAskedIn, &mViewport);
  EXPECT_EQ(pCrate->mAskedRect.x, 10);
  EXPECT_EQ(pCrate->mAskedRect.y, 20);
  EXPECT_EQ(pCrate->mAskedRect.w, -5);
  EXPECT_EQ(pCrate->mAskedRect.h, 7);
  cEdPickResult result;
  box.GetResult(result);
  EXPECT_EQ(result.mpObject, pCrate);
  EXPECT_EQ(result.mvPosition, cVector3f(0, 4, 0));
  // The hit position is the crate's translation and not a point on its surface, so the distance is
  // measured to (0, 4, 0).
  EXPECT_FLOAT_EQ(result.mfDistance, (cVector3f(0, 4, 0) - mViewport.GetMouseRayStart()).Length());
  EXPECT_TRUE(result.mvTriangle.empty());
  box.Reset();
  EXPECT_EQ(box.GetPickedObject(), nullptr);
}

TEST_F(EdEditModeSelectTest, TheRayMethodCopiesTheHitTriangleOutAndItsResetForgetsIt) {
  cPickBox* pBox = Make(2);
  pBox->mvTriangle = {cVector3f(-1, 0, -2), cVector3f(1, 0, -2), cVector3f(0, 1, -2)};
  cUIPickMethodRay ray;
  // The distance runs from the viewport's ray start, not from the world's origin.
  mViewport.SetMouseRay(cVector3f(0, 3, 2), cVector3f(0, 3, -98));
  ray.Begin(&mViewport);
  ASSERT_TRUE(ray.Test(pBox));
  EXPECT_EQ(pBox->mpAskedIn, &mViewport);
  cEdPickResult result;
  ray.GetResult(result);
  EXPECT_EQ(result.mpObject, pBox);
  EXPECT_EQ(result.mvPosition, cVector3f(0, 0, -2));
  EXPECT_FLOAT_EQ(result.mfDistance, 5.0f) << "|(0, 0, -2) - (0, 3, 2)|";
  EXPECT_EQ(result.mvTriangle, pBox->mvTriangle);

  // The result is a copy: the method's reset leaves it, and the next result has no triangle.
  ray.Reset();
  EXPECT_EQ(result.mvTriangle.size(), 3u);
  cEdPickResult after;
  // A result taken after the reset has no object and no triangle, so nothing of the earlier hit
  // leaks into it.
  ray.GetResult(after);
  EXPECT_EQ(after.mpObject, nullptr);
  EXPECT_TRUE(after.mvTriangle.empty());

  // A miss picks nothing and keeps nothing of the object.
  pBox->mbUnderMouse = false;
  // The method was just reset, so this shows that a failed test leaves the picked object null.
  EXPECT_FALSE(ray.Test(pBox));
  EXPECT_EQ(ray.GetPickedObject(), nullptr);
}

// Two levels below the main type the filter still asks only for the topmost type under the root:
// values stored for the object's own type or the one between are never read.
TEST_F(EdEditModeSelectTest, AFilterJudgesAnObjectTwoLevelsDownByItsMainTypeAlone) {
  cPickBox* pSmall = Make(1, mpSmallType);
  ASSERT_EQ(mpSmallType->GetMainType(), mpType);
  // The last column equals the first in all six rows. In the second row the middle type and the
  // own type are allowed and the object is still refused.
  const struct {
    bool mbMain, mbMiddle, mbOwn;
    bool mbPasses;
  } vCases[] = {
      {false, false, false, false}, {false, true, true, false}, {false, false, true, false},
      {true, false, false, true},   {true, false, true, true},  {true, true, false, true},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mbMain << c.mbMiddle << c.mbOwn);
    cUIPickFilter filter("Test filter");
    // Just the true values are stored, so a false in the table means a type without an entry. The
    // stored false is checked separately below.
    if (c.mbMain) filter.SetTypeFilter(mpType, true);
    if (c.mbMiddle) filter.SetTypeFilter(mpSubType, true);
    if (c.mbOwn) filter.SetTypeFilter(mpSmallType, true);
    EXPECT_EQ(filter.Passes(pSmall), c.mbPasses);
  }
  // A value stored false for the main type refuses like one never stored.
  cUIPickFilter filter("Test filter");
  filter.SetTypeFilter(mpSmallType, true);
  filter.SetTypeFilter(mpType, false);
  // Storing false makes an entry as well, so the list has two types although one of them is
  // refused.
  EXPECT_EQ(filter.GetTypes().size(), 2u);
  EXPECT_FALSE(filter.GetTypeFilter(mpType));
  EXPECT_FALSE(filter.Passes(pSmall));
}

// A ray method and a filter that note what the picker asks of them, in order.
class cNotingRay : public cUIPickMethodRay {
 public:
  explicit cNotingRay(std::vector<std::string>* apCalls) : mpCalls(apCalls) {}
  void OnAttach() override { mpCalls->push_back("method attached"); }
  void Begin(cEdViewport* apViewport) override {
    mpCalls->push_back("begin");
    cUIPickMethodRay::Begin(apViewport);
  }
  bool Test(iEdScnObject* apObject) override {
    // The base class tests first, because the entry to log depends on its answer.
    const bool bHit = cUIPickMethodRay::Test(apObject);
    mpCalls->push_back(bHit ? "hit" : "miss");
    return bHit;
  }
  void GetResult(cEdPickResult& aResult) const override {
    mpCalls->push_back("result");
    cUIPickMethodRay::GetResult(aResult);
  }
  void Reset() override {
    mpCalls->push_back("reset");
    cUIPickMethodRay::Reset();
  }
  std::vector<std::string>* mpCalls;
};

// Logs nothing but its attachment. Filtering stays with the base class.
class cNotingFilter : public cUIPickFilter {
 public:
  explicit cNotingFilter(std::vector<std::string>* apCalls) : cUIPickFilter("Noting filter"), mpCalls(apCalls) {}
  void OnAttach() override { mpCalls->push_back("filter attached"); }
  std::vector<std::string>* mpCalls;
};

// Each hook runs once when its piece is handed to a picker; then per passing candidate the method
// tests, gives its result only on a hit, and is reset either way; a refused candidate is not tested.
TEST_F(EdEditModeSelectTest, ThePickerTestsEachCandidateThenTakesTheResultOfAHitAndResets) {
  cPickBox* pHit = Make(2);
  cPickBox* pMiss = Make(1);
  pMiss->mbUnderMouse = false;
  cPickBox* pRefused = Make(3, mpSubType);
  std::vector<std::string> vCalls;
  cNotingRay ray(&vCalls);
  cNotingFilter filter(&vCalls);
  filter.SetTypeFilter(mpType, true);
  filter.SetTypeFilter(mpSubType, true);
  cEdObjectPicker picker(mpWorld);
  picker.SetPickMethod(&ray);
  // Setting the same method a second time must not run its hook again, so the log below has one
  // entry for it.
  picker.SetPickMethod(&ray);
  picker.SetFilter(&filter);
  picker.SetViewport(&mViewport);
  EXPECT_EQ(vCalls, (std::vector<std::string>{"method attached", "filter attached"}));
  std::vector<iEdScnObject*> vCandidates{pMiss, pHit};
  picker.SetCandidates(&vCandidates);
  // Drops the attachment entries, so that the next comparison holds the calls of the update alone.
  vCalls.clear();
  picker.Update();
  // Begin comes once for the whole list, not per candidate. The miss has no result entry but is
  // still reset before the next box is tested.
  EXPECT_EQ(vCalls, (std::vector<std::string>{"begin", "miss", "reset", "hit", "result", "reset"}));
  ASSERT_EQ(picker.GetResultNum(), 1);
  EXPECT_EQ(picker.GetFirstObject(), pHit);
  EXPECT_EQ(ray.GetPickedObject(), nullptr) << "nothing is kept past the reset";

  // The sub-type is decided by its main type: without the main type its object is refused untested.
  filter.SetTypeFilter(mpType, false);
  std::vector<iEdScnObject*> vRefused{pRefused};
  picker.SetCandidates(&vRefused);
  vCalls.clear();
  picker.SetStale();
  picker.Update();
  // The update still begins the method, but with no candidate past the filter there is no test and
  // also no reset.
  EXPECT_EQ(vCalls, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(picker.GetResultNum(), 0);
}

// The two filters start from opposite ends: the Select mode lets everything be picked, while a
// highlighter picks nothing until it is told which types to take.
TEST_F(EdEditModeSelectTest, TheSelectModesFilterPassesAllAndAHighlightersStartsEmpty) {
  cUIPickFilter* pSelection = mpMode->GetSelectionFilter();
  ASSERT_NE(pSelection, nullptr);
  EXPECT_EQ(pSelection->GetName(), "Selection filter");
  EXPECT_TRUE(pSelection->GetAllPass());
  cPickBox* pBox = Make(1, mpSubType);
  EXPECT_TRUE(pSelection->Passes(pBox));

  cEdSelectorHighlighter highlighter(mpMode);
  const cUIPickFilter& highlight = highlighter.GetFilter();
  EXPECT_EQ(highlight.GetName(), "Highlighter filter");
  EXPECT_FALSE(highlight.GetAllPass());
  EXPECT_TRUE(highlight.GetTypes().empty());
  EXPECT_FALSE(highlighter.GetFilter().Passes(pBox)) << "nothing passes until the pane adds its types";
}

TEST_F(EdEditModeSelectTest, ComponentsOfACompoundPickedWholeGiveOneHitAtTheNearerDistance) {
  cPickBox* pFirst = Make(4);
  cPickBox* pSecond = Make(2);
  // The compound lives on the stack and outside the world, without object data. Its components
  // must be taken out before the test ends, or they would keep a link to it.
  cPickCompound compound(nullptr);
  compound.AddComponent(pFirst);
  compound.AddComponent(pSecond);
  // The world now answers that compounds are picked whole, so a hit on a component counts for its
  // compound.
  mpWorld->mbCompoundsWhole = true;
  cUIPickFilter filter("Test filter");
  cUIPickMethodRay ray;
  cEdObjectPicker picker(mpWorld);
  picker.SetPickMethod(&ray);
  picker.SetFilter(&filter);
  // The farther component, at 4, comes first. The second hit at 2 must then lower the distance of
  // the one result instead of adding another.
  std::vector<iEdScnObject*> vCandidates{pFirst, pSecond};
  picker.SetCandidates(&vCandidates);
  picker.Update();
  ASSERT_EQ(picker.GetResultNum(), 1);
  EXPECT_EQ(picker.GetFirstObject(), &compound);
  EXPECT_FLOAT_EQ(picker.GetResult(0)->mfDistance, 2.0f);
  compound.RemoveComponent(pFirst);
  compound.RemoveComponent(pSecond);
}

// The main selector keeps its place in the pick list between clicks, so the steps below build on
// each other and their order matters.
TEST_F(EdEditModeSelectTest, ClicksWalkFromNearToFarToNoneAndDragsOfFiveSelectBoxes) {
  mViewport.SetMouseRay(cVector3f(0, 0, 0), cVector3f(0, 0, -100));
  cPickBox* pNear = Make(1);
  cPickBox* pFar = Make(2);
  // The three clicks have the same candidates at the same spot: the first takes the box at depth
  // 1, the second the one at 2, and the third has run past the end and clears the selection.
  Click();
  EXPECT_EQ(Selected(), (tEdScnObjList{pNear}));
  Click();
  EXPECT_EQ(Selected(), (tEdScnObjList{pFar}));
  Click();
  EXPECT_TRUE(Selected().empty());

  // Four pixels still make a click, five a box.
  pFar->mbInBox = false;
  Drag(cVector2l(50, 50), cVector2l(54, 46));
  EXPECT_EQ(Selected(), (tEdScnObjList{pNear}));
  Drag(cVector2l(50, 50), cVector2l(55, 50));
  EXPECT_EQ(Selected(), (tEdScnObjList{pNear}));
  pFar->mbInBox = true;
  // A drag to the left and down still encloses both boxes, although its width is negative.
  Drag(cVector2l(50, 50), cVector2l(10, 90));
  EXPECT_EQ(Selected().size(), 2u);

  // Shift-box toggles, Ctrl-click takes out.
  pNear->mbInBox = false;
  // The first flag is Shift and the second Ctrl. The box now holds just the far one, which was
  // selected and is toggled out, leaving the near one.
  mpMode->SetModifiers(true, false);
  Drag(cVector2l(50, 50), cVector2l(10, 90));
  EXPECT_EQ(Selected(), (tEdScnObjList{pNear}));
  // A new pick list starts again from the nearest, which Ctrl takes out.
  pFar->mbUnderMouse = false;
  mpMode->SetModifiers(false, true);
  Click();
  EXPECT_TRUE(Selected().empty());
}

// A step that changes nothing would make an undo appear to do nothing, so choosing what is already
// selected must leave the history alone.
TEST_F(EdEditModeSelectTest, OnlyRealChangesBecomeStepsAndLeavingSelectClearsUndoably) {
  cPickBox* pOnly = Make(1);
  cPickBox* pOther = Make(5);
  Click();
  ASSERT_EQ(Selected(), (tEdScnObjList{pOnly}));
  const size_t lSteps = Steps();
  // A new pick list chooses the nearest again: the one object already selected alone.
  pOther->mbUnderMouse = false;
  Click();
  EXPECT_EQ(Steps(), lSteps);
  EXPECT_EQ(Selected(), (tEdScnObjList{pOnly}));

  mpMode->SetModifiers(true, false);
  // The box holds both objects. The selected one is toggled out and the other in, so the count
  // stays at 1.
  Drag(cVector2l(0, 0), cVector2l(40, 40));
  mpMode->SetModifiers(false, false);
  ASSERT_EQ(Selected().size(), 1u);
  Drag(cVector2l(0, 0), cVector2l(40, 40));
  ASSERT_EQ(Selected().size(), 2u);
  const size_t lBefore = Steps();
  // Clearing the selection on leaving is one step for both objects, and a single undo brings both
  // back.
  mpMode->Deactivate();
  EXPECT_EQ(Steps(), lBefore + 1);
  EXPECT_TRUE(Selected().empty());
  mEditor.GetActionHandler()->Undo();
  EXPECT_EQ(Selected().size(), 2u);
}

// A layout message comes while the same world is still there, so the selection stays. A reset
// drops the selection together with its link to the object container.
TEST_F(EdEditModeSelectTest, TheSelectionIsDroppedOnResetNotOnLayoutMessages) {
  Make(1);
  Click();
  ASSERT_EQ(Selected().size(), 1u);
  mEditor.BroadcastModuleMsg(eEdModuleMsg_PostCreateLayoutInit);
  EXPECT_EQ(Selected().size(), 1u);
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(mpMode->GetSelection()->GetObjectContainer(), nullptr);
  EXPECT_EQ(mpMode->GetSelector(), mpMode->GetMainSelector());
}

// The user pointer given to SetCallback is an int here, and the message value, which holds the
// buttons, is stored in it.
bool NoteRelease(void* apObject, iWidget*, const cGuiMessageData& aData) {
  *static_cast<int*>(apObject) = aData.mlVal;
  return true;
}

TEST_F(EdEditModeSelectTest, TheHighlighterHoversTheNearestCandidateAndCallsBackOnRelease) {
  cPickBox* pNear = Make(1);
  cPickBox* pLamp = Make(3);
  {
    // The inner scope ends the highlighter's life before the last checks, which are about what its
    // destructor gives back to the mode.
    cEdSelectorHighlighter highlighter(mpMode);
    highlighter.GetFilter().SetAllPass(true);
    highlighter.GetCandidates().push_back(pLamp);
    // Starts at -1, a value that no button gives, so the check below shows that the callback ran.
    int lButtons = -1;
    highlighter.SetCallback(&lButtons, NoteRelease);
    // While a highlighter has the mouse the mode counts as busy and its manipulators are off, so a
    // drag cannot move objects by accident.
    mpMode->SetSelector(&highlighter);
    EXPECT_FALSE(mpMode->GetManipulatorsEnabled());
    EXPECT_TRUE(mpMode->IsBusy());
    // The move passes on the viewport and position, and the hover is looked up in the update that
    // follows.
    mpMode->MouseMove(&mViewport, cVector2l(10, 10));
    float fStep = 0.1f;
    mpMode->DispatchMessage(eEdModuleMsg_Update, &fStep);
    // Only the candidate can be hovered, although the other box is nearer.
    EXPECT_EQ(highlighter.GetHoveredObject(), pLamp);
    mpMode->MouseDown(&mViewport, cVector2l(10, 10), 4);
    mpMode->MouseUp(cVector2l(10, 10));
    EXPECT_EQ(lButtons, 4);
    highlighter.AddHighlightedObject(pNear);
    // Adding the same object twice lists it once, so it is also drawn once, as the single white
    // entry below shows.
    highlighter.AddHighlightedObject(pNear);
    EXPECT_EQ(highlighter.GetHighlightedObjects().size(), 1u);

    // Drawn: listed objects white, the hovered one red when listed and green when not.
    const cColor kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kWhite(1, 1, 1, 1);
    highlighter.Draw(nullptr);
    EXPECT_EQ(pNear->mvDrawn, std::vector<cColor>{kWhite});
    EXPECT_EQ(pLamp->mvDrawn, std::vector<cColor>{kGreen});
    highlighter.AddHighlightedObject(pLamp);
    // The colours noted by the first draw are cleared, or the second comparison would see two
    // entries per box.
    pNear->mvDrawn.clear();
    pLamp->mvDrawn.clear();
    highlighter.Draw(nullptr);
    EXPECT_EQ(pNear->mvDrawn, std::vector<cColor>{kWhite});
    EXPECT_EQ(pLamp->mvDrawn, std::vector<cColor>{kRed});
  }
  // Gone, it gave the mouse back.
  EXPECT_EQ(mpMode->GetSelector(), mpMode->GetMainSelector());
  EXPECT_TRUE(mpMode->GetManipulatorsEnabled());
}

TEST_F(EdEditModeSelectTest, ObjectsThatOutliveTheModeNoLongerNameIt) {
  cPickBox* pBox = Make(1);
  auto* pMode = new cEdEditModeSelect(&mEditor, u"Other Select");
  // The selection is given its container before it gets a component, as this mode was not set up
  // by the fixture.
  pMode->GetSelection()->SetObjectContainer(mpWorld->GetMainObjectContainer());
  pMode->GetSelection()->AddComponent(pBox);
  ASSERT_TRUE(pBox->IsSelectedBy(pMode));
  // The editor deletes its modes before its world.
  delete pMode;
  EXPECT_FALSE(pBox->IsSelectedBy(pMode));
  // The box must still be destroyed normally after its selecting mode is gone, which would go
  // wrong if it still referred to that mode.
  EXPECT_TRUE(mpWorld->GetMainObjectContainer()->DestroyObject(pBox, false, false));
}

// A locked object takes the offer away from the whole selection and not just from itself.
TEST_F(EdEditModeSelectTest, DuplicateAndDeleteAreOfferedForAnUnlockedSelectionAndAreOneStepEach) {
  cPickBox* pBox = Make(1);
  cPickBox* pLocked = Make(2);
  pLocked->mbLocked = true;
  const struct {
    const char* mpName;
    tEdScnObjList mlstSelection;
    bool mbOffered;
  } vCases[] = {
      {"nothing selected", {}, false},
      {"one free box", {pBox}, true},
      {"a locked box among them", {pBox, pLocked}, false},
  };
  for (const auto& c : vCases) {
    Select(c.mlstSelection);
    EXPECT_EQ(mpMode->CanDuplicate(), c.mbOffered) << c.mpName;
    EXPECT_EQ(mpMode->CanDelete(), c.mbOffered) << c.mpName;
    EXPECT_EQ(mpMode->CanDuplicateInnermost(), c.mbOffered) << c.mpName;
    EXPECT_EQ(mpMode->CanDeleteInnermost(), c.mbOffered) << c.mpName;
    // Both asked at once, as the Edit menu asks.
    bool bDuplicate = !c.mbOffered, bDelete = !c.mbOffered;
    // Both flags start as the opposite of what is expected, so a flag the call fails to write is
    // caught.
    mpMode->GetEditOffersInnermost(bDuplicate, bDelete);
    EXPECT_EQ(bDuplicate, c.mbOffered) << c.mpName;
    EXPECT_EQ(bDelete, c.mbOffered) << c.mpName;
  }
  // Nor can the selection build the deletion of a locked object.
  Select({pBox, pLocked});
  EXPECT_EQ(mpMode->GetSelection()->CreateDeleteObjectsAction(), nullptr);

  Select({pBox});
  // Counted after the selection was made, since that is a step of its own.
  const size_t lSteps = Steps(), lBoxes = BoxNum();
  mpMode->Duplicate();
  // Making the clone and moving the selection to it are one step together, so the single undo
  // below removes the clone and selects the source again.
  EXPECT_EQ(Steps(), lSteps + 1);
  EXPECT_EQ(LastStep(), u"Clone");
  EXPECT_EQ(BoxNum(), lBoxes + 1);
  ASSERT_EQ(Selected().size(), 1u);
  EXPECT_NE(Selected().front(), pBox) << "the clone is selected, not its source";
  EXPECT_FALSE(pBox->IsSelectedBy(mpMode));
  mEditor.GetActionHandler()->Undo();
  EXPECT_EQ(BoxNum(), lBoxes);
  EXPECT_EQ(Selected(), (tEdScnObjList{pBox}));

  mpMode->Delete();
  // The count is again one above the start: the undo took the clone's step back and the deletion
  // took its place.
  EXPECT_EQ(Steps(), lSteps + 1);
  EXPECT_EQ(LastStep(), u"Delete objects");
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(BoxNum(), lBoxes - 1);
  mEditor.GetActionHandler()->Undo();
  EXPECT_EQ(BoxNum(), lBoxes);
  // The undo restores the selection along with the box. Its count is compared and not the pointer.
  EXPECT_EQ(Selected().size(), 1u);
}

TEST_F(EdEditModeSelectTest, AnObjectOfTheSelectionAddedOrRemovedCountsAsASelectionChange) {
  cPickBox* pBox = Make(1);
  cPickBox* pOther = Make(2);
  Select({pBox});
  for (int lMessage : {eEdModuleMsg_ObjectAdd, eEdModuleMsg_ObjectRemove}) {
    // The update uses up the requests left by the selection or by the round before, so both flags
    // start clear for each message.
    Update();
    ASSERT_FALSE(mpMode->IsEditPaneRebuildRequested());
    ASSERT_FALSE(mpMode->ManipulatorsOutdated());
    // The pointer travels as untyped message data, so it is cast to the base class first. The
    // address of the derived object need not be the same.
    mEditor.BroadcastModuleMsg(lMessage, static_cast<iEdObject*>(pOther));
    EXPECT_FALSE(mpMode->IsEditPaneRebuildRequested()) << lMessage;
    EXPECT_FALSE(mpMode->ManipulatorsOutdated()) << lMessage;
    // The same message for the selected box sets both flags: the edit pane must be rebuilt and the
    // manipulators placed again.
    mEditor.BroadcastModuleMsg(lMessage, static_cast<iEdObject*>(pBox));
    EXPECT_TRUE(mpMode->IsEditPaneRebuildRequested()) << lMessage;
    EXPECT_TRUE(mpMode->ManipulatorsOutdated()) << lMessage;
  }
}

TEST_F(EdEditModeSelectTest, ACtrlClickOnEmptySpaceKeepsTheSelectionAndAddsNoStep) {
  cPickBox* pBox = Make(1);
  Select({pBox});
  const size_t lSteps = Steps();
  // The one box is no longer under the mouse, so the click finds nothing. Ctrl asks to take
  // something out, and with nothing hit the selection stays as it was, whereas a plain click with
  // nothing left to choose clears it.
  pBox->mbUnderMouse = false;
  mpMode->SetModifiers(false, true);
  Click();
  EXPECT_EQ(Steps(), lSteps);
  EXPECT_EQ(Selected(), (tEdScnObjList{pBox}));
}

}  // namespace
}  // namespace vyke::test
