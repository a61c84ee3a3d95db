// The render list's deferred containers without a device: what the sort and compile jobs make
// of the objects (groups, batches, instance records), on the calling thread and on workers, the
// keys that leave objects out, the translucent entries' order and the texture-unit runs.

#include "engine/graphics/RenderListContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestTexture.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

using test::cTestRenderable;

// A material type whose variants are plain numbers: material bits 1, an object's own bits as the
// test sets them; variant 0x100 has no program. Each instance record is two vectors holding the
// object's address and the mode.
class cStubType : public iMaterialType {
 public:
  cStubType() : iMaterialType(nullptr, nullptr), mProgram("stub", &mlLivePrograms), mOwnProgram("own", &mlLivePrograms) {}

  uint32_t GetVariantFlags(cMaterial*, eMaterialRenderMode aMode) override {
    mvModesAsked.push_back(aMode);
    return 1;
  }
  uint32_t GetObjectVariantFlags(eMaterialRenderMode, iRenderable* apObject, iRenderer*) override {
    return static_cast<cTestRenderable*>(apObject)->mlBones == 0 ? mlObjectBits : 0x100;
  }
  iGpuProgram* GetGpuProgram(cMaterial*, eMaterialRenderMode) override { return &mOwnProgram; }
  iGpuProgram* GetGpuProgramForFlags(eMaterialRenderMode, cMaterial*, uint32_t alFlags, iRenderer*) override {
    // As the engine's types: variant bits 0 name no program.
    return (alFlags == 0 || (alFlags & 0x100)) ? nullptr : &mProgram;
  }
  int GetInstanceDataSize(eMaterialRenderMode, iRenderable*, cMaterial*, iGpuProgram*, iRenderer*) override { return 2; }
  bool SetupInstancedDrawData(eMaterialRenderMode aMode, void* apDest, iRenderable* apObject, cMaterial*, iGpuProgram*,
                              int, iRenderer*, bool) override {
    auto* p = static_cast<float*>(apDest);
    const auto lAddress = reinterpret_cast<uintptr_t>(apObject);
    p[0] = static_cast<float>(lAddress & 0xFFFF);
    p[1] = static_cast<float>((lAddress >> 16) & 0xFFFF);
    p[2] = static_cast<float>(aMode);
    return true;
  }

  void SetupMaterialSpecificData(eMaterialRenderMode aMode, iGpuBufferObject* apBuffer, int alOffset, int alSize,
                                 cMaterial* apMaterial, iRenderer*, int) override {
    mvMaterialBlocks.push_back({aMode, apBuffer, alOffset, alSize, apMaterial});
  }

  void SetTranslucent(bool abX) { mbIsTranslucent = abX; }

  struct cMaterialBlock {
    eMaterialRenderMode mMode;
    iGpuBufferObject* mpBuffer;
    int mlOffset, mlSize;
    cMaterial* mpMaterial;
  };
  std::vector<cMaterialBlock> mvMaterialBlocks;

  int mlLivePrograms = 0;
  test::cFakeProgram mProgram;
  test::cFakeProgram mOwnProgram;
  uint32_t mlObjectBits = 2;
  std::vector<int> mvModesAsked;
};

class cListRenderer : public iRenderer {
 public:
  cListRenderer() : iRenderer("list", nullptr, nullptr, nullptr) {}
  using iRenderer::mpCurrentFrustum;
  using iRenderer::mpCurrentSettings;
  using iRenderer::mpCurrentWorld;
};

// A settings buffer that hands out ranges one after another and keeps what it handed out.
class cReservingBuffer : public iGpuBufferObject {
 public:
  cReservingBuffer() : iGpuBufferObject(nullptr, "SettingsBuffer", eGpuBufferType_Uniform) {}
  int64_t GetUsedSize() override { return mlUsed; }
  void ResetWritePosition() override { mlUsed = 0; }
  int64_t ReserveRange(int64_t alSize) override {
    mvReserved.emplace_back(mlUsed, alSize);
    mlUsed += alSize;
    return mvReserved.back().first;
  }
  void SetData(const void*, int) override {}
  void WriteToStaging(const void*, int, int) override {}
  void FlushStaging() override {}
  bool CopyTexturesThroughBuffer(iTexture**, int, iTexture*, const cVector3l&, const cVector3l&) override {
    return false;
  }
  int GetBlockSize() override { return 1 << 20; }

