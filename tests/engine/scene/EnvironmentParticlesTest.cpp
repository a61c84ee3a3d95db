/*
 * Drives the environment particles on a fake graphics device and reads back what reached the
 * vertex buffer and the uniform slots. The fixture builds resources, graphics and a world, then
 * sets up a small cloud of four quads in a box of size 10. The tests change settings, call Update
 * or one of the uniform methods, and compare the recorded floats by slot number. Two helpers
 * matter throughout: one fetches the GPU program, which also settles a pending rebuild, and the
 * other collects the preprocessor variables that the current settings ask for.
 */
#include "engine/scene/EnvironmentParticles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "tests/engine/scene/VerletDrawTestSupport.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// A program that keeps the last floats uploaded to each uniform slot.
class cUniformProgram : public test::cFakeProgram {
 public:
  cUniformProgram(const tString& asName, int* apLive) : cFakeProgram(asName, apLive) {}
  bool SetFloat(int alId, float afX) override { return Keep(alId, {afX}); }
  bool SetVec3f(int alId, float afX, float afY, float afZ) override { return Keep(alId, {afX, afY, afZ}); }
  bool SetVec4f(int alId, float afX, float afY, float afZ, float afW) override {
    return Keep(alId, {afX, afY, afZ, afW});
  }
  // The two pointers form an iterator range, not a list of two values: the vector copies the 16
  // floats between them, which relies on the matrix elements lying next to each other in memory.
  bool SetMatrixf(int alId, const cMatrixf& aMtx) override { return Keep(alId, {&aMtx.m[0][0], &aMtx.m[0][0] + 16}); }
  // The count is in vectors, so three floats are copied for each; the matrix array below takes 16
  // for each.
  bool SetVec3fArray(int alId, const float* apX, int alCount) override { return Keep(alId, {apX, apX + 3 * alCount}); }
  bool SetMatrixfArray(int alId, const float* apX, int alCount) override {
    return Keep(alId, {apX, apX + 16 * alCount});
  }
  // Each upload replaces what its slot held, so tests see the last value only. A slot that was
  // never written has no entry, which lets a test prove that an upload did not happen.
  bool Keep(int alId, std::vector<float> avValues) {
    mmapUniforms[alId] = std::move(avValues);
    return true;
  }
  std::map<int, std::vector<float>> mmapUniforms;
};

class cParticleDevice : public test::cFakeShaderDevice {
 public:
  // Reports success whatever size or mode is asked for, so the graphics object can be initialised
  // without a window.
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  iGpuProgram* CreateGpuProgram(const tString& asName) override {
    return mpLastProgram = new cUniformProgram(asName, &mlLivePrograms);
  }
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new test::cCountingTestBuffer(&mlLiveBuffers);
  }
  cUniformProgram* mpLastProgram = nullptr;
  int mlLiveBuffers = 0;
};

// Opens the frame state the particles read.
class cFrameRenderer : public iRenderer {
 public:
  // The base class gets null for everything it would normally render with. The using declaration
  // makes the current frustum assignable from the tests, which must point it at a live frustum
  // before asking for frame uniforms.
  cFrameRenderer() : iRenderer("frame", nullptr, nullptr, nullptr) {}
  using iRenderer::mpCurrentFrustum;
};

void ExpectFloats(const std::vector<float>& avActual, const std::vector<float>& avExpected) {
  // The assertion leaves this helper at once when the sizes differ, which keeps the loop from
  // indexing past the shorter vector. The calling test itself carries on.
  ASSERT_EQ(avActual.size(), avExpected.size());
  for (size_t i = 0; i < avActual.size(); ++i) EXPECT_NEAR(avActual[i], avExpected[i], 1e-6f) << i;
}

class cEnvironmentParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.MakeFolder("data");
    mFolder.Write("data/deferred_env_particles_vtx.vksl", "particles\n");
    mFolder.Write("data/deferred_base_frag.vksl", "base\n");
    // Resources and graphics need each other, so both are constructed first. The resources are
    // then initialised with the graphics object, and the graphics object with the resources.
    mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
    mpGraphics = std::make_unique<cGraphics>(&mDevice, nullptr);
    mpResources->AddResourceDir(mFolder.Path("data"), true);
    mpResources->Init(mpGraphics.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(mpGraphics->Init(64, 64, 32, 60, 0, 0, -1, "", cVector2l(0, 0), mpResources.get(), nullptr,
                                 eEngineSetupFlag_Graphics));
    mpWorld = std::make_unique<cWorld>("w", mpGraphics.get(), mpResources.get(), nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
    // The world creates and owns the particles. The fixture keeps a plain pointer that is valid
    // only until the world is reset.
    mpParticles = mpWorld->CreateEnvironmentParticles("snow");
    // The quad of 0.6 by 0.8 has a diagonal of 1, which gives the round half diagonal of 0.5 that
    // the clip test subtracts from its boxes.
    mpParticles->Setup(10, 4, cVector2f(0.6f, 0.8f), cVector2l(2, 2), false, nullptr);
  }
  void TearDown() override {
    // Users go before what they use: the world holds pointers to graphics and resources, and
    // graphics was initialised with the resources.
    mpWorld.reset();
    mpGraphics.reset();
    mpResources.reset();
  }
  // Collects the variables anew on each call, so a result kept in a local does not follow later
  // changes of the settings.
  cPrepParserVarContainer Vars() {
    cPrepParserVarContainer vars;
    mpParticles->GetProgramVariables(vars);
    return vars;
  }
  // The cast holds because the device creates no other kind of program. Some tests call this only
  // for its side effect: the particles no longer report a needed program update afterwards.
  cUniformProgram* Program() { return static_cast<cUniformProgram*>(mpParticles->GetGpuProgram()); }
  // The half extents 1, 2 and 3 differ on purpose of checking: a mix-up of axes would change the
  // result. The box belongs to the world, which is also what destroys it.
  cDummyRenderable* MakeBox(const cVector3f& avPos) {
    cDummyRenderable* pBox = mpWorld->CreateDummyRenderable("box", false);
    pBox->GetBoundingVolume()->SetLocalMinMax(cVector3f(-1, -2, -3), cVector3f(1, 2, 3));
    pBox->SetPosition(avPos);
    return pBox;
  }

  test::cTempFolder mFolder;
  test::cCoreBoxBackEnd mBackEnd;
  cParticleDevice mDevice;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::unique_ptr<cWorld> mpWorld;
  cEnvironmentParticles* mpParticles = nullptr;
};

TEST_F(cEnvironmentParticlesTest, SetupFillsACubeOfAtlasQuads) {
  auto* pBuffer = static_cast<test::cCountingTestBuffer*>(mpParticles->GetVertexBuffer());
  ASSERT_NE(pBuffer, nullptr);
  EXPECT_TRUE(mpParticles->IsSetUp());
  EXPECT_EQ(pBuffer->GetVertexNum(), 16);
  // Indices 6 to 11 belong to the second quad. Its vertices start at 4, giving the triangles 4-5-6
  // and 6-7-4.
  EXPECT_EQ(std::vector<uint32_t>(pBuffer->mvIndices.begin() + 6, pBuffer->mvIndices.begin() + 12),
            (std::vector<uint32_t>{4, 5, 6, 6, 7, 4}));
  const std::vector<float>& vPos = pBuffer->Floats(eVertexBufferElement_Position);
  const std::vector<float>& vCorner = pBuffer->Floats(eVertexBufferElement_TexCoord1);
  const std::vector<float>& vUV = pBuffer->Floats(eVertexBufferElement_TexCoord0);
  // Corners are offsets of half the quad size, 0.3 and 0.4, from a shared centre point. They
  // travel in the second texture coordinate, separate from the position.
  const float vCorners[8] = {0.3f, -0.4f, -0.3f, -0.4f, -0.3f, 0.4f, 0.3f, 0.4f};
  for (int p = 0; p < 4; ++p) {
    for (int k = 0; k < 4; ++k) {
      // Positions take four floats per vertex and both texture coordinates take two, hence the
      // different strides. The quad's first vertex starts at float p * 16, because four vertices
      // of four floats precede each following quad.
      const int v = p * 4 + k;
      for (int c = 0; c < 3; ++c) {
        EXPECT_GE(vPos[v * 4 + c], 0);
        EXPECT_LE(vPos[v * 4 + c], 10);
        EXPECT_EQ(vPos[v * 4 + c], vPos[p * 16 + c]);  // one point per quad
      }
      EXPECT_FLOAT_EQ(vCorner[v * 2], vCorners[k * 2]);
      EXPECT_FLOAT_EQ(vCorner[v * 2 + 1], vCorners[k * 2 + 1]);
    }
    // Corner 2 is the cell's (0, 0) and corner 0 its (1, 1): one cell of the 2 x 2 atlas apart.
    EXPECT_FLOAT_EQ(vUV[(p * 4) * 2] - vUV[(p * 4 + 2) * 2], 0.5f);
    EXPECT_FLOAT_EQ(vUV[(p * 4) * 2 + 1] - vUV[(p * 4 + 2) * 2 + 1], 0.5f);
  }
  cEnvironmentParticles fresh("fresh", mpWorld.get(), mpGraphics.get(), mpResources.get());
  EXPECT_FALSE(fresh.IsSetUp());

  // A grid without cells (as a map may give) is one cell, not a division by zero.
  fresh.Setup(10, 1, cVector2f(1, 1), cVector2l(0, -3), false, nullptr);
  const std::vector<float>& vOneCell =
      static_cast<test::cCountingTestBuffer*>(fresh.GetVertexBuffer())->Floats(eVertexBufferElement_TexCoord0);
  // With a single cell the corners take the full 0 to 1 range: corner 0 gets (1, 1) and corner 2
  // gets (0, 0), just as within one cell of a larger atlas.
  EXPECT_EQ(vOneCell, (std::vector<float>{1, 1, 0, 1, 0, 0, 1, 0}));
}

