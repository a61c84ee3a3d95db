// Tone mapping on the real device: high-dynamic-range input of known values comes out on the
// tone curve, a grading table is applied (the identity leaves colours as they are), a bright
// spot blooms into its neighbours (in a view smaller than the screen as the bloom's formulas give
// it for that view), a grading file of the wrong shape is refused for the identity table, a fade
// with grading off reads no table, and the grain draws its noise frames when they are due.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "tests/support/PostEffectTestDevice.h"

namespace vyke {
namespace {

using test::cPostEffectTestDevice;
using test::cRgb;

constexpr int kW = cPostEffectTestDevice::kWidth;
constexpr int kH = cPostEffectTestDevice::kHeight;
constexpr float kTolerance = 2.5f / 255.0f;

// The curve the tone-mapping shader applies: exposure and key scale the colour, the white cut
// maps to 1, then the output gamma.
float ToneCurve(float afColor, float afExposure = 0, float afWhiteCut = 3.2f, float afKey = 0.5f,
                float afGamma = 2.2f) {
  const float v = afColor * std::pow(2.0f, afExposure) * afKey * 2.0f;
  float m = v * (1 + v / (afWhiteCut * afWhiteCut)) / (1 + v);
  m = m < 0 ? 0 : (m > 1 ? 1 : m);
  return std::pow(m, 1.0f / afGamma);
}

float SRGB(float afLinear) {
  return afLinear <= 0.0031308f ? afLinear * 12.92f : 1.055f * std::pow(afLinear, 1 / 2.4f) - 0.055f;
}

// Eight bands of known high-dynamic-range values across the screen.
constexpr float kBands[8] = {0.0f, 0.05f, 0.2f, 0.5f, 1.0f, 2.0f, 3.2f, 12.0f};
float BandValue(int alX) { return kBands[alX * 8 / kW]; }
int BandCentre(int alBand) { return alBand * kW / 8 + kW / 16; }

class ToneMappingDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpDevice = new cPostEffectTestDevice([](test::cTempFolder& aFolder) {
      // The default grading file is a 16 x 16 x 8 volume: not a cube, so it must be refused.
      test::WriteDds(aFolder, "grading_default.dds", cVector3l(16, 16, 8), [](unsigned char* p) {
        for (int i = 0; i < 16 * 16 * 8 * 4; ++i) p[i] = static_cast<unsigned char>(i * 7);
      });
      // A flat picture where a table is expected.
      test::WriteDds(aFolder, "flat_grading.dds", cVector3l(8, 8, 1), [](unsigned char* p) {
        for (int i = 0; i < 8 * 8 * 4; ++i) p[i] = 40;
      });
      // Two tables that grade every colour to one: warm and cool.
      auto constant = [](unsigned char r, unsigned char g, unsigned char b) {
        return [=](unsigned char* p) {
          for (int i = 0; i < 2 * 2 * 2; ++i, p += 4) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
          }
        };
      };
      test::WriteDds(aFolder, "grading_warm.dds", cVector3l(2, 2, 2), constant(204, 102, 51));
      test::WriteDds(aFolder, "grading_cool.dds", cVector3l(2, 2, 2), constant(51, 102, 204));
      test::WriteDds(aFolder, "core_noise2D.dds", cVector3l(16, 16, 1), [](unsigned char* p) {
        for (int i = 0; i < 16 * 16 * 4; ++i) p[i] = static_cast<unsigned char>((i * 37) & 255);
      });
    });
  }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    test::cLogCapture capture;
    mpEffect = static_cast<cPostEffect_ToneMapping*>(Graphics()->CreatePostEffectFromType("ToneMapping"));
    mvCreateLog = capture.Lines();
    ASSERT_NE(mpEffect, nullptr);
    mpComposite = Graphics()->CreatePostEffectComposite();
    mpComposite->AddPostEffect(mpEffect, -100);
    mpEffect->SetFilmGrainActive(false);
    mpEffect->SetBloomActive(false);
    mpEffect->SetColorGradingActive(false);
  }
  void TearDown() override {
    Graphics()->DestroyPostEffectComposite(mpComposite);
    Graphics()->DestroyPostEffect(mpEffect);
  }
  static cGraphics* Graphics() { return gpDevice->Graphics(); }

  // Every band's read-back colour against the expected one.
  void ExpectBands(const std::vector<unsigned char>& avPixels, const std::function<cRgb(float)>& aExpected,
                   const char* asWhat) {
    for (int lBand = 0; lBand < 8; ++lBand) {
      const cRgb got = cPostEffectTestDevice::Pixel(avPixels, BandCentre(lBand), kH / 2);
      const cRgb want = aExpected(kBands[lBand]);
      EXPECT_NEAR(got.r, want.r, kTolerance) << asWhat << ", input " << kBands[lBand];
      EXPECT_NEAR(got.g, want.g, kTolerance) << asWhat << ", input " << kBands[lBand];
      EXPECT_NEAR(got.b, want.b, kTolerance) << asWhat << ", input " << kBands[lBand];
    }
  }
  iTexture* BandInput() {
    return gpDevice->MakeInput([](int x, int) {
      const float v = BandValue(x);
      return cRgb{v, v * 0.5f, v * 0.25f};
    });
  }

  static inline cPostEffectTestDevice* gpDevice = nullptr;
  cPostEffect_ToneMapping* mpEffect = nullptr;
  cPostEffectComposite* mpComposite = nullptr;
  std::vector<std::string> mvCreateLog;
};