  int64_t mlUsed = 0;
  std::vector<std::pair<int64_t, int64_t>> mvReserved;
};

// One render list with its renderer and a pool of objects of two materials on one box.
class RenderListContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (cMaterial** ppMaterial : {&mpMaterialA, &mpMaterialB}) {
      *ppMaterial = new cMaterial("m", u"", nullptr, nullptr, &mType);
      (*ppMaterial)->SetAutoDestroyTextures(false);
    }
    mList.Setup(0.02f, nullptr, &mRenderer, false);
  }
  void TearDown() override {
    mList.Clear();
    delete mpMaterialA;
    delete mpMaterialB;
  }
  cTestRenderable* Add(cMaterial* apMaterial, iVertexBuffer* apBuffer, tRenderableVec& avList) {
    mvObjects.push_back(std::make_unique<cTestRenderable>("o", apMaterial));
    mvObjects.back()->mpVertexBuffer = apBuffer;
    avList.push_back(mvObjects.back().get());
    return mvObjects.back().get();
  }
  void Compile(cJobManager* apJobs) {
    mList.StartSortJobs(kRenderListDeferredCompileFlags, apJobs);
    mList.StartCompileJobs(kRenderListDeferredCompileFlags, true, apJobs);
    mList.WaitForJobs(apJobs);
  }

  cStubType mType;
  cMaterial* mpMaterialA = nullptr;
  cMaterial* mpMaterialB = nullptr;
  cListRenderer mRenderer;
  cRenderList mList;
  test::cTestVertexBuffer mBox, mSphere;
  std::vector<std::unique_ptr<cTestRenderable>> mvObjects;
};

// A batch as comparable values: the objects in draw order and where their records went.
struct cBatchSummary {
  const void* mpProgram;
  const void* mpMaterial;
  const void* mpVertexBuffer;
  std::vector<const void*> mvObjects;
  int mlInstanceSize;
  bool operator==(const cBatchSummary&) const = default;
};

std::vector<cBatchSummary> Summarise(const cRenderListContainer& aContainer) {
  std::vector<cBatchSummary> vResult;
  for (const cRenderListObjectBatch& batch : aContainer.mvObjectBatches) {
    cBatchSummary summary{batch.mpProgram, batch.mpMaterial, batch.mpVertexBuffer, {}, batch.mlInstanceSize};
    for (int i = 0; i < batch.mlObjectCount; ++i) summary.mvObjects.push_back(batch.mpItems[i].mpObject);
    vResult.push_back(summary);
  }
  return vResult;
}

TEST_F(RenderListContainerTest, HundredCubesOfOneMaterialAreOneInstancedBatchOnAnyWorkerCount) {
  for (int i = 0; i < 100; ++i) Add(mpMaterialA, &mBox, mList.mvSolidObjects);
  Compile(nullptr);
  const cRenderListContainer& diffuse = mList.GetContainer(eRenderListContainerType_Diffuse);
  ASSERT_EQ(diffuse.mvMaterialTypeGroups.size(), 1u);
  ASSERT_EQ(diffuse.mvProgramGroups.size(), 1u);
  ASSERT_EQ(diffuse.mvMaterialBatches.size(), 1u);
  ASSERT_EQ(diffuse.mvObjectBatches.size(), 1u);
  const cRenderListObjectBatch& batch = diffuse.mvObjectBatches[0];
  EXPECT_EQ(batch.mlObjectCount, 100);
  EXPECT_EQ(batch.mpProgram, &mType.mProgram);
  EXPECT_EQ(batch.mlRenderMode, eMaterialRenderMode_Diffuse);
  EXPECT_EQ(batch.mlBlendMode, eMaterialBlendMode_None);
  EXPECT_EQ(diffuse.mvProgramGroups[0].mlEndMaterialBatch - diffuse.mvProgramGroups[0].mlFirstMaterialBatch, 1);
  // Each object's record sits at its place in the batch.
  ASSERT_NE(batch.mpInstanceData, nullptr);
  for (int i = 0; i < batch.mlObjectCount; ++i) {
    const auto lAddress = reinterpret_cast<uintptr_t>(batch.mpItems[i].mpObject);
    const float* p = batch.mpInstanceData + i * batch.mlInstanceSize * 4;
    EXPECT_EQ(p[0], static_cast<float>(lAddress & 0xFFFF)) << i;
    EXPECT_EQ(p[1], static_cast<float>((lAddress >> 16) & 0xFFFF)) << i;
  }
  // Outside shadow maps the depth container draws nothing that the fog leaves visible.
  EXPECT_TRUE(mList.GetContainer(eRenderListContainerType_Z).mvObjectBatches.empty());

  // Mixed materials and buffers: the batches are the same whether the jobs run here or on workers.
  for (int i = 0; i < 60; ++i)
    Add(i % 3 == 0 ? mpMaterialB : mpMaterialA, i % 2 == 0 ? &mSphere : &mBox, mList.mvSolidObjects);
  Compile(nullptr);
  const std::vector<cBatchSummary> vAlone = Summarise(mList.GetContainer(eRenderListContainerType_Diffuse));
  EXPECT_EQ(vAlone.size(), 4u);
  size_t lObjects = 0;
  for (const cBatchSummary& s : vAlone) lObjects += s.mvObjects.size();
  EXPECT_EQ(lObjects, 160u);
  // The sorts are stable: the interleaved objects keep the order they came in within each batch.
  auto position = [&](const void* apObject) {
    return std::find_if(mvObjects.begin(), mvObjects.end(), [&](const auto& p) { return p.get() == apObject; }) -
           mvObjects.begin();
  };
  for (const cBatchSummary& s : vAlone)
    for (size_t i = 1; i < s.mvObjects.size(); ++i)
      EXPECT_LT(position(s.mvObjects[i - 1]), position(s.mvObjects[i])) << i;

  cJobManager jobs(7, 1024);
  for (int lRound = 0; lRound < 3; ++lRound) {
    mList.Clear();
    for (auto& pObject : mvObjects) mList.mvSolidObjects.push_back(pObject.get());
    Compile(&jobs);
    EXPECT_EQ(Summarise(mList.GetContainer(eRenderListContainerType_Diffuse)), vAlone) << lRound;
  }
}

