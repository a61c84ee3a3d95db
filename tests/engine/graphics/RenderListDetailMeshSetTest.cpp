// The render list's detail-mesh batches without a device: visible instances grouped into one
// instanced batch per sub-mesh and mesh, their three vectors of instance data each, and the
// sub-meshes and frames that draw nothing.

#include "engine/graphics/RenderListDetailMeshSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/TestTexture.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

// Every object has a program of its own; the translucent variant of the type draws no detail.
class cDetailType : public iMaterialType {
 public:
  // The base receives null for its first two arguments; the translucent flag is the one thing that
  // sets one instance of this type apart from another.
  explicit cDetailType(bool abTranslucent) : iMaterialType(nullptr, nullptr), mProgram("detail", &mlLive) {
    mbIsTranslucent = abTranslucent;
  }
  // The value itself has no effect in these tests, because the program lookup below ignores the
  // flags it is given.
  uint32_t GetObjectVariantFlags(eMaterialRenderMode, iRenderable*, iRenderer*) override { return 4; }
  // The same program comes back for each mode and material, so materials sharing one type object
  // fall into a single program group, which the first test counts on.
  iGpuProgram* GetGpuProgramForFlags(eMaterialRenderMode, cMaterial*, uint32_t, iRenderer*) override {
    return &mProgram;
  }
  // Declared ahead of mProgram because members are initialised in declaration order: the counter
  // is already zero when the program is constructed with its address.
  int mlLive = 0;
  test::cFakeProgram mProgram;
};

// The using declarations give these inherited members public access, so a test can set up frustum,
// world and fog by plain assignment instead of rendering a frame.
class cDetailRenderer : public iRenderer {
 public:
  cDetailRenderer() : iRenderer("detail", nullptr, nullptr, nullptr) {}
  using iRenderer::mbFogOpaque;
  using iRenderer::mfCurrentFogEnd;
  using iRenderer::mpCurrentFrustum;
  using iRenderer::mpCurrentWorld;
};

// Gives the mesh a sub-mesh whose bounds are a cube from -afHalf to afHalf on each axis. The
// material stays the caller's; the tests pass locals and take them back out before they end.
void AddBoxSubMesh(cMesh& aMesh, const char* asName, float afHalf, cMaterial* apMaterial) {
  auto* pVtx = new test::cTestVertexBuffer();
  // Two opposite corners are enough: nothing is rasterised, and only the bounds matter. They have
  // to be in place before ComputeAABB reads them.
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {-afHalf, -afHalf, -afHalf, afHalf, afHalf, afHalf});
  pVtx->ComputeAABB();
  cSubMesh* pSub = aMesh.CreateSubMesh(asName);
  pSub->SetVertexBuffer(pVtx);
  pSub->SetMaterial(apMaterial);
}

// Places a copy five units down the negative z axis, in view of the default camera. Only x, radius
// and red vary, so a test can tell from the finished data which instance a row came from.
cDetailMeshInstance Instance(float afX, float afRadius, unsigned char alRed) {
  cDetailMeshInstance instance;
  instance.mvPosition = cVector3f(afX, 0, -5);
  instance.mfRadius = afRadius;
  instance.mvColor[0] = alRed;
  // Chosen for easy conversion to floats: 51 / 255 is 0.2 and 255 / 255 is exactly 1.
  instance.mvColor[1] = 51;
  instance.mvColor[2] = 255;
  // A quarter turn about y.
  instance.mRotation.FromQuaternion(cQuaternion(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0), true);
  return instance;
}

