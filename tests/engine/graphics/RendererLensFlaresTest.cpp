// Lens-flare visibility per view: the records taken from the flares' queries and their fade, the
// visibility handed to a flare and its parts, where the render list files a flare's parts, and
// the glare weights of the full-screen grid.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/LensFlare.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

cLensFlareRecord Record(iRenderable* apFlare, float afCurrent, float afTarget, float afVelocity, bool abSeen) {
  cLensFlareRecord record;
  record.mpFlare = apFlare;
  record.mfCurrentVisibility = afCurrent;
  record.mfTargetVisibility = afTarget;
  record.mfVelocity = afVelocity;
  record.mbSeenThisFrame = abSeen;
  return record;
}

// x = min(15 dt, 1); velocity dropped unless it points at the target; v += diff x; c += v x.
TEST(LensFlareFadeTest, RecordsMoveTowardsTheirTargetAndTurnAtOnce) {
  test::cTestRenderable a, b, c;
  cRenderSettings settings;
  settings.mvLensFlareRecords = {Record(&a, 0, 1, 0, true), Record(&b, 0.5f, 1, 0.4f, false),
                                 Record(&c, 0.9f, 1, 10, true)};
  settings.UpdateLensFlareFades(1.0f / 30);
  // a: x = 0.5, v = 0.5, c = 0.25.
  EXPECT_NEAR(settings.mvLensFlareRecords[0].mfVelocity, 0.5f, 1e-6f);
  EXPECT_NEAR(settings.mvLensFlareRecords[0].mfCurrentVisibility, 0.25f, 1e-6f);
  EXPECT_FALSE(settings.mvLensFlareRecords[0].mbSeenThisFrame);
  // b unseen: target 0, diff -0.5 against velocity 0.4 resets it; v = -0.25, c = 0.375.
  EXPECT_EQ(settings.mvLensFlareRecords[1].mfTargetVisibility, 0);
  EXPECT_NEAR(settings.mvLensFlareRecords[1].mfVelocity, -0.25f, 1e-6f);
  EXPECT_NEAR(settings.mvLensFlareRecords[1].mfCurrentVisibility, 0.375f, 1e-6f);
  // c overshoots and is held at 1.
  EXPECT_EQ(settings.mvLensFlareRecords[2].mfCurrentVisibility, 1);

  EXPECT_NEAR(settings.GetLensFlareFade(&a), 0.25f, 1e-6f);
  test::cTestRenderable unknown;
  EXPECT_EQ(settings.GetLensFlareFade(&unknown), 0);
  settings.mbUseLensFlareFades = false;
  EXPECT_EQ(settings.GetLensFlareFade(&a), 0);
  // A long frame moves a whole step (x capped at 1), and records stay after fading out.
  settings.UpdateLensFlareFades(10);
  EXPECT_EQ(settings.mvLensFlareRecords.size(), 3u);
}

class cFlareRenderer : public iRenderer {
 public:
  cFlareRenderer() : iRenderer("flares", nullptr, nullptr, nullptr) {}
  using iRenderer::mpCurrentFrustum;
  using iRenderer::mpCurrentRenderList;
  using iRenderer::mpCurrentSettings;
};

