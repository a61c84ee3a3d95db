// The screen-space image effects without a device: what switches them on and off, the
// chromatic aberration's offsets and colours, the trail's blend weight, and saving.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/PostEffect_ChromaticAberration.h"
#include "engine/graphics/PostEffect_FXAA.h"
#include "engine/graphics/PostEffect_ImageFadeFX.h"
#include "engine/graphics/PostEffect_ImageTrail.h"
#include "engine/graphics/PostEffect_RadialBlur.h"
#include "engine/graphics/PostEffect_VideoDistortion.h"
#include "engine/system/SavedClassData.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Exercises six post effects purely on the CPU, passing null for the first two constructor
// arguments because no case here draws. Each test builds an effect type first and hands it to the
// effect, sets parameters, then reads back the active flag, the computed values or the saved
// variables. The early tests pin down single rules with worked numbers. The last one runs every
// effect through the same save and load round trip from a table, so an effect with new saved
// values needs a row there that matches its save order.
TEST(ImageEffects, AmountsAndAlphaDecideWhetherAnEffectRuns) {
  cPostEffectType_ChromaticAberration chromaType(nullptr, nullptr);
  cPostEffect_ChromaticAberration chroma(nullptr, nullptr, &chromaType);
  // A new one has amount 0, so its own defaults leave it off until the amount is positive.
  chroma.SetParams(chromaType.GetDefaultParams());
  // SetParams works out the active flag from the values it is given, so handing over the type's
  // defaults is enough to switch the effect off.
  EXPECT_FALSE(chroma.IsActive());
  cPostEffectParams_ChromaticAberration block;
  block.mfAmount = 0.1f;
  chroma.SetParams(&block);
  EXPECT_TRUE(chroma.IsActive());
  // A block of another kind changes nothing.
  cPostEffectParams_RadialBlur other;
  // The block's type decides whether it is accepted. A radial blur block is ignored here, so the
  // amount read back below is still the 0.1 from the earlier block.
  chroma.SetParams(&other);
  float fAmount, fRotation, fHue;
  cVector2f vOffset;
  chroma.GetParams(fAmount, fRotation, fHue, vOffset);
  EXPECT_FLOAT_EQ(fAmount, 0.1f);
  // Reset restores the defaults and leaves the flag.
  chroma.Reset();
  // The amount drops to 0 but the effect still reports active, because here Reset does not work
  // the flag out again as SetParams does. The radial blur below behaves differently.
  chroma.GetParams(fAmount, fRotation, fHue, vOffset);
  EXPECT_FLOAT_EQ(fAmount, 0);
  EXPECT_TRUE(chroma.IsActive());

  cPostEffectType_RadialBlur blurType(nullptr, nullptr);
  cPostEffect_RadialBlur blur(nullptr, nullptr, &blurType);
  // Alpha is the deciding value for the blur, not size: a size of 10 with alpha 0 stays off, while
  // 0.06 with alpha 0.5 runs.
  blur.SetParams(10, 0, 0);
  EXPECT_FALSE(blur.IsActive());
  blur.SetParams(0.06f, 0.5f, 0);
  EXPECT_TRUE(blur.IsActive());
  // Unlike the chromatic aberration, resetting the blur also turns it off, so the two Reset
  // methods are not interchangeable.
  blur.Reset();
  EXPECT_FALSE(blur.IsActive());
}

