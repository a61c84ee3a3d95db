#include "engine/graphics/SphericalHarmonicsGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/resources/Bitmap.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/World.h"
#include "engine/system/EngineConstants.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke {
namespace {

constexpr double kPi = std::numbers::pi;
// Y(0, 0) and K(1, 0).
const double kY00 = 1 / (2 * std::sqrt(kPi));
const double kK10 = std::sqrt(3 / (4 * kPi));

// The axis order and signs by which each face's pixel directions map onto the basis's sphere.
constexpr int kPerm[6][3] = {{2, 1, 0}, {2, 1, 0}, {0, 2, 1}, {0, 2, 1}, {0, 1, 2}, {0, 1, 2}};
constexpr float kSign[6][3] = {{-1, -1, -1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}};

// Six square float faces whose pixels get the colour the function gives for their direction
// measured along the basis's pole (cos theta).
std::vector<std::unique_ptr<cBitmap>> MakeFaces(int alSize, const std::function<float(double)>& aLight) {
  std::vector<std::unique_ptr<cBitmap>> vFaces;
  for (int f = 0; f < 6; ++f) {
    auto pFace = std::make_unique<cBitmap>();
    pFace->CreateData(cVector3l(alSize, alSize, 1), ePixelFormat_RGBA32);
    auto* pPixels = reinterpret_cast<float*>(pFace->GetData(0, 0)->mpData);
    for (int j = 0; j < alSize; ++j) {
      for (int i = 0; i < alSize; ++i) {
        const double x = i * 2.0 / alSize - 1, y = j * 2.0 / alSize - 1;
        const double fLength = std::sqrt(x * x + y * y + 1);
        const double d[3] = {x / fLength, y / fLength, 1 / fLength};
        const float fValue = aLight(d[kPerm[f][2]] * kSign[f][2]);
        float* pPixel = pPixels + (static_cast<size_t>(j) * alSize + i) * 4;
        pPixel[0] = pPixel[1] = pPixel[2] = fValue;
        pPixel[3] = 1;
      }
    }
    vFaces.push_back(std::move(pFace));
  }
  return vFaces;
}

std::vector<cBitmap*> Raw(const std::vector<std::unique_ptr<cBitmap>>& avFaces) {
  std::vector<cBitmap*> vRaw;
  for (const auto& pFace : avFaces) vRaw.push_back(pFace.get());
  return vRaw;
}

class SphericalHarmonicsGeneratorTest : public ::testing::Test {
 protected:
  cSphericalHarmonicsGenerator mGenerator{nullptr, nullptr, 128, 3};
};

// With the default scales (sample 0.125, boost 1) a coefficient is 0.125 times the integral of
// the light against the basis function over the sphere.
TEST_F(SphericalHarmonicsGeneratorTest, AUniformlyLitCubeGivesOnlyTheConstantTerm) {
  const auto vFaces = MakeFaces(64, [](double) { return 1.0f; });
  const std::vector<cVector3f> vC = mGenerator.ComputeCoefficients(Raw(vFaces));
  ASSERT_EQ(vC.size(), 9u);
  const float fExpected = static_cast<float>(0.125 * 4 * kPi * kY00);
  EXPECT_NEAR(vC[0].x, fExpected, 1e-4f);
  EXPECT_NEAR(vC[0].y, fExpected, 1e-4f);
  EXPECT_NEAR(vC[0].z, fExpected, 1e-4f);
  for (int c = 1; c < 9; ++c) EXPECT_NEAR(vC[c].x, 0, 5e-3f) << c;

  mGenerator.SetLightBoost(2);
  mGenerator.SetSampleScale(0.5f);
  EXPECT_NEAR(mGenerator.ComputeCoefficients(Raw(vFaces))[0].x, fExpected * 8, 1e-3f);
}

// Light from one half of the sphere: half the constant term, the pole's band-1 term
// K(1, 0) pi, and the rest cancel. The tables sample each pixel at its corner, so the edge of the
// lit half is placed to within a pixel row: the tolerance is that row's share at full size.
TEST_F(SphericalHarmonicsGeneratorTest, AHalfLitCubeGivesHalfTheConstantAndThePolesFirstBand) {
  const auto vFaces = MakeFaces(128, [](double afCos) { return afCos > 0 ? 1.0f : 0.0f; });
  const std::vector<cVector3f> vC = mGenerator.ComputeCoefficients(Raw(vFaces));
  ASSERT_EQ(vC.size(), 9u);
  EXPECT_NEAR(vC[0].x, 0.125 * 2 * kPi * kY00, 2e-3f);
  EXPECT_NEAR(vC[2].x, 0.125 * kK10 * kPi, 2e-3f);
  for (int c : {1, 3, 4, 5, 6, 7, 8}) EXPECT_NEAR(vC[c].x, 0, 5e-3f) << c;
}

TEST_F(SphericalHarmonicsGeneratorTest, FacesTheTablesDontFitGiveNoCoefficients) {
  auto vFaces = MakeFaces(64, [](double) { return 1.0f; });
  test::cLogCapture log;
  const std::string sMessage =
      "ERROR: Failed to generate spherical harmoincs data for layer, not initiated correctly\n";
  // A size no table was made for, too few faces, a face of another size or format.
  EXPECT_TRUE(mGenerator.ComputeCoefficients(Raw(MakeFaces(48, [](double) { return 1.0f; }))).empty());
  std::vector<cBitmap*> vFive = Raw(vFaces);
  vFive.pop_back();
  EXPECT_TRUE(mGenerator.ComputeCoefficients(vFive).empty());
  cBitmap small;
  small.CreateData(cVector3l(32, 32, 1), ePixelFormat_RGBA32);
  std::vector<cBitmap*> vMixed = Raw(vFaces);
  vMixed[3] = &small;
  EXPECT_TRUE(mGenerator.ComputeCoefficients(vMixed).empty());
  cBitmap bytes;
  bytes.CreateData(cVector3l(64, 64, 1), ePixelFormat_RGBA);
  vMixed[3] = &bytes;
  EXPECT_TRUE(mGenerator.ComputeCoefficients(vMixed).empty());
  EXPECT_EQ(log.Count(sMessage), 4);
}

// The camera of face i takes the engine's cube-face rotation i; indices past the ends take the
// nearest face.
TEST(SphericalHarmonicsGeneratorFaces, FaceRotationsAreTheEnginesCubeFaces) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(&cSphericalHarmonicsGenerator::GetFaceMatrix(i), &gvCubeFaceRotations[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(&cSphericalHarmonicsGenerator::GetFaceMatrix(-1), &gvCubeFaceRotations[0]);
  EXPECT_EQ(&cSphericalHarmonicsGenerator::GetFaceMatrix(6), &gvCubeFaceRotations[5]);
}

// Without a device the faces can't be read: every probe goes through the threads without
// bitmaps, the build still counts its steps, and nothing is applied.
class SphericalHarmonicsBuildTest : public ::testing::Test {
 protected:
  SphericalHarmonicsBuildTest() { mGenerator.SetWorld(&mWorld); }

  int RunToEnd() {
    int lUpdates = 0;
    while (mGenerator.IsActive() && lUpdates < 1000) {
      mGenerator.Update();
      ++lUpdates;
    }
    return lUpdates;
  }

  cWorld mWorld{"sh", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cSphericalHarmonicsGenerator mGenerator{nullptr, nullptr, 128, 3};
};

TEST_F(SphericalHarmonicsBuildTest, EveryProbeAndPassIsCountedAndLightsWithoutHarmonicsAreNoProbes) {
  cLightBox* pProbe = mWorld.CreateLightBox("probe", false);
  cLightBox* pPlain = mWorld.CreateLightBox("plain", false);
  pProbe->SetUseSphericalHarmonics(true);
  EXPECT_GE(mGenerator.GetThreadNum(), 1);
  EXPECT_LE(mGenerator.GetThreadNum(), 2);

  test::cLogCapture log;
  mGenerator.Start({pProbe, pPlain}, "Night");
  EXPECT_TRUE(mGenerator.IsActive());
  EXPECT_EQ(mGenerator.GetProgressTotal(), 9);
  // The set exists at once, all zeros, on the probe only.
  EXPECT_EQ(pProbe->GetIrradianceSetNum(), 1);
  EXPECT_EQ(pProbe->GetIrradianceSet(0)->msName, "Night");
  EXPECT_EQ(pPlain->GetIrradianceSetNum(), 0);

  RunToEnd();
  EXPECT_FALSE(mGenerator.IsActive());
  EXPECT_EQ(mGenerator.GetPass(), 3);
  EXPECT_EQ(mGenerator.GetProgressDone(), 9);
  EXPECT_EQ(log.Count("ERROR: Failed to generate spherical harmoincs for BoxLight probe, render failed\n"), 3);
  for (const cVector3f& vC : pProbe->GetIrradianceSet(0)->mvIrradiance) EXPECT_EQ(vC, cVector3f(0, 0, 0));
}

TEST_F(SphericalHarmonicsBuildTest, TwoFacesRenderPerUpdateAtQualityOneAndAllSixAtZero) {
  cLightBox* pProbe = mWorld.CreateLightBox("probe", false);
  pProbe->SetUseSphericalHarmonics(true);
  mGenerator.SetBounceNum(1);
  test::cLogCapture log;
  // Start runs the first update: faces 0 and 1; two more finish the probe.
  mGenerator.Start({pProbe}, "Default");
  EXPECT_EQ(mGenerator.GetProgressDone(), 0);
  mGenerator.Update();
  EXPECT_EQ(mGenerator.GetProgressDone(), 0);
  mGenerator.Update();
  EXPECT_GE(mGenerator.GetProgressDone(), 1);
  RunToEnd();
  EXPECT_EQ(mGenerator.GetProgressDone(), 3);

  mGenerator.SetQuality(0);
  mGenerator.Start({pProbe}, "Default");
  EXPECT_GE(mGenerator.GetProgressDone(), 1);
  // The second build counts from nothing: its steps end at its own total.
  RunToEnd();
  EXPECT_EQ(mGenerator.GetProgressTotal(), 3);
  EXPECT_EQ(mGenerator.GetProgressDone(), 3);
}

TEST_F(SphericalHarmonicsBuildTest, AProbeDeletedDuringTheBuildIsSkippedAndWithoutAWorldNothingStarts) {
  cLightBox* pProbe = mWorld.CreateLightBox("probe", false);
  pProbe->SetUseSphericalHarmonics(true);
  mGenerator.Start({pProbe}, "Default");
  mWorld.DestroyLight(pProbe);
  test::cLogCapture log;
  RunToEnd();
  EXPECT_FALSE(mGenerator.IsActive());
  EXPECT_EQ(mGenerator.GetProgressDone(), 9);
  EXPECT_EQ(log.CountContaining("render failed"), 0);

  cSphericalHarmonicsGenerator noWorld(nullptr, nullptr, 128, 3);
  cLightBox* pOther = mWorld.CreateLightBox("other", false);
  pOther->SetUseSphericalHarmonics(true);
  noWorld.Start({pOther}, "Default");
  EXPECT_FALSE(noWorld.IsActive());
  EXPECT_EQ(pOther->GetIrradianceSetNum(), 0);
}

TEST(SphericalHarmonicsGeneratorFaces, AFaceTextureTheDeviceCannotMakeIsLoggedAndLeavesTheFaceWithoutABuffer) {
  cRecordingLowLevelGraphics device;  // makes no textures
  cGraphics graphics(&device, nullptr);
  test::cLogCapture log;
  {
    cSphericalHarmonicsGenerator generator(nullptr, &graphics, 16, 3);
    EXPECT_EQ(log.Count("ERROR: Could not create texture for Spherical Harmonics generator\n"), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(generator.GetFaceTexture(i), nullptr) << i;
    EXPECT_EQ(generator.GetFaceSize(), 16);
    EXPECT_EQ(generator.GetBandNum(), 3);
  }
}

TEST_F(SphericalHarmonicsBuildTest, ResetAbortsABuildDroppingItsJobsAndCountsAndALaterBuildStartsAfresh) {
  cLightBox* pProbe = mWorld.CreateLightBox("probe", false);
  pProbe->SetUseSphericalHarmonics(true);
  test::cLogCapture log;
  mGenerator.Start({pProbe}, "Default");  // faces 0 and 1 of the first pass
  mGenerator.Update();
  mGenerator.Update();  // the job is with the threads or already finished
  EXPECT_TRUE(mGenerator.IsActive());
  mGenerator.Reset();
  EXPECT_FALSE(mGenerator.IsActive());
  EXPECT_EQ(mGenerator.GetProgressTotal(), 0);
  EXPECT_EQ(mGenerator.GetProgressDone(), 0);
  // Nothing is left to step through: updates do nothing and no pass is queued.
  for (int i = 0; i < 5; ++i) mGenerator.Update();
  EXPECT_EQ(mGenerator.GetPass(), 1);
  EXPECT_EQ(mGenerator.GetProgressDone(), 0);
  EXPECT_EQ(log.CountContaining("render failed"), 1);  // the one probe render of the aborted pass

  mGenerator.SetBounceNum(2);
  mGenerator.Start({pProbe}, "Default");
  EXPECT_EQ(mGenerator.GetProgressTotal(), 6);
  RunToEnd();
  EXPECT_EQ(mGenerator.GetPass(), 2);
  EXPECT_EQ(mGenerator.GetProgressDone(), 6);
}

}  // namespace
}  // namespace vyke