// A seen flare hands its faded visibility to its parts; without fades every flare gets
// visibility 0 and its parts the colour (0, 0, 0, 0).
TEST(LensFlareFadeTest, PartsTakeTheFadedVisibilityAndGoDarkWithoutFades) {
  cMaterial material("halo.mat", u"", nullptr, nullptr, nullptr);
  material.SetAutoDestroyTextures(false);
  cLensFlare flare("flare", nullptr, nullptr);
  flare.SetFlareActive(eLensFlareType_Halo, true);
  flare.SetMaterial(eLensFlareType_Halo, &material);
  flare.SetPosition(cVector3f(0, 0, -5));
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, cMath::ToRad(90), 1, false),
                               cMatrixf_Identity, 100, 0.1f, cMath::ToRad(90), 1, cVector3f(0, 0, 0));
  cRenderSettings settings;
  settings.mvLensFlareRecords = {Record(&flare, 0.5f, 1, 0, true)};
  cRenderList list;
  list.mvLensFlares.push_back(&flare);
  cFlareRenderer renderer;
  renderer.mpCurrentRenderList = &list;
  renderer.mpCurrentSettings = &settings;
  renderer.mpCurrentFrustum = &frustum;

  renderer.UpdateLensFlareVisibility();
  EXPECT_EQ(flare.GetRenderVisibility(), 0.5f);
  // The halo: the flare's part colour, linear, times brightness and (v + 1) / 2 = 0.75.
  const cColor part = flare.CalcFlareColor(eLensFlareType_Halo, &frustum, 1).ToLinearSpace(2, false);
  ASSERT_GT(part.r, 0);
  cColor c = flare.GetFlareTypeRenderable(eLensFlareType_Halo)->GetRenderColor();
  EXPECT_NEAR(c.r, part.r * 0.75f, 1e-5f);
  EXPECT_NEAR(c.a, part.a * 0.75f, 1e-5f);

  settings.mbUseLensFlareFades = false;
  renderer.UpdateLensFlareVisibility();
  EXPECT_EQ(flare.GetRenderVisibility(), 0);
  c = flare.GetFlareTypeRenderable(eLensFlareType_Halo)->GetRenderColor();
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.a, 0);
}

// A renderer whose occlusion results are set by the test: the flare's query with the depth test
// (custom ID 0) and without it (1).
class cQueryRenderer : public cFlareRenderer {
 public:
  void AssignOcclusionObject(iRenderable*, int, iVertexBuffer*, int, int, const cMatrixf*, bool) override {}
  int RetrieveOcclusionObjectSamples(iRenderable* apSource, int alCustomID) override {
    (void)apSource;
    return alCustomID == 0 ? mlVisibleSamples : 100;
  }
  int mlVisibleSamples = 100;
};

// A flare seen for the first time starts its record at its query visibility; later results only
// set the target and the seen flag, which the next fade step uses.
TEST(LensFlareFadeTest, RecordsTakeTheQueryVisibilityOfEachFlare) {
  cMaterial material("halo.mat", u"", nullptr, nullptr, nullptr);
  material.SetAutoDestroyTextures(false);
  cLensFlare seen("seen", nullptr, nullptr), hidden("hidden", nullptr, nullptr);
  for (cLensFlare* pFlare : {&seen, &hidden}) {
    pFlare->SetFlareActive(eLensFlareType_Halo, true);
    pFlare->SetMaterial(eLensFlareType_Halo, &material);
    pFlare->SetPosition(cVector3f(0, 0, -5));
  }
  cFrustum frustum;
  frustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, cMath::ToRad(90), 1, false),
                               cMatrixf_Identity, 100, 0.1f, cMath::ToRad(90), 1, cVector3f(0, 0, 0));
  cRenderSettings settings;
  cRenderList list;
  list.mvLensFlares = {&seen};
  cQueryRenderer renderer;
  renderer.mpCurrentRenderList = &list;
  renderer.mpCurrentSettings = &settings;
  renderer.mpCurrentFrustum = &frustum;

  // The frame's queries place each flare's source box.
  for (cLensFlare* pFlare : {&seen, &hidden}) pFlare->AssignOcclusionQuery(&renderer);
  renderer.UpdateLensFlareRecords();
  ASSERT_EQ(settings.mvLensFlareRecords.size(), 1u);
  const cLensFlareRecord& first = settings.mvLensFlareRecords[0];
  EXPECT_EQ(first.mpFlare, &seen);
  // 100 of 100 samples, the source box wholly on screen.
  EXPECT_NEAR(first.mfCurrentVisibility, 1, 1e-5f);
  EXPECT_NEAR(first.mfTargetVisibility, 1, 1e-5f);
  EXPECT_EQ(first.mfVelocity, 0);
  EXPECT_TRUE(first.mbSeenThisFrame);

  // Hidden now, and a second flare joins hidden: the first keeps its current value.
  settings.mvLensFlareRecords[0].mbSeenThisFrame = false;
  renderer.mlVisibleSamples = 0;
  list.mvLensFlares = {&seen, &hidden};
  renderer.UpdateLensFlareRecords();
  ASSERT_EQ(settings.mvLensFlareRecords.size(), 2u);
  EXPECT_NEAR(settings.mvLensFlareRecords[0].mfCurrentVisibility, 1, 1e-5f);
  EXPECT_EQ(settings.mvLensFlareRecords[0].mfTargetVisibility, 0);
  EXPECT_TRUE(settings.mvLensFlareRecords[0].mbSeenThisFrame);
  EXPECT_EQ(settings.mvLensFlareRecords[1].mpFlare, &hidden);
  EXPECT_EQ(settings.mvLensFlareRecords[1].mfCurrentVisibility, 0);
}

