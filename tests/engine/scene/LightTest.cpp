/*
 * Drives lights through their public setters, UpdateLogic and the save calls, and checks the state
 * that other parts of the engine read back: colour, radius, visibility, bounds and projection.
 * Setters take effect at once on attached billboards and bounding volumes, while fades, flicker
 * and gobo frames advance only through UpdateLogic. Tests that need ticking, attachments or masks
 * create their lights in the fixture's world; those that need only the light's own state build one
 * directly. Saving and loading share one list of member descriptions, which the last test pins by
 * name, order and type code.
 */
#include "engine/scene/Light.h"

#include <gtest/gtest.h>

#include "engine/graphics/TextureAnimation.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// An absolute tolerance for results of arithmetic. Values that should be stored or assigned
// unchanged are compared with EXPECT_EQ instead, so a fade that ends merely close to its target
// still fails.
constexpr float kTol = 1e-5f;

// Compares channel by channel, so a failure names the channel that is off and rounding in a
// product such as 0.5 x 0.5 is tolerated.
void ExpectColor(const cColor& aActual, const cColor& aExpected) {
  EXPECT_NEAR(aActual.r, aExpected.r, kTol);
  EXPECT_NEAR(aActual.g, aExpected.g, kTol);
  EXPECT_NEAR(aActual.b, aExpected.b, kTol);
  EXPECT_NEAR(aActual.a, aExpected.a, kTol);
}

// The tolerance can be widened per call for larger coordinates; the default suits the small
// whole-number positions used here.
void ExpectVector(const cVector3f& aActual, const cVector3f& aExpected, float afTol = kTol) {
  EXPECT_NEAR(aActual.x, aExpected.x, afTol);
  EXPECT_NEAR(aActual.y, aExpected.y, afTol);
  EXPECT_NEAR(aActual.z, aExpected.z, afTol);
}

// Counts visibility notifications alone. Render flag changes are swallowed, so they can't disturb
// the count.
class cCountingRenderCallback : public iRenderableCallback {
 public:
  void OnVisibleChange(iRenderable*) override { ++mlCalls; }
  void OnRenderFlagsChange(iRenderable*) override {}
  int mlCalls = 0;
};