// A material that asks for a per-material block in a mode gets that many bytes of the settings
// buffer for its batch, and its type fills them there; a material asking for none gets nothing.
TEST_F(RenderListContainerTest, AMaterialsOwnBlockIsReservedForItsBatchAndFilledByItsType) {
  cRenderSettings settings;
  settings.SetGpuDataRingSize(1);
  auto* pBuffer = new cReservingBuffer();  // the settings own it
  settings.mvSettingsBuffers[0] = pBuffer;
  mRenderer.mpCurrentSettings = &settings;
  mpMaterialA->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse] = 48;
  mpMaterialB->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse] = 0;
  for (int i = 0; i < 3; ++i) Add(mpMaterialA, &mBox, mList.mvSolidObjects);
  Add(mpMaterialB, &mSphere, mList.mvSolidObjects);
  Compile(nullptr);
  const cRenderListContainer& diffuse = mList.GetContainer(eRenderListContainerType_Diffuse);
  ASSERT_EQ(diffuse.mvMaterialBatches.size(), 2u);
  int lChecked = 0;
  for (const cRenderListMaterialBatch& batch : diffuse.mvMaterialBatches) {
    if (batch.mpMaterial == mpMaterialB) {
      EXPECT_EQ(batch.mlUniformSize, 0);
      EXPECT_EQ(batch.mpUniformBuffer, nullptr);
      continue;
    }
    ++lChecked;
    EXPECT_EQ(batch.mlUniformSize, 48);
    EXPECT_EQ(batch.mpUniformBuffer, pBuffer);
    // Its range is one the buffer handed out for 48 bytes.
    EXPECT_NE(std::find(pBuffer->mvReserved.begin(), pBuffer->mvReserved.end(),
                        std::pair<int64_t, int64_t>(batch.mlUniformOffset, 48)),
              pBuffer->mvReserved.end());
    ASSERT_EQ(mType.mvMaterialBlocks.size(), 1u);
    const auto& block = mType.mvMaterialBlocks[0];
    EXPECT_EQ(block.mMode, eMaterialRenderMode_Diffuse);
    EXPECT_EQ(block.mpBuffer, pBuffer);
    EXPECT_EQ(block.mlOffset, batch.mlUniformOffset);
    EXPECT_EQ(block.mlSize, 48);
    EXPECT_EQ(block.mpMaterial, mpMaterialA);
  }
  EXPECT_EQ(lChecked, 1);
  mList.Clear();
  mRenderer.mpCurrentSettings = nullptr;
}