TEST_F(cEnvironmentParticlesTest, ACountPastTheLimitIsLoweredWithAnError) {
  cEnvironmentParticles many("many", mpWorld.get(), mpGraphics.get(), mpResources.get());
  // The capture has to exist before Setup runs, since the message is logged during that call.
  test::cLogCapture log;
  many.Setup(10, 2 * cEnvironmentParticles::kMaxParticles, cVector2f(1, 1), cVector2l(1, 1), false, nullptr);
  EXPECT_EQ(log.CountContaining("Environment particles 'many' ask for 200000 particles; 100000 are made"), 1);
  ASSERT_NE(many.GetVertexBuffer(), nullptr);
  // The buffer is still made, only with the lowered count: 100000 quads of four vertices are
  // 400000.
  EXPECT_EQ(many.GetVertexBuffer()->GetVertexNum(), 4 * cEnvironmentParticles::kMaxParticles);
}

TEST_F(cEnvironmentParticlesTest, LayersMoveDeterministicallyAndWrap) {
  auto configure = [](cEnvironmentParticles& aParticles) {
    aParticles.SetIterationNum(3);
    aParticles.SetGravityVelocity(cVector3f(0, -1, 0));
    aParticles.SetWindVelocity(cVector3f(2, 0, 0));
    aParticles.SetRotateVelocity(cVector3f(0.5f, 0, 0));
    aParticles.SetGravitySpeedRandomAmount(0.5f);
    aParticles.SetWindSpeedRandomAmount(0.25f);
    aParticles.SetWindDirectionRandomAmount(0.3f);
    aParticles.SetRotateSpeedRandomAmount(0.1f);
    // A step of zero works out the layers' velocities from the new settings without moving their
    // offsets.
    aParticles.Update(0);
  };
  // This one is never given a Setup call: the movement of the layers does not depend on having a
  // vertex buffer.
  cEnvironmentParticles other("other", mpWorld.get(), mpGraphics.get(), mpResources.get());
  configure(*mpParticles);
  configure(other);
  for (int i = 0; i < 3; ++i) {
    // Exact equality is expected between two separate objects, since the spread of a layer comes
    // from fixed seeds and not from a random state that advances with use.
    EXPECT_EQ(mpParticles->GetLayerGravity(i), other.GetLayerGravity(i));
    EXPECT_EQ(mpParticles->GetLayerWind(i), other.GetLayerWind(i));
    EXPECT_EQ(mpParticles->GetLayerRotateVelocity(i), other.GetLayerRotateVelocity(i));
  }
  // The first layer keeps the velocity as it was set; the random amounts apply from the second
  // layer on.
  EXPECT_EQ(mpParticles->GetLayerGravity(0), cVector3f(0, -1, 0));
  // Layer 1's seeds start at 15: its gravity factor uses 13, its wind turns but keeps its speed.
  EXPECT_NEAR(mpParticles->GetLayerGravity(1).y, -(1 + 0.5f * cMath::FastRandomFloat(13)), 1e-6f);
  EXPECT_NEAR(mpParticles->GetLayerWind(1).Length(), 2 * (1 + 0.25f * cMath::FastRandomFloat(14)), 1e-5f);
  EXPECT_NE(mpParticles->GetLayerWind(1), mpParticles->GetLayerWind(2));

  // With no spread every layer moves like the first; offsets beyond 10000 wrap to a remainder.
  other.SetGravitySpeedRandomAmount(0);
  other.SetWindSpeedRandomAmount(0);
  other.SetWindDirectionRandomAmount(0);
  other.SetRotateSpeedRandomAmount(0);
  other.SetLayerOffset(2, cVector3f(10000.5f, 1, 1));
  const cVector3f vBefore = other.GetLayerOffset(1);
  // Half a second at wind 2 and gravity -1 moves a layer by +1 in x and -0.5 in y.
  other.Update(0.5f);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(other.GetLayerGravity(i), other.GetLayerGravity(0));
  EXPECT_NEAR(other.GetLayerOffset(1).x, vBefore.x + 1, 1e-4f);
  EXPECT_NEAR(other.GetLayerOffset(1).y, vBefore.y - 0.5f, 1e-4f);
  // 10000.5 plus the wind's step of 1 is 10001.5, which wraps to 1.5. The tolerance is wider here
  // because neighbouring floats near 10000 are about 0.001 apart.
  EXPECT_NEAR(other.GetLayerOffset(2).x, 1.5f, 1e-3f);
}