TEST(ImageEffects, ChromaticAberrationHuesAddToWhiteAndOffsetsFollowTheRotation) {
  cPostEffectType_ChromaticAberration type(nullptr, nullptr);
  cPostEffect_ChromaticAberration chroma(nullptr, nullptr, &type);
  // The rotation is a quarter turn in radians, which puts the whole shift on the x axis and leaves
  // y at 0. The zero offset keeps the middle copy in place.
  chroma.SetParams(0.01f, 1.5707964f, 0, cVector2f(0, 0));
  cVector2f vOffsets[3];
  cColor vColors[3];
  chroma.GetOffsetsAndColors(cVector2l(1280, 720), vOffsets, vColors);
  // With hue 0 the three copies carry pure red, green and blue, in that order. Each has alpha one
  // third.
  const cColor vWant[3] = {cColor(1, 0, 0, 1 / 3.0f), cColor(0, 1, 0, 1 / 3.0f), cColor(0, 0, 1, 1 / 3.0f)};
  // The amount is scaled by height over width on x: 0.01 * 720 / 1280 = 0.005625. The first and
  // last copies move by the same distance in opposite directions.
  const cVector2f vWantOffsets[3] = {cVector2f(0.005625f, 0), cVector2f(0, 0), cVector2f(-0.005625f, 0)};
  for (int i = 0; i < 3; ++i) {
    // The tolerance absorbs rounding from the trigonometry, since the float quarter turn is not
    // exact. The streamed index tells which of the three copies failed.
    EXPECT_NEAR(vColors[i].r, vWant[i].r, 1e-6f) << i;
    EXPECT_NEAR(vColors[i].g, vWant[i].g, 1e-6f) << i;
    EXPECT_NEAR(vColors[i].b, vWant[i].b, 1e-6f) << i;
    EXPECT_NEAR(vColors[i].a, vWant[i].a, 1e-6f) << i;
    EXPECT_NEAR(vOffsets[i].x, vWantOffsets[i].x, 1e-6f) << i;
    EXPECT_NEAR(vOffsets[i].y, vWantOffsets[i].y, 1e-6f) << i;
  }
  // Any hue: the three colours still add up to white.
  chroma.SetParams(0.01f, 0.3f, 77, cVector2f(0.5f, 0));
  // The offset is itself multiplied by the amount and the aspect correction, so the middle copy's
  // x is 0.5 * 0.01 * 480 / 640 = 0.00375. Neither rotation nor hue enters into it.
  chroma.GetOffsetsAndColors(cVector2l(640, 480), vOffsets, vColors);
  // The sum is taken per channel across the copies. If it were not 1, areas where the three copies
  // agree would change colour or brightness.
  EXPECT_NEAR(vColors[0].r + vColors[1].r + vColors[2].r, 1, 1e-5f);
  EXPECT_NEAR(vColors[0].g + vColors[1].g + vColors[2].g, 1, 1e-5f);
  EXPECT_NEAR(vColors[0].b + vColors[1].b + vColors[2].b, 1, 1e-5f);
  // The middle copy is shifted by the offset alone.
  EXPECT_NEAR(vOffsets[1].x, 0.5f * 480 * 0.01f / 640, 1e-6f);
}

TEST(ImageEffects, TrailWeightDependsOnTheFrameTime) {
  // The exponent grows with the amount and shrinks as the frame gets longer: 0.3 at 1/60 s gives
  // -0.27, a weight of about 0.763.
  EXPECT_NEAR(cPostEffect_ImageTrail::GetBlendAlpha(0.3f, 1 / 60.0f), std::exp(-0.27f), 1e-6f);
  EXPECT_NEAR(cPostEffect_ImageTrail::GetBlendAlpha(0.3f, 1 / 60.0f), 0.763f, 0.001f);
  // Halving the frame time doubles the exponent to -0.54, so the new frame weighs less, about
  // 0.583, and more of the trail remains.
  EXPECT_NEAR(cPostEffect_ImageTrail::GetBlendAlpha(0.3f, 1 / 120.0f), 0.583f, 0.001f);
  // A frame that took no time keeps the trail; with no amount the new frame is drawn whole.
  EXPECT_EQ(cPostEffect_ImageTrail::GetBlendAlpha(0.3f, 0), 0.0f);
  // Amount and time are both zero here, and the amount has to win. Dividing one by the other would
  // give NaN, so this pair needs an answer of its own.
  EXPECT_EQ(cPostEffect_ImageTrail::GetBlendAlpha(0, 0), 1.0f);
  EXPECT_EQ(cPostEffect_ImageTrail::GetBlendAlpha(0, 1 / 60.0f), 1.0f);
}

TEST(ImageEffects, VideoDistortionSavesItsParametersAndFlags) {
  cPostEffectType_VideoDistortion type(nullptr, nullptr);
  cPostEffect_VideoDistortion saved(nullptr, nullptr, &type);
  saved.SetParams(0.5f, 3, 0.2f, 2, cVector2f(0.1f, 0.2f), cVector2f(0.3f, 0.4f));
  saved.SetDisabled(true);
  tMemberVarInfoList lstVars;
  saved.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("video", "cPostEffect_VideoDistortion", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);

  cPostEffect_VideoDistortion loaded(nullptr, nullptr, &type);
  // Starts from the opposite of the saved flag, so the active check at the end can only pass if
  // loading really wrote it.
  loaded.SetActive(false);
  tMemberVarInfoList lstLoadedVars;
  loaded.AddScriptableMemberVars(lstLoadedVars, 0);
  // Loading goes through the variable list built from the receiving effect, while the values come
  // from the data that the first effect filled.
  loaded.LoadScriptableVars(&data, lstLoadedVars, 0);
  float f[4];
  cVector2f vOffset, vBend;
  loaded.GetParams(f[0], f[1], f[2], f[3], vOffset, vBend);
  EXPECT_FLOAT_EQ(f[0], 0.5f);
  EXPECT_FLOAT_EQ(f[1], 3);
  EXPECT_FLOAT_EQ(f[2], 0.2f);
  EXPECT_FLOAT_EQ(f[3], 2);
  EXPECT_EQ(vOffset, cVector2f(0.1f, 0.2f));
  EXPECT_EQ(vBend, cVector2f(0.3f, 0.4f));
  // Both flags come back as they were saved.
  EXPECT_TRUE(loaded.IsDisabled());
  EXPECT_TRUE(loaded.IsActive());
}