TEST(RenderListDetailMeshSetTest, VisibleInstancesBecomeOneInstancedBatchPerSubMeshAndMesh) {
  // Two type objects, so the leaves can be translucent while blades and stone share one type and
  // therefore one type group and one program.
  cDetailType solid(false), translucent(true);
  cMaterial grass("grass", u"", nullptr, nullptr, &solid), leaves("leaves", u"", nullptr, nullptr, &translucent),
      stone("stone", u"", nullptr, nullptr, &solid);
  cTestTexture glow;
  // The glow texture is a local of the test, so a material must not destroy it when it goes away.
  for (cMaterial* pMaterial : {&grass, &leaves, &stone}) pMaterial->SetAutoDestroyTextures(false);
  // Of the three materials only the grass gets this texture, which is what later puts the blades,
  // and not the stone, into the illumination set.
  grass.SetTexture(eMaterialTexture_Illumination, &glow);

  cMesh grassMesh("grass", u"", nullptr, nullptr), stoneMesh("stone", u"", nullptr, nullptr);
  AddBoxSubMesh(grassMesh, "blades", 1, &grass);
  AddBoxSubMesh(grassMesh, "leaves", 1, &leaves);
  AddBoxSubMesh(stoneMesh, "stone", 0.5f, &stone);
  cDetailMeshContainer container(nullptr, nullptr, 8);
  cDetailMesh* pGrass = container.AddDetailMesh(&grassMesh);
  cDetailMesh* pStone = container.AddDetailMesh(&stoneMesh);
  ASSERT_NE(pGrass, nullptr);
  // Passed back as the instance radius, so that the grass copies come out at scale 1.
  const float fGrassRadius = pGrass->GetRadius();

  cDetailRenderer renderer;
  cCamera camera;
  renderer.mpCurrentFrustum = camera.GetFrustum();
  cRenderList list;
  list.Setup(0.02f, camera.GetFrustum(), &renderer, false);

  // A frame without visible instances leaves both sets empty and reserves nothing.
  list.CompileDetailMeshes(&container);
  // Index 0 is the G-buffer set and index 1 the illumination set.
  EXPECT_TRUE(list.GetDetailMeshSet(0).IsEmpty());
  EXPECT_TRUE(list.GetDetailMeshSet(1).IsEmpty());
  EXPECT_EQ(renderer.GetInstanceDataCount(), 0u);

  // Stones and grass mixed; one grass copy hidden by its owner.
  container.AddInstance(pStone, Instance(-1, pStone->GetRadius() * 2, 10), nullptr, nullptr);
  // Grass stands at x = 0, 1 and 2. The stones are added before and after it, so their batch has
  // to gather instances that were not added next to each other.
  for (int i = 0; i < 3; ++i) container.AddInstance(pGrass, Instance(static_cast<float>(i), fGrassRadius, 20), nullptr, nullptr);
  container.AddInstance(pStone, Instance(1, pStone->GetRadius(), 30), nullptr, nullptr);
  cDetailMeshInstance hidden = Instance(0, fGrassRadius, 40);
  // Were the flag ignored, the blades would count four instances instead of three, and the totals
  // below would be off as well.
  hidden.mlFlags = cDetailMeshInstance::kFlag_Hidden;
  container.AddInstance(pGrass, hidden, nullptr, nullptr);
  // The order matters: the container is compiled once all instances are in, visibility is then
  // worked out against the frustum, and the render list reads the result.
  container.Compile(true);
  container.UpdateVisibility(camera.GetFrustum());
  // The same list already went through the empty frame above, so it is cleared before being filled
  // again.
  list.Clear();
  list.CompileDetailMeshes(&container);

  const cRenderListDetailMeshSet& gbuffer = list.GetDetailMeshSet(0);
  // The translucent leaves make no item: two batches, blades and stone.
  ASSERT_EQ(gbuffer.mvDetailBatches.size(), 2u);
  ASSERT_EQ(gbuffer.mvMaterialTypeGroups.size(), 1u);
  ASSERT_EQ(gbuffer.mvProgramGroups.size(), 1u);
  EXPECT_EQ(gbuffer.mvProgramGroups[0].mpProgram, &solid.mProgram);
  // Blades and stone share a program but not a material, so the one program group holds two
  // material batches.
  EXPECT_EQ(gbuffer.mvMaterialBatches.size(), 2u);
  int lTotal = 0;
  for (const cRenderListDetailMeshBatch& batch : gbuffer.mvDetailBatches) {
    lTotal += batch.mlInstanceCount;
    ASSERT_NE(batch.mpInstanceData, nullptr);
    // The batch is recognised by its vertex buffer, so the test does not depend on the order in
    // which the set sorts its batches.
    const bool bGrass = batch.mpVertexBuffer == grassMesh.GetSubMesh(0)->GetVertexBuffer();
    EXPECT_EQ(batch.mlInstanceCount, bGrass ? 3 : 2);
    for (int i = 0; i < batch.mlInstanceCount; ++i) {
      const cDetailMeshInstance* pInstance = batch.mpInstances[i];
      // Three vectors of four floats make 12 floats per instance, in the same order as
      // mpInstances: instance 2 starts at float 24.
      const float* p = batch.mpInstanceData + i * 12;
      EXPECT_EQ(p[0], pInstance->mvPosition.x);
      EXPECT_EQ(p[2], -5.0f);
      // Scale 1 at the mesh's own radius.
      const float fScale = bGrass ? 1.0f : (pInstance->mvPosition.x < 0 ? 2.0f : 1.0f);
      // The scale is the instance radius relative to the mesh radius. The stone at x = -1 was
      // given twice its mesh's radius and so expects 2; the one at x = 1 expects 1.
      EXPECT_NEAR(p[3], fScale, 1e-5f);
      // The second vector is the rotation as a quaternion with w last. A quarter turn about y
      // gives x = 0 and y = w = sqrt(0.5), about 0.707.
      EXPECT_NEAR(p[4], 0, 1e-3f);
      EXPECT_NEAR(p[5], std::sqrt(0.5f), 1e-3f);
      EXPECT_NEAR(p[7], std::sqrt(0.5f), 1e-3f);
      // The third vector is the colour scaled from bytes to the range 0 to 1; a red of 20 becomes
      // about 0.078.
      EXPECT_NEAR(p[8], pInstance->mvColor[0] / 255.0f, 1e-6f);
      EXPECT_NEAR(p[9], 0.2f, 1e-6f);
      EXPECT_EQ(p[10], 1.0f);
      EXPECT_EQ(p[11], 1.0f);
    }
  }
  EXPECT_EQ(lTotal, 5);
  // Three vectors per instance: five in the G-buffer set, the three blades again for illumination.
  EXPECT_EQ(renderer.GetInstanceDataCount(), 24u);

  // Only the blades have an illumination texture.
  const cRenderListDetailMeshSet& illumination = list.GetDetailMeshSet(1);
  ASSERT_EQ(illumination.mvDetailBatches.size(), 1u);
  EXPECT_EQ(illumination.mvDetailBatches[0].mlInstanceCount, 3);
  EXPECT_EQ(illumination.mvMaterialBatches[0].mlRenderMode, eMaterialRenderMode_Illumination);
  // The materials are locals of the test, so the sub-meshes let go of them before the meshes are
  // destroyed.
  for (int i = 0; i < grassMesh.GetSubMeshNum(); ++i) grassMesh.GetSubMesh(static_cast<unsigned>(i))->SetMaterial(nullptr);
  stoneMesh.GetSubMesh(0)->SetMaterial(nullptr);
}