TEST_F(cEnvironmentParticlesTest, IterationCountDecidesTheLayersAndTheLastOnesAlpha) {
  struct tCase {
    float mfSet, mfStored;
    int mlDrawn;
  };
  // A fraction is kept but rounded up for drawing, so 2.5 draws 3 layers. Values are held between
  // 0 and 30, and NaN, which fails ordinary comparisons, also has to end up as 0.
  for (const tCase& c : {tCase{2.5f, 2.5f, 3}, tCase{40, 30, 30}, tCase{-1, 0, 0}, tCase{NAN, 0, 0}}) {
    mpParticles->SetIterationNum(c.mfSet);
    EXPECT_FLOAT_EQ(mpParticles->GetIterationNum(), c.mfStored);
    EXPECT_EQ(mpParticles->GetIterationNumInt(), c.mlDrawn);
  }
  mpParticles->SetIterationNum(2.5f);
  mpParticles->SetColor(cColor(0.5f, 0.25f, 1, 1));
  cUniformProgram* pProgram = Program();
  ASSERT_NE(pProgram, nullptr);
  // With 2.5 iterations, layer 1 is a full one and sends no colour. Layer 2 is the last and is
  // weighted by the remaining fraction, which arrives as an alpha of 0.5.
  mpParticles->SetUpLayerUniforms(1);
  EXPECT_EQ(pProgram->mmapUniforms.count(6), 0u);
  mpParticles->SetUpLayerUniforms(2);
  EXPECT_EQ(pProgram->mmapUniforms[6], (std::vector<float>{0.5f, 0.25f, 1, 0.5f}));
  // The variables are registered when the program is built, including the spot light's although no
  // light is set. The last one's id, 17, matches its index.
  EXPECT_EQ(pProgram->mvVariables.size(), 18u);
  EXPECT_EQ(pProgram->mvVariables[17], (std::pair<tString, int>{"afSpotFalloffPow", 17}));
  EXPECT_EQ(pProgram->mvBlocks, (std::vector<std::pair<tString, int>>{{"cVertexArguments", 0}}));
}