TEST_F(RenderListContainerTest, ABatchRefusedInstanceDataIsLeftOutInsteadOfReadingAnothersRows) {
  // Room for five vectors: the two objects of one material fit (two vectors each), the three of
  // the other do not.
  uint32_t lStart = 0;
  ASSERT_NE(mRenderer.AllocateInstanceData(iRenderer::kInstanceDataElements - 5, lStart), nullptr);
  std::vector<const void*> vFits;
  for (int i = 0; i < 2; ++i) vFits.push_back(Add(mpMaterialA, &mBox, mList.mvSolidObjects));
  for (int i = 0; i < 3; ++i) Add(mpMaterialB, &mSphere, mList.mvSolidObjects);
  test::cLogCapture log;
  Compile(nullptr);
  const cRenderListContainer& diffuse = mList.GetContainer(eRenderListContainerType_Diffuse);
  std::vector<const void*> vDrawn;
  for (const cRenderListObjectBatch& batch : diffuse.mvObjectBatches) {
    ASSERT_NE(batch.mpInstanceData, nullptr);
    EXPECT_GE(batch.mlInstanceOffset, static_cast<int32_t>(iRenderer::kInstanceDataElements - 5));
    for (int i = 0; i < batch.mlObjectCount; ++i) vDrawn.push_back(batch.mpItems[i].mpObject);
  }
  // Whichever batch came first, only the one that found room is drawn, and every material batch
  // covers only batches that exist.
  std::sort(vDrawn.begin(), vDrawn.end());
  std::sort(vFits.begin(), vFits.end());
  EXPECT_EQ(vDrawn, vFits);
  for (const cRenderListMaterialBatch& batch : diffuse.mvMaterialBatches) {
    EXPECT_LT(batch.mlFirstObjectBatch, batch.mlEndObjectBatch);
    EXPECT_LE(batch.mlEndObjectBatch, static_cast<int32_t>(diffuse.mvObjectBatches.size()));
  }
  EXPECT_GE(log.CountContaining("Ran out of instance data"), 1);
}

TEST_F(RenderListContainerTest, KeysLeaveOutWhatIsNotDrawn) {
  // Nothing solid: neither the depth nor the diffuse container is filled.
  Compile(nullptr);
  EXPECT_TRUE(mList.GetContainer(eRenderListContainerType_Diffuse).IsEmpty());
  EXPECT_TRUE(mList.GetContainer(eRenderListContainerType_Z).IsEmpty());

  cTestRenderable* pFogged = Add(mpMaterialA, &mBox, mList.mvSolidObjects);
  pFogged->mbBeyondFog = true;
  Add(mpMaterialA, &mBox, mList.mvSolidObjects);
  // Bits 0x100: the type has no program for the variant.
  cTestRenderable* pNoProgram = Add(mpMaterialA, &mBox, mList.mvSolidObjects);
  pNoProgram->mlBones = 1;
  Compile(nullptr);
  const cRenderListContainer& z = mList.GetContainer(eRenderListContainerType_Z);
  ASSERT_EQ(z.mvObjectBatches.size(), 1u);
  EXPECT_EQ(z.mvObjectBatches[0].mlObjectCount, 1);
  EXPECT_EQ(z.mvObjectBatches[0].mpItems[0].mpObject, pFogged);
  const cRenderListContainer& diffuse = mList.GetContainer(eRenderListContainerType_Diffuse);
  ASSERT_EQ(diffuse.mvObjectBatches.size(), 1u);
  // The fogged-out object is left out of the G-buffer (the scalar of a material is 1), the one
  // without a program too.
  EXPECT_EQ(diffuse.mvObjectBatches[0].mlObjectCount, 1);
  for (const cRenderListObjectBatch& batch : diffuse.mvObjectBatches)
    for (int i = 0; i < batch.mlObjectCount; ++i) {
      EXPECT_NE(batch.mpItems[i].mpObject, pNoProgram);
      EXPECT_NE(batch.mpItems[i].mpObject, pFogged);
    }

  // A shadow container draws every caster; one that dissolves asks for the dissolve variant.
  tRenderableVec vCasters;
  Add(mpMaterialA, &mBox, vCasters);
  Add(mpMaterialA, &mBox, vCasters)->SetCoverageAmount(0.5f);
  EXPECT_EQ(mList.AddShadowCasterContainer(nullptr, {}, nullptr), -1);
  mType.mvModesAsked.clear();
  const int lIdx = mList.AddShadowCasterContainer(nullptr, vCasters, nullptr);
  ASSERT_EQ(lIdx, 0);
  mList.StartCompileJobs(0, true, nullptr);
  cRenderListContainer* pShadow = mList.GetShadowContainer(lIdx);
  ASSERT_NE(pShadow, nullptr);
  EXPECT_TRUE(pShadow->mbShadow);
  int lDrawn = 0;
  for (const cRenderListObjectBatch& batch : pShadow->mvObjectBatches) lDrawn += batch.mlObjectCount;
  EXPECT_EQ(lDrawn, 2);
  EXPECT_EQ(std::count(mType.mvModesAsked.begin(), mType.mvModesAsked.end(), eMaterialRenderMode_Z_Dissolve), 1);
  // The object's own bits being 0, a caster takes its material's own program.
  mType.mlObjectBits = 0;
  mList.Clear();
  mList.AddShadowCasterContainer(nullptr, vCasters, nullptr);
  mList.StartCompileJobs(0, true, nullptr);
  ASSERT_FALSE(mList.GetShadowContainer(0)->mvObjectBatches.empty());
  EXPECT_EQ(mList.GetShadowContainer(0)->mvObjectBatches[0].mpProgram, &mType.mOwnProgram);
}

