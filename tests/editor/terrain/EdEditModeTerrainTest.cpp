/*
 * Drives the terrain edit mode without an engine: a bare editor whose world is a map document,
 * with viewport clicks handed straight to the mode. The fixture's setup registers the mode,
 * broadcasts Reset and switches the terrain on, and the tests then reach sub modes and brushes by
 * index. Some tests call the brushes' own arithmetic on single texels, others run a whole stroke
 * of press, updates and release. Strokes are judged by the height map's values and by the number
 * of undo steps they leave.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrainBrush.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/map/VykeMap.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/HeightMap.h"
#include "tests/support/BareEditor.h"

namespace vyke {
namespace {

// An editor without engine whose world is a map document.
class cTerrainTestEditor : public test::cBareEditor {
 public:
  cTerrainTestEditor() : cBareEditor("Mapwright", "Terrain Test") {}
  cVykeMap* mpMap = nullptr;

 protected:
  // The assignment keeps the concrete map pointer for the tests while the same value goes back to
  // the editor as its document.
  iEdDocument* CreateWorld() override { return mpMap = new cVykeMap(this); }
};

class EdEditModeTerrainTest : public ::testing::Test {
 protected:
  // The mode is added before the broadcasts, so that it is registered when the layout and Reset
  // messages go out. The terrain must be switched on as well, since clicks on a hidden one are
  // ignored.
  void SetUp() override {
    mEditor.CreateModules();
    mpMode = new cEdEditModeTerrain(&mEditor);
    mEditor.GetEditModeHandler()->AddEditMode(mpMode);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_PreCreateLayoutInit);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    Terrain()->SetActive(true);
    mEditor.GetEditModeHandler()->SetActiveEditMode(mpMode);
  }
  cEdTerrain* Terrain() const { return mEditor.mpMap->GetTerrain(); }
  // The cast is unchecked, so the index must be that of a sub mode with layers and brushes; the
  // tests pass 0 to 2.
  iTerrainEditSubModeLayered* Layered(int alIndex) const {
    return static_cast<iTerrainEditSubModeLayered*>(mpMode->GetSubMode(alIndex));
  }
  // Asks the layer for its current data at each call instead of holding a pointer across edits.
  // The cast to a height map is unchecked and fits this layer only.
  cHeightMap* Heights() const {
    return static_cast<cHeightMap*>(Terrain()->GetHeightMapLayer()->GetCurrentData());
  }
  // The click lives on the stack, so its address is good only while the message is being
  // dispatched. The flags tell which buttons the message concerns.
  void Send(int alMessage, bool abLeft, bool abMiddle = false, bool abRight = false) {
    cEdViewportClick click;
    click.mbLeft = abLeft;
    click.mbMiddle = abMiddle;
    click.mbRight = abRight;
    mpMode->DispatchMessage(alMessage, &click);
  }
  // The fixed step of 0.1 seconds enters the heights a stroke adds, so the expected sums depend on
  // it.
  void Update() { mEditor.Update(0.1f); }
  size_t Steps() const { return mEditor.GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  // Starting from a flat map of zeros, a sum of 0 serves as the sign that no stroke has left its
  // mark.
  float Sum(const cHeightMap* apMap) const {
    float fSum = 0;
    for (int i = 0; i < apMap->GetSize().x * apMap->GetSize().y; ++i) fSum += apMap->GetValues()[i];
    return fSum;
  }

  cTerrainTestEditor mEditor;
  cEdEditModeTerrain* mpMode = nullptr;
};

TEST_F(EdEditModeTerrainTest, SubModesAndTheirBrushesComeInOrder) {
  const std::vector<std::vector<tWString>> vBrushes = {
      {u"Raise/Lower", u"Flatten", u"Smooth"}, {u"Add", u"Erase"}, {u"Paint", u"Add"}};
  const std::vector<tWString> vNames = {u"HeightMap", u"Texture", u"DiffuseColorBlend", u"TerrainDecals",
                                        u"Undergrowth"};
  ASSERT_EQ(mpMode->GetSubModeNum(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(mpMode->GetSubMode(i)->GetName(), vNames[static_cast<size_t>(i)]);
  // Only the first three sub modes have brush lists to compare. Each starts with its first brush
  // as the current one.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Layered(i)->GetBrushCount(), static_cast<int>(vBrushes[static_cast<size_t>(i)].size()));
    for (int b = 0; b < Layered(i)->GetBrushCount(); ++b)
      EXPECT_EQ(Layered(i)->GetBrush(b)->GetName(), vBrushes[static_cast<size_t>(i)][static_cast<size_t>(b)]);
    EXPECT_EQ(Layered(i)->GetCurrentBrush(), Layered(i)->GetBrush(0));
  }
  // The texture sub mode has no layer to paint on until a blend layer is created, and a fresh map
  // has none.
  EXPECT_EQ(Layered(1)->GetLayer(), nullptr);
}

// One texel per world unit (64 texels over 64 units): inner 1, outer 3, exponent 1 after Reset.
TEST_F(EdEditModeTerrainTest, KernelFallsOffFromTheInnerToTheOuterRadius) {
  iEdTerrainBrush* pBrush = Layered(0)->GetBrush(0);
  ASSERT_EQ(pBrush->GetKernelSize(), 6);
  auto* pKernel = static_cast<cHeightMap*>(pBrush->GetKernelImage());
  // Six texels put the centre at 2.5, so texel (4, 1) lies 1.5 away on both axes, at distance
  // 2.121. Between radii 1 and 3 that leaves 1 - 1.121 / 2 = 0.439. Texel (2, 2), at 0.707, is
  // inside the inner radius, and (0, 0), at 3.54, is beyond the outer one.
  const float fD = std::sqrt(1.5f * 1.5f + 1.5f * 1.5f);
  const struct {
    int x, y;
    float fValue;
  } vCases[] = {{2, 2, 1}, {3, 3, 1}, {2, 3, 1}, {0, 0, 0}, {5, 5, 0}, {0, 5, 0}, {4, 1, 1 - (fD - 1) / 2}};
  for (const auto& c : vCases) EXPECT_NEAR(pKernel->GetValue(c.x, c.y), c.fValue, 1e-5f) << c.x << "," << c.y;
  EXPECT_NEAR(pKernel->GetValue(4, 1), 0.439f, 5e-4f);
  // The exponent is applied to the linear weight: 0.439 squared is 0.193. The image pointer
  // fetched earlier is read again, so the new weights must appear in that same image.
  pBrush->SetFalloffExponent(2, true);
  EXPECT_NEAR(pKernel->GetValue(4, 1), 0.193f, 5e-4f);
  // The bitmap brushes keep the weight as a byte.
  iEdTerrainBrush* pPaint = Layered(2)->GetBrush(0);
  auto* pBytes = static_cast<cBitmap*>(pPaint->GetKernelImage());
  unsigned char vTexel[4] = {};
  // 128 texels over 64 units: radii 2 and 6 texels, K = 12 with its centre at 5.5.
  ASSERT_EQ(pPaint->GetKernelSize(), 12);
  pBytes->GetPixel(0, 0, cVector3l(8, 3, 0), vTexel);
  // Texel (8, 3) is 2.5 from the centre on both axes, at distance 3.536. Its weight of 0.616 times
  // 255 is 157.1, cut to 157 by the cast.
  const float fD8 = std::sqrt(2 * 2.5f * 2.5f);
  EXPECT_EQ(vTexel[0], static_cast<unsigned char>((1 - (fD8 - 2) / 4) * 255));
}

TEST_F(EdEditModeTerrainTest, SettingsAreHeldToTheirRanges) {
  iEdTerrainBrush* pBrush = Layered(0)->GetBrush(0);
  const struct {
    float fIn;
    float fStored;
  } vExponents[] = {{0, 0.01f}, {10, 5}, {2.5f, 2.5f}, {-1, 0.01f}};
  for (const auto& c : vExponents) {
    pBrush->SetFalloffExponent(c.fIn, true);
    EXPECT_EQ(pBrush->GetFalloffExponent(), c.fStored) << c.fIn;
  }
  // The inner radius is 1 here, and an outer radius of 0.5 ends up at 1. With the outer radius
  // then at 4, an inner radius of 9 is held to 4, so the two never cross.
  pBrush->SetOuterRadius(0.5f, true);
  EXPECT_EQ(pBrush->GetOuterRadius(), 1);
  pBrush->SetOuterRadius(4, true);
  pBrush->SetInnerRadius(9, true);
  EXPECT_EQ(pBrush->GetInnerRadius(), 4);
  // Setting the value already held leaves the kernel clean, so no rebuild is due.
  pBrush->SetInnerRadius(4, false);
  EXPECT_FALSE(pBrush->IsKernelDirty());
}

TEST_F(EdEditModeTerrainTest, BitmapBrushesKeepTheirBytesInRange) {
  auto* pAdd = static_cast<iEdBlendLayerBrush*>(Layered(1)->GetBrush(0));
  auto* pErase = static_cast<iEdBlendLayerBrush*>(Layered(1)->GetBrush(1));
  pAdd->mlChannel = pErase->mlChannel = 2;
  // A full channel must saturate: 255 plus another 25 would wrap round to a small number in a
  // byte. The erase below has the same edge at 0.
  unsigned char vFull[4] = {10, 20, 255, 40};
  pAdd->CombineTexel(vFull, 255);
  EXPECT_EQ(vFull[2], 255);
  unsigned char vEmpty[4] = {10, 20, 0, 40};
  pErase->CombineTexel(vEmpty, 255);
  EXPECT_EQ(vEmpty[2], 0);
  // Add with hardness 1 and strength 0.1 under a full kernel: 100 + 255 × 0.1.
  unsigned char vMid[4] = {10, 20, 100, 40};
  pAdd->CombineTexel(vMid, 255);
  EXPECT_EQ(vMid[0], 10);
  EXPECT_EQ(vMid[2], 125);

  auto* pPaint = static_cast<cEdDiffuseColorBlendBrushReplace*>(Layered(2)->GetBrush(0));
  pPaint->mPaintColor = cColor(1, 0, 0, 1);
  // Hardness scales the blend towards the paint colour, so 0 leaves the texel as it was. At 0.5
  // each byte goes halfway and is cut to a whole number: 30 towards 255 gives 142.5, stored as
  // 142, and 60 towards 0 gives 30.
  pPaint->mfHardness = 0;
  unsigned char vTexel[4] = {30, 60, 90, 120};
  pPaint->CombineTexel(vTexel, 255);
  EXPECT_EQ(std::vector<int>(vTexel, vTexel + 4), (std::vector<int>{30, 60, 90, 120}));
  pPaint->mfHardness = 0.5f;
  pPaint->CombineTexel(vTexel, 255);
  EXPECT_EQ(std::vector<int>(vTexel, vTexel + 4), (std::vector<int>{142, 30, 45, 187}));
}

TEST_F(EdEditModeTerrainTest, FlattenNeverCrossesItsTarget) {
  auto* pFlatten = static_cast<cEdHeightMapFlattenBrush*>(Layered(0)->GetBrush(1));
  pFlatten->mfHeightValue = 0.5f;
  pFlatten->mfHardness = 1;
  const struct {
    float fH, fW, fNoise;
  } vCases[] = {{0.45f, 1, 1}, {0.49f, 1, 1}, {0.55f, 1, 1}, {0.51f, 1, 1}, {0.1f, 1, 0.5f}, {0.3f, 0.5f, 0.5f}};
  for (const auto& c : vCases) {
    // The noise scales the target: with noise 0.5 the height 0.5 becomes 0.25. A start of 0.1 may
    // then rise to 0.25 at most, while 0.3 lies above it and may sink no lower than 0.25. Starts
    // such as 0.49 are close enough that a full step could overshoot.
    const float fTarget = c.fNoise * 0.5f;
    const float fResult = pFlatten->CombineValue(c.fH, c.fW, c.fNoise);
    if (c.fH <= 0.5f && c.fH <= fTarget) {
      EXPECT_LE(fResult, fTarget + 1e-6f) << c.fH;
    } else {
      EXPECT_GE(fResult, std::min(c.fH, fTarget) - 1e-6f) << c.fH;
    }
    EXPECT_GE(fResult, 0.0f);
    EXPECT_LE(fResult, 1.0f);
  }
}

TEST_F(EdEditModeTerrainTest, ALeftDragIsOneStrokeAndOtherButtonsDoNothing) {
  // The hit is set directly, with no ray cast. The relative position (0.5, 0.5) is texel 32 of 64
  // on both axes.
  mpMode->SetMouseHit(true, cVector3f(0, 0, 0), cVector2f(0.5f, 0.5f));
  const size_t lBefore = Steps();
  Send(eEdModuleMsg_ViewportMouseDown, false, true, false);
  Send(eEdModuleMsg_ViewportMouseDown, false, false, true);
  Update();
  Send(eEdModuleMsg_ViewportMouseUp, false, true, true);
  EXPECT_EQ(Steps(), lBefore);
  EXPECT_EQ(Sum(Heights()), 0.0f);

  // The press, five updates and the release must end as a single undo step, however many times the
  // brush was applied in between.
  Send(eEdModuleMsg_ViewportMouseDown, true);
  for (int i = 0; i < 5; ++i) Update();
  Send(eEdModuleMsg_ViewportMouseUp, true);
  ASSERT_EQ(Steps(), lBefore + 1);
  EXPECT_EQ(mEditor.GetActionHandler()->GetCurrentContext()->GetLastUndo()->GetName(), u"Add stroke to layer");
  // Raise/Lower at the kernel's full weight: each application adds Δt × hardness × step =
  // 0.1 × 0.5 × 0.1, once at the press and once per update.
  EXPECT_NEAR(Heights()->GetValue(32, 32), 6 * 0.005f, 1e-6f);
  // Twelve texels from the centre on each axis is well outside the outer radius of 3.
  EXPECT_EQ(Heights()->GetValue(20, 20), 0.0f);
  mEditor.GetActionHandler()->Undo();
  EXPECT_EQ(Sum(Heights()), 0.0f);
}

TEST_F(EdEditModeTerrainTest, AHiddenTerrainIgnoresClicks) {
  // The hit stays valid, so it is the terrain's hidden state alone that keeps the stroke from
  // starting.
  mpMode->SetMouseHit(true, cVector3f(0, 0, 0), cVector2f(0.5f, 0.5f));
  Terrain()->SetActive(false);
  Send(eEdModuleMsg_ViewportMouseDown, true);
  Update();
  Send(eEdModuleMsg_ViewportMouseUp, true);
  EXPECT_FALSE(Layered(0)->IsStrokeActive());
  EXPECT_EQ(Steps(), 0u);
  EXPECT_EQ(Sum(Heights()), 0.0f);
}

TEST_F(EdEditModeTerrainTest, SampleTakesTheHeightAndPaintsNothing) {
  mpMode->SetMouseHit(true, cVector3f(1, 2.5f, 1), cVector2f(0.5f, 0.5f));
  auto* pFlatten = static_cast<cEdHeightMapFlattenBrush*>(Layered(0)->GetBrush(1));
  Layered(0)->SetCurrentBrush(pFlatten);
  // The request turns the next press into a reading of the height: the hit's y of 2.5 is stored as
  // 0.25, and the press clears the request. No stroke results, hence no undo step.
  pFlatten->mbSampleRequested = true;
  Send(eEdModuleMsg_ViewportMouseDown, true);
  Send(eEdModuleMsg_ViewportMouseUp, true);
  EXPECT_FALSE(pFlatten->mbSampleRequested);
  EXPECT_FLOAT_EQ(pFlatten->mfHeightValue, 0.25f);
  EXPECT_EQ(Steps(), 0u);
}

TEST_F(EdEditModeTerrainTest, ARayHitAfterAResizeLandsOnTheResizedLayer) {
  // 128 texels of one unit: the terrain spans -64..64, and x 16.25 is texel 80 of 128.
  Terrain()->GetHeightMapLayer()->SetSize(128);
  cVector3f vPos;
  cVector2f vRel;
  // The ray runs straight down. The result is snapped to the start of the texel: 16.25 + 64 =
  // 80.25 gives 80 / 128, not 80.25 / 128. With the former 64 texels the same x would have been
  // texel 48 of 64, or 0.75, so a stale size would show.
  ASSERT_TRUE(Terrain()->GetMouseRayIntersection(cVector3f(16.25f, 5, 0.25f), cVector3f(16.25f, -5, 0.25f), vPos, vRel));
  EXPECT_FLOAT_EQ(vRel.x, 80.0f / 128);
  EXPECT_FLOAT_EQ(vRel.y, 64.0f / 128);
}

}  // namespace
}  // namespace vyke
