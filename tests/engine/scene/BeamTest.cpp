/*
 * Checks a beam, a textured strip between its own position and a separate end object, against a
 * vertex buffer kept in memory. Most tests set the beam or its end, run UpdateGraphicsForFrame,
 * and then read back the positions, texture coordinates or matrix that came out. Colours take
 * another path: they are written into the vertices as soon as a colour or brightness setter sees a
 * changed value. The last test carries a beam through saved class data into a second beam and
 * compares the two.
 */
#include "engine/scene/Beam.h"

#include <gtest/gtest.h>

#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/scene/BillboardTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cBillboardTestBuffer;
using test::cBillboardTestDevice;

// The length of avExpected decides how much is compared, so a short list checks just the first
// floats. apActual must hold at least that many.
void ExpectFloats(const float* apActual, const std::vector<float>& avExpected) {
  for (size_t i = 0; i < avExpected.size(); ++i) EXPECT_NEAR(apActual[i], avExpected[i], 1e-5f) << i;
}

// The members are built in this order because each one takes the address of the one before:
// graphics uses the device, the beam uses graphics. Destruction runs backwards, so the beam
// deletes its buffer while the device's live counter still exists.
class cBeamTest : public ::testing::Test {
 protected:
  cBeamTest() {
    // Width 1 and texture height 2. With the end 4 units up, the strip is 1 by 4 and centred on y
    // = 2.
    mBeam.SetSize(cVector2f(1, 2));
    mBeam.GetEnd()->SetPosition(cVector3f(0, 4, 0));
  }
  // The cast holds because mDevice creates each vertex buffer as a cBillboardTestBuffer.
  cBillboardTestBuffer* Buffer() { return static_cast<cBillboardTestBuffer*>(mBeam.GetVertexBuffer()); }
  cBillboardTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cBeam mBeam{"laser", nullptr, &mGraphics};
};

TEST_F(cBeamTest, StripStretchesToTheEndAndTilesItsTexture) {
  EXPECT_EQ(mBeam.GetEnd()->GetName(), "laser_end");
  mBeam.UpdateGraphicsForFrame(0);
  EXPECT_EQ(mBeam.GetMidPosition(), cVector3f(0, 2, 0));
  EXPECT_EQ(mBeam.GetAxis(), cVector3f(0, 1, 0));
  // Four floats per vertex, relative to the midpoint: half the width is 0.5 and half the length is
  // 2. The first two vertices belong to the start and the last two to the end.
  ExpectFloats(Buffer()->GetFloatArray(eVertexBufferElement_Position),
               {0.5f, -2, 0, 1, -0.5f, -2, 0, 1, -0.5f, 2, 0, 1, 0.5f, 2, 0, 1});
  ExpectFloats(Buffer()->GetFloatArray(eVertexBufferElement_TexCoord0), {1, 1, 0, 0, 1, 0, 0, -2, 0, 1, -2, 0});

  mBeam.SetTileHeight(false);
  mBeam.UpdateGraphicsForFrame(0);
  // Without tiling the far edge has v = 0, so the texture covers the strip once whatever its
  // length.
  ExpectFloats(Buffer()->GetFloatArray(eVertexBufferElement_TexCoord0), {1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0});

  // Moving only the end changes the strip at the next frame.
  mBeam.GetEnd()->SetPosition(cVector3f(0, 6, 0));
  mBeam.UpdateGraphicsForFrame(0);
  EXPECT_EQ(mBeam.GetMidPosition(), cVector3f(0, 3, 0));
  // Index 9 is the y of the third vertex (2 * 4 + 1), which is now half of the new length 6.
  EXPECT_NEAR(Buffer()->GetFloatArray(eVertexBufferElement_Position)[9], 3, 1e-5f);
}