TEST_F(RenderListContainerTest, TranslucentEntriesDrawBackToFrontWithTheirReflectionRightAfter) {
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  mRenderer.mpCurrentFrustum = &frustum;
  cTestTexture cubeMap;
  mpMaterialB->SetTexture(eMaterialTexture_CubeMap, &cubeMap);
  // Depths 5, 20 and 10 in front of the eye; the middle one reflects the cube map.
  const float vDepths[3] = {5, 20, 10};
  std::vector<cTestRenderable*> vObjects;
  for (int i = 0; i < 3; ++i) {
    vObjects.push_back(Add(i == 2 ? mpMaterialB : mpMaterialA, &mBox, mList.mvTranslucentObjects));
    vObjects.back()->SetPosition(cVector3f(0, 0, -vDepths[i]));
  }
  Compile(nullptr);
  const std::vector<cRenderListTranslucentEntry*>& vEntries = mList.GetTranslucentEntries(0);
  ASSERT_EQ(vEntries.size(), 4u);
  EXPECT_EQ(vEntries[3]->mpObject, vObjects[2]);
  EXPECT_EQ(vEntries[3]->mlRenderMode, eMaterialRenderMode_Illumination);

  const cRenderListContainer& a = mList.GetContainer(eRenderListContainerType_TranslucentA);
  std::vector<std::pair<const void*, int>> vDrawn;
  for (const cRenderListObjectBatch& batch : a.mvObjectBatches)
    for (int i = 0; i < batch.mlObjectCount; ++i) {
      const auto* pEntry = static_cast<const cRenderListTranslucentEntry*>(batch.mpItems[i].mpObject);
      vDrawn.emplace_back(pEntry->mpObject, batch.mlRenderMode);
      EXPECT_EQ(pEntry->mlSide, 0);
    }
  const std::vector<std::pair<const void*, int>> vExpected = {{vObjects[1], eMaterialRenderMode_Diffuse},
                                                              {vObjects[2], eMaterialRenderMode_Diffuse},
                                                              {vObjects[2], eMaterialRenderMode_Illumination},
                                                              {vObjects[0], eMaterialRenderMode_Diffuse}};
  EXPECT_EQ(vDrawn, vExpected);
  mRenderer.mpCurrentFrustum = nullptr;
  mList.Clear();
}


TEST_F(RenderListContainerTest, AFoggedOutTranslucentEntryKeepsOnlyItsBlendBitsAndIsNotDrawn) {
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  mRenderer.mpCurrentFrustum = &frustum;
  cTestRenderable* pFogged = Add(mpMaterialA, &mBox, mList.mvTranslucentObjects);
  pFogged->SetPosition(cVector3f(0, 0, -20));
  pFogged->mbBeyondFog = true;
  cTestRenderable* pSeen = Add(mpMaterialA, &mBox, mList.mvTranslucentObjects);
  pSeen->SetPosition(cVector3f(0, 0, -5));
  Compile(nullptr);
  const cRenderListContainer& a = mList.GetContainer(eRenderListContainerType_TranslucentA);
  ASSERT_EQ(a.mvItems.size(), 2u);
  std::vector<const void*> vDrawn;
  for (const cRenderListObjectBatch& batch : a.mvObjectBatches)
    for (int i = 0; i < batch.mlObjectCount; ++i)
      vDrawn.push_back(static_cast<const cRenderListTranslucentEntry*>(batch.mpItems[i].mpObject)->mpObject);
  EXPECT_EQ(vDrawn, std::vector<const void*>{pSeen});
  EXPECT_EQ(a.mvProgramGroups.size(), 1u);
  mRenderer.mpCurrentFrustum = nullptr;
  mList.Clear();
}