TEST_F(ToneMappingDrawTest, EveryProgramOfThePostEffectTypesBuilds) {
  for (const std::string& sLine : gpDevice->InitLog())
    if (sLine.find("posteffect") != std::string::npos) ADD_FAILURE() << sLine;
  for (iPostEffectType* pType : Graphics()->GetPostEffectTypes()) EXPECT_TRUE(pType->GetProgramsCreated());
  auto* pType = static_cast<cPostEffectType_ToneMapping*>(mpEffect->GetType());
  EXPECT_NE(pType->GetBlurProgram(0), nullptr);
  EXPECT_NE(pType->GetBlurProgram(1), nullptr);
  EXPECT_NE(pType->GetBrightPassProgram(), nullptr);
  for (uint32_t lFlags = 0; lFlags < 32; ++lFlags)
    EXPECT_NE(pType->GetProgramManager()->GenerateProgram(0, lFlags), nullptr) << "flags " << lFlags;
}

// The module makes an effect's buffers when it makes the effect and has them given back before
// it deletes it: tone mapping holds one shared temporary frame buffer for each of its six bloom
// levels. A block handed over is applied to the new effect.
TEST_F(ToneMappingDrawTest, TheModuleMakesAnEffectsBuffersWithItAndHasThemGivenBackWhenItIsDestroyed) {
  auto users = [] {
    int lUsers = 0;
    for (const cTempFrameBufferEntry& entry : Graphics()->GetTempFrameBuffers()) lUsers += entry.mlUserCount;
    return lUsers;
  };
  const int lBefore = users();
  cPostEffectParams_ToneMapping params;
  params.mfExposure = 1.5f;
  auto* pEffect = static_cast<cPostEffect_ToneMapping*>(Graphics()->CreatePostEffect(&params));
  ASSERT_NE(pEffect, nullptr);
  EXPECT_EQ(users(), lBefore + 6);
  EXPECT_FLOAT_EQ(pEffect->GetExposure(), 1.5f);
  Graphics()->DestroyPostEffect(pEffect);
  EXPECT_EQ(users(), lBefore);
}

TEST_F(ToneMappingDrawTest, HighDynamicRangeInputFollowsTheToneCurve) {
  iTexture* pInput = BandInput();
  struct tCase {
    const char* msName;
    float mfExposure, mfWhiteCut;
    bool mbSRGB;
  };
  const tCase vCases[] = {
      {"defaults", 0, 3.2f, false},
      {"one stop up, white cut 2", 1, 2.0f, false},
      {"sRGB output", 0, 3.2f, true},
  };
  for (const tCase& c : vCases) {
    // A fade far shorter than the frame ends within it.
    mpEffect->FadeExposure(c.mfExposure, c.mfWhiteCut, 0.0001f);
    mpEffect->SetSRGBGamma(c.mbSRGB);
    const std::vector<unsigned char> vPixels = gpDevice->Render(*mpComposite, pInput);
    EXPECT_FLOAT_EQ(mpEffect->GetExposure(), c.mfExposure);
    ExpectBands(vPixels, [&](float v) {
      auto curve = [&](float x) {
        return c.mbSRGB ? SRGB(std::pow(ToneCurve(x, c.mfExposure, c.mfWhiteCut), 2.2f))
                        : ToneCurve(x, c.mfExposure, c.mfWhiteCut);
      };
      return cRgb{curve(v), curve(v * 0.5f), curve(v * 0.25f)};
    }, c.msName);
  }
}

