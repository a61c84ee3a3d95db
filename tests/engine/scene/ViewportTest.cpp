/*
 * Drives viewports, the worlds they show and the tone mapping effects in their composites, and
 * checks what each switch leaves behind. Scenes and worlds are built with null collaborators, so
 * no renderer runs; results are read back from flags, stored pointers and logs. Setting a world
 * moves the audible flag and starts a grading fade on the viewport's tone mapping effects, which
 * is why most tests build scene, world, composite and viewport together. The later tests cover the
 * state a reset clears, the lists that accept duplicates, and the flags that go through saved
 * class data.
 */
#include "engine/scene/Viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PostEffect_FXAA.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Turns an id into a distinct address, so 3 gives 0x3000, while 0 would give null. Nothing lives
// there: pass it only where the pointer is stored or compared, never where it is read. Some tests
// cast it on to other pointer types under the same rule.
iTexture* FakeTexture(int alId) { return reinterpret_cast<iTexture*>(static_cast<intptr_t>(0x1000 * alId)); }

// Tone mapping reads a grading table's shape, so fades need a real cube-shaped volume.
class cGradingTexture : public cTestTexture {
 public:
  // The three equal sides make the volume a cube; the type is set in the body, once the base has
  // been constructed.
  cGradingTexture() : cTestTexture(1, "grading", cVector3l(4, 4, 4)) { mType = eTextureType_3D; }
};
// The tables are static, so an id gives the same address in each test and the table outlives the
// effects that point at it. The mask wraps ids into the eight slots: 7 stays 7, but 8 would be the
// same table as 0, so ids compared with each other must differ in their low three bits.
cGradingTexture* GradingTexture(int alId) {
  static cGradingTexture vTextures[8];
  return &vTextures[alId & 7];
}
// The table a fade is heading for: the queued one when a third was asked for during a fade.
iTexture* FadeHeading(const cPostEffect_ToneMapping& aToneMapping) {
  // A test that asks for several fades in a row cannot tell which slot holds the newest request,
  // so a queued table wins and the target is used only when none is queued.
  iTexture* pQueued = aToneMapping.GetQueuedGradingTexture();
  return pQueued ? pQueued : aToneMapping.GetTargetGradingTexture();
}

// Writes its name and the message into a log shared with other callbacks, so one vector shows both
// who was called and in which order.
class cRecordingCallback : public iViewportCallback {
 public:
  cRecordingCallback(std::vector<std::string>* apLog, const std::string& asName) : mpLog(apLog), msName(asName) {}
  void OnPreWorldDraw() override { mpLog->push_back(msName + ":pre"); }
  void OnPostWorldDraw() override { mpLog->push_back(msName + ":post"); }

 private:
  // Borrowed, so the vector must outlive the callbacks that write to it.
  std::vector<std::string>* mpLog;
  std::string msName;
};