TEST_F(cEnvironmentParticlesTest, FrameUniformsPlaceTheBoxByTheCamera) {
  cFrameRenderer renderer;
  cFrustum frustum;
  const cVector3f vEye(1, 2, 3);
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, 1, 1, false),
                               cMath::MatrixTranslate(vEye * -1), 100, 0.1f, 1, 1, vEye);
  renderer.mpCurrentFrustum = &frustum;
  mpParticles->SetColor(cColor(0.5f, 1, 0.25f, 0.3f));
  mpParticles->SetBrightness(2);
  cUniformProgram* pProgram = Program();
  // The eye (1, 2, 3) puts the box centre at (1, 2, 5), and half the box size of 10 taken off each
  // axis gives the corner (-4, -3, 0). The vector passed as second argument arrives unchanged in
  // slot 10.
  mpParticles->SetUpFrameUniforms(&renderer, cVector4f(1, 2, 3, 4));
  // Looking down -z: the box centre is the eye minus 2 times the forward (0, 0, -1), its corner 5 lower.
  EXPECT_EQ(pProgram->mmapUniforms[4], (std::vector<float>{-4, -3, 0}));
  EXPECT_EQ(pProgram->mmapUniforms[3], (std::vector<float>{10, 10, 10}));
  EXPECT_EQ(pProgram->mmapUniforms[0], (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(pProgram->mmapUniforms[1], (std::vector<float>{1, 0, 0}));
  // Each colour channel is squared and then multiplied by the brightness: 0.5 * 0.5 * 2 = 0.5, 1 *
  // 1 * 2 = 2 and 0.25 * 0.25 * 2 = 0.125. The alpha set above, 0.3, is not used; 1 is sent.
  EXPECT_EQ(pProgram->mmapUniforms[6], (std::vector<float>{0.5f, 2, 0.125f, 1}));
  ExpectFloats(pProgram->mmapUniforms[7], {0.2f, 0.8f, 10, 10});
  EXPECT_EQ(pProgram->mmapUniforms[10], (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(cEnvironmentParticlesTest, ClipAreasShapeTheProgramAndFollowTheirEntities) {
  cDummyRenderable* pOut = MakeBox(cVector3f(5, 0, 0));
  cDummyRenderable* pIn1 = MakeBox(cVector3f(0, 0, 0));
  cDummyRenderable* pIn2 = MakeBox(cVector3f(0, 0, 40));
  // True marks an area to subtract and false one to intersect. After the flag of the second box is
  // changed, one subtracting and two intersecting areas remain, which is what the two counters
  // must say.
  mpParticles->AddClipArea(pOut, true);
  mpParticles->AddClipArea(pIn1, true);
  mpParticles->AddClipArea(pIn1, false);  // the same entity only changes its flag
  mpParticles->AddClipArea(pIn2, false);
  ASSERT_EQ(mpParticles->GetClipAreas().size(), 3u);
  cPrepParserVarContainer vars = Vars();
  EXPECT_TRUE(vars.Exists("UseClipping"));
  EXPECT_EQ(*vars.GetVar("kNumIntersect"), "2");
  EXPECT_EQ(*vars.GetVar("kNumSubtract"), "1");
  EXPECT_FALSE(vars.Exists("UseSpotLight"));

  // The box shrunk by half the quad diagonal (0.5) maps onto the unit cube.
  mpParticles->Update(0);
  const cMatrixf& mtxInv = mpParticles->GetClipAreas().front().m_mtxInvClipBox;
  // The half extents 1, 2 and 3 lose 0.5 each and become 0.5, 1.5 and 2.5. Around the box position
  // x = 5 this makes (5.5, 1.5, 2.5) the corner that has to land on (1, 1, 1).
  const cVector3f vCorner = cMath::MatrixMul(mtxInv, cVector3f(5.5f, 1.5f, 2.5f));
  EXPECT_NEAR(vCorner.x, 1, 1e-5f);
  EXPECT_NEAR(vCorner.y, 1, 1e-5f);
  EXPECT_NEAR(vCorner.z, 1, 1e-5f);
  EXPECT_NEAR(cMath::MatrixMul(mtxInv, cVector3f(5, 0, 0)).Length(), 0, 1e-5f);

  // An inactive entity keeps its place in the list but gets a matrix that shrinks its area to
  // almost nothing: only points within 0.0001 of the origin on each axis still fall inside the
  // unit cube.
  pOut->SetActive(false);
  mpParticles->Update(0);
  EXPECT_EQ(mpParticles->GetClipAreas().front().m_mtxInvClipBox, cMath::MatrixScale(cVector3f(10000, 10000, 10000)));

  // Drawn while an intersect box near the camera is in view; not when all are far or out of view.
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, 1, 1, false), cMatrixf(), 100, 0.1f, 1,
                               1, cVector3f(0, 0, 0));
  EXPECT_TRUE(mpParticles->IsVisibleInFrustum(&frustum));
  // Only the box at z = 40 is left to intersect, and it is too far away to count. The visibility
  // check already has to cope with the destroyed box here, as its entry stays listed until the
  // next update.
  mpWorld->DestroyDummyRenderable(pIn1);
  EXPECT_FALSE(mpParticles->IsVisibleInFrustum(&frustum));

  // A deleted entity's area goes at the next update, and the program is rebuilt without it.
  Program();
  // The program was fetched just before, so the rebuild reported below can only come from this
  // update dropping the dead entry.
  mpParticles->Update(0);
  EXPECT_TRUE(mpParticles->ProgramNeedsUpdate());
  EXPECT_EQ(mpParticles->GetClipAreas().size(), 2u);
  EXPECT_EQ(*Vars().GetVar("kNumIntersect"), "1");
  mpParticles->RemoveClipArea(pIn2);
  mpParticles->RemoveClipArea(pOut);
  EXPECT_FALSE(Vars().Exists("UseClipping"));
  // Without areas nothing limits where particles may appear, so the frustum that failed above now
  // passes.
  EXPECT_TRUE(mpParticles->IsVisibleInFrustum(&frustum));
}

TEST_F(cEnvironmentParticlesTest, DeletedSpotLightIsDroppedAtTheNextFrame) {
  cLightSpot* pSpot = mpWorld->CreateLightSpot("spot", "", false);
  pSpot->SetDiffuseColor(cColor(0.5f, 1, 1, 1));
  pSpot->SetRadius(4);
  mpParticles->SetSpotLight(pSpot, 2);
  EXPECT_TRUE(Vars().Exists("UseSpotLight"));
  cFrameRenderer renderer;
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, 1, 1, false), cMatrixf(), 100, 0.1f, 1,
                               1, cVector3f(0, 0, 0));
  renderer.mpCurrentFrustum = &frustum;
  cUniformProgram* pProgram = Program();
  mpParticles->SetUpFrameUniforms(&renderer);
  // The fourth value is the inverse of the radius, 1 / 4 = 0.25.
  EXPECT_EQ(pProgram->mmapUniforms[14][3], 0.25f);
  // The light's colour is squared like the particles' own and then scaled by the multiplier of 2:
  // 0.5 becomes 0.25 * 2 = 0.5, and 1 becomes 2.
  EXPECT_EQ(pProgram->mmapUniforms[15], (std::vector<float>{0.5f, 2, 2, 1}));

  mpWorld->DestroyLight(pSpot);
  // The light is gone but was not taken off the particles, so this call has to notice it. It sends
  // zeros to the existing program, forgets the identifier and asks for a rebuild without the spot
  // light.
  mpParticles->SetUpFrameUniforms(&renderer);
  EXPECT_EQ(pProgram->mmapUniforms[15], (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(mpParticles->GetSpotLightID(), tID_Invalid);
  EXPECT_TRUE(mpParticles->ProgramNeedsUpdate());
  EXPECT_FALSE(Vars().Exists("UseSpotLight"));
  // The multiplier is a setting of the particles and survives the light it was given with.
  EXPECT_FLOAT_EQ(mpParticles->GetSpotLightMul(), 2);
}

TEST_F(cEnvironmentParticlesTest, LitParticlesPlaceTheirProbesAheadOfTheCameraAndASpotLightSendsItsFalloffs) {
  // Setup may be called again on particles that are already set up; here it is repeated to turn
  // the light probes on.
  mpParticles->Setup(10, 4, cVector2f(0.6f, 0.8f), cVector2l(2, 2), true, nullptr);
  cLightSpot* pSpot = mpWorld->CreateLightSpot("spot", "", false);
  pSpot->SetFalloffPow(1.5f);
  pSpot->SetSpotFalloffPow(0.75f);
  mpParticles->SetSpotLight(pSpot, 1);
  EXPECT_TRUE(Vars().Exists("UseLightProbes"));
  cFrameRenderer renderer;
  cFrustum frustum;
  const cVector3f vEye(1, 2, 3);
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, 1, 1, false),
                               cMath::MatrixTranslate(vEye * -1), 100, 0.1f, 1, 1, vEye);
  renderer.mpCurrentFrustum = &frustum;
  cUniformProgram* pProgram = Program();
  // Ahead is towards -z, so with the eye at z = 3 the probes lie at 3, 3 - 0.3 * 10 = 0 and 3 -
  // 0.75 * 10 = -4.5.
  mpParticles->SetUpFrameUniforms(&renderer);
  // Looking down -z: the probes stand at the eye, 0.3 and 0.75 of the box size (10) ahead of it.
  ExpectFloats(pProgram->mmapUniforms[8], {1, 2, 3, 1, 2, 0, 1, 2, -4.5f});
  // No world is lit for this renderer: every probe reads no light.
  ExpectFloats(pProgram->mmapUniforms[9], {0, 0, 0});
  // Both falloff powers are sent doubled: 1.5 arrives as 3 and 0.75 as 1.5.
  ExpectFloats(pProgram->mmapUniforms[16], {3});
  ExpectFloats(pProgram->mmapUniforms[17], {1.5f});
  // A light that is not visible sends no colour.
  pSpot->SetVisible(false);
  // A hidden light keeps its alpha of 1, whereas a deleted one sends 0 there too.
  mpParticles->SetUpFrameUniforms(&renderer);
  ExpectFloats(pProgram->mmapUniforms[15], {0, 0, 0, 1});
}

