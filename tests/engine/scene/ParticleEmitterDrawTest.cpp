#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/scene/ParticleEmitter.h"
#include "tests/engine/scene/ParticleTestSupport.h"

namespace vyke {
namespace {

using test::cBillboardTestBuffer;
using test::cBillboardTestDevice;
using test::cParticleFixture;
using test::MakeFrustumAtOrigin;

class cTranslucentType : public iMaterialType {
 public:
  cTranslucentType() : iMaterialType(nullptr, nullptr) { mbIsTranslucent = true; }
};

// One still particle of size 1 x 1 at the system's position, living long.
test::tAttributes StillParticle(const char* asDrawType) {
  return {{"MaxParticleNum", "1"}, {"MinLifeSpan", "100"}, {"MaxLifeSpan", "100"}, {"StartRelSize", "1 1"},
          {"MiddleRelSize", "1 1"}, {"EndRelSize", "1 1"}, {"DrawType", asDrawType}};
}

class ParticleEmitterDrawTest : public ::testing::Test {
 protected:
  cParticleSystem* MakeAt(const cVector3f& avPos, const test::tAttributes& avAttributes) {
    cParticleSystem* pSystem = mFixture.Make({avAttributes});
    pSystem->SetPosition(avPos);
    pSystem->UpdateLogic(1.0f / 60);
    return pSystem;
  }
  static cBillboardTestBuffer* Buffer(cParticleSystem* apSystem) {
    return static_cast<cBillboardTestBuffer*>(apSystem->GetEmitter(0)->GetVertexBuffer());
  }
  static cVector3f Corner(cParticleSystem* apSystem, int alVertex) {
    const float* p = &Buffer(apSystem)->Floats(eVertexBufferElement_Position)[alVertex * 4];
    return cVector3f(p[0], p[1], p[2]);
  }
  static void ExpectCorners(cParticleSystem* apSystem, std::initializer_list<cVector3f> avExpected) {
    int i = 0;
    for (const cVector3f& v : avExpected) {
      const cVector3f c = Corner(apSystem, i);
      EXPECT_NEAR(c.x, v.x, 1e-4f) << i;
      EXPECT_NEAR(c.y, v.y, 1e-4f) << i;
      EXPECT_NEAR(c.z, v.z, 1e-4f) << i;
      ++i;
    }
  }

  cBillboardTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cParticleFixture mFixture{&mGraphics};
  cFrustum mFrustum = MakeFrustumAtOrigin();
};

TEST_F(ParticleEmitterDrawTest, TheBufferHoldsTheWholePoolWithItsQuadIndices) {
  cParticleSystem* pSystem = mFixture.Make({{{"MaxParticleNum", "3"}}});
  cBillboardTestBuffer* pBuffer = Buffer(pSystem);
  EXPECT_EQ(pBuffer->GetVertexNum(), 12);
  const std::vector<uint32_t> vFirst(pBuffer->mvIndices.begin(), pBuffer->mvIndices.begin() + 12);
  EXPECT_EQ(vFirst, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
  const std::vector<float>& vTex = pBuffer->Floats(eVertexBufferElement_TexCoord0);
  EXPECT_EQ(std::vector<float>(vTex.begin(), vTex.begin() + 12),
            (std::vector<float>{1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
}

TEST_F(ParticleEmitterDrawTest, PointLineAndAxisQuadsHaveTheirCorners) {
  // Point: the corners around the view-space position, in vertex order.
  cParticleSystem* pPoint = MakeAt(cVector3f(0, 0, -5), StillParticle("point"));
  ASSERT_TRUE(pPoint->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  ExpectCorners(pPoint, {cVector3f(1, -1, -5), cVector3f(-1, -1, -5), cVector3f(-1, 1, -5), cVector3f(1, 1, -5)});
  EXPECT_EQ(Buffer(pPoint)->GetElementNumToDraw(), 6);
  // A frustum that inverts the cull mode mirrors the quad vertically.
  mFrustum.SetInvertsCullMode(true);
  ASSERT_TRUE(pPoint->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  ExpectCorners(pPoint, {cVector3f(1, 1, -5), cVector3f(-1, 1, -5), cVector3f(-1, -1, -5), cVector3f(1, -1, -5)});
  mFrustum.SetInvertsCullMode(false);

  // Line: a particle that has not moved stands upright, 2 h high.
  cParticleSystem* pLine = MakeAt(cVector3f(2, 0, -5), StillParticle("line"));
  ASSERT_TRUE(pLine->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  ExpectCorners(pLine, {cVector3f(3, -1, -5), cVector3f(1, -1, -5), cVector3f(1, 1, -5), cVector3f(3, 1, -5)});

  // Axis: in the emitter's x-z plane, in world space.
  cParticleSystem* pAxis = MakeAt(cVector3f(0, -2, -5), StillParticle("axis"));
  ASSERT_TRUE(pAxis->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  ExpectCorners(pAxis, {cVector3f(1, -2, -4), cVector3f(-1, -2, -4), cVector3f(-1, -2, -6), cVector3f(1, -2, -6)});
  const cMatrixf* pModel = pAxis->GetEmitter(0)->GetModelMatrix(&mFrustum);
  EXPECT_EQ(*pModel, cMatrixf());
}

TEST_F(ParticleEmitterDrawTest, FadingAtDistanceScalesAlphaBetweenTheRanges) {
  struct tCase {
    float mfDist;
    float mfAlpha;  // 0: nothing drawn
  };
  for (const tCase& c : {tCase{0.5f, 0}, tCase{1.5f, 0.5f}, tCase{50, 1}, tCase{105, 0.5f}, tCase{111, 0}}) {
    cParticleSystem* pSystem = MakeAt(cVector3f(0, 0, -c.mfDist), StillParticle("point"));
    pSystem->SetFadeAtDistance(true);
    const bool bDrawn = pSystem->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0);
    EXPECT_EQ(bDrawn, c.mfAlpha > 0) << c.mfDist;
    if (bDrawn) {
      EXPECT_NEAR(Buffer(pSystem)->Floats(eVertexBufferElement_Color0)[3], c.mfAlpha, 1e-4f) << c.mfDist;
    } else {
      EXPECT_EQ(Buffer(pSystem)->GetElementNumToDraw(), 0);
    }
  }
}

TEST_F(ParticleEmitterDrawTest, TheFadeDistanceIsTheSystemsNotWhereItsParticlesFlew) {
  // The system stands 50 away; its one particle starts 200 further on, and the
  // emitter's volume, which spans both, is centred beyond the far fade's end.
  test::tAttributes vAttributes = StillParticle("point");
  vAttributes.push_back({"MinStartPos", "0 0 -200"});
  vAttributes.push_back({"MaxStartPos", "0 0 -200"});
  cParticleSystem* pSystem = MakeAt(cVector3f(0, 0, -50), vAttributes);
  pSystem->SetFadeAtDistance(true);
  ASSERT_GT((pSystem->GetEmitter(0)->GetBoundingVolume()->GetWorldCenter() - mFrustum.GetOrigin()).Length(), 110);
  ASSERT_TRUE(pSystem->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  EXPECT_NEAR(Buffer(pSystem)->Floats(eVertexBufferElement_Color0)[3], 1, 1e-4f);
}

TEST_F(ParticleEmitterDrawTest, ColourComesFromTheSystemTheParticleAndTheAttachedLight) {
  test::tAttributes vAttributes = StillParticle("point");
  vAttributes.push_back({"MinStartColor", "0.5 1 1 0.5"});
  vAttributes.push_back({"MaxStartColor", "0.5 1 1 0.5"});
  cParticleSystem* pSystem = MakeAt(cVector3f(0, 0, -5), vAttributes);
  iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
  pSystem->SetColor(cColor(0.5f, 1, 1, 1));
  pSystem->SetBrightness(2);
  ASSERT_TRUE(pEmitter->UpdateGraphicsForViewport(&mFrustum, 0));
  const float* pCol = Buffer(pSystem)->Floats(eVertexBufferElement_Color0).data();
  // (particle red)^2 x (system red)^2 x brightness.
  EXPECT_NEAR(pCol[0], 0.25f * 0.25f * 2, 1e-5f);
  EXPECT_NEAR(pCol[1], 2, 1e-5f);
  EXPECT_NEAR(pCol[3], 0.5f, 1e-5f);

  // A black system without a light still draws, black with its alpha.
  pSystem->SetColor(cColor(0, 0, 0, 1));
  ASSERT_TRUE(pEmitter->UpdateGraphicsForViewport(&mFrustum, 0));
  EXPECT_NEAR(pCol[0], 0, 1e-6f);
  EXPECT_NEAR(pCol[3], 0.5f, 1e-6f);

  // An attached light of zero colour on a blended material: black with alpha 1.
  cMaterial material("m", u"", nullptr, nullptr, nullptr);
  material.SetBlendMode(eMaterialBlendMode_Alpha);
  cParticleEmitterData_UserData* pData = cParticleFixture::Data(pSystem);
  pData->GetMaterials()->push_back(&material);
  pSystem->SetColor(cColor(1, 1, 1, 1));
  pSystem->SetBrightness(1);
  pSystem->SetColorMod(cColor(0, 0, 0, 1));
  ASSERT_TRUE(pEmitter->UpdateGraphicsForViewport(&mFrustum, 0));
  EXPECT_NEAR(pCol[0], 0, 1e-6f);
  EXPECT_NEAR(pCol[3], 0.5f, 1e-6f);  // the particle's own alpha times 1
  // A dim light's hue goes to the colour and its strength to the alpha.
  pSystem->SetColorMod(cColor(0.5f, 0.25f, 0, 1));
  ASSERT_TRUE(pEmitter->UpdateGraphicsForViewport(&mFrustum, 0));
  EXPECT_NEAR(pCol[0], 0.25f * 1 * 1, 1e-5f);       // particle red^2 x light red / max
  EXPECT_NEAR(pCol[1], 1 * 0.25f, 1e-5f);           // green: 0.0625 / 0.25
  EXPECT_NEAR(pCol[3], 0.5f * 0.25f, 1e-5f);        // alpha x max
  pData->GetMaterials()->clear();
}

TEST_F(ParticleEmitterDrawTest, SpriteSheetCellsComeFromTheColumnsAndRows) {
  cParticleSystem* pSystem = mFixture.Make({StillParticle("point")});
  cParticleEmitterData_UserData* pData = cParticleFixture::Data(pSystem);
  pData->mvUVSubDivs = cVector2l(4, 2);
  std::unique_ptr<iParticleEmitter> pSheet(pData->Create("sheet", cVector3f(1, 1, 1), false));
  ASSERT_EQ(pSheet->GetSubDivCellNum(), 8);
  const auto& vCell = pSheet->GetSubDivUV(5);  // column 1, row 1
  EXPECT_EQ(vCell[0], cVector3f(0.5f, 1, 0));
  EXPECT_EQ(vCell[1], cVector3f(0.25f, 1, 0));
  EXPECT_EQ(vCell[2], cVector3f(0.25f, 0.5f, 0));
  EXPECT_EQ(vCell[3], cVector3f(0.5f, 0.5f, 0));

  pData->mvUVSubDivs = cVector2l(1, 4);
  std::unique_ptr<iParticleEmitter> pColumn(pData->Create("column", cVector3f(1, 1, 1), false));
  EXPECT_EQ(pColumn->GetSubDivCellNum(), 0);
}

TEST_F(ParticleEmitterDrawTest, SpunPointsAndMovingLinesFollowTheParticle) {
  // Point with spin: every corner offset turns about the view axis by the particle's spin.
  test::tAttributes vSpin = StillParticle("point");
  vSpin.push_back({"UsePartSpin", "true"});
  vSpin.push_back({"MinSpinRange", "30"});
  vSpin.push_back({"MaxSpinRange", "30"});
  cParticleSystem* pSpun = MakeAt(cVector3f(0, 0, -5), vSpin);
  const float fSpin = pSpun->GetEmitter(0)->GetParticle(0)->mfSpin;
  ASSERT_GT(std::fabs(fSpin), 0.1f);
  ASSERT_TRUE(pSpun->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  const float c = std::cos(fSpin), s = std::sin(fSpin);
  const auto Turned = [&](float x, float y) { return cVector3f(x * c - y * s, x * s + y * c, -5); };
  ExpectCorners(pSpun, {Turned(1, -1), Turned(-1, -1), Turned(-1, 1), Turned(1, 1)});

  // Line of a moving particle: from its last position to its current one along the motion d,
  // half a size wide across it (q = (d.y, -d.x)), lengthened by h at both ends.
  test::tAttributes vMoving = StillParticle("line");
  vMoving.push_back({"MinStartVel", "6 0 0"});
  vMoving.push_back({"MaxStartVel", "6 0 0"});
  cParticleSystem* pLine = MakeAt(cVector3f(0, 0, -5), vMoving);
  pLine->UpdateLogic(1.0f / 60);
  const cParticle* pPart = pLine->GetEmitter(0)->GetParticle(0);
  const cVector3f vA = pPart->mvPos, vB = pPart->mvLastPos;
  ASSERT_GT(vA.x - vB.x, 0.01f);
  ASSERT_NEAR(vA.y, vB.y, 1e-6f);
  ASSERT_TRUE(pLine->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  // d = (1, 0), q = (0, -1), w = h = 1.
  ExpectCorners(pLine, {vB + cVector3f(-1, -1, 0), vB + cVector3f(-1, 1, 0), vA + cVector3f(1, 1, 0),
                        vA + cVector3f(1, -1, 0)});
  // A frustum that inverts the cull mode turns d around.
  mFrustum.SetInvertsCullMode(true);
  ASSERT_TRUE(pLine->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  ExpectCorners(pLine, {vB + cVector3f(1, -1, 0), vB + cVector3f(1, 1, 0), vA + cVector3f(-1, 1, 0),
                        vA + cVector3f(-1, -1, 0)});
  mFrustum.SetInvertsCullMode(false);
}

TEST_F(ParticleEmitterDrawTest, AdditiveAndBrightLightsMultiplyAndFadedAlphaDarkensWhenAsked) {
  cParticleSystem* pSystem = MakeAt(cVector3f(0, 0, -5), StillParticle("point"));
  iParticleEmitter* pEmitter = pSystem->GetEmitter(0);
  // Only a translucent type lets a material take a blend mode.
  cTranslucentType type;
  cMaterial material("m", u"", nullptr, nullptr, &type);
  cParticleEmitterData_UserData* pData = cParticleFixture::Data(pSystem);
  pData->GetMaterials()->push_back(&material);
  const float* pCol = Buffer(pSystem)->Floats(eVertexBufferElement_Color0).data();
  const struct {
    eMaterialBlendMode mMode;
    cColor mLight;
    cColor mExpected;  // white system and particle: the light squared, then by the blend rule
  } vCases[] = {
      // Additive: the light multiplies, however dim.
      {eMaterialBlendMode_Add, cColor(0.5f, 0.25f, 0, 1), cColor(0.25f, 0.0625f, 0, 1)},
      // Blended with a light brighter than 1: it multiplies too.
      {eMaterialBlendMode_Alpha, cColor(2, 1, 0.5f, 1), cColor(4, 1, 0.25f, 1)},
  };
  for (const auto& c : vCases) {
    material.SetBlendMode(c.mMode);
    pSystem->SetColorMod(c.mLight);
    ASSERT_TRUE(pEmitter->UpdateGraphicsForViewport(&mFrustum, 0));
    EXPECT_NEAR(pCol[0], c.mExpected.r, 1e-5f);
    EXPECT_NEAR(pCol[1], c.mExpected.g, 1e-5f);
    EXPECT_NEAR(pCol[2], c.mExpected.b, 1e-5f);
    EXPECT_NEAR(pCol[3], c.mExpected.a, 1e-5f);
  }
  pData->GetMaterials()->clear();

  // Half faded at 105 away: with MultiplyRGBWithAlpha the colour is darkened by the same half.
  for (const char* asMultiply : {"false", "true"}) {
    SCOPED_TRACE(asMultiply);
    test::tAttributes vAttributes = StillParticle("point");
    vAttributes.push_back({"MultiplyRGBWithAlpha", asMultiply});
    cParticleSystem* pFar = MakeAt(cVector3f(0, 0, -105), vAttributes);
    pFar->SetFadeAtDistance(true);
    ASSERT_TRUE(pFar->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
    const float* pFarCol = Buffer(pFar)->Floats(eVertexBufferElement_Color0).data();
    EXPECT_NEAR(pFarCol[0], std::string(asMultiply) == "true" ? 0.5f : 1, 1e-4f);
    EXPECT_NEAR(pFarCol[3], 0.5f, 1e-4f);
  }
}

TEST_F(ParticleEmitterDrawTest, EachQuadTakesTheTextureOfItsSpriteCell) {
  test::tAttributes vAttributes = StillParticle("point");
  vAttributes[0] = {"MaxParticleNum", "6"};
  vAttributes.push_back({"ParticlesPerSecond", "600"});
  cParticleSystem* pFirst = mFixture.Make({vAttributes});
  cParticleEmitterData_UserData* pData = cParticleFixture::Data(pFirst);
  const auto Drawn = [&](const cVector2l& avSubDivs) {
    pData->mvUVSubDivs = avSubDivs;
    cParticleSystem* pSystem = pFirst->GetData()->Create("sheet", cVector3f(1, 1, 1));
    pSystem->SetPosition(cVector3f(0, 0, -5));
    for (int i = 0; i < 30; ++i) pSystem->UpdateLogic(1.0f / 60);
    EXPECT_TRUE(pSystem->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
    return std::unique_ptr<cParticleSystem, void (*)(cParticleSystem*)>(pSystem, &cParticleSystem::Delete);
  };

  // 4 x 2 cells: the quad of a particle in cell i + 4 j spans u from i/4 to (i+1)/4, v from j/2 to (j+1)/2.
  const auto pSheet = Drawn(cVector2l(4, 2));
  iParticleEmitter* pEmitter = pSheet->GetEmitter(0);
  ASSERT_GT(pEmitter->GetParticleNum(), 1);
  const std::vector<float>& vTex = Buffer(pSheet.get())->Floats(eVertexBufferElement_TexCoord0);
  for (int p = 0; p < pEmitter->GetParticleNum(); ++p) {
    const int lCell = pEmitter->GetParticle(p)->mlSubDivCell;
    ASSERT_GE(lCell, 0);
    ASSERT_LT(lCell, 8);
    const float u0 = (lCell % 4) / 4.0f, u1 = u0 + 0.25f, v0 = (lCell / 4) / 2.0f, v1 = v0 + 0.5f;
    const float vExpected[12] = {u1, v1, 0, u0, v1, 0, u0, v0, 0, u1, v0, 0};
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(vTex[p * 12 + k], vExpected[k]) << "particle " << p << " cell " << lCell;
  }

  // One column and four rows: no cells, every quad shows the whole texture.
  const auto pColumn = Drawn(cVector2l(1, 4));
  ASSERT_GT(pColumn->GetEmitter(0)->GetParticleNum(), 0);
  const std::vector<float>& vWhole = Buffer(pColumn.get())->Floats(eVertexBufferElement_TexCoord0);
  EXPECT_EQ(std::vector<float>(vWhole.begin(), vWhole.begin() + 12),
            (std::vector<float>{1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
}

TEST_F(ParticleEmitterDrawTest, TheEmittersScaleSizesQuadsAndItsTurnTurnsTheAxisPlane) {
  // Scaled 2 x 3 x 2: point quads are 2 wide and 3 high per unit of size.
  cParticleSystem* pPoint = MakeAt(cVector3f(0, 0, -5), StillParticle("point"));
  pPoint->SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 0, -5)), cMath::MatrixScale(cVector3f(2, 3, 2))));
  pPoint->UpdateLogic(1.0f / 60);
  ASSERT_TRUE(pPoint->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  ExpectCorners(pPoint, {cVector3f(2, -3, -5), cVector3f(-2, -3, -5), cVector3f(-2, 3, -5), cVector3f(2, 3, -5)});
  EXPECT_EQ(*pPoint->GetEmitter(0)->GetModelMatrix(nullptr), pPoint->GetEmitter(0)->GetWorldMatrix());

  // Axis quads lie in the emitter's own x-z plane: turned a quarter about y, x points to -z and z to x.
  cParticleSystem* pAxis = MakeAt(cVector3f(0, -2, -5), StillParticle("axis"));
  ASSERT_TRUE(pAxis->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  const cVector3f vWorld = pAxis->GetEmitter(0)->GetParticle(0)->mvPos;
  pAxis->SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, -2, -5)), cMath::MatrixRotateY(std::numbers::pi_v<float> / 2)));
  ASSERT_TRUE(pAxis->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  const cVector3f vR = cMath::MatrixInverse(pAxis->GetEmitter(0)->GetWorldMatrix()).GetRight();
  ASSERT_NEAR(std::fabs(vR.z), 1, 1e-4f);
  // A turn about y that takes x to (0, 0, s) takes z to (-s, 0, 0).
  const cVector3f vU(-vR.z, 0, 0);
  ExpectCorners(pAxis, {vWorld + vR + vU, vWorld - vR + vU, vWorld - vR - vU, vWorld + vR - vU});
}

TEST_F(ParticleEmitterDrawTest, BeamEmittersSimulateButWriteNoVertices) {
  test::tAttributes vAttributes = StillParticle("point");
  vAttributes.push_back({"PEType", "beam"});
  cParticleSystem* pSystem = MakeAt(cVector3f(0, 0, -5), vAttributes);
  EXPECT_EQ(pSystem->GetEmitter(0)->GetParticleNum(), 1);
  EXPECT_TRUE(pSystem->GetEmitter(0)->UpdateGraphicsForViewport(&mFrustum, 0));
  EXPECT_EQ(Corner(pSystem, 0), cVector3f(0, 0, 0));
}

}  // namespace
}  // namespace vyke