TEST_F(ToneMappingDrawTest, GradingTablesAreAppliedAndTheIdentityChangesNothing) {
  iTexture* pInput = BandInput();
  mpEffect->SetColorGradingActive(true);
  auto curve = [](float v) { return cRgb{ToneCurve(v), ToneCurve(v * 0.5f), ToneCurve(v * 0.25f)}; };

  iTexture* pIdentity = gpDevice->MakeGradingTable(16, [](float r, float g, float b) { return cRgb{r, g, b}; });
  mpEffect->FadeGradingTexture(pIdentity, 0.001f);
  ExpectBands(gpDevice->Render(*mpComposite, pInput), curve, "identity table");
  EXPECT_EQ(mpEffect->GetGradingTexture(), pIdentity);
  EXPECT_FALSE(mpEffect->GetGradingTransition());

  // Swapping red and blue and inverting green shows that the table is really read.
  iTexture* pSwap = gpDevice->MakeGradingTable(16, [](float r, float g, float b) { return cRgb{b, 1 - g, r}; });
  mpEffect->FadeGradingTexture(pSwap, 0.001f);
  ExpectBands(gpDevice->Render(*mpComposite, pInput), [&](float v) {
    const cRgb c = curve(v);
    return cRgb{c.b, 1 - c.g, c.r};
  }, "swapping table");

  // Halfway through a fade back to the identity the two tables blend.
  mpEffect->FadeGradingTexture(pIdentity, 0.04f);
  ExpectBands(gpDevice->Render(*mpComposite, pInput, 0.02f), [&](float v) {
    const cRgb c = curve(v);
    return cRgb{(c.b + c.r) / 2, (1 - c.g + c.g) / 2, (c.r + c.b) / 2};
  }, "halfway");
  EXPECT_TRUE(mpEffect->GetGradingTransition());
}

TEST_F(ToneMappingDrawTest, AGradingFadeWithGradingOffKeepsTheBlendVariantButReadsNoTable) {
  // A fade toward a table that swaps red and blue runs while grading is off.
  iTexture* pSwap = gpDevice->MakeGradingTable(4, [](float r, float g, float b) { return cRgb{b, g, r}; });
  mpEffect->FadeGradingTexture(pSwap, 10);
  ASSERT_TRUE(mpEffect->GetGradingTransition());
  // Units 1 and 2 start empty on the device (earlier tests may have left tables there); the
  // pass must leave them so. This composite has not drawn yet, so anything it binds reaches the
  // device.
  for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_3D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  const std::vector<unsigned char> vPixels = gpDevice->Render(*mpComposite, BandInput());

  // Only the blend bit (2) is set: grading (1), bloom (4), grain (8) and sRGB (16) are off.
  auto* pType = static_cast<cPostEffectType_ToneMapping*>(mpEffect->GetType());
  EXPECT_EQ(mpComposite->GetCurrentGpuProgram(), pType->GetProgramManager()->GenerateProgram(0, 2));
  EXPECT_TRUE(mpEffect->GetGradingTransition());
  for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
    glActiveTexture(unit);
    GLint lBound2D = -1, lBound3D = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound2D);
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &lBound3D);
    EXPECT_EQ(lBound2D, 0) << "unit " << unit - GL_TEXTURE0;
    EXPECT_EQ(lBound3D, 0) << "unit " << unit - GL_TEXTURE0;
  }
  glActiveTexture(GL_TEXTURE0);
  // The picture is the plain curve: neither table is read.
  ExpectBands(vPixels, [](float v) { return cRgb{ToneCurve(v), ToneCurve(v * 0.5f), ToneCurve(v * 0.25f)}; },
              "grading off during a fade");
}