TEST_F(cBeamTest, EachEndWritesItsOwnColour) {
  mBeam.SetColor(cColor(0.5f, 1, 0, 0.5f));
  mBeam.SetBrightness(2);
  mBeam.GetEnd()->SetColor(cColor(0.5f, 0.5f, 0.5f, 1));
  const float* pCol = Buffer()->GetFloatArray(eVertexBufferElement_Color0);
  // Colours are squared before use. The start gives 0.5 * 0.5 * 2 = 0.5 and 1 * 1 * 2 = 2, with
  // alpha left alone. The end gives 0.25 because the beam's brightness does not reach it.
  ExpectFloats(pCol, {0.5f, 2, 0, 0.5f, 0.5f, 2, 0, 0.5f, 0.25f, 0.25f, 0.25f, 1, 0.25f, 0.25f, 0.25f, 1});

  // With alpha multiplied in, the next colour change scales red, green and blue by alpha.
  mBeam.SetMultiplyAlphaWithColor(true);
  // Switching the flag does not rewrite the colours by itself, so this change of brightness
  // triggers the write: 0.25 * 1 * 0.5 = 0.125 for red and 1 * 1 * 0.5 = 0.5 for green.
  mBeam.SetBrightness(1);
  ExpectFloats(pCol, {0.125f, 0.5f, 0, 0.5f});

  EXPECT_TRUE(mBeam.IsVisible());
  // The end is still grey here, so a black start colour is enough to hide the whole beam.
  mBeam.SetColor(cColor(0, 0, 0, 1));
  EXPECT_FALSE(mBeam.IsVisible());
}

