// Undergrowth areas in the running editor, each with its engine area in the engine terrain: the
// circle's radius follows its scale, the polygon keeps its shape under its transform; both are
// drawn as their outlines and picked by the terrain point under the mouse or by a screen box.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Camera.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/World.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

// Keeps what the objects queue for drawing.
class cRecordingViewport : public cEdViewport {
 public:
  // The camera may be null: the drawing and terrain point tests pass none, and only the screen box
  // test needs a projection.
  explicit cRecordingViewport(cCamera* apCamera = nullptr) : cEdViewport(apCamera) {}
  struct cLine {
    cVector3f mvStart, mvEnd;
    cColor mColor;
  };
  struct cCall {
    // Not owned. It is kept to compare identity with the outline buffer of the polygon, which must
    // still be alive at that time.
    iVertexBuffer* mpBuffer;
    cMatrixf m_mtxModel;
    cColor mColor;
    int mlList;
    eVertexBufferDrawType mDrawType;
  };
  // Stores the line in call order and does not pass it on to the base class; the circle test
  // relies on that order to tell the outer ring from the inner one.
  void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) override {
    mvLines.push_back({avStart, avEnd, aColor});
  }
  // The parameters without names are dropped; the rest is kept as it was passed, one entry for
  // each call.
  void AddDrawCall(iGpuProgram*, iVertexBuffer* apBuffer, const cMatrixf& a_mtxModel, const cColor& aColor, int, int,
                   int alList, eVertexBufferDrawType aDrawType) override {
    mvCalls.push_back({apBuffer, a_mtxModel, aColor, alList, aDrawType});
  }
  std::vector<cLine> mvLines;
  std::vector<cCall> mvCalls;
};

// Exact comparison suits here, as the expected colours are plain zeros and ones and no arithmetic
// is done on them.
bool SameColor(const cColor& a, const cColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Each test gets a running editor and its world as the map. A fatal failure in SetUp skips the
// test body, so the tests use mpMap without checking it.
class MapwrightUndergrowthAreaTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    // A fatal assertion returns only from the function it stands in. The wrapper makes SetUp stop
    // as well when StartEditor fails.
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
  }
  // Looks up the type by its name, lets it make the data and finishes an object from that data in
  // the map's main container. The result is null if the type is unknown or the object is not a T,
  // so callers assert on it. The tests do not delete what they get.
  template <class T>
  T* Make(const tWString& asType) {
    iEdObjectType* pType = mpMap->GetTypeByName(asType);
    if (pType == nullptr) return nullptr;
    return dynamic_cast<T*>(test::CreateFinishedObject(pType->CreateData(), mpMap->GetMainObjectContainer()));
  }
  // Compares point by point, so the order of the corners counts as well as their places. The size
  // check is fatal to keep the loop inside both lists; the small tolerance absorbs rounding from
  // the transforms.
  static void ExpectPoints(const std::vector<cVector2f>& avGot, const std::vector<cVector2f>& avWant) {
    ASSERT_EQ(avGot.size(), avWant.size());
    for (size_t i = 0; i < avGot.size(); ++i) {
      EXPECT_NEAR(avGot[i].x, avWant[i].x, 1e-5f) << i;
      EXPECT_NEAR(avGot[i].y, avWant[i].y, 1e-5f) << i;
    }
  }

  cVykeMap* mpMap = nullptr;
};