TEST_F(ToneMappingDrawTest, TheFirstGrainFrameDrawsTwoNoiseFramesAndLaterOnesOnlyOnANewWholeFrame) {
  // Each noise frame takes four draws of the generator: two mirror signs and a ring point.
  // The effect made in SetUp has taken its own two frames already.
  auto drawsAfter = [](int alSkip) {
    cMath::Randomize(11);
    for (int i = 0; i < alSkip; ++i) cMath::RandRectf(0, 1);
    return cMath::RandRectf(0, 1);
  };
  iTexture* pInput = gpDevice->MakeInput([](int, int) { return cRgb{0.5f, 0.5f, 0.5f}; });
  mpEffect->SetFilmGrainActive(true);

  // The draw that follows a frame shows how many the frame took (read before reseeding).
  auto nextDraw = [&](float afFrameTime) {
    cMath::Randomize(11);
    gpDevice->Render(*mpComposite, pInput, afFrameTime);
    return cMath::RandRectf(0, 1);
  };
  // 0.02 s is 0.312 grain frames: no whole frame is passed, so only the first run's two draw.
  float fNext = nextDraw(0.02f);
  EXPECT_EQ(fNext, drawsAfter(8));
  // 0.05 s more is 1.09 frames in all: one new frame. 0.01 s more stays within it: none.
  fNext = nextDraw(0.05f);
  EXPECT_EQ(fNext, drawsAfter(4));
  fNext = nextDraw(0.01f);
  EXPECT_EQ(fNext, drawsAfter(0));
}

TEST_F(ToneMappingDrawTest, AGradingFileOfTheWrongShapeIsRefusedForTheIdentityTable) {
  // The fixture's default grading file is 16 x 16 x 8.
  int lRefused = 0;
  for (const std::string& sLine : mvCreateLog)
    if (sLine.find("ERROR") != std::string::npos && sLine.find("grading_default.dds") != std::string::npos) ++lRefused;
  EXPECT_EQ(lRefused, 1);
  int lWarned = 0;
  for (const std::string& sLine : mvCreateLog)
    if (sLine.find("Couldn't load the default color grading texture: grading_default.dds") != std::string::npos)
      ++lWarned;
  EXPECT_EQ(lWarned, 1);
  ASSERT_NE(mpEffect->GetIdentityGradingTexture(), nullptr);
  EXPECT_EQ(mpEffect->GetGradingTexture(), mpEffect->GetIdentityGradingTexture());

  // Saved data naming a flat picture as the table: refused with an error, the identity kept.
  cSavedClassData data("tone", "cPostEffect_ToneMapping", 0, "");
  iScriptableBaseClass::SaveVarString(&data, "mParams.mpGradingTexture", "flat_grading.dds");
  test::cLogCapture capture;
  tMemberVarInfoList lstVars;
  mpEffect->LoadScriptableVars(&data, lstVars, 0);
  EXPECT_GE(capture.CountContaining("flat_grading.dds"), 1);
  EXPECT_EQ(mpEffect->GetGradingTexture(), mpEffect->GetIdentityGradingTexture());

  mpEffect->SetColorGradingActive(true);
  ExpectBands(gpDevice->Render(*mpComposite, BandInput()),
              [](float v) { return cRgb{ToneCurve(v), ToneCurve(v * 0.5f), ToneCurve(v * 0.25f)}; },
              "identity stand-in");

  // Fading to "the default" goes to the stand-in too.
  iTexture* pSwap = gpDevice->MakeGradingTable(4, [](float r, float g, float b) { return cRgb{b, g, r}; });
  mpEffect->FadeGradingTexture(pSwap, 0.001f);
  gpDevice->Render(*mpComposite, BandInput());
  mpEffect->FadeGradingTexture(nullptr, 0.001f);
  EXPECT_EQ(mpEffect->GetTargetGradingTexture(), mpEffect->GetIdentityGradingTexture());
}