TEST(RenderListDetailMeshSetTest, ABatchRefusedInstanceDataIsLeftOutInsteadOfReadingAnothersRows) {
  cDetailType solid(false);
  cMaterial grass("grass", u"", nullptr, nullptr, &solid), stone("stone", u"", nullptr, nullptr, &solid);
  for (cMaterial* pMaterial : {&grass, &stone}) pMaterial->SetAutoDestroyTextures(false);
  cMesh grassMesh("grass", u"", nullptr, nullptr), stoneMesh("stone", u"", nullptr, nullptr);
  AddBoxSubMesh(grassMesh, "blades", 1, &grass);
  AddBoxSubMesh(stoneMesh, "stone", 0.5f, &stone);
  cDetailMeshContainer container(nullptr, nullptr, 8);
  cDetailMesh* pGrass = container.AddDetailMesh(&grassMesh);
  cDetailMesh* pStone = container.AddDetailMesh(&stoneMesh);
  for (int i = 0; i < 3; ++i) container.AddInstance(pGrass, Instance(static_cast<float>(i), 1, 20), nullptr, nullptr);
  container.AddInstance(pStone, Instance(-1, 1, 10), nullptr, nullptr);
  container.Compile(true);

  cDetailRenderer renderer;
  cCamera camera;
  renderer.mpCurrentFrustum = camera.GetFrustum();
  container.UpdateVisibility(camera.GetFrustum());
  // Room for four vectors: the stone's one instance (three) fits, the three blades (nine) do not.
  uint32_t lStart = 0;
  // Uses up all but the last four vectors before the list is compiled. The result does not depend
  // on which batch asks first, since nine vectors never fit into four.
  ASSERT_NE(renderer.AllocateInstanceData(iRenderer::kInstanceDataElements - 4, lStart), nullptr);
  cRenderList list;
  list.Setup(0.02f, camera.GetFrustum(), &renderer, false);
  list.CompileDetailMeshes(&container);

  const cRenderListDetailMeshSet& gbuffer = list.GetDetailMeshSet(0);
  ASSERT_EQ(gbuffer.mvDetailBatches.size(), 1u);
  const cRenderListDetailMeshBatch& batch = gbuffer.mvDetailBatches[0];
  EXPECT_EQ(batch.mpVertexBuffer, stoneMesh.GetSubMesh(0)->GetVertexBuffer());
  ASSERT_NE(batch.mpInstanceData, nullptr);
  // The stone's rows begin exactly where the free space began, so the refused request for the
  // blades has used up nothing.
  EXPECT_EQ(batch.mlInstanceOffset, static_cast<int32_t>(iRenderer::kInstanceDataElements - 4));
  // The first float is the position's x, and -1 belongs to the stone; the blades stand at 0, 1 and
  // 2.
  EXPECT_EQ(batch.mpInstanceData[0], -1.0f);
  ASSERT_EQ(gbuffer.mvMaterialBatches.size(), 1u);
  // The grass is gone from the material batches too, so no material is bound for a batch that
  // draws nothing.
  EXPECT_EQ(gbuffer.mvMaterialBatches[0].mpMaterial, &stone);
  grassMesh.GetSubMesh(0)->SetMaterial(nullptr);
  stoneMesh.GetSubMesh(0)->SetMaterial(nullptr);
}

