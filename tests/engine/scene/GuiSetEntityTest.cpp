/*
 * Runs a GUI set entity inside a world with a test graphics device and checks its fade, quad,
 * texture matrix, saved members and link to another entity. Time enters through UpdateLogic, which
 * moves the fade and the cache countdown; the fade in turn decides the render colour, the active
 * state and whether the cache slot is kept. The slot and the render source together decide the
 * texture matrix. Activation also touches the slot, so the order in which a test sets these
 * matters.
 */
#include "engine/scene/GuiSetEntity.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "tests/engine/scene/BillboardTestSupport.h"
#include "tests/support/TestGuiSource.h"

namespace vyke {
namespace {

class cSource : public test::cTestGuiSource {
 public:
  cSource() : cTestGuiSource(cVector2f(256, 128)) {}
};

// The members are built from top to bottom and destroyed in reverse: the graphics object needs the
// device, the world needs the graphics object, and the entity is created by the world, which also
// destroys it.
class GuiSetEntityTest : public ::testing::Test {
 protected:
  test::cBillboardTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cWorld mWorld{"w", &mGraphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cGuiSetEntity* mpEntity = mWorld.CreateGuiSetEntity("gui", nullptr, false);
};

TEST_F(GuiSetEntityTest, FadesEndInactiveAtZeroOrWithTheCacheSlotFreedAtOne) {
  mpEntity->SetFadeSpeed(-2);
  // Three steps take the fade from 1 to 1 - 2 x 0.375 = 0.25, and the fourth reaches 0. The step
  // of 0.125 is exact in binary, so no rounding blurs which step ends the fade.
  for (int i = 0; i < 3; ++i) mpEntity->UpdateLogic(0.125f);
  EXPECT_TRUE(mpEntity->IsActive());
  mpEntity->UpdateLogic(0.125f);  // 0.5 s
  EXPECT_FALSE(mpEntity->IsActive());
  EXPECT_EQ(mpEntity->GetFadeAmount(), 0);
  EXPECT_EQ(mpEntity->GetFadeSpeed(), 0);
  EXPECT_FLOAT_EQ(mpEntity->GetRenderColor().a, 1);  // inactive
  // The countdown has lost the full 0.5 s and is not stopped at zero.
  EXPECT_NEAR(mpEntity->GetCacheDelay(), 1.0f / 15 - 0.5f, 1e-5f);

  mpEntity->SetActive(true);
  // The slot is assigned after the activation because switching the entity resets it to -1.
  mpEntity->SetCacheSlot(3);
  mpEntity->SetFadeAmount(0.8f);
  mpEntity->SetFadeSpeed(0.5f);
  // 0.8 + 0.5 x 0.3 = 0.95 is still short of the end, so the slot stays. The next step would reach
  // 1.005, which is cut to 1 and frees the slot.
  mpEntity->UpdateLogic(0.3f);
  EXPECT_EQ(mpEntity->GetCacheSlot(), 3);
  mpEntity->UpdateLogic(0.11f);
  EXPECT_EQ(mpEntity->GetFadeAmount(), 1);
  EXPECT_EQ(mpEntity->GetFadeSpeed(), 0);
  EXPECT_EQ(mpEntity->GetCacheSlot(), -1);

  mpEntity->SetFadeAmount(0.5f);
  // Alpha falls as the fade rises: 1 - 0.5 x 0.5 = 0.75 here, and 0 at full fade.
  EXPECT_FLOAT_EQ(mpEntity->GetRenderColor().a, 0.75f);
  EXPECT_FLOAT_EQ(mpEntity->GetRenderColor().b, 0.9f);
}

TEST_F(GuiSetEntityTest, TheQuadIsMadeOnceAndDrawnFromBothSides) {
  iVertexBuffer* pQuad = mpEntity->GetVertexBuffer();
  ASSERT_NE(pQuad, nullptr);
  EXPECT_EQ(mpEntity->GetVertexBuffer(), pQuad);
  EXPECT_EQ(mDevice.mlCreated, 1);
  auto* pBuffer = static_cast<test::cBillboardTestBuffer*>(pQuad);
  // The last six indices repeat the first two triangles with reversed winding, so backface culling
  // leaves one pair visible from either side.
  EXPECT_EQ(pBuffer->mvIndices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 2, 1, 0, 0, 3, 2}));
  const std::vector<float>& vPos = pBuffer->Floats(eVertexBufferElement_Position);
  EXPECT_EQ(std::vector<float>(vPos.begin(), vPos.begin() + 8), (std::vector<float>{1, -1, 0, 1, -1, -1, 0, 1}));
  mWorld.DestroyGuiSetEntity(mpEntity);
  EXPECT_EQ(mDevice.mlLive, 0);
}

TEST_F(GuiSetEntityTest, TheCacheSetsTheTextureMatrixOfItsSlot) {
  const float fScale = 127.5f / 512;
  mpEntity->SetCacheSlotRect(128, 256, 8, 128, 512);
  cMatrixf m = mpEntity->GetTextureMatrix();
  EXPECT_NEAR(m.m[0][0], fScale, 1e-6f);
  EXPECT_NEAR(m.m[1][1], fScale, 1e-6f);
  // The offset is the slot corner plus 8 plus half a texel: 128 + 8 + 0.5 = 136.5. Vertically the
  // same sum, 264.5, is measured from the other end, hence the 1 minus.
  EXPECT_NEAR(m.m[0][3], 136.5f / 512, 1e-6f);
  EXPECT_NEAR(m.m[1][3], 1 - 264.5f / 512, 1e-6f);

  cSource source;
  mpEntity->SetRenderSource(&source);
  EXPECT_TRUE(mpEntity->HasGuiSet());
  mpEntity->SetCacheSlotRect(0, 0, 8, 128, 512);
  m = mpEntity->GetTextureMatrix();
  EXPECT_NEAR(m.m[0][0], fScale * 256 / 1024, 1e-6f);
  // With a source attached, each axis is also scaled by that source's own side, and the vertical
  // one changes sign.
  EXPECT_NEAR(m.m[1][1], -fScale * 128 / 1024, 1e-6f);

  // Without a slot a coordinate is scaled by the source over the resolution, then moved up by 1.
  mpEntity->SetCacheResolution(512);
  mpEntity->SetCacheSlot(-1);
  m = mpEntity->GetTextureMatrix();
  EXPECT_NEAR(m.m[0][0], 256.0f / 2048, 1e-6f);
  EXPECT_NEAR(m.m[1][1], -128.0f / 2048, 1e-6f);
  EXPECT_NEAR(m.m[1][3], 1, 1e-6f);
  // The source is a local that dies with the test body, while the entity lives on in the fixture,
  // so it is detached first.
  mpEntity->SetRenderSource(nullptr);
}

// The fade and the cache countdown are saved after the entity's members and come back on a load;
// the entity answers as a GUI set on a two-unit quad, handing the renderer its texture matrix.
TEST_F(GuiSetEntityTest, SavedFadeAndCacheDelayComeBack) {
  EXPECT_EQ(mpEntity->GetScriptableClassName(), "cGuiSetEntity");
  EXPECT_EQ(mpEntity->GetEntityType(), eEntityType_GuiSetEntity);
  EXPECT_EQ(mpEntity->GetRenderType(), eRenderableType_GuiSet);
  // Addresses are compared: the renderer gets the entity's own matrix, not a copy.
  EXPECT_EQ(mpEntity->GetRenderUserData(), &mpEntity->GetTextureMatrix());
  EXPECT_FALSE(mpEntity->HasGuiSet());
  EXPECT_FLOAT_EQ(mpEntity->GetRenderColor().r, 0.1f);
  EXPECT_FLOAT_EQ(mpEntity->GetRenderColor().a, 0);  // fade 1 while active: 1 - 1
  mpEntity->SetPosition(cVector3f(5, 0, 0));
  EXPECT_EQ(*mpEntity->GetModelMatrix(nullptr), cMath::MatrixTranslate(cVector3f(5, 0, 0)));
  EXPECT_EQ(mpEntity->GetBoundingVolume()->GetMin(), cVector3f(4, -1, -1));
  EXPECT_EQ(mpEntity->GetBoundingVolume()->GetMax(), cVector3f(6, 1, 1));

  mpEntity->SetFadeAmount(0.25f);
  mpEntity->SetFadeSpeed(-0.5f);
  mpEntity->SetCacheDelay(0.5f);
  tMemberVarInfoList lstVars;
  mpEntity->AddScriptableMemberVars(lstVars, 0);
  std::vector<tString> vOwn;
  for (const cMemberVarInfo& var : lstVars)
    if (var.mlLevel == 0) vOwn.push_back(var.msName);
  EXPECT_EQ(vOwn, (std::vector<tString>{"mfFadeAmount", "mfFadeSpeed", "mfCacheDelay"}));
  cSavedClassData data("gui", "cGuiSetEntity", 0, "");
  mpEntity->SaveScriptableVars(&data, lstVars, 0);
  cGuiSetEntity* pLoaded = mWorld.CreateGuiSetEntity("other", nullptr, false);
  pLoaded->LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(pLoaded->GetFadeAmount(), 0.25f);
  EXPECT_EQ(pLoaded->GetFadeSpeed(), -0.5f);
  EXPECT_EQ(pLoaded->GetCacheDelay(), 0.5f);
}

// Registered with another entity, the callback makes the GUI set follow that entity's local
// matrix; switching the entity on or off gives up its cache slot.
TEST_F(GuiSetEntityTest, ItFollowsTheEntityItWatchesAndLosesItsSlotWhenSwitched) {
  cGuiSetEntity* pLeader = mWorld.CreateGuiSetEntity("leader", nullptr, false);
  pLeader->AddCallback(mpEntity->GetEntityCallback());
  cMatrixf mtxPlace = cMath::MatrixRotateY(0.5f);
  mtxPlace.SetTranslation(cVector3f(1, 2, 3));
  pLeader->SetMatrix(mtxPlace);
  // The matrix arrives during the leader's SetMatrix, with no logic update in between.
  EXPECT_EQ(mpEntity->GetLocalMatrix(), mtxPlace);
  pLeader->RemoveCallback(mpEntity->GetEntityCallback());

  // The entity starts active, so false comes first to make both passes real switches. The slot is
  // set again in each pass because the previous switch cleared it.
  for (bool bActive : {false, true}) {
    mpEntity->SetCacheSlot(2);
    mpEntity->SetActive(bActive);
    EXPECT_EQ(mpEntity->GetCacheSlot(), -1) << bActive;
  }
}

}  // namespace
}  // namespace vyke