TEST_F(ToneMappingDrawTest, ASavedGradingFadeLoadsItsTablesByNameAndGoesOnFromItsWeight) {
  cTextureManager* pTextures = gpDevice->Resources()->GetTextureManager();
  iTexture* pWarm = pTextures->Create3D("grading_warm.dds", false, eTextureUsage_Normal, 0, false);
  iTexture* pCool = pTextures->Create3D("grading_cool.dds", false, eTextureUsage_Normal, 0, false);
  ASSERT_NE(pWarm, nullptr);
  ASSERT_NE(pCool, nullptr);
  pWarm->SetWrapSTR(eTextureWrap_Repeat);
  pCool->SetWrapSTR(eTextureWrap_Repeat);
  iTexture* pInput = BandInput();
  mpEffect->SetColorGradingActive(true);
  mpEffect->FadeGradingTexture(pWarm, 0.001f);
  gpDevice->Render(*mpComposite, pInput);
  mpEffect->FadeGradingTexture(pCool, 1);
  gpDevice->Render(*mpComposite, pInput, 0.25f);
  ASSERT_FLOAT_EQ(mpEffect->GetGradingTransitionWeight(), 0.25f);

  tMemberVarInfoList lstVars;
  mpEffect->AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("tone", "cPostEffect_ToneMapping", 0, "");
  mpEffect->SaveScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(iScriptableBaseClass::LoadVarString(&data, "mParams.mpGradingTexture"), "grading_warm.dds");
  EXPECT_EQ(iScriptableBaseClass::LoadVarString(&data, "mpTargetGradingTexture"), "grading_cool.dds");
  EXPECT_EQ(iScriptableBaseClass::LoadVarString(&data, "mpQueuedGradingTexture"), "");

  auto* pLoaded = static_cast<cPostEffect_ToneMapping*>(Graphics()->CreatePostEffectFromType("ToneMapping"));
  ASSERT_NE(pLoaded, nullptr);
  cPostEffectComposite* pComposite = Graphics()->CreatePostEffectComposite();
  pComposite->AddPostEffect(pLoaded, -100);
  {
    test::cLogCapture capture;
    tMemberVarInfoList lstLoadedVars;
    pLoaded->AddScriptableMemberVars(lstLoadedVars, 0);
    pLoaded->LoadScriptableVars(&data, lstLoadedVars, 0);
  }
  EXPECT_EQ(pLoaded->GetGradingTexture(), pWarm);
  EXPECT_EQ(pLoaded->GetTargetGradingTexture(), pCool);
  EXPECT_EQ(pLoaded->GetQueuedGradingTexture(), nullptr);
  EXPECT_TRUE(pLoaded->GetGradingTransition());
  EXPECT_EQ(pWarm->GetWrapS(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pCool->GetWrapS(), eTextureWrap_ClampToEdge);
  EXPECT_FALSE(pLoaded->GetBloomActive());
  EXPECT_FALSE(pLoaded->GetFilmGrainActive());

  // A still frame shows the saved mix, a quarter of the way from warm to cool; the next quarter
  // second takes it halfway.
  auto mix = [](float afWeight) {
    return cRgb{(0.8f * (1 - afWeight) + 0.2f * afWeight), 0.4f, (0.2f * (1 - afWeight) + 0.8f * afWeight)};
  };
  ExpectBands(gpDevice->Render(*pComposite, pInput, 0), [&](float) { return mix(0.25f); }, "loaded, still");
  ExpectBands(gpDevice->Render(*pComposite, pInput, 0.25f), [&](float) { return mix(0.5f); }, "loaded, on");

  // Saved data with a fade running but no target loads as no fade, on the table it names.
  cSavedClassData noTarget("tone", "cPostEffect_ToneMapping", 0, "");
  iScriptableBaseClass::SaveVarBool(&noTarget, "mbGradingTransition", true);
  iScriptableBaseClass::SaveVarFloat(&noTarget, "mfGradingTransitionWeight", 0.25f);
  iScriptableBaseClass::SaveVarBool(&noTarget, "mParams.mbUseColorGrading", true);
  iScriptableBaseClass::SaveVarString(&noTarget, "mParams.mpGradingTexture", "grading_warm.dds");
  iScriptableBaseClass::SaveVarString(&noTarget, "mpTargetGradingTexture", "");
  tMemberVarInfoList lstLoadedVars;
  pLoaded->AddScriptableMemberVars(lstLoadedVars, 0);
  pLoaded->LoadScriptableVars(&noTarget, lstLoadedVars, 0);
  EXPECT_FALSE(pLoaded->GetGradingTransition());
  EXPECT_EQ(pLoaded->GetTargetGradingTexture(), nullptr);
  ExpectBands(gpDevice->Render(*pComposite, pInput, 0.25f), [&](float) { return mix(0); }, "no target");

  Graphics()->DestroyPostEffectComposite(pComposite);
  Graphics()->DestroyPostEffect(pLoaded);
}

TEST_F(ToneMappingDrawTest, ABrightSpotBloomsIntoItsNeighbours) {
  constexpr float kBackground = 0.05f;
  const int cx = kW / 2, cy = kH / 2;
  iTexture* pInput = gpDevice->MakeInput([&](int x, int y) {
    const bool bSpot = std::abs(x - cx) < 3 && std::abs(y - cy) < 3;
    const float v = bSpot ? 20.0f : kBackground;
    return cRgb{v, v, v};
  });
  const float fPlain = ToneCurve(kBackground);

  const std::vector<unsigned char> vOff = gpDevice->Render(*mpComposite, pInput);
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(vOff, cx + 10, cy).r, fPlain, kTolerance);

  mpEffect->SetBloomActive(true);
  const std::vector<unsigned char> vOn = gpDevice->Render(*mpComposite, pInput);
  // Brighter the nearer to the spot, along the row and the column alike.
  const float fNear = cPostEffectTestDevice::Pixel(vOn, cx + 10, cy).r;
  const float fMiddle = cPostEffectTestDevice::Pixel(vOn, cx, cy + 20).r;
  const float fFar = cPostEffectTestDevice::Pixel(vOn, cx - 32, cy).r;
  EXPECT_GT(fNear, fPlain + 0.2f);
  EXPECT_LT(fNear, 1.0f);
  EXPECT_GT(fNear, fMiddle + 0.1f);
  EXPECT_GT(fMiddle, fFar + 0.05f);
  EXPECT_GE(fFar, fPlain - kTolerance);
  // The corners lie far beyond the blur.
  EXPECT_NEAR(cPostEffectTestDevice::Pixel(vOn, 1, 1).r, fPlain, 4 * kTolerance);
}

