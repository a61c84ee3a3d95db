// The translate arrow dragged through the editor's window with SDL events, however the events
// fall into frames: the box moves by exactly the mouse's movement in the front view's world
// units. A drag that leaves the view goes on to the view's edge, where the mouse position stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdManipulatorMaker.h"
#include "editor/editmodes/ScnObjManipulator.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "engine/resources/Resources.h"
#include "tests/editor/editmodes/SelectModeStart.h"
#include "tests/editor/editmodes/ViewportFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

// A scene object with no engine object: the manipulator only moves its position.
class cDragBox : public iEdScnObject {
 public:
  explicit cDragBox(iEdObjectData* apData) : iEdScnObject(apData) {}
};

class cDragBoxData : public iEdScnObjData {
 public:
  explicit cDragBoxData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cDragBox(this); }
};

class cDragBoxType : public iEdScnObjType {
 public:
  cDragBoxType() : iEdScnObjType(u"DragBox", "DragBox") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cDragBoxData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

// How the events of one drag fall into the program's frames. The mouse goes from the grab
// point to the drop point in ten equal steps.
enum class eFrames {
  kEachOwn,             // press, each move and the release each in a frame of their own
  kPressWithMoves,      // the press and every move in one frame, the release in the next
  kMovesWithRelease,    // the press alone, then every move and the release in one frame
  kLastMoveWithRelease  // a frame per move, but the last move comes with the release
};

struct cDragCase {
  const char* msName;
  eFrames mFrames;
  int mlDx;  // window pixels to the right of the grab point
  bool mbSnap;
};

void PrintTo(const cDragCase& aCase, std::ostream* apStream) { *apStream << aCase.msName; }

class ManipulatorDragWindowTest : public cViewportFixture, public ::testing::WithParamInterface<cDragCase> {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    if (HasFatalFailure()) return;
    cEdManipulatorMaker::Install(mpEngine->GetResources()->GetMeshManager());
    mbSnap = cEdGrid::GetSnapEnabled();
    mfSnap = cEdGrid::GetSnapSeparation();
    mpType = new cDragBoxType();
    mpEditor->mpScnWorld->AddType(mpType);
    mpMode = StartSelectMode(mpEditor, [this] { Frame({}); });
  }
  void TearDown() override {
    cEdGrid::SetSnapEnabled(mbSnap);
    cEdGrid::SetSnapSeparation(mfSnap);
    cEdManipulatorMaker::Uninstall();
    cViewportFixture::TearDown();
  }

  // The box at the position, selected, with the translate manipulator current; the mouse rests
  // on its X arrow, half way along it, and the return is that point.
  cVector2l SelectAndHoverXArrow(const cVector3f& avPos) {
    mpBox = dynamic_cast<cDragBox*>(MakeNamedObject(mpType, mpEditor->mpScnWorld->GetMainObjectContainer(), u"Box"));
    if (mpBox == nullptr) return cVector2l(0, 0);
    mpBox->SetTranslation(avPos);
    mpEditor->AddAction(mpMode->GetSelection()->CreateSelectObjectsAction({mpBox}));
    Frame({});
    EXPECT_EQ(mpMode->GetManipulatorNum(), 3);
    if (mpMode->GetManipulatorNum() != 3) return cVector2l(0, 0);
    mpMode->SetCurrentManipulator(mpMode->GetManipulator(0));
    const float fArrow = 0.25f * 0.75f * ViewWidth();
    const cVector2l vGrab = FrontPixel(avPos + cVector3f(0.5f * fArrow, 0, 0));
    MoveTo(vGrab.x, vGrab.y);
    MoveTo(vGrab.x, vGrab.y);
    return vGrab;
  }
  // The drag from the grab point by the pixels, its events put into frames as the case says.
  void Drag(const cVector2l& avGrab, int alDx, eFrames aFrames) {
    const int kSteps = 10;
    std::vector<SDL_Event> vMoves;
    for (int i = 1; i <= kSteps; ++i) vMoves.push_back(MouseMotion(avGrab.x + alDx * i / kSteps, avGrab.y));
    const SDL_Event press = MouseButton(true, SDL_BUTTON_LEFT), release = MouseButton(false, SDL_BUTTON_LEFT);
    auto FrameOf = [&](const std::vector<SDL_Event>& avEvents) {
      for (SDL_Event event : avEvents) SDL_PushEvent(&event);
      Frame({});
    };
    switch (aFrames) {
      case eFrames::kEachOwn:
        FrameOf({press});
        for (const SDL_Event& move : vMoves) FrameOf({move});
        FrameOf({release});
        break;
      case eFrames::kPressWithMoves: {
        std::vector<SDL_Event> vEvents{press};
        vEvents.insert(vEvents.end(), vMoves.begin(), vMoves.end());
        FrameOf(vEvents);
        FrameOf({release});
        break;
      }
      case eFrames::kMovesWithRelease: {
        FrameOf({press});
        std::vector<SDL_Event> vEvents = vMoves;
        vEvents.push_back(release);
        FrameOf(vEvents);
        break;
      }
      case eFrames::kLastMoveWithRelease:
        FrameOf({press});
        for (int i = 0; i + 1 < kSteps; ++i) FrameOf({vMoves[i]});
        FrameOf({vMoves.back(), release});
        break;
    }
    Frame({});
  }
  float ViewWidth() const { return mpFront->GetEngineCamera()->GetOrthoViewSize().x; }
  float UnitsPerPixel() const { return ViewWidth() / mpFront->GetGuiSize().x; }
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  bool mbSnap = true;
  float mfSnap = 0.25f;
  cDragBoxType* mpType = nullptr;
  cDragBox* mpBox = nullptr;
  cEdEditModeSelect* mpMode = nullptr;
};