// Setting the colour or brightness a beam or its end already has leaves the vertex colours alone:
// with alpha now multiplied in, a rewrite would scale them, so they show whether one happened.
TEST_F(cBeamTest, AnUnchangedColourOrBrightnessLeavesTheVertexColours) {
  mBeam.SetColor(cColor(0.5f, 1, 0, 0.5f));
  mBeam.SetBrightness(2);
  // The alpha must be below 1 here: a rewrite would turn 0.25 into 0.125, whereas with alpha 1 it
  // would go unnoticed.
  mBeam.GetEnd()->SetColor(cColor(0.5f, 0.5f, 0.5f, 0.5f));
  const std::vector<float> vBefore = {0.5f, 2, 0, 0.5f, 0.5f, 2, 0, 0.5f, 0.25f, 0.25f, 0.25f, 0.5f,
                                      0.25f, 0.25f, 0.25f, 0.5f};
  const float* pCol = Buffer()->GetFloatArray(eVertexBufferElement_Color0);
  ExpectFloats(pCol, vBefore);

  mBeam.SetMultiplyAlphaWithColor(true);
  mBeam.SetColor(cColor(0.5f, 1, 0, 0.5f));
  mBeam.SetBrightness(2);
  mBeam.GetEnd()->SetColor(cColor(0.5f, 0.5f, 0.5f, 0.5f));
  ExpectFloats(pCol, vBefore);

  // A changed end colour rewrites its own two vertices only, now with alpha multiplied in.
  mBeam.GetEnd()->SetColor(cColor(1, 1, 1, 0.5f));
  ExpectFloats(pCol, {0.5f, 2, 0, 0.5f, 0.5f, 2, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
}

// Tiling set to what it already is changes nothing; a change brings a transform update, so the
// strip is rebuilt at the next frame.
TEST_F(cBeamTest, OnlyAChangedTilingUpdatesTheTransform) {
  const int lCount = mBeam.GetTransformUpdateCount();
  // Tiling is on in a new beam, so this call asks for the value it already has.
  mBeam.SetTileHeight(true);
  EXPECT_EQ(mBeam.GetTransformUpdateCount(), lCount);
  mBeam.SetTileHeight(false);
  EXPECT_NE(mBeam.GetTransformUpdateCount(), lCount);
  EXPECT_FALSE(mBeam.GetTileHeight());
}

TEST_F(cBeamTest, StripTurnsAboutItsAxisTowardTheViewer) {
  mBeam.UpdateGraphicsForFrame(0);
  cFrustum frustum = test::MakeFrustumAtOrigin();
  // The view matrix stays the identity and just the origin moves, so the turn must come from the
  // viewer's position. From the midpoint (0, 2, 0) to (3, 2, 4) is (3, 0, 4), or (0.6, 0, 0.8) at
  // unit length.
  frustum.SetupPerspectiveProj(frustum.GetProjectionMatrix(), cMatrixf(), 100, 0.1f, cMath::ToRad(90), 1,
                               cVector3f(3, 2, 4));
  const cMatrixf mtx = *mBeam.GetModelMatrix(&frustum);
  // Right, up, forward and position. Up is the beam's axis, and right is up cross forward, (0.8,
  // 0, -0.6). The columns have unit length because the vertices already contain the size.
  const cVector3f vCols[4] = {cVector3f(0.8f, 0, -0.6f), cVector3f(0, 1, 0), cVector3f(0.6f, 0, 0.8f),
                              cVector3f(0, 2, 0)};
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(mtx.m[0][c], vCols[c].x, 1e-5f) << c;
    EXPECT_NEAR(mtx.m[1][c], vCols[c].y, 1e-5f) << c;
    EXPECT_NEAR(mtx.m[2][c], vCols[c].z, 1e-5f) << c;
  }

  // A viewer on the axis warns and still draws.
  test::cLogCapture log;
  // Seen from (0, 9, 0), the direction to the viewer is parallel to the axis, so their cross
  // product is zero and gives no right vector.
  frustum.SetupPerspectiveProj(frustum.GetProjectionMatrix(), cMatrixf(), 100, 0.1f, cMath::ToRad(90), 1,
                               cVector3f(0, 9, 0));
  EXPECT_NE(mBeam.GetModelMatrix(&frustum), nullptr);
  EXPECT_EQ(log.CountContaining("Beam Right vector is not correct!"), 1);
}

TEST_F(cBeamTest, BoundingVolumeSpansBothEndsPaddedByTheWidth) {
  mBeam.SetPosition(cVector3f(1, 0, -2));
  const cBoundingVolume* pBV = mBeam.GetBoundingVolume();
  // The end keeps its world position (0, 4, 0) when the beam moves. The two points span (0, 0, -2)
  // to (1, 4, 0), and the width 1 is added on each side along all three axes.
  EXPECT_EQ(pBV->GetMin(), cVector3f(-1, -1, -3));
  EXPECT_EQ(pBV->GetMax(), cVector3f(2, 5, 1));
}

TEST_F(cBeamTest, ASavedBeamComesBackWithItsEndAndRewritesItsColours) {
  mBeam.SetSize(cVector2f(2, 3));
  mBeam.SetTileHeight(false);
  mBeam.SetMultiplyAlphaWithColor(true);
  mBeam.SetColor(cColor(0.5f, 1, 0, 0.5f));
  mBeam.GetEnd()->SetColor(cColor(0.5f, 0.5f, 0.5f, 1));
  // The axis and midpoint are saved variables, and the loaded beam gets no frame update before
  // they are checked, so they have to be worked out here before saving.
  mBeam.UpdateGraphicsForFrame(0);
  tMemberVarInfoList lstVars;
  mBeam.AddScriptableMemberVars(lstVars, 0);
  std::vector<tString> vNames;
  for (const auto& var : lstVars) {
    // Level 0 holds the beam's own variables; inherited ones come with other levels and are left
    // out of the comparison.
    if (var.mlLevel == 0) vNames.push_back(var.msName);
  }
  EXPECT_EQ(vNames, (std::vector<tString>{"mvSize", "mvAxis", "mvMidPosition", "mbTileHeight",
                                          "mbMultiplyAlphaWithColor", "mColor", "mpEnd"}));
  RegisterScriptClassInfo("cBeam");
  // The end is saved through a class of its own, so it is registered as well as the beam.
  RegisterScriptClassInfo("cBeamEnd");
  cScriptClassInfo* pInfo = FindScriptClassInfo("cBeam");
  cSavedClassData data("root", "", 0, "");
  pInfo->Save(&mBeam, &data);
  ASSERT_NE(data.FindSubClass("mpEnd"), nullptr) << "the end is saved as its own data";

  cBeam loaded("other", nullptr, &mGraphics);
  pInfo->Load(&loaded, &data);
  EXPECT_EQ(loaded.GetSize(), cVector2f(2, 3));
  EXPECT_FALSE(loaded.GetTileHeight());
  EXPECT_TRUE(loaded.GetMultiplyAlphaWithColor());
  EXPECT_EQ(loaded.GetColor(), cColor(0.5f, 1, 0, 0.5f));
  EXPECT_EQ(loaded.GetAxis(), cVector3f(0, 1, 0));
  EXPECT_EQ(loaded.GetMidPosition(), cVector3f(0, 2, 0));
  EXPECT_EQ(loaded.GetEnd()->GetColor(), cColor(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(loaded.GetEnd()->GetWorldPosition(), cVector3f(0, 4, 0));
  // The start colour is written again: squared, times alpha.
  const float* pCol = static_cast<cBillboardTestBuffer*>(loaded.GetVertexBuffer())->GetFloatArray(eVertexBufferElement_Color0);
  ExpectFloats(pCol, {0.125f, 0.5f, 0, 0.5f, 0.125f, 0.5f, 0, 0.5f});
  // And so is the far end's: squared, no brightness.
  ExpectFloats(pCol + 8, {0.25f, 0.25f, 0.25f, 1, 0.25f, 0.25f, 0.25f, 1});
}

}  // namespace
}  // namespace vyke