TEST_F(RenderListContainerTest, TheNearestLargeSurfaceFacingTheEyeSplitsTheTranslucentObjects) {
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  mRenderer.mpCurrentFrustum = &frustum;
  // One triangle in the y = 0 plane whose normal is +y.
  cVertexBufferCpu water(eVertexBufferDrawType_Tri);
  water.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  const float vPos[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  for (const auto& p : vPos) water.AddVertexVec3fWithW(eVertexBufferElement_Position, p, 1);
  for (uint32_t i : {0u, 1u, 2u}) water.AddIndex(i);
  ASSERT_TRUE(water.ComputePlane());
  ASSERT_NEAR(water.GetPlaneNormal().y, 1, 1e-5f);
  mpMaterialB->mbLargeSurface = true;

  // Surfaces 2 and 5 below the eye face it; the one 1 above is nearer but shows its back.
  struct cObject {
    const char* msName;
    bool mbSurface;
    float mfY;
    int mlSide;
  };
  const cObject vObjects[] = {{"far water", true, -5, -1}, {"ceiling water", true, 1, 1}, {"near water", true, -2, 0},
                              {"above", false, 0, 1},      {"below", false, -3, -1}};
  std::vector<cTestRenderable*> vAdded;
  for (const cObject& o : vObjects) {
    iVertexBuffer* pBuffer = o.mbSurface ? static_cast<iVertexBuffer*>(&water) : &mBox;
    cTestRenderable* p = Add(o.mbSurface ? mpMaterialB : mpMaterialA, pBuffer, mList.mvTranslucentObjects);
    p->msName = o.msName;
    p->SetPosition(cVector3f(0, o.mfY, -10));
    p->mpModelMatrix = &p->m_mtxModel;
    vAdded.push_back(p);
  }
  Compile(nullptr);
  const std::vector<cRenderListTranslucentEntry*>& vEntries = mList.GetTranslucentEntries(0);
  ASSERT_EQ(vEntries.size(), std::size(vObjects));
  for (const cRenderListTranslucentEntry* pEntry : vEntries) {
    const size_t i = static_cast<size_t>(std::find(vAdded.begin(), vAdded.end(), pEntry->mpObject) - vAdded.begin());
    ASSERT_LT(i, std::size(vObjects));
    EXPECT_EQ(pEntry->mlSide, vObjects[i].mlSide) << vObjects[i].msName;
  }

  // Without a surface that faces the eye, every object is on it.
  mList.Clear();
  mList.mvTranslucentObjects = {vAdded[1], vAdded[3], vAdded[4]};
  Compile(nullptr);
  for (const cRenderListTranslucentEntry* pEntry : mList.GetTranslucentEntries(0)) EXPECT_EQ(pEntry->mlSide, 0);
  mRenderer.mpCurrentFrustum = nullptr;
  mList.Clear();
}

// The objects of a container in the order its batches draw them.
std::vector<const void*> DrawOrder(const cRenderListContainer& aContainer) {
  std::vector<const void*> vObjects;
  for (const cRenderListObjectBatch& batch : aContainer.mvObjectBatches)
    for (int i = 0; i < batch.mlObjectCount; ++i) vObjects.push_back(batch.mpItems[i].mpObject);
  return vObjects;
}

TEST_F(RenderListContainerTest, DecalsDrawByTheirOrderAndGuiSetsAndLeftoverEntriesKeepApart) {
  // Decals of one material and geometry still draw in ascending decal order, not as added.
  std::vector<cTestRenderable*> vDecals;
  for (int8_t lOrder : {2, 0, 1}) {
    vDecals.push_back(Add(mpMaterialA, &mBox, mList.mvDecalObjects));
    vDecals.back()->mlDecalOrder = lOrder;
  }
  // Two GUI sets on one quad at one depth: each is its own draw.
  std::vector<cTestRenderable*> vGuis;
  for (int i = 0; i < 2; ++i) {
    vGuis.push_back(Add(mpMaterialA, &mBox, mList.mvTranslucentObjects));
    vGuis.back()->mType = eRenderableType_GuiSet;
  }
  cTestRenderable* pPane = Add(mpMaterialA, &mSphere, mList.mvTranslucentObjects);
  pPane->SetPosition(cVector3f(0, 0, -3));
  cFrustum frustum;
  test::SetUpSixtyDegreeView(frustum);
  mRenderer.mpCurrentFrustum = &frustum;
  for (cTestRenderable* p : vGuis) p->SetPosition(cVector3f(0, 0, -5));
  Compile(nullptr);

  EXPECT_EQ(DrawOrder(mList.GetContainer(eRenderListContainerType_Decal)),
            (std::vector<const void*>{vDecals[1], vDecals[2], vDecals[0]}));
  const cRenderListContainer& a = mList.GetContainer(eRenderListContainerType_TranslucentA);
  ASSERT_EQ(a.mvObjectBatches.size(), 3u);
  for (const cRenderListObjectBatch& batch : a.mvObjectBatches) EXPECT_EQ(batch.mlObjectCount, 1);

  // The next frame uses one entry; the two left over are marked unused and never drawn.
  const std::vector<cRenderListTranslucentEntry*> vLastFrame = mList.GetTranslucentEntries(0);
  ASSERT_EQ(vLastFrame.size(), 3u);
  mList.Clear();
  mList.mvTranslucentObjects = {pPane};
  Compile(nullptr);
  ASSERT_EQ(mList.GetTranslucentEntries(0).size(), 1u);
  const std::vector<const void*> vDrawn = DrawOrder(a);
  ASSERT_EQ(vDrawn.size(), 1u);
  int lUnused = 0;
  for (cRenderListTranslucentEntry* pEntry : vLastFrame) {
    if (pEntry == mList.GetTranslucentEntries(0)[0]) continue;
    EXPECT_EQ(pEntry->mlSide, 10000000);
    EXPECT_NE(vDrawn[0], pEntry);
    ++lUnused;
  }
  EXPECT_EQ(lUnused, 2);
  mRenderer.mpCurrentFrustum = nullptr;
}

TEST_F(RenderListContainerTest, DepthOfFieldSplitsTheTranslucentSetsAndBlendModesNeverShareAProgramGroup) {
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  mRenderer.mpCurrentWorld = &world;
  // Only a translucent material takes a blend mode.
  mType.SetTranslucent(true);
  mpMaterialB->SetBlendMode(eMaterialBlendMode_Add);
  mType.SetTranslucent(false);
  cTestRenderable* pAll = Add(mpMaterialA, &mBox, mList.mvTranslucentObjects);
  cTestRenderable* pBlurred = Add(mpMaterialA, &mBox, mList.mvTranslucentOutOfFocusObjects);
  cTestRenderable* pSharp = Add(mpMaterialA, &mBox, mList.mvTranslucentInFocusObjects);
  cTestRenderable* pSharpAdd = Add(mpMaterialB, &mBox, mList.mvTranslucentInFocusObjects);
  auto objectsOf = [&](int alSet) {
    std::vector<const void*> v;
    for (const cRenderListTranslucentEntry* pEntry : mList.GetTranslucentEntries(alSet)) v.push_back(pEntry->mpObject);
    return v;
  };
  // Without depth of field set A holds every translucent object.
  Compile(nullptr);
  EXPECT_EQ(objectsOf(0), (std::vector<const void*>{pAll}));
  EXPECT_EQ(objectsOf(1).size(), 2u);
  // With it, set A holds the blurred ones and set B the sharp ones.
  world.SetDepthOfFieldActive(true);
  mList.Clear();
  mList.mvTranslucentObjects = {pAll};
  mList.mvTranslucentOutOfFocusObjects = {pBlurred};
  mList.mvTranslucentInFocusObjects = {pSharp, pSharpAdd};
  Compile(nullptr);
  EXPECT_EQ(objectsOf(0), (std::vector<const void*>{pBlurred}));
  std::vector<const void*> vSharp = objectsOf(1);
  std::sort(vSharp.begin(), vSharp.end());
  std::vector<const void*> vExpected = {pSharp, pSharpAdd};
  std::sort(vExpected.begin(), vExpected.end());
  EXPECT_EQ(vSharp, vExpected);

  // One type and the same variant bits, but two blend modes: two program groups and batches.
  const cRenderListContainer& b = mList.GetContainer(eRenderListContainerType_TranslucentB);
  EXPECT_EQ(b.mvMaterialTypeGroups.size(), 1u);
  EXPECT_EQ(b.mvProgramGroups.size(), 2u);
  ASSERT_EQ(b.mvObjectBatches.size(), 2u);
  std::vector<int> vBlend;
  for (const cRenderListObjectBatch& batch : b.mvObjectBatches) vBlend.push_back(batch.mlBlendMode);
  std::sort(vBlend.begin(), vBlend.end());
  std::vector<int> vExpectedBlend = {eMaterialBlendMode_None, eMaterialBlendMode_Add};
  std::sort(vExpectedBlend.begin(), vExpectedBlend.end());
  EXPECT_EQ(vBlend, vExpectedBlend);
  mRenderer.mpCurrentWorld = nullptr;
}

TEST_F(RenderListContainerTest, ShadowContainersAreKeptForTheNextFrameAndTiedToTheirLightsFrustum) {
  cFrustum first, second;
  test::SetUpSixtyDegreeView(first);
  test::SetUpSixtyDegreeView(second);
  tRenderableVec vCasters;
  Add(mpMaterialA, &mBox, vCasters);
  EXPECT_EQ(mList.AddShadowCasterContainer(&first, vCasters, nullptr), 0);
  EXPECT_EQ(mList.AddShadowCasterContainer(&second, vCasters, nullptr), 1);
  EXPECT_EQ(mList.GetShadowContainerCount(), 2);
  EXPECT_EQ(mList.GetShadowContainer(1)->mpFrustum, &second);
  cRenderListContainer* pFirst = mList.GetShadowContainer(0);
  mList.StartCompileJobs(0, true, nullptr);
  EXPECT_FALSE(pFirst->mvObjectBatches.empty());

  // A new frame starts without shadow containers in use and reuses the ones it has.
  mList.Clear();
  EXPECT_EQ(mList.GetShadowContainerCount(), 0);
  EXPECT_TRUE(pFirst->IsEmpty());
  EXPECT_EQ(mList.AddShadowCasterContainer(&second, vCasters, nullptr), 0);
  EXPECT_EQ(mList.GetShadowContainer(0), pFirst);
  EXPECT_EQ(pFirst->mpFrustum, &second);
  EXPECT_TRUE(pFirst->mbShadow);
  mList.Clear();
}
TEST_F(RenderListContainerTest, TextureUnitRunsRebindOnlyWhatChanges) {
  cTestTexture t0, t1, t2, t5, other;
  iTexture* vCurrent[16] = {&t0, &t1, &t2, nullptr, nullptr, &t5};
  // Units 0, 1, 2 and 5 bound: bind 0-2, leave 3-4, bind 5, leave the rest.
  const int vRuns[17] = {3, 5, 6, 16};
  cRenderListMaterialBatch current, previous;
  current.mpMaterial = mpMaterialA;
  current.mpTextures = vCurrent;
  current.mpTextureUnitRuns = vRuns;
  struct cCase {
    const char* msName;
    iTexture* mvPrevious[16];
    std::vector<int> mvExpected;
  };
  const cCase vCases[] = {
      {"nothing shared", {&other, &other, &other, nullptr, nullptr, &other}, {3, 5, 6, 16}},
      {"one unit of a run shared", {&t0, &other, &other, nullptr, nullptr, &other}, {3, 5, 6, 16}},
      {"unit 5 shared", {&other, &other, &other, nullptr, nullptr, &t5}, {3, 16}},
      {"first run shared", {&t0, &t1, &t2, nullptr, nullptr, &other}, {0, 5, 6, 16}},
  };
  for (const cCase& c : vCases) {
    current.mpTextureUnitRuns = vRuns;
    previous.mpTextures = c.mvPrevious;
    ApplyTextureDelta(current, previous, &mRenderer);
    std::vector<int> vGot;
    for (int i = 0; i < 16; ++i) {
      vGot.push_back(current.mpTextureUnitRuns[i]);
      if (current.mpTextureUnitRuns[i] == 16) break;
    }
    EXPECT_EQ(vGot, c.mvExpected) << c.msName;
  }
}

}  // namespace
}  // namespace vyke