// Pins the defaults first, because the copy checks below depend on values that differ from them.
TEST(ToneMappingParams, DefaultsAndCopyOfEveryField) {
  cPostEffectParams_ToneMapping defaults;
  EXPECT_EQ(defaults.GetType(), "ToneMapping");
  EXPECT_FLOAT_EQ(defaults.mfKey, 0.5f);
  EXPECT_FLOAT_EQ(defaults.mfExposure, 0.0f);
  EXPECT_FLOAT_EQ(defaults.mfGammaCorrection, 2.2f);
  EXPECT_FLOAT_EQ(defaults.mfWhiteCut, 3.2f);
  EXPECT_FALSE(defaults.mbSRGB);
  EXPECT_EQ(defaults.mpGradingTexture, nullptr);
  EXPECT_TRUE(defaults.mbUseColorGrading);
  EXPECT_EQ(defaults.mvBloomTint, cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(defaults.mfBrightPass, 0.75f);
  EXPECT_FLOAT_EQ(defaults.mfBloomWidth, 128.0f);
  EXPECT_FLOAT_EQ(defaults.mfBloomFalloff, 0.5f);
  EXPECT_TRUE(defaults.mbUseBloom);
  EXPECT_FLOAT_EQ(defaults.mfIntensity, 1.0f);
  EXPECT_TRUE(defaults.mbUseFilmGrain);

  // Each field gets a value unlike its default, for example a key of 0.1 against 0.5. A field
  // forgotten by the copy would keep its default and fail its check.
  cPostEffectParams_ToneMapping changed;
  changed.mfKey = 0.1f;
  changed.mfExposure = 2;
  changed.mfGammaCorrection = 1.8f;
  changed.mfWhiteCut = 5;
  changed.mbSRGB = true;
  changed.mpGradingTexture = FakeTexture(1);
  changed.mbUseColorGrading = false;
  changed.mvBloomTint = cColor(0.5f, 0.25f, 0, 1);
  changed.mfBrightPass = 0.9f;
  changed.mfBloomWidth = 64;
  changed.mfBloomFalloff = 0.2f;
  changed.mbUseBloom = false;
  changed.mfIntensity = 0.3f;
  changed.mbUseFilmGrain = false;

  // CopyTo pushes from the changed block and LoadFrom pulls from it. Both must carry the same
  // fields, and a fresh destination in each round keeps the second from passing on what the first
  // wrote.
  for (bool bCopyTo : {true, false}) {
    cPostEffectParams_ToneMapping dest;
    if (bCopyTo)
      changed.CopyTo(&dest);
    else
      dest.LoadFrom(&changed);
    EXPECT_FLOAT_EQ(dest.mfKey, 0.1f);
    EXPECT_FLOAT_EQ(dest.mfExposure, 2);
    EXPECT_FLOAT_EQ(dest.mfGammaCorrection, 1.8f);
    EXPECT_FLOAT_EQ(dest.mfWhiteCut, 5);
    EXPECT_TRUE(dest.mbSRGB);
    EXPECT_EQ(dest.mpGradingTexture, FakeTexture(1));
    EXPECT_FALSE(dest.mbUseColorGrading);
    EXPECT_EQ(dest.mvBloomTint, cColor(0.5f, 0.25f, 0, 1));
    EXPECT_FLOAT_EQ(dest.mfBrightPass, 0.9f);
    EXPECT_FLOAT_EQ(dest.mfBloomWidth, 64);
    EXPECT_FLOAT_EQ(dest.mfBloomFalloff, 0.2f);
    EXPECT_FALSE(dest.mbUseBloom);
    EXPECT_FLOAT_EQ(dest.mfIntensity, 0.3f);
    EXPECT_FALSE(dest.mbUseFilmGrain);
  }

  // A block of another kind, or none, is neither written nor read.
  cPostEffectParams_FXAA other;
  changed.CopyTo(&other);
  changed.CopyTo(nullptr);
  EXPECT_EQ(other.GetType(), "FXAA");
  cPostEffectParams_ToneMapping kept;
  // The source is an FXAA block here, so the defaults checked below show that a mismatched load
  // leaves the destination as it was.
  kept.LoadFrom(&other);
  kept.LoadFrom(nullptr);
  EXPECT_EQ(kept.GetType(), "ToneMapping");
  EXPECT_FLOAT_EQ(kept.mfKey, 0.5f);
  EXPECT_FLOAT_EQ(kept.mfWhiteCut, 3.2f);
  EXPECT_TRUE(kept.mbUseFilmGrain);
}

// Looks up the tone mapping effect through composites that mix active, disabled, switched-off and
// foreign effects, then through types whose names only resemble the right one.
TEST(Viewport, CompositeGivesItsLastActiveToneMappingEffect) {
  cScene scene(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cWorld* pWorld = scene.CreateWorld("w");
  // Table 7 is set before a viewport shows the world, so it is the grading the fades below must
  // head for.
  pWorld->SetDefaultGradingTexture(GradingTexture(7));
  cPostEffectType_ToneMapping toneType(nullptr, nullptr);
  cPostEffectType_FXAA fxaaType(nullptr, nullptr);
  cPostEffect_ToneMapping disabled(nullptr, nullptr, &toneType), first(nullptr, nullptr, &toneType),
      last(nullptr, nullptr, &toneType), off(nullptr, nullptr, &toneType);
  std::unique_ptr<iPostEffect> pFxaa(fxaaType.CreatePostEffect(nullptr));
  // Disabled and inactive are separate switches, and either one alone must take an effect out of
  // the lookup. One effect is prepared for each case.
  disabled.SetDisabled(true);
  off.SetActive(false);

  cPostEffectComposite composite(nullptr);
  // No active tone mapping comes after `last`, whether by number (0, 1, 2, 3, 5) or by order of
  // adding, so it must be the one found.
  composite.AddPostEffect(&first, 0);
  composite.AddPostEffect(&last, 5);
  composite.AddPostEffect(pFxaa.get(), 1);
  composite.AddPostEffect(&disabled, 2);
  composite.AddPostEffect(&off, 3);
  composite.AddPostEffect(nullptr, 4);
  // Six calls were made, but the null effect is not stored, which leaves five.
  EXPECT_EQ(composite.GetPostEffectNum(), 5);

  // Without a world the effect is found, but no grading is faded.
  cViewport worldless(&scene);
  worldless.SetPostEffectComposite(&composite);
  EXPECT_EQ(worldless.GetToneMappingEffect(), &last);
  for (cPostEffect_ToneMapping* pTone : {&disabled, &first, &last, &off})
    EXPECT_EQ(pTone->GetTargetGradingTexture(), nullptr);

  // With one, every active tone mapping met on the way fades to the world's grading; the
  // disabled and switched-off ones are passed over.
  cViewport viewport(&scene);
  viewport.SetWorld(pWorld);
  viewport.SetPostEffectComposite(&composite);
  EXPECT_EQ(viewport.GetToneMappingEffect(), &last);
  EXPECT_EQ(last.GetTargetGradingTexture(), GradingTexture(7));
  // The speed is the reciprocal of the fade time: 0.125 gives 8.
  EXPECT_FLOAT_EQ(last.GetGradingTransitionSpeed(), 1 / 0.125f);
  EXPECT_EQ(first.GetTargetGradingTexture(), GradingTexture(7));
  EXPECT_EQ(disabled.GetTargetGradingTexture(), nullptr);
  EXPECT_EQ(off.GetTargetGradingTexture(), nullptr);

  cPostEffectComposite disabledOnly(nullptr);
  // The same disabled effect now sits in two composites. Here it is the only entry, so the lookup
  // has nothing to return, while the first composite still counts as active.
  disabledOnly.AddPostEffect(&disabled, 0);
  EXPECT_FALSE(disabledOnly.HasActiveEffects());
  viewport.SetPostEffectComposite(&disabledOnly);
  EXPECT_EQ(viewport.GetToneMappingEffect(), nullptr);
  EXPECT_TRUE(composite.HasActiveEffects());

  // Only a type named exactly "ToneMapping" counts, whatever class its effect is.
  class cNamedType : public iPostEffectType {
   public:
    explicit cNamedType(const tString& asName) : iPostEffectType(asName, nullptr, nullptr) {}
    iPostEffect* CreatePostEffect(iPostEffectParams*) override { return nullptr; }
    void CreateGpuPrograms() override {}
    void DestroyGpuPrograms() override {}
    iPostEffectParams* GetDefaultParams() override { return nullptr; }
  };
  // The near misses differ by case, by a trailing space, by extra letters and by one letter too
  // few. They rule out a comparison that ignores case, trims, or matches only a prefix.
  for (const char* pName : {"tonemapping", "ToneMapping ", "ToneMappingHDR", "ToneMappin"}) {
    cNamedType namedType(pName);
    cPostEffect_ToneMapping named(nullptr, nullptr, &namedType);
    cPostEffectComposite others(nullptr);
    others.AddPostEffect(&named, 0);
    // Shows that the effect itself is active, so the null result below can only come from the
    // type's name.
    ASSERT_TRUE(others.HasActiveEffects()) << pName;
    viewport.SetPostEffectComposite(&others);
    EXPECT_EQ(viewport.GetToneMappingEffect(), nullptr) << pName;
    EXPECT_EQ(named.GetTargetGradingTexture(), nullptr) << pName << ": no grading fade";
  }
  // Same type class as in the loop, now with the exact name: the name alone turns the result
  // around.
  cPostEffectComposite exact(nullptr);
  cNamedType exactType("ToneMapping");
  cPostEffect_ToneMapping exactNamed(nullptr, nullptr, &exactType);
  exact.AddPostEffect(&exactNamed, 0);
  viewport.SetPostEffectComposite(&exact);
  EXPECT_EQ(viewport.GetToneMappingEffect(), &exactNamed);
  // `exact` is declared after the viewport and so is destroyed before it. Detaching it here keeps
  // the viewport from holding a pointer to a dead composite.
  viewport.SetPostEffectComposite(nullptr);
}

// Follows one viewport from world to world while a second stays on the first world, watching the
// audible flags and the table the effect is heading for.
TEST(Viewport, WorldSwitchMovesTheAudibleFlagAndFadesGrading) {
  cScene scene(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cWorld* pA = scene.CreateWorld("a");
  cWorld* pB = scene.CreateWorld("b");
  pB->SetDefaultGradingTexture(GradingTexture(2));
  cViewport* pFirst = scene.CreateViewport(nullptr, pA, true);
  cViewport* pSecond = scene.CreateViewport(nullptr, pA, true);
  // No SetWorld call was needed: creating listening viewports on the world has already made it
  // audible.
  EXPECT_TRUE(pA->IsAudible());
  EXPECT_EQ(pFirst->GetSize(), cVector2l(-1, -1));

  cPostEffectType_ToneMapping toneType(nullptr, nullptr);
  cPostEffect_ToneMapping tone(nullptr, nullptr, &toneType);
  cPostEffectComposite composite(nullptr);
  composite.AddPostEffect(&tone, -100);
  // World A has no default grading, so table 2, expected after the switch, can only come from B.
  pFirst->SetPostEffectComposite(&composite);

  // A loses the flag even though the second viewport still shows it.
  pFirst->SetWorld(pB);
  EXPECT_FALSE(pA->IsAudible());
  EXPECT_TRUE(pB->IsAudible());
  EXPECT_EQ(pSecond->GetWorld(), pA);
  EXPECT_EQ(FadeHeading(tone), GradingTexture(2));
  EXPECT_FLOAT_EQ(tone.GetGradingTransitionSpeed(), 1 / 0.125f);

  // A new default grading fades the visible viewports that show the world.
  pB->SetDefaultGradingTexture(GradingTexture(3));
  // The fade to table 2 was requested just before, so table 3 may be the target or may be queued;
  // FadeHeading accepts both.
  EXPECT_EQ(FadeHeading(tone), GradingTexture(3));
  // A hidden viewport is passed over when the world's default changes, so the request for table 4
  // never reaches the effect and the heading stays at 3.
  pFirst->SetVisible(false);
  pB->SetDefaultGradingTexture(GradingTexture(4));
  EXPECT_EQ(FadeHeading(tone), GradingTexture(3));

  // Leaving for no world still clears the flag of the world left, but there is no new grading, so
  // the heading does not move.
  pFirst->SetWorld(nullptr);
  EXPECT_FALSE(pB->IsAudible());
  EXPECT_EQ(FadeHeading(tone), GradingTexture(3));
}


// Leaving a world clears its audible flag only while the scene holds it: a world the scene never
// made keeps its flag, and one the scene has destroyed (this viewport is not one of the scene's,
// so it still points at it) is not touched at all.
TEST(Viewport, LeavingAWorldTheSceneDoesNotHoldLeavesItAlone) {
  cScene scene(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Constructed directly rather than through CreateWorld, so the scene does not know it.
  cWorld stranger("stranger", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr);
  cWorld* pHeld = scene.CreateWorld("held");
  cViewport viewport(&scene);
  viewport.SetWorld(&stranger);
  // Entering a world raises the flag whether or not the scene holds it; only leaving depends on
  // that.
  EXPECT_TRUE(stranger.IsAudible());
  viewport.SetWorld(pHeld);
  EXPECT_TRUE(stranger.IsAudible()) << "not the scene's world";
  EXPECT_TRUE(pHeld->IsAudible());

  scene.DestroyWorld(pHeld);
  ASSERT_FALSE(scene.WorldExists(pHeld));
  // The pointer now dangles and may only be compared. The assertion makes sure the next switch
  // really starts from a destroyed world.
  ASSERT_EQ(viewport.GetWorld(), pHeld);
  viewport.SetWorld(&stranger);  // reads nothing of the freed world
  EXPECT_EQ(viewport.GetWorld(), &stranger);
  viewport.SetWorld(nullptr);
  EXPECT_TRUE(stranger.IsAudible());
}

// Covers both values of the reset argument on the settings themselves: left out, the remembered
// values survive a switch; given as true, they go.
TEST(Viewport, AWorldSetWithResetForgetsWhatTheSettingsKeptFromEarlierFrames) {
  cScene scene(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cWorld* pA = scene.CreateWorld("a");
  cWorld* pB = scene.CreateWorld("b");
  cViewport viewport(&scene);
  cRenderSettings* pSettings = viewport.GetRenderSettings();
  // Plants values that a reset must undo. It has to run again after each reset, or the next check
  // would pass on state that was already empty.
  auto Remember = [&]() {
    pSettings->mvLensFlareRecords.resize(2);
    pSettings->mfReflectionWeight = 0.5f;
  };
  Remember();
  viewport.SetWorld(pA);
  EXPECT_EQ(pSettings->mvLensFlareRecords.size(), 2u);
  EXPECT_FLOAT_EQ(pSettings->mfReflectionWeight, 0.5f);
  viewport.SetWorld(pB, true);
  EXPECT_TRUE(pSettings->mvLensFlareRecords.empty());
  EXPECT_FLOAT_EQ(pSettings->mfReflectionWeight, 0);
  EXPECT_EQ(viewport.GetWorld(), pB);
  // Also when the viewport is left without a world.
  Remember();
  viewport.SetWorld(nullptr, true);
  EXPECT_TRUE(pSettings->mvLensFlareRecords.empty());
  EXPECT_FALSE(pB->IsAudible());
}

// The reset reaches what the settings keep for the renderer: the occlusion walk's seen and tested
// nodes, and the nested reflection settings' own frames.
TEST(Viewport, AResetAlsoForgetsTheOcclusionWalkAndTheReflectionSettingsFrames) {
  cScene scene(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cWorld* pWorld = scene.CreateWorld("w");
  cViewport viewport(&scene);
  cRenderSettings* pSettings = viewport.GetRenderSettings();
  // Both objects are dereferenced below, so a missing one must stop the test here.
  ASSERT_NE(pSettings->mpOcclusionCullingData, nullptr);
  ASSERT_NE(pSettings->mpReflectionSettings, nullptr);
  cOcclusionCullingData* pOcclusion = pSettings->mpOcclusionCullingData.get();
  cRenderSettings* pNested = pSettings->mpReflectionSettings.get();
  // Serves only as a key for the occlusion data; no node exists at this address.
  auto* pNode = reinterpret_cast<iRenderableContainerNode*>(FakeTexture(3));
  auto Remember = [&]() {
    // Records the node as visible and tested with 4, the same number WasNodeTested is asked about
    // later.
    pOcclusion->AddTestedNode(pNode, true, 4);
    pOcclusion->BeginFrame();  // last frame's walk is what the next one reads
    pNested->mvLensFlareRecords.resize(3);
    pNested->mfReflectionWeight = 0.75f;
  };
  // The round without a reset runs first and shows that a plain SetWorld keeps everything. By the
  // second round the viewport already shows this world, so the reset must also work when the world
  // does not change.
  for (bool bReset : {false, true}) {
    SCOPED_TRACE(bReset ? "reset" : "kept");
    Remember();
    // Confirms that the walk was stored before the switch, so a loss seen afterwards comes from
    // SetWorld.
    ASSERT_TRUE(pOcclusion->WasNodeTested(pNode, 4));
    ASSERT_TRUE(pOcclusion->WasNodeVisible(pNode));
    viewport.SetWorld(pWorld, bReset);
    EXPECT_EQ(pOcclusion->WasNodeTested(pNode, 4), !bReset);
    EXPECT_EQ(pOcclusion->WasNodeVisible(pNode), !bReset);
    EXPECT_EQ(pNested->mvLensFlareRecords.size(), bReset ? 0u : 3u);
    EXPECT_FLOAT_EQ(pNested->mfReflectionWeight, bReset ? 0 : 0.75f);
  }
}
// Adds the same pointer twice to each of the three lists and checks that one removal takes both
// entries. The viewport has no scene, as none of this needs one.
TEST(Viewport, GuiSetsAndCallbacksAreListsWithDuplicates) {
  cViewport viewport(nullptr);
  auto* pSet = reinterpret_cast<iGuiSetRenderSource*>(FakeTexture(5));
  auto* pOther = reinterpret_cast<iGuiSetRenderSource*>(FakeTexture(6));
  viewport.AddGuiSet(pSet);
  viewport.AddGuiSet(pOther);
  viewport.AddGuiSet(pSet);
  // Counts by walking the iterator, so duplicates count separately: set, other, set gives 3, and 1
  // once the set is removed.
  auto count = [&]() {
    int lCount = 0;
    for (cGuiSetListIterator it = viewport.GetGuiSetIterator(); it.HasNext(); it.Next()) ++lCount;
    return lCount;
  };
  EXPECT_EQ(count(), 3);
  viewport.RemoveGuiSet(pSet);
  EXPECT_EQ(count(), 1);

  std::vector<std::string> vLog;
  cRecordingCallback a(&vLog, "a"), b(&vLog, "b");
  viewport.AddViewportCallback(&a);
  viewport.AddViewportCallback(&b);
  viewport.AddViewportCallback(&a);
  viewport.RunViewportCallbacks(eViewportMessage_OnPreWorldDraw);
  viewport.RemoveViewportCallback(&a);
  viewport.RunViewportCallbacks(eViewportMessage_OnPostWorldDraw);
  // A value that matches neither message must call nobody. `b` is still registered, so a stray
  // call would add a fifth entry to the log.
  viewport.RunViewportCallbacks(static_cast<eViewportMessage>(7));
  // The pre message runs in order of adding, a, b, a. Removing `a` drops both its entries, so the
  // post message reaches only `b`.
  EXPECT_EQ(vLog, (std::vector<std::string>{"a:pre", "b:pre", "a:pre", "b:post"}));

  // The renderer's callbacks the same way: the list handed to the renderer holds duplicates,
  // and one removal takes every entry.
  class cNoRendererCallback : public iRendererCallback {
   public:
    void OnPostSolidDraw(cRendererCallbackFunctions*) override {}
    void OnPostTranslucentDraw(cRendererCallbackFunctions*) override {}
  };
  // Their bodies are empty because only their addresses and their order in the list are compared.
  cNoRendererCallback first, second;
  viewport.AddRendererCallback(&first);
  viewport.AddRendererCallback(&second);
  viewport.AddRendererCallback(&first);
  EXPECT_EQ(*viewport.GetRendererCallbackList(), (tRendererCallbackList{&first, &second, &first}));
  viewport.RemoveRendererCallback(&first);
  EXPECT_EQ(*viewport.GetRendererCallbackList(), (tRendererCallbackList{&second}));
}

// Checks the state of a viewport nobody has configured, then which members it offers to the script
// system, then a round trip of those members through saved data.
TEST(Viewport, StartsVisibleActiveAndWholeAndSavesItsThreeFlags) {
  cViewport viewport(nullptr);
  EXPECT_EQ(viewport.GetScriptableClassName(), "cViewport");
  EXPECT_TRUE(viewport.IsActive());
  EXPECT_TRUE(viewport.IsVisible());
  EXPECT_FALSE(viewport.IsListener());
  EXPECT_EQ(viewport.GetPosition(), cVector2l(0, 0));
  EXPECT_EQ(viewport.GetSize(), cVector2l(-1, -1));
  EXPECT_EQ(viewport.GetFrameBuffer(), nullptr);
  EXPECT_EQ(viewport.GetToneMappingEffect(), nullptr);
  EXPECT_EQ(viewport.GetCamera(), nullptr);
  EXPECT_EQ(viewport.GetWorld(), nullptr);
  EXPECT_EQ(viewport.GetRenderer(), nullptr);
  EXPECT_EQ(viewport.GetPostEffectComposite(), nullptr);
  ASSERT_NE(viewport.GetRenderSettings(), nullptr);
  EXPECT_FALSE(viewport.GetRenderSettings()->mbIsReflection);

  tMemberVarInfoList lstMembers;
  // The level passed in must come back on each member, so a value other than zero is used.
  viewport.AddScriptableMemberVars(lstMembers, 2);
  std::vector<std::string> vNames;
  for (const cMemberVarInfo& member : lstMembers) {
    vNames.push_back(member.msName);
    EXPECT_EQ(member.mlType, 0) << member.msName;
    EXPECT_EQ(member.mlLevel, 2) << member.msName;
  }
  EXPECT_EQ(vNames, (std::vector<std::string>{"mbActive", "mbVisible", "mbIsListener"}));

  // Saved, then read back into a viewport holding the opposite of each flag, so every flag must
  // come from the save.
  cScriptClassInfo* pInfo = RegisterScriptClassInfo("cViewport");
  // The columns are active, visible and listener. Each flag takes both values over the rows, and
  // any two flags differ in at least one row; only the third tells visible from listener, so
  // swapped members would be noticed too.
  const bool vStates[][3] = {{false, true, true}, {true, false, false}, {false, false, true}};
  for (const bool* pState : vStates) {
    SCOPED_TRACE(testing::Message() << pState[0] << pState[1] << pState[2]);
    viewport.SetActive(pState[0]);
    viewport.SetVisible(pState[1]);
    viewport.SetIsListener(pState[2]);
    cSavedClassData data("v", "cViewport", 0, "");
    pInfo->Save(&viewport, &data);
    cViewport loaded(nullptr);
    loaded.SetActive(!pState[0]);
    loaded.SetVisible(!pState[1]);
    loaded.SetIsListener(!pState[2]);
    pInfo->Load(&loaded, &data);
    EXPECT_EQ(loaded.IsActive(), pState[0]);
    EXPECT_EQ(loaded.IsVisible(), pState[1]);
    EXPECT_EQ(loaded.IsListener(), pState[2]);
  }
}

}  // namespace
}  // namespace vyke