// The world has a name and no subsystems at all, so the lights created in it get empty gobo names,
// and those that flicker get empty sound and particle names: there is nothing to load such files
// with.
class cLightTest : public ::testing::Test {
 protected:
  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

// A fade moves colour and radius linearly: from radius 2 to 5 in 1 s is 3 units per second. The
// spot light's projection has to be rebuilt from the radius the fade leaves behind, not from the
// one it started with.
TEST_F(cLightTest, FadeEndsExactlyOnItsTargetAndTheRadiusDrivesTheSpotProjection) {
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
  pSpot->SetDiffuseColor(cColor(0, 0, 0, 1));
  pSpot->SetRadius(2);
  pSpot->SetNearClipPlane(0.5f);
  pSpot->FadeTo(cColor(1, 0.5f, 0.25f, 1), 5, 1.0f);
  // 0.7 s at 3 units per second gives 2 + 2.1 = 4.1, still short of 5, so the fade goes on.
  pSpot->UpdateLogic(0.7f);
  EXPECT_NEAR(pSpot->GetRadius(), 2 + 3 * 0.7f, 1e-4f);
  EXPECT_TRUE(pSpot->IsFading());
  // The second step would overshoot to 6.2 and past the colour; it lands on the target instead.
  pSpot->UpdateLogic(0.7f);
  EXPECT_FALSE(pSpot->IsFading());
  // Exact equality is deliberate: the final step has to assign the target, since adding up
  // increments would leave a rounding error.
  EXPECT_EQ(pSpot->GetRadius(), 5.0f);
  EXPECT_EQ(pSpot->GetDiffuseColor(), cColor(1, 0.5f, 0.25f, 1));
  // The projection follows the final radius: far 5, near 0.5.
  const cMatrixf& mtxProj = pSpot->GetProjectionMatrix();
  // With far 5 and near 0.5 the two depth terms are -5.5 / 4.5 = -1.2222 and -5 / 4.5 = -1.1111.
  EXPECT_NEAR(mtxProj.m[2][2], -(5 + 0.5f) / (5 - 0.5f), kTol);
  EXPECT_NEAR(mtxProj.m[2][3], -2 * 5 * 0.5f / (5 - 0.5f), kTol);

  cLightPoint* pPoint = mWorld.CreateLightPoint("point", "", false);
  pPoint->SetRadius(1);
  pPoint->FadeTo(cColor(1, 1, 1, 1), 3, 0.5f);
  // One step of twice the fade time must finish the fade and stop at radius 3, not run on to 5.
  pPoint->UpdateLogic(1.0f);
  EXPECT_EQ(pPoint->GetRadius(), 3.0f);
  // The bounding volume follows the faded radius too: its side is the diameter, 2 x 3 = 6.
  EXPECT_NEAR(pPoint->GetBoundingVolume()->GetSize().x, 6, kTol);

  // A time of 0 or less completes on the next step.
  pPoint->FadeTo(cColor(0.5f, 0.5f, 0.5f, 1), 2, -1);
  pPoint->UpdateLogic(0.01f);
  EXPECT_FALSE(pPoint->IsFading());
  EXPECT_EQ(pPoint->GetRadius(), 2.0f);
}

// Visibility needs a colour channel above 0, a brightness above 0 and a radius above 0, and the
// light mode decides whether the colour or its alpha counts.
TEST_F(cLightTest, VisibilityFollowsColourBrightnessRadiusAndLightMode) {
  struct tCase {
    const char* msName;
    cColor mColor;
    float mfBrightness, mfRadius;
    int mlMode;
    bool mbVisible;
  };
  // Each dark case changes one thing from a lit light. In mode 2 an alpha of 0 hides the light
  // even though its colour is white; in mode 3 the same colour keeps it visible, because either
  // part is enough.
  const tCase vCases[] = {
      {"lit", cColor(1, 0, 0, 1), 1, 1, 1, true},
      {"black", cColor(0, 0, 0, 1), 1, 1, 1, false},
      {"negative is black", cColor(-1, 0, -2, 1), 1, 1, 1, false},
      {"brightness 0", cColor(1, 1, 1, 1), 0, 1, 1, false},
      {"radius 0", cColor(1, 1, 1, 1), 1, 0, 1, false},
      {"specular only, alpha 0", cColor(1, 1, 1, 0), 1, 1, 2, false},
      {"both, alpha 0", cColor(1, 1, 1, 0), 1, 1, 3, true},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    // A fresh light for each case keeps one row's settings from leaking into the next.
    cLightPoint light("l", nullptr);
    light.SetDiffuseColor(c.mColor);
    light.SetBrightness(c.mfBrightness);
    light.SetRadius(c.mfRadius);
    light.SetLightMode(c.mlMode);
    EXPECT_EQ(light.IsVisible(), c.mbVisible);
  }
  // A box light looks only at its colour.
  cLightBox box("b", nullptr);
  // One channel above 0 is enough, and the brightness of 0 set next must not matter, unlike for
  // the point lights above.
  box.SetDiffuseColor(cColor(0.2f, 0, 0, 1));
  box.SetBrightness(0);
  EXPECT_TRUE(box.IsVisible());
  box.SetDiffuseColor(cColor(0, 0, 0, 1));
  EXPECT_FALSE(box.IsVisible());
}

// A new light is black, so the first colour counts as a change. The notice depends on the colour
// alone: this light's radius stays at 0, so IsVisible is false throughout, yet the container is
// still told.
TEST_F(cLightTest, ContainerHearsOnlyOfTurningBlackOrBack) {
  cLightPoint light("l", nullptr);
  cCountingRenderCallback callback;
  light.mpContainerCallback = &callback;
  light.SetDiffuseColor(cColor(1, 0, 0, 1));
  EXPECT_EQ(callback.mlCalls, 1);
  // Red to green stays on the lit side, so the count must not move.
  light.SetDiffuseColor(cColor(0, 1, 0, 1));
  EXPECT_EQ(callback.mlCalls, 1);
  light.SetDiffuseColor(cColor(0, 0, 0, 1));
  EXPECT_EQ(callback.mlCalls, 2);
  light.SetVisible(false);
  // Hiding the light may notify the container by itself, so the count starts again from 0 and what
  // follows measures the colour change only.
  callback.mlCalls = 0;
  // Black to white would notify for a shown light; a hidden one stays silent, as nothing changes
  // for the container.
  light.SetDiffuseColor(cColor(1, 1, 1, 1));
  EXPECT_EQ(callback.mlCalls, 0);
}

// An active flicker switches between an on state and an off state, either at once or through a
// fade. The on state is whatever the light looks like when SetFlicker is called, so colour and
// radius must be set before it.
TEST_F(cLightTest, FlickerAlternatesStatesAndFadesBetweenThem) {
  cLightPoint* pLight = mWorld.CreateLightPoint("l", "", false);
  pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
  pLight->SetRadius(4);
  // The arguments give the off colour and radius, then shortest and longest time, sound and
  // particle system for on and the same four for off, then the fade switch with its on and off
  // fade lengths.
  pLight->SetFlicker(cColor(0.1f, 0, 0, 1), 1, 0, 0, "", "", 0, 0, "", "", false, 0, 0, 0, 0);
  EXPECT_FALSE(pLight->GetFlickerActive());
  EXPECT_EQ(pLight->GetFlickerOnColor(), cColor(1, 1, 1, 1));
  EXPECT_EQ(pLight->GetFlickerOnRadius(), 4.0f);
  // Until this call the settings are only stored. The light counts as on when flickering starts,
  // so the first switch is to off.
  pLight->SetFlickerActive(true);
  // With both lengths 0 every step switches.
  for (int i = 0; i < 4; ++i) {
    pLight->UpdateLogic(0.01f);
    // Steps 0 and 2 land on off with radius 1, steps 1 and 3 on on with radius 4.
    const bool bOn = i % 2 == 1;
    EXPECT_EQ(pLight->GetFlickerIsOn(), bOn) << i;
    EXPECT_EQ(pLight->GetRadius(), bOn ? 4.0f : 1.0f);
    EXPECT_EQ(pLight->GetDiffuseColor(), bOn ? cColor(1, 1, 1, 1) : cColor(0.1f, 0, 0, 1));
  }

  // Fading switches: off over 0.5 s, the timer waits for the fade.
  cLightPoint* pFading = mWorld.CreateLightPoint("f", "", false);
  pFading->SetDiffuseColor(cColor(1, 1, 1, 1));
  pFading->SetRadius(2);
  // An on time of 0 makes the first step switch off. Equal shortest and longest times, 10 s and
  // 0.5 s, take chance out of the test.
  pFading->SetFlicker(cColor(0, 0, 0, 1), 0.5f, 0, 0, "", "", 10, 10, "", "", true, 0.5f, 0.5f, 0.5f, 0.5f);
  pFading->SetFlickerActive(true);
  // This step only switches and starts the fade; the fade's own time begins with the next step.
  pFading->UpdateLogic(0.25f);
  EXPECT_FALSE(pFading->GetFlickerIsOn());
  EXPECT_TRUE(pFading->IsFading());
  pFading->UpdateLogic(0.25f);
  // 0.25 s of the 0.5 s fade from white to black has passed, so each colour channel is at 0.5
  // while alpha stays 1.
  ExpectColor(pFading->GetDiffuseColor(), cColor(0.5f, 0.5f, 0.5f, 1));
  pFading->UpdateLogic(0.25f);
  EXPECT_FALSE(pFading->IsFading());
  EXPECT_EQ(pFading->GetRadius(), 0.5f);
  // The fade is over, but an active flicker still has to time its next switch, so the light must
  // go on being updated.
  EXPECT_FALSE(pFading->CanSleep());
  pFading->SetFlickerActive(false);
  EXPECT_TRUE(pFading->CanSleep());
}

// Being awake and being allowed to sleep are separate: a light may be awake with nothing to do.
// Fades, flicker and a running gobo animation forbid sleep.
TEST_F(cLightTest, SleepingAndWakingFollowTheWorkLeft) {
  cLightPoint outside("o", nullptr);
  outside.MarkAsleep();
  // This light was not created by a world, and WakeUp leaves such a light asleep.
  outside.WakeUp();
  EXPECT_FALSE(outside.IsAwake());

  cLightPoint* pLight = mWorld.CreateLightPoint("l", "", false);
  EXPECT_TRUE(pLight->IsAwake());
  // The world keeps its own set of awake lights, which has to agree with the light's flag from
  // creation on.
  EXPECT_EQ(mWorld.GetAwakeLights().count(pLight), 1u);
  EXPECT_TRUE(pLight->CanSleep());

  cTestTexture gobo(3);
  pLight->SetGoboTexture(&gobo);
  EXPECT_EQ(gobo.GetWrapS(), eTextureWrap_ClampToBorder);
  // Having several frames is not work in itself; without an animation mode the frame never has to
  // change.
  EXPECT_TRUE(pLight->CanSleep());
  pLight->SetGoboAnimMode(eTextureAnimMode_Loop);
  pLight->SetGoboAnimFrameTime(0.5f);
  EXPECT_FALSE(pLight->CanSleep());
  // Frames advance with the light's own gobo time: 0, 0.5, 1.0 s.
  for (int lExpected : {0, 1, 2}) {
    // The frame is chosen from the time before the step is added, so the first step of 0.5 s still
    // shows frame 0.
    pLight->UpdateLogic(0.5f);
    EXPECT_EQ(pLight->GetGoboNextFrame(), lExpected);
  }
  // The texture is a local that dies before the fixture's world, so the light must let go of it
  // here or be left with a dangling pointer.
  pLight->SetGoboTexture(nullptr);

  // Switching the entity off lets it sleep whatever it still has to do; any change wakes it.
  pLight->FadeTo(cColor(1, 1, 1, 1), 5, 10);
  EXPECT_FALSE(pLight->CanSleep());
  pLight->SetActive(false);
  EXPECT_TRUE(pLight->CanSleep());
  pLight->MarkAsleep();
  // No WakeUp call is needed: the setter wakes the light, so the unfinished fade can go on.
  pLight->SetActive(true);
  EXPECT_TRUE(pLight->IsAwake());
}

// A billboard is attached with a base colour and a base brightness, and the light's own values are
// multiplied into these whenever they change. The base must be kept apart from the result, or
// repeated changes would compound.
TEST_F(cLightTest, AttachedBillboardsFollowColourBrightnessAndVisibilityUntilDestroyed) {
  cLightPoint* pLight = mWorld.CreateLightPoint("l", "", false);
  pLight->SetDiffuseColor(cColor(0.5f, 1, 1, 0.2f));
  pLight->SetBrightness(2);
  cBillboard* pKept = mWorld.CreateBillboard("kept", cVector2f(1, 1), eBillboardType_Point, "", false);
  cBillboard* pGone = mWorld.CreateBillboard("gone", cVector2f(1, 1), eBillboardType_Point, "", false);
  pLight->AttachBillboard(pKept, cColor(1, 0.5f, 1, 0.5f), 0.25f);
  pLight->AttachBillboard(pGone, cColor(1, 1, 1, 1), 1);
  // Light (0.5, 1, 1) times base (1, 0.5, 1) gives (0.5, 0.5, 1). Alpha stays the base's 0.5; the
  // light's 0.2 is not used.
  ExpectColor(pKept->GetColor(), cColor(0.5f, 0.5f, 1, 0.5f));
  // Light brightness 2 times base 0.25 gives 0.5.
  EXPECT_NEAR(pKept->GetBrightness(), 0.5f, kTol);

  // Destroying a billboard must also take it off the light's list, or the colour change that
  // follows would write to a deleted object.
  mWorld.DestroyBillboard(pGone);
  pLight->SetDiffuseColor(cColor(1, 0, 1, 1));
  ExpectColor(pKept->GetColor(), cColor(1, 0, 1, 0.5f));
  EXPECT_EQ(pLight->GetAttachedBillboards().size(), 1u);
  pLight->SetBrightness(4);
  // 4 x 0.25 = 1, worked out from the base again and not from the 0.5 of before.
  EXPECT_NEAR(pKept->GetBrightness(), 1.0f, kTol);
  pLight->SetVisible(false);
  EXPECT_FALSE(pKept->IsVisible());

  // Removal cuts the link but resets nothing: the billboard keeps the last colour it was given.
  pLight->RemoveBillboard(pKept);
  pLight->SetDiffuseColor(cColor(0.1f, 0.1f, 0.1f, 1));
  ExpectColor(pKept->GetColor(), cColor(1, 0, 1, 0.5f));
}

// The bounding volume is fetched once and read through the same pointer after each change, so mask
// changes have to reach the light's own volume object.
TEST_F(cLightTest, PointLightBoundsItsSphereClippedToItsMask) {
  cLightPoint* pLight = mWorld.CreateLightPoint("l", "", false);
  pLight->SetRadius(2);
  pLight->SetPosition(cVector3f(1, 2, 3));
  cBoundingVolume* pBV = pLight->GetBoundingVolume();
  // Centre (1, 2, 3) with radius 2 spans -1 to 3, 0 to 4 and 1 to 5.
  ExpectVector(pBV->GetMin(), cVector3f(-1, 0, 1));
  ExpectVector(pBV->GetMax(), cVector3f(3, 4, 5));

  cLightMaskBox* pMask = mWorld.CreateLightMaskBox("mask");
  pMask->SetBoxSize(cVector3f(2, 2, 2));
  pMask->SetPosition(cVector3f(0, 0, 0));
  pLight->SetMask(pMask);
  // The mask spans -1 to 1 on each axis. Overlapped with the sphere's box that leaves x -1 to 1
  // and y 0 to 1, while z only touches at 1 and has no thickness.
  ExpectVector(pBV->GetMin(), cVector3f(-1, 0, 1));
  ExpectVector(pBV->GetMax(), cVector3f(1, 1, 1));

  // Destroying the mask detaches it first, and the light's volume is whole again.
  mWorld.DestroyLightMaskBox(pMask);
  EXPECT_EQ(pLight->GetMask(), nullptr);
  ExpectVector(pBV->GetMin(), cVector3f(-1, 0, 1));
  ExpectVector(pBV->GetMax(), cVector3f(3, 4, 5));

  // A radius of 0 gives an empty volume, which must still sit at the light's position and not at
  // the origin.
  cLightPoint dark("dark", nullptr);
  dark.SetPosition(cVector3f(4, 5, 6));
  ExpectVector(dark.GetBoundingVolume()->GetSize(), cVector3f(0, 0, 0));
  ExpectVector(dark.GetBoundingVolume()->GetWorldCenter(), cVector3f(4, 5, 6));
  // The renderers' near clip of a point light.
  EXPECT_EQ(dark.GetTypeSpecificScalar(), 0.05f);
}

// Sends a light's state through a save and back into a light with other values.
TEST_F(cLightTest, SavedStateComesBackWithTheGoboAnimation) {
  cLightPoint saved("s", nullptr);
  saved.SetDiffuseColor(cColor(0.25f, 0.5f, 0.75f, 1));
  saved.SetRadius(7);
  saved.SetShadowMapResolution(eShadowMapResolution_Medium);
  // The lengths and names all differ, so two members swapped on the way would show.
  saved.SetFlicker(cColor(0, 0, 0, 1), 2, 1, 2, "on.snt", "on.ps", 3, 4, "off.snt", "off.ps", true, 0.1f, 0.2f,
                   0.3f, 0.4f);
  // No gobo texture is set: the animation settings belong to the light and are saved without one.
  saved.SetGoboAnimMode(eTextureAnimMode_Oscillate);
  saved.SetGoboAnimFrameTime(0.25f);
  saved.SetGoboAnimStartTime(1.5f);
  tMemberVarInfoList lstVars;
  // One list describes the members for both directions, so saving and loading can't disagree about
  // names or types.
  saved.AddScriptableMemberVars(lstVars, 0);
  cSavedClassData data("l", "cLightPoint", 0, "");
  saved.SaveScriptableVars(&data, lstVars, 0);

  cLightPoint loaded("other", nullptr);
  // Put to sleep first, so that being awake afterwards can only come from loading.
  loaded.MarkAsleep();
  loaded.LoadScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(loaded.GetDiffuseColor(), cColor(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(loaded.GetRadius(), 7.0f);
  EXPECT_EQ(loaded.GetShadowMapResolution(), eShadowMapResolution_Medium);
  EXPECT_EQ(loaded.GetFlickerOffSound(), "off.snt");
  EXPECT_EQ(loaded.GetFlickerOnPS(), "on.ps");
  EXPECT_EQ(loaded.GetFlickerOffFadeMaxLength(), 0.4f);
  EXPECT_EQ(loaded.GetGoboAnimMode(), eTextureAnimMode_Oscillate);
  EXPECT_EQ(loaded.GetGoboAnimFrameTime(), 0.25f);
  EXPECT_EQ(loaded.GetGoboAnimStartTime(), 1.5f);
  EXPECT_TRUE(loaded.IsAwake());
  // The volume follows the loaded radius.
  EXPECT_NEAR(loaded.GetBoundingVolume()->GetSize().x, 14, kTol);
}

// The value 3 is refused although eShadowMapResolution_LastEnum is 4, so comparing with that
// enumerator would not be a sufficient check on loading.
TEST_F(cLightTest, ASavedShadowMapResolutionOutsideTheKnownOnesIsRefused) {
  for (int32_t lSaved : {-1, 3, 4, 1000}) {
    cLightPoint saved("s", nullptr);
    // The setter takes the number as it is, which is how a bad value gets into the save.
    saved.SetShadowMapResolution(static_cast<eShadowMapResolution>(lSaved));
    saved.SetRadius(3);
    tMemberVarInfoList lstVars;
    saved.AddScriptableMemberVars(lstVars, 0);
    cSavedClassData data("l", "cLightPoint", 0, "");
    saved.SaveScriptableVars(&data, lstVars, 0);

    cLightPoint loaded("other", nullptr);
    // Low differs from a new light's High, so the check can tell keeping the current value from
    // falling back to the default.
    loaded.SetShadowMapResolution(eShadowMapResolution_Low);
    test::cLogCapture log;
    loaded.LoadScriptableVars(&data, lstVars, 0);
    EXPECT_EQ(loaded.GetShadowMapResolution(), eShadowMapResolution_Low) << lSaved;
    // The comma ends the number, so a longer number that merely starts the same doesn't match.
    EXPECT_EQ(log.CountContaining("has a saved shadow-map resolution of " + std::to_string(lSaved) + ","), 1)
        << lSaved;
    EXPECT_EQ(loaded.GetRadius(), 3.0f) << lSaved;  // the rest of the state still loads
  }
}

// Pins what new lights and existing saves rely on: default values, enum numbers, and the names,
// order and type codes of the saved members. Renaming or moving a member fails here.
TEST_F(cLightTest, ANewLightStartsFromItsDefaultsAndSavesItsMembersInOrder) {
  // Declared before the lights, so they are destroyed after them and no light outlives its gobo.
  cTestTexture pointGobo(3), sunGobo(3);
  cLightPoint light("l", nullptr);
  EXPECT_EQ(light.GetLightType(), eLightType_Point);
  EXPECT_EQ(light.GetLightMode(), 1);
  EXPECT_FALSE(light.GetCheapGobo());
  EXPECT_EQ(light.GetShadowMapResolution(), eShadowMapResolution_High);
  EXPECT_EQ(light.GetShadowMapBlurAmount(), 6.0f);
  EXPECT_FALSE(light.GetOcclusionCullShadowCasters());
  EXPECT_EQ(light.GetBrightness(), 1.0f);
  EXPECT_EQ(light.GetDiffuseColor(), cColor(0, 0, 0, 1));
  EXPECT_EQ(light.GetDefaultDiffuseColor(), cColor(0, 0, 0, 1));
  EXPECT_EQ(light.GetSpecularColor(), cColor(0, 0, 0, 1));
  EXPECT_EQ(light.GetSourceRadius(), 0.0f);
  EXPECT_EQ(light.GetRadius(), 0.0f);
  EXPECT_EQ(light.GetFalloffPow(), 1.0f);
  EXPECT_EQ(light.GetTranslucency(), 1.0f);
  EXPECT_FALSE(light.GetCastShadows());
  EXPECT_EQ(light.GetShadowCastersAffected(), 3);
  EXPECT_EQ(light.GetShadowMapBiasMul(), 1.0f);
  EXPECT_EQ(light.GetShadowMapSlopeScaleBiasMul(), 1.0f);
  EXPECT_FALSE(light.GetCastTerrainShadow());
  EXPECT_FALSE(light.IsFading());
  EXPECT_FALSE(light.GetFlickerActive());
  EXPECT_EQ(light.GetGoboTexture(), nullptr);
  EXPECT_EQ(light.GetGoboNextFrame(), 0);
  EXPECT_EQ(light.GetGoboAnimMode(), eTextureAnimMode_None);
  EXPECT_EQ(light.GetGoboAnimFrameTime(), 1.0f);
  EXPECT_EQ(light.GetGoboAnimStartTime(), 0.0f);
  EXPECT_EQ(light.GetMask(), nullptr);
  EXPECT_EQ(light.GetRenderType(), eRenderableType_Light);
  // Compared as a plain number, so an enumerator inserted before this one is noticed.
  EXPECT_EQ(static_cast<int>(eRenderableType_Light), 2);
  EXPECT_EQ(light.GetMaterial(), nullptr);
  EXPECT_EQ(light.GetVertexBuffer(), nullptr);
  EXPECT_NEAR(light.GetTypeSpecificScalar(), 0.05f, 1e-7f);
  EXPECT_EQ(static_cast<int>(eShadowMapResolution_LastEnum), 4);
  EXPECT_EQ(static_cast<int>(eLightType_Directional), 3);

  // The renderable entity's members from one group up, then the light's own with their type codes.
  const struct {
    const char* mpName;
    int mlType;
  } kOwn[] = {{"mShadowMapResolution", 28},
              {"mfShadowMapBlurAmount", 9},
              {"mbOcclusionCullShadowCasters", 0},
              {"mDiffuseColor", 21},
              {"mDefaultDiffuseColor", 21},
              {"mSpecularColor", 21},
              {"mfSourceRadius", 9},
              {"mfRadius", 9},
              {"mfFalloffPow", 9},
              {"mfBrightness", 9},
              {"mbCastShadows", 0},
              {"mlShadowCastersAffected", 5},
              {"mfShadowMapBiasMul", 9},
              {"mfShadowMapSlopeScaleBiasMul", 9},
              {"mbCastTerrainShadow", 0},
              {"mColAdd", 21},
              {"mfRadiusAdd", 9},
              {"mDestCol", 21},
              {"mfDestRadius", 9},
              {"mfFadeTime", 9},
              {"mbFlickering", 0},
              {"msFlickerOffSound", 23},
              {"msFlickerOnSound", 23},
              {"msFlickerOffPS", 23},
              {"msFlickerOnPS", 23},
              {"mfFlickerOnMinLength", 9},
              {"mfFlickerOffMinLength", 9},
              {"mfFlickerOnMaxLength", 9},
              {"mfFlickerOffMaxLength", 9},
              {"mFlickerOffColor", 21},
              {"mfFlickerOffRadius", 9},
              {"mbFlickerFade", 0},
              {"mfFlickerOnFadeMinLength", 9},
              {"mfFlickerOnFadeMaxLength", 9},
              {"mfFlickerOffFadeMinLength", 9},
              {"mfFlickerOffFadeMaxLength", 9},
              {"mFlickerOnColor", 21},
              {"mfFlickerOnRadius", 9},
              {"mbFlickerOn", 0},
              {"mfFlickerTime", 9},
              {"mfFlickerStateLength", 9},
              {"mfGoboAnimTime", 9},
              {"mbCheapGobo", 0},
              {"mfTranslucency", 9}};
  tMemberVarInfoList lstVars;
  // The qualified call bypasses the override of the point light, so the list ends with the members
  // iLight itself adds.
  light.iLight::AddScriptableMemberVars(lstVars, 0);
  // Makes sure that inherited members exist and that the unsigned subtraction below can't wrap
  // around.
  ASSERT_GT(lstVars.size(), std::size(kOwn));
  auto it = lstVars.begin();
  // Inherited members come first, with a level of 1 or more; level 0 marks the class's own.
  for (size_t i = lstVars.size() - std::size(kOwn); i > 0; --i, ++it) EXPECT_GE(it->mlLevel, 1) << it->msName;
  for (const auto& v : kOwn) {
    EXPECT_EQ(it->msName, v.mpName);
    EXPECT_EQ(it->mlLevel, 0) << v.mpName;
    EXPECT_EQ(it->mlType, v.mlType) << v.mpName;
    ++it;
  }
  // The gobo animation follows as three named values.
  light.SetGoboAnimStartTime(2.5f);
  light.SetGoboAnimMode(eTextureAnimMode_Loop);
  cSavedClassData data("l", "cLightPoint", 0, "");
  // These three values are not in the member list; SaveScriptableVars writes them itself under
  // dotted names.
  light.iLight::SaveScriptableVars(&data, lstVars, 0);
  EXPECT_EQ(iScriptableBaseClass::LoadVarFloat(&data, "mpGoboAnimController.FrameTime"), 1.0f);
  EXPECT_EQ(iScriptableBaseClass::LoadVarFloat(&data, "mpGoboAnimController.StartTime"), 2.5f);
  EXPECT_EQ(iScriptableBaseClass::LoadVarInt(&data, "mpGoboAnimController.AnimMode"),
            static_cast<int>(eTextureAnimMode_Loop));

  // A gobo is clamped to its border and filtered trilinearly, except a directional light's,
  // which repeats.
  light.SetGoboTexture(&pointGobo);
  for (eTextureWrap wrap : {pointGobo.GetWrapS(), pointGobo.GetWrapT(), pointGobo.GetWrapR()})
    EXPECT_EQ(wrap, eTextureWrap_ClampToBorder);
  EXPECT_EQ(pointGobo.GetFilter(), eTextureFilter_Trilinear);
  cLightDirectional sun("sun", nullptr);
  sun.SetGoboTexture(&sunGobo);
  for (eTextureWrap wrap : {sunGobo.GetWrapS(), sunGobo.GetWrapT(), sunGobo.GetWrapR()})
    EXPECT_EQ(wrap, eTextureWrap_Repeat);

  // A mask box saves only what an entity saves: its size is not part of it.
  cLightMaskBox mask("mask");
  EXPECT_EQ(mask.GetEntityType(), eEntityType_LightMaskBox);
  EXPECT_EQ(static_cast<int>(eEntityType_LightMaskBox), 19);
  EXPECT_EQ(mask.GetScriptableClassName(), "cLightMaskBox");
  EXPECT_EQ(mask.GetBoxSize(), cVector3f(1, 1, 1));
  tMemberVarInfoList lstMaskVars;
  mask.AddScriptableMemberVars(lstMaskVars, 0);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(lstMaskVars.empty());
  for (const cMemberVarInfo& var : lstMaskVars) {
    // No entry at level 0 means the mask box adds no members of its own.
    EXPECT_EQ(var.mlLevel, 1) << var.msName;
    EXPECT_NE(var.msName, "mvBoxSize");
  }
}

}  // namespace
}  // namespace vyke