TEST_P(ManipulatorDragWindowTest, TheXArrowMovesTheBoxByTheMousesMovementInWorldUnits) {
  const cDragCase& dragCase = GetParam();
  cEdGrid::SetSnapEnabled(dragCase.mbSnap);
  cEdGrid::SetSnapSeparation(0.25f);
  // Off the grid, so that a snap shows.
  const cVector3f vStart(-1.1f, 0, 0);
  const cVector2l vGrab = SelectAndHoverXArrow(vStart);
  ASSERT_FALSE(HasFailure());
  const size_t lSteps = Steps();
  Drag(vGrab, dragCase.mlDx, dragCase.mFrames);

  // The mouse in the view stops at the image's right edge.
  const float fImageRight = mpFront->GetImage()->GetGlobalPosition().x + mpFront->GetGuiSize().x;
  const float fDx = std::min(static_cast<float>(vGrab.x + dragCase.mlDx), fImageRight) - static_cast<float>(vGrab.x);
  float fExpected = vStart.x + fDx * UnitsPerPixel();
  if (dragCase.mbSnap) fExpected = std::round(fExpected / 0.25f) * 0.25f;
  EXPECT_NEAR(mpBox->GetTranslation().x, fExpected, 1e-3f);
  EXPECT_FLOAT_EQ(mpBox->GetTranslation().y, 0);
  EXPECT_FLOAT_EQ(mpBox->GetTranslation().z, 0);
  EXPECT_EQ(Steps(), lSteps + 1) << "one step per drag";
  EXPECT_FALSE(mpMode->GetCurrentManipulator()->IsActive()) << "the release ended the drag";
}

// 140 pixels from the grab point stay in the 400 pixel view; 300 go past its right edge, over
// the perspective view beside it.
INSTANTIATE_TEST_SUITE_P(
    Frames, ManipulatorDragWindowTest,
    ::testing::Values(cDragCase{"EachEventItsOwnFrame", eFrames::kEachOwn, 140, false},
                      cDragCase{"PressAndMovesInOneFrame", eFrames::kPressWithMoves, 140, false},
                      cDragCase{"MovesAndReleaseInOneFrame", eFrames::kMovesWithRelease, 140, false},
                      cDragCase{"LastMoveWithTheRelease", eFrames::kLastMoveWithRelease, 140, false},
                      cDragCase{"LeftwardsEachOwnFrame", eFrames::kEachOwn, -90, false},
                      cDragCase{"SnappedEachOwnFrame", eFrames::kEachOwn, 140, true},
                      cDragCase{"SnappedLastMoveWithTheRelease", eFrames::kLastMoveWithRelease, 140, true},
                      cDragCase{"PastTheEdgeEachOwnFrame", eFrames::kEachOwn, 300, false},
                      cDragCase{"PastTheEdgeInOneFrame", eFrames::kMovesWithRelease, 300, false}),
    [](const ::testing::TestParamInfo<cDragCase>& aInfo) { return std::string(aInfo.param.msName); });

}  // namespace
}  // namespace vyke::test