// The names an effect saves, in order.
std::vector<std::string> SavedNames(cSavedClassData& aData) {
  std::vector<std::string> vNames;
  // Keeps the order of the saved variables, so comparing the result with an expected list checks
  // order as well as presence.
  for (const cSavedVarData& var : aData.GetVars()) vNames.push_back(var.msName);
  return vNames;
}

// Runs one table row per effect through the same steps: create, set, save, compare the names, then
// load into a second effect with the active flag both on and off.
TEST(ImageEffects, EachEffectSavesItsFloatsInOrderAndLoadsThemWithoutTouchingItsFlags) {
  struct tCase {
    // The bare effect name. It is compared with the type's name and also appended to the class
    // name prefixes of both the type and the effect.
    const char* msName;
    // Both factories return raw pointers from new. The loop below takes ownership of them at once
    // with unique_ptr.
    std::function<iPostEffectType*()> mMakeType;
    std::function<iPostEffect*(iPostEffectType*)> mMakeEffect;
    // Sets values away from the defaults (and switches the effect on or off by them).
    std::function<void(iPostEffect*)> mSet;
    // Full names as they appear in the saved data. A vector member takes two entries, x before y.
    std::vector<std::string> mvFloats;
    // The values read back, as floats in the order saved.
    std::function<std::vector<float>(iPostEffect*)> mGet;
  };
  // The FXAA row has no values: its setter does nothing and its name list is empty, so for it the
  // round trip checks the two flags alone.
  const tCase vCases[] = {
      {"FXAA", [] { return new cPostEffectType_FXAA(nullptr, nullptr); },
       [](iPostEffectType* t) { return new cPostEffect_FXAA(nullptr, nullptr, t); }, [](iPostEffect*) {}, {},
       [](iPostEffect*) { return std::vector<float>{}; }},
      {"ImageFadeFX", [] { return new cPostEffectType_ImageFadeFX(nullptr, nullptr); },
       [](iPostEffectType* t) { return new cPostEffect_ImageFadeFX(nullptr, nullptr, t); },
       [](iPostEffect* e) {
         // The textures are not saved.
         static cTestTexture sFade(1, "fade", cVector3l(4, 4, 1));
         // The texture is static because the effect is used after this lambda returns, and a local
         // one would be gone by then. One texture serves for all three slots.
         static_cast<cPostEffect_ImageFadeFX*>(e)->SetParams(0.4f, &sFade, &sFade, &sFade);
       },
       {"mParams.mfAmount"},
       [](iPostEffect* e) {
         float f;
         static_cast<cPostEffect_ImageFadeFX*>(e)->GetParams(f);
         return std::vector<float>{f};
       }},
      {"VideoDistortion", [] { return new cPostEffectType_VideoDistortion(nullptr, nullptr); },
       [](iPostEffectType* t) { return new cPostEffect_VideoDistortion(nullptr, nullptr, t); },
       [](iPostEffect* e) {
         static_cast<cPostEffect_VideoDistortion*>(e)->SetParams(0.5f, 3, 0.2f, 2, cVector2f(0.1f, 0.2f),
                                                                 cVector2f(0.3f, 0.4f));
       },
       {"mParams.mfAmount", "mParams.mfRandomSeed", "mParams.mfLineDensity", "mParams.mfOffsetMul",
        "mParams.mvScreenOffset.x", "mParams.mvScreenOffset.y", "mParams.mvScreenBendAmount.x",
        "mParams.mvScreenBendAmount.y"},
       [](iPostEffect* e) {
         float f[4];
         cVector2f o, b;
         static_cast<cPostEffect_VideoDistortion*>(e)->GetParams(f[0], f[1], f[2], f[3], o, b);
         // The vectors are flattened to x, y so that the order matches the eight names above.
         return std::vector<float>{f[0], f[1], f[2], f[3], o.x, o.y, b.x, b.y};
       }},
      {"ChromaticAberration", [] { return new cPostEffectType_ChromaticAberration(nullptr, nullptr); },
       [](iPostEffectType* t) { return new cPostEffect_ChromaticAberration(nullptr, nullptr, t); },
       [](iPostEffect* e) {
         static_cast<cPostEffect_ChromaticAberration*>(e)->SetParams(0.02f, 0.5f, 90, cVector2f(0.25f, -0.5f));
       },
       {"mParams.mfAmount", "mParams.mfRotation", "mParams.mfHue", "mParams.mvOffset.x", "mParams.mvOffset.y"},
       [](iPostEffect* e) {
         float a, r, h;
         cVector2f o;
         static_cast<cPostEffect_ChromaticAberration*>(e)->GetParams(a, r, h, o);
         return std::vector<float>{a, r, h, o.x, o.y};
       }},
      {"RadialBlur", [] { return new cPostEffectType_RadialBlur(nullptr, nullptr); },
       [](iPostEffectType* t) { return new cPostEffect_RadialBlur(nullptr, nullptr, t); },
       [](iPostEffect* e) { static_cast<cPostEffect_RadialBlur*>(e)->SetParams(0.1f, 0.6f, 0.2f); },
       {"mParams.mfSize", "mParams.mfAlpha", "mParams.mfBlurStartDist"},
       [](iPostEffect* e) {
         float s, a, d;
         static_cast<cPostEffect_RadialBlur*>(e)->GetParams(s, a, d);
         return std::vector<float>{s, a, d};
       }},
      {"ImageTrail", [] { return new cPostEffectType_ImageTrail(nullptr, nullptr); },
       [](iPostEffectType* t) { return new cPostEffect_ImageTrail(nullptr, nullptr, t); },
       [](iPostEffect* e) { static_cast<cPostEffect_ImageTrail*>(e)->SetParams(0.7f); }, {"mParams.mfAmount"},
       [](iPostEffect* e) {
         float f;
         static_cast<cPostEffect_ImageTrail*>(e)->GetParams(f);
         return std::vector<float>{f};
       }},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    // Declared before the effects that are built from it, so it is destroyed after them.
    std::unique_ptr<iPostEffectType> pType(c.mMakeType());
    EXPECT_EQ(pType->GetName(), c.msName);
    EXPECT_EQ(pType->GetScriptableClassName(), std::string("cPostEffectType_") + c.msName);
    std::unique_ptr<iPostEffect> pSaved(c.mMakeEffect(pType.get()));
    EXPECT_EQ(pSaved->GetScriptableClassName(), std::string("cPostEffect_") + c.msName);
    c.mSet(pSaved.get());
    // Set once, and it stays set for both passes of the inner loop, which is why each loaded
    // effect is expected to be disabled.
    pSaved->SetDisabled(true);

    // Only the base's two flags are registered; the floats follow them, in the table's order.
    tMemberVarInfoList lstVars;
    pSaved->AddScriptableMemberVars(lstVars, 0);
    cSavedClassData data("effect", pSaved->GetScriptableClassName(), 0, "");
    pSaved->SaveScriptableVars(&data, lstVars, 0);
    // The flags come first. For ImageTrail the full expected list is mbDisabled, mbActive,
    // mParams.mfAmount.
    std::vector<std::string> vWant = {"mbDisabled", "mbActive"};
    vWant.insert(vWant.end(), c.mvFloats.begin(), c.mvFloats.end());
    EXPECT_EQ(SavedNames(data), vWant);

    // A loaded effect takes the values and both flags as saved, even where the amounts would
    // say otherwise: the saved active flag is loaded over, not worked out again.
    for (bool bActive : {true, false}) {
      // Overrides whatever the setter derived from the amounts. Trying both values guarantees that
      // one pass disagrees with them.
      pSaved->SetActive(bActive);
      // Each pass saves into fresh data, so nothing from the name check or the previous pass can
      // be loaded by mistake.
      cSavedClassData flagged("effect", pSaved->GetScriptableClassName(), 0, "");
      pSaved->SaveScriptableVars(&flagged, lstVars, 0);
      std::unique_ptr<iPostEffect> pLoaded(c.mMakeEffect(pType.get()));
      // The receiver starts with the opposite flag, so a load that skipped it would fail the last
      // check.
      pLoaded->SetActive(!bActive);
      tMemberVarInfoList lstLoadedVars;
      pLoaded->AddScriptableMemberVars(lstLoadedVars, 0);
      pLoaded->LoadScriptableVars(&flagged, lstLoadedVars, 0);
      // The floats are compared exactly, without a tolerance, so saving and loading must not round
      // them.
      EXPECT_EQ(c.mGet(pLoaded.get()), c.mGet(pSaved.get()));
      EXPECT_TRUE(pLoaded->IsDisabled());
      EXPECT_EQ(pLoaded->IsActive(), bActive);
    }
  }
}

}  // namespace
}  // namespace vyke