TEST_F(cEnvironmentParticlesTest, DepthOfFieldAndClippingSwitchesRebuildTheProgramOnlyWhenTheyChange) {
  cDummyRenderable* pBox = MakeBox(cVector3f(0, 0, 0));
  mpParticles->AddClipArea(pBox, true);
  Program();
  ASSERT_FALSE(mpParticles->ProgramNeedsUpdate());
  // Depth of field starts off and clipping starts on, so these two calls repeat the current state
  // and must not cost a rebuild.
  mpParticles->SetUseDepthOfField(false);
  mpParticles->SetClipActive(true);
  EXPECT_FALSE(mpParticles->ProgramNeedsUpdate());
  mpParticles->SetUseDepthOfField(true);
  EXPECT_TRUE(mpParticles->ProgramNeedsUpdate());
  EXPECT_TRUE(Vars().Exists("UseDepthOfField"));
  // Fetching the program settles the rebuild just requested, so the next check reflects the
  // clipping switch alone.
  Program();
  mpParticles->SetClipActive(false);
  EXPECT_TRUE(mpParticles->ProgramNeedsUpdate());
  EXPECT_FALSE(Vars().Exists("UseClipping"));
  EXPECT_FALSE(Vars().Exists("kNumSubtract"));
  // With clipping off the areas no longer decide the visibility, nor are they followed.
  cFrustum frustum;
  EXPECT_TRUE(mpParticles->IsVisibleInFrustum(&frustum));
  // Hiding the particles overrides everything else, even with clipping off.
  mpParticles->SetVisible(false);
  EXPECT_FALSE(mpParticles->IsVisibleInFrustum(&frustum));
}

TEST_F(cEnvironmentParticlesTest, WorldMovesItsParticlesOnlyWhileTheyAreActive) {
  mpParticles->SetGravityVelocity(cVector3f(0, -2, 0));
  const cVector3f vStart = mpParticles->GetLayerOffset(0);
  // A new world does not move its particles: a whole second passes and the offset must stay
  // exactly the same.
  mpWorld->VariableUpdate(1);
  EXPECT_EQ(mpParticles->GetLayerOffset(0), vStart);
  mpWorld->SetEnvParticlesActive(true);
  mpWorld->VariableUpdate(1);
  // One active second at a gravity velocity of -2 lowers the first layer by 2.
  EXPECT_NEAR(mpParticles->GetLayerOffset(0).y, vStart.y - 2, 1e-4f);
}

}  // namespace
}  // namespace vyke
