// The per-view settings: the defaults of a view's settings and of its nested reflection
// settings, the rings of per-frame GPU buffers, the options handed to the reflection settings and
// the history a change of world forgets, occlusion memory included.

#include "engine/graphics/RenderSettings.h"

#include <gtest/gtest.h>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/system/Math.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

// A buffer that counts its deletions.
class cDeletionCountingBuffer : public iGpuBufferObject {
 public:
  // The base gets a null pointer for its first argument, so no graphics system is needed. The
  // counter belongs to the test and is shared by all buffers it makes.
  explicit cDeletionCountingBuffer(int* apDeleted)
      : iGpuBufferObject(nullptr, "SettingsBuffer", eGpuBufferType_Uniform), mpDeleted(apDeleted) {}
  ~cDeletionCountingBuffer() override { ++*mpDeleted; }
  int64_t GetUsedSize() override { return 0; }
  void ResetWritePosition() override {}
  // The overrides here do nothing and return fixed values; the ring test cares about when a buffer
  // is deleted, not about what it holds.
  int64_t ReserveRange(int64_t) override { return -1; }
  void SetData(const void*, int) override {}
  void WriteToStaging(const void*, int, int) override {}
  void FlushStaging() override {}
  bool CopyTexturesThroughBuffer(iTexture**, int, iTexture*, const cVector3l&, const cVector3l&) override {
    return false;
  }
  int GetBlockSize() override { return 0; }

 private:
  int* mpDeleted;
};