TEST_F(MapwrightUndergrowthAreaTest, ACircleTakesItsRadiusFromItsScale) {
  auto* pCircle = Make<cEdTerrainUndergrowthAreaCircle>(u"Undergrowth Area.Circle");
  ASSERT_NE(pCircle, nullptr);
  ASSERT_NE(pCircle->GetEngineArea(), nullptr);
  // The engine area points back to its editor object, which links the two in both directions.
  EXPECT_EQ(pCircle->GetEngineArea()->mpUserData, pCircle);
  EXPECT_EQ(mpMap->GetEngineWorld()->GetTerrain()->GetUndergrowthAreas().size(), 1u);
  // A circle has one radius, so an uneven scale is evened out: (3, 1, 2) gives radius 3 and scale
  // (3, 3, 3). Setting the radius below works the other way round and writes 5 to all three axes.
  pCircle->SetScale(cVector3f(3, 1, 2));
  EXPECT_EQ(pCircle->GetRadius(), 3);
  EXPECT_EQ(pCircle->GetScale(), cVector3f(3, 3, 3));
  pCircle->SetPropertyFloat(cEdTerrainUndergrowthAreaCircleType::eProp_Radius, 5);
  EXPECT_EQ(pCircle->GetRadius(), 5);
  EXPECT_EQ(pCircle->GetScale(), cVector3f(5, 5, 5));
  // The centre consists of x and z, here 4 and -2. The height of 9 is not kept.
  pCircle->SetTranslation(cVector3f(4, 9, -2));
  EXPECT_EQ(pCircle->GetCenter(), cVector2f(4, -2));
  // The height is the terrain's, flat here.
  EXPECT_EQ(pCircle->GetTranslation(), cVector3f(4, 0, -2));

  // An empty material name is the terrain's default material.
  pCircle->SetMaterial("");
  cEdTerrainUndergrowthMaterial* pDefault = mpMap->GetTerrain()->GetDefaultUndergrowthMaterial();
  // The editor area and the engine area each hold their own side of the same material, so both
  // have to follow the change.
  EXPECT_EQ(pCircle->GetMaterial(), pDefault);
  EXPECT_EQ(pCircle->GetEngineArea()->GetMaterial(), pDefault->GetEngineMaterial());
}