TEST(RenderListDetailMeshSetTest, AMeshWhoseVisibleCopiesAllLieBeyondOpaqueFogIsNotDrawn) {
  cDetailType solid(false);
  cTestTexture glow;
  cMaterial stone("stone", u"", nullptr, nullptr, &solid);
  stone.SetAutoDestroyTextures(false);
  stone.SetTexture(eMaterialTexture_Illumination, &glow);
  cMesh stoneMesh("stone", u"", nullptr, nullptr);
  AddBoxSubMesh(stoneMesh, "stone", 0.5f, &stone);
  cDetailMeshContainer container(nullptr, nullptr, 8);
  cDetailMesh* pStone = container.AddDetailMesh(&stoneMesh);
  // Copies 5 and 7 units ahead with radius 1: the nearest edge lies 4 from the camera.
  container.AddInstance(pStone, Instance(0, 1, 10), nullptr, nullptr);
  cDetailMeshInstance far = Instance(0, 1, 10);
  far.mvPosition.z = -7;
  container.AddInstance(pStone, far, nullptr, nullptr);
  container.Compile(true);

  cDetailRenderer renderer;
  cCamera camera;
  renderer.mpCurrentFrustum = camera.GetFrustum();
  // Once is enough for all cases below: the copies and the camera stay put, and the fog is only
  // weighed when the list is compiled.
  container.UpdateVisibility(camera.GetFrustum());
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetFogActive(true);
  renderer.mpCurrentWorld = &world;

  // The nearest edge is at 5 - 1 = 4, so a fog end of 3.9 hides the mesh and 4.1 does not,
  // although the farther copy still begins at 7 - 1 = 6. The last two rows each change one
  // condition of the first, showing that fog culls only when it is opaque and the sub-mesh allows
  // it.
  struct {
    const char* msName;
    float mfFogEnd;
    bool mbOpaque, mbCulledByFog, mbDrawn;
  } const kCases[] = {
      {"nearest copy beyond the fog", 3.9f, true, true, false},
      {"nearest copy inside the fog", 4.1f, true, true, true},
      {"fog that is not opaque", 3.9f, false, true, true},
      {"mesh not culled by fog", 3.9f, true, false, true},
  };
  for (const auto& c : kCases) {
    renderer.mfCurrentFogEnd = c.mfFogEnd;
    renderer.mbFogOpaque = c.mbOpaque;
    pStone->GetSubMesh(0)->SetCulledByFog(c.mbCulledByFog);
    // A new list for each case keeps batches of the previous one out of the counts.
    cRenderList list;
    list.Setup(0.02f, camera.GetFrustum(), &renderer, false);
    list.CompileDetailMeshes(&container);
    // The flag lives on the detail sub-mesh and outlasts the list. The first case sets it and the
    // second expects it cleared, so each compile has to write it anew.
    EXPECT_EQ(pStone->GetSubMesh(0)->GetBeyondFogFlag(), !c.mbDrawn) << c.msName;
    EXPECT_EQ(list.GetDetailMeshSet(0).mvDetailBatches.size(), c.mbDrawn ? 1u : 0u) << c.msName;
    // The illumination item stays, but without a program no group reaches it.
    EXPECT_EQ(list.GetDetailMeshSet(1).mvMaterialTypeGroups.empty(), !c.mbDrawn) << c.msName;
    list.Clear();
  }
  // The world is declared after the renderer and so is destroyed first; the renderer must not be
  // left pointing at it.
  renderer.mpCurrentWorld = nullptr;
  stoneMesh.GetSubMesh(0)->SetMaterial(nullptr);
}