// A view of the screen in the input's pixels, rows counted from the bottom as the input's are.
struct cView {
  int mlX0, mlY0, mlX1, mlY1;
  bool Contains(int alX, int alY) const { return alX >= mlX0 && alX < mlX1 && alY >= mlY0 && alY < mlY1; }
};

// The bloom at a pixel of the view, worked out from the bloom's formulas: the bright pass at the
// centres of the quarter-size level's texels (reads kept in the view); each level's part for the
// view blurred by the Gaussian exp(-k^2/s) over |k| <= 2n - 2 taps, normalised, vertically then
// horizontally (reads kept in that part); the second and third levels start from the level
// above read bilinearly at their texel centres; the three read bilinearly at the pixel and
// weighted by their size weights and the falloff. Rows count from the bottom.
class cBloomModel {
 public:
  cBloomModel(const std::function<float(int, int)>& aInput, const cView& aView, float afThreshold, float afBloomWidth,
              float afFalloff) {
    const int n = std::max(8, kW / 160);
    const cVector3f vSizeWeights = cPostEffect_ToneMapping::GetBloomSizeWeights(afBloomWidth);
    for (int lLevel = 0; lLevel < 3; ++lLevel) {
      cLevel& level = mvLevels[lLevel];
      const int d = 4 << lLevel;
      level.mlDiv = d;
      level.mfWeight = vSizeWeights[lLevel] * std::pow(afFalloff, static_cast<float>(lLevel));
      const int lW = kW / d, lH = kH / d;
      // The level's texels that cover the view, partly covered ones included.
      level.mlX0 = aView.mlX0 * lW / kW;
      level.mlY0 = aView.mlY0 * lH / kH;
      level.mlX1 = (aView.mlX1 * lW + kW - 1) / kW;
      level.mlY1 = (aView.mlY1 * lH + kH - 1) / kH;
      std::vector<float> vSource(level.Count()), vVertical(level.Count());
      for (int j = level.mlY0; j < level.mlY1; ++j) {
        for (int i = level.mlX0; i < level.mlX1; ++i) {
          if (lLevel == 0) {
            const int x = std::clamp(4 * i + 2, aView.mlX0, aView.mlX1 - 1);
            const int y = std::clamp(4 * j + 2, aView.mlY0, aView.mlY1 - 1);
            vSource[level.Index(i, j)] = std::max(aInput(x, y) - afThreshold, 0.0f);
          } else {
            vSource[level.Index(i, j)] = mvLevels[lLevel - 1].Bilinear(2.0f * static_cast<float>(i) + 0.5f,
                                                                       2.0f * static_cast<float>(j) + 0.5f);
          }
        }
      }
      const float s = std::min(4.0f * static_cast<float>(n),
                               (static_cast<float>(kW) / 1280.0f) * afBloomWidth / static_cast<float>(d));
      const int lTaps = 2 * n - 2;
      std::vector<float> vG;
      float fTotal = 0;
      for (int k = -lTaps; k <= lTaps; ++k) {
        vG.push_back(std::exp(-static_cast<float>(k * k) / s));
        fTotal += vG.back();
      }
      for (float& g : vG) g /= fTotal;
      level.mvTexels.assign(level.Count(), 0.0f);
      for (int j = level.mlY0; j < level.mlY1; ++j)
        for (int i = level.mlX0; i < level.mlX1; ++i)
          for (int k = -lTaps; k <= lTaps; ++k)
            vVertical[level.Index(i, j)] += vG[static_cast<size_t>(k + lTaps)] * vSource[level.Index(i, level.ClampY(j + k))];
      for (int j = level.mlY0; j < level.mlY1; ++j)
        for (int i = level.mlX0; i < level.mlX1; ++i)
          for (int k = -lTaps; k <= lTaps; ++k)
            level.mvTexels[level.Index(i, j)] +=
                vG[static_cast<size_t>(k + lTaps)] * vVertical[level.Index(level.ClampX(i + k), j)];
    }
  }