TEST_F(MapwrightUndergrowthAreaTest, APolygonKeepsItsShapeUnderMovesAndRotation) {
  auto* pPolygon = Make<cEdTerrainUndergrowthAreaPolygon>(u"Undergrowth Area.Polygon");
  ASSERT_NE(pPolygon, nullptr);
  ASSERT_NE(pPolygon->GetEngineArea(), nullptr);
  EXPECT_EQ(pPolygon->GetEngineArea()->mpUserData, pPolygon);
  const std::vector<cVector2f> vSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  // World points go in, with the second coordinate being z. The object moves to their centre (1,
  // 0, 1) and the local points are what remains after subtracting it: (0, 0) becomes (-1, -1).
  pPolygon->SetPoints(vSquare);
  EXPECT_EQ(pPolygon->GetTranslation(), cVector3f(1, 0, 1));
  ExpectPoints(pPolygon->GetLocalPoints(), {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  // The centre goes from x 1 to x 5, so each corner moves by 4 while the local points stay: (0, 0)
  // becomes (4, 0).
  pPolygon->SetTranslation(cVector3f(5, 0, 1));
  ExpectPoints(pPolygon->GetWorldPoints(), {{4, 0}, {6, 0}, {6, 2}, {4, 2}});
  // The engine keeps the corners in world space, so they must be written again after a move as
  // well as after new points. The cast relies on a polygon's engine area being the convex kind.
  auto* pEngine = static_cast<cUndergrowthArea_ConvexPoly*>(pPolygon->GetEngineArea());
  ExpectPoints(pEngine->GetPoints(), pPolygon->GetWorldPoints());

  // Rotated, then given points: a move shifts every point by the move alone.
  pPolygon->SetRotation(cVector3f(0, 0.5f, 0));
  // The points are given in world space while the object is turned, and must come back unturned.
  // If the rotation were applied on top of them, the corners would no longer be the square shifted
  // by 1 in x.
  pPolygon->SetPoints(vSquare);
  pPolygon->SetTranslation(pPolygon->GetTranslation() + cVector3f(1, 0, 0));
  ExpectPoints(pPolygon->GetWorldPoints(), {{1, 0}, {3, 0}, {3, 2}, {1, 2}});

  // The points as an undoable change; the same points are dropped.
  iEdAction* pSame = pPolygon->CreateSetPointsAction(pPolygon->GetWorldPoints());
  // Create returns false when the points would not change. This action is not handed to the
  // editor, so the test deletes it itself.
  EXPECT_FALSE(pSame->Create());
  delete pSame;
  iEdAction* pSet = pPolygon->CreateSetPointsAction(vSquare);
  EXPECT_EQ(pSet->GetName(), u"Set points");
  // The editor takes over the action and carries it out at once. Undo then has to bring back the
  // shifted square, not the state before the shift.
  mpEditor->AddAction(pSet);
  ExpectPoints(pPolygon->GetWorldPoints(), vSquare);
  mpEditor->GetActionHandler()->Undo();
  ExpectPoints(pPolygon->GetWorldPoints(), {{1, 0}, {3, 0}, {3, 2}, {1, 2}});
}

TEST_F(MapwrightUndergrowthAreaTest, TheBlendTypeIsReadAsAWordInAnyCase) {
  // The type is used for its data alone; no object is placed in the map.
  iEdObjectType* pType = mpMap->GetTypeByName(u"Undergrowth Area.Circle");
  ASSERT_NE(pType, nullptr);
  const struct {
    const char* msWord;
    int mlType;
    const char* msWritten;
  } vCases[] = {{"SUB", 1, "Sub"}, {"add", 0, "Add"}, {"Other", 0, "Add"}, {"", 0, "Add"}};
  // Reading ignores case, and an unknown or empty word falls back to 0. Writing uses one fixed
  // spelling, so "SUB" is read as 1 and comes out as "Sub".
  for (const auto& c : vCases) {
    cXmlDocumentTiny elem("Circle");
    elem.SetAttributeString("BlendType", c.msWord);
    iEdObjectData* pData = pType->CreateData();
    ASSERT_TRUE(pData->LoadFromElement(&elem));
    EXPECT_EQ(pData->GetInt(cEdTerrainUndergrowthAreaType::eProp_BlendType), c.mlType) << c.msWord;
    cXmlDocumentTiny out("Root");
    ASSERT_TRUE(pData->SaveToElement(&out));
    // Saving adds a child element to the one passed in, so the attribute is looked up on the first
    // child and not on the root.
    EXPECT_EQ(out.GetFirstElement()->GetAttributeString("BlendType"), c.msWritten) << c.msWord;
    // The data was not turned into an object, so it still belongs to the test.
    delete pData;
  }
}

// The material file is found by its number in the section, else by the name an export wrote;
// an area that names a file neither way finds says so and is still read.
TEST_F(MapwrightUndergrowthAreaTest, AnAreaFindsItsMaterialByNumberOrByNameAndSaysWhenNeitherWorks) {
  iEdObjectType* pType = mpMap->GetTypeByName(u"Undergrowth Area.Circle");
  ASSERT_NE(pType, nullptr);
  // The index assigns the number, so the cases below build on GetNumber instead of a fixed value.
  cEdIndexedFile* pGrass = mpMap->GetTerrain()->GetUndergrowthFileIndex()->AddFile("grass.tum", "");
  ASSERT_NE(pGrass, nullptr);
  // A number that is found wins. With -1 or a number that leads to no file, the file name is used.
  // An error is logged only when a number was given, it leads nowhere and there is no name; -1
  // without a name means that no file is meant and stays silent.
  const struct {
    int mlIndex;
    const char* msFilename;
    const char* msMaterial;
    int mlErrors;
  } vCases[] = {{pGrass->GetNumber(), nullptr, "grass.tum", 0},
                {-1, "moss.tum", "moss.tum", 0},
                {pGrass->GetNumber() + 5, "moss.tum", "moss.tum", 0},
                {pGrass->GetNumber() + 5, nullptr, "", 1},
                {-1, nullptr, "", 0}};
  for (const auto& c : vCases) {
    cXmlDocumentTiny elem("Circle");
    elem.SetAttributeString("Name", "patch");
    elem.SetAttributeInt("FileIndex", c.mlIndex);
    // A null name leaves the attribute out altogether, which is what the cases without a name are
    // about.
    if (c.msFilename) elem.SetAttributeString("Filename", c.msFilename);
    iEdObjectData* pData = pType->CreateData();
    // Made anew for each case and before the load, so that the count covers the messages of this
    // one load.
    cLogCapture log;
    ASSERT_TRUE(pData->LoadFromElement(&elem));
    EXPECT_EQ(pData->GetString(cEdTerrainUndergrowthAreaType::eProp_Material), c.msMaterial) << c.mlIndex;
    EXPECT_EQ(log.CountContaining("Undergrowth material file not found for object patch"), c.mlErrors) << c.mlIndex;
    delete pData;
  }
}

TEST_F(MapwrightUndergrowthAreaTest, ACircleDrawsItsRadiusAndTheFadeBorderInside) {
  auto* pCircle = Make<cEdTerrainUndergrowthAreaCircle>(u"Undergrowth Area.Circle");
  ASSERT_NE(pCircle, nullptr);
  pCircle->SetCircleCenter(cVector2f(4, -2));
  pCircle->SetCircleRadius(3);
  const cColor kCyan(0, 1, 1, 1), kWhite(1, 1, 1, 1);
  // Fade border 1: circles of 3 and 2; a border past the radius gives an inner circle of 0.
  struct {
    float mfFade;
    bool mbSelected;
    float mfInner;
    cColor mColor;
  } vCases[] = {{1, false, 2, kCyan}, {1, true, 2, kWhite}, {5, false, 0, kCyan}, {5, true, 0, kWhite}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << "fade " << c.mfFade << " selected " << c.mbSelected);
    // The inner radius is the radius less the border, but at least 0: 3 - 1 gives 2, while 3 - 5
    // would be -2 and is held at 0.
    pCircle->SetPropertyFloat(cEdTerrainUndergrowthAreaType::eProp_FadeBorder, c.mfFade);
    cRecordingViewport viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    if (c.mbSelected) pCircle->DrawSelected(&data);
    else pCircle->DrawNormal(&data);
    // Two circles of 32 segments each, the outer one first. With an inner radius of 0 the second
    // ring is still drawn, as 32 segments that lie on the centre.
    ASSERT_EQ(viewport.mvLines.size(), 64u);
    for (size_t i = 0; i < viewport.mvLines.size(); ++i) {
      const auto& line = viewport.mvLines[i];
      const float fWant = i < 32 ? 3.0f : c.mfInner;
      // Both ends of a segment are measured from the centre (4, -2), hence x - 4 and z + 2. They
      // lie at height 0 like the flat terrain.
      for (const cVector3f& v : {line.mvStart, line.mvEnd}) {
        EXPECT_EQ(v.y, 0);
        EXPECT_NEAR(std::hypot(v.x - 4, v.z + 2), fWant, 1e-4f) << i;
      }
      EXPECT_TRUE(SameColor(line.mColor, c.mColor)) << i;
    }
    // Each circle is closed: its last segment ends where its first began.
    EXPECT_NEAR(viewport.mvLines[31].mvEnd.x, viewport.mvLines[0].mvStart.x, 1e-4f);
    EXPECT_NEAR(viewport.mvLines[31].mvEnd.z, viewport.mvLines[0].mvStart.z, 1e-4f);
  }
}

TEST_F(MapwrightUndergrowthAreaTest, APolygonDrawsItsOutlineBufferUnderItsWorldMatrix) {
  auto* pPolygon = Make<cEdTerrainUndergrowthAreaPolygon>(u"Undergrowth Area.Polygon");
  ASSERT_NE(pPolygon, nullptr);
  pPolygon->SetPoints({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  iVertexBuffer* pBuffer = pPolygon->GetOutlineBuffer();
  ASSERT_NE(pBuffer, nullptr);
  // The local points at height 0, joined in order and closed.
  ASSERT_EQ(pBuffer->GetVertexNum(), 4);
  // A position takes four floats, so vertex i starts at i * 4, with the height at offset 1 and z
  // at offset 2.
  const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
  ASSERT_EQ(lStride, 4);
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const cVector3f vWant[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(pPos[i * lStride + 0], vWant[i].x, 1e-5f) << i;
    EXPECT_EQ(pPos[i * lStride + 1], 0) << i;
    EXPECT_NEAR(pPos[i * lStride + 2], vWant[i].z, 1e-5f) << i;
  }
  // Line lists take two indices for each edge, so four corners need 8. The last pair, 3 and 0,
  // closes the outline.
  ASSERT_EQ(pBuffer->GetIndexNum(), 8);
  const uint32_t vPairs[8] = {0, 1, 1, 2, 2, 3, 3, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pBuffer->GetIndices()[i], vPairs[i]) << i;

  // New points give a new outline of their own count.
  pPolygon->SetPoints({{0, 0}, {3, 0}, {0, 3}});
  // The buffer is fetched again after the points have changed; the pointer taken earlier may no
  // longer be valid and is not used from here on.
  ASSERT_NE(pPolygon->GetOutlineBuffer(), nullptr);
  EXPECT_EQ(pPolygon->GetOutlineBuffer()->GetVertexNum(), 3);
  EXPECT_EQ(pPolygon->GetOutlineBuffer()->GetIndexNum(), 6);
  // The third and last pair of the triangle runs from corner 2 back to corner 0.
  EXPECT_EQ(pPolygon->GetOutlineBuffer()->GetIndices()[4], 2u);
  EXPECT_EQ(pPolygon->GetOutlineBuffer()->GetIndices()[5], 0u);

  for (bool bSelected : {false, true}) {
    cRecordingViewport viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    if (bSelected) pPolygon->DrawSelected(&data);
    else pPolygon->DrawNormal(&data);
    // Fatal unless there is exactly one call, because the next line takes a reference to the first
    // entry.
    ASSERT_EQ(viewport.mvCalls.size(), 1u) << bSelected;
    const auto& call = viewport.mvCalls[0];
    EXPECT_EQ(call.mpBuffer, pPolygon->GetOutlineBuffer());
    EXPECT_EQ(call.mDrawType, eVertexBufferDrawType_Line);
    EXPECT_EQ(call.mlList, 0);
    EXPECT_EQ(call.m_mtxModel.GetTranslation(), pPolygon->GetWorldMatrix().GetTranslation());
    // The centre is the average of the corners: (0 + 3 + 0) / 3 = 1 in x and in z. The middle of
    // the bounds would be 1.5.
    EXPECT_EQ(call.m_mtxModel.GetTranslation(), cVector3f(1, 0, 1));
    EXPECT_TRUE(SameColor(call.mColor, bSelected ? cColor(1, 1, 1, 1) : cColor(0, 1, 1, 1)));
  }
}

TEST_F(MapwrightUndergrowthAreaTest, TheTerrainPointUnderTheMousePicksTheAreaItLiesIn) {
  auto* pCircle = Make<cEdTerrainUndergrowthAreaCircle>(u"Undergrowth Area.Circle");
  auto* pPolygon = Make<cEdTerrainUndergrowthAreaPolygon>(u"Undergrowth Area.Polygon");
  ASSERT_NE(pCircle, nullptr);
  ASSERT_NE(pPolygon, nullptr);
  pCircle->SetCircleCenter(cVector2f(0, 0));
  pCircle->SetCircleRadius(2);
  // Placed well away from the circle, so that no point in the table can hit both areas.
  pPolygon->SetPoints({{10, 10}, {14, 10}, {14, 14}, {10, 14}});
  // The corner case at 1.8 passes the bounds of 2 on both axes, yet its distance from the centre
  // is about 2.55, so the circle itself has to reject it.
  struct {
    cVector3f mvPoint;
    bool mbCircle, mbPolygon;
  } vCases[] = {
      {{0, 0, 0}, true, false},      // the centre
      {{2, 0, 0}, true, false},      // on the rim: bounds and circle both take their edges
      {{1.8f, 0, 1.8f}, false, false},  // inside the bounding square, outside the circle
      {{2.1f, 0, 0}, false, false},  // past the bounds
      {{12, 0, 12}, false, true},    // inside the polygon
      {{15, 0, 12}, false, false},   // past it
  };
  cRecordingViewport viewport;
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mvPoint.x << ", " << c.mvPoint.z);
    // Sets the point under the mouse directly, which is why the viewport needs neither a camera
    // nor a mouse position here.
    mpMap->SetTerrainPickPoint(true, c.mvPoint);
    cVector3f vPos(-1, -1, -1);
    EXPECT_EQ(pCircle->CheckRayIntersect(&viewport, &vPos, nullptr, nullptr), c.mbCircle);
    // On a hit the reported position is the terrain point itself. After a miss the test makes no
    // demand on vPos.
    if (c.mbCircle) {
      EXPECT_EQ(vPos, c.mvPoint);
    }
    EXPECT_EQ(pPolygon->CheckRayIntersect(&viewport, &vPos, nullptr, nullptr), c.mbPolygon);
    if (c.mbPolygon) {
      EXPECT_EQ(vPos, c.mvPoint);
    }
  }
  // No terrain under the mouse, no hit.
  mpMap->SetTerrainPickPoint(false, cVector3f(0, 0, 0));
  // The output pointers may be null, for callers that only want the answer.
  EXPECT_FALSE(pCircle->CheckRayIntersect(&viewport, nullptr, nullptr, nullptr));
}

TEST_F(MapwrightUndergrowthAreaTest, ASelectionBoxPicksTheAreaWhereItsBoundsShowOnScreen) {
  auto* pCircle = Make<cEdTerrainUndergrowthAreaCircle>(u"Undergrowth Area.Circle");
  ASSERT_NE(pCircle, nullptr);
  pCircle->SetCircleCenter(cVector2f(0, 0));
  pCircle->SetCircleRadius(2);
  // A camera 20 above the centre looking straight down, 90 degrees wide on a 200 x 200 view:
  // the ground at distance 20 spans -20..20, so the circle's square of -2..2 covers the pixels
  // 90..110 on both axes.
  cCamera camera;
  // Half of 90 degrees is 45, whose tangent is 1, so the half width of the view equals the
  // distance. 40 units on 200 pixels make 5 pixels a unit: 2 units reach 10 pixels either side of
  // 100.
  camera.SetFOV(3.14159265f / 2);
  camera.SetAspect(1);
  camera.SetPosition(cVector3f(0, 20, 0));
  camera.SetPitch(-3.14159265f / 2);
  // The viewport keeps using this camera, so the camera is declared first and outlives it.
  // Changing the pitch further down therefore takes effect without a new viewport.
  cRecordingViewport viewport(&camera);
  viewport.SetSize(cVector2l(200, 200));
  // The rectangles are position and size, not two corners: the third runs from 80 to 92 and so
  // passes the square's edge at 90. Touching part of the bounds is enough.
  struct {
    cRect2l mRect;
    bool mbHit;
  } vCases[] = {
      {{95, 95, 10, 10}, true},  // inside the square
      {{60, 60, 20, 20}, false},  // up to pixel 80, short of 90
      {{80, 80, 12, 12}, true},  // reaching over its corner
      {{0, 0, 200, 200}, true},  // the whole view
  };
  for (const auto& c : vCases) {
    EXPECT_EQ(pCircle->CheckBoxIntersect(&viewport, c.mRect), c.mbHit)
        << c.mRect.x << ", " << c.mRect.y << ", " << c.mRect.w << ", " << c.mRect.h;
  }
  // Behind the camera nothing is picked.
  pCircle->SetCircleCenter(cVector2f(0, 0));
  // Now the camera looks straight up and the circle lies behind it. Points behind a camera can
  // still project into the view, mirrored, when divided by a negative depth, so even a box over
  // the whole view has to miss.
  camera.SetPitch(3.14159265f / 2);
  EXPECT_FALSE(pCircle->CheckBoxIntersect(&viewport, cRect2l(0, 0, 200, 200)));
}

}  // namespace
}  // namespace vyke