// A solid type that binds the illumination texture on unit 5 in the illumination mode, and has
// no illumination program for one material.
class cGlowType : public cDetailType {
 public:
  cGlowType() : cDetailType(false) {}
  iTexture* GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) override {
    return aMode == eMaterialRenderMode_Illumination && alUnit == 5
               ? apMaterial->GetTexture(eMaterialTexture_Illumination)
               : nullptr;
  }
  iGpuProgram* GetGpuProgramForFlags(eMaterialRenderMode aMode, cMaterial* apMaterial, uint32_t alFlags,
                                     iRenderer* apRenderer) override {
    // While mpWithoutGlowProgram is null, real materials all get the shared program. Other modes
    // are unaffected, so the chosen material still draws in the G-buffer.
    if (aMode == eMaterialRenderMode_Illumination && apMaterial == mpWithoutGlowProgram) return nullptr;
    return cDetailType::GetGpuProgramForFlags(aMode, apMaterial, alFlags, apRenderer);
  }
  cMaterial* mpWithoutGlowProgram = nullptr;
};

// What a draw of the set reaches, walking groups as the pass does: each detail batch with the
// units its material batch binds.
struct cReachedBatch {
  // Points into the set that was walked, so it is valid only while that set keeps its batches
  // unchanged.
  const cRenderListDetailMeshBatch* mpBatch;
  std::vector<int> mvBoundUnits;
};
// Goes from type groups to program groups, material batches and detail batches, each level naming
// a half-open range in the next. A batch outside these ranges is missing from the result even
// though it is still stored in mvDetailBatches.
std::vector<cReachedBatch> ReachedBatches(const cRenderListDetailMeshSet& aSet) {
  std::vector<cReachedBatch> vReached;
  for (const cRenderListMaterialTypeGroup& typeGroup : aSet.mvMaterialTypeGroups)
    for (int g = typeGroup.mlFirstProgramGroup; g < typeGroup.mlEndProgramGroup; ++g) {
      const cRenderListProgramGroup& group = aSet.mvProgramGroups[static_cast<size_t>(g)];
      for (int m = group.mlFirstMaterialBatch; m < group.mlEndMaterialBatch; ++m) {
        const cRenderListMaterialBatch& material = aSet.mvMaterialBatches[static_cast<size_t>(m)];
        // To bind unit 5 alone the runs read 0, 5, 6, kMaterialTextureUnitNum: an empty bind run,
        // units 0 to 4 left, unit 5 bound, the rest left. The walk stops at the entry that reaches
        // kMaterialTextureUnitNum.
        std::vector<int> vUnits;
        // Runs alternate bind, leave, bind ..., each entry the first unit of the next run.
        for (int lUnit = 0, r = 0; lUnit < kMaterialTextureUnitNum; lUnit = material.mpTextureUnitRuns[r++])
          if (r % 2 == 0)
            for (int u = lUnit; u < material.mpTextureUnitRuns[r]; ++u) vUnits.push_back(u);
        for (int b = material.mlFirstObjectBatch; b < material.mlEndObjectBatch; ++b)
          vReached.push_back({&aSet.mvDetailBatches[static_cast<size_t>(b)], vUnits});
      }
    }
  return vReached;
}