  float At(int alX, int alY) const {
    float fSum = 0;
    for (const cLevel& level : mvLevels) {
      if (level.mfWeight == 0) continue;
      const float d = static_cast<float>(level.mlDiv);
      fSum += level.mfWeight * level.Bilinear((static_cast<float>(alX) + 0.5f) / d - 0.5f,
                                              (static_cast<float>(alY) + 0.5f) / d - 0.5f);
    }
    return fSum;
  }

 private:
  struct cLevel {
    int mlDiv = 4, mlX0 = 0, mlY0 = 0, mlX1 = 0, mlY1 = 0;
    float mfWeight = 0;
    std::vector<float> mvTexels;
    size_t Count() const { return static_cast<size_t>((mlX1 - mlX0) * (mlY1 - mlY0)); }
    size_t Index(int i, int j) const { return static_cast<size_t>((j - mlY0) * (mlX1 - mlX0) + (i - mlX0)); }
    int ClampX(int i) const { return std::clamp(i, mlX0, mlX1 - 1); }
    int ClampY(int j) const { return std::clamp(j, mlY0, mlY1 - 1); }
    // At texel coordinates (texel centres on whole numbers), kept within the part's centres.
    float Bilinear(float afU, float afV) const {
      const float u = std::clamp(afU, static_cast<float>(mlX0), static_cast<float>(mlX1 - 1));
      const float v = std::clamp(afV, static_cast<float>(mlY0), static_cast<float>(mlY1 - 1));
      const int i = static_cast<int>(u), j = static_cast<int>(v);
      const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
      auto texel = [&](int ai, int aj) { return mvTexels[Index(ClampX(ai), ClampY(aj))]; };
      return (texel(i, j) * (1 - fu) + texel(i + 1, j) * fu) * (1 - fv) +
             (texel(i, j + 1) * (1 - fu) + texel(i + 1, j + 1) * fu) * fv;
    }
  };
  cLevel mvLevels[3];
};