// Pins the start values of both levels: a view's settings create one nested set for the
// reflection, and that set creates none, which ends the nesting.
TEST(RenderSettings, AViewsSettingsAndItsReflectionSettingsStartWithTheirDefaults) {
  cRenderSettings settings;
  EXPECT_EQ(settings.GetScriptableClassName(), "cRenderSettings");
  ASSERT_NE(settings.mpRenderList, nullptr);
  ASSERT_NE(settings.mpOcclusionCullingData, nullptr);
  ASSERT_NE(settings.mpReflectionSettings, nullptr);
  EXPECT_FALSE(settings.mbIsReflection);
  EXPECT_TRUE(settings.mbRenderLensFlares);
  EXPECT_TRUE(settings.mbSSAOActive);
  // A view that has not been drawn has no previous matrix, so a translation far out of any scene
  // takes its place, unlike a real camera's.
  EXPECT_EQ(settings.m_mtxPrevView, cMath::MatrixTranslate(cVector3f(-1e10f, -1e10f, -1e10f)));
  EXPECT_EQ(settings.mClearColor, cColor(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(settings.mlMinimumObjectsBeforeOcclusionTesting, 8);
  EXPECT_EQ(settings.mlSampleVisibilityLimit, 3);
  EXPECT_EQ(settings.mlMaxShadowMapSize, 2);
  EXPECT_FLOAT_EQ(settings.mfShadowMapBias, 4.0f);
  EXPECT_FLOAT_EQ(settings.mfShadowMapSlopeScaleBias, 2.0f);
  EXPECT_FALSE(settings.mbUsePostPostEffectPass);
  EXPECT_TRUE(settings.mbPostPostEffectInOutput);
  EXPECT_FALSE(settings.mbForceSetAndClearTarget);
  EXPECT_FALSE(settings.mbUseClipRect);
  // Switches that are on by default, gathered in one array; a failure prints the index, so a new
  // entry is best put at the end.
  const bool vOn[] = {settings.mbClipReflections,     settings.mbUseOcclusionCulling, settings.mbUseDelayedOcclusionQueries,
                      settings.mbUseDistanceCulling,  settings.mbRenderTerrain,       settings.mbUseLensFlareFades,
                      settings.mbUseCallbacks,        settings.mbRenderWorldReflection, settings.mbDrawTerrain,
                      settings.mbRenderShadows,       settings.mbRenderLights};
  for (size_t i = 0; i < std::size(vOn); ++i) EXPECT_TRUE(vOn[i]) << i;
  // The rings are the same for both levels: five slots each, all of them empty until a buffer is
  // put in.
  for (cRenderSettings* pSettings : {&settings, settings.mpReflectionSettings.get()}) {
    EXPECT_EQ(pSettings->mlInstanceBufferRingSize, 5);
    EXPECT_EQ(pSettings->mlSettingsBufferRingSize, 5);
    EXPECT_EQ(pSettings->mvInstanceBuffers, std::vector<iTexture*>(5, nullptr));
    EXPECT_EQ(pSettings->mvSettingsBuffers, std::vector<iGpuBufferObject*>(5, nullptr));
  }

  // The reflection settings differ only in what a reflection does not do.
  const cRenderSettings& reflection = *settings.mpReflectionSettings;
  EXPECT_TRUE(reflection.mbIsReflection);
  EXPECT_NE(reflection.mpRenderList, nullptr);
  // A reflection has a render list of its own but no occlusion memory, so code that works on
  // either kind of settings must expect null here.
  EXPECT_EQ(reflection.mpOcclusionCullingData, nullptr);
  EXPECT_EQ(reflection.mpReflectionSettings, nullptr);
  EXPECT_FALSE(reflection.mbRenderLensFlares);
  EXPECT_FALSE(reflection.mbSSAOActive);
  EXPECT_TRUE(reflection.mbUseOcclusionCulling);
  EXPECT_TRUE(reflection.mbRenderShadows);
}

TEST(RenderSettings, ARingSizeChangeDeletesEveryBufferAndTheSameSizeKeepsThem) {
  // Made as reflection settings, which have no nested set, so just this one pair of rings is
  // involved.
  cRenderSettings settings(true);
  int lDeleted = 0;
  // Overwrites each slot without deleting what it held, so it may be called just while the slots
  // are null: at the start, and after a size change.
  auto fill = [&] {
    for (iGpuBufferObject*& pBuffer : settings.mvSettingsBuffers) pBuffer = new cDeletionCountingBuffer(&lDeleted);
  };
  fill();
  settings.mlSettingsBufferIndex = 3;
  // Five is the size the ring already has, so the call changes nothing: no buffer is deleted and
  // the index stays at 3.
  settings.SetGpuDataRingSize(5);
  EXPECT_EQ(lDeleted, 0);
  EXPECT_EQ(settings.mlSettingsBufferIndex, 3);
  EXPECT_NE(settings.GetCurrentSettingsBuffer(), nullptr);

  // A real change drops the old buffers first, five deletions, and then leaves 64 null slots in
  // both rings. The current buffer is therefore null until a new one is stored.
  settings.SetGpuDataRingSize(64);
  EXPECT_EQ(lDeleted, 5);
  EXPECT_EQ(settings.mlSettingsBufferRingSize, 64);
  EXPECT_EQ(settings.mlInstanceBufferRingSize, 64);
  EXPECT_EQ(settings.mvSettingsBuffers, std::vector<iGpuBufferObject*>(64, nullptr));
  EXPECT_EQ(settings.mvInstanceBuffers.size(), 64u);
  EXPECT_EQ(settings.GetCurrentSettingsBuffer(), nullptr);

  // A ring cannot be emptied: a count below one keeps one slot.
  settings.SetGpuDataRingSize(0);
  EXPECT_EQ(settings.mlSettingsBufferRingSize, 1);
  fill();
  // The settings delete what their rings still hold.
}

// The values set first all differ from the defaults, for example 20 against 8 and 9 against 3, so
// a value that was not copied shows up.
TEST(RenderSettings, TheReflectionGetsTheViewsOptionsAndAWorldChangeForgetsTheHistory) {
  cRenderSettings settings;
  settings.mbLog = true;
  settings.mClearColor = cColor(0, 0, 1, 1);
  settings.mlMinimumObjectsBeforeOcclusionTesting = 20;
  settings.mlSampleVisibilityLimit = 9;
  settings.mbUseDelayedOcclusionQueries = false;
  settings.mbUseOcclusionCulling = false;
  settings.mfShadowMapBias = 7;
  settings.mfShadowMapSlopeScaleBias = 5;
  settings.mlOcclusionQueryCount = 11;
  settings.mbUseClipRect = true;
  cRenderSettings& reflection = *settings.mpReflectionSettings;
  // The clip rectangle is on in both sets before the copy and must be off in the reflection
  // afterwards: it is switched off there, not copied.
  reflection.mbUseClipRect = true;
  settings.CopyToReflectionSettings();
  EXPECT_TRUE(reflection.mbLog);
  EXPECT_EQ(reflection.mClearColor, cColor(0, 0, 1, 1));
  EXPECT_EQ(reflection.mlMinimumObjectsBeforeOcclusionTesting, 20);
  EXPECT_EQ(reflection.mlSampleVisibilityLimit, 9);
  EXPECT_FALSE(reflection.mbUseDelayedOcclusionQueries);
  EXPECT_FALSE(reflection.mbUseOcclusionCulling);
  EXPECT_FLOAT_EQ(reflection.mfShadowMapBias, 7);
  EXPECT_FLOAT_EQ(reflection.mfShadowMapSlopeScaleBias, 5);
  EXPECT_EQ(reflection.mlOcclusionQueryCount, 11);
  EXPECT_FALSE(reflection.mbUseClipRect);
  // Shadows start switched on in both sets, and the view still has them on. The copy must turn
  // them off for the reflection.
  EXPECT_FALSE(reflection.mbRenderShadows);

  settings.AddClipPlane(cPlanef(0, 1, 0, 2));
  settings.AddClipPlane(cPlanef(1, 0, 0, 0));
  ASSERT_EQ(settings.mvClipPlanes.size(), 2u);
  settings.ClearClipPlanes();
  EXPECT_TRUE(settings.mvClipPlanes.empty());

  test::cTestRenderable flare("flare"), mirror("mirror");
  settings.mvLensFlareRecords.push_back({&flare, 0.5f, 1, 0, true});
  // Records are put in both sets, because the reset has to reach into the nested settings too.
  reflection.mvLensFlareRecords.push_back({&flare, 0.5f, 1, 0, true});
  settings.mpReflectionObject = &mirror;
  settings.mfReflectionWeight = 0.75f;
  // The view's occlusion memory: a node seen last frame and an object still unread.
  cOcclusionCullingData& occlusion = *settings.mpOcclusionCullingData;
  iRenderableContainerNode node;
  int lSource = 0;
  occlusion.AddTestedNode(&node, true, 0);
  // Starting a new frame turns the node just tested into one from last frame, which is what
  // WasNodeVisible answers for. The object added next belongs to the new frame, so the reset meets
  // both kinds of memory.
  occlusion.BeginFrame();
  occlusion.AddOcclusionObject(nullptr, &lSource, 0, nullptr, 0, -1, nullptr, true);
  // Makes sure there is something to forget; otherwise the checks after the reset would pass on an
  // empty memory.
  ASSERT_TRUE(occlusion.WasNodeVisible(&node));
  settings.ResetHistory(nullptr);
  EXPECT_FALSE(occlusion.WasNodeVisible(&node));
  EXPECT_FALSE(occlusion.WasNodeTested(&node, 0));
  EXPECT_EQ(occlusion.GetFrameIndex(), 0);
  EXPECT_TRUE(occlusion.GetOcclusionObjectMap(false).empty());
  // An unknown object gives -1 and not 0, so that it cannot be taken for one with no visible
  // samples.
  EXPECT_EQ(occlusion.GetOcclusionObjectSamples(nullptr, &lSource, 0, false), -1);
  EXPECT_TRUE(settings.mvLensFlareRecords.empty());
  EXPECT_TRUE(reflection.mvLensFlareRecords.empty());
  EXPECT_EQ(settings.mpReflectionObject, nullptr);
  EXPECT_EQ(settings.mfReflectionWeight, 0.0f);

  // After the reset one record is added again, to show that ClearLensFlareRecords empties the list
  // by itself.
  settings.mvLensFlareRecords.push_back({&flare, 0.5f, 1, 0, true});
  settings.ClearLensFlareRecords();
  EXPECT_TRUE(settings.mvLensFlareRecords.empty());
}

}  // namespace
}  // namespace vyke