// Moss and rock share their glow texture, but the rock has no illumination program. Its
// illumination batch is reached by no group, so the moss batch drawn after it must still bind the
// glow itself instead of counting on a texture that was never bound.
TEST(RenderListDetailMeshSetTest, ABatchWithoutProgramIsNotDrawnAndLeavesTheNextBatchItsTextures) {
  cGlowType type;
  cTestTexture glow;
  cMaterial moss("moss", u"", nullptr, nullptr, &type), rock("rock", u"", nullptr, nullptr, &type);
  // Has to be set before the list is compiled, since that is when programs are looked up.
  type.mpWithoutGlowProgram = &rock;
  for (cMaterial* pMaterial : {&moss, &rock}) {
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetTexture(eMaterialTexture_Illumination, &glow);
    pMaterial->Compile();
  }
  cMesh mossMesh("moss", u"", nullptr, nullptr), rockMesh("rock", u"", nullptr, nullptr);
  AddBoxSubMesh(mossMesh, "moss", 1, &moss);
  AddBoxSubMesh(rockMesh, "rock", 1, &rock);
  cDetailMeshContainer container(nullptr, nullptr, 8);
  cDetailMesh* pMoss = container.AddDetailMesh(&mossMesh);
  cDetailMesh* pRock = container.AddDetailMesh(&rockMesh);
  ASSERT_NE(pRock, nullptr);
  container.AddInstance(pMoss, Instance(-1, pMoss->GetRadius(), 10), nullptr, nullptr);
  container.AddInstance(pRock, Instance(1, pRock->GetRadius(), 20), nullptr, nullptr);
  container.Compile(true);
  cDetailRenderer renderer;
  cCamera camera;
  renderer.mpCurrentFrustum = camera.GetFrustum();
  container.UpdateVisibility(camera.GetFrustum());
  cRenderList list;
  list.Setup(0.02f, camera.GetFrustum(), &renderer, false);
  list.CompileDetailMeshes(&container);

  iVertexBuffer* pMossBuffer = mossMesh.GetSubMesh(0)->GetVertexBuffer();
  // Both meshes are reached here, so the rock is missing below because of its illumination program
  // and not because it was invisible.
  EXPECT_EQ(ReachedBatches(list.GetDetailMeshSet(0)).size(), 2u);
  const std::vector<cReachedBatch> vIllumination = ReachedBatches(list.GetDetailMeshSet(1));
  ASSERT_EQ(vIllumination.size(), 1u);
  EXPECT_EQ(vIllumination[0].mpBatch->mpVertexBuffer, pMossBuffer);
  // Had the moss been compared with the undrawn rock batch, unit 5 would count as already bound
  // and this list would be empty.
  EXPECT_EQ(vIllumination[0].mvBoundUnits, std::vector<int>{5});
  mossMesh.GetSubMesh(0)->SetMaterial(nullptr);
  rockMesh.GetSubMesh(0)->SetMaterial(nullptr);
}

}  // namespace
}  // namespace vyke