class cTranslucentKind : public iMaterialType {
 public:
  cTranslucentKind() : iMaterialType(nullptr, nullptr) { mbIsTranslucent = true; }
};

// The streak and the halo are drawn as translucent objects of their own; the iris chain belongs
// to the flare pass, and a flare without a material is only queried.
TEST(LensFlareFadeTest, TheRenderListFilesAFlaresPartsByKind) {
  cTranslucentKind type;
  cMaterial material("part.mat", u"", nullptr, nullptr, &type);
  material.SetAutoDestroyTextures(false);
  cLensFlare flare("flare", nullptr, nullptr), irisOnly("iris", nullptr, nullptr), bare("bare", nullptr, nullptr);
  for (eLensFlareType kind : {eLensFlareType_AnamorphicFlare, eLensFlareType_Halo, eLensFlareType_MultiIris}) {
    flare.SetFlareActive(kind, true);
    flare.SetMaterial(kind, &material);
  }
  irisOnly.SetFlareActive(eLensFlareType_MultiIris, true);
  irisOnly.SetMaterial(eLensFlareType_MultiIris, &material);
  bare.SetFlareActive(eLensFlareType_Halo, true);
  cRenderList list;
  for (cLensFlare* pFlare : {&flare, &irisOnly, &bare}) list.AddObject(pFlare);

  EXPECT_EQ(list.mvLensFlares, (tRenderableVec{&flare, &irisOnly}));
  EXPECT_EQ(list.mvLensFlareThirdParts, (tRenderableVec{&flare, &irisOnly}));
  EXPECT_EQ(list.mvTranslucentObjects, (tRenderableVec{flare.GetFlareTypeRenderable(eLensFlareType_AnamorphicFlare),
                                                       flare.GetFlareTypeRenderable(eLensFlareType_Halo)}));
  EXPECT_EQ(list.mvOcclusionQueryObjects, (tRenderableVec{&flare, &irisOnly, &bare}));
  EXPECT_TRUE(list.mvSolidObjects.empty());
}

// w = sqrt(2) / (128 |d|^4 + 1), d's x scaled by the aspect and y flipped (1 - y).
TEST(GlareGridTest, AVertexAtTheFlareGetsSqrt2TimesItsColour) {
  const float vPos[3 * 4] = {0.5f, 0.5f, 0, 1,  // at the flare (flipped y: 1 - 0.5 = 0.5)
                             0.75f, 0.5f, 0, 1,  // 0.25 to the right, aspect 2: |d| = 0.5
                             0.5f, 0.25f, 0, 1};  // 0.25 down on screen
  float vColors[3 * 4] = {};
  const cColor glare(0.5f, 0.25f, 0, 1);
  iRenderer::AddGlareToGrid(vPos, vColors, 3, glare, cVector3f(0.5f, 0.5f, 0), 2);
  const float fSqrt2 = std::sqrt(2.0f);
  EXPECT_NEAR(vColors[0], 0.5f * fSqrt2, 1e-5f);
  EXPECT_NEAR(vColors[1], 0.25f * fSqrt2, 1e-5f);
  EXPECT_NEAR(vColors[3], fSqrt2, 1e-5f);
  const float w1 = fSqrt2 / (128 * 0.0625f + 1);  // |d|^4 = 0.25^2
  EXPECT_NEAR(vColors[4], 0.5f * w1, 1e-5f);
  const float w2 = fSqrt2 / (128 * 0.0625f * 0.0625f + 1);  // |d|^2 = 0.0625
  EXPECT_NEAR(vColors[8], 0.5f * w2, 1e-5f);
}

}  // namespace
}  // namespace vyke