TEST_F(ToneMappingDrawTest, BloomInAViewFollowsTheFormulasForThatViewAndLeavesTheRestAlone) {
  // Bright blocks on the first level's texels: one inside the view, one left of it and one below
  // it, each two texels from the view's edge, well within the blur's reach.
  auto block = [](int x, int y, int i, int j) { return x / 4 == i && y / 4 == j; };
  auto input = [&](int x, int y) {
    return block(x, y, 12, 12) || block(x, y, 7, 12) || block(x, y, 14, 6) ? 20.0f : 0.0f;
  };
  iTexture* pInput = gpDevice->MakeInput([&](int x, int y) {
    const float v = input(x, y);
    return cRgb{v, v, v};
  });
  mpEffect->SetBloomActive(true);
  float fKey, fGamma, fGrain, fBright, fWidth, fFalloff;
  cColor tint;
  mpEffect->GetParams(fKey, fGamma, fGrain, fBright, fWidth, tint, fFalloff);
  // A width of 128 gives every level its full weight; a falloff of 0 leaves the first alone.
  ASSERT_FLOAT_EQ(cPostEffect_ToneMapping::GetBloomSizeWeights(128).x, 1);
  // The bright pass takes what lies above the white cut (3.2) times eight times the factor, by 1/8.
  const float fThreshold = 3.2f * 8.0f * fBright * 0.125f;

  struct tCase {
    const char* msName;
    cView mView;
    float mfFalloff;
  };
  // The smaller view's edges fall inside the levels' texels, not on their borders.
  const cView whole{0, 0, kW, kH}, smaller{38, 32, 96, 74};
  const tCase vCases[] = {
      {"whole screen, first level", whole, 0},
      {"smaller view, first level", smaller, 0},
      {"whole screen, three levels", whole, 0.5f},
      {"smaller view, three levels", smaller, 0.5f},
  };
  for (const tCase& c : vCases) {
    const cView& view = c.mView;
    mpEffect->SetParams(fKey, fGamma, fGrain, fBright, 128, cColor(1, 1, 1, 1), c.mfFalloff);
    const cBloomModel bloom(input, view, fThreshold, 128, c.mfFalloff);
    const std::vector<unsigned char> vPixels =
        gpDevice->RenderView(*mpComposite, pInput, cVector2l(view.mlX0, kH - view.mlY1),
                             cVector2l(view.mlX1 - view.mlX0, view.mlY1 - view.mlY0));
    int lChecked = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const float fGot = cPostEffectTestDevice::Pixel(vPixels, x, y).r;
        if (!view.Contains(x, y)) {
          ASSERT_EQ(fGot, 0.0f) << c.msName << ": outside the view at " << x << "," << y;
          continue;
        }
        // The falloff where it is neither saturated nor gone.
        const float fBloom = bloom.At(x, y);
        if (input(x, y) > 0 || fBloom < 0.02f) continue;
        ASSERT_NEAR(fGot, ToneCurve(fBloom), kTolerance) << c.msName << " at " << x << "," << y << ", bloom " << fBloom;
        ++lChecked;
      }
    }
    EXPECT_GT(lChecked, 200) << c.msName;
  }
  // Beside the view's left and lower edges the blocks outside it add nothing: what is left there
  // is the inner block's faint tail.
  const cBloomModel inner([&](int x, int y) { return block(x, y, 12, 12) ? 20.0f : 0.0f; }, smaller, fThreshold, 128,
                          0.5f);
  const cBloomModel view(input, smaller, fThreshold, 128, 0.5f);
  EXPECT_FLOAT_EQ(view.At(38, 50), inner.At(38, 50));
  EXPECT_FLOAT_EQ(view.At(58, 32), inner.At(58, 32));
}

TEST_F(ToneMappingDrawTest, FilmGrainStaysWithinItsStrengthAndVanishesAtZero) {
  iTexture* pInput = gpDevice->MakeInput([](int, int) { return cRgb{0.5f, 0.5f, 0.5f}; });
  const float fPlain = ToneCurve(0.5f);
  // The grain frames' offsets and mirrorings are drawn at random; a fixed seed keeps the run
  // the same alone and among the other tests.
  cMath::Randomize(7);
  mpEffect->SetFilmGrainActive(true);
  float fKey, fGamma, fGrain, fBright, fWidth, fFalloff;
  cColor tint;
  mpEffect->GetParams(fKey, fGamma, fGrain, fBright, fWidth, tint, fFalloff);
  // Intensity 3 at exposure 0: strength 3 * (3.51 - 2.38 * sqrt(0.5)), noise in -0.5..0.5 by 3 %.
  mpEffect->SetParams(fKey, fGamma, 3, fBright, fWidth, tint, fFalloff);
  const float fStrength = cPostEffect_ToneMapping::GetFilmGrainIntensity(3, 0);
  ASSERT_NEAR(fStrength, 3 * (3.51f - 2.38f * std::sqrt(0.5f)), 1e-5f);
  const std::vector<unsigned char> vGrain = gpDevice->Render(*mpComposite, pInput);
  int lChanged = 0, lSamples = 0;
  for (int y = 0; y < kH; y += 3) {
    for (int x = 0; x < kW; x += 3) {
      const float v = cPostEffectTestDevice::Pixel(vGrain, x, y).r;
      EXPECT_LE(std::fabs(v - fPlain), 0.5f * fStrength * 0.03f + kTolerance) << x << "," << y;
      if (std::fabs(v - fPlain) > kTolerance) ++lChanged;
      ++lSamples;
    }
  }
  EXPECT_GT(lChanged, lSamples / 4);

  mpEffect->SetParams(fKey, fGamma, 0, fBright, fWidth, tint, fFalloff);
  const std::vector<unsigned char> vNone = gpDevice->Render(*mpComposite, pInput);
  for (int y = 0; y < kH; y += 3)
    for (int x = 0; x < kW; x += 3) EXPECT_NEAR(cPostEffectTestDevice::Pixel(vNone, x, y).r, fPlain, kTolerance);
}

}  // namespace
}  // namespace vyke
